/*
 * Drives the web registration sync from the click to the saved file and checks the order of its
 * steps. The command may first offer Lectorbridge, then opens either the bulk or the
 * remote-by-remote lookup window, and after the latter may go on to the web voter window. A window
 * that finishes has its pairs saved, the course reloaded and the grid redrawn before it is
 * unloaded; a cancelled one is just unloaded. The fixture's fakes write window and grid calls to
 * one shared log, which is what makes the order visible.
 */
#include "gradebook/main_window/ExportCommands.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/main_window/ExportFixture.h"
#include "tests/support/NamedRows.h"

#include <QDir>

#include <gtest/gtest.h>

using gradebook::ExportCommands;
using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using testsupport::RecordingProcesses;

namespace {

class WebSync : public ::testing::Test {
protected:
    // The grid looks for this file when it is cleared and logs "ClearTable, file there" if it
    // exists. That is how the tests see that the save came before the reload.
    WebSync() { fx.grid.watchedFile = fx.course.path(QStringLiteral("SessionData/RemoteID.csv")); }

    // What the command did of the windows, the files and the grid, without the course load's
    // own progress window.
    [[nodiscard]] QStringList steps() const
    {
        QStringList steps;
        // Only entries with these three prefixes are dropped, so a step that nobody expected still
        // shows up and fails the comparison.
        for (const QString& call : fx.log) {
            if (!call.startsWith(QLatin1String("message: ")) && !call.startsWith(QLatin1String("bar ")) &&
                !call.startsWith(QLatin1String("progress ")))
                steps.append(call);
        }
        return steps;
    }
    // The last argument makes the file executable, without which the program is not offered.
    void installLectorbridge(const QString& relative) { fx.writeAppFile(relative, "program", true); }
    void useNewWebSync(const QByteArray& value)
    {
        fx.writeAppFile(QStringLiteral("Resources/helpmaster.ini"), "[AppSettings]\r\nUseNewWebSync=" + value + "\r\n");
    }
    [[nodiscard]] MessageRequest confirmSync() const
    {
        return {ExportCommands::kConfirmSyncText, QStringLiteral("Confirm Sync"), MsgButtons::YesNo,
                MsgIcon::Question};
    }

    gradebooktest::ExportFixture fx;
};

// A cancelled lookup leaves just these three entries: nothing is saved, reloaded or redrawn.
const QStringList kRemoteSyncCancelled = {QStringLiteral("load frmWebSync"), QStringLiteral("show frmWebSync"),
                                          QStringLiteral("unload frmWebSync")};

// The other tests build their expected box from the same constant, so a changed wording would pass
// them unnoticed. Only this test holds the text itself.
TEST(ConfirmSyncText, IsTheNormalLayoutsWithItsLineBreaks)
{
    EXPECT_EQ(ExportCommands::kConfirmSyncText,
              QStringLiteral("We see that you are also using Zantavox's Lectorbridge, which integrates your local "
                             "Zantavox \r\ndesktop information with your campus course management system (CMS). We "
                             "can now synchronize your campus CMS \r\nroster/registration data from Markolin. Would "
                             "you like us to synchronize your campus roster and registration data now?\r\n\r\n Note: "
                             "In order to save and synchronize your registration data with your CMS successfully, "
                             "you will need to exit and re-start Markolin."));
}

TEST_F(WebSync, AGeneralCourseIsNeverOfferedLectorbridge)
{
    // The program is installed and could be offered, so it is the cmsTag, left as the fixture sets
    // it, that keeps the question away.
    installLectorbridge(QStringLiteral("lectorbridge"));
    fx.subsystems.remoteCancelled = true;

    fx.commands.syncWebRegistrations();

    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_TRUE(fx.processes.starts().isEmpty());
    EXPECT_EQ(steps(), kRemoteSyncCancelled);
}

// One installation of Lectorbridge, the user's answer to the offer and the program that should
// start.
struct OfferRow {
    const char* name;
    QList<const char*> installed; // Lectorbridge programs under the program folder
    MsgAnswer answer;
    const char* started;          // the program started with "download", "" for none
};

// WebSync is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LectorbridgeOffer : public WebSync, public ::testing::WithParamInterface<OfferRow> {};

TEST_P(LectorbridgeOffer, YesStartsTheDownloadAndEndsTheCommandNoGoesOnWithTheLookup)
{
    const OfferRow& row = GetParam();
    for (const char* relative : row.installed)
        installLectorbridge(QString::fromLatin1(relative));
    // The leading blank and the small letters must not stop the course from counting as one with a
    // CMS.
    fx.state.window.cmsTag = QStringLiteral(" bb80");
    // Used only by the No case, where the lookup opens and must end without saving.
    fx.subsystems.remoteCancelled = true;
    // The answer has to be queued before the command runs, because the question is asked in the
    // middle of it.
    fx.boxes.answerNext(row.answer);

    fx.commands.syncWebRegistrations();

    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{confirmSync()});
    if (row.answer == MsgAnswer::Yes) {
        // Comparing the whole list of starts checks the path, the single argument and that nothing
        // was started twice.
        EXPECT_EQ(fx.processes.starts(),
                  (QList<RecordingProcesses::Start>{{fx.appPath(QString::fromLatin1(row.started)),
                                                     {QStringLiteral("download")}}}));
        // After Yes the command is over: no lookup window opens and the grid is left alone.
        EXPECT_TRUE(steps().isEmpty());
    } else {
        EXPECT_TRUE(fx.processes.starts().isEmpty());
        EXPECT_EQ(steps(), kRemoteSyncCancelled);
    }
    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/RemoteID.csv")));
}

