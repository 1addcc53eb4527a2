/*
 * Checks the steps that grade exports share: number texts, the choice of sessions, column titles
 * with points, starts of Lectorbridge, and saving and finishing an upload file. A test first fills
 * the fixture's course state, course folder and program folder, then builds a GradeExportFrame
 * over that state with recording message boxes and processes. What the frame did is read back from
 * its return values, the files and those two recorders. Setup has to come before the calls, since
 * titles, points and program places depend on the files found.
 */
#include "gradebook/reports_export/ExportNumbers.h"
#include "foundation/NumberText.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"

#include <QFile>

#include <gtest/gtest.h>

using gradebook::GradeExportFrame;
using reportsexporttest::ExportFixture;

namespace {

// --- number forms --------------------------------------------------------------------------

struct CentsRow {
    // One value and its expected text, used by both number suites below: the one that rounds to
    // cents and the one that does not.
    const char* name;
    double value;
    const char* text;
};

class CentsHalfEven : public ::testing::TestWithParam<CentsRow> {};

TEST_P(CentsHalfEven, RoundsTiesToTheEvenDigitInShortestForm)
{
    EXPECT_EQ(gradebook::centsHalfEvenText(GetParam().value), QString::fromLatin1(GetParam().text));
}

// 2.125 lies exactly between 2.12 and 2.13 and goes to the even 2; 2.375 goes up to the even 8. A
// double holds 2.675 slightly below the tie, yet 2.68 is expected, so rounding has to follow the
// decimal digits and not the stored binary value. A negative value that rounds to nothing must
// give 0 without a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Forms, CentsHalfEven,
    ::testing::Values(CentsRow{"TieDown", 2.125, "2.12"}, CentsRow{"TieUp", 2.375, "2.38"},
                      CentsRow{"TrailingZeroDropped", 12.50, "12.5"}, CentsRow{"Whole", 10, "10"},
                      CentsRow{"DecimalTieHeldInexactly", 2.675, "2.68"}, CentsRow{"BelowHalf", 7.5049, "7.5"},
                      CentsRow{"LeadingZero", 0.5, "0.5"}, CentsRow{"NegativeTie", -2.125, "-2.12"},
                      CentsRow{"NegativeLeadingZero", -0.25, "-0.25"}, CentsRow{"TinyIsZero", 1e-10, "0"},
                      CentsRow{"NegativeTinyIsZero", -0.001, "0"}),
    reportsexporttest::RowName());

// Scores in this form are not rounded to cents: 2.125 stays whole, and 10 / 3 is cut to 15
// significant digits.
class PlainScore : public ::testing::TestWithParam<CentsRow> {};

