/*
 * Exercises the page for unregistered remotes against real files in a temporary course: exporting
 * the list, moving to and from the students page, and deleting the voting data of ticked remotes.
 * Deletion runs as checkTicked, confirmDelete and then deleteTickedRemotes, with message boxes
 * answered from a script. Its main check deletes the same remotes one by one in a second course
 * and expects equal files and tables. Other tests make every save fail, or hold the shared busy
 * guard, and expect files, list and ticks to stay as they were.
 */
#include "gradebook/windows/GhostRemotesPage.h"
#include "gradebook/windows/UnregisteredStudentsPage.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "tests/gradebook/windows/GhostRemoteFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using gradebook::GhostRemotesPage;
using gradebooktest::GhostFixture;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MessageRequest;

// --- export ----------------------------------------------------------------------------------

void addExportRows(GhostFixture& f)
{
    // S1 is a registered student and is not listed, so the page shows four entries and entry 0 is
    // "#A1B2C3". The other rows cover padding, a long web ID and a doubled "#", and the three
    // sessions give uneven averages such as 37 / 3.
    f.addRow(QStringLiteral("S1"), 4, QStringLiteral("1A2B3C0D"));
    f.addRow(QStringLiteral("#A1B2C3"), 37);
    f.addRow(QStringLiteral("#A1B2C3D"), 2);
    f.addRow(QStringLiteral("#ABCDEF123456"), 1);
    f.addRow(QStringLiteral("##C0FFEE"), 0);
    f.state.course.sessionCount = 3;
}

TEST(GhostRemotesExportTest, WritesEveryListedRemoteWhateverTheTicks)
{
    GhostFixture f;
    // The old content matters: if the export wrote over the file without replacing it whole, the
    // tail of this text could survive and break the comparison.
    f.course.write(QStringLiteral("Unregistered_remotes.csv"), "an earlier export that is longer than the new one\r\n");
    addExportRows(f);
    GhostRemotesPage page(f.services());
    page.load();
    // One tick among four entries, so an export limited to ticked remotes would come out different
    // from one of the whole list.
    page.list().setRemoteSelected(1, true);

    EXPECT_TRUE(page.exportList());
    EXPECT_EQ(f.course.read(QStringLiteral("Unregistered_remotes.csv")),
              gradebooktest::windowsGolden(QStringLiteral("Unregistered_remotes.csv")));
    const QString path = f.course.folder() + QStringLiteral("/Unregistered_remotes.csv");
    EXPECT_EQ(f.boxes.shown(), (QList<MessageRequest>{{QStringLiteral("Exported sucessfully ") + path,
                                                       QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::None}}));
    EXPECT_FALSE(f.state.busy.isBusy());
}

TEST(GhostRemotesExportTest, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    GhostFixture f;
    f.course.write(QStringLiteral("Unregistered_remotes.csv"), "old");
    addExportRows(f);
    // Replaced before services() is called, so the page gets the failing saver.
    f.saver = gradebooktest::failingSave;
    GhostRemotesPage page(f.services());
    page.load();

    EXPECT_FALSE(page.exportList());
    EXPECT_EQ(f.course.read(QStringLiteral("Unregistered_remotes.csv")), QByteArray("old"));
    EXPECT_EQ(f.boxes.texts(), QStringList{QStringLiteral(
                                   "The following error occured while writing to file: 'No space left on device'")});
    EXPECT_EQ(f.boxes.shown().front().title, QStringLiteral("Markolin"));
    // A failed export leaves the list loaded, so the user can try again.
    EXPECT_EQ(page.list().count(), 4);
}

TEST(GhostRemotesExportTest, AMissingCourseFolderIsReportedByTheRealSave)
{
    GhostFixture f;
    addExportRows(f);
    // The saver is the fixture's default here. Only the fixed opening of the message is compared,
    // since the reason after the quote comes from the failed save.
    f.state.context.courseFolder = f.course.folder() + QStringLiteral("/gone");
    GhostRemotesPage page(f.services());
    page.load();
    EXPECT_FALSE(page.exportList());
    ASSERT_EQ(f.boxes.texts().size(), 1);
    EXPECT_TRUE(f.boxes.texts().front().startsWith(QStringLiteral("The following error occured while writing to file: '")));
}

