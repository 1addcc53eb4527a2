#include "gradebook/main_window/MainWindowCommands.h"

#include "tests/gradebook/main_window/CommandsFixture.h"
#include "tests/support/NamedRows.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using gradebooktest::CommandsFixture;
using gradebooktest::makeLog;
using gradebooktest::QuestionRow;
using gradebooktest::RecordingSetScores;
using gradebooktest::voterLine;

namespace {

// Six sessions in name order; session n has n questions, so each opening shows which log it read.
const QStringList kLogs{QStringLiteral("L1009010900.csv"), QStringLiteral("L1009020900.csv"),
                        QStringLiteral("L1009030900.csv"), QStringLiteral("L1009040900.csv"),
                        QStringLiteral("L1009050900.csv"), QStringLiteral("L1009060900.csv")};

void writeSixSessions(CommandsFixture& fx)
{
    for (int n = 1; n <= kLogs.size(); ++n) {
        QList<QuestionRow> questions;
        QByteArray answers;
        for (int q = 0; q < n; ++q) {
            questions.append({"Q" + QByteArray::number(q + 1), {1, 0, 0, 0, 0}});
            answers += 'A';
        }
        fx.writeLog(kLogs[n - 1], makeLog("Scoring,  Performance = -1, Participation = 0, Min Reply =  1 , Min Correct =  0 ,\"\"",
                                          questions, {voterLine("A1B2C3", "S1", answers)}));
    }
}

class Commands : public ::testing::Test {
protected:
    Commands()
    {
        // The logs must be on disk before the course is loaded, since loading is what fills the
        // session list from them.
        writeSixSessions(fx);
        fx.loadCourse();
    }
    CommandsFixture fx;
};

TEST_F(Commands, SecondPageThirdButtonOpensSessionFour)
{
    // Page 1 starts at session 2, so button index 2 stands for session 1 + 2 + 1 = 4.
    fx.scrollBar.showPage(1);
    fx.commands.setScores(2);

    ASSERT_EQ(fx.setScores.openings.size(), 1);
    // The dialog's own copy: read from the fourth log and scored (four questions of one point).
    EXPECT_EQ(fx.setScores.openings[0], (RecordingSetScores::Opening{4, kLogs[3], 4, 4.0}));
    EXPECT_EQ(fx.state.window.currentSessionIndex, 4);
    EXPECT_EQ(fx.state.window.currentSessionFile, kLogs[3]);
    EXPECT_EQ(fx.setScores.closes, 0);
}

TEST_F(Commands, SetScoresLeavesTheSharedSessionAlone)
{
    const int loaded = fx.state.session.questionCount; // the course load left the last log loaded
    fx.scrollBar.showPage(0);
    // Session 1 has a single question and the loaded last log has six, so reading it into the
    // shared session would change the count compared below.
    fx.commands.setScores(0);
    EXPECT_EQ(fx.state.session.questionCount, loaded);
    EXPECT_EQ(fx.setScores.openings.at(0).questionCount, 1);
}

TEST_F(Commands, AnotherSetScoresButtonAsksTheOpenDialogFirst)
{
    fx.scrollBar.showPage(2);
    fx.commands.setScores(0);
    fx.setScores.mayLeave = false; // unsaved edits, and the user cancels
    // On page 2 this button stands for session 2 + 3 + 1 = 6. The refusal must come before the
    // current session is changed, or the window would name session 6 while the dialog still edits
    // session 3.
    fx.commands.setScores(3);

    // Both calls ask, the first one too, when no dialog had been opened yet.
    EXPECT_EQ(fx.setScores.confirms, 2);
    ASSERT_EQ(fx.setScores.openings.size(), 1);
    EXPECT_EQ(fx.state.window.currentSessionIndex, 3); // still the dialog's session
    EXPECT_EQ(fx.state.window.currentSessionFile, kLogs[2]);
}

TEST_F(Commands, AColumnWithoutSessionOpensNothing)
{
    // Only the count is lowered; the log of session 4 is still on disk. Button 3 on page 0 means
    // session 0 + 3 + 1 = 4, which is past the count, so the command stops there.
    fx.state.course.sessionCount = 3; // as a course of three sessions shows it
    fx.scrollBar.showPage(0);
    fx.commands.setScores(3);
    EXPECT_TRUE(fx.setScores.openings.isEmpty());
    EXPECT_FALSE(fx.commands.editSession(3).has_value());
}

// A student row as stored, with the four texts the dialog is expected to get: the row number, the
// student ID, and the remote twice.
struct StudentCase {
    const char* name;
    int row; // vscrlStudent's value + the label's index
    const char* id;
    const char* remote;
    gradebook::StudentClickersFields expected;
};

class StudentRows : public ::testing::TestWithParam<StudentCase> {};

TEST_P(StudentRows, OpenTheClickersDialogWithTheRowsFields)
{
    const StudentCase& row = GetParam();
    CommandsFixture fx;
    // All twenty rows get plain values first, and the case then overwrites its own row, so opening
    // a neighbouring row would show another ID.
    for (int r = 1; r <= 20; ++r) {
        fx.state.course.row(r).id = QStringLiteral("S%1").arg(r);
        fx.state.course.row(r).remote = QStringLiteral("A1B2C3");
    }
    fx.state.course.studentCount = 20;
    fx.state.course.row(row.row).id = QString::fromLatin1(row.id);
    fx.state.course.row(row.row).remote = QString::fromLatin1(row.remote);

    fx.commands.editStudent(row.row);

    ASSERT_EQ(fx.studentClickers.openings.size(), 1);
    EXPECT_EQ(fx.studentClickers.openings[0], row.expected);
    EXPECT_EQ(fx.setScores.closes, 1); // the dialog's changes rewrite the logs
}

// In the first case the scroll value 10 plus label 5 gives row 15, so labels count from 1 here. An
// ID that starts with '#' only stands for a remote and is passed on as empty, while " s2" keeps
// its leading blank.
INSTANTIATE_TEST_SUITE_P(
    Rows, StudentRows,
    ::testing::Values(
        StudentCase{"FifthLabelScrolledByTenIsRowFifteen", 10 + 5, "S15", "A1B2C3", {"15", "S15", "A1B2C3", "A1B2C3"}},
        StudentCase{"RemoteRowHasNoStudentId", 3, "#D4E5F6", "D4E5F6", {"3", "", "D4E5F6", "D4E5F6"}},
        StudentCase{"RosterStudentWithoutVotes", 1, "S1", "Unregistered", {"1", "S1", "Unregistered", "Unregistered"}},
        StudentCase{"IdKeptAsStored", 2, " s2", "A1B2C3", {"2", " s2", "A1B2C3", "A1B2C3"}}));

TEST_F(Commands, UnregisteredListIsRebuiltBeforeTheWindowOpens)
{
    fx.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.commands.viewUnregistered(); // S1 voted through A1B2C3, which nobody registered

    ASSERT_EQ(fx.unregisteredRemotes.listsSeen.size(), 1u);
    const auto& seen = fx.unregisteredRemotes.listsSeen[0];
    // The record starts with the last name, then the first name, then the ID, the reverse of the
    // name order given to setRosterNames above.
    EXPECT_EQ(seen.at(0), (gradebook::UnregisteredStudentRecord{QStringLiteral("Lee"), QStringLiteral("Ann"),
                                                                QStringLiteral("S1"), 0, {}, 0}));
    // An empty ID in the next slot shows that the rebuilt list holds just one student.
    EXPECT_TRUE(seen.at(1).studentId.isEmpty());
    EXPECT_EQ(fx.setScores.closes, 1);
}

TEST_F(Commands, CancelledSetScoresKeepsTheModalWindowsShut)
{
    // With leaving refused, each of the four commands below must stop at the question, so no
    // window opens, no hook runs and the dialog is not closed.
    fx.setScores.mayLeave = false;
    fx.commands.viewUnregistered();
    fx.commands.editStudent(1);
    fx.commands.exitProgram();
    fx.commands.returnToChooser();
    EXPECT_TRUE(fx.unregisteredRemotes.listsSeen.empty());
    EXPECT_TRUE(fx.studentClickers.openings.isEmpty());
    EXPECT_EQ(fx.exits, 0);
    EXPECT_EQ(fx.returns, 0);
    EXPECT_EQ(fx.setScores.closes, 0);
}

TEST_F(Commands, ExitAndReturnRunTheirHooksOnceTheDialogIsSettled)
{
    fx.commands.exitProgram();
    EXPECT_EQ(fx.exits, 1);
    fx.commands.returnToChooser();
    EXPECT_EQ(fx.returns, 1);
    // Each of the two commands asks once and closes once, which makes two of both.
    EXPECT_EQ(fx.setScores.confirms, 2);
    EXPECT_EQ(fx.setScores.closes, 2);
}

TEST_F(Commands, HelpOpensTheWindowsPage)
{
    // The ini file maps the window's name to its help page, and the page itself must exist below
    // the application folder.
    fx.course.write(QStringLiteral("app/Resources/helpmaster.ini"), "[HelpIndex]\r\nfrmSubject=gradebook.htm\r\n");
    fx.course.write(QStringLiteral("app/zantavox help/index.html"), "<html></html>");
    fx.course.write(QStringLiteral("app/zantavox help/gradebook.htm"), "<html></html>");

    fx.commands.help(QStringLiteral("frmSubject"));

    ASSERT_EQ(fx.desktop.urls().size(), 1);
    // The URL is turned back into a local path because the blank in the folder name may be encoded
    // in it. Only the end is compared, since the temporary folder's name is different on each run.
    EXPECT_TRUE(QUrl(fx.desktop.urls()[0]).toLocalFile().endsWith(QStringLiteral("zantavox help/gradebook.htm")));
}

// A name and a command wrapped in a function, so that commands with different arguments and
// results can share one test body.
struct BusyCase {
    const char* name;
    std::function<void(gradebook::MainWindowCommands&)> command;
};

class BusyRows : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyRows, DoNothingWhileBusy)
{
    CommandsFixture fx;
    writeSixSessions(fx);
    fx.loadCourse();
    // The help files are put in place so that Help would open a page if it ran. Without them an
    // empty URL list would prove nothing about the busy guard.
    fx.course.write(QStringLiteral("app/Resources/helpmaster.ini"), "[HelpIndex]\r\nfrmSubject=gradebook.htm\r\n");
    fx.course.write(QStringLiteral("app/zantavox help/index.html"), "<html></html>");
    fx.course.write(QStringLiteral("app/zantavox help/gradebook.htm"), "<html></html>");
    int sessionEdits = 0;
    fx.sessionEdit = [&sessionEdits](gradebook::SessionEditor&) { ++sessionEdits; };
    const gradebook::MainWindowState before = fx.state.window;