// The name is matched in any case, but the path started keeps the spelling of the installed file.
// With both Resources/lectorbridge and LectorBridge present, the one directly in the program
// folder wins.
INSTANTIATE_TEST_SUITE_P(
    Places, LectorbridgeOffer,
    ::testing::Values(OfferRow{"ProgramFolder", {"lectorbridge"}, MsgAnswer::Yes, "lectorbridge"},
                      OfferRow{"ResourcesOnly", {"Resources/lectorbridge"}, MsgAnswer::Yes, "Resources/lectorbridge"},
                      OfferRow{"BothTheProgramFoldersFirst", {"Resources/lectorbridge", "LectorBridge"},
                               MsgAnswer::Yes, "LectorBridge"},
                      OfferRow{"AnsweredNo", {"Resources/LECTORBRIDGE"}, MsgAnswer::No, ""}),
    [](const ::testing::TestParamInfo<OfferRow>& row) { return std::string(row.param.name); });

TEST_F(WebSync, ALectorbridgeThatWillNotStartIsNamed)
{
    installLectorbridge(QStringLiteral("lectorbridge"));
    fx.state.window.cmsTag = QStringLiteral("ANGEL");
    // The start fails only after the user has said Yes, so the question is box 0 and the failure
    // message is box 1.
    fx.processes.setFailing(true);
    fx.boxes.answerNext(MsgAnswer::Yes);

    fx.commands.syncWebRegistrations();

    // Stops the test here if the second box is missing, since the next check reads index 1.
    ASSERT_EQ(fx.boxes.shown().size(), 2);
    EXPECT_EQ(fx.boxes.shown()[1],
              (MessageRequest{QStringLiteral("Lectorbridge could not be started:\r\n") + fx.appPath(QStringLiteral("lectorbridge")),
                              QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Exclamation}));
    // A failed start ends the command just as a successful one does; it does not fall back to the
    // lookup.
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(WebSync, ANonExecutableLectorbridgeIsNotOffered)
{
    // Two near misses: the right name without the right to execute, and an executable whose name
    // has an extension. Neither may lead to the question.
    fx.writeAppFile(QStringLiteral("lectorbridge"), "text");
    fx.writeAppFile(QStringLiteral("Lectorbridge.exe"), "the other system's program", true);
    fx.state.window.cmsTag = QStringLiteral("D2L");
    fx.subsystems.remoteCancelled = true;

    fx.commands.syncWebRegistrations();

    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_EQ(steps(), kRemoteSyncCancelled);
}

// The three things that decide between the lookup windows, and whether the bulk one should open.
struct LookupRow {
    const char* name;
    const char* webCode;
    int unregisteredRows;
    const char* useNewWebSync; // nullptr: no helpmaster.ini
    bool bulk;
};

class LookupChoice : public WebSync, public ::testing::WithParamInterface<LookupRow> {};

TEST_P(LookupChoice, TheBulkLookupNeedsNoWebCodeTwentyUnregisteredRowsAndTheSwitch)
{
    const LookupRow& row = GetParam();
    fx.setCourse(1, row.unregisteredRows);
    // An empty text leaves the parameter out altogether, while a text of blanks is stored; both
    // must count as no web code.
    if (*row.webCode)
        fx.state.parameters.setParameter(QStringLiteral("webcode"), QString::fromLatin1(row.webCode));
    if (row.useNewWebSync)
        useNewWebSync(row.useNewWebSync);
    // Both windows are set to cancel, so whichever opens leaves the same short trace and only its
    // name differs.
    fx.subsystems.bulkCancelled = true;
    fx.subsystems.remoteCancelled = true;

    fx.commands.syncWebRegistrations();

    const QString window = row.bulk ? QStringLiteral("frmNewWebSync") : QStringLiteral("frmWebSync");
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("load ") + window, QStringLiteral("show ") + window,
                                    QStringLiteral("unload ") + window}));
}