TEST_P(PlainScore, KeepsTheValueWithAZeroBeforeABarePoint)
{
    EXPECT_EQ(foundation::numberTextWithZero(GetParam().value), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Forms, PlainScore,
                         ::testing::Values(CentsRow{"Whole", 7, "7"}, CentsRow{"NotRounded", 2.125, "2.125"},
                                           CentsRow{"Repeating", 10.0 / 3, "3.33333333333333"},
                                           CentsRow{"LeadingZero", 0.5, "0.5"},
                                           CentsRow{"NegativeLeadingZero", -0.25, "-0.25"}, CentsRow{"Zero", 0, "0"}),
                         reportsexporttest::RowName());

// --- session selection ---------------------------------------------------------------------

struct SelectionRow {
    // Session numbers count from 1; a 0 in the expected list stands for the total column.
    const char* name;
    bool fullUpload;
    std::vector<int> ticked;
    bool withTotal;
    std::vector<int> expected;
};

class SessionSelection : public ::testing::TestWithParam<SelectionRow> {};

TEST_P(SessionSelection, TakesTheSessionsOfTheCommand)
{
    ExportFixture fx;
    fx.state.course.sessionCount = 6;
    fx.state.window.fullUpload = GetParam().fullUpload;
    // A tick is an index into the window's flag array, which reaches past the course's six
    // sessions. That makes it possible to tick session 7 and see it ignored.
    for (const int k : GetParam().ticked)
        fx.state.window.sessionExportFlags[static_cast<size_t>(k)] = 1;
    const GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    EXPECT_EQ(frame.selectedSessions(GetParam().withTotal), GetParam().expected);
}

// The request for the total counts only in a full upload, where it puts 0 in front. With ticked
// sessions it changes nothing, so {2, 5} stays {2, 5}.
INSTANTIATE_TEST_SUITE_P(
    Commands, SessionSelection,
    ::testing::Values(SelectionRow{"SelectedTwoOfSix", false, {2, 5}, false, {2, 5}},
                      SelectionRow{"SelectedNeverTakesTheTotal", false, {2, 5}, true, {2, 5}},
                      SelectionRow{"AllTakesEverySession", true, {}, false, {1, 2, 3, 4, 5, 6}},
                      SelectionRow{"AllTakesTheTotalFirst", true, {}, true, {0, 1, 2, 3, 4, 5, 6}},
                      SelectionRow{"TickBeyondTheCourseIgnored", false, {3, 7}, false, {3}}),
    reportsexporttest::RowName());

// --- column titles with points ---------------------------------------------------------------

class ExportTitles : public ::testing::Test {
protected:
    ExportTitles()
    {
        using gradebooktest::QuestionRow;
        fx.state.course.sessionCount = 4;
        // The array counts from 0 and the sessions from 1, hence k - 1 below. All four sessions
        // get a file name, but only the first three logs are written.
        const char* names[] = {"L2309011000.csv", "L2309081000.csv", "L2309151000.csv", "L2309221000.csv"};
        for (int k = 1; k <= 4; ++k)
            fx.state.course.sessionFileNames[static_cast<size_t>(k)] = QString::fromLatin1(names[k - 1]);
        // Session 3 is left out here so that its title has to come from the file name:
        // L2309151000.csv gives 09/15/2023.
        fx.state.course.sessionTitles[1] = QStringLiteral("Quiz 3");
        fx.state.course.sessionTitles[2] = QStringLiteral("Capped");
        fx.state.course.sessionTitles[4] = QStringLiteral("Gone");
        // 10 performance points (4 + 6) and 2 participation points.
        fx.course.write(QStringLiteral("SessionData/L2309011000.csv"),
                        gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 2, Min Reply = 1, Min "
                                               "Correct = 1,\"Quiz 3\"",
                                               {QuestionRow{"Q1", {4, 0, 0, 0, 0}}, QuestionRow{"Q2", {0, 6, 0, 0, 0}}},
                                               {gradebooktest::voterLine("1A2B3C", "s123", "AB")}));
        // 8 performance points under a cap of 5, and 1 participation point.
        fx.course.write(QStringLiteral("SessionData/L2309081000.csv"),
                        gradebooktest::makeLog("Scoring,  Performance = 5, Participation = 1, Min Reply = 1, Min "
                                               "Correct = 1,\"Capped\"",
                                               {QuestionRow{"Q1", {8, 0, 0, 0, 0}}}, {}));
        // 7.5 points: a title without a session title of its own gets its date.
        fx.course.write(QStringLiteral("SessionData/L2309151000.csv"),
                        gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 0, Min Reply = 1, Min "
                                               "Correct = 1,\"\"",
                                               {QuestionRow{"Q1", {7.5, 0, 0, 0, 0}}}, {}));
    }

    // Googletest builds a new fixture object for each test, so programs installed by one test are
    // not there in the next.
    ExportFixture fx;
};

TEST_F(ExportTitles, CarryThePointsWhenLectorbridgeIsInstalledWithItsSettings)
{
    fx.install(QStringLiteral("Resources/lectorbridge"));
    fx.install(QStringLiteral("Resources/Lectorbridge.xml"));
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    // The number after the bar is performance plus participation: 4 + 6 + 2 = 12 for session 1,
    // and 8 capped to 5, plus 1, = 6 for session 2. Session 4 has no log and still carries a 0,
    // while the total in column 0 carries no points at all.
    EXPECT_EQ(frame.getExportSessionTitle(1), QStringLiteral("Quiz 3|12"));
    EXPECT_EQ(frame.getExportSessionTitle(2), QStringLiteral("Capped|6"));
    EXPECT_EQ(frame.getExportSessionTitle(3), QStringLiteral("09/15/2023|7.5"));
    EXPECT_EQ(frame.getExportSessionTitle(4), QStringLiteral("Gone|0"));
    EXPECT_EQ(frame.getExportSessionTitle(0), QStringLiteral("Total"));
}

TEST_F(ExportTitles, StayPlainWithoutTheSettingsFile)
{
    // The program alone does not count as installed, so the titles lose their points although all
    // logs are there.
    fx.install(QStringLiteral("lectorbridge"));
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    EXPECT_FALSE(frame.isIntegrationProgramInstalled());
    EXPECT_EQ(frame.getExportSessionTitle(1), QStringLiteral("Quiz 3"));
    EXPECT_EQ(frame.getExportSessionTitle(0), QStringLiteral("Total"));
}

