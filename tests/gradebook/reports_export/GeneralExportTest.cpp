/*
 * Checks two CSV grade exports, one with a choice of columns and one plain, along with the name
 * lookup, file writers and save dialog logic around them. Most tests build a GeneralExportFixture,
 * fill its course, roster and window state, script the dialog answers and then run an export. The
 * written bytes, message boxes, progress calls and dialog counts are then compared with literals
 * or golden files. Everything the user would pick must be set before the call, because an export
 * runs through its dialogs without returning to the test. The column choice object lives inside
 * the fixture's exporter, so its old format flag and an unfinished options dialog carry over from
 * one export to the next.
 */
#include "gradebook/reports_export/ColumnChoiceExport.h"
#include "gradebook/reports_export/ExportStudentNames.h"
#include "gradebook/reports_export/PlainGradeExport.h"
#include "gradebook/reports_export/SaveAsChoice.h"

#include "tests/gradebook/reports_export/GeneralExportFixture.h"
#include "tests/support/FailingDevice.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using gradebook::ColumnChoiceExport;
using gradebook::ExportColumnOptions;
using gradebook::ExportColumnsChoice;
using gradebook::PlainGradeExport;
using generalexport::GeneralExportFixture;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// Builds the path below reports_export/general-export/, so a row only has to name its file, such
// as "PlainExampleAll.csv".
QByteArray generalExportGolden(const char* name)
{
    return gradebooktest::fixtureBytes(QStringLiteral("reports_export/general-export/") + QLatin1String(name));
}

// --- the column boxes ------------------------------------------------------------------------

TEST(ExportColumnOptions, OpensWithStudentIdSessionTotalAndAggregateTotal)
{
    // A default object must equal all(false), so the two ways of getting the opening choice cannot
    // drift apart.
    const ExportColumnOptions opened;
    EXPECT_EQ(ExportColumnOptions::all(false), opened);
    EXPECT_TRUE(opened.studentId && opened.sessionTotal && opened.grandTotal);
    EXPECT_FALSE(opened.firstName || opened.lastName || opened.needsScoring());
}

TEST(ExportColumnOptions, AnEmptyGroupGetsItsDefaultAndOnlyThat)
{
    // The braces fill the nine flags by position. Only the first is set, and the defaults then
    // switch on the sixth and the ninth. The second and third stay off, because a group that
    // already has a tick is left as the user made it.
    ExportColumnOptions columns{true, false, false, false, false, false, false, false, false};
    columns.applyGroupDefaults();
    EXPECT_EQ(columns, (ExportColumnOptions{true, false, false, false, false, true, false, false, true}));
    ExportColumnOptions ticked = ExportColumnOptions::all(true);
    ticked.applyGroupDefaults();
    EXPECT_EQ(ticked, ExportColumnOptions::all(true));
}

// --- golden files ----------------------------------------------------------------------------

struct ColumnGoldenRow {
    const char* name;
    // True exports all sessions, which is why the rows that set it leave the ticked list empty.
    bool fullUpload;
    // Session numbers counted from 1, used directly as indexes into sessionExportFlags.
    std::vector<int> ticked;
    ExportColumnOptions columns;
    const char* file;
};

// Holds no state of its own. The test body builds a new GeneralExportFixture for each row, so
// ticks and dialog counts from one row cannot reach the next.
class ColumnChoiceGolden : public ::testing::TestWithParam<ColumnGoldenRow> {};

// Runs a whole export for each row: course, ticks and columns go in, then the file, the message
// and the dialog traffic are checked. The bytes are compared whole, so a changed line ending or a
// missing final line break fails as surely as a wrong grade.
TEST_P(ColumnChoiceGolden, WritesTheFileByteForByte)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = GetParam().fullUpload;
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    fx.columns.columns = GetParam().columns;
    fx.exporter.exportScores(fx.uploadPath());

    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), generalExportGolden(GetParam().file));
    // Has to be an ASSERT: at(0) on an empty list would stop the whole test program instead of
    // failing this one row.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0),
              (platform::MessageRequest{QStringLiteral("Export complete\r\n\r\nThe file has been saved in the following "
                                                       "location:\r\n\r\n") + fx.uploadPath(),
                                        QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Information}));
    // The record joins the offered folder and file name with a bar. Comparing the full list also
    // proves that the file dialog was asked exactly once.
    EXPECT_EQ(fx.saveAsAsked, QStringList{fx.course.folder() + QStringLiteral("|UploadFile.csv")});
    EXPECT_EQ(fx.columns.alive, 0); // closed after the written file
    EXPECT_EQ(fx.processes.starts().size(), 0);
}

