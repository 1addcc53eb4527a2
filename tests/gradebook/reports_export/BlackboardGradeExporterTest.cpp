/*
 * Runs the Blackboard grade export against a prepared course and checks the upload file, the
 * message boxes and the program starts it leaves behind. The fixture fills the grid in its
 * constructor; a test then writes the roster file, picks sessions and calls run, which reads the
 * roster through the reader before anything is written. Reader and exporter work on the fixture's
 * one state, so titles, names and flags have to be changed there before the export. Two tests hand
 * writeUploadFile a device of their own, which separates the formatting from the saving.
 */
#include "gradebook/reports_export/BlackboardGradeExporter.h"
#include "gradebook/reports_export/BlackboardRosterReader.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using gradebook::BlackboardGradeExporter;
using gradebook::BlackboardLayout;
using gradebook::BlackboardRosterReader;
using reportsexporttest::ExportFixture;

namespace {

namespace blackboard {

// Version 6 - 7.3 with CR LF ends, a "|" after one user name, a Windows-1252 name and a
// student the grid does not hold.
const QByteArray kVersion6Roster = "\"Last Name, First Name (Username)\",Quiz 1 [Total Pts: 10]\r\n"
                                   "\"Doe, Jane (jdoe)\",85\r\n"
                                   "\"Smith, Bob (bsmith|7731)\",70\r\n"
                                   "\"M\xfcller, J\xf6rg (jmuller)\",90\r\n"
                                   "\"Ghost, Gary (gghost)\",0\r\n";
// The same students in the Version 8 layout, with LF ends.
const QByteArray kVersion8Roster = "\"Last Name\",\"First Name\",\"Username\",\"Student ID\",\"Quiz 1\"\n"
                                   "\"Doe\",\"Jane\",\"jdoe\",\"0123\",\"85\"\n"
                                   "\"Smith\",\"Bob\",\"bsmith\",\"0456\",\"70\"\n"
                                   "\"M\xfcller\",\"J\xf6rg\",\"jmuller\",\"0789\",\"90\"\n"
                                   "\"Ghost\",\"Gary\",\"gghost\",\"0999\",\"\"\n";

// Grid and rosters overlap only in part: #1A2B3C is in the grid alone, gghost in the rosters
// alone, and jdoe is in the grid twice. A changed row here also changes the expected uploads, the
// golden files included.
struct BlackboardGradeExporterFixture : ExportFixture {
    BlackboardGradeExporterFixture()
    {
        gradebook::CourseData& c = state.course;
        // Sessions count from 1. Slot 0 of the titles and scores belongs to the total, and its
        // title is left unset here because the export itself puts "Total" there, as the golden
        // test checks.
        c.sessionCount = 3;
        c.sessionTitles[1] = QStringLiteral("Quiz 1");
        // The comma makes this title need quotes in the header line, where Quiz 1 goes without
        // them.
        c.sessionTitles[2] = QStringLiteral("Lab, Week 2");
        c.sessionTitles[3] = QStringLiteral("Review");
        // id, then (score, voted) for the total and sessions 1 to 3.
        addRow(QStringLiteral("#1A2B3C"), {5, 5, 0, 0}, {true, false, false});
        // Padded and in capitals, so it meets the roster's jdoe only if blanks and case are
        // ignored. The total is 8.125 + 12 = 20.125: session 2 is not voted, so its 1.5 stays out.
        addRow(QStringLiteral(" JDOE "), {20.125, 8.125, 1.5, 12}, {true, false, true});
        // 8.375 here and 8.125 above are exact in binary and lie halfway between two hundredths.
        // They are written as 8.38 and 8.12, so a tie goes to the even last digit.
        addRow(QStringLiteral("bsmith"), {18.375, 8.375, 10.00, 0}, {true, true, false});
        addRow(QStringLiteral("jmuller"), {7, 7, 0, 0}, {true, false, false});
        addRow(QStringLiteral("jdoe"), {99, 99, 99, 99}, {true, true, true}); // the first row of an ID wins
    }

