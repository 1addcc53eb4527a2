/*
 * Shows a small borderless modal window for renaming or removing one session, and leaves every
 * decision to the SessionEditor it was given. Save and Remove run in two steps: a begin call
 * decides whether the window stays open, and a finish call follows once it is hidden. The
 * constructor lays the controls out from twips constants, and eventFilter screens the title box's
 * keys before the box sees them. With no title bar from the desktop, the window paints its own
 * border and starts its own drag.
 */
#include "gradebook/main_window/widgets/SessionEditDialog.h"

#include "foundation/widgets/WindowHelpers.h"
#include "gradebook/course_data/widgets/WindowHelpers.h"
#include "gradebook/main_window/SessionEditor.h"

#include "foundation/widgets/TypedKey.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace gradebook {

namespace {

// Places in twips: left, top, width, height.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// Twips are 1/1440 inch, so at 96 DPI 15 twips make a pixel and the window is 4815 / 15 = 321 by
// 1515 / 15 = 101 pixels.
constexpr int kWindowWidth = 4815;
constexpr int kWindowHeight = 1515;
constexpr TwipsRect kTitleBox{1425, 480, 1995, 285};
constexpr TwipsRect kSaveButton{1380, 960, 615, 315};
constexpr TwipsRect kCancelButton{2070, 960, 735, 315};
constexpr TwipsRect kRemoveButton{2880, 960, 1545, 315};
constexpr TwipsRect kShape{4545, 105, 180, 300};
// The 120-DPI layout moves every button 50 twips down and 20 twips right.
constexpr int kDpi120ButtonDown = 50;
constexpr int kDpi120ButtonRight = 20;

const QColor kShapeColour(210, 210, 210);

// Takes a fractional size because 8.25 points would not fit the integer setPointSize.
QFont pointFont(const QString& family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

} // namespace

SessionEditDialog::SessionEditDialog(SessionEditor& editor, MainLayout layout, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), editor_(editor)
{
    setObjectName(QStringLiteral("frmEditSession"));
    setModal(true);
    const auto px = [this](int twips) { return twipsToPixels(*this, twips); };
    // The offsets are added in twips, before conversion: with 50 down and 20 right, Save goes from
    // 1380, 960 to 1400, 1010. Callers that leave them out, the title box and the shape, stay put
    // in both layouts.
    const auto place = [&px](QWidget& widget, TwipsRect r, int down = 0, int right = 0) {
        widget.setGeometry(px(r.left + right), px(r.top + down), px(r.width), px(r.height));
    };
    setFixedSize(px(kWindowWidth), px(kWindowHeight));

    titleBox_ = new QLineEdit(editor_.title(), this);
    titleBox_->setObjectName(QStringLiteral("txtSessionName"));
    // paintEvent draws the frame around this box instead.
    titleBox_->setFrame(false);
    // QLineEdit cuts text already in the box to this limit, as well as limiting what is typed.
    titleBox_->setMaxLength(SessionEditor::kMaxTitleLength);
    titleBox_->setFont(pointFont(QStringLiteral("Verdana"), 8.25));
    place(*titleBox_, kTitleBox);
    titleBox_->installEventFilter(this);
    // Renaming is what the dialog is for: typing replaces the title.
    foundation::setFirstFocus(*titleBox_);

    const int down = layout == MainLayout::Dpi120 ? kDpi120ButtonDown : 0;
    const int right = layout == MainLayout::Dpi120 ? kDpi120ButtonRight : 0;
    const auto makeButton = [&](const QString& name, const QString& caption, TwipsRect r) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFont(pointFont(QStringLiteral("Trebuchet MS"), 8.25));
        // Keeps Enter from pressing a button; Enter saves only from the title box, through
        // eventFilter.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: black; border: 1px solid rgb(0,128,128); border-radius: 3px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 rgb(0,128,128)); }"
            "QPushButton:hover { background: rgb(0,128,128); }"
            // The button that has the keyboard shows it: Space presses it.
            "QPushButton:focus { outline: 1px dotted black; }"));
        place(*button, r, down, right);
        return button;
    };
    saveButton_ = makeButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), kSaveButton);
    cancelButton_ = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), kCancelButton);
    removeButton_ = makeButton(QStringLiteral("cmdRemove"), QStringLiteral("Remove Session"), kRemoveButton);
    connect(saveButton_, &QPushButton::clicked, this, &SessionEditDialog::pressSave);
    connect(cancelButton_, &QPushButton::clicked, this, &SessionEditDialog::pressCancel);
    connect(removeButton_, &QPushButton::clicked, this, &SessionEditDialog::pressRemove);

    fileNameLabel_ = new QLabel(editor_.fileName(), this);
    fileNameLabel_->setObjectName(QStringLiteral("lblFileName"));
    // Plain text keeps a file name that looks like markup from being rendered as rich text.
    fileNameLabel_->setTextFormat(Qt::PlainText);
    // Hidden explicitly, since showing the dialog would otherwise show this child too.
    fileNameLabel_->hide();

    shape_ = new QWidget(this);
    shape_->setObjectName(QStringLiteral("Shape1"));
    place(*shape_, kShape);

    // The two palettes below are copied after this call, so each builds on the colours it leaves
    // and replaces a single role.
    setFormColors(*this);
    QPalette shapePalette = shape_->palette();
    shapePalette.setColor(QPalette::Window, kShapeColour);
    shape_->setPalette(shapePalette);
    QPalette boxPalette = titleBox_->palette();
    boxPalette.setColor(QPalette::Text, Qt::black);
    titleBox_->setPalette(boxPalette);

    // Centres on the parent's screen, or the primary one without a parent. A 321 by 101 window on
    // a 1920 by 1040 area at the origin goes to 959 - 160, 519 - 50, that is 799, 469. With no
    // screen the position is left alone.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SessionEditDialog::runModal(SessionEditor& editor, MainLayout layout, QWidget* parent)
{
    // The dialog lives on this stack frame and keeps only a reference to the editor, which must
    // outlive the call. The result of exec is not used; outcomes reach the editor directly.
    SessionEditDialog dialog(editor, layout, parent);
    dialog.exec();
}