// --- loading ---------------------------------------------------------------------------------

TEST(GhostRemotesPageTest, TheStudentsTabNeedsAStudentInTheList)
{
    GhostFixture f;
    GhostRemotesPage page(f.services());
    page.load();
    EXPECT_TRUE(page.list().isEmpty());
    EXPECT_FALSE(page.studentsTabEnabled());

    // One student in a later slot is enough, even with blanks around the ID and nothing put in the
    // slots before it.
    f.state.unregisteredStudents.entries[3].studentId = QStringLiteral(" S9 ");
    page.load();
    EXPECT_TRUE(page.studentsTabEnabled());
}

TEST(GhostRemotesPageTest, ReturningFromTheStudentsPageDependsOnHowItClosed)
{
    // The flag is used up by the call: once set, it makes returnFromStudents answer false and is
    // cleared again, so one closing does not affect the next return.
    GhostFixture f;
    GhostRemotesPage page(f.services());
    EXPECT_TRUE(page.returnFromStudents());
    page.studentsWindowClosed = true;
    EXPECT_FALSE(page.returnFromStudents());
    EXPECT_FALSE(page.studentsWindowClosed);
}

// --- deletion --------------------------------------------------------------------------------

// A course of three logs: S1 registered with 1A2B3C0D, the unregistered remotes C0FFEED1,
// 12345670 and ABCDEF89 voting in some of them.
void writeDeletionCourse(const testsupport::TempCourse& course)
{
    using gradebooktest::makeLog;
    using gradebooktest::voterLine;
    const QByteArray scoring = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"";
    const QList<gradebooktest::QuestionRow> questions{{"Q1", {1, 0, 0, 0, 0}}, {"Q2", {0, 2, 0, 0, 0}}};
    course.write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C0D,\"S1\"\r\n");
    // The voters are spread unevenly: C0FFEED1 is in the first two logs, the other two
    // unregistered remotes in the first and third. S1 stands first, second and last in turn, so
    // deletion has to work at different places in a log and leave the registered votes alone.
    course.write(QStringLiteral("SessionData/L1009281430.csv"),
                 makeLog(scoring, questions,
                         {voterLine("1A2B3C0D", "S1", "AB"), voterLine("C0FFEED1", "", "A-"),
                          voterLine("12345670", "", "BB"), voterLine("ABCDEF89", "", "-A")}));
    course.write(QStringLiteral("SessionData/L1009301430.csv"),
                 makeLog(scoring, questions, {voterLine("C0FFEED1", "", "AA"), voterLine("1A2B3C0D", "S1", "A-")}));
    course.write(QStringLiteral("SessionData/L1010021430.csv"),
                 makeLog(scoring, questions,
                         {voterLine("ABCDEF89", "", "BA"), voterLine("12345670", "", "--"),
                          voterLine("1A2B3C0D", "S1", "-B")}));
}

// A course read from disk and a page over it. The page member is built before the constructor body
// loads the course, so its list is still empty here and each test has to call page.load() first.
struct LoadedCourse : GhostFixture {
    LoadedCourse()
    {
        // The files must exist before the two loads below read them.
        writeDeletionCourse(course);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        gradebook::CourseServices services = state.courseServices(progress, boxes, grid);
        gradebook::loadCourseSessions(services);
    }

    // A snapshot by file name of everything in SessionData, the registration file included, so two
    // snapshots can be compared before and after a command or between two courses.
    [[nodiscard]] QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        const QDir dir(course.path(QStringLiteral("SessionData")));
        for (const QString& name : dir.entryList(QDir::Files))
            out.insert(name, course.read(QStringLiteral("SessionData/") + name));
        return out;
    }

    // Takes the ID as listed, padding included. An ID that is not in the list ticks nothing and
    // raises no error here.
    void tick(const QString& remote)
    {
        for (int i = 0; i < page.list().count(); ++i) {
            if (page.list().at(i).remote == remote)
                page.list().setRemoteSelected(i, true);
        }
    }

    GhostRemotesPage page{services()};
};

