/*
 * Runs the report command on a made-up course and compares the log of what it caused, step by
 * step. The expected path is fixed: the Reports folder is made sure of, the preferences dialog
 * opens, the sessions are checked and then written one by one, and the term pages come last. An
 * early stop shows as a log that ends sooner. The identity rows at the end check how the dialog's
 * option button becomes a stored number.
 */
#include "gradebook/main_window/ExportCommands.h"

#include "tests/gradebook/main_window/ExportFixture.h"
#include "tests/support/NamedRows.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The dialog's whole life, from load to unload. A run that gets as far as the preferences starts
// its log with these lines, and after Cancel they are the entire log.
const QStringList kPreferencesSetUp = {
    QStringLiteral("load preferences"),
    QStringLiteral("lblHdr: Please choose what student information you'd like to include in the HTML report(s):"),
    QStringLiteral("lblFtr: The Student Voting Data report contains your individual students' polling statistics, "
                   "by session and by question. Your customizations (chosen here) will affect how individual "
                   "student data will be displayed.  "),
    QStringLiteral("caption: HTML Report Display Preferences"),
    QStringLiteral("CmdExport: Submit"),
    QStringLiteral("show preferences"),
    QStringLiteral("unload preferences"),
};

// The same tail is expected for three sessions and for none, so the 3 in the bar text is not the
// session count. Progress has to be unloaded before the summary window shows.
const QStringList kTermPages = {
    QStringLiteral("message: Exporting Term Summary"), QStringLiteral("bar 0 of 3"),
    QStringLiteral("WriteTermSummary"),                QStringLiteral("WriteStudentTermReport"),
    QStringLiteral("progress unloaded"),               QStringLiteral("show FrmReportSummay"),
};

class ReportRun : public ::testing::Test {
protected:
    gradebooktest::ExportFixture fx;
};

TEST_F(ReportRun, ChecksEverySessionThenWritesEachSessionsPagesThenTheTermPages)
{
    fx.setCourse(3);
    fx.state.window.sessionExportFlags[2] = 1; // ticks play no part in the reports

    fx.commands.runReports();

    // All three sessions are checked before the first page is written; only then does each get its
    // message, summary and detail, in that order.
    QStringList expected = kPreferencesSetUp;
    expected << QStringLiteral("progress shown") << QStringLiteral("message: Checking Session Information - 1 Of 3")
             << QStringLiteral("message: Checking Session Information - 2 Of 3")
             << QStringLiteral("message: Checking Session Information - 3 Of 3")
             << QStringLiteral("message: Gathering Lecture Summary - 1 Of 3") << QStringLiteral("WriteSessionSummary 1")
             << QStringLiteral("WriteSessionDetail 1") << QStringLiteral("message: Gathering Lecture Summary - 2 Of 3")
             << QStringLiteral("WriteSessionSummary 2") << QStringLiteral("WriteSessionDetail 2")
             << QStringLiteral("message: Gathering Lecture Summary - 3 Of 3") << QStringLiteral("WriteSessionSummary 3")
             << QStringLiteral("WriteSessionDetail 3") << kTermPages;
    EXPECT_EQ(fx.log, expected);
    EXPECT_EQ(fx.clock.pumps(), 2); // before and after the term summary's message and bar
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_FALSE(fx.state.busy.isBusy());
}

TEST_F(ReportRun, ACourseWithoutSessionsWritesOnlyTheTermPages)
{
    fx.setCourse(0);

    fx.commands.runReports();

    EXPECT_EQ(fx.log, kPreferencesSetUp + QStringList{QStringLiteral("progress shown")} + kTermPages);
}

TEST_F(ReportRun, CancelInThePreferencesWritesNothing)
{
    fx.setCourse(3);
    fx.subsystems.cancelPreferences = true;

    fx.commands.runReports();

    EXPECT_EQ(fx.log, kPreferencesSetUp);
    // Leaving early must still release the busy state.
    EXPECT_FALSE(fx.state.busy.isBusy());
}

TEST_F(ReportRun, AReportsFolderThatCannotBeMadeStopsBeforeTheDialog)
{
    fx.setCourse(3);
    // rmdir removes only an empty folder. A plain file then takes the name, so creating the folder
    // has to fail.
    QDir(fx.course.folder()).rmdir(QStringLiteral("Reports"));
    fx.course.write(QStringLiteral("Reports"), "a file in the way");

    fx.commands.runReports();

    const MessageRequest refused{QStringLiteral("Unable to create 'Reports' Folder access denied"),
                                 QStringLiteral("Folder Not Found"), MsgButtons::Ok, MsgIcon::Information};
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{refused});
    // Not even "load preferences" is logged, which places the folder check ahead of the dialog.
    EXPECT_TRUE(fx.log.isEmpty());
}

TEST_F(ReportRun, AMissingReportsFolderIsMade)
{
    fx.setCourse(1);
    QDir(fx.course.folder()).rmdir(QStringLiteral("Reports"));

    fx.commands.runReports();

    EXPECT_TRUE(QDir(fx.course.folder()).exists(QStringLiteral("Reports")));
    EXPECT_EQ(fx.log.last(), QStringLiteral("show FrmReportSummay"));
}

struct IdentityRow {
    const char* name;
    int ticked; // the option button left ticked; -1 none
    int option; // StudentIdentityOption afterwards
};

// ReportRun already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IdentityOption : public ReportRun, public ::testing::WithParamInterface<IdentityRow> {};

TEST_P(IdentityOption, IsTheTickedOptionButtonElseStudentIdOnly)
{
    fx.setCourse(1);
    // No row expects 9, so a run that left the option alone would fail.
    fx.state.window.studentIdentityOption = 9;
    fx.subsystems.tickedOption = GetParam().ticked;

    fx.commands.runReports();

    EXPECT_EQ(fx.state.window.studentIdentityOption, GetParam().option);
}

// The stored number equals the ticked button's index, 0 to 4. With none ticked, -1 is not stored;
// the option falls back to 2, the same as IdOnly.
INSTANTIATE_TEST_SUITE_P(Options, IdentityOption,
                         ::testing::Values(IdentityRow{"LastFirstId", 0, 0}, IdentityRow{"LastId", 1, 1},
                                           IdentityRow{"IdOnly", 2, 2}, IdentityRow{"LastFirst", 3, 3},
                                           IdentityRow{"RemoteIdOnly", 4, 4}, IdentityRow{"NoneTicked", -1, 2}),
                         [](const ::testing::TestParamInfo<IdentityRow>& row) { return std::string(row.param.name); });

} // namespace
