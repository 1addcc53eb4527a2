/*
 * Shows the entries of a GhostRemotesPage in a fixed set of row widgets and passes the user's
 * commands on to that page. The constructor loads the page before it builds the rows, because
 * their number and the scroll range come from it. The scroll bar's value is the list index of the
 * first row, and refreshRows copies entries from there into the widgets; ticks travel the other
 * way through onRowTicked. run() repeats exec() for as long as a handler that hid the window has
 * set showAgain_.
 */
#include "gradebook/windows/widgets/GhostRemoteWindow.h"

#include "gradebook/windows/widgets/GhostRemoteSearchDialog.h"
#include "gradebook/windows/widgets/ListBoxes.h"
#include "gradebook/windows/widgets/UnregisteredStudentsWindow.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/ContextHelp.h"
#include "foundation/widgets/HelpKey.h"

#include "platform/Screen.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace gradebook {

namespace {

// Columns in twips: left edge and width of "#", "Remote ID", "Total", "Average", "Select".
constexpr int kLeft = 120;
constexpr int kSerialWidth = 615;
// Wide enough for the caption to stand whole in the title bar.
constexpr int kRemoteWidth = 2535;
constexpr int kTotalWidth = 1635;
constexpr int kAverageWidth = 1635;
constexpr int kSelectWidth = 1055;
constexpr int kScrollWidth = 255;
constexpr int kRowHeight = 315;
constexpr int kTabTop = 120;
constexpr int kTabHeight = 405;
constexpr int kHeadingTop = 645;
constexpr int kButtonHeight = 375;

// Each column starts where the one before ends: 735, 3270, 4905 and 6540, then the scroll bar at
// 7595 and a form width of 7970. Changing one width moves everything to its right.
constexpr int kRemoteLeft = kLeft + kSerialWidth;
constexpr int kTotalLeft = kRemoteLeft + kRemoteWidth;
constexpr int kAverageLeft = kTotalLeft + kTotalWidth;
constexpr int kSelectLeft = kAverageLeft + kAverageWidth;
constexpr int kScrollLeft = kSelectLeft + kSelectWidth;
constexpr int kFormWidth = kScrollLeft + kScrollWidth + 120;
constexpr int kFirstRowTop = kHeadingTop + kRowHeight;
// Room is kept for kMaxRows rows even when fewer are shown, so the buttons do not move with the
// length of the list. With ten rows they start at 960 + 3150 + 180 = 4290.
constexpr int kButtonsTop = kFirstRowTop + ListRows::kMaxRows * kRowHeight + 180;
constexpr int kFormHeight = kButtonsTop + 2 * kButtonHeight + 3 * 120;

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Without this, Enter in a row's box could press one of the dialog's buttons, since QDialog
    // makes its push buttons auto-default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The services go to the page and are also kept here, because onStudentsTab puts together the
// students window's services from them.
GhostRemoteWindow::GhostRemoteWindow(GhostRemotesPage::Services services, foundation::ContextHelp& help,
                                     const platform::Screen& screen, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      page_(services), services_(services), help_(help), screen_(screen), icon_(icon)
{
    setObjectName(QStringLiteral("frmGhostRemote"));
    foundation::installHelpKey(*this, objectName(), help_);
    setWindowTitle(QStringLiteral("View and Select Unregistered Zantavoxs to be deleted"));
    setWindowIcon(icon);
    setFixedSize(px(kFormWidth), px(kFormHeight));

    auto* clickersTab = makeButton(this, QStringLiteral("CmdUnRegisteredClickers"), QStringLiteral("Unregistered Zantavox(s)"));
    clickersTab->setGeometry(px(kLeft), px(kTabTop), px(2535), px(kTabHeight));
    // This tab stands for the page already on screen, so it cannot be pressed.
    clickersTab->setEnabled(false);
    studentsTab_ = makeButton(this, QStringLiteral("CmdUnRegisteredStudents"), QStringLiteral("Unregistered Student(s)"));
    studentsTab_->setGeometry(px(kLeft + 2535 + 60), px(kTabTop), px(2535), px(kTabHeight));
    auto* helpButton = makeButton(this, QStringLiteral("cmdHelp_old"), QStringLiteral("?"));
    helpButton->setGeometry(px(kFormWidth - 120 - 405), px(kTabTop), px(405), px(kTabHeight));

    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
    } headings[] = {{"CmdSerial", "#", kLeft, kSerialWidth},
                    {"CmdRemote", "Remote ID", kRemoteLeft, kRemoteWidth},
                    {"CmdTotal", "Total", kTotalLeft, kTotalWidth},
                    {"CmdAvg", "Average", kAverageLeft, kAverageWidth},
                    {"CmdSelect", "Select", kSelectLeft, kSelectWidth}};
    for (const auto& heading : headings) {
        QPushButton* button = makeButton(this, QString::fromLatin1(heading.name), QString::fromLatin1(heading.caption));
        button->setGeometry(px(heading.left), px(kHeadingTop), px(heading.width), px(kRowHeight));
        // The headings have no click handler; without focus they stay out of the Tab order and a
        // click on one does not take the focus from a row.
        button->setFocusPolicy(Qt::NoFocus);
    }

    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("VsScr"));
    // refreshRows reads rows_, and rowsShown_ starts at 1, so the bar must not change its value
    // before buildRows has filled the rows.
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { refreshRows(); });

    // Three columns with four gaps of 120: (7970 - 480) / 3 gives 2496 in whole twips. The delete
    // button spans two columns and the gap between them, 2 * 2496 + 120 = 5112.
    const int buttonWidth = (kFormWidth - 4 * 120) / 3;
    const struct {
        const char* name;
        const char* caption;
        int column;
        int line;
        int span;
    } commands[] = {{"CmdSelectAll", "Select All", 0, 0, 1},
                    {"CmdUnSelectAll", "Unselect All", 1, 0, 1},
                    {"CmdCustomSelect", "Advanced Search", 2, 0, 1},
                    {"CmdCSV", "Export to CSV", 0, 1, 1},
                    {"CmdDelete", "Confirm And Delete Clicker Log(s)", 1, 1, 2}};
    for (const auto& command : commands) {
        QPushButton* button = makeButton(this, QString::fromLatin1(command.name), QString::fromLatin1(command.caption));
        button->setGeometry(px(120 + command.column * (buttonWidth + 120)),
                            px(kButtonsTop + command.line * (kButtonHeight + 120)),
                            px(command.span * buttonWidth + (command.span - 1) * 120), px(kButtonHeight));
    }
    // The buttons are looked up by the names in the table above. A name changed in only one of the
    // two places makes findChild return null and leaves that button without its handler.
    connect(findChild<QPushButton*>(QStringLiteral("CmdSelectAll")), &QPushButton::clicked, this, [this] {
        page_.selectAllRemotes(true);
        refreshRows();
    });
    connect(findChild<QPushButton*>(QStringLiteral("CmdUnSelectAll")), &QPushButton::clicked, this, [this] {
        page_.selectAllRemotes(false);
        refreshRows();
    });
    connect(findChild<QPushButton*>(QStringLiteral("CmdCustomSelect")), &QPushButton::clicked, this,
            [this] { onAdvancedSearch(); });
    connect(findChild<QPushButton*>(QStringLiteral("CmdCSV")), &QPushButton::clicked, this, [this] { (void)page_.exportList(); });
    connect(findChild<QPushButton*>(QStringLiteral("CmdDelete")), &QPushButton::clicked, this, [this] { onDelete(); });
    connect(studentsTab_, &QPushButton::clicked, this, [this] { onStudentsTab(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp(); });


    setFormColors(*this);

    // Loading: the students tab, the list and its rows, and with an empty list every button
    // but the students tab disabled.
    page_.load();
    studentsTab_->setEnabled(page_.studentsTabEnabled());
    buildRows();
    if (page_.list().isEmpty()) {
        // The search also finds the headings, the help button and the tab disabled above. The
        // students tab is left out so that it keeps the state the page has just given it.
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button != studentsTab_)
                button->setEnabled(false);
        }
    }

    const QSize screenSize = screen_.size();
    move((screenSize.width() - width()) / 2, (screenSize.height() - height()) / 2);
}

