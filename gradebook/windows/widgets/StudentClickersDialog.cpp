/*
 * Shows one student's clickers and passes the user's choices to a StudentClickers object, which
 * does the work and decides what may be shown. Data flows one way: each show activates that object
 * and copies its view into the widgets, while each button calls one of its operations and hands
 * the outcome to finish(), which closes the dialog, returns to the input box or does nothing.
 * Escape takes the same path as the Cancel button. The window has no frame, so it draws its own
 * border and is dragged by its background.
 */
#include "gradebook/windows/widgets/StudentClickersDialog.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/SelectOnFocus.h"
#include "foundation/widgets/TypedKey.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

namespace gradebook {

namespace {

// The window's size in twips.
constexpr int kFormWidth = 4860;
constexpr int kFormHeight = 3570;
constexpr int kNewClickerLength = 8;

} // namespace

// The input is moved into clickers_, so build() reads it back from there. The hide hook captures
// this dialog, which therefore has to outlive any operation that clickers_ runs.
StudentClickersDialog::StudentClickersDialog(GradebookState& state, GradebookServices& services, CourseGridView& grid,
                                             StudentClickersInput input, const QIcon& icon, QWidget* parent,
                                             foundation::WholeFileSaver saver)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), screen_(services.screen),
      // A change hides the dialog behind the progress window; hiding also ends exec().
      clickers_(state, services.messages, services.progress, grid, std::move(input),
                StudentClickers::Hooks{[this] { hide(); }, std::move(saver)})
{
    // Set before the help key is installed, because objectName() is passed on as the help topic.
    setObjectName(QStringLiteral("frmEditStudent"));
    setWindowTitle(QStringLiteral("Student Clickers"));
    setWindowIcon(icon);
    setModal(true);
    build();
    setFormColors(*this);
    foundation::installHelpKey(*this, objectName(), services.help);
}

// Converts each edge and size on its own from twips to pixels at the screen's logical resolution;
// at 96 dots per inch 15 twips make one pixel.
void StudentClickersDialog::place(QWidget& widget, int left, int top, int width, int height) const
{
    const int dpi = screen_.logicalDpi();
    widget.setGeometry(platform::twipsToPixels(left, dpi), platform::twipsToPixels(top, dpi),
                       platform::twipsToPixels(width, dpi), platform::twipsToPixels(height, dpi));
}

// The label is a child of the dialog, which deletes it; callers keep the pointer only to change
// the label later.
QLabel* StudentClickersDialog::addLabel(const QString& name, const QString& text, int left, int top, int width,
                                        int height)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // Names, IDs and remotes come from the roster and the logs: a text that looks like markup
    // is shown as its characters.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(*label, left, top, width, height);
    return label;
}

QPushButton* StudentClickersDialog::addButton(const QString& name, const QString& text, int left, int top, int width,
                                              int height)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Enter in the new clicker box presses Add, not whichever button was last pressed.
    button->setAutoDefault(false);
    // With neither a default nor an auto-default button, QDialog has nothing to press on Enter,
    // and eventFilter() alone decides what the key does.
    button->setDefault(false);
    place(*button, left, top, width, height);
    return button;
}