// The first course is the reference: for each remote it removes the registration and rewrites the
// logs, then reloads once at the end. The second deletes both remotes through the page, and the
// results must match byte for byte.
TEST(GhostRemotesDeleteTest, SeveralRemotesAtOnceLeaveTheFilesOfOneAtATime)
{
    LoadedCourse oneByOne;
    {
        gradebook::CourseServices services = oneByOne.state.courseServices(oneByOne.progress, oneByOne.boxes, oneByOne.grid);
        for (const QString& remote : {QStringLiteral("C0FFEED1"), QStringLiteral("ABCDEF89")}) {
            ASSERT_TRUE(oneByOne.state.registrations.removeRemoteRegistration(remote, oneByOne.state.roster).ok);
            ASSERT_TRUE(gradebook::updateAllSessionFiles(services, remote, QString(), true, true).isEmpty());
        }
        gradebook::loadCourseSessions(services);
    }

    LoadedCourse together;
    together.page.load();
    // Three entries: the fourth voter, 1A2B3C0D, is registered to S1 and so is not listed.
    ASSERT_EQ(together.page.list().count(), 3);
    together.tick(QStringLiteral("C0FFEED1"));
    together.tick(QStringLiteral("ABCDEF89"));
    ASSERT_TRUE(together.page.checkTicked());
    // The answer must be queued before confirmDelete asks for it.
    together.boxes.answerNext(MsgAnswer::Ok);
    ASSERT_TRUE(together.page.confirmDelete());
    // Drops the messages of the first load, so the counts below cover the deletion alone.
    together.progress.messages.clear();
    EXPECT_EQ(together.page.deleteTickedRemotes(), 2);

    for (const QString& name : oneByOne.files().keys())
        EXPECT_EQ(together.files().value(name).toStdString(), oneByOne.files().value(name).toStdString()) << name.toStdString();
    // Needed beside the loop above, which walks the reference's names only and would not notice an
    // extra file in the other course.
    EXPECT_EQ(together.files().keys(), oneByOne.files().keys());
    EXPECT_FALSE(together.files().value(QStringLiteral("L1009281430.csv")).contains("C0FFEED1"));
    EXPECT_TRUE(together.files().value(QStringLiteral("L1009281430.csv")).contains("12345670"));
    EXPECT_EQ(together.state.course.studentTable, oneByOne.state.course.studentTable);

    // Each log once, naming both remotes; RemoteID.csv saved once.
    const QString deleting = QStringLiteral("   Deleting clicker log(s) for 'ABCDEF89, C0FFEED1'");
    // All three logs are reported with both remotes, even the second one, in which ABCDEF89 never
    // voted.
    EXPECT_EQ(together.progress.messages.filter(QStringLiteral("Updating Lectures - ")),
              (QStringList{QStringLiteral("Updating Lectures - 1 Of 3") + deleting,
                           QStringLiteral("Updating Lectures - 2 Of 3") + deleting,
                           QStringLiteral("Updating Lectures - 3 Of 3") + deleting}));
    EXPECT_EQ(together.progress.messages.count(QStringLiteral("Updating Remote File with new Information")), 1);
    EXPECT_EQ(together.progress.captions, (QStringList{GhostRemotesPage::kProcessingCaption, GhostRemotesPage::kReloadCaption}));
    // Both courses began with the same load, so the one update fewer comes from deleting in a
    // single pass where the reference needed two.
    EXPECT_EQ(together.grid.calls.count(QStringLiteral("UpdateTable")), oneByOne.grid.calls.count(QStringLiteral("UpdateTable")) - 1);
    EXPECT_FALSE(together.state.busy.isBusy());

    // The next opening lists what is still unregistered.
    together.page.load();
    ASSERT_EQ(together.page.list().count(), 1);
    EXPECT_EQ(together.page.list().at(0).remote, QStringLiteral("12345670"));
}