// The lambda turns each row's name into the end of the test name. GoogleTest wants these names
// unique and made of ASCII letters and digits, so a new row must not use blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(
    Files, ColumnChoiceGolden,
    ::testing::Values(
        ColumnGoldenRow{"ExampleSelected", false, {1, 2}, generalexport::exampleBoxes(), "ColumnsExampleSelected.csv"},
        ColumnGoldenRow{"ExampleAll", true, {}, generalexport::exampleBoxes(), "ColumnsExampleAll.csv"},
        ColumnGoldenRow{"AllBoxesAll", true, {}, generalexport::allBoxes(), "ColumnsAllBoxesAll.csv"},
        ColumnGoldenRow{"AllBoxesSelected", false, {1, 3}, generalexport::allBoxes(), "ColumnsAllBoxesSelected.csv"}),
    [](const ::testing::TestParamInfo<ColumnGoldenRow>& row) { return std::string(row.param.name); });

struct PlainGoldenRow {
    const char* name;
    bool fullUpload;
    std::vector<int> ticked;
    const char* file;
};

class PlainGolden : public ::testing::TestWithParam<PlainGoldenRow> {};

// The plain layout's example: option 0, "Quiz 1" and an untitled session of 10/02/2009, and
// Smith Ann S1 with 4 and 3 points.
TEST_P(PlainGolden, WritesTheFileByteForByte)
{
    GeneralExportFixture fx;
    fx.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Smith"));
    gradebook::CourseData& course = fx.state.course;
    course.sessionCount = 2;
    // Session data starts at slot 1. Slot 0 of the score row holds the total, so it has no file
    // name or title here.
    course.sessionFileNames[1] = QStringLiteral("L0910011000.csv");
    course.sessionTitles[1] = QStringLiteral("Quiz 1");
    course.sessionFileNames[2] = QStringLiteral("L0910021000.csv");
    course.studentCount = 1;
    course.row(1).id = QStringLiteral("S1");
    // Slot 0 is the total and the sessions follow: 7 = 4 + 3. The test sets the total by hand, so
    // a change to one session score means changing slot 0 as well.
    course.row(1).score = {7, 4, 3};
    course.row(1).voted = {false, true, true};
    fx.state.window.fullUpload = GetParam().fullUpload;
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    // Option 0 writes last name, first name and student ID before the scores.
    fx.filter.ticked = 0;

    // The factory captures fx by reference. That holds because fx is declared first and so
    // outlives the exporter that keeps the lambda.
    PlainGradeExport plain(fx.state, fx.boxes, [&fx] { return std::make_unique<generalexport::ScriptedFilterDialog>(fx.filter); });
    EXPECT_TRUE(plain.exportScores(fx.uploadPath()));
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), generalExportGolden(GetParam().file));
    // Unlike the column export, this message has no icon and puts the path straight after the
    // text. Comparing the whole list also rules out a second box.
    EXPECT_EQ(fx.boxes.shown(), (QList<platform::MessageRequest>{{QStringLiteral("Saved scores to file: ") + fx.uploadPath(),
                                                                  QStringLiteral("Markolin"), MsgButtons::Ok,
                                                                  MsgIcon::None}}));
}

// The two rows cover both ways of choosing sessions: all of them, or session 2 alone, which is the
// untitled one that has to be named by its date.
INSTANTIATE_TEST_SUITE_P(Files, PlainGolden,
                         ::testing::Values(PlainGoldenRow{"ExampleAll", true, {}, "PlainExampleAll.csv"},
                                           PlainGoldenRow{"ExampleSelected", false, {2}, "PlainExampleSelected.csv"}),
                         [](const ::testing::TestParamInfo<PlainGoldenRow>& row) { return std::string(row.param.name); });

// --- header variants -------------------------------------------------------------------------

struct HeaderRow {
    const char* name;
    // Becomes sessionCount. Names for two sessions are always filled in, so with 1 here the second
    // must not show up in the header.
    int sessions;
    bool fullUpload;
    std::vector<int> ticked;
    ExportColumnOptions columns;
    // The expected header without a line break, since buildHeader returns only the text and the
    // writer adds the line end.
    const char* header;
};

class ColumnChoiceHeader : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(ColumnChoiceHeader, NamesTheChosenColumns)
{
    GeneralExportFixture fx;
    gradebook::CourseData& course = fx.state.course;
    course.sessionCount = GetParam().sessions;
    course.sessionFileNames[1] = QStringLiteral("L0910021000.csv");
    course.sessionTitles[1] = QStringLiteral("Quiz 1");
    course.sessionFileNames[2] = QStringLiteral("L0910021400.csv"); // untitled, second of its day
    fx.state.window.fullUpload = GetParam().fullUpload;
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    fx.columns.columns = GetParam().columns;
    fx.saveAsAnswer.clear(); // nothing is written: the header is what the test reads
    ColumnChoiceExport& exporter = fx.exporter.columnChoice();
    // Counts only ticks that fall within the session count, so a tick left on a higher number
    // would not bring in the aggregate columns.
    int ticked = 0;
    for (const int k : GetParam().ticked)
        ticked += k <= GetParam().sessions ? 1 : 0;
    // Aggregates need a full upload or more than one ticked session. With {1} the count is 1 and
    // they are left out, with {1, 2} it is 2 and they appear. A full upload has them even when the
    // course holds a single session.
    const bool withAggregates = GetParam().fullUpload || ticked > 1;
    EXPECT_EQ(exporter.buildHeader(GetParam().columns, withAggregates), QByteArray(GetParam().header));
}

