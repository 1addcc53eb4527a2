/*
 * Runs the Angel and Desire2Learn grade exports over one small made-up course and checks the
 * upload file, the message boxes and the programs started. Most tests build an ExportFixture, fill
 * it with fillCourse, set what to upload, and let exportGrades write a roster file and run the
 * matching reader and exporter. The exporter loads the roster itself, so the roster file must be
 * in the course folder before the export starts. Two suites make the save fail, one at the file
 * and one at the device, and the last one checks the Angel heading alone, without any course.
 */
#include "gradebook/reports_export/AngelGradeExporter.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/Desire2LearnGradeExporter.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/FailingDevice.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using reportsexporttest::ExportFixture;

namespace angeld2ltest {

// Rows name only the file; the set it belongs to is fixed here.
QByteArray golden(const char* name)
{
    return reportsexporttest::goldenFile("angel-d2l", name);
}

// Three sessions, the second titled with a comma, the third untitled (its date stands in);
// rows: jdoe (sessions 1 and 3), an unregistered remote, and ASMITH with blanks around it
// (sessions 2 and 3). The roster files add nnew, who has no row.
void fillCourse(ExportFixture& fx)
{
    // A reference into the fixture's state, so what is set here is what the exporters later read.
    gradebook::CourseData& course = fx.state.course;
    // Sessions count from 1 in the file names, titles and scores. Slot 0 belongs to the total: its
    // title is not set here, and the golden test expects the export to fill it in.
    course.sessionCount = 3;
    course.sessionFileNames[1] = QStringLiteral("L2309011000.csv");
    course.sessionFileNames[2] = QStringLiteral("L2309081000.csv");
    course.sessionFileNames[3] = QStringLiteral("L2309151000.csv");
    course.sessionTitles[1] = QStringLiteral("Quiz 1");
    course.sessionTitles[2] = QStringLiteral("Review, Unit 2");
    course.studentCount = 3;
    // Index 0 of both arrays is the total and 1 to 3 are the sessions. A session's voted flag
    // matters apart from its score: jdoe has 0 and false for session 2, and the upload leaves that
    // column empty instead of writing 0.
    auto setRow = [&course](int r, const char* id, std::array<double, 4> scores, std::array<bool, 4> voted) {
        gradebook::StudentRecord& row = course.row(r);
        row.id = QString::fromLatin1(id);
        for (size_t k = 0; k < 4; ++k) {
            row.score[k] = scores[k];
            row.voted[k] = voted[k];
        }
    };
    // The total of 12.5 is deliberately not the sum of the sessions (8 + 0 + 0.5 = 8.5), so an
    // export that added the sessions up instead of using the stored total would show.
    setRow(1, "jdoe", {12.5, 8, 0, 0.5}, {false, true, false, true});
    setRow(2, "#1A2B3C", {3, 3, 0, 0}, {false, true, false, false});
    // The roster files spell this id asmith, so the row differs from them in case as well as in
    // its blanks.
    setRow(3, " ASMITH ", {9.625, 0, 7.50, 2.125}, {false, false, true, true});

    using gradebooktest::QuestionRow;
    // 10 performance points and 2 participation points; 8 under a cap of 5 and 1; the third
    // log is gone.
    fx.course.write(QStringLiteral("SessionData/L2309011000.csv"),
                    gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 2, Min Reply = 1, Min "
                                           "Correct = 1,\"Quiz 1\"",
                                           {QuestionRow{"Q1", {4, 0, 0, 0, 0}}, QuestionRow{"Q2", {0, 6, 0, 0, 0}}},
                                           {}));
    // The log is titled "Review" while the course holds "Review, Unit 2". The upload is expected
    // to carry the course's title, so the two must stay different for the tests to tell them
    // apart.
    fx.course.write(QStringLiteral("SessionData/L2309081000.csv"),
                    gradebooktest::makeLog("Scoring,  Performance = 5, Participation = 1, Min Reply = 1, Min "
                                           "Correct = 1,\"Review\"",
                                           {QuestionRow{"Q1", {8, 0, 0, 0, 0}}}, {}));
}

