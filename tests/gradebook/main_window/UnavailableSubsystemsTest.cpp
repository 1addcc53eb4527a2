/*
 * Clicks the export, report and sync commands while one object that only shows messages takes the
 * place of the three subsystems behind them. ExportCommands still makes its own choices and then
 * calls that object, which puts up a single box naming the action. The tests compare the complete
 * list of boxes, so a second message fails as surely as a missing one, and some also check that no
 * log entry or course file was left behind.
 */
#include "gradebook/main_window/UnavailableSubsystems.h"

#include "gradebook/main_window/ExportCommands.h"

#include "tests/gradebook/main_window/ExportFixture.h"

#include <gtest/gtest.h>

using gradebook::UnavailableSubsystems;
using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// The program as it is wired until the exports, the report pages and the sync windows exist.
class Unavailable : public ::testing::Test {
protected:
    Unavailable()
    {
        fx.setCourse(2);
        fx.state.window.sessionExportFlags[1] = 1;
        commands.setGridView(&fx.grid);
    }
    [[nodiscard]] static QList<MessageRequest> answer(const char* text)
    {
        return {{QString::fromLatin1(text), QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Information}};
    }

    gradebooktest::ExportFixture fx;
    UnavailableSubsystems standIns{fx.boxes, fx.state.window};
    // Declared after standIns because it is built from it, once for each subsystem. The first
    // callback writes to the log, so an empty log proves that the report window was not shown.
    gradebook::ExportCommands commands{fx.state, fx.services, {standIns, standIns, standIns},
                                       {[this] { fx.log.append(QStringLiteral("show FrmReportSummay")); },
                                        [] { return true; }}};
};

TEST_F(Unavailable, ExportAllSaysSo)
{
    fx.state.window.cmsTag = QStringLiteral("BB80");
    commands.exportAll();
    EXPECT_EQ(fx.boxes.shown(), answer("Export All is not available yet."));
}

TEST_F(Unavailable, ExportSelectedSaysSo)
{
    commands.exportSelected();
    EXPECT_EQ(fx.boxes.shown(), answer("Export Selected is not available yet."));
    EXPECT_FALSE(fx.course.exists(QStringLiteral("UploadFile.csv")));
}

TEST_F(Unavailable, TheReportRunSaysSoAndStopsBeforeTheProgressWindow)
{
    commands.runReports();
    EXPECT_EQ(fx.boxes.shown(), answer("Run / Update HTML Reports is not available yet."));
    EXPECT_TRUE(fx.log.isEmpty());
}

TEST_F(Unavailable, TheSyncSaysSoOnceAndSavesNothingInAWebVotingCourse)
{
    // Web voting adds a second sync step after the lookup, so a single message shows that the
    // command stopped at the first.
    fx.state.parameters.setParameter(QStringLiteral("ENABLEWEBVOTING"), QStringLiteral("TRUE"));
    commands.syncWebRegistrations();
    EXPECT_EQ(fx.boxes.shown(), answer("Synchronize Student Web Registrations is not available yet."));
    EXPECT_TRUE(fx.log.isEmpty());
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/RemoteID.csv")));
}

TEST_F(Unavailable, TheBulkLookupSaysSoToo)
{
    // 30 unregistered rows, no web code and the switch set to TRUE lead the command to the bulk
    // lookup.
    fx.setCourse(2, 30);
    fx.writeAppFile(QStringLiteral("Resources/helpmaster.ini"), "[AppSettings]\r\nUseNewWebSync=TRUE\r\n");
    commands.syncWebRegistrations();
    EXPECT_EQ(fx.boxes.shown(), answer("Synchronize Student Web Registrations is not available yet."));
}

} // namespace
