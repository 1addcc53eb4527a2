/*
 * Checks the Moodle export from the roster file to the finished upload file. openCourse fills the
 * course state and puts a roster into the course folder; a test may overwrite that roster before
 * it calls exportMoodleGrades. The export reads the roster, joins it with the grid rows by ID,
 * writes MoodleUpload.xls, confirms it and starts Lectorbridge if that is installed. Refusals and
 * failed writes must stop before the upload starts. The remaining tests take single steps: writing
 * to a failing device and quoting a field.
 */
#include "gradebook/reports_export/GradeExportFrame.h"
#include "gradebook/reports_export/MoodleGradeExporter.h"
#include "gradebook/reports_export/MoodleRosterReader.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <QDir>

#include <gtest/gtest.h>

using gradebook::GradeExportFrame;
using gradebook::MoodleGradeExporter;
using gradebook::MoodleRosterReader;
using platform::MsgButtons;
using platform::MsgIcon;
using reportsexporttest::ExportFixture;

namespace {

namespace moodle {

QByteArray golden(const char* name)
{
    return reportsexporttest::goldenFile("moodle", name);
}

// Three sessions and four grid rows: two roster students (one ID in other letter case), an
// unregistered remote and a student the roster does not hold; the roster file adds a third
// student without a grid row.
void openCourse(ExportFixture& fx)
{
    gradebook::CourseData& course = fx.state.course;
    course.sessionCount = 3;
    const char* files[] = {"L2309011000.csv", "L2309081000.csv", "L2309151000.csv"};
    for (int k = 1; k <= 3; ++k) {
        course.sessionFileNames[static_cast<size_t>(k)] = QString::fromLatin1(files[k - 1]);
        course.sessionTitles[static_cast<size_t>(k)] = QStringLiteral("Quiz %1").arg(k);
    }
    // Index 0 of both arrays is the total and 1 to 3 are the sessions. The totals are given by
    // hand and must match their sessions, as in 7.5 + 3 + 0 = 10.5 for row 2.
    const auto setRow = [&course](int r, const char* id, std::array<double, 4> scores, std::array<bool, 4> voted) {
        gradebook::StudentRecord& row = course.row(r);
        row.id = QString::fromLatin1(id);
        for (size_t k = 0; k < 4; ++k) {
            row.score[k] = scores[k];
            row.voted[k] = voted[k];
        }
    };
    setRow(1, "#1A2B3C", {5, 5, 0, 0}, {false, true, false, false});
    setRow(2, " BOB@UNI.EDU", {10.5, 7.5, 3, 0}, {false, true, true, true});
    setRow(3, "ghost@uni.edu", {4, 4, 0, 0}, {false, true, false, false});
    setRow(4, "jane@uni.edu", {12.125, 10, 0, 2.125}, {false, true, false, true});
    course.studentCount = 4;
    fx.course.write(QStringLiteral("MoodleRoster.txt"), golden("MoodleRoster.txt"));
}

// Logs for the column titles with points: session 1 offers 10 + 2 points, session 3 7.5, and
// the log of session 2 is gone.
void writeLogs(ExportFixture& fx)
{
    using gradebooktest::QuestionRow;
    fx.course.write(QStringLiteral("SessionData/L2309011000.csv"),
                    gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 2, Min Reply = 1, Min "
                                           "Correct = 1,\"Quiz 1\"",
                                           {QuestionRow{"Q1", {4, 0, 0, 0, 0}}, QuestionRow{"Q2", {0, 6, 0, 0, 0}}},
                                           {}));
    fx.course.write(QStringLiteral("SessionData/L2309151000.csv"),
                    gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 0, Min Reply = 1, Min "
                                           "Correct = 1,\"Quiz 3\"",
                                           {QuestionRow{"Q1", {7.5, 0, 0, 0, 0}}}, {}));
}

} // namespace moodle

// --- Export All and Export Selected, byte for byte ------------------------------------------------

struct MoodleGradeExporterGoldenRow {
    const char* name;
    bool fullUpload;
    std::vector<int> ticked;
    // Decides two things at once: whether the logs and the program with its settings are there,
    // and whether an upload start is expected.
    bool lectorbridge;
    const char* golden;
};

class MoodleExport : public ::testing::TestWithParam<MoodleGradeExporterGoldenRow> {};

