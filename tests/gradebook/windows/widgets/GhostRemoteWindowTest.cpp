/*
 * Drives the unregistered-remotes window, its search dialog and the unregistered-students window
 * as real widgets. A test first fills the state of a WindowFixture, then opens a window, finds the
 * controls by object name, clicks or presses keys, and compares the controls with the page behind
 * them and with the recorded message boxes. Some calls, such as run() and the click that opens the
 * search, return only when their window is done, so the steps that belong inside them are queued
 * with QTimer beforehand. The object names are therefore part of what these tests fix.
 */
#include "gradebook/windows/widgets/GhostRemoteWindow.h"
#include "gradebook/windows/widgets/GhostRemoteSearchDialog.h"
#include "gradebook/windows/widgets/UnregisteredStudentsWindow.h"

#include "tests/gradebook/windows/GhostRemoteFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include "foundation/ContextHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using gradebook::GhostRemoteWindow;
using testsupport::click;
using testsupport::pressKey;

// Adds to the shared fixture what a window needs besides its data. The session count of 3 is the
// divisor behind the expected averages: a total of 37 shows as 12.33.
struct WindowFixture : gradebooktest::GhostFixture {
    WindowFixture() { state.course.sessionCount = 3; }

    // Adds n remotes with consecutive hexadecimal ids and totals from 37 upwards: i = 3 gives
    // #A00003 with a total of 40. Tests rely on both sequences to tell the entries apart.
    void addGhosts(int n)
    {
        for (int i = 0; i < n; ++i)
            addRow(QStringLiteral("#%1").arg(0xA00000 + i, 0, 16).toUpper(), 37 + i);
    }

    // Shows the window with show() rather than run(), so the call returns at once and the test
    // goes on while the window is up. The caller owns the window and must declare it after the
    // fixture, whose help, screen and state it was built with, so that it is destroyed first.
    std::unique_ptr<GhostRemoteWindow> open()
    {
        auto window = std::make_unique<GhostRemoteWindow>(services(), help, screen, QIcon(), nullptr);
        window->show();
        return window;
    }

    // Gives nullptr when no child of type T has that name. The callers use the result unchecked,
    // so a control that is renamed or changes its type breaks them right there.
    template <typename T = QWidget>
    static T* child(QWidget& w, const QString& name)
    {
        return w.findChild<T*>(name);
    }

    // Declared before help, which is built from it; members are initialised in the order of their
    // declaration.
    testsupport::RecordingDesktop desktop;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{course.root(), {}}};
    testsupport::FixedScreen screen;
};

// Collects the texts of the boxes name(0) to name(rows - 1), top to bottom. Rows must not exceed
// the number of boxes the window has, because a missing one is not checked for.
QStringList column(QWidget& w, const QString& name, int rows)
{
    QStringList texts;
    for (int r = 0; r < rows; ++r)
        texts.append(w.findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(name).arg(r))->text());
    return texts;
}

TEST(GhostRemoteWindowTest, AnEmptyListShowsOneEmptyRowAndDisablesEverythingButTheStudentsTab)
{
    WindowFixture f;
    // A student id in the first entry is enough for the students tab to count as having something
    // to show.
    f.state.unregisteredStudents.entries[0].studentId = QStringLiteral("S1");
    auto window = f.open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("View and Select Unregistered Zantavoxs to be deleted"));
    testsupport::expectTitleBar(*window, testsupport::Bar::Close, testsupport::Border::Fixed);
    EXPECT_EQ(window->rowCount(), 1);
    EXPECT_TRUE(f.child<QLineEdit>(*window, QStringLiteral("TxtSerial(0)"))->isVisible());
    EXPECT_FALSE(f.child<QLineEdit>(*window, QStringLiteral("TxtSerial(1)"))->isVisible());
    EXPECT_FALSE(f.child<QScrollBar>(*window, QStringLiteral("VsScr"))->isEnabled());
    // The loop compares the state of each button with whether it is the students tab, so a button
    // added to the window later is covered too and must be disabled on an empty list.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        EXPECT_EQ(button->isEnabled(), button->objectName() == QStringLiteral("CmdUnRegisteredStudents"))
            << button->objectName().toStdString();
    // PageDown on the empty list does nothing.
    EXPECT_TRUE(pressKey(f.child<QLineEdit>(*window, QStringLiteral("TxtRemoteID(0)")), Qt::Key_PageDown));
    EXPECT_EQ(f.child<QScrollBar>(*window, QStringLiteral("VsScr"))->value(), 0);
    testsupport::saveRender(*window, QStringLiteral("frmGhostRemote_empty.png"));
}

