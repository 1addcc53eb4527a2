/*
 * Shows the unregistered students in a fixed set of text box rows that act as a window onto a
 * longer list. All rows are created hidden in the constructor; loadData() then has the page read
 * the list, shows as many rows as it needs and sets up the scroll bar, whose value is the index of
 * the entry in the top row. Scrolling only rewrites the texts in the boxes. Going back merely
 * hides the window, while closing it also sets the caller's flag, which is how the caller tells
 * the two apart.
 */
#include "gradebook/windows/widgets/UnregisteredStudentsWindow.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"
#include "gradebook/windows/widgets/ListBoxes.h"

#include "foundation/ContextHelp.h"
#include "foundation/widgets/HelpKey.h"

#include "platform/Screen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace gradebook {

namespace {

// All sizes are in twips and go through px() before use.
constexpr int kLeft = 120;
constexpr int kSerialWidth = 615;
constexpr int kNameWidth = 2055;
constexpr int kIdWidth = 1815;
constexpr int kScrollWidth = 255;
constexpr int kRowHeight = 315;
constexpr int kTabTop = 120;
constexpr int kTabHeight = 405;
constexpr int kHeadingTop = 645;
constexpr int kButtonHeight = 375;

// Each column starts where the one before it ends, so the list has no gaps: 120, 735, 2790 and
// 4845, with the scroll bar at 6660 and a form width of 7035. A changed width moves everything to
// its right.
constexpr int kLastLeft = kLeft + kSerialWidth;
constexpr int kFirstLeft = kLastLeft + kNameWidth;
constexpr int kIdLeft = kFirstLeft + kNameWidth;
constexpr int kScrollLeft = kIdLeft + kIdWidth;
constexpr int kFormWidth = kScrollLeft + kScrollWidth + 120;
constexpr int kFirstRowTop = kHeadingTop + kRowHeight;
// Leaves room for the full number of rows, so the export buttons stay put however few rows are
// shown.
constexpr int kButtonsTop = kFirstRowTop + ListRows::kMaxRows * kRowHeight + 180;
constexpr int kFormHeight = kButtonsTop + kButtonHeight + 240;

// Without auto-default, Enter in one of the list boxes does not press a button.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The flag, the help object and the screen are kept as references and must outlive the window.
UnregisteredStudentsWindow::UnregisteredStudentsWindow(UnregisteredStudentsPage::Services services, bool& closedByUser,
                                                       foundation::ContextHelp& help, const platform::Screen& screen,
                                                       const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      page_(services), closedByUser_(closedByUser), help_(help), screen_(screen)
{
    setObjectName(QStringLiteral("frmUnRegisteredStudents"));
    foundation::installHelpKey(*this, objectName(), help_);
    setWindowTitle(QStringLiteral("View and Export Unregistered Student(s)"));
    setWindowIcon(icon);
    setFixedSize(px(kFormWidth), px(kFormHeight));

    auto* clickersTab = makeButton(this, QStringLiteral("CmdUnRegisteredClickers"), QStringLiteral("Unregistered Zantavox(s)"));
    clickersTab->setGeometry(px(kLeft), px(kTabTop), px(2535), px(kTabHeight));
    auto* studentsTab = makeButton(this, QStringLiteral("CmdUnRegisteredStudents"), QStringLiteral("Unregistered Student(s)"));
    studentsTab->setGeometry(px(kLeft + 2535 + 60), px(kTabTop), px(2535), px(kTabHeight));
    // This is the page already showing, so its own tab cannot be pressed.
    studentsTab->setEnabled(false);
    auto* helpButton = makeButton(this, QStringLiteral("cmdHelp"), QStringLiteral("?"));
    helpButton->setGeometry(px(kFormWidth - 120 - 405), px(kTabTop), px(405), px(kTabHeight));

    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
    } headings[] = {{"CmdSerial", "#", kLeft, kSerialWidth},
                    {"CmdLastName", "Last Name", kLastLeft, kNameWidth},
                    {"CmdFirstName", "First name", kFirstLeft, kNameWidth},
                    {"CmdStudentId", "Student Id", kIdLeft, kIdWidth}};
    for (const auto& heading : headings) {
        QPushButton* button = makeButton(this, QString::fromLatin1(heading.name), QString::fromLatin1(heading.caption));
        button->setGeometry(px(heading.left), px(kHeadingTop), px(heading.width), px(kRowHeight));
        // Keeps the headings out of the tab order, and a click on one does not take the focus from
        // a list box.
        button->setFocusPolicy(Qt::NoFocus);
    }

    for (int r = 0; r < ListRows::kMaxRows; ++r) {
        const QString index = QStringLiteral("(%1)").arg(r);
        Row row{};
        const int top = px(kFirstRowTop + r * kRowHeight);
        // Pairs each box with the address of its member in the row, so that one loop can create
        // all four and store them.
        const struct {
            QLineEdit** box;
            const char* name;
            int left;
            int width;
        } columns[] = {{&row.serial, "TxtSerial", kLeft, kSerialWidth},
                       {&row.lastName, "TxtLastName", kLastLeft, kNameWidth},
                       {&row.firstName, "TxtFirstName", kFirstLeft, kNameWidth},
                       {&row.studentId, "TxtStudentID", kIdLeft, kIdWidth}};
        for (const auto& column : columns) {
            QLineEdit* box = makeListBox(*this, QString::fromLatin1(column.name) + index);
            box->setGeometry(px(column.left), top, px(column.width), px(kRowHeight));
            // Key presses in the box reach eventFilter() first, which can page through the list.
            box->installEventFilter(this);
            box->hide();
            *column.box = box;
        }
        // Names read from their first letter; numbers line up on their last digit.
        for (QLineEdit* name : {row.lastName, row.firstName})
            name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Rows are added from the top down, so the index in rows_ is the row's position on screen;
        // loadData() and refreshRows() depend on that.
        rows_.push_back(row);
    }

    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("VsScr"));
    // Any change of value redraws the rows, whether it comes from the user or from code.
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { refreshRows(); });

    auto* csv = makeButton(this, QStringLiteral("CmdCSV"), QStringLiteral("Export to CSV"));
    csv->setGeometry(px(kLeft), px(kButtonsTop), px(2535), px(kButtonHeight));
    auto* txt = makeButton(this, QStringLiteral("CmdTxt"), QStringLiteral("Export to Text"));
    txt->setGeometry(px(kLeft + 2535 + 120), px(kButtonsTop), px(2535), px(kButtonHeight));

    connect(clickersTab, &QPushButton::clicked, this, [this] { onBack(); });
    connect(csv, &QPushButton::clicked, this,
            [this] { (void)page_.exportList(UnregisteredStudentsPage::ExportKind::Csv); });
    connect(txt, &QPushButton::clicked, this,
            [this] { (void)page_.exportList(UnregisteredStudentsPage::ExportKind::Text); });
    connect(helpButton, &QPushButton::clicked, this, [this] { (void)help_.showContextHelp(objectName()); });

    setFormColors(*this);
    const QSize screenSize = screen_.size();
    // The size was fixed above, so width() and height() are final here: a window 469 pixels wide
    // on a 1920-pixel screen starts at 725.
    move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
}