TEST_P(MoodleExport, WritesTheGoldenFileSaysSoAndUploads)
{
    ExportFixture fx;
    moodle::openCourse(fx);
    // Both the program and its settings are needed for titles with points, and the logs supply the
    // points.
    if (GetParam().lectorbridge) {
        moodle::writeLogs(fx);
        fx.install(QStringLiteral("lectorbridge"));
        fx.install(QStringLiteral("Lectorbridge.xml"));
    }
    fx.state.window.fullUpload = GetParam().fullUpload;
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;

    MoodleGradeExporter(fx.state, fx.boxes, fx.processes).exportMoodleGrades();

    // The comparison is made on raw bytes, so line ends and trailing blanks count as well.
    EXPECT_EQ(fx.course.read(QStringLiteral("MoodleUpload.xls")), moodle::golden(GetParam().golden));
    EXPECT_EQ(fx.boxes.shown(), (QList<platform::MessageRequest>{{QStringLiteral("Wrote upload file: MoodleUpload.xls"),
                                                                  QString(), MsgButtons::Ok, MsgIcon::None}}));
    QList<testsupport::RecordingProcesses::Start> expected;
    if (GetParam().lectorbridge)
        expected.append({fx.appPath(QStringLiteral("lectorbridge")), {QStringLiteral("upload")}});
    EXPECT_EQ(fx.processes.starts(), expected);
    // openCourse sets titles 1 to 3 only; after the export the total column has to have its title
    // too.
    EXPECT_EQ(fx.state.course.sessionTitles[0], QStringLiteral("Total"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MoodleExport,
    ::testing::Values(MoodleGradeExporterGoldenRow{"ExportAll", true, {}, false, "ExportAll.xls"},
                      MoodleGradeExporterGoldenRow{"ExportSelected", false, {1, 3}, false, "ExportSelected.xls"},
                      MoodleGradeExporterGoldenRow{"ExportAllWithLectorbridge", true, {}, true, "ExportAllWithLectorbridge.xls"}),
    reportsexporttest::RowName());

TEST(MoodleExportRoster, IsReadAgainKeepsItsQuotesQuotedAndSkipsNamelessStudentsWithoutARow)
{
    ExportFixture fx;
    moodle::openCourse(fx);
    fx.course.write(QStringLiteral("MoodleRoster.txt"), "Surname\tEmail address\tFirst name\r\n"
                                                         "Kim\tjane@uni.edu\t\"Ann\"\r\n"
                                                         "Lu\tnobody@x\t\r\n"
                                                         "\"Lee\"\tbob@uni.edu\t\r\n");
    fx.state.window.fullUpload = false;
    fx.state.window.sessionExportFlags[2] = 1;
    MoodleGradeExporter(fx.state, fx.boxes, fx.processes).exportMoodleGrades();
    // The quotes in the roster are part of the name, so each is doubled and the field is wrapped
    // in a further pair. Jane did not vote in session 2 and gets a single blank after the tab;
    // Bob's 3 is followed by two blanks.
    EXPECT_EQ(fx.course.read(QStringLiteral("MoodleUpload.xls")),
              QByteArray("First name\tSurname\tID number\tQuiz 2 \r\n"
                         "\"\"\"Ann\"\"\"\tKim\tjane@uni.edu\t \r\n"
                         "\t\"\"\"Lee\"\"\"\tbob@uni.edu\t3  \r\n"));
}

// A tab-separated reader that honours quotes: a field that starts with one runs to its mate,
// with a doubled quote standing for one.
QList<QStringList> readTabSeparated(const QByteArray& bytes)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Latin-1 gives one character for each byte, so no byte is lost or joined with another.
    const QString text = QString::fromLatin1(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote has to be tested before the single one, or the first of the pair
            // would end the field. For """Cleo" the first quote opens the field, the next two give
            // one quote, and the last closes it, which leaves "Cleo.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens a quoted field only at its start; further in it is an ordinary
            // character and goes to the last branch.
            quoted = true;
        } else if (c == u'\t') {
            row.append(field);
            field.clear();
        } else if (c == u'\n') {
            // Only an unquoted line feed ends a row, and the CR before it is cut off. Text after
            // the last line feed is not returned.
            row.append(field.chopped(field.endsWith(u'\r') ? 1 : 0));
            rows.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

TEST(MoodleExportRoster, AFirstNameStartingWithAQuoteKeepsEveryRowWhole)
{
    ExportFixture fx;
    moodle::openCourse(fx);
    // Cleo's quote has no mate. Written unquoted, it would make a reader that honours quotes run
    // on over tabs and line ends and swallow the rows below.
    fx.course.write(QStringLiteral("MoodleRoster.txt"), "First name\tSurname\tEmail address\r\n"
                                                         "\"Cleo\tDoe\tjane@uni.edu\r\n"
                                                         "Bob\tSmith\tbob@uni.edu\r\n");
    fx.state.window.fullUpload = true;
    MoodleGradeExporter(fx.state, fx.boxes, fx.processes).exportMoodleGrades();

    const QList<QStringList> rows = readTabSeparated(fx.course.read(QStringLiteral("MoodleUpload.xls")));
    ASSERT_EQ(rows.size(), 3);
    // Seven fields are first name, surname and ID, then the total and three sessions.
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 7) << row.join(u'|').toStdString();
    EXPECT_EQ(rows.at(1).mid(0, 3), (QStringList{QStringLiteral("\"Cleo"), QStringLiteral("Doe"),
                                                 QStringLiteral("jane@uni.edu")}));
    EXPECT_EQ(rows.at(2).mid(0, 3), (QStringList{QStringLiteral("Bob"), QStringLiteral("Smith"),
                                                 QStringLiteral("bob@uni.edu")}));
}

// --- refusals and failures -------------------------------------------------------------------------

TEST(MoodleExportRefusal, AHeaderOnlyRosterWritesNothing)
{
    ExportFixture fx;
    moodle::openCourse(fx);
    fx.course.write(QStringLiteral("MoodleRoster.txt"), "First name\tSurname\tEmail address\r\n");
    fx.state.window.fullUpload = true;
    MoodleGradeExporter(fx.state, fx.boxes, fx.processes).exportMoodleGrades();
    // Two messages come in order: the first from reading a roster without students, the second
    // from the export that refuses to go on.
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("File Not Found"));
    EXPECT_EQ(fx.boxes.shown().at(1),
              (platform::MessageRequest{QStringLiteral("No students found in Moodle download file. Grades not exported"),
                                        QString(), MsgButtons::Ok, MsgIcon::None}));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("MoodleUpload.xls")));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST(MoodleExportFailure, ALockedTargetSaysSoAndStartsNothing)
{
    ExportFixture fx;
    moodle::openCourse(fx);
    // With the program installed, the empty list of starts below is due to the failed save and not
    // to a missing program.
    fx.install(QStringLiteral("lectorbridge"));
    // A folder where the file should go cannot be replaced.
    ASSERT_TRUE(QDir(fx.course.folder()).mkdir(QStringLiteral("MoodleUpload.xls")));
    fx.state.window.fullUpload = true;
    MoodleGradeExporter(fx.state, fx.boxes, fx.processes).exportMoodleGrades();
    ASSERT_EQ(fx.boxes.texts().size(), 1);
    EXPECT_EQ(fx.boxes.texts().at(0), GradeExportFrame(fx.state, fx.boxes, fx.processes)
                                          .uploadSaveFailedText(QStringLiteral("MoodleUpload.xls")));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
    // The failed save must leave what stood at the target untouched, here the folder.
    EXPECT_TRUE(QFileInfo(fx.course.path(QStringLiteral("MoodleUpload.xls"))).isDir());
}

