/*
 * Runs the WebCT exports on the golden course and checks what they leave behind: the bytes of
 * UploadFile.csv, the message boxes shown and the processes started. The Campus Edition exports
 * read class.txt afresh, so the tests steer them through that file and through choose(), which
 * picks the sessions. An upload starts only after a successful save and with Lectorbridge
 * installed. The device test calls writeUploadFile directly and therefore has to load the roster
 * itself.
 */
#include "gradebook/reports_export/WebCtGradeExporter.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include "tests/gradebook/reports_export/WebCtSakaiFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::WebCtGradeExporter;
using gradebook::WebCtLayout;
using webctsakaitest::FailRow;
using webctsakaitest::GoldenCourse;
using webctsakaitest::GoldenRow;

namespace {

class WebCtGoldenExport : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(WebCtGoldenExport, WritesTheFileAndStartsTheUpload)
{
    // The helper builds the course, hands it to this lambda, then expects the golden bytes,
    // kWroteText as the only box and one upload start.
    webctsakaitest::expectGoldenExport(GetParam(), WebCtGradeExporter::kWroteText, [](GoldenCourse& fx) {
        WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCeGrades();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WebCtGoldenExport,
    ::testing::Values(GoldenRow{"ExportAll", true, false, "webct-export-all.csv"},
                      GoldenRow{"ExportSelectedWithLectorbridge", false, true,
                                "webct-export-selected-lectorbridge.csv"}),
    reportsexporttest::RowName());

TEST(WebCtExport, ReadsTheClassListAgainBeforeWriting)
{
    GoldenCourse fx;
    fx.choose(true);
    // s400 has a grid row, so this leftover entry would add a line to the file if the export did
    // not replace the roster from class.txt.
    fx.state.roster.setRosterNames(QStringLiteral("s400"), QStringLiteral("Old"), QStringLiteral("Entry"));
    fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\r\nNg,Bo,s200\r\n");
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCeGrades();
    // The grid holds this student as " S200 ", so IDs match without regard to case or outer
    // blanks. The total 12.125 and the score 2.125 come out with two decimals as 12.12 and 2.12,
    // and the session without a vote stays blank.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Last Name,First Name,User ID,Total,Quiz 1,Quiz 2,\"Lab, week 3\"\r\n"
                         "Ng,Bo,\"s200\",12.12,10,,2.12\r\n"));
    EXPECT_TRUE(fx.processes.starts().isEmpty()); // no Lectorbridge installed
}

TEST(WebCtExport, AnIdListedTwiceWritesTwoLines)
{
    GoldenCourse fx;
    fx.choose(false);
    fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\nLee,Ann,s100\nLee,Ann,S100\n");
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCeGrades();
    // Both lines take their 8 from the one s100 grid row, yet each keeps the ID as class.txt
    // spells it. Export Selected drops the Total column along with session 2.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Last Name,First Name,User ID,Quiz 1,\"Lab, week 3\"\r\n"
                         "Lee,Ann,\"s100\",8,\r\nLee,Ann,\"S100\",8,\r\n"));
}

TEST(WebCtExport, NoStudentsWritesNothing)
{
    GoldenCourse fx;
    fx.choose(true);
    fx.install(QStringLiteral("lectorbridge"));
    // With the program installed, a missing class list brings a Yes/No download offer, and No lets
    // the export go on to its own message, the untitled second box.
    fx.boxes.answerNext(platform::MsgAnswer::No);
    QFile::remove(fx.course.path(QStringLiteral("class.txt")));
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCeGrades();
    EXPECT_EQ(webctsakaitest::boxTitles(fx.boxes),
              (QStringList{QStringLiteral("WebCT Campus Edition roster not found"), QString()}));
    EXPECT_EQ(fx.boxes.texts().at(1), QStringLiteral("No students found in WebCT download file. Grades not exported"));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST(WebCtExport, AFailedWriteKeepsTheOldFileAndStartsNothing)
{
    GoldenCourse fx;
    fx.choose(true);
    fx.install(QStringLiteral("lectorbridge"));
    fx.course.write(QStringLiteral("UploadFile.csv"), "old");
    WebCtGradeExporter exporter(fx.state, fx.boxes, fx.processes);
    // The replacement saver runs the real writer on a device that takes 10 bytes, so the write
    // breaks off inside the header line and its failure goes back to the frame.
    exporter.frame().setSaver([](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(10);
        return writer(device);
    });
    exporter.exportWebCtCeGrades();
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), QByteArray("old"));
    EXPECT_EQ(fx.boxes.texts(), QStringList{exporter.frame().uploadSaveFailedText(QStringLiteral("UploadFile.csv"))});
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST(WebCtExport, ALockedTargetIsReported)
{
    webctsakaitest::expectLockedTargetReported<WebCtGradeExporter>(
        [](WebCtGradeExporter& exporter) { exporter.exportWebCtCeGrades(); });
}

class WebCtUploadDevice : public ::testing::TestWithParam<FailRow> {};

TEST_P(WebCtUploadDevice, ReportsAFailingDevice)
{
    GoldenCourse fx;
    fx.choose(true);
    WebCtGradeExporter exporter(fx.state, fx.boxes, fx.processes);
    // writeUploadFile is called without the export's own reading step, so the roster must be
    // filled first. The four entries are s100, s200, s300 and s500.
    ASSERT_EQ(gradebook::WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtCeRoster(), 4);
    testsupport::FailingDevice device(GetParam().limit);
    webctsakaitest::expectDeviceFailure(exporter.writeUploadFile(device, WebCtLayout::CampusEdition));
}

// The Export All header, with its line end, is exactly 64 bytes long, so 64 fails at the first
// student's line and 80 fails 16 bytes further on.
INSTANTIATE_TEST_SUITE_P(Limits, WebCtUploadDevice,
                         ::testing::Values(FailRow{"AtOnce", 0}, FailRow{"AfterHeader", 64}, FailRow{"MidRow", 80}),
                         reportsexporttest::RowName());

TEST(WebCtExport, CampusEdition6WritesScoresAsTheyStandWithATrailingBlank)
{
    GoldenCourse fx;
    fx.choose(false);
    fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\r\nNg,Bo,s200\r\nRay,Cy,s300\r\n");
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCe6Grades();
    // Unlike the other Campus Edition export, 2.125 is not cut to two decimals, and a blank
    // precedes each student's line end. s300 has no grid row and still gets a line with empty
    // scores.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Last Name,First Name,User ID,Quiz 1,\"Lab, week 3\"\r\n"
                         "Ng,Bo,\"s200\",10,2.125 \r\nRay,Cy,\"s300\",, \r\n"));
}

TEST(WebCtExport, CampusEdition6ReadsLineByLineOnly)
{
    GoldenCourse fx; // class.txt ends its lines in bare line feeds
    fx.choose(true);
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtCe6Grades();
    // The same class.txt serves the golden exports well, but this export finds no student in it:
    // first the reader's box appears, then the exporter's.
    EXPECT_EQ(fx.boxes.texts(),
              (QStringList{QStringLiteral("Unable to read class.txt, The file may be corrupt."),
                           WebCtGradeExporter::kNoStudentsText}));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
}

TEST(WebCtExport, TheOtherExporterOnlySaysNoStudents)
{
    GoldenCourse fx;
    fx.choose(true);
    WebCtGradeExporter(fx.state, fx.boxes, fx.processes).exportWebCtGrades();
    // A readable class.txt and a filled grid make no difference here, and no roster box comes
    // before this one.
    EXPECT_EQ(fx.boxes.texts(), QStringList{WebCtGradeExporter::kNoStudentsText});
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
}

} // namespace