// The limit of 20 rows is inclusive: 20 opens the bulk window and 19 does not. Each row after the
// first two breaks a single condition and must fall back to frmWebSync. The switch is read without
// regard to case or outer blanks, and a missing file counts as off.
INSTANTIATE_TEST_SUITE_P(
    Installations, LookupChoice,
    ::testing::Values(LookupRow{"TwentyFiveRowsAndTrue", "", 25, "true", true},
                      LookupRow{"TwentyRowsAndTrueWithBlanks", "  ", 20, " TRUE ", true},
                      LookupRow{"NineteenRows", "", 19, "TRUE", false},
                      LookupRow{"AWebCode", "W123", 25, "TRUE", false},
                      LookupRow{"SwitchFalse", "", 25, "FALSE", false},
                      LookupRow{"NoHelpmasterIni", "", 25, nullptr, false}),
    [](const ::testing::TestParamInfo<LookupRow>& row) { return std::string(row.param.name); });

struct FinishRow {
    const char* name;
    bool bulk;
};

class FinishedLookup : public WebSync, public ::testing::WithParamInterface<FinishRow> {};

TEST_P(FinishedLookup, SavesTheRegistrationsThenReloadsAndRedrawsThenUnloadsTheWindow)
{
    // The session log holds one vote from remote 1A2B3C0D. The reload can only turn it into
    // student S1 if the new pair has been saved by then.
    fx.course.write(QStringLiteral("SessionData/L1009281430.csv"),
                    gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, "
                                           "Min Correct = 1,\"\"",
                                           {{"Q1", {1, 0, 0, 0, 0}}}, {gradebooktest::voterLine("1A2B3C0D", "", "A")}));
    // With the switch on and no web code, 20 unregistered rows select the bulk window and 0 rows
    // the other one.
    fx.setCourse(1, GetParam().bulk ? 20 : 0);
    useNewWebSync("TRUE");
    // The line has no line end, so the save must add one before it appends, or the two
    // registrations would run together.
    fx.course.write(QStringLiteral("SessionData/RemoteID.csv"), "#00FF00AA,\"S0\"");
    // The pair names the student first and the remote second; the file has them the other way
    // round.
    fx.subsystems.syncPairs = {{QStringLiteral("S1"), QStringLiteral("1A2B3C0D")}};

    fx.commands.syncWebRegistrations();

    const QString window = GetParam().bulk ? QStringLiteral("frmNewWebSync") : QStringLiteral("frmWebSync");
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("load ") + window, QStringLiteral("show ") + window,
                                    QStringLiteral("ClearTable, file there"), QStringLiteral("UpdateTable"),
                                    QStringLiteral("UpdateTable"), QStringLiteral("unload ") + window}));
    // The file's own line stays as it was; the window's pair follows it.
    EXPECT_EQ(fx.course.read(QStringLiteral("SessionData/RemoteID.csv")),
              QByteArray("#00FF00AA,\"S0\"\r\n#1A2B3C0D,\"S1\"\r\n"));
    // The rows set up at the start are gone: after the reload the table holds just the one student
    // found in the session log.
    EXPECT_EQ(fx.state.course.studentCount, 1);
    EXPECT_EQ(fx.state.course.row(1).id, QStringLiteral("S1"));
}