int GhostRemoteWindow::px(int twips) const
{
    // A twip is 1/1440 inch, so at 96 dpi a row of 315 twips is 21 pixels high.
    return platform::twipsToPixels(twips, screen_.logicalDpi());
}

// Creates the widgets for kMaxRows rows once, then shows as many as the page asks for and sets up
// the scroll bar. It appends to rows_, so it is meant to run a single time, after page_.load().
void GhostRemoteWindow::buildRows()
{
    for (int r = 0; r < ListRows::kMaxRows; ++r) {
        const QString index = QStringLiteral("(%1)").arg(r);
        Row row{makeListBox(*this, QStringLiteral("TxtSerial") + index), makeListBox(*this, QStringLiteral("TxtRemoteID") + index),
                makeListBox(*this, QStringLiteral("TxtTotal") + index), makeListBox(*this, QStringLiteral("TxtAverage") + index),
                new QCheckBox(this)};
        row.select->setObjectName(QStringLiteral("ChkSelect") + index);
        // Each top is converted from its full twips value instead of adding up pixel heights, so
        // rounding does not build up from row to row.
        const int top = px(kFirstRowTop + r * kRowHeight);
        const int height = px(kRowHeight);
        row.serial->setGeometry(px(kLeft), top, px(kSerialWidth), height);
        row.remote->setGeometry(px(kRemoteLeft), top, px(kRemoteWidth), height);
        row.total->setGeometry(px(kTotalLeft), top, px(kTotalWidth), height);
        row.average->setGeometry(px(kAverageLeft), top, px(kAverageWidth), height);
        // The check box starts 105 twips left of the column's middle, at 6540 + 527 - 105 = 6962,
        // and runs to 7594, just short of the column's edge.
        row.select->setGeometry(px(kSelectLeft + kSelectWidth / 2 - 105), top, px(kSelectWidth / 2 + 105), height);
        for (QLineEdit* box : {row.serial, row.remote, row.total, row.average})
            box->installEventFilter(this);
        // clicked is sent for the user's clicks but not for setChecked, so refreshRows can set the
        // ticks without coming back here. The captured r is the row on screen, not a list index.
        connect(row.select, &QCheckBox::clicked, this, [this, r](bool ticked) { onRowTicked(r, ticked); });
        rows_.push_back(row);
    }

    const ListRows rows = page_.rows();
    rowsShown_ = rows.rows;
    for (int r = 0; r < ListRows::kMaxRows; ++r) {
        const bool shown = r < rowsShown_;
        for (QWidget* w : std::initializer_list<QWidget*>{rows_[r].serial, rows_[r].remote, rows_[r].total,
                                                          rows_[r].average, rows_[r].select})
            w->setVisible(shown);
    }
    // The extra row height covers the heading: with ten rows the bar is 11 * 315 = 3465 twips
    // high.
    scroll_->setGeometry(px(kScrollLeft), px(kHeadingTop), px(kScrollWidth), px(kRowHeight * (rowsShown_ + 1)));
    // A negative maximum, for a list that needs no scrolling, counts as 0.
    scroll_->setRange(0, std::max(rows.scrollMaximum, 0));
    scroll_->setEnabled(rows.scrollEnabled);
    scroll_->setValue(0);
    // Called directly because setValue(0) sends no signal when the bar already stands at 0.
    refreshRows();
}