TEST(GhostRemoteWindowTest, WithoutStudentsTheStudentsTabIsDisabledToo)
{
    WindowFixture f;
    f.addGhosts(2);
    auto window = f.open();
    EXPECT_FALSE(f.child<QPushButton>(*window, QStringLiteral("CmdUnRegisteredStudents"))->isEnabled());
    // The tab of the window that is already open stays disabled even though there are two remotes
    // to show.
    EXPECT_FALSE(f.child<QPushButton>(*window, QStringLiteral("CmdUnRegisteredClickers"))->isEnabled());
    EXPECT_TRUE(f.child<QPushButton>(*window, QStringLiteral("CmdDelete"))->isEnabled());
}

// One case of the row test. The scroll maximum is the number of remotes beyond ten, never below 0:
// 11 remotes give 1. The bar is enabled from ten remotes on, so at exactly ten it is enabled with
// nowhere to scroll to.
struct RowsCase {
    const char* name;
    int ghosts;
    int rows;
    bool scrollEnabled;
    int scrollMaximum;
};

class GhostRemoteRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(GhostRemoteRowsTest, ShowsUpToTenRows)
{
    WindowFixture f;
    f.addGhosts(GetParam().ghosts);
    auto window = f.open();
    EXPECT_EQ(window->rowCount(), GetParam().rows);
    auto* scroll = f.child<QScrollBar>(*window, QStringLiteral("VsScr"));
    EXPECT_EQ(scroll->isEnabled(), GetParam().scrollEnabled);
    EXPECT_EQ(scroll->maximum(), GetParam().scrollMaximum);
}

INSTANTIATE_TEST_SUITE_P(Rows, GhostRemoteRowsTest,
                         ::testing::Values(RowsCase{"Nine", 9, 9, false, 0}, RowsCase{"Ten", 10, 10, true, 0},
                                           RowsCase{"Eleven", 11, 10, true, 1}),
                         [](const ::testing::TestParamInfo<RowsCase>& row) { return std::string(row.param.name); });