    // The two arrays start at different places: scores begins with the total, voted with session
    // 1. Flag k of the row therefore comes from voted[k - 1], and flag 0 is not set here.
    void addRow(const QString& id, std::array<double, 4> scores, std::array<bool, 3> voted)
    {
        // The count goes up before the row is fetched, so the first student lands in row 1 and "
        // JDOE " in row 2. The test with quotes in the names relies on that number.
        gradebook::StudentRecord& row = state.course.row(++state.course.studentCount);
        row.id = id;
        for (size_t k = 0; k < 4; ++k)
            row.score[k] = scores[k];
        for (size_t k = 1; k < 4; ++k)
            row.voted[k] = voted[k - 1];
    }

    void writeRoster(const QByteArray& bytes) const { course.write(QStringLiteral("gb_export.csv"), bytes); }

    // Sets flags but clears none, so a second call on the same fixture would add to the first
    // one's ticks. The ticks are session numbers from 1.
    void select(bool fullUpload, std::initializer_list<int> ticked)
    {
        state.window.fullUpload = fullUpload;
        for (const int k : ticked)
            state.window.sessionExportFlags[size_t(k)] = 1;
    }

    // The layout picks the export to call, not the form of the roster file, and the tests also
    // combine one layout with the other's file.
    void run(BlackboardLayout layout)
    {
        if (layout == BlackboardLayout::Version8)
            exporter.exportBlackboard8Grades();
        else
            exporter.exportBlackboardGrades();
    }

    [[nodiscard]] QByteArray uploadFile() const { return course.read(QStringLiteral("UploadFile.csv")); }

    // Must stay above the exporter: members are built in the order of their declaration, and the
    // exporter's initializer takes the reader.
    BlackboardRosterReader reader{state, boxes, processes};
    BlackboardGradeExporter exporter{state, reader, boxes, processes};
};

QByteArray golden(const char* name)
{
    return reportsexporttest::goldenFile("blackboard", name);
}

} // namespace blackboard

// --- golden uploads ------------------------------------------------------------------------------

struct GoldenRow {
    const char* name;
    BlackboardLayout layout;
    QByteArray roster;
    bool fullUpload;
    // Session numbers from 1. The rows leave it empty for a full upload, which writes the total
    // and all sessions without any tick.
    std::vector<int> ticked;
    const char* golden;
};

class BlackboardGoldenUploads : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(BlackboardGoldenUploads, WriteTheLayoutByteForByteAndStartTheUpload)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.install(QStringLiteral("lectorbridge")); // the program without its settings: plain titles
    fx.writeRoster(GetParam().roster);
    // Flags are set by hand here, as select takes an initializer_list and that cannot be made from
    // the row's vector.
    fx.state.window.fullUpload = GetParam().fullUpload;
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[size_t(k)] = 1;

    fx.run(GetParam().layout);

    // Compared as bytes, so line ends, quotes and the encoding of the names count too.
    EXPECT_EQ(fx.uploadFile(), blackboard::golden(GetParam().golden));
    EXPECT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("Wrote upload file: UploadFile.csv")});
    // The list has to match whole: exactly one start, with the full program path and "upload" as
    // its single argument.
    EXPECT_EQ(fx.processes.starts(), (QList<testsupport::RecordingProcesses::Start>{
                                         {fx.appPath(QStringLiteral("lectorbridge")), {QStringLiteral("upload")}}}));
    EXPECT_EQ(fx.state.course.sessionTitles[0], QStringLiteral("Total"));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BlackboardGoldenUploads,
    ::testing::Values(GoldenRow{"Version6ExportAll", BlackboardLayout::Version6To73, blackboard::kVersion6Roster, true,
                                {}, "v6_export_all.csv"},
                      GoldenRow{"Version6ExportSelected", BlackboardLayout::Version6To73,
                                blackboard::kVersion6Roster, false, {2, 3}, "v6_export_selected.csv"},
                      GoldenRow{"Version8ExportAll", BlackboardLayout::Version8, blackboard::kVersion8Roster, true, {},
                                "v8_export_all.csv"},
                      GoldenRow{"Version8ExportSelected", BlackboardLayout::Version8, blackboard::kVersion8Roster,
                                false, {2, 3}, "v8_export_selected.csv"},
                      // The layout follows the file: a Version 6 - 7.3 file under "BB80" gives the
                      // Version 8 columns from the names the reader took apart.
                      GoldenRow{"Version6FileUnderVersion8", BlackboardLayout::Version8, blackboard::kVersion6Roster,
                                true, {}, "v8_export_all.csv"}),
    reportsexporttest::RowName());

