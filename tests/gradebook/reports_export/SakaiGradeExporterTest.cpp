/*
 * Runs the Sakai grade export on a small course and checks what it leaves behind: UploadFile.csv,
 * the message boxes and the recorded process starts. An export first reads sakaigradebook.csv into
 * the shared roster and then writes the upload file, so a test that calls the writing step alone
 * has to load the roster itself. Golden files fix the full output; the other tests cover a roster
 * without students, a blocked target and a device that fails partway.
 */
#include "gradebook/reports_export/SakaiGradeExporter.h"
#include "gradebook/reports_export/SakaiRosterReader.h"

#include "tests/gradebook/reports_export/WebCtSakaiFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::SakaiGradeExporter;
using webctsakaitest::FailRow;
using webctsakaitest::GoldenCourse;
using webctsakaitest::GoldenRow;

namespace {

class SakaiGoldenExport : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(SakaiGoldenExport, WritesTheFileAndStartsTheUpload)
{
    webctsakaitest::expectGoldenExport(GetParam(), SakaiGradeExporter::kWroteText, [](GoldenCourse& fx) {
        SakaiGradeExporter(fx.state, fx.boxes, fx.processes).exportSakaiGrades();
    });
}

// The rows cross two flags, which gives four runs with a golden file each: the first flag goes
// with "all" or "selected" in the file name, the second with "lectorbridge".
INSTANTIATE_TEST_SUITE_P(
    Commands, SakaiGoldenExport,
    ::testing::Values(GoldenRow{"ExportAll", true, false, "sakai-export-all.csv"},
                      GoldenRow{"ExportAllWithLectorbridge", true, true, "sakai-export-all-lectorbridge.csv"},
                      GoldenRow{"ExportSelected", false, false, "sakai-export-selected.csv"},
                      GoldenRow{"ExportSelectedWithLectorbridge", false, true,
                                "sakai-export-selected-lectorbridge.csv"}),
    reportsexporttest::RowName());

// The roster starts with five old names and must end as the file's three students in the file's
// order: s100, s400 and s900 vanish, s500 and s200 take their new names.
TEST(SakaiExport, EmptiesTheRosterAndReadsTheFileAgain)
{
    GoldenCourse fx;
    fx.choose(false);
    for (const char* id : {"s100", "s200", "s400", "s500", "s900"})
        fx.state.roster.setRosterNames(QString::fromLatin1(id), QStringLiteral("Old"), QStringLiteral("Name"));
    fx.course.write(QStringLiteral("sakaigradebook.csv"),
                    "Student ID,Student Name\r\ns500,\"Poe, Di\"\r\ns200,\"Ng, Bo\"\r\ns300,\"Ray, Cy\"\r\n");
    SakaiGradeExporter(fx.state, fx.boxes, fx.processes).exportSakaiGrades();
    // "Poe, Di" is split into first name Di and last name Poe and goes out as "Di,Poe". s500 has
    // two empty grades, s200 has 10 and 2.12, and s300 gets no line although it is in the roster
    // by then.
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")),
              QByteArray("Student ID,Student Name,Quiz 1 [10],\"Lab, week 3 [2.38]\"\r\n"
                         "s500,\"Di,Poe\",,\r\ns200,\"Bo,Ng\",10,2.12\r\n"));
    EXPECT_EQ(webctsakaitest::rosterEntries(fx.state.roster),
              (QStringList{QStringLiteral("s500|Di|Poe"), QStringLiteral("s200|Bo|Ng"), QStringLiteral("s300|Cy|Ray")}));
}

TEST(SakaiExport, NoStudentsWritesNothing)
{
    GoldenCourse fx;
    fx.choose(true);
    fx.install(QStringLiteral("lectorbridge"));
    // The quoted header words are not recognised, so the read finds no students although s100 is
    // listed.
    fx.course.write(QStringLiteral("sakaigradebook.csv"), "\"Student ID\",\"Student Name\"\r\ns100,\"Lee, Ann\"\r\n");
    // Queued before the export because the boxes open during the call. The Yes goes to the first
    // box, the download offer.
    fx.boxes.answerNext(platform::MsgAnswer::Yes);
    SakaiGradeExporter(fx.state, fx.boxes, fx.processes).exportSakaiGrades();
    EXPECT_EQ(webctsakaitest::boxTitles(fx.boxes), (QStringList{QStringLiteral("Sakai roster not found"), QString()}));
    EXPECT_EQ(fx.boxes.texts().at(1), QStringLiteral("No students found in Sakai download file. Grades not exported"));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
    EXPECT_TRUE(fx.processes.starts().isEmpty()); // the settings file is missing: no download either
}

TEST(SakaiExport, ALockedTargetIsReportedAndStartsNothing)
{
    webctsakaitest::expectLockedTargetReported<SakaiGradeExporter>(
        [](SakaiGradeExporter& exporter) { exporter.exportSakaiGrades(); });
}

TEST(SakaiExport, AFailedWriteKeepsTheOldFile)
{
    GoldenCourse fx;
    fx.choose(true);
    fx.course.write(QStringLiteral("UploadFile.csv"), "old");
    SakaiGradeExporter exporter(fx.state, fx.boxes, fx.processes);
    // The real saver still runs, but the export's writer is handed a failing device. Its result
    // must be passed back, since that is how saveWholeFile learns to leave the old file alone.
    exporter.frame().setSaver([](const QString& path, const foundation::DeviceWriter& writer) {
        return foundation::saveWholeFile(path, [&writer](QIODevice&) {
            testsupport::FailingDevice device(30);
            return writer(device);
        });
    });
    exporter.exportSakaiGrades();
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), QByteArray("old"));
    EXPECT_EQ(fx.boxes.texts(), QStringList{exporter.frame().uploadSaveFailedText(QStringLiteral("UploadFile.csv"))});
}

class SakaiUploadDevice : public ::testing::TestWithParam<FailRow> {};

TEST_P(SakaiUploadDevice, ReportsAFailingDevice)
{
    GoldenCourse fx;
    fx.choose(true);
    // Calling writeUploadFile directly skips the export's own read, so the roster is filled here.
    // The count is one more than the student lines: 5 means four students.
    ASSERT_EQ(gradebook::SakaiRosterReader(fx.state, fx.boxes, fx.processes).loadSakaiRoster(), 5);
    SakaiGradeExporter exporter(fx.state, fx.boxes, fx.processes);
    testsupport::FailingDevice device(GetParam().limit);
    webctsakaitest::expectDeviceFailure(exporter.writeUploadFile(device));
}

INSTANTIATE_TEST_SUITE_P(Limits, SakaiUploadDevice,
                         ::testing::Values(FailRow{"AtOnce", 0}, FailRow{"AfterHeader", 90}, FailRow{"MidRow", 100}),
                         reportsexporttest::RowName());

TEST(SakaiExport, QuoteSakaiNameFindsTheFirstEntryWithoutCase)
{
    GoldenCourse fx;
    fx.state.roster.setRosterNames(QStringLiteral("s100"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const SakaiGradeExporter exporter(fx.state, fx.boxes, fx.processes);
    // Blanks around the ID and its case are ignored. The returned name has an opening quote only,
    // while a finished upload row has both; an unknown ID comes back unchanged.
    EXPECT_EQ(exporter.quoteSakaiName(QStringLiteral(" S100 ")), QStringLiteral("\"Ann,Lee"));
    EXPECT_EQ(exporter.quoteSakaiName(QStringLiteral("s999")), QStringLiteral("s999"));
}

} // namespace