INSTANTIATE_TEST_SUITE_P(Windows, FinishedLookup,
                         ::testing::Values(FinishRow{"RemoteByRemote", false}, FinishRow{"Bulk", true}),
                         [](const ::testing::TestParamInfo<FinishRow>& row) { return std::string(row.param.name); });

TEST_F(WebSync, AFinishedSyncWithoutNewPairsWritesNothingButReloads)
{
    // No lookup is set to cancel and no pairs are given, so the window counts as finished with
    // nothing to add.
    fx.commands.syncWebRegistrations();

    EXPECT_FALSE(fx.course.exists(QStringLiteral("SessionData/RemoteID.csv")));
    // Plain "ClearTable" confirms that the file was still missing when the grid was cleared.
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("load frmWebSync"), QStringLiteral("show frmWebSync"),
                                    QStringLiteral("ClearTable"), QStringLiteral("UpdateTable"),
                                    QStringLiteral("UpdateTable"), QStringLiteral("unload frmWebSync")}));
}

TEST_F(WebSync, AFailedSaveStillReloadsAndRedraws)
{
    // A folder with the file's name makes the write fail on its own, without a special failure
    // switch.
    QDir(fx.course.folder()).mkpath(QStringLiteral("SessionData/RemoteID.csv"));
    // The folder would pass for the file when the grid looks for it, so the check is switched off
    // and the entry reads plain "ClearTable".
    fx.grid.watchedFile.clear();
    fx.subsystems.syncPairs = {{QStringLiteral("S1"), QStringLiteral("1A2B3C0D")}};

    fx.commands.syncWebRegistrations();

    // first() must not be called on an empty list, so the test ends here if no box was shown. Only
    // the first box is checked.
    ASSERT_FALSE(fx.boxes.shown().isEmpty());
    EXPECT_TRUE(fx.boxes.shown().first().text.startsWith(QLatin1String("Unable to write remote id file ")));
    EXPECT_EQ(steps(), (QStringList{QStringLiteral("load frmWebSync"), QStringLiteral("show frmWebSync"),
                                    QStringLiteral("ClearTable"), QStringLiteral("UpdateTable"),
                                    QStringLiteral("UpdateTable"), QStringLiteral("unload frmWebSync")}));
}

// The course settings that decide about the web voter step, with runs as the expected outcome.
struct WebVoterRow {
    const char* name;
    const char* enableWebVoting; // nullptr: the parameter is missing
    bool configExists;
    bool bulk;
    bool runs;
};

class WebVoterStep : public WebSync, public ::testing::WithParamInterface<WebVoterRow> {};

TEST_P(WebVoterStep, FollowsTheRemoteByRemoteLookupEvenCancelledInAWebVotingCourse)
{
    const WebVoterRow& row = GetParam();
    fx.setCourse(1, row.bulk ? 20 : 0);
    // The switch is on for all rows, so only the number of unregistered rows decides which lookup
    // opens.
    useNewWebSync("TRUE");
    if (row.enableWebVoting)
        fx.state.parameters.setParameter(QStringLiteral("ENABLEWEBVOTING"), QString::fromLatin1(row.enableWebVoting));
    fx.webVotingConfig = row.configExists;
    // All three windows cancel, so the trace shows only which ones opened and in what order.
    fx.subsystems.bulkCancelled = true;
    fx.subsystems.remoteCancelled = true;
    fx.subsystems.webVotersCancelled = true;

    fx.commands.syncWebRegistrations();

    const QString window = row.bulk ? QStringLiteral("frmNewWebSync") : QStringLiteral("frmWebSync");
    QStringList expected{QStringLiteral("load ") + window, QStringLiteral("show ") + window,
                         QStringLiteral("unload ") + window};
    // The web voter window is loaded only after the lookup window has been unloaded; the two are
    // never open together.
    if (row.runs)
        expected << QStringLiteral("load frmNimbuvoSync") << QStringLiteral("show frmNimbuvoSync")
                 << QStringLiteral("unload frmNimbuvoSync");
    EXPECT_EQ(steps(), expected);
}