void GhostRemoteWindow::refreshRows()
{
    const GhostRemoteList& list = page_.list();
    int v = scroll_->value();
    // Row r shows list index scroll value + r: with the bar at 3, row 2 shows entry 5. Index
    // count() is still visited, and kEntries is the hard limit.
    for (int r = 0; r < rowsShown_ && v <= list.count() && v < GhostRemoteList::kEntries; ++r, ++v) {
        const GhostRemoteRecord& entry = list.at(v);
        // A blank entry uses up its row but leaves the texts and the tick there as they were.
        if (entry.isBlank())
            continue;
        // Serials count from 0 in the list and from 1 on screen; onRowTicked takes the 1 off
        // again.
        rows_[r].serial->setText(QString::number(entry.serial + 1));
        rows_[r].average->setText(shownNumber(entry.average));
        rows_[r].remote->setText(entry.remote);
        rows_[r].total->setText(shownNumber(entry.total));
        rows_[r].select->setChecked(entry.selected);
    }
}

void GhostRemoteWindow::onRowTicked(int row, bool ticked)
{
    // The entry is found by the serial shown in the row, not by the scroll position: "7" means
    // serial 6. A row without a serial has no entry behind it, so its tick is taken back.
    const QString serial = rows_[row].serial->text().trimmed();
    if (serial.isEmpty()) {
        rows_[row].select->setChecked(false);
        return;
    }
    (void)page_.setRemoteSelected(serial.toInt() - 1, ticked);
    // Redrawing from the list makes the check box show what the entry holds, even if the page did
    // not accept the tick.
    refreshRows();
}