    {
        // The guard is raised only until the end of this block, which must close before the final
        // check that it is down again.
        const gradebook::BusyGuard::Scope busy(fx.state.busy);
        GetParam().command(fx.commands);
    }

    EXPECT_TRUE(fx.setScores.openings.isEmpty());
    // Not even the question to the dialog is allowed, so the busy check has to come before the
    // confirm in each command.
    EXPECT_EQ(fx.setScores.confirms, 0);
    EXPECT_TRUE(fx.studentClickers.openings.isEmpty());
    EXPECT_TRUE(fx.unregisteredRemotes.listsSeen.empty());
    EXPECT_EQ(sessionEdits, 0);
    EXPECT_TRUE(fx.desktop.urls().isEmpty());
    EXPECT_EQ(fx.exits + fx.returns, 0);
    EXPECT_EQ(fx.state.window.currentSessionIndex, before.currentSessionIndex);
    EXPECT_FALSE(fx.state.busy.isBusy()); // the scope lowered what it raised
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BusyRows,
    ::testing::Values(BusyCase{"SetScores", [](gradebook::MainWindowCommands& c) { c.setScores(0); }},
                      BusyCase{"EditStudent", [](gradebook::MainWindowCommands& c) { c.editStudent(1); }},
                      BusyCase{"ViewUnregistered", [](gradebook::MainWindowCommands& c) { c.viewUnregistered(); }},
                      BusyCase{"EditSession", [](gradebook::MainWindowCommands& c) { (void)c.editSession(0); }},
                      BusyCase{"Help", [](gradebook::MainWindowCommands& c) { c.help(QStringLiteral("frmSubject")); }},
                      BusyCase{"Exit", [](gradebook::MainWindowCommands& c) { c.exitProgram(); }},
                      BusyCase{"Return", [](gradebook::MainWindowCommands& c) { c.returnToChooser(); }}));

} // namespace