TEST_F(ExportTitles, ScoringRecordsTheParticipationAwardsForTheCachedLookUp)
{
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    // Scoring the log comes first and the look-ups follow, since they read what the scoring
    // recorded. The look-up gives s123 the 2 participation points, not the 12 of the whole
    // session. It trims the ID and ignores the case of the file name; an unknown student gets 0.
    EXPECT_EQ(frame.getSessionPoints(QStringLiteral("L2309011000.csv")), 12.0);
    EXPECT_EQ(frame.getCachedSessionScore(QStringLiteral("  s123 "), QStringLiteral("l2309011000.CSV")), 2.0);
    EXPECT_EQ(frame.getCachedSessionScore(QStringLiteral("s999"), QStringLiteral("L2309011000.csv")), 0.0);
    // A session whose log is missing offers 0 points and is no error.
    EXPECT_EQ(frame.getSessionPoints(QStringLiteral("L2309221000.csv")), 0.0);
}

// --- Lectorbridge starts ----------------------------------------------------------------------

struct StartRow {
    // File names are relative to the program folder.
    const char* name;
    QList<const char*> files;
    bool installed;
    const char* download; // the program started with "download", "" for none
    const char* upload;
};

class LectorbridgeStarts : public ::testing::TestWithParam<StartRow> {};