void GhostRemoteWindow::onAdvancedSearch()
{
    if (page_.isBusy())
        return;
    {
        // A new dialog is built for each search, so its boxes start empty, and it is gone before
        // the rows are redrawn.
        GhostRemoteSearchDialog search(page_, help_, screen_, icon_, this);
        search.exec();
    }
    refreshRows();
}

void GhostRemoteWindow::onDelete()
{
    if (!page_.checkTicked())
        return;
    // Hiding ends the exec() in run(), but that call returns only once this handler is done, so
    // showAgain_ is set in time. A cancelled confirmation brings the window back; after a deletion
    // the flag stays false and run() ends.
    hide();
    if (!page_.confirmDelete()) {
        showAgain_ = true;
        return;
    }
    (void)page_.deleteTickedRemotes();
}

void GhostRemoteWindow::onStudentsTab()
{
    if (page_.isBusy())
        return;
    {
        // The parent is this window's own parent, since this window is hidden while the students
        // window is open.
        UnregisteredStudentsWindow students({services_.state.unregisteredStudents, services_.state.context.courseFolder,
                                             services_.messages, services_.state.busy},
                                            page_.studentsWindowClosed, help_, screen_, icon_, parentWidget());
        students.loadData();
        hide();
        students.exec();
    }
    // The page decides whether this window returns; false lets run() finish.
    showAgain_ = page_.returnFromStudents();
}

void GhostRemoteWindow::run()
{
    do {
        // Reset before each showing, so that closing the window in the ordinary way ends the loop.
        showAgain_ = false;
        exec();
    } while (showAgain_);
}

void GhostRemoteWindow::showHelp()
{
    (void)help_.showContextHelp(objectName());
}

bool GhostRemoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // The boxes go over as a grid of rows and columns that includes the hidden rows;
        // rowsShown_ tells how many count. A key that pageListBoxes reports as handled does not
        // reach the box.
        std::vector<std::vector<QLineEdit*>> boxes;
        for (const Row& row : rows_)
            boxes.push_back({row.serial, row.remote, row.total, row.average});
        if (pageListBoxes(watched, static_cast<QKeyEvent*>(event)->key(), boxes, rowsShown_, page_.rows(), *scroll_))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GhostRemoteWindow::keyPressEvent(QKeyEvent* event)
{
    // The window has no Close button of its own (and an empty list leaves every button
    // disabled): Escape closes it as its close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

int showGhostRemotes(GradebookState& state, GradebookServices& services, CourseGridView& grid, const QIcon& icon,
                     QWidget* parent)
{
    // Constructing the window already loads the list and builds the rows; run() only shows it.
    GhostRemoteWindow window({state, services.messages, services.clock, services.progress, grid}, services.help,
                             services.screen, icon, parent);
    window.run();
    // The count is read from the page while the window that owns it still exists.
    return window.page().deletedRemotes();
}

} // namespace gradebook
