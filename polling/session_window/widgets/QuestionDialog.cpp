/*
 * Puts a thin widget layer over a QuestionEntry, which holds the real state. What the user types
 * or picks goes to the entry through the connections made in the constructor, and refresh() copies
 * the entry's state back into the widgets. Each showing runs activate(), which opens the entry
 * before reading it; Ok and Cancel tell the entry and then hide the window, so the same object
 * serves the next question. Key presses in both text fields pass eventFilter() first, which drops
 * the characters that the field does not accept.
 */
#include "polling/session_window/widgets/QuestionDialog.h"

#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/WindowHelpers.h"
#include "polling/session_window/QuestionEntry.h"
#include "polling/session_window/QuestionText.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/TypedKey.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace polling {

namespace {

const QColor kGrey(0xC0, 0xC0, 0xC0);
// At 96 DPI (15 twips to a pixel) the strip starts at pixel 240 and is 17 wide, so it ends at
// pixel 256 of a 258-pixel window and leaves the last column to the border.
constexpr int kStripLeftTwips = 3600;
constexpr int kStripWidthTwips = 255;

QFont trebuchet(double points, bool bold)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// The entry is kept by reference and used by the connections, so it must outlive the dialog.
QuestionDialog::QuestionDialog(QuestionEntry& entry, int logicalDpi, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), entry_(entry), dpi_(logicalDpi)
{
    setObjectName(QStringLiteral("frmNewQuestion"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFont(trebuchet(9, false));
    setFixedSize(platform::twipsToPixels(kWidthTwips, dpi_), platform::twipsToPixels(kHeightTwips, dpi_));

    auto place = [this](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(twipsRect({left, top, width, height}, dpi_));
    };
    auto label = [this](const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->move(twipsPoint(left, top, dpi_));
        l->adjustSize();
        return l;
    };

    label(QStringLiteral("Question"), 105, 150);
    titleList_ = new QComboBox(this);
    titleList_->setObjectName(QStringLiteral("Combo1"));
    // This creates the combo's line edit; the completer call, the event filter and the textEdited
    // connection below all need it to exist.
    titleList_->setEditable(true);
    // The list only changes through the entry: Enter neither adds an item nor completes one.
    titleList_->setInsertPolicy(QComboBox::NoInsert);
    titleList_->setCompleter(nullptr);
    place(titleList_, 960, 120, 2535, 390);

    label(QStringLiteral("Answer"), 120, 540);
    answerBox_ = new QLineEdit(this);
    answerBox_->setObjectName(QStringLiteral("txtPassword"));
    answerBox_->setMaxLength(1);
    answerBox_->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, which replaces the password mark of the current style.
    answerBox_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    place(answerBox_, 960, 525, 525, 345);

    okButton_ = new QPushButton(QStringLiteral("Ok"), this);
    okButton_->setObjectName(QStringLiteral("CmdOK"));
    okButton_->setFont(trebuchet(9, true));
    place(okButton_, 120, 915, 915, 345);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CmdCancel"));
    cancelButton_->setFont(trebuchet(9, true));
    place(cancelButton_, 2580, 915, 915, 360);

    captureScreen_ = new QCheckBox(QStringLiteral("Capture Screen"), this);
    captureScreen_->setObjectName(QStringLiteral("chkScreenCapt"));
    captureScreen_->setChecked(true);
    // Without an explicit hide the box would appear together with its parent.
    captureScreen_->hide();

    titleList_->lineEdit()->installEventFilter(this);
    answerBox_->installEventFilter(this);
    // textEdited reports only the user's typing, not setText, so text written by refresh() does
    // not come back to the entry as input.
    connect(titleList_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { entry_.typeTitle(text); });
    connect(titleList_, &QComboBox::activated, this, [this](int index) {
        entry_.chooseItem(index);
        refresh();
    });
    connect(answerBox_, &QLineEdit::textEdited, this, [this](const QString& text) { entry_.setAnswerText(text); });
    connect(okButton_, &QPushButton::clicked, this, &QuestionDialog::pressOk);
    connect(cancelButton_, &QPushButton::clicked, this, &QuestionDialog::pressCancel);
    foundation::installDialogKeys(*this, {.accept = okButton_, .cancel = cancelButton_});
}

// The order matters: open() sets up the entry that refresh() reads, and selectAll() comes after
// refresh() because setting the edit text drops a selection.
void QuestionDialog::activate()
{
    foundation::setTopMost(*this);
    entry_.open();
    refresh();
    // Keys go to the dialog that is shown, into its title, also where no window manager hands
    // a window the keyboard when it appears.
    activateWindow();
    titleList_->setFocus(Qt::ActiveWindowFocusReason);
    titleList_->lineEdit()->selectAll();
    foundation::setTopMost(*this);
}

void QuestionDialog::pressOk()
{
    entry_.ok();
    refresh();
    hide();
}

void QuestionDialog::pressCancel()
{
    entry_.cancel();
    hide();
}

// Rebuilds the list only when the count, a text or an entry number differs. The count is compared
// first, so the loop cannot read past the shorter list.
void QuestionDialog::fillList()
{
    const auto& items = entry_.titles().items();
    bool same = titleList_->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = titleList_->itemText(i) == items.at(i).text && titleList_->itemData(i).toInt() == items.at(i).entry;
    if (same)
        return;
    titleList_->clear();
    for (const auto& item : items)
        titleList_->addItem(item.text, item.entry);
}

void QuestionDialog::refresh()
{
    // Both blockers keep the changes made here from being announced as new choices or edits while
    // the entry is merely being shown.
    const QSignalBlocker listBlocker(titleList_);
    const QSignalBlocker editBlocker(titleList_->lineEdit());
    fillList();
    titleList_->setCurrentIndex(entry_.selectedIndex());
    // Comes after setCurrentIndex, which writes the item's own text into the edit field; the
    // entry's title has the last word.
    titleList_->setEditText(entry_.titleText());
    answerBox_->setText(entry_.answerText());
    answerBox_->setReadOnly(!entry_.answerEnabled());
    answerBox_->setEnabled(entry_.answerEnabled());
}

// Returning true swallows the key, so the results of the two accept checks are negated. The title
// check gets the text as it stands before the key takes effect. A code of 0 goes through
// unchecked.
bool QuestionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = foundation::typedKey(*static_cast<QKeyEvent*>(event));
    if (key == 0)
        return false;
    if (watched == answerBox_)
        return !isAnswerKey(key);
    if (watched == titleList_->lineEdit())
        return !QuestionEntry::acceptsTitleKey(key, titleList_->lineEdit()->text());
    return false;
}

void QuestionDialog::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kGrey);
    // A one-pixel outline is drawn at the right and bottom coordinates themselves, so the
    // rectangle is made one pixel smaller to stay inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect strip = twipsRect({kStripLeftTwips, 0, kStripWidthTwips, kHeightTwips}, dpi_);
    painter.fillRect(strip.intersected(rect().adjusted(1, 1, -1, -1)), kGrey);
}

// hide() sends no close event, so pressOk() and pressCancel() are not held up by this.
void QuestionDialog::closeEvent(QCloseEvent* event)
{
    // No close box: only Ok and Cancel close the dialog.
    event->ignore();
}

} // namespace polling