// A Version 8 read keeps no combined name columns, so the lookup gives the user name back, and
// that fills the one name column. The header holds both column titles, joined by a comma, inside a
// single pair of quotes. gghost has no grid row and #1A2B3C no roster line, so neither is written.
TEST(BlackboardUpload, Version8FileUnderVersion6WritesTheUserNamesAsNameColumns)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.writeRoster(blackboard::kVersion8Roster);
    fx.select(false, {1});
    fx.run(BlackboardLayout::Version6To73);
    EXPECT_EQ(fx.uploadFile(), QByteArray("\"Last Name,First Name\",Quiz 1\r\n"
                                          "\"jdoe\",\"8.12\"\r\n"
                                          "\"bsmith\",\"8.38\"\r\n"
                                          "\"jmuller\",\"7\"\r\n"));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// With the settings file beside the program, session titles end in "|" and their points, while
// Total stays bare. The quotes go round the finished title, so the points stand inside them, as in
// "Lab, Week 2|0".
TEST(BlackboardUpload, TitlesCarryThePointsWithLectorbridgeInstalled)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.install(QStringLiteral("Resources/lectorbridge"));
    fx.install(QStringLiteral("Resources/Lectorbridge.xml"));
    fx.writeRoster(blackboard::kVersion8Roster);
    fx.select(true, {});
    fx.run(BlackboardLayout::Version8);
    EXPECT_TRUE(fx.uploadFile().startsWith(
        "\"Last Name\",\"First Name\",\"Username\",Total,Quiz 1|0,\"Lab, Week 2|0\",Review|0\r\n\"Doe\""));
    EXPECT_EQ(fx.processes.starts(),
              (QList<testsupport::RecordingProcesses::Start>{
                  {fx.appPath(QStringLiteral("Resources/lectorbridge")), {QStringLiteral("upload")}}}));
}

// The file is saved and confirmed before the start is tried, so a failing start adds a second box
// and leaves the complete upload in place.
TEST(BlackboardUpload, AFailedLectorbridgeStartIsNamedAfterTheConfirmation)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    fx.processes.setFailing(true);
    fx.writeRoster(blackboard::kVersion6Roster);
    fx.select(true, {});
    fx.run(BlackboardLayout::Version6To73);
    // Ends the test on a wrong count, because the at calls below need both texts to exist.
    ASSERT_EQ(fx.boxes.texts().size(), 2);
    EXPECT_EQ(fx.boxes.texts().at(0), QStringLiteral("Wrote upload file: UploadFile.csv"));
    EXPECT_TRUE(fx.boxes.texts().at(1).startsWith(QStringLiteral("Lectorbridge could not be started:")));
    EXPECT_EQ(fx.uploadFile(), blackboard::golden("v6_export_all.csv"));
}

TEST(BlackboardUpload, QuotesInTitlesAndNamesAreDoubled)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.state.course.sessionTitles[1] = QStringLiteral("The \"big\" one");
    // Row 2 was " JDOE ", whose session 1 score of 8.125 gives the 8.12 expected below. The roster
    // entry has to use the same new ID to meet it.
    fx.state.course.row(2).id = QStringLiteral("o\"neil");
    fx.select(false, {1});
    // The arguments run ID, first name, last name, while the upload line puts the last name first.
    fx.state.roster.setRosterNames(QStringLiteral("o\"neil"), QStringLiteral("Pat"), QStringLiteral("O\"Neil"));
    gradebook::GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The roster holds this one student, so the other four grid rows write nothing. With
    // fullUpload off and one tick there is no Total column either.
    ASSERT_TRUE(fx.exporter.writeUploadFile(buffer, BlackboardLayout::Version8, frame));
    EXPECT_EQ(buffer.data().toStdString(), std::string("\"Last Name\",\"First Name\",\"Username\",\"The \"\"big\"\" one\"\r\n"
                                        "\"O\"\"Neil\",\"Pat\",\"o\"\"neil\",\"8.12\"\r\n"));
}