// Turns short names into a column choice so that the rows stay readable. The |= keeps a flag that
// an earlier name has set: in {"id", "total"}, studentId stays true while "total" is compared. A
// misspelt name matches nothing and leaves its box off without any error.
ExportColumnOptions boxes(std::initializer_list<const char*> names)
{
    // All nine flags are cleared by hand, because a default object already has three boxes ticked
    // and would add columns the row did not ask for.
    ExportColumnOptions columns{false, false, false, false, false, false, false, false, false};
    for (const char* name : names) {
        const std::string n(name);
        columns.firstName |= n == "first";
        columns.lastName |= n == "last";
        columns.studentId |= n == "id";
        columns.performancePoints |= n == "perf";
        columns.participationPoints |= n == "part";
        columns.sessionTotal |= n == "total";
        columns.totalPerformancePoints |= n == "aggPerf";
        columns.totalParticipationPoints |= n == "aggPart";
        columns.grandTotal |= n == "aggTotal";
    }
    return columns;
}

// The wording depends on what else is chosen. A lone aggregate total is headed "Total", but next
// to aggregate performance it becomes "Aggregate Total". In the same way a lone session total uses
// the bare title "Quiz 1", while beside performance it reads "Quiz 1 Total". The untitled second
// session of 10/02/2009 is told apart by the ending "-2". Last name comes before first name
// whatever the order in the row.
INSTANTIATE_TEST_SUITE_P(
    Variants, ColumnChoiceHeader,
    ::testing::Values(
        HeaderRow{"AllOfOneSessionHasAggregates", 1, true, {}, boxes({"id", "total", "aggTotal"}),
                  "Student ID,Total,Quiz 1"},
        HeaderRow{"OneTickedSessionHasNone", 2, false, {1}, boxes({"id", "total", "aggTotal"}), "Student ID,Quiz 1"},
        HeaderRow{"TwoTickedSessionsHaveThem", 2, false, {1, 2}, boxes({"id", "total", "aggTotal"}),
                  "Student ID,Total,Quiz 1,10/02/2009-2"},
        HeaderRow{"AggregateTotalBesidePerformance", 1, true, {}, boxes({"id", "total", "aggPerf", "aggTotal"}),
                  "Student ID,Aggregate Performance,Aggregate Total,Quiz 1"},
        HeaderRow{"SessionTotalBesidePerformance", 1, true, {}, boxes({"id", "perf", "total", "aggTotal"}),
                  "Student ID,Total,Quiz 1 Performance,Quiz 1 Total"},
        HeaderRow{"LastNameBeforeFirstName", 1, false, {1}, boxes({"first", "last", "part"}),
                  "Last Name,First Name,Quiz 1 Participation"}),
    [](const ::testing::TestParamInfo<HeaderRow>& row) { return std::string(row.param.name); });

// --- the export's course of events -----------------------------------------------------------