TEST(GhostRemoteWindowTest, RowsShowTheEntriesFromTheScrollPosition)
{
    WindowFixture f;
    f.addGhosts(11);
    auto window = f.open();
    EXPECT_EQ(column(*window, QStringLiteral("TxtSerial"), 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The id stored as #A00000 is shown without its sign and padded with zeros to eight digits.
    EXPECT_EQ(column(*window, QStringLiteral("TxtRemoteID"), 1), QStringList{QStringLiteral("00A00000")});
    EXPECT_EQ(column(*window, QStringLiteral("TxtTotal"), 1), QStringList{QStringLiteral("37")});
    // 37 points over the fixture's 3 sessions are 12.333..., shown with two decimals.
    EXPECT_EQ(column(*window, QStringLiteral("TxtAverage"), 1), QStringList{QStringLiteral("12.33")});
    testsupport::saveRender(*window, QStringLiteral("frmGhostRemote.png"));

    // The key is sent to a box in the middle of the list: paging has to work from whichever row
    // has the focus. With 11 remotes and ten rows the furthest position is 1, so the page stops
    // there and the rows show serials 2 to 11.
    EXPECT_TRUE(pressKey(f.child<QLineEdit>(*window, QStringLiteral("TxtTotal(3)")), Qt::Key_PageDown));
    EXPECT_EQ(f.child<QScrollBar>(*window, QStringLiteral("VsScr"))->value(), 1);
    EXPECT_EQ(column(*window, QStringLiteral("TxtSerial"), 10).first(), QStringLiteral("2"));
    EXPECT_EQ(column(*window, QStringLiteral("TxtSerial"), 10).last(), QStringLiteral("11"));
    EXPECT_TRUE(pressKey(f.child<QLineEdit>(*window, QStringLiteral("TxtTotal(9)")), Qt::Key_PageUp));
    EXPECT_EQ(f.child<QScrollBar>(*window, QStringLiteral("VsScr"))->value(), 0);
}

TEST(GhostRemoteWindowTest, TicksFollowTheRowsAndTheButtons)
{
    WindowFixture f;
    f.addGhosts(11);
    auto window = f.open();
    auto* box = f.child<QCheckBox>(*window, QStringLiteral("ChkSelect(2)"));
    click(box, {testsupport::ClickFocus::Untouched, testsupport::ClickAt::DrawnPart});
    // With the list scrolled to the top, row 2 is also entry 2, so the tick can be looked up under
    // the same number.
    EXPECT_TRUE(window->page().list().at(2).selected);
    click(f.child<QPushButton>(*window, QStringLiteral("CmdSelectAll")));
    // Select all reaches the whole list: 11 remotes are ticked although only ten have a row on
    // screen.
    EXPECT_EQ(window->page().list().tickedRemotes().size(), 11);
    EXPECT_TRUE(f.child<QCheckBox>(*window, QStringLiteral("ChkSelect(9)"))->isChecked());
    click(f.child<QPushButton>(*window, QStringLiteral("CmdUnSelectAll")));
    EXPECT_FALSE(window->page().list().anyTicked());
    EXPECT_FALSE(box->isChecked());

    // While the gradebook is busy a tick does not stay.
    {
        // The guard holds until the end of this block, and the checks come after it. What they see
        // is thus what the refused clicks left behind, not a state that ends with the guard.
        gradebook::BusyGuard::Scope busy(f.state.busy);
        click(box, {testsupport::ClickFocus::Untouched, testsupport::ClickAt::DrawnPart});
        click(f.child<QPushButton>(*window, QStringLiteral("CmdSelectAll")));
        click(f.child<QPushButton>(*window, QStringLiteral("CmdCSV")));
        click(f.child<QPushButton>(*window, QStringLiteral("CmdDelete")));
    }
    // A check box flips by itself when clicked, so the window has to put it back to match the
    // list.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(window->page().list().anyTicked());
    // Outside the busy state, Delete without a tick brings up a message, so an empty list of boxes
    // shows that the click was dropped before that check. The CSV export reported nothing either.
    EXPECT_TRUE(f.boxes.shown().isEmpty());
    EXPECT_TRUE(window->isVisible());
}

TEST(GhostRemoteWindowTest, DeleteWithoutTicksSaysSoAndCancelShowsTheSameTicksAgain)
{
    WindowFixture f;
    f.addGhosts(3);
    auto window = f.open();
    click(f.child<QPushButton>(*window, QStringLiteral("CmdDelete")));
    EXPECT_EQ(f.boxes.texts(), QStringList{QStringLiteral("Please select a remote ID to delete and then try again")});
    EXPECT_TRUE(window->isVisible());

    click(f.child<QCheckBox>(*window, QStringLiteral("ChkSelect(1)")), {testsupport::ClickFocus::Untouched, testsupport::ClickAt::DrawnPart});
    // The answer has to be waiting before the question is asked, since the confirmation appears in
    // the middle of the click queued below.
    f.boxes.answerNext(platform::MsgAnswer::Cancel);
    // Queued because run() blocks: the click happens once its event loop is going.
    QTimer::singleShot(0, window.get(), [&] { click(f.child<QPushButton>(*window, QStringLiteral("CmdDelete"))); });
    // The cancelled deletion shows the window again; the next close ends the run.
    QTimer::singleShot(50, window.get(), [&] {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(f.child<QCheckBox>(*window, QStringLiteral("ChkSelect(1)"))->isChecked());
        window->close();
    });
    // Returns only after the close() in the second timer. If cancelling ended the run instead, the
    // checks in that timer would never see the window visible again.
    window->run();
    // last() is needed here because the message about the missing selection, from the first click,
    // is still at the front of the list.
    EXPECT_EQ(f.boxes.shown().last().title, QStringLiteral("Markolin|Confirm delete clicker log(s)"));
    EXPECT_EQ(window->page().deletedRemotes(), 0);
}

TEST(GhostRemoteWindowTest, TheSearchDialogTicksWhatItFinds)
{
    WindowFixture f;
    f.addGhosts(4); // totals 37..40 over 3 sessions
    auto window = f.open();
    // The click on CmdCustomSelect further down does not return while the search is open. This
    // step is therefore queued first and runs inside that click, with the dialog on screen.
    QTimer::singleShot(0, window.get(), [&] {
        auto* search = window->findChild<gradebook::GhostRemoteSearchDialog*>(QStringLiteral("frmFilterGhostRemote"));
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->windowTitle(), QStringLiteral("Advanced Settings Options"));
        testsupport::expectTitleBar(*search, testsupport::Bar::Close, testsupport::Border::Fixed);
        auto* low = search->findChild<QLineEdit*>(QStringLiteral("txtTotalGrater"));
        low->setFocus();
        // The characters go in one key at a time because the filtering happens on key presses;
        // setting the text in one go would not pass through it.
        for (const char c : QByteArray("3x9.5.")) // x and the second "." are dropped
            pressKey(low, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        EXPECT_EQ(low->text(), QStringLiteral("39.5"));
        auto* remote = search->findChild<QLineEdit*>(QStringLiteral("TxtRemoteIdContaining"));
        // The id box has a filter of its own: a comma is refused, a lower-case letter is taken as
        // typed.
        pressKey(remote, 0, Qt::NoModifier, QStringLiteral(","));
        pressKey(remote, 0, Qt::NoModifier, QStringLiteral("a"));
        EXPECT_EQ(remote->text(), QStringLiteral("a"));
        // Emptied again so that the lower bound on the total is the only filter left when Select
        // is clicked.
        remote->clear();
        testsupport::saveRender(*search, QStringLiteral("frmFilterGhostRemote.png"));
        click(search->findChild<QPushButton*>(QStringLiteral("CmdSelect")));
    });
    click(f.child<QPushButton>(*window, QStringLiteral("CmdCustomSelect")));
    // Of the totals 37, 38, 39 and 40 only the last reaches 39.5, and it belongs to the fourth
    // remote. The list gives the id without the sign it was added with and without the padding
    // shown in the row.
    EXPECT_EQ(window->page().list().tickedRemotes(), QStringList{QStringLiteral("A00003")});
    EXPECT_TRUE(f.child<QCheckBox>(*window, QStringLiteral("ChkSelect(3)"))->isChecked());
    EXPECT_EQ(window->findChild<gradebook::GhostRemoteSearchDialog*>(), nullptr); // unloaded
}

TEST(GhostRemoteWindowTest, TheSearchDialogsClearEmptiesTheBoxesAndItsCloseBoxKeepsTheTicks)
{
    WindowFixture f;
    f.addGhosts(2);
    auto window = f.open();
    // Ticked before the dialog exists, so that the last check can tell whether closing it touched
    // the selection.
    window->page().list().setRemoteSelected(0, true);
    gradebook::GhostRemoteSearchDialog search(window->page(), f.help, f.screen, QIcon());
    // Built directly and opened with show(), not through the window's button, so nothing blocks
    // and no timer is needed.
    search.show();
    search.findChild<QLineEdit*>(QStringLiteral("TxtAvgEqual"))->setText(QStringLiteral("12"));
    click(search.findChild<QPushButton*>(QStringLiteral("lvButtons_H1")));
    // Compared with default filters as a whole, so a value left behind in another box would be
    // noticed as well.
    EXPECT_EQ(search.filters(), gradebook::GhostRemoteFilters{});
    search.close();
    EXPECT_TRUE(window->page().list().at(0).selected);
}

// The search opens with the keyboard in its first box.
TEST(GhostRemoteWindowTest, TypingInTheSearchDialogGoesIntoItsFirstBox)
{
    WindowFixture f;
    f.addGhosts(2);
    auto window = f.open();
    gradebook::GhostRemoteSearchDialog search(window->page(), f.help, f.screen, QIcon());
    auto* first = search.findChild<QLineEdit*>(QStringLiteral("TxtAvgEqual"));
    // Asked before the dialog is shown: focusWidget() already names the child that will get the
    // focus once the window becomes active.
    EXPECT_EQ(search.focusWidget(), first);
    EXPECT_EQ(testsupport::showAndActivate(search), first);
    testsupport::typeIntoWindow(search, QStringLiteral("12"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
}

// Uses the same one-based naming as the page tests, so entry 24 is Last25, First25 and S25. The
// caller keeps n within the size of entries.
void fillStudents(gradebook::UnregisteredStudentList& list, int n)
{
    for (int i = 0; i < n; ++i)
        list.entries[static_cast<size_t>(i)] = {QStringLiteral("Last%1").arg(i + 1), QStringLiteral("First%1").arg(i + 1),
                                                QStringLiteral("S%1").arg(i + 1), i, QString(), 0};
}

TEST(GhostRemoteWindowTest, TheStudentsTabGoesThereAndBack)
{
    WindowFixture f;
    f.addGhosts(3);
    fillStudents(f.state.unregisteredStudents, 25);
    auto window = f.open();
    // This tick is looked at after the first visit to the students window, to show that going
    // there and back keeps the selection.
    window->page().list().setRemoteSelected(2, true);
    int visits = 0;
    // Runs once for each visit to the students window. That window is searched among the
    // application's top-level widgets because the test holds no pointer to it, and only a visible
    // one counts. The lambda captures locals by reference, which works because run() does not
    // return before both visits are over.
    std::function<void()> onStudents = [&] {
        QWidget* students = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("frmUnRegisteredStudents") && w->isVisible())
                students = w;
        }
        ASSERT_NE(students, nullptr);
        ++visits;
        EXPECT_FALSE(window->isVisible());
        // The first visit checks the contents and goes back through the remotes tab; the second
        // one leaves through the close box.
        if (visits == 1) {
            EXPECT_EQ(students->windowTitle(), QStringLiteral("View and Export Unregistered Student(s)"));
            testsupport::expectTitleBar(*students, testsupport::Bar::Close, testsupport::Border::Fixed);
            auto* scroll = students->findChild<QScrollBar*>(QStringLiteral("VsScr"));
            // 25 students less the ten rows on screen leave 15 positions to scroll.
            EXPECT_EQ(scroll->maximum(), 15);
            EXPECT_TRUE(pressKey(students->findChild<QLineEdit*>(QStringLiteral("TxtLastName(0)")), Qt::Key_PageDown));
            EXPECT_EQ(scroll->value(), 15);
            // At scroll position 15, row 9 shows entry 24 with serial 25 and row 0 shows entry 15
            // with serial 16.
            EXPECT_EQ(students->findChild<QLineEdit*>(QStringLiteral("TxtSerial(9)"))->text(), QStringLiteral("25"));
            EXPECT_EQ(students->findChild<QLineEdit*>(QStringLiteral("TxtSerial(0)"))->text(), QStringLiteral("16"));
            testsupport::saveRender(*students, QStringLiteral("frmUnRegisteredStudents.png"));
            click(students->findChild<QPushButton*>(QStringLiteral("CmdUnRegisteredClickers")));
        } else {
            students->close(); // its close box closes both windows
        }
    };
    std::function<void()> onRemotes = [&] {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->page().list().at(2).selected);
        // The visit is queued ahead of the click that starts it, so it runs from the event loop
        // when the students window is already up.
        QTimer::singleShot(0, window.get(), onStudents);
        click(f.child<QPushButton>(*window, QStringLiteral("CmdUnRegisteredStudents")));
    };
    QTimer::singleShot(0, window.get(), [&] {
        QTimer::singleShot(0, window.get(), onStudents);
        click(f.child<QPushButton>(*window, QStringLiteral("CmdUnRegisteredStudents")));
    });
    // After the first visit the window shows again; then a second visit closes both.
    QTimer::singleShot(100, window.get(), onRemotes);
    // Covers the whole trip: out, back, out again, and the close that ends both windows.
    window->run();
    // Without this count the test could pass with the checks in onStudents never having run.
    EXPECT_EQ(visits, 2);
    EXPECT_FALSE(window->isVisible());
    // The flag reads false again although the students window was closed, so after run() it cannot
    // be used to tell how the run ended.
    EXPECT_FALSE(window->page().studentsWindowClosed);
}

TEST(GhostRemoteWindowTest, F1AndTheQuestionMarkAskForTheWindowsHelp)
{
    WindowFixture f;
    f.addGhosts(1);
    const QDir root(f.course.root());
    // Opening a file for writing does not create its folder, so both folders have to exist before
    // the loop.
    ASSERT_TRUE(root.mkpath(QStringLiteral("zantavox help")) && root.mkpath(QStringLiteral("Resources")));
    // The ini file ties the window's object name, frmGhostRemote, to ghost.htm. The fixture's help
    // object was built before these files existed, so the test also needs it to look them up when
    // help is asked for and not at construction.
    for (const auto& [name, bytes] :
         {std::pair{QStringLiteral("zantavox help/index.html"), QByteArray("<html></html>")},
          std::pair{QStringLiteral("zantavox help/ghost.htm"), QByteArray("<html></html>")},
          std::pair{QStringLiteral("Resources/helpmaster.ini"), QByteArray("[HelpIndex]\r\nfrmGhostRemote=ghost.htm\r\n")}}) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto window = f.open();
    click(f.child<QPushButton>(*window, QStringLiteral("cmdHelp_old")));
    pressKey(f.child<QLineEdit>(*window, QStringLiteral("TxtRemoteID(0)")), Qt::Key_F1);
    // Both lists are joined because the test does not care whether the page was opened as an
    // address or as a file, only that the button and F1 opened one each.
    const QStringList opened = f.desktop.urls() + f.desktop.files();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.front().endsWith(QStringLiteral("ghost.htm")));
}

