// The gradebook end to end: the program as main() builds it, with only the message boxes and
// the desktop doubled, over a course of five sessions.
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/program/GradebookRunFixture.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

const QString kCourse = QStringLiteral("Physics");
// The first six digits of a log name are year, month and day, so L1009010900 is the session that
// the header label shows as 09/01/2010. The list is in date order: kLogs.at(0) is session 1 in the
// course state, and the last entry is session 5.
const QStringList kLogs = {QStringLiteral("L1009010900.csv"), QStringLiteral("L1009020900.csv"),
                           QStringLiteral("L1009030900.csv"), QStringLiteral("L1009040900.csv"),
                           QStringLiteral("L1009050900.csv")};

// Puts the course on disk before each test but leaves opening it to the test body, so a test can
// first add files of its own, as the one with too many logs does.
class GradebookProgramRunTest : public gradebookrun::GradebookRun {
protected:
    void SetUp() override
    {
        // The folder has to exist before the logs are written. A fatal failure here makes gtest
        // skip the test body.
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics/SessionData")));
        // Two registered students and a remote that belongs to nobody, in every session; in the
        // last, S002 forgot the remote and voted with a new one.
        for (const QString& log : kLogs) {
            const bool last = log == kLogs.last();
            // Answer A earns the one point of Q1, so S001 is right each time and S002's B is
            // wrong. The spacing of this scoring line differs from what the program writes
            // ("Performance = -1," against "Performance = -1 ,"), so the later checks on a log's
            // first line pass only if the program has rewritten it.
            write(QStringLiteral("SessionData/") + log,
                  gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min "
                                         "Correct =  0 ,\"\"",
                                         {gradebooktest::QuestionRow{"Q1", {1, 0, 0, 0, 0}}},
                                         {gradebooktest::voterLine("1A2B3C", "\"S001\"", "A"),
                                          last ? gradebooktest::voterLine("AB12CD74", "", "A")
                                               : gradebooktest::voterLine("2B3C4D", "\"S002\"", "B"),
                                          gradebooktest::voterLine("9F9F9F", "", "A")}));
        }
        // AB12CD74 and 9F9F9F are left out on purpose: a remote without an entry here gets a row
        // of its own, named by "#" and its id.
        write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n");
        // The course's general roster also names a student who never voted.
        write(QStringLiteral("Roster.txt"), "Abbot,Ann,S001\r\nBaker,Ben,S002\r\nCarter,Cy,S003\r\n");
    }

    template <typename Widget>
    Widget* find(QWidget& window, const QString& name)
    {
        // A missing widget is reported by name as a non-fatal failure, because gtest's fatal
        // assertions cannot be used in a function that returns a value.
        auto* found = window.findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(GradebookProgramRunTest, OpensACoursePagesItSetsScoresRenamesASessionAddsAClickerAndDeletesAGhostRemote)
{
    openTheCourse();
    // A fatal assertion inside openTheCourse() leaves only that function, so the test has to stop
    // here itself before it touches window_.
    if (HasFatalFailure())
        return;

    // The course opens on its last four sessions.
    ASSERT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Markolin-Physics"));
    // A reference, not a copy: each later check reads the state as the latest click left it.
    gradebook::GradebookState& state = gradebook_->state();
    EXPECT_EQ(state.course.sessionCount, 5);
    // Three students from the rosters, S001 to S003, plus one row each for the unregistered
    // remotes 9F9F9F and AB12CD74.
    EXPECT_EQ(state.course.studentCount, 5);
    EXPECT_EQ(state.window.cmsTag, QStringLiteral("GENERAL"));
    EXPECT_EQ(state.roster.getRosterRecord(QStringLiteral("S002")).lastName, QStringLiteral("Baker"));
    EXPECT_EQ(state.window.pageNumber, 1);
    auto* sessions = find<QScrollBar>(*window_, QStringLiteral("hscrlSession"));
    ASSERT_TRUE(sessions->isVisible());
    // Five sessions with four in view need two positions, 0 and 1. The course opens on 1, where
    // the first column is session 2.
    EXPECT_EQ(sessions->maximum(), 1);
    EXPECT_EQ(find<QLabel>(*window_, QStringLiteral("lblSession(0)"))->text(), QStringLiteral("09/02/2010"));

    // Back to the first page.
    sessions->setValue(0);
    // The page has already changed when setValue() returns. The later clicks on cmdEdit(0) and
    // lblSession(7) count on page 0 staying in view, as the same widgets serve other sessions on
    // page 1.
    EXPECT_EQ(state.window.pageNumber, 0);
    EXPECT_EQ(find<QLabel>(*window_, QStringLiteral("lblSession(0)"))->text(), QStringLiteral("09/01/2010"));

    // The first session's participation points go up to 2.
    testsupport::click(find<QPushButton>(*window_, QStringLiteral("cmdEdit(0)")));
    // This dialog is still open when the click returns, so the test drives it directly, unlike the
    // later ones, which are handled while their click is running.
    auto* setScores = window_->findChild<gradebook::SetScoresDialog*>(QStringLiteral("frmSetSessionScoring"));
    ASSERT_NE(setScores, nullptr);
    ASSERT_TRUE(setScores->isVisible());
    // Qt gives a widget keyboard focus only inside the active window, so the dialog is made active
    // before any setFocus() call.
    setScores->activateWindow();
    QApplication::setActiveWindow(setScores);
    auto* participation = find<QLineEdit>(*setScores, QStringLiteral("txtPointsAwarded"));
    participation->setFocus(Qt::MouseFocusReason);
    participation->setText(QStringLiteral("2"));
    // Moving on to another field makes the points field lose focus, which is when a QLineEdit
    // reports that editing is finished; setText() alone does not do that.
    find<QLineEdit>(*setScores, QStringLiteral("txtMinResponses"))->setFocus(Qt::MouseFocusReason);
    testsupport::click(find<QPushButton>(*setScores, QStringLiteral("cmdSet")), {testsupport::ClickFocus::ByPolicy});
    EXPECT_FALSE(setScores->isVisible());
    EXPECT_TRUE(read(QStringLiteral("SessionData/") + kLogs.at(0)).startsWith("Scoring,  Performance = -1 , Participation =  2 ,"));
    // S001 answered right: 1 point and 2 for taking part, where it had 1 and 1.
    const auto rowOf = [&state](const QString& id) {
        // Rows count from 1, which leaves 0 free to mean "not found". Look the row up again after
        // each change, since rows disappear as remotes are assigned or deleted.
        for (int r = 1; r <= state.course.studentCount; ++r) {
            if (state.course.row(r).id == id)
                return r;
        }
        return 0;
    };
    ASSERT_NE(rowOf(QStringLiteral("S001")), 0);
    EXPECT_EQ(state.course.row(rowOf(QStringLiteral("S001"))).score[1], 3.0);
    // Session 2 keeps 1 + 1 = 2, which shows that the new points went to the first session only.
    EXPECT_EQ(state.course.row(rowOf(QStringLiteral("S001"))).score[2], 2.0);

    // The second session is renamed through its header.
    testsupport::WhenShown<QDialog> rename(QStringLiteral("frmEditSession"), [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtSessionName"))->setText(QStringLiteral("Lab one"));
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")));
    });
    // Header labels are not numbered by column: on this page index 0 is the first session and
    // index 7 the second.
    testsupport::click(find<QLabel>(*window_, QStringLiteral("lblSession(7)")));
    EXPECT_TRUE(rename.done());
    // The state counts sessions from 1 and kLogs from 0, so title 2 belongs to kLogs.at(1).
    EXPECT_EQ(state.course.sessionTitles[2], QStringLiteral("Lab one"));
    EXPECT_TRUE(read(QStringLiteral("SessionData/") + kLogs.at(1)).startsWith(
        "Scoring,  Performance = -1 , Participation =  1 , Min Reply =  1 , Min Correct =  0 ,\"Lab one\""))
        << read(QStringLiteral("SessionData/") + kLogs.at(1)).left(120).constData();
    EXPECT_EQ(find<QLabel>(*window_, QStringLiteral("lblSession(7)"))->text(), QStringLiteral("Lab one"));

    // S002's new remote is added from the student's name: its vote in the last session is his.
    QLabel* s002 = nullptr;
    for (int r = 1; r <= 6; ++r) {
        auto* name = find<QLabel>(*window_, QStringLiteral("lblStudentName(%1)").arg(r));
        if (name->text() == QStringLiteral("S002"))
            s002 = name;
    }
    ASSERT_NE(s002, nullptr);
    testsupport::WhenShown<QDialog> clickers(QStringLiteral("frmEditStudent"), [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("TxtNewClickerId"))->setText(QStringLiteral("AB12CD74"));
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("CmdAdd")));
    });
    testsupport::click(s002);
    EXPECT_TRUE(clickers.done());
    // The new remote is appended and the old one kept, so S002 now owns both and the votes from
    // 2B3C4D in the first four sessions stay his.
    EXPECT_EQ(read(QStringLiteral("SessionData/RemoteID.csv")),
              "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n#AB12CD74,\"S002\"\r\n");
    ASSERT_NE(rowOf(QStringLiteral("S002")), 0);
    EXPECT_TRUE(state.course.row(rowOf(QStringLiteral("S002"))).voted[5]);
    // The remote's own row has merged into S002's, which takes the count from 5 to 4.
    EXPECT_EQ(rowOf(QStringLiteral("#AB12CD74")), 0);
    EXPECT_EQ(state.course.studentCount, 4);

    // No box may have come up so far; the check for exactly one box after the deletion relies on
    // this.
    EXPECT_TRUE(boxes_.shown().isEmpty()) << boxes_.texts().join(u'\n').toStdString();

    // The remote that belongs to nobody is ticked and its votes deleted from every log.
    boxes_.answerNext(platform::MsgAnswer::Ok);
    testsupport::WhenShown<QDialog> ghosts(QStringLiteral("frmGhostRemote"), [](QDialog& dialog) {
        // The dialog pads the six-digit id to eight with zeros. Checking it first keeps the
        // handler from ticking and deleting some other remote; a failure leaves only the handler,
        // not the test.
        ASSERT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("TxtRemoteID(0)"))->text(), QStringLiteral("009F9F9F"));
        // A QCheckBox reacts only to clicks on its indicator and label, not on the empty rest of a
        // wide widget, hence the click on the drawn part.
        testsupport::click(dialog.findChild<QCheckBox*>(QStringLiteral("ChkSelect(0)")),
                           {testsupport::ClickFocus::Untouched, testsupport::ClickAt::DrawnPart});
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("CmdDelete")));
    });
    testsupport::click(find<QPushButton>(*window_, QStringLiteral("CmdViewAll")));
    EXPECT_TRUE(ghosts.done());
    ASSERT_EQ(boxes_.shown().size(), 1) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes_.shown().at(0).title, QStringLiteral("Markolin|Confirm delete clicker log(s)"))
        << boxes_.texts().join(u'\n').toStdString();
    for (const QString& log : kLogs) {
        const QByteArray bytes = read(QStringLiteral("SessionData/") + log);
        EXPECT_FALSE(bytes.contains("9F9F9F")) << log.toStdString();
        // The deletion must take out single voter lines: S001's votes stay in the same logs.
        EXPECT_TRUE(bytes.contains("1A2B3C")) << log.toStdString();
    }
    EXPECT_EQ(rowOf(QStringLiteral("#9F9F9F")), 0);
    EXPECT_EQ(state.course.studentCount, 3);
    ASSERT_NE(rowOf(QStringLiteral("S003")), 0);
    // S003 has neither a remote nor a vote and is kept as a row through the general roster alone.
    EXPECT_EQ(state.course.row(rowOf(QStringLiteral("S003"))).remote, QStringLiteral("Unregistered"));
    // Deleting the votes changes the logs but leaves the remote registrations as they were.
    EXPECT_EQ(read(QStringLiteral("SessionData/RemoteID.csv")),
              "#1A2B3C,\"S001\"\r\n#2B3C4D,\"S002\"\r\n#AB12CD74,\"S002\"\r\n");

    // Checked just before the click, so that the single 0 afterwards can only come from
    // CmdExitApp.
    EXPECT_TRUE(exitCodes_.isEmpty());
    testsupport::click(find<QPushButton>(*window_, QStringLiteral("CmdExitApp")));
    EXPECT_EQ(exitCodes_, QList<int>({0}));
}

// A box asked without a title of its own carries the program's title, "Markolin": here the
// warning of a course with more logs than the gradebook loads, asked at the course open.
TEST_F(GradebookProgramRunTest, AnUntitledBoxCarriesTheProgramsTitle)
{
    // With the five logs from SetUp this makes 100, one more than the 99 that are loaded. The
    // number is padded to eight digits, so n = 7 gives L1100000007.csv, as long as a real log
    // name. The files must be there before the course is opened, as the warning comes up then.
    for (int n = 0; n < 95; ++n)
        write(QStringLiteral("SessionData/L11%1.csv").arg(n, 8, 10, QLatin1Char('0')), QByteArray());
    openTheCourse();
    if (HasFatalFailure())
        return;

    ASSERT_FALSE(boxes_.shown().isEmpty());
    EXPECT_EQ(boxes_.shown().at(0).text, QStringLiteral("Too many log files, only able to load the first 99"));
    // The title is checked on every box shown, and a mismatch prints that box's text to tell which
    // one it was.
    for (const platform::MessageRequest& box : boxes_.shown())
        EXPECT_EQ(box.title, QStringLiteral("Markolin")) << box.text.toStdString();
}

} // namespace