// Picks the roster file's name, the reader and exporter pair, and the wording of the success
// message.
enum class System { Angel, Desire2Learn };

// Writes the system's roster file and runs its Export command, as the main window does.
void exportGrades(ExportFixture& fx, System system, const QByteArray& rosterFile)
{
    // The reader is handed over without having loaded anything: the export call does the loading.
    // It is a named local because the exporter works with it during the call, so it has to live at
    // least that long.
    if (system == System::Angel) {
        fx.course.write(QStringLiteral("gradebook.csv"), rosterFile);
        gradebook::AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
        gradebook::AngelGradeExporter(fx.state, fx.boxes, fx.processes, reader).exportAngelGrades();
    } else {
        fx.course.write(QStringLiteral("gradesexport.csv"), rosterFile);
        gradebook::Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
        gradebook::Desire2LearnGradeExporter(fx.state, fx.boxes, fx.processes, reader).exportD2LGrades();
    }
}

// One export: the roster file that goes in, the choice of sessions, and the golden file that must
// come out.
struct AngelD2lExportGoldenRow {
    const char* name;
    System system;
    // Written as it stands, so line ends, quotes and any byte order mark are part of the case.
    QByteArray rosterFile;
    bool fullUpload;
    // Session numbers from 1, used directly as indexes into the export flags. The rows with
    // fullUpload set leave it empty.
    std::vector<int> ticked;
    bool lectorbridge; // installed with its settings in Resources/
    const char* golden;
};

class AngelD2lGoldenExport : public ::testing::TestWithParam<AngelD2lExportGoldenRow> {};

// Compares the whole file and not single fields, so a change in quoting, blanks or line ends fails
// as surely as a wrong grade.
TEST_P(AngelD2lGoldenExport, WritesTheUploadFileByteForByte)
{
    const AngelD2lExportGoldenRow& row = GetParam();
    ExportFixture fx;
    fillCourse(fx);
    fx.state.window.fullUpload = row.fullUpload;
    // For {1, 3} this sets flags 1 and 3 and leaves session 2 as the fixture has it.
    for (const int k : row.ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    // Both the program and its settings file go in under Resources/; the start expected below uses
    // that same path.
    if (row.lectorbridge) {
        fx.install(QStringLiteral("Resources/lectorbridge"));
        fx.install(QStringLiteral("Resources/Lectorbridge.xml"));
    }
    // The export has to replace this text completely. Anything left of it, or added behind it,
    // would break the comparison with the golden file.
    fx.course.write(QStringLiteral("UploadFile.csv"), "an earlier upload");

    exportGrades(fx, row.system, row.rosterFile);
    // The two exporters word their success message differently.
    const QString wrote = row.system == System::Angel ? QStringLiteral("Wrote data to file UploadFile.csv")
                                                      : QStringLiteral("Wrote upload file: UploadFile.csv");

    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), golden(row.golden));
    // An assertion, not an expectation, because the next check reads box 0 and must not run on an
    // empty list.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0), (platform::MessageRequest{wrote, QString(), platform::MsgButtons::Ok,
                                                                platform::MsgIcon::None}));
    // The list stays empty without the program, so the comparison also proves that nothing was
    // started. With it, exactly one start with the single argument "upload" is expected.
    QList<testsupport::RecordingProcesses::Start> starts;
    if (row.lectorbridge)
        starts.append({fx.appPath(QStringLiteral("Resources/lectorbridge")), {QStringLiteral("upload")}});
    EXPECT_EQ(fx.processes.starts(), starts);
    // fillCourse does not set this title, so it shows that the export named the total column in
    // the course itself.
    EXPECT_EQ(fx.state.course.sessionTitles[0], QStringLiteral("Total"));
}