// A title bar shows the caption in a bold face beside the window's icon and its buttons: the
// window is wide enough for the whole caption there.
void expectWholeCaption(const QWidget& window)
{
    // Measures the caption in the application's own font made bold, so the width that is needed
    // follows the font of the machine running the test. The 120 pixels added are the room for the
    // icon and the buttons.
    QFont title = QApplication::font();
    title.setBold(true);
    const int needed = QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 120;
    EXPECT_GE(window.width(), needed) << window.windowTitle().toStdString();
}

TEST(UnregisteredStudentsWindowTest, NamesReadFromTheLeftNumbersFromTheRightAndTheCaptionsFit)
{
    WindowFixture f;
    f.addGhosts(2);
    fillStudents(f.state.unregisteredStudents, 2);
    auto remotes = f.open();
    expectWholeCaption(*remotes);
    // An alignment also carries vertical bits, so the horizontal flag is masked out instead of
    // being compared for equality.
    for (const char* number : {"TxtSerial(0)", "TxtRemoteID(0)", "TxtTotal(0)", "TxtAverage(0)"})
        EXPECT_TRUE(f.child<QLineEdit>(*remotes, QLatin1String(number))->alignment() & Qt::AlignRight) << number;
    // Handed to the window, which sets it on closing; declared first so that it outlives the
    // window.
    bool closed = false;
    gradebook::UnregisteredStudentsWindow students({f.state.unregisteredStudents, f.state.context.courseFolder,
                                                    f.boxes, f.state.busy},
                                                   closed, f.help, f.screen, QIcon());
    students.loadData();
    students.show();
    expectWholeCaption(students);
    for (const char* name : {"TxtLastName(0)", "TxtFirstName(1)"})
        EXPECT_TRUE(students.findChild<QLineEdit*>(QLatin1String(name))->alignment() & Qt::AlignLeft) << name;
    for (const char* number : {"TxtSerial(0)", "TxtStudentID(1)"})
        EXPECT_TRUE(students.findChild<QLineEdit*>(QLatin1String(number))->alignment() & Qt::AlignRight) << number;
}