TEST(ColumnChoiceExport, ShowsItsProgressPerSessionAndPerRow)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.tick({2});
    fx.exporter.exportScores(fx.uploadPath());
    // The order matters as much as the texts: the ticked session is reported first, then the
    // students one by one. The empty strings are messages too and count as part of the sequence.
    EXPECT_EQ(fx.progress.messages,
              (QStringList{QString(), QString(), QStringLiteral("Exporting grades for Session 2 Of 3"), QString(),
                           QStringLiteral("Exporting totals for Student 1 Of 4"),
                           QStringLiteral("Exporting totals for Student 2 Of 4"),
                           QStringLiteral("Exporting totals for Student 3 Of 4"),
                           QStringLiteral("Exporting totals for Student 4 Of 4")}));
    // The first pair is the session number out of all sessions, 2 of 3, not its place among the
    // ticked ones. The other four pairs count the students.
    EXPECT_EQ(fx.progress.bars, (QList<std::pair<qint32, qint32>>{{2, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(fx.progress.shows, 1);
    EXPECT_EQ(fx.progress.unloads, 1);
    // Only Student ID and totals: no session was scored again, the awards stay empty.
    EXPECT_EQ(fx.state.awards.size(), 0);
    // One ticked session means no aggregate column, although the default boxes include it. The
    // final line break belongs to the column layout.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Student ID,Quiz 2\r\nS3,3.00\r\nS2,0\r\nS1,0\r\n#7A8B9C,0\r\n"));
}

TEST(ColumnChoiceExport, OnlyParticipationTickedStillScoresTheSessions)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.tick({1});
    // Neither a performance nor a total box is ticked, so participation alone has to trigger the
    // scoring. The filled awards checked at the end are the sign that it ran, in contrast to the
    // test before, where they stay empty.
    fx.columns.columns = boxes({"id", "part"});
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Student ID,Quiz 1 Participation\r\nS3,1.00\r\nS2,0\r\nS1,1.00\r\n#7A8B9C,1.00\r\n"));
    EXPECT_GT(fx.state.awards.size(), 0);
}

// A student missing from the roster is named by the ID; a score of 0 is "0", 2.5 is "2.50".
TEST(ColumnChoiceExport, MissingStudentsShowTheirIdAndTotalsTwoDecimals)
{
    GeneralExportFixture fx;
    gradebook::CourseData& course = fx.state.course;
    course.sessionCount = 1;
    course.sessionFileNames[1] = QStringLiteral("L0910021000.csv");
    course.sessionTitles[1] = QStringLiteral("Quiz 1");
    course.studentCount = 2;
    course.row(1).id = QStringLiteral("S9");
    // The vote without a score gives S9 a real result of 0, which is written as "0" and not
    // "0.00".
    course.row(1).voted[1] = true;
    course.row(2).id = QStringLiteral("S8");
    course.row(2).voted[1] = true;
    course.row(2).score[1] = 2.5;
    fx.tick({1});
    fx.columns.columns = boxes({"first", "id", "total"});
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("First Name,Student ID,Quiz 1\r\nS9,S9,0\r\nS8,S8,2.50\r\n"));
}

// Header and rows are each followed by a line break. With no students the rows are empty text, so
// the second break is left standing as a blank line.
TEST(ColumnChoiceExport, ACourseWithoutStudentsWritesTheHeaderAndAnEmptyLine)
{
    GeneralExportFixture fx;
    fx.state.course.sessionCount = 1;
    fx.state.course.sessionFileNames[1] = QStringLiteral("L0910021000.csv");
    fx.state.window.fullUpload = true;
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), QByteArray("Student ID,Total,10/02/2009\r\n\r\n"));
}

TEST(ColumnChoiceExport, CancelInTheOptionsWritesNothingAndClosesThem)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    // Cancelling here comes before any work, so the progress window is not shown, no file name is
    // asked for and the dialog is closed at once.
    fx.columns.choice = ExportColumnsChoice::Cancel;
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_FALSE(QFile::exists(fx.uploadPath()));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_TRUE(fx.saveAsAsked.isEmpty());
    EXPECT_EQ(fx.columns.alive, 0);
    EXPECT_EQ(fx.progress.shows, 0);
}

TEST(ColumnChoiceExport, CancelInTheFileDialogKeepsTheOptionsForTheNextExport)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    // An empty answer stands for Cancel in the file dialog.
    fx.saveAsAnswer.clear();
    QString path = fx.uploadPath();
    // The path is passed by reference and comes back empty after a cancel, which is how a caller
    // learns that nothing was saved. The options dialog stays alive, unlike after a cancel in the
    // options themselves.
    fx.exporter.columnChoice().exportUploadFile(path);
    EXPECT_EQ(path, QString());
    EXPECT_FALSE(QFile::exists(fx.uploadPath()));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(fx.columns.alive, 1);

    // The second run goes through the exporter, which uses the same column choice object. That is
    // why it finds the open dialog: one load but two shows.
    fx.saveAsAnswer = fx.uploadPath();
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.columns.loads, 1); // the same dialog, with its boxes as the user left them
    EXPECT_EQ(fx.columns.shows, 2);
    EXPECT_EQ(fx.columns.alive, 0);
    EXPECT_TRUE(QFile::exists(fx.uploadPath()));
}

TEST(ColumnChoiceExport, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    // A name other than UploadFile.csv is used so that the message can be seen to take its name
    // from the chosen path, not from the one first offered.
    fx.course.write(QStringLiteral("Mine.csv"), "old");
    fx.saveAsAnswer = fx.course.path(QStringLiteral("Mine.csv"));
    // Replaces the saver with one that ignores the path and writes to a device that fails after 10
    // bytes. Since the real file is never opened here, the check for "old" shows that the export
    // does nothing to it outside the saver.
    fx.exporter.columnChoice().setSaver([](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(10);
        return writer(device);
    });
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.course.read(QStringLiteral("Mine.csv")), QByteArray("old"));
    EXPECT_EQ(fx.boxes.shown(),
              (QList<platform::MessageRequest>{
                  {QStringLiteral("The Mine.csv could not be saved. Please confirm that you have write access to the "
                                  "location where you are saving the file, and that the file is not already open in "
                                  "another program. If you continue to have problems, please contact your system "
                                  "administrator or support@zantavox.org"),
                   QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Information}}));
    // A failed write closes the options just as a successful one does. Only a cancel in the file
    // dialog keeps them open.
    EXPECT_EQ(fx.columns.alive, 0);
}