TEST_P(LectorbridgeStarts, FindTheProgramAsEachStepAsks)
{
    ExportFixture fx;
    for (const char* file : GetParam().files)
        fx.install(QString::fromLatin1(file));
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    // Being installed takes the program and its settings in the same folder, and the download
    // follows that rule. The upload is content with the program alone. In SettingsOnlyInResources
    // the two therefore differ: the download starts the copy in Resources, the upload the one in
    // the program folder.
    EXPECT_EQ(frame.isIntegrationProgramInstalled(), GetParam().installed);
    frame.startRosterDownload();
    frame.startGradeUpload();
    QList<testsupport::RecordingProcesses::Start> expected;
    // An empty string begins with its terminating zero, so the test is false and no start is
    // expected. The list is compared in order, download before upload.
    if (*GetParam().download)
        expected.append({fx.appPath(QString::fromLatin1(GetParam().download)), {QStringLiteral("download")}});
    if (*GetParam().upload)
        expected.append({fx.appPath(QString::fromLatin1(GetParam().upload)), {QStringLiteral("upload")}});
    EXPECT_EQ(fx.processes.starts(), expected);
    // A program that is not found is passed over without a message; only a start that fails is
    // reported, as the next test shows.
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, LectorbridgeStarts,
    ::testing::Values(
        StartRow{"Nothing", {}, false, "", ""},
        StartRow{"ResourcesOnly", {"Resources/lectorbridge", "Resources/Lectorbridge.xml"}, true,
                 "Resources/lectorbridge", "Resources/lectorbridge"},
        StartRow{"ProgramWithoutSettings", {"lectorbridge"}, false, "", "lectorbridge"},
        StartRow{"ProgramFolderFirst",
                 {"lectorbridge", "Lectorbridge.xml", "Resources/lectorbridge", "Resources/Lectorbridge.xml"}, true,
                 "lectorbridge", "lectorbridge"},
        StartRow{"SettingsOnlyInResources", {"lectorbridge", "Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                 true, "Resources/lectorbridge", "lectorbridge"}),
    reportsexporttest::RowName());

TEST(LectorbridgeStart, AFailedUploadStartIsNamed)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    // The program is installed, so the message below comes from the failed start and not from a
    // missing file.
    fx.processes.setFailing(true);
    GradeExportFrame(fx.state, fx.boxes, fx.processes).startGradeUpload();
    ASSERT_EQ(fx.boxes.texts().size(), 1);
    EXPECT_TRUE(fx.boxes.texts().at(0).startsWith(QStringLiteral("Lectorbridge could not be started:")));
}

// --- the end of a system export -----------------------------------------------------------------

struct FinishRow {
    // The row gives the student count and the result the save is to return; the other fields say
    // what must follow from them.
    const char* name;
    int rosterFileCount;
    bool saved;
    bool saveCalled;
    QStringList texts;
    bool uploadStarted;
};

class FinishGradeUpload : public ::testing::TestWithParam<FinishRow> {};

TEST_P(FinishGradeUpload, RefusesOrSavesConfirmsAndStartsTheUpload)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    bool saveCalled = false;
    // The steps run in a fixed order and each can end the export. A count of 0 shows the refusal
    // text and the save is not called. A save that returns false ends it without a further text.
    // After a good save the confirmation is shown and the upload starts.
    GradeExportFrame(fx.state, fx.boxes, fx.processes)
        .finishGradeUpload(
            GetParam().rosterFileCount, QStringLiteral("none"),
            [&saveCalled] {
                // The flag is captured by reference because the test reads it after the call.
                // GetParam is static and needs no capture.
                saveCalled = true;
                return GetParam().saved;
            },
            QStringLiteral("wrote"));
    EXPECT_EQ(saveCalled, GetParam().saveCalled);
    EXPECT_EQ(fx.boxes.texts(), GetParam().texts);
    QList<testsupport::RecordingProcesses::Start> starts;
    if (GetParam().uploadStarted)
        starts.append({fx.appPath(QStringLiteral("lectorbridge")), {QStringLiteral("upload")}});
    EXPECT_EQ(fx.processes.starts(), starts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishGradeUpload,
    ::testing::Values(FinishRow{"NoStudents", 0, true, false, {QStringLiteral("none")}, false},
                      // The save has shown its own message.
                      FinishRow{"SaveFailed", 3, false, true, {}, false},
                      FinishRow{"Saved", 1, true, true, {QStringLiteral("wrote")}, true}),
    reportsexporttest::RowName());

// --- writing the upload file -------------------------------------------------------------------

TEST(UploadSaveFailed, NamesTheFileAndTheHelpDesk)
{
    ExportFixture fx;
    EXPECT_EQ(GradeExportFrame(fx.state, fx.boxes, fx.processes).uploadSaveFailedText(QStringLiteral("UploadFile.csv")),
              QStringLiteral("The file UploadFile.csv could not be saved. Please confirm that you have write access to "
                             "the location where you are saving the file. \r\nIf you continue to have problems, please "
                             "contact your system administrator or support@zantavox.org."));
}

struct FailRow {
    const char* name;
    qint64 limit;
};

class UploadWrite : public ::testing::TestWithParam<FailRow> {};

TEST_P(UploadWrite, ReportsAFailingDevice)
{
    const QByteArray bytes = "Last Name,First Name,Username,Quiz 3|12\r\nDoe,Jane,jdoe,12\r\n";
    testsupport::FailingDevice device(GetParam().limit);
    // The function takes any device, so a failure can be provoked without a file. Limit 48 falls
    // inside the student row, as the header line has 41 bytes with its line end.
    const foundation::FileResult result = GradeExportFrame::writeUploadFile(device, bytes);
    EXPECT_FALSE(result.ok);
    // The device's own error text has to reach the caller, not just the fact that writing failed.
    EXPECT_TRUE(result.error.contains(QLatin1String(testsupport::FailingDevice::kError))) << result.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Limits, UploadWrite,
                         ::testing::Values(FailRow{"AtOnce", 0}, FailRow{"AfterHeader", 40}, FailRow{"MidRow", 48}),
                         reportsexporttest::RowName());

TEST(UploadSave, WritesTheWholeFile)
{
    ExportFixture fx;
    const QString path = fx.course.path(QStringLiteral("UploadFile.csv"));
    EXPECT_TRUE(GradeExportFrame(fx.state, fx.boxes, fx.processes).saveUploadFile(path, QByteArray("a,b\r\n")));
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), QByteArray("a,b\r\n"));
    // A successful save is silent; the confirmation belongs to finishGradeUpload.
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST(UploadSave, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("MoodleUpload.xls"), "old");
    GradeExportFrame frame(fx.state, fx.boxes, fx.processes);
    const QString path = fx.course.path(QStringLiteral("MoodleUpload.xls"));
    // This overload hands the callback the device of the pending file. Text is written to it
    // before the failure is returned, so the old content below survives only if the target is
    // replaced after success and not while writing. The failed result itself comes from a second
    // device with limit 3, shorter than the 9 bytes it is given.
    EXPECT_FALSE(frame.saveUploadFile(path, [](QIODevice& device) {
        testsupport::FailingDevice failing(3);
        (void)device.write("new, half");
        return GradeExportFrame::writeUploadFile(failing, "new, half");
    }));
    EXPECT_EQ(fx.course.read(QStringLiteral("MoodleUpload.xls")), QByteArray("old"));
    ASSERT_EQ(fx.boxes.texts().size(), 1);
    // The message names the file without its folder, although the save was given the full path.
    EXPECT_EQ(fx.boxes.texts().at(0), frame.uploadSaveFailedText(QStringLiteral("MoodleUpload.xls")));
}

} // namespace