// The result carries the inner quotes and commas but not the outer pair, so whoever writes it must
// put a quote before and after. The ID is matched without regard to blanks and case, and the
// roster's spelling jdoe comes out.
TEST(BlackboardUpload, QuoteRosterNamesGivesTheIdOfAStudentNotInTheRoster)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.state.roster.setRosterNames(QStringLiteral("jdoe"), QStringLiteral("Jane"), QStringLiteral("Doe"));
    EXPECT_EQ(fx.exporter.quoteRosterNames(QStringLiteral(" JDOE")), QStringLiteral("Doe\",\"Jane\",\"jdoe"));
    EXPECT_EQ(fx.exporter.quoteRosterNames(QStringLiteral("nobody")), QStringLiteral("nobody"));
}

// --- failures ----------------------------------------------------------------------------------

class BlackboardUploadFailures : public ::testing::TestWithParam<BlackboardLayout> {};

// Two boxes come in a fixed order: the reader's about the missing file, then the exporter's about
// having no students. With Lectorbridge absent the reader asks no question, and the old upload
// keeps its bytes because nothing is saved.
TEST_P(BlackboardUploadFailures, AMissingRosterExportsNothing)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.install(QStringLiteral("lectorbridge.old")); // not the program: Lectorbridge is absent
    fx.course.write(QStringLiteral("UploadFile.csv"), "older upload\r\n");
    fx.select(true, {});
    fx.run(GetParam());
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("Blackboard Roster not found"));
    EXPECT_EQ(fx.boxes.shown().at(1),
              (platform::MessageRequest{QStringLiteral("No students found in Black Board download file. Grades not "
                                                       "exported"),
                                        {}, platform::MsgButtons::Ok, platform::MsgIcon::None}));
    EXPECT_EQ(fx.uploadFile(), QByteArray("older upload\r\n"));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST_P(BlackboardUploadFailures, AFailedWriteKeepsTheOldFileAndStartsNothing)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    fx.writeRoster(blackboard::kVersion6Roster);
    fx.course.write(QStringLiteral("UploadFile.csv"), "older upload\r\n");
    fx.select(true, {});
    // Takes the place of the normal save: the writer formats into the failing device, and its
    // failed result goes back to the exporter as the result of the save. The path is not used.
    fx.exporter.setSaver([](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(40);
        return writer(device);
    });
    fx.run(GetParam());
    // One box only: the failure text replaces the confirmation, and the upload start, which
    // follows a good save, is not reached.
    EXPECT_EQ(fx.boxes.texts(),
              QStringList{gradebook::GradeExportFrame(fx.state, fx.boxes, fx.processes)
                              .uploadSaveFailedText(QStringLiteral("UploadFile.csv"))});
    EXPECT_EQ(fx.uploadFile(), QByteArray("older upload\r\n"));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST_P(BlackboardUploadFailures, TheDeviceWriterReportsAFailedWrite)
{
    blackboard::BlackboardGradeExporterFixture fx;
    fx.writeRoster(blackboard::kVersion8Roster);
    // 5 is the header line plus four students. The load has to come first, since the students to
    // be written come from the roster it fills.
    ASSERT_EQ(fx.reader.loadBlackboardRoster(), 5);
    fx.select(true, {});
    gradebook::GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    testsupport::FailingDevice device(12);
    const foundation::FileResult result = fx.exporter.writeUploadFile(device, GetParam(), frame);
    // The device's own error text must come through in the result, in both layouts, and not just
    // the fact of the failure.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QString::fromLatin1(testsupport::FailingDevice::kError))) << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, BlackboardUploadFailures,
                         ::testing::Values(BlackboardLayout::Version6To73, BlackboardLayout::Version8),
                         [](const ::testing::TestParamInfo<BlackboardLayout>& row) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ. The parameter is a bare enum without a name field, so the
                             // name is chosen here.
                             return std::string(row.param == BlackboardLayout::Version8 ? "Version8" : "Version6To73");
                         });

} // namespace