TEST(ColumnChoiceExport, AnUnreadableLogEndsTheExportBeforeTheFileDialog)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    // All boxes are needed here: with just the ID and totals the sessions are not scored again,
    // and the missing log would go unnoticed.
    fx.columns.columns = generalexport::allBoxes();
    ASSERT_TRUE(QFile::remove(fx.course.path(QStringLiteral("SessionData/L0910050900.csv"))));
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_TRUE(fx.saveAsAsked.isEmpty());
    EXPECT_FALSE(QFile::exists(fx.uploadPath()));
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    // No file has been chosen at this point, so the message falls back to the standard name.
    EXPECT_TRUE(fx.boxes.shown().at(0).text.startsWith(QLatin1String("The UploadFile.csv could not be saved.")));
    // The progress window must be closed on this early way out too, or it would stay on screen
    // after the error.
    EXPECT_EQ(fx.progress.unloads, 1);
    EXPECT_EQ(fx.columns.alive, 0);
}

struct DeviceRow {
    const char* name;
    // Bytes the device takes before it fails. A negative value stands for the length of the
    // header, which only the test body knows.
    qint64 limit;
};

class ExportWriters : public ::testing::TestWithParam<DeviceRow> {};

// Both writers must hand back the device's own error text wherever the write breaks off: at the
// start, after the header or inside a row.
TEST_P(ExportWriters, ReportAFailedDevice)
{
    const QByteArray header = "Student ID,Total,Quiz 1";
    const QByteArray rows = "S1,4,4.00\r\nS2,0,0";
    // The header has 23 bytes, so -1 fails on the line break right after it. A limit of 30 gets
    // past header and break, 25 bytes, and stops five bytes into the first row. Complete files
    // need more than 40 bytes, so each limit does cut the output short.
    const qint64 limit = GetParam().limit < 0 ? header.size() : GetParam().limit;
    testsupport::FailingDevice columns(limit);
    const foundation::FileResult columnResult = ColumnChoiceExport::writeExportFile(columns, header, rows);
    EXPECT_FALSE(columnResult.ok);
    EXPECT_EQ(columnResult.error, QString::fromLatin1(testsupport::FailingDevice::kError));
    // A second device is needed because the first has already used up its limit.
    testsupport::FailingDevice plain(limit);
    const foundation::FileResult plainResult = PlainGradeExport::writePlainFile(plain, header, rows);
    EXPECT_FALSE(plainResult.ok);
    EXPECT_EQ(plainResult.error, QString::fromLatin1(testsupport::FailingDevice::kError));
}

INSTANTIATE_TEST_SUITE_P(Limits, ExportWriters,
                         ::testing::Values(DeviceRow{"Nothing", 0}, DeviceRow{"HeaderOnly", -1},
                                           DeviceRow{"MidRow", 30}),
                         [](const ::testing::TestParamInfo<DeviceRow>& row) { return std::string(row.param.name); });

// Shows the one difference between the two writers: the column file ends with a line break after
// the last row, the plain file does not.
TEST(ExportWriters, PathOverloadsWriteWholeFiles)
{
    testsupport::TempCourse course;
    ASSERT_TRUE(ColumnChoiceExport::writeExportFile(course.path(QStringLiteral("a.csv")), "H", "R1\r\nR2").ok);
    EXPECT_EQ(course.read(QStringLiteral("a.csv")), QByteArray("H\r\nR1\r\nR2\r\n"));
    ASSERT_TRUE(PlainGradeExport::writePlainFile(course.path(QStringLiteral("b.csv")), "H ", "R1\r\nR2").ok);
    EXPECT_EQ(course.read(QStringLiteral("b.csv")), QByteArray("H \r\nR1\r\nR2"));
}

// --- small services --------------------------------------------------------------------------

struct ParticipationRow {
    const char* name;
    QByteArray firstLine; // nullptr-like empty: no file
    const char* value;
};

class ParticipationValue : public ::testing::TestWithParam<ParticipationRow> {};

// The value is looked for in the third comma-separated field of the first line. The second line is
// there to show that later lines play no part.
TEST_P(ParticipationValue, IsTheThirdFieldAfterItsEqualsSign)
{
    testsupport::TempCourse course;
    const QString path = course.path(QStringLiteral("L0910021000.csv"));
    // A first line of "-" means that no file is written at all. An empty one still makes a file,
    // whose first line is blank.
    if (GetParam().firstLine != "-")
        course.write(QStringLiteral("L0910021000.csv"), GetParam().firstLine + "\r\nQuestion,,");
    EXPECT_EQ(ColumnChoiceExport::readParticipationValue(path), QString::fromLatin1(GetParam().value));
}

// The text after the equals sign is kept as it stands, so " 2.5" still has its leading blank, and
// a field without the sign is taken whole. Text that is no number, or a line with too few fields,
// gives an empty string, but a missing file gives "0". Callers can therefore tell the two cases
// apart.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParticipationValue,
    ::testing::Values(ParticipationRow{"Written", "Scoring,  Performance = -1, Participation = 2.5, Min Reply = 1", " 2.5"},
                      ParticipationRow{"WithoutEquals", "Scoring,x,3", "3"},
                      ParticipationRow{"NotANumber", "Scoring,x,Participation = many", ""},
                      ParticipationRow{"TooFewFields", "Scoring,x", ""}, ParticipationRow{"Empty", "", ""},
                      ParticipationRow{"NoFile", "-", "0"}),
    [](const ::testing::TestParamInfo<ParticipationRow>& row) { return std::string(row.param.name); });