// The roster files differ in line ends, in quoting and in which id columns they have. Nora Newman
// (nnew) has no score row, so where she is listed the golden file also fixes what a student
// without scores gets. The Desire2Learn file with the byte order mark puts # before its ids, while
// the course rows hold them without it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AngelD2lGoldenExport,
    ::testing::Values(
        AngelD2lExportGoldenRow{"AngelLoginNameAll", System::Angel,
                  "\"Name\",\"Login Name\",\"Overall\",\"Quiz 1\"\r\n\"Doe, Jane\",jdoe,91,8\r\n\"Smith, Ann\",asmith,"
                  "80,7\r\n\"Newman, Nora\",nnew,0,\r\n",
                  true, {}, false, "angel-login-name-all.csv"},
        AngelD2lExportGoldenRow{"AngelLoginNameSelected", System::Angel,
                  "\"Name\",\"Login Name\",\"Overall\"\n\"Doe, Jane\",jdoe,91\n\"Smith, Ann\",asmith,80\n\"Newman, "
                  "Nora\",nnew,0\n",
                  false, {2}, false, "angel-login-name-selected.csv"},
        AngelD2lExportGoldenRow{"AngelUserIdAndLoginNameAllWithLectorbridge", System::Angel,
                  "Name,User ID,Login Name,Overall,Quiz 1\n\"Doe, Jane\",u527,jdoe,88,8\n\"Smith, Ann\",u600,asmith,80,"
                  "7\n\"Newman, Nora\",u777,nnew,0,\n",
                  true, {}, true, "angel-user-id-login-name-all.csv"},
        AngelD2lExportGoldenRow{"AngelUserIdSelected", System::Angel,
                  "\"Name\",\"User ID\",\"Overall\"\r\n\"Doe, Jane\",jdoe,88\r\n\"Smith, Ann\",asmith,80\r\n\"Newman, "
                  "Nora\",nnew,0\r\n",
                  false, {1, 3}, false, "angel-user-id-selected.csv"},
        AngelD2lExportGoldenRow{"Desire2LearnUsernameWithHashAll", System::Desire2Learn,
                  "\xEF\xBB\xBF\"OrgDefinedID\",\"Username\",\"Last Name\",\"First Name\",\"Quiz 1 Points Grade\","
                  "\"End-of-Line Indicator\"\r\n\"#1001\",\"#jdoe\",\"Doe\",\"Jane\",8,#\r\n\"#1002\",\"#asmith\","
                  "\"Smith\",\"Ann\",,#\r\n\"#1003\",\"#nnew\",\"Newman\",\"Nora\",,#\r\n",
                  true, {}, false, "d2l-username-hash-all.csv"},
        // No column title carries points, even with Lectorbridge installed.
        AngelD2lExportGoldenRow{"Desire2LearnOrgDefinedIdSelectedWithLectorbridge", System::Desire2Learn,
                  "OrgDefinedID,Last Name,First Name,Quiz 1 Points Grade\njdoe,Doe,Jane,8\nasmith,Smith,Ann,\n", false,
                  {2}, true, "d2l-org-defined-id-selected.csv"}),
    reportsexporttest::RowName());

// A roster file without students, and the two boxes it leads to.
struct NoStudentsRow {
    const char* name;
    System system;
    QByteArray rosterFile;
    // Title of the first box, shown while the roster is read.
    const char* rosterBoxTitle;
    // Text of the second box, which the exporter shows when it gives up.
    const char* refusal;
};

class AngelD2lNoStudents : public ::testing::TestWithParam<NoStudentsRow> {};

// Reading and exporting each report on their own, so the user sees two boxes in a fixed order:
// first what is wrong with the roster, then that no grades were exported.
TEST_P(AngelD2lNoStudents, RefusesAfterTheRosterBoxAndWritesNothing)
{
    const NoStudentsRow& row = GetParam();
    ExportFixture fx;
    fillCourse(fx);
    fx.state.window.fullUpload = true;
    // With the upload program in place, the empty list of starts at the end means that the refusal
    // held the upload back, not that there was nothing to start.
    fx.install(QStringLiteral("lectorbridge"));
    fx.boxes.answerNext(platform::MsgAnswer::No); // to the prompt, where there is one
    exportGrades(fx, row.system, row.rosterFile);
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
    // Both positions are read below, so the count has to hold first.
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QString::fromLatin1(row.rosterBoxTitle));
    EXPECT_EQ(fx.boxes.shown().at(1),
              (platform::MessageRequest{QString::fromLatin1(row.refusal), QString(), platform::MsgButtons::Ok,
                                        platform::MsgIcon::None}));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, AngelD2lNoStudents,
    ::testing::Values(
        // An empty file: the line pass's box, never the prompt.
        NoStudentsRow{"AngelEmpty", System::Angel, "", "Angel Roster not found",
                      "No students found in angel download file. Grades not exported"},
        NoStudentsRow{"Desire2LearnHeaderOnly", System::Desire2Learn, "Username,Last Name,First Name\r\n",
                      "D2L roster not found", "No students found in Desire2Learn download file. Grades not exported"}),
    reportsexporttest::RowName());