// Both the parameter and the configuration file are needed, and the parameter may have blanks and
// small letters. The last row meets both conditions and still gets no web voter step, because the
// bulk lookup came first.
INSTANTIATE_TEST_SUITE_P(
    Courses, WebVoterStep,
    ::testing::Values(WebVoterRow{"WebVotingCourse", "TRUE", true, false, true},
                      WebVoterRow{"TrueInAnyCaseWithBlanks", " true ", true, false, true},
                      WebVoterRow{"NoConfigFile", "TRUE", false, false, false},
                      WebVoterRow{"WebVotingOff", "FALSE", true, false, false},
                      WebVoterRow{"NoParameter", nullptr, true, false, false},
                      WebVoterRow{"NeverAfterTheBulkLookup", "TRUE", true, true, false}),
    [](const ::testing::TestParamInfo<WebVoterRow>& row) { return std::string(row.param.name); });

TEST_F(WebSync, AFinishedWebVoterSyncSavesReloadsAndRedraws)
{
    fx.state.parameters.setParameter(QStringLiteral("ENABLEWEBVOTING"), QStringLiteral("TRUE"));
    fx.webVotingConfig = true;
    // The first window is cancelled, so the saved pair can only come from the web voter window.
    fx.subsystems.remoteCancelled = true;
    fx.subsystems.syncPairs = {{QStringLiteral("S1"), QStringLiteral("ABCDEF123456")}};

    fx.commands.syncWebRegistrations();

    const QStringList webVoters{QStringLiteral("load frmNimbuvoSync"),    QStringLiteral("show frmNimbuvoSync"),
                                QStringLiteral("ClearTable, file there"), QStringLiteral("UpdateTable"),
                                QStringLiteral("UpdateTable"),            QStringLiteral("unload frmNimbuvoSync")};
    // The file does not exist at the start, so "file there" in the second part shows that the save
    // came before the grid was cleared.
    EXPECT_EQ(steps(), kRemoteSyncCancelled + webVoters);
    EXPECT_EQ(fx.course.read(QStringLiteral("SessionData/RemoteID.csv")), QByteArray("#ABCDEF123456,\"S1\"\r\n"));
}

TEST_F(WebSync, ClicksWhileALookupWindowIsOpenDoNothing)
{
    fx.setCourse(2);
    fx.state.window.sessionExportFlags[1] = 1;
    fx.subsystems.remoteCancelled = true;
    // Runs from inside the window's show call, while the outer command is still waiting, as a real
    // click in the main window would. If the inner sync were let through, it would open a window
    // of its own and show up in the steps.
    fx.subsystems.onSyncShow = [this] {
        fx.commands.exportAll();
        fx.commands.exportSelected();
        fx.commands.runReports();
        fx.commands.syncWebRegistrations();
        fx.commands.exportFlagClicked(1, true);
    };

    fx.commands.syncWebRegistrations();

    EXPECT_EQ(steps(), kRemoteSyncCancelled);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    // Flag 1 was set beforehand, so flag 2 is the one that shows whether the click on the export
    // box was ignored.
    EXPECT_EQ(fx.state.window.sessionExportFlags[2], 0);
    // The busy state must be released after a cancelled lookup too, or later clicks would be
    // ignored as well.
    EXPECT_FALSE(fx.state.busy.isBusy());
}

} // namespace