TEST(ColumnChoiceExport, FileNamePartIsTheLastComponent)
{
    EXPECT_EQ(ColumnChoiceExport::getFileNamePart(QStringLiteral("/c/Course/Mine.csv"), QStringLiteral("X")),
              QStringLiteral("Mine.csv"));
    // The second argument is the fallback. It is used for a blank path and also for a bare name
    // without a folder, so "Mine.csv" alone comes back as "UploadFile.csv".
    EXPECT_EQ(ColumnChoiceExport::getFileNamePart(QStringLiteral("  "), QStringLiteral("UploadFile.csv")),
              QStringLiteral("UploadFile.csv"));
    EXPECT_EQ(ColumnChoiceExport::getFileNamePart(QStringLiteral("Mine.csv"), QStringLiteral("UploadFile.csv")),
              QStringLiteral("UploadFile.csv"));
}

TEST(ExportStudentNames, LookUpTheRosterWithoutBlanksOrCase)
{
    gradebook::RosterTable roster;
    // The stored ID is lower case and the names carry blanks, so the lookups below have to trim
    // and ignore case to find them.
    roster.setRosterNames(QStringLiteral("s1"), QStringLiteral(" Ann "), QStringLiteral(" Smith "));
    EXPECT_EQ(gradebook::getStudentLastName(roster, QStringLiteral(" S1 ")), QStringLiteral("Smith"));
    EXPECT_EQ(gradebook::getStudentFirstName(roster, QStringLiteral("S1")), QStringLiteral("Ann"));
    // An unknown ID that begins with "#" stands in as the last name, while its first name stays
    // empty. An unknown ID without that sign, such as S9, gives an empty last name.
    EXPECT_EQ(gradebook::getStudentLastName(roster, QStringLiteral("#1A2B3C")), QStringLiteral("#1A2B3C"));
    EXPECT_EQ(gradebook::getStudentFirstName(roster, QStringLiteral("#1A2B3C")), QString());
    EXPECT_EQ(gradebook::getStudentLastName(roster, QStringLiteral("S9")), QString());
    EXPECT_EQ(gradebook::getStudentLastName(roster, QStringLiteral("  ")), QString());
}

// --- the plain layout ------------------------------------------------------------------------

struct OptionRow {
    const char* name;
    // The option as ticked in the dialog. The exported one can differ: 4 is turned into 2.
    int ticked;
    int exported;
    const char* header;
    const char* row;
};

class PlainOptions : public ::testing::TestWithParam<OptionRow> {};

TEST_P(PlainOptions, WriteTheChosenIdentity)
{
    GeneralExportFixture fx;
    fx.state.roster.setRosterNames(QStringLiteral("S1"), QString(), QStringLiteral("Smith"));
    gradebook::CourseData& course = fx.state.course;
    course.sessionCount = 3;
    // The three file names share the date part 091002, so the untitled session 3 is the third of
    // its day and is headed "10/02/2009-3".
    for (int k = 1; k <= 3; ++k)
        course.sessionFileNames[static_cast<size_t>(k)] = QStringLiteral("L091002%1000.csv").arg(k);
    // The comma in the title forces quotes around the heading. The layout's leading blank ends up
    // inside them, giving "\" Quiz, 2\"".
    course.sessionTitles[2] = QStringLiteral("Quiz, 2");
    course.studentCount = 2;
    course.row(1).id = QStringLiteral("#1A2B3C");
    // One third checks the number format: 15 digits and no rounding to two decimals, unlike the
    // column export. Slot 0 is not printed, because with ticked sessions only the scores of those
    // sessions are written.
    course.row(1).score = {1.0 / 3, 0, 1.0 / 3, 0};
    course.row(2).id = QStringLiteral("S1");
    course.row(2).score = {2.5, 0.5, 2, 0};
    fx.tick({2, 3});
    fx.filter.ticked = GetParam().ticked;
    PlainGradeExport plain(fx.state, fx.boxes, [&fx] { return std::make_unique<generalexport::ScriptedFilterDialog>(fx.filter); });
    const generalexport::ScriptedFilterDialog dialog(fx.filter);
    const int option = PlainGradeExport::exportOption(dialog);
    EXPECT_EQ(option, GetParam().exported);
    EXPECT_EQ(plain.buildHeader(option), QByteArray(GetParam().header));
    // Splitting at the line feed leaves a carriage return on the first row, and chopped(1) removes
    // it. This needs the second student: a last row has no line break, so a real character would
    // be cut off instead.
    EXPECT_EQ(plain.buildRows(option).split('\n').value(0).chopped(1), QByteArray(GetParam().row));
}

