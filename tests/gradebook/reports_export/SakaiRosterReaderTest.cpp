/*
 * Checks how sakaigradebook.csv in the course folder becomes the roster in the shared state. A
 * read returns one more than the number of student lines it took, or 0 when the roster counts as
 * missing, and a 0 comes with one message box. The tests go through header and line variants, the
 * limit of 4000 students, the box and download for a missing file, and at last the same reader
 * called through the roster intake.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/SakaiRosterReader.h"

#include "tests/gradebook/reports_export/RosterReaderFixture.h"
#include "tests/gradebook/reports_export/WebCtSakaiFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::SakaiRosterReader;
using reportsexporttest::ExportFixture;
using webctsakaitest::boxTitles;
using webctsakaitest::rosterEntries;

namespace {

// Title of the plain notice shown when Lectorbridge is not installed. The download offer spells
// "roster" with a small r, so the two titles tell the boxes apart.
const QString kNotFound = QStringLiteral("Sakai Roster not found");

// One gradebook file and what reading it must give. The count follows the lines with an ID, not
// the roster entries, so the two can drift apart when an ID repeats.
struct GradebookFileRow {
    const char* name;
    QByteArray text;
    QStringList students; // "ID|first|last" in entry order; none means the roster is missing
    int count;            // RosterFileCount
};

class SakaiGradebookFile : public ::testing::TestWithParam<GradebookFileRow> {};

// No program is installed in this fixture, so a failed read can only show the plain notice. A good
// read must show no box at all.
TEST_P(SakaiGradebookFile, ReadsTheStudentsOrCountsTheRosterMissing)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("sakaigradebook.csv"), GetParam().text);
    EXPECT_EQ(SakaiRosterReader(fx.state, fx.boxes, fx.processes).loadSakaiRoster(), GetParam().count);
    EXPECT_EQ(rosterEntries(fx.state.roster), GetParam().students);
    EXPECT_EQ(boxTitles(fx.boxes), GetParam().count == 0 ? QStringList{kNotFound} : QStringList{});
}

// Two students, so the rows that use this list expect a count of 3.
const QStringList kSakaiRosterReaderTwo{QStringLiteral("s100|Ann|Lee"), QStringLiteral("s200|Bo|Ng")};

// Header words match without case or outer blanks, but not in quotes or behind a byte order mark.
// A name's comma also separates fields: in "Lee, Ann",s100 the second field is Ann, which becomes
// the ID. When s100 and S100 both occur, the later line replaces ID and name, yet both lines
// count, giving 3. Blank lines and blank IDs are skipped, whereas a line without its name field
// fails the whole read and drops the students before it. A header without students gives 0, not 1.
INSTANTIATE_TEST_SUITE_P(
    Files, SakaiGradebookFile,
    ::testing::Values(
        GradebookFileRow{"LineFeeds", "Student ID,Student Name,Quiz 1\ns100,\"Lee, Ann\",8\ns200,\"Ng, Bo\",\n", kSakaiRosterReaderTwo, 3},
        GradebookFileRow{"CrLf", "Student ID,Student Name,Quiz 1\r\ns100,\"Lee, Ann\",8\r\ns200,\"Ng, Bo\",\r\n", kSakaiRosterReaderTwo,
                         3},
        GradebookFileRow{"HeaderWordsWithBlanksAndCase", " student id , STUDENT NAME \r\ns100,\"Lee, Ann\"\r\n",
                         {QStringLiteral("s100|Ann|Lee")}, 2},
        GradebookFileRow{"IdRightOfTheNameReadsOneFieldLeft", "Student Name,Student ID\n\"Lee, Ann\",s100\n",
                         {QStringLiteral("Ann|Ann|Lee")}, 2},
        GradebookFileRow{"LaterHeaderWordWins", "Student ID,Email,Student ID,Student Name\r\nx,e,s100,\"Lee, Ann\"\r\n",
                         {QStringLiteral("s100|Ann|Lee")}, 2},
        GradebookFileRow{"NoNameColumnLeavesTheNamesBlank", "Student ID,Email\r\ns100,a@b\r\n",
                         {QStringLiteral("s100||")}, 2},
        GradebookFileRow{"BlankIdSkipped", "Student ID,Student Name\r\n ,\"Lee, Ann\"\r\ns200,\"Ng, Bo\"\r\n",
                         {QStringLiteral("s200|Bo|Ng")}, 2},
        GradebookFileRow{"BlankLinesSkipped", "Student ID,Student Name\n\ns100,\"Lee, Ann\"\n   \ns200,\"Ng, Bo\"\n",
                         kSakaiRosterReaderTwo, 3},
        GradebookFileRow{"EqualIdsFiledOnce", "Student ID,Student Name\r\ns100,\"Lee, Ann\"\r\nS100,\"Lee, Anne\"\r\n",
                         {QStringLiteral("S100|Anne|Lee")}, 3},
        GradebookFileRow{"QuotedHeaderLineFeeds", "\"Student ID\",\"Student Name\"\ns100,\"Lee, Ann\"\n", {}, 0},
        GradebookFileRow{"QuotedHeaderCrLf", "\"Student ID\",\"Student Name\"\r\ns100,\"Lee, Ann\"\r\n", {}, 0},
        GradebookFileRow{"NoStudentIdHeader", "ID,Student Name\r\ns100,\"Lee, Ann\"\r\n", {}, 0},
        GradebookFileRow{"ShortLineLineFeeds", "Student ID,Student Name\ns100,\"Lee, Ann\"\ns200\n", {}, 0},
        GradebookFileRow{"ShortLineCrLf", "Student ID,Student Name\r\ns100,\"Lee, Ann\"\r\ns200\r\n", {}, 0},
        GradebookFileRow{"Utf8MarkHidesTheHeader", "\xEF\xBB\xBFStudent ID,Student Name\r\ns100,\"Lee, Ann\"\r\n", {}, 0},
        GradebookFileRow{"Utf16MarkHidesTheHeader", "\xFF\xFEStudent ID,Student Name\ns100,\"Lee, Ann\"\n", {}, 0},
        GradebookFileRow{"MarkOnALaterColumnIsHarmless", "Student ID,Student Name,\xEF\xBB\xBFQuiz\r\ns100,\"Lee, Ann\",1\r\n",
                         {QStringLiteral("s100|Ann|Lee")}, 2},
        GradebookFileRow{"HeaderOnly", "Student ID,Student Name\r\n", {}, 0},
        GradebookFileRow{"EmptyFile", "", {}, 0}),
    reportsexporttest::RowName());

// Both sides of the limit in one fixture: 4001 students empty the roster instead of cutting it at
// 4000, and the failed read does not hinder the next one.
TEST(SakaiCapacity, A4001stStudentMakesTheRosterMissing)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("sakaigradebook.csv"),
                    webctsakaitest::manyStudents("Student ID,Student Name", 4001, "\r\n"));
    EXPECT_EQ(SakaiRosterReader(fx.state, fx.boxes, fx.processes).loadSakaiRoster(), 0);
    EXPECT_EQ(fx.state.roster.rosterCount(), 0);

    // The failed read left its notice here; without clearing it the last check could not show that
    // the second read was silent.
    fx.boxes.clear();
    fx.course.write(QStringLiteral("sakaigradebook.csv"),
                    webctsakaitest::manyStudents("Student ID,Student Name", 4000, "\n"));
    // 4000 students plus one. This is the largest count a read can return, and it equals the
    // number of students that was refused above.
    EXPECT_EQ(SakaiRosterReader(fx.state, fx.boxes, fx.processes).loadSakaiRoster(), 4001);
    // Positions start at 0, so the 4000th student is at 3999.
    EXPECT_EQ(fx.state.roster.at(3999).studentId, QStringLiteral("s4000"));
    EXPECT_EQ(fx.state.roster.at(3999).firstName, QStringLiteral("First"));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// The files present in the program folder, the user's answer and whether a download must start. An
// empty list means the notice, otherwise the offer is expected.
struct SakaiRosterReaderMissingRow {
    const char* name;
    QList<const char*> installed;
    platform::MsgAnswer answer;
    bool downloads;
};

class MissingSakaiFile : public ::testing::TestWithParam<SakaiRosterReaderMissingRow> {};

TEST_P(MissingSakaiFile, OffersTheDownloadOnlyWithLectorbridge)
{
    ExportFixture fx;
    // The files are created empty, so their presence alone decides which box appears.
    for (const char* file : GetParam().installed)
        fx.install(QString::fromLatin1(file));
    // Must be queued before the read, which shows its box and acts on the answer within the call.
    fx.boxes.answerNext(GetParam().answer);
    // The result is 0 even after a Yes: the download is only started, and the roster still counts
    // as missing for this read.
    EXPECT_EQ(SakaiRosterReader(fx.state, fx.boxes, fx.processes).loadSakaiRoster(), 0);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    if (GetParam().installed.isEmpty()) {
        const platform::MessageRequest expected{
            QStringLiteral("To integrate Zantavox with your Sakai system, you must download your Sakai Gradebook and "
                           "place a copy in ") +
                fx.course.folder() +
                QStringLiteral(" folder with the file name \"sakaigradebook.csv\".\r\n\r\nYou may conduct sessions "
                               "without this file in place; your student's voting information will be saved,but may "
                               "not display or export in the proper format until after the \"sakaigradebook.csv\" "
                               "file has been added to your course folder."),
            kNotFound, platform::MsgButtons::Ok, platform::MsgIcon::Information};
        EXPECT_EQ(box, expected);
    } else {
        // The template is shared and constant, and replace changes the string it is called on, so
        // the system name is put into a copy.
        const platform::MessageRequest expected{
            QString(ExportFixture::kPromptTemplate).replace(QStringLiteral("Blackboard"), QStringLiteral("Sakai")),
            QStringLiteral("Sakai roster not found"), platform::MsgButtons::YesNo, platform::MsgIcon::Question};
        EXPECT_EQ(box, expected);
    }
    // The whole list is compared, so a No must leave it empty and a Yes must give exactly one
    // start with the single argument "download".
    QList<testsupport::RecordingProcesses::Start> starts;
    if (GetParam().downloads)
        starts.append({fx.appPath(QStringLiteral("lectorbridge")), {QStringLiteral("download")}});
    EXPECT_EQ(fx.processes.starts(), starts);
}

INSTANTIATE_TEST_SUITE_P(
    Lectorbridge, MissingSakaiFile,
    ::testing::Values(SakaiRosterReaderMissingRow{"Absent", {}, platform::MsgAnswer::Ok, false},
                      SakaiRosterReaderMissingRow{"PresentYesDownloads", {"lectorbridge", "Lectorbridge.xml"}, platform::MsgAnswer::Yes,
                                 true},
                      SakaiRosterReaderMissingRow{"PresentNo", {"lectorbridge", "Lectorbridge.xml"}, platform::MsgAnswer::No, false}),
    reportsexporttest::RowName());

TEST(SakaiIntake, TheCodeSakaiReadsTheGradebookFile)
{
    ExportFixture fx;
    // The file name differs in case from the one the reader asks for and must still be found. The
    // quotes around the student's ID are dropped, unlike quotes around header words, which make
    // the read fail.
    fx.course.write(QStringLiteral("SakaiGradebook.CSV"), "Student ID,Student Name\r\n\"s100\",\"Lee, Ann\"\r\n");
    // The intake's callback holds this reader by reference, so it has to outlive the call below.
    SakaiRosterReader reader(fx.state, fx.boxes, fx.processes);
    const int count = rosterreadertest::readThroughIntake(fx, gradebook::RosterSystem::Sakai, QStringLiteral(" sakai "),
                                                          [&reader] { return reader.loadSakaiRoster(); });
    // The code given as " sakai " is stored trimmed and in capitals, and still selects the reader
    // registered for Sakai.
    EXPECT_EQ(fx.state.window.cmsTag, QStringLiteral("SAKAI"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(rosterEntries(fx.state.roster), QStringList{QStringLiteral("s100|Ann|Lee")});
}

} // namespace