int UnregisteredStudentsWindow::px(int twips) const
{
    return platform::twipsToPixels(twips, screen_.logicalDpi());
}

void UnregisteredStudentsWindow::loadData()
{
    page_.loadData();
    const ListRows rows = page_.rows();
    // Set before the scroll bar is touched, because a change of its value calls refreshRows(),
    // which uses this count. It must not exceed kMaxRows, the number of rows created.
    rowsShown_ = rows.rows;
    for (int r = 0; r < ListRows::kMaxRows; ++r) {
        const Row& row = rows_[static_cast<size_t>(r)];
        for (QLineEdit* box : {row.serial, row.lastName, row.firstName, row.studentId})
            box->setVisible(r < rowsShown_);
    }
    // One row more than shown, because the bar starts beside the headings: with three rows it is 4
    // * 315 = 1260 twips high and ends level with the last row.
    scroll_->setGeometry(px(kScrollLeft), px(kHeadingTop), px(kScrollWidth), px(kRowHeight * (rowsShown_ + 1)));
    // A negative maximum becomes 0, which leaves the bar nowhere to move.
    scroll_->setRange(0, std::max(rows.scrollMaximum, 0));
    scroll_->setEnabled(rows.scrollEnabled);
    scroll_->setValue(0);
    // setValue(0) sends no signal when the bar already stands at 0, so the rows have to be filled
    // here for the new list.
    refreshRows();
}

// Row r shows entry value + r: with the bar at 4, the third row shows entry 6. Only the boxes of
// the shown rows are written, and both counters advance together, so an entry without texts still
// takes up its row.
void UnregisteredStudentsWindow::refreshRows()
{
    int k = scroll_->value();
    for (int r = 0; r < rowsShown_ && k <= page_.entryCount(); ++r, ++k) {
        const std::optional<StudentRowTexts> texts = page_.rowTexts(k);
        if (!texts)
            continue;
        const Row& row = rows_[static_cast<size_t>(r)];
        row.serial->setText(texts->serial);
        row.lastName->setText(texts->lastName);
        row.firstName->setText(texts->firstName);
        row.studentId->setText(texts->studentId);
    }
}

// Hiding sends no close event, so the caller's flag stays as it was.
void UnregisteredStudentsWindow::onBack()
{
    hide();
}

void UnregisteredStudentsWindow::closeEvent(QCloseEvent* event)
{
    // Only ever set to true here; resetting it is up to the owner of the flag.
    closedByUser_ = true;
    QDialog::closeEvent(event);
}

bool UnregisteredStudentsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Laid out like the screen, row by row and column by column, so that the box holding the
        // focus can be found by position.
        std::vector<std::vector<QLineEdit*>> boxes;
        for (const Row& row : rows_)
            boxes.push_back({row.serial, row.lastName, row.firstName, row.studentId});
        // True means the key was used for paging and must not reach the box as well. If the bar
        // moves, its signal refreshes the rows.
        if (pageListBoxes(watched, static_cast<QKeyEvent*>(event)->key(), boxes, rowsShown_, page_.rows(), *scroll_))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void UnregisteredStudentsWindow::keyPressEvent(QKeyEvent* event)
{
    // The window has no Close button of its own: Escape closes it as its close box does, and
    // leads back where the close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Escape calls reject(), which hides the window without a close
        // event and would leave the flag unset; close() goes through closeEvent().
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace gradebook