// The options differ only in the identity columns and the scores stay the same. A student who is
// not in the roster shows the "#" ID as last name and an empty quoted first name.
INSTANTIATE_TEST_SUITE_P(
    Options, PlainOptions,
    ::testing::Values(
        OptionRow{"NamesAndId", 0, 0, "Last Name,First Name,Student ID,\" Quiz, 2\",10/02/2009-3 ",
                  "\"#1A2B3C\",\"\",\"#1A2B3C\", 0.333333333333333 , 0 "},
        OptionRow{"LastNameAndId", 1, 1, "Last Name,Student ID,\" Quiz, 2\",10/02/2009-3 ",
                  "\"#1A2B3C\",\"#1A2B3C\", 0.333333333333333 , 0 "},
        OptionRow{"IdOnly", 2, 2, "Student ID,\" Quiz, 2\",10/02/2009-3 ", "\"#1A2B3C\", 0.333333333333333 , 0 "},
        OptionRow{"Names", 3, 3, "Last Name,First Name,\" Quiz, 2\",10/02/2009-3 ",
                  "\"#1A2B3C\",\"\", 0.333333333333333 , 0 "},
        OptionRow{"RemoteIdExportsAsIdOnly", 4, 2, "Student ID,\" Quiz, 2\",10/02/2009-3 ",
                  "\"#1A2B3C\", 0.333333333333333 , 0 "}),
    [](const ::testing::TestParamInfo<OptionRow>& row) { return std::string(row.param.name); });

// Option 4 survives only from version 5.5 on and otherwise becomes 3; other options pass
// unchanged. The pair 4, 9 shows that the major number decides first, since a minor of 9 does not
// help. With false as its first argument, remoteIdOptionShown says yes even for 4.0.
TEST(PlainGradeExport, VersionRuleKeepsRemoteIdFromVersionFiveFive)
{
    EXPECT_EQ(PlainGradeExport::optionAfterVersionRule(4, 5, 5), 4);
    EXPECT_EQ(PlainGradeExport::optionAfterVersionRule(4, 5, 4), 3);
    EXPECT_EQ(PlainGradeExport::optionAfterVersionRule(4, 4, 9), 3);
    EXPECT_EQ(PlainGradeExport::optionAfterVersionRule(1, 4, 0), 1);
    EXPECT_TRUE(PlainGradeExport::remoteIdOptionShown(false, 4, 0));
    EXPECT_TRUE(PlainGradeExport::remoteIdOptionShown(true, 5, 5));
    EXPECT_FALSE(PlainGradeExport::remoteIdOptionShown(true, 5, 4));
}

TEST(PlainGradeExport, RowsQuoteAFormulaAndDoubleQuotes)
{
    GeneralExportFixture fx;
    fx.state.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("say \"hi\""), QStringLiteral("=cmd"));
    fx.state.course.studentCount = 1;
    fx.state.course.row(1).id = QStringLiteral("S1");
    fx.state.window.fullUpload = true;
    // An empty factory is enough, because buildRows and buildHeader take the option as an argument
    // and open no dialog.
    PlainGradeExport plain(fx.state, fx.boxes, {});
    // A leading "=" gets an apostrophe so that a spreadsheet reads the name as text, and inner
    // double quotes are doubled as CSV requires. A full upload without sessions leaves just the
    // total, 0, with a blank on each side.
    EXPECT_EQ(plain.buildRows(0), QByteArray("\"'=cmd\",\"say \"\"hi\"\"\",\"S1\", 0 "));
    EXPECT_EQ(plain.buildHeader(2), QByteArray("Student ID, Total  "));
}

TEST(GeneralGradeExporter, NormallyTheColumnChoiceExportRunsNeverTheFilter)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.columns.loads, 1);
    EXPECT_EQ(fx.filter.loads, 0);
}

// Choosing the old format does not switch the running export: the column file is still written,
// and only the flag changes. The exports that follow use the plain layout.
TEST(GeneralGradeExporter, OldFormatGoesOnAndMakesTheNextExportPlain)
{
    GeneralExportFixture fx;
    fx.writeCourse();
    fx.state.window.fullUpload = true;
    fx.columns.choice = ExportColumnsChoice::OldFormat;
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_TRUE(fx.exporter.columnChoice().oldFormatFlag());
    EXPECT_EQ(fx.boxes.shown().size(), 1); // the column export was written
    // Emptied so that the later check for no messages speaks only of the cancelled export.
    fx.boxes.clear();

    // Cancel in the filter: nothing written, the flag stays.
    fx.filter.cancel = true;
    // Removes the first export's file; otherwise its presence would hide whether the cancelled
    // export wrote one.
    ASSERT_TRUE(QFile::remove(fx.uploadPath()));
    fx.exporter.exportScores(fx.uploadPath());
    EXPECT_EQ(fx.filter.loads, 1);
    EXPECT_FALSE(QFile::exists(fx.uploadPath()));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());

    fx.filter.cancel = false;
    fx.exporter.exportScores(fx.uploadPath());
    // The filter is loaded anew for each plain export, while the column dialog stays at its single
    // load from the start.
    EXPECT_EQ(fx.filter.loads, 2);
    EXPECT_EQ(fx.columns.loads, 1);
    EXPECT_TRUE(fx.course.read(QStringLiteral("UploadFile.csv")).startsWith("Student ID, Total , Quiz 1, Quiz 2,10/09/2009 \r\n"));
    // The flag also outlasts a successful plain export, so the old format stays in force for this
    // exporter.
    EXPECT_TRUE(fx.exporter.columnChoice().oldFormatFlag());
}