// Prepares a roster in memory that disagrees with the file, then exports. What is left afterwards
// shows that the file replaced the old entries.
TEST(AngelD2lExport, AnExportReadsTheRosterAgainAndClearsTheRemotes)
{
    ExportFixture fx;
    fillCourse(fx);
    fx.state.window.fullUpload = true;
    // This student is not in the file, so the lookup after the export has to give -1.
    fx.state.roster.setRosterNames(QStringLiteral("gone"), QStringLiteral("G"), QStringLiteral("One"));
    // jdoe is in the file, so the entry comes back, but the remote set here must be gone: the file
    // has no remotes.
    fx.state.roster.setRosterRemote(QStringLiteral("jdoe"), QStringLiteral("1A2B3C"), false);
    fx.course.write(QStringLiteral("gradesexport.csv"), "Username,Last Name,First Name\r\njdoe,Doe,Jane\r\n");
    gradebook::Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
    gradebook::Desire2LearnGradeExporter(fx.state, fx.boxes, fx.processes, reader).exportD2LGrades();
    EXPECT_EQ(fx.state.roster.findRosterStudent(QStringLiteral("gone"), false), -1);
    EXPECT_TRUE(fx.state.roster.getRosterRecord(QStringLiteral("jdoe")).remoteId.isEmpty());
    // Traces jdoe's row: total 12.5, session 1 8, nothing for session 2 because there was no vote,
    // and 0.5 written as .5 without its zero. The title with a comma is quoted as a whole, and the
    // untitled session takes 09_15_2023 from L2309151000.csv. ASMITH and the unregistered remote
    // have score rows but are not in this roster, so they get no line.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("username,Total Points Grade,Quiz 1 Points Grade,\"Review, Unit 2 Points Grade\",09_15_2023 "
                         "Points Grade,End-of-Line Indicator\r\njdoe, 12.5 , 8 ,, .5 ,#\r\n"));
}

// One system with a roster that loads properly, so that a failure can only come from writing. Both
// failure suites below share these rows.
struct WriteFailRow {
    const char* name;
    System system;
    QByteArray rosterFile; // one student
};

// Each file has exactly one student; the counts asserted before the device write depend on that.
const WriteFailRow kAngelWriteFail{"Angel", System::Angel, "Name,Login Name,Overall\r\n\"Doe, Jane\",jdoe,91\r\n"};
const WriteFailRow kDesire2LearnWriteFail{"Desire2Learn", System::Desire2Learn,
                                          "Username,Last Name,First Name\r\njdoe,Doe,Jane\r\n"};

class AngelD2lSaveFailure : public ::testing::TestWithParam<WriteFailRow> {};

// A folder where the file should go cannot be replaced: the message, the folder kept, and no
// upload started.
TEST_P(AngelD2lSaveFailure, ShowsTheMessageAndStartsNothing)
{
    ExportFixture fx;
    fillCourse(fx);
    fx.state.window.fullUpload = true;
    fx.install(QStringLiteral("lectorbridge"));
    // Without the folder in the way the export would succeed, so the test stops here if it cannot
    // be made.
    ASSERT_TRUE(QDir(fx.course.folder()).mkdir(QStringLiteral("UploadFile.csv")));
    // A file inside makes the folder worth keeping: the check below reads it back to show that the
    // failed save did not clear the folder away.
    fx.course.write(QStringLiteral("UploadFile.csv/keep.txt"), "kept");
    // Supplies the expected message from the same function that words it, so the test does not
    // repeat the text.
    gradebook::GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    exportGrades(fx, GetParam().system, GetParam().rosterFile);
    // Comparing the whole list also rules out a success message after the failure.
    EXPECT_EQ(fx.boxes.texts(), QStringList{frame.uploadSaveFailedText(QStringLiteral("UploadFile.csv"))});
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv/keep.txt")), QByteArray("kept"));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Systems, AngelD2lSaveFailure,
                         ::testing::Values(kAngelWriteFail, kDesire2LearnWriteFail),
                         reportsexporttest::RowName());