TEST(UnregisteredStudentsWindowTest, OneStudentOneRowAndItsExports)
{
    WindowFixture f;
    fillStudents(f.state.unregisteredStudents, 1);
    bool closed = false;
    // Four values are given and no saver, unlike in the page tests, so this window exports with
    // its default one and the file read below is really written.
    gradebook::UnregisteredStudentsWindow window({f.state.unregisteredStudents, f.state.context.courseFolder, f.boxes,
                                                  f.state.busy},
                                                 closed, f.help, f.screen, QIcon());
    window.loadData();
    window.show();
    EXPECT_EQ(window.rowCount(), 1);
    EXPECT_FALSE(window.findChild<QScrollBar*>(QStringLiteral("VsScr"))->isEnabled());
    // In this window it is the students tab that stands for the window itself and is disabled.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("CmdUnRegisteredStudents"))->isEnabled());
    // With a single student there is nowhere to go, so the row must still show serial 1 after the
    // key.
    EXPECT_TRUE(pressKey(window.findChild<QLineEdit*>(QStringLiteral("TxtStudentID(0)")), Qt::Key_PageDown));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("TxtSerial(0)"))->text(), QStringLiteral("1"));
    click(window.findChild<QPushButton*>(QStringLiteral("CmdCSV")));
    click(window.findChild<QPushButton*>(QStringLiteral("CmdTxt")));
    // One message for each of the two exports.
    EXPECT_EQ(f.boxes.shown().size(), 2);
    // The file has a header, an empty line and then one line for each student, with CRLF at each
    // line end, the last one included.
    EXPECT_EQ(f.course.read(QStringLiteral("Unregistered Student List.txt")),
              QByteArray("Last Name,First Name,Student Id\r\n\r\nLast1,First1,S1\r\n"));
    testsupport::saveRender(window, QStringLiteral("frmUnRegisteredStudents_one.png"));
    window.close();
    // Closing the window raises the flag it was given, which is how the code that opened it learns
    // of the close.
    EXPECT_TRUE(closed);
}

} // namespace