TEST(PlainGradeExport, AFailedWriteSaysSoWithThePlainText)
{
    GeneralExportFixture fx;
    fx.state.window.fullUpload = true;
    fx.course.write(QStringLiteral("UploadFile.csv"), "old");
    PlainGradeExport plain(fx.state, fx.boxes, [&fx] { return std::make_unique<generalexport::ScriptedFilterDialog>(fx.filter); });
    // Three bytes are too few even for the header, so the write fails although the course is
    // empty. As the path is ignored, the old file is touched only if the export does so itself.
    plain.setSaver([](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(3);
        return writer(device);
    });
    EXPECT_FALSE(plain.exportScores(fx.uploadPath()));
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), QByteArray("old"));
    // The text is not shared with the column export: it has a line break before the last sentence
    // and a full stop at the end. Keep the two apart when editing either one.
    EXPECT_EQ(fx.boxes.texts(),
              QStringList{QStringLiteral(
                  "The UploadFile.csv could not be saved. Please confirm that you have write access to the location "
                  "where you are saving the file, and that the file is not already open in another program.\r\n If you "
                  "continue to have problems, please contact your system administrator or support@zantavox.org.")});
}

// --- Save File As ----------------------------------------------------------------------------

TEST(SaveAsChoice, ABlankNameBecomesUploadFileAndAnExistingFileIsAskedAbout)
{
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    gradebook::SaveAsChoice choice(boxes);
    // The name is passed by reference, and save puts the standard name in place of a blank one, so
    // the caller sees what was really used.
    QString name = QStringLiteral("  ");
    EXPECT_EQ(choice.save(course.folder(), name), course.folder() + QStringLiteral("/UploadFile.csv"));
    EXPECT_EQ(name, QStringLiteral("UploadFile.csv"));
    EXPECT_TRUE(boxes.shown().isEmpty());

    course.write(QStringLiteral("UploadFile.csv"), "old");
    // Answers are queued before the call that asks for them. After No, save returns nullopt; after
    // Yes, it returns the same path as for a new file.
    boxes.answerNext(MsgAnswer::No);
    EXPECT_EQ(choice.save(course.folder(), name), std::nullopt);
    boxes.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(choice.save(course.folder(), name), course.folder() + QStringLiteral("/UploadFile.csv"));
    const platform::MessageRequest asked{QStringLiteral("File already exists, do you want to overwrite?"),
                                         QStringLiteral("Confirm Overwrite"), MsgButtons::YesNo, MsgIcon::Question,
                                         MsgAnswer::No};
    // Two requests for three saves: the first found no file and had nothing to ask.
    EXPECT_EQ(boxes.shown(), (QList<platform::MessageRequest>{asked, asked}));
}

TEST(SaveAsChoice, NewFolderMakesTheFolderOrSaysWhyNot)
{
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    gradebook::SaveAsChoice choice(boxes);
    // A blank name is dropped without a message, while the blanks around " Grades " are just
    // trimmed off.
    EXPECT_EQ(choice.newFolder(course.folder(), QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(choice.newFolder(course.folder(), QStringLiteral(" Grades ")), course.folder() + QStringLiteral("/Grades"));
    EXPECT_TRUE(QDir(course.folder() + QStringLiteral("/Grades")).exists());
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(choice.newFolder(course.folder(), QStringLiteral("Grades")), std::nullopt);
    // A plain file used as the parent makes creating the folder fail on every system, without any
    // change to access rights.
    course.write(QStringLiteral("AFile"), "x");
    EXPECT_EQ(choice.newFolder(course.path(QStringLiteral("AFile")), QStringLiteral("Inside")), std::nullopt);
    // The two failures have their own texts and icons, and both carry a different title from the
    // export messages. The order follows the calls: the existing folder first, then the failed
    // creation.
    EXPECT_EQ(boxes.shown(),
              (QList<platform::MessageRequest>{
                  {QStringLiteral("Folder already exists"), QStringLiteral("Zantavox"), MsgButtons::Ok,
                   MsgIcon::Exclamation},
                  {QStringLiteral("There was an error creating the folder please check the folder for read \\ write "
                                  "access or contact support."),
                   QStringLiteral("Zantavox"), MsgButtons::Ok, MsgIcon::Information}}));
}

} // namespace