void StudentClickersDialog::build()
{
    const int dpi = screen_.logicalDpi();
    setFixedSize(platform::twipsToPixels(kFormWidth, dpi), platform::twipsToPixels(kFormHeight, dpi));

    // The fields the main window fills; the dialog shows them through the labels below.
    const StudentClickersInput& input = clickers_.input();
    // This label and the two fields after it keep the values the dialog was opened with;
    // applyView() does not refresh them.
    rowNumber_ = addLabel(QStringLiteral("lbliStudent"), QString::number(input.row), 0, 0, 0, 0);
    rowNumber_->hide();
    studentIdField_ = new QLineEdit(input.studentId, this);
    studentIdField_->setObjectName(QStringLiteral("TxtStudentID"));
    studentIdField_->setEnabled(false);
    studentIdField_->hide();
    clickerIdField_ = new QLineEdit(input.remote, this);
    clickerIdField_->setObjectName(QStringLiteral("txtClickerId"));
    clickerIdField_->hide();

    (void)addLabel(QStringLiteral("Label1"), QStringLiteral("Student ID"), 240, 240, 1140, 285);
    studentId_ = addLabel(QStringLiteral("lblStudentID"), QString(), 1440, 240, 3180, 285);
    QFont bold = studentId_->font();
    bold.setBold(true);
    studentId_->setFont(bold);
    (void)addLabel(QStringLiteral("Label2"), QStringLiteral("Name"), 240, 585, 1140, 285);
    name_ = addLabel(QStringLiteral("lblLastName"), QString(), 1440, 585, 3180, 285);
    listCaption_ = addLabel(QStringLiteral("Label4"), QString(), 240, 1020, 4380, 285);
    listCaption_->setFont(bold);

    clickerList_ = new QComboBox(this);
    clickerList_->setObjectName(QStringLiteral("cmbClickList"));
    clickerList_->setEditable(false);
    place(*clickerList_, 240, 1350, 2220, 330);
    // Occupies the same spot as the list. Both are created here, and applyView() shows or hides
    // each by its own flag in the view.
    clickerId_ = addLabel(QStringLiteral("lblClickerID"), input.remote, 240, 1365, 2220, 300);

    // The two buttons share one position as well, so the view's saveShown and removeShown decide
    // which can be seen and pressed.
    saveButton_ = addButton(QStringLiteral("cmdSave"), QStringLiteral("Remove Clicker"), 2580, 1320, 2040, 390);
    removeButton_ = addButton(QStringLiteral("cmdRemove"), QStringLiteral("Delete Clicker Logs"), 2580, 1320, 2040, 390);

    newClickerCaption_ = addLabel(QStringLiteral("lblNewClicker"), QStringLiteral("Add New Clicker"), 240, 1920, 2220, 285);
    newClicker_ = new QLineEdit(this);
    newClicker_->setObjectName(QStringLiteral("TxtNewClickerId"));
    // The box cuts off longer text, pasted text included.
    newClicker_->setMaxLength(kNewClickerLength);
    place(*newClicker_, 240, 2220, 2220, 330);
    newClicker_->installEventFilter(this);
    // The whole ID is selected when the box gets the focus, so that typing replaces it.
    foundation::selectTextOnFocus(*newClicker_);
    addButton_ = addButton(QStringLiteral("CmdAdd"), QStringLiteral("Add"), 2580, 2190, 2040, 390);

    cancelButton_ = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 2580, 2880, 2040, 390);

    // A choice in the list changes what the first button would act on, so its caption is read
    // again from the view; the rest of the view is not reapplied here.
    connect(clickerList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        clickers_.selectRemote(index);
        saveButton_->setText(clickers_.view().saveCaption);
    });
    // The operation runs to its end inside the click handler, and only its outcome reaches
    // finish(). The hide hook may already have hidden the dialog by then.
    connect(saveButton_, &QPushButton::clicked, this, [this] { finish(clickers_.unregisterClicker()); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { finish(clickers_.deleteClickerLogs()); });
    connect(addButton_, &QPushButton::clicked, this, [this] { finish(clickers_.addClicker(newClicker_->text())); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { finish(clickers_.cancel()); });
}

// Copies the whole view into the widgets. It has to run after clickers_.activate(), and it leaves
// the Cancel button alone, which stays available whatever the view says.
void StudentClickersDialog::applyView()
{
    const StudentClickersView& view = clickers_.view();
    studentId_->setText(view.studentIdCaption);
    name_->setText(view.nameCaption);
    listCaption_->setText(view.listCaption);
    {
        // Clearing and refilling the list changes its current index, which would call
        // selectRemote() with passing values such as -1 and 0. Signals are blocked until the
        // view's own selection is in place.
        const QSignalBlocker blocker(clickerList_);
        clickerList_->clear();
        clickerList_->addItems(view.remotes);
        clickerList_->setCurrentIndex(view.selected);
    }
    clickerList_->setVisible(view.listShown);
    clickerId_->setText(view.clickerId);
    clickerId_->setVisible(view.clickerIdShown);
    saveButton_->setText(view.saveCaption);
    saveButton_->setVisible(view.saveShown);
    saveButton_->setEnabled(view.saveEnabled);
    removeButton_->setVisible(view.removeShown);
    removeButton_->setEnabled(view.removeEnabled);
    newClickerCaption_->setVisible(view.newClickerShown);
    newClicker_->setVisible(view.newClickerShown);
    newClicker_->setEnabled(view.newClickerEnabled);
    addButton_->setEnabled(view.addEnabled);
}

void StudentClickersDialog::finish(ClickersOutcome outcome)
{
    switch (outcome) {
    case ClickersOutcome::Ignored:
    case ClickersOutcome::StaysOpen:
        break;
    case ClickersOutcome::RetypeClicker:
        // The dialog stays open with the typed text still in the box, ready to be corrected.
        newClicker_->setFocus(Qt::OtherFocusReason);
        break;
    case ClickersOutcome::Closed:
        // Cancel ends here too, so the result of exec() is Accepted in either case and does not
        // tell a change from a cancel.
        done(QDialog::Accepted);
        break;
    }
}

// QDialog calls this for Escape and for a close request. The base version is not called, so the
// dialog stays open unless cancel() answers Closed.
void StudentClickersDialog::reject()
{
    finish(clickers_.cancel());
}

void StudentClickersDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Must come before applyView(), which only reads the view.
    clickers_.activate();
    applyView();
    // A new clicker's ID is what the dialog asks to be typed; where it offers none, the list
    // keeps the keyboard.
    if (!newClicker_->isHidden() && newClicker_->isEnabled())
        foundation::setFirstFocus(*newClicker_);
}

void StudentClickersDialog::mousePressEvent(QMouseEvent* event)
{
    // Labels pass on mouse presses they do not use, so the dialog can be dragged by its texts as
    // well.
    if (event->button() == Qt::LeftButton)
        dragForm(*this);
    QDialog::mousePressEvent(event);
}

void StudentClickersDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The fixed border of a window without a title bar.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. In a
    // window 324 pixels wide the right edge would fall on column 324; less one, it falls on 323,
    // the last visible column.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool StudentClickersDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == newClicker_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* press = static_cast<QKeyEvent*>(event);
            // Enter in the box adds the clicker typed into it, as Add does.
            if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
                // click() does the same as a press with the mouse, so the result goes through
                // finish() in one place.
                if (addButton_->isEnabled() && addButton_->isVisible())
                    addButton_->click();
                // Enter is consumed even when Add is not available, so that it does not travel on
                // to the dialog.
                return true;
            }
            // A key that types nothing gives 0 and goes on to the box, so that editing keys keep
            // working; a typed key that the ID filter turns into 0 is swallowed.
            const int key = foundation::typedKey(*press);
            if (key != 0 && filterClickerIdKey(key) == 0)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace gradebook