struct MoodleGradeExporterFailRow {
    const char* name;
    // The limit 70 used below falls 12 bytes after the 58 bytes of the header, inside the first
    // student's row.
    qint64 limit;
};

class MoodleUploadWrite : public ::testing::TestWithParam<MoodleGradeExporterFailRow> {};

TEST_P(MoodleUploadWrite, ReportsAFailingDevice)
{
    ExportFixture fx;
    // writeUpload is called here without exportMoodleGrades, so the roster has to be imported by
    // the test itself first. Without students there would be no row to fail in.
    moodle::openCourse(fx);
    (void)MoodleRosterReader(fx.state, fx.boxes, fx.processes).importMoodleRoster();
    // A full upload gives the header of ExportAll.xls, on which the limits are based.
    fx.state.window.fullUpload = true;
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    testsupport::FailingDevice device(GetParam().limit);
    const foundation::FileResult result = MoodleGradeExporter(fx.state, fx.boxes, fx.processes).writeUpload(device, frame);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String(testsupport::FailingDevice::kError))) << result.error.toStdString();
}

// The header of ExportAll.xls is 58 bytes.
INSTANTIATE_TEST_SUITE_P(Limits, MoodleUploadWrite,
                         ::testing::Values(MoodleGradeExporterFailRow{"AtOnce", 0}, MoodleGradeExporterFailRow{"AfterHeader", 58}, MoodleGradeExporterFailRow{"MidRow", 70}),
                         reportsexporttest::RowName());

// --- the layout's fields ---------------------------------------------------------------------------

struct MoodleGradeExporterFieldRow {
    const char* name;
    const char* text;
    const char* written;
};

class MoodleLayoutField : public ::testing::TestWithParam<MoodleGradeExporterFieldRow> {};

TEST_P(MoodleLayoutField, IsQuotedOnlyWhenItWouldSplitTheLine)
{
    // Columns are separated by tabs, so a tab, a line feed or a quote leads to quoting, and each
    // inner quote is doubled. A comma splits nothing here and stays as it is, and so does a text
    // that looks like a formula.
    EXPECT_EQ(MoodleGradeExporter::layoutField(QString::fromLatin1(GetParam().text)),
              QString::fromLatin1(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MoodleLayoutField,
    ::testing::Values(MoodleGradeExporterFieldRow{"Plain", "Quiz 3|10", "Quiz 3|10"}, MoodleGradeExporterFieldRow{"Comma", "Quiz, part 1", "Quiz, part 1"},
                      MoodleGradeExporterFieldRow{"QuoteInside", "The \"big\" one", "\"The \"\"big\"\" one\""},
                      MoodleGradeExporterFieldRow{"QuoteFirst", "\"Cleo", "\"\"\"Cleo\""},
                      MoodleGradeExporterFieldRow{"FormulaLooking", "=SUM(A1)", "=SUM(A1)"},
                      MoodleGradeExporterFieldRow{"Tab", "Quiz\t3", "\"Quiz\t3\""},
                      MoodleGradeExporterFieldRow{"LineFeedAndQuote", "Say \"hi\"\nnow", "\"Say \"\"hi\"\"\nnow\""}),
    reportsexporttest::RowName());

} // namespace