class AngelD2lFailingDevice : public ::testing::TestWithParam<WriteFailRow> {};

// Calls writeUpload directly on a device, which leaves out the file and the boxes and shows the
// result that the write itself returns.
TEST_P(AngelD2lFailingDevice, ReportsTheFailedWrite)
{
    ExportFixture fx;
    fillCourse(fx);
    fx.state.window.fullUpload = true;
    gradebook::GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    // The device takes 20 bytes and then fails. The Desire2Learn column titles alone are longer
    // than that ("username,Total Point" is already 20), so the write breaks off partway.
    testsupport::FailingDevice device(20);
    foundation::FileResult result;
    if (GetParam().system == System::Angel) {
        fx.course.write(QStringLiteral("gradebook.csv"), GetParam().rosterFile);
        gradebook::AngelRosterReader reader(fx.state, fx.boxes, fx.processes);
        // writeUpload is called without the export command around it, so the roster has to be
        // loaded here first. One student gives 2, because Angel entries start at 1 and the count
        // includes the empty entry 0.
        ASSERT_EQ(reader.loadAngelRoster(), 2);
        result = gradebook::AngelGradeExporter(fx.state, fx.boxes, fx.processes, reader).writeUpload(device, frame);
    } else {
        fx.course.write(QStringLiteral("gradesexport.csv"), GetParam().rosterFile);
        gradebook::Desire2LearnRosterReader reader(fx.state, fx.boxes, fx.processes);
        // The same single student gives 1 here, unlike the Angel reader's 2.
        ASSERT_EQ(reader.loadD2LRoster(), 1);
        result = gradebook::Desire2LearnGradeExporter(fx.state, fx.boxes, fx.processes, reader).writeUpload(device, frame);
    }
    EXPECT_FALSE(result.ok);
    // Looks for the device's error inside the text, which leaves room for other words around it.
    EXPECT_TRUE(result.error.contains(QLatin1String(testsupport::FailingDevice::kError))) << result.error.toStdString();
    // The bytes taken before the failure stay on the device, and nothing is added after it.
    EXPECT_EQ(device.written().size(), 20);
}

INSTANTIATE_TEST_SUITE_P(Systems, AngelD2lFailingDevice,
                         ::testing::Values(kAngelWriteFail, kDesire2LearnWriteFail),
                         reportsexporttest::RowName());

// The two header flags, and the start of the heading line they lead to.
struct HeadRow {
    const char* name;
    bool idIsUserId;
    bool userIdSeen;
    const char* head;
};

class AngelUploadHead : public ::testing::TestWithParam<HeadRow> {};

// The heading depends only on the header passed in, so the flags are set by hand and no roster is
// read.
TEST_P(AngelUploadHead, FollowsTheTwoFlags)
{
    gradebook::AngelHeader header;
    header.idIsUserId = GetParam().idIsUserId;
    header.userIdSeen = GetParam().userIdSeen;
    EXPECT_EQ(gradebook::AngelGradeExporter::head(header), QString::fromLatin1(GetParam().head));
}

// userIdSeen adds the User ID column, and idIsUserId drops Login Name. With a User ID seen but the
// login name as the id, both columns appear, User ID first.
INSTANTIATE_TEST_SUITE_P(Flags, AngelUploadHead,
                         ::testing::Values(HeadRow{"LoginName", false, false, "Name,Login Name"},
                                           HeadRow{"BothColumns", false, true, "Name,User ID,Login Name"},
                                           HeadRow{"UserId", true, true, "Name,User ID"}),
                         reportsexporttest::RowName());

} // namespace angeld2ltest