// Cancelling must leave the files untouched and the tick in place, so the user can ask for the
// same deletion again. The message is compared in full, line breaks included.
TEST(GhostRemotesDeleteTest, TheConfirmationTextAndItsCancel)
{
    LoadedCourse f;
    f.page.load();
    f.tick(QStringLiteral("12345670"));
    const QMap<QString, QByteArray> before = f.files();
    f.boxes.answerNext(MsgAnswer::Cancel);
    EXPECT_FALSE(f.page.confirmDelete());
    EXPECT_EQ(f.boxes.shown(),
              (QList<MessageRequest>{{QStringLiteral(
                                          "You are about to delete all of the voting data for the selected clicker "
                                          "ID(s).  This data, which includes votes \r\nrecorded when the clicker was "
                                          "loaned, will be permanently deleted and cannot be retrieved. We suggest "
                                          "\r\nthat you ensure that you have never loaned these clickers to any "
                                          "students, and that all of your \r\nstudents are registered before "
                                          "proceeding."),
                                      QStringLiteral("Markolin|Confirm delete clicker log(s)"), MsgButtons::OkCancel,
                                      MsgIcon::Exclamation, MsgAnswer::Cancel}}));
    EXPECT_EQ(f.files(), before);
    EXPECT_EQ(f.page.list().tickedRemotes(), QStringList{QStringLiteral("12345670")});
}

TEST(GhostRemotesDeleteTest, NothingTickedSaysSoAndChangesNothing)
{
    LoadedCourse f;
    f.page.load();
    EXPECT_FALSE(f.page.checkTicked());
    EXPECT_EQ(f.boxes.shown(), (QList<MessageRequest>{{QStringLiteral("Please select a remote ID to delete and then try again"),
                                                       QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Information}}));
    // Even when called without the check before it, deletion with no ticks returns 0.
    EXPECT_EQ(f.page.deleteTickedRemotes(), 0);
}

TEST(GhostRemotesDeleteTest, LogsThatCannotBeWrittenKeepTheirContentAndAreNamed)
{
    LoadedCourse f;
    f.page.load();
    f.tick(QStringLiteral("C0FFEED1"));
    const QMap<QString, QByteArray> before = f.files();
    f.saver = gradebooktest::failingSave;
    // A second page, made after the saver was replaced. Its list and ticks are its own, so it has
    // to be loaded and ticked anew; the tick on f.page does not count here.
    GhostRemotesPage failing(f.services());
    failing.load();
    failing.list().setRemoteSelected(0, true);
    // The result counts the ticked remotes handled, not the logs written, so it is 1 although
    // every save failed.
    EXPECT_EQ(failing.deleteTickedRemotes(), 1);
    EXPECT_EQ(f.files(), before);
    ASSERT_FALSE(f.boxes.texts().isEmpty());
    // A single box reports the logs that failed, rather than one box per log.
    EXPECT_TRUE(f.boxes.texts().filter(QStringLiteral("These session logs could not be updated")).size() == 1);
    EXPECT_FALSE(f.progress.messages.contains(QStringLiteral("Lectures Updated Sucessfully")));
}

TEST(GhostRemotesBusyTest, EveryCommandDoesNothingWhileBusy)
{
    LoadedCourse f;
    // Loading and ticking happen before the guard is taken, because setting a tick is itself
    // refused while busy.
    f.page.load();
    f.tick(QStringLiteral("C0FFEED1"));
    const QMap<QString, QByteArray> before = f.files();
    {
        // Marks the state busy until the end of this block, as a running command would.
        gradebook::BusyGuard::Scope busy(f.state.busy);
        EXPECT_FALSE(f.page.exportList());
        EXPECT_FALSE(f.page.checkTicked());
        EXPECT_FALSE(f.page.confirmDelete());
        EXPECT_EQ(f.page.deleteTickedRemotes(), 0);
        f.page.selectAllRemotes(true);
        EXPECT_FALSE(f.page.setRemoteSelected(1, true));
        // This other page is given the same guard, so a command running on one page blocks the
        // export on the other.
        gradebook::UnregisteredStudentsPage students({f.state.unregisteredStudents, f.state.context.courseFolder, f.boxes,
                                                      f.state.busy});
        EXPECT_FALSE(students.exportList(gradebook::UnregisteredStudentsPage::ExportKind::Csv));
    }
    // The refusals are silent: no message box appears, not even the confirmation.
    EXPECT_TRUE(f.boxes.shown().isEmpty());
    EXPECT_EQ(f.files(), before);
    EXPECT_FALSE(f.course.exists(QStringLiteral("Unregistered_remotes.csv")));
    // Shows that selectAllRemotes and setRemoteSelected had no effect either: the one tick made
    // beforehand is still the only one.
    EXPECT_EQ(f.page.list().tickedRemotes(), QStringList{QStringLiteral("C0FFEED1")});
}

} // namespace