void SessionEditDialog::pressSave()
{
    const SessionEditor::SaveStart start = editor_.beginSave(titleBox_->text());
    if (start.next == SessionEditor::Next::Stay) {
        // A negative start means there is nothing to select, so the box's selection and the focus
        // stay as they are.
        if (start.selectionStart >= 0) {
            titleBox_->setSelection(start.selectionStart, start.selectionLength);
            titleBox_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Hiding ends the exec loop, but exec returns only after this slot does, so the dialog still
    // exists while finishSave runs. A next step that is neither Stay nor Finish just closes the
    // window.
    hide();
    if (start.next == SessionEditor::Next::Finish)
        editor_.finishSave();
}

void SessionEditDialog::pressCancel()
{
    editor_.cancel();
    hide();
}

void SessionEditDialog::pressRemove()
{
    // The editor is asked first, while the window is still visible; on Stay nothing here has
    // changed.
    const SessionEditor::Next next = editor_.beginRemove();
    if (next == SessionEditor::Next::Stay)
        return;
    hide();
    if (next == SessionEditor::Next::Finish)
        editor_.finishRemove();
}

void SessionEditDialog::reject()
{
    // Escape: the window has no close box, and only its buttons end it; Escape is Cancel's key
    // on a dialog, so it cancels.
    pressCancel();
}

bool SessionEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != titleBox_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Returning true swallows the key and returning false passes it on to the line edit. Code 13,
    // the carriage return, saves even though no button is a default.
    const int key = foundation::typedKey(*static_cast<QKeyEvent*>(event));
    if (key == 13) {
        pressSave();
        return true;
    }
    return SessionEditor::isRefusedTitleKey(key);
}

void SessionEditDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragForm(*this);
    QDialog::mousePressEvent(event);
}

void SessionEditDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // In place of the window's background picture: the title box's caption above it and a thin
    // frame, so that the borderless box can be found on the light ground; and the window's
    // single border, which a window without a title bar does not get from the desktop.
    QPainter painter(this);
    painter.setPen(QColor(160, 160, 160));
    // drawRect's outline reaches one pixel past the rectangle's width and height, so the rectangle
    // is shrunk by one to keep the right and bottom edges inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The same extra pixel explains 1 against -2: the frame keeps a one-pixel gap on all four
    // sides of the box.
    const QRect box = titleBox_->geometry().adjusted(-2, -2, 1, 1);
    painter.setPen(QColor(0, 128, 128));
    painter.drawRect(box);
    painter.setFont(pointFont(QStringLiteral("Verdana"), 8.25));
    painter.setPen(Qt::black);
    // The caption's area runs from the window's top to just above the frame, and bottom alignment
    // sets the text close to the box.
    const QRect caption(box.left(), 0, width() - box.left(), box.top() - 2);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Session name"));
}

} // namespace gradebook
