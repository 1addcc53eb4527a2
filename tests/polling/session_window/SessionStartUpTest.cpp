// The session start-up: the bar's load in order, the welcome loop's ways out, the settings round
// trip, the resume, the version stamp, a second copy of the program and the receiver's absence.
#include "tests/polling/session_window/StartUpFixture.h"

#include "foundation/IniFiles.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/settings/SettingsDialog.h"
#include "tests/polling/settings/FakeSettingsTabs.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LockHolders.h"

#include <QLockFile>
#include <QRegularExpression>

namespace startuptest {
namespace {

using platform::MsgAnswer;
using platform::MsgIcon;

// Adds nothing to the fixture. It gives the single-case tests a suite name of their own, while the
// table-driven suites derive from StartUpFixture separately because they also need the parameter
// interface.
class SessionStartUpTest : public StartUpFixture {};

// The fakes write to one shared journal, so comparing the whole list fixes the order across
// windows, and an extra call to a journaled method fails the test as surely as a missing one.
TEST_F(SessionStartUpTest, LoadRunsItsStepsInOrderAndShowsTheBar)
{
    // This only queues an action. It runs inside the welcome window's showModal, which is why
    // "Start Session" stands right after "welcome showModal" in the expected list.
    startSession();

    startUp.loadCommandBar();

    // Both charts are filled with test data and hidden before the welcome window opens. The
    // receiver's set-up then lies between "start enabled 0" and "start enabled 1", so the start
    // and loan buttons stay off while it runs. The roster is loaded after that, and the bar is
    // shown last. The log path goes through cleanPath on both sides so that its spelling cannot
    // matter.
    const QStringList expected{
        QStringLiteral("create MenuForm"),
        QStringLiteral("TrimWebLog ") + QDir::cleanPath(course.path(QStringLiteral("orbelalog.txt"))),
        "SyncServerTime", "FixRosterFileNames", "bar applyInitialLooks",
        "histogram bDataIsSet 0", "histogram bGraphDisplayed 0", "histogram SetBarColors", "histogram SetBorderColors",
        "histogram TestData", "histogram hide",
        "histogram2 bDataIsSet 0", "histogram2 bGraphDisplayed 0", "histogram2 SetBarColors",
        "histogram2 SetBorderColors", "histogram2 TestData", "histogram2 hide",
        "welcome showModal", "Start Session",
        "start text WAIT", "start enabled 0", "bar displayEnabled 0", "loan enabled 0", "histogram hide",
        "bar ShrinkForm", "bar HideClock",
        "display text HID", "display text FREQ", "display text CLEAR", "display text FLOAT", "bar SetTopMost",
        "load Form2", "start text START", "start enabled 1", "display text DISPLAY", "bar displayEnabled 1",
        "loan enabled 1", "LoadRoster", "bar SetBarButtonFonts", "bar show"};
    EXPECT_EQ(journal, expected) << journal.join(QStringLiteral(" | ")).toStdString();

    // These two lines compare the charts with the shared colour tables. The next two pin one entry
    // of each table to plain numbers, as a comparison of the table with itself would not notice a
    // changed colour.
    EXPECT_EQ(histogramFirst.barColors, polling::AnswerColors::Bars);
    EXPECT_EQ(histogramSecond.borderColors, polling::AnswerColors::Borders);
    EXPECT_EQ(polling::AnswerColors::Bars[0], (polling::Rgb{255, 255, 192}));
    EXPECT_EQ(polling::AnswerColors::Borders[2], (polling::Rgb{128, 128, 255}));
    EXPECT_TRUE(course.exists(QStringLiteral("SessionData/Config.csv"))) << "the defaults written";
    EXPECT_EQ(pollState.foundBase, 1);
    EXPECT_EQ(pollState.phase, polling::PollPhase::Idle);
    EXPECT_EQ(pollState.histogramTop, -1);
    EXPECT_EQ(pollState.gridLocationLeft, -1);
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
    EXPECT_EQ(model.questionCounter, 1);
    // startSession names the log through makeSessionFileName, which takes the time from the fake
    // clock, so the name is the same on every run.
    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData/L2609140930.csv"));
    EXPECT_TRUE(receiver.commandNames().contains(QStringLiteral("22"))) << "the frequency set-up ends with a stop";
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Counterpart of the load test: the tick timer, the base and the bar are checked while the modal
// window is still open, since all three have changed by the time loadCommandBar returns.
TEST_F(SessionStartUpTest, NoTimerRunsAndNoReceiverIsLookedForDuringTheWelcomeLoop)
{
    // The expectations run inside showModal. Clearing startUpMode at the end is what lets the loop
    // finish; without it the window would be shown again. No session log is named on this path.
    welcome.actions.push_back([this] {
        EXPECT_FALSE(receiverTick.tickTimer().isEnabled());
        EXPECT_EQ(pollState.foundBase, 0);
        EXPECT_FALSE(barWindow.visible);
        pollState.startUpMode = false;
    });

    startUp.loadCommandBar();

    EXPECT_TRUE(barWindow.visible);
}

TEST_F(SessionStartUpTest, ASatelliteLoadsItsTestVotesFirst)
{
    // satelliteMode makes the start-up ask for the test votes. autoVotes is only what the fake
    // loadAutoVotes returns, and satelliteTestVotes() is expected to pass that answer on.
    satellite.satelliteMode = true;
    webHooks.autoVotes = true;
    startSession();

    startUp.loadCommandBar();

    // The third expected entry is the journal's own, so this line checks the first two only. The
    // next line checks the third by its beginning, because its path depends on the test folder.
    EXPECT_EQ(journal.mid(0, 3), (QStringList{"create MenuForm", "LoadAutoVotes", journal.at(2)}));
    EXPECT_TRUE(journal.at(2).startsWith(QStringLiteral("TrimWebLog")));
    EXPECT_TRUE(startUp.satelliteTestVotes());
    EXPECT_EQ(startUp.testVotePosition(), 0);
}

// --- The welcome loop's ways out ---

enum class Script { Start, Resume, Quit, SettingsThenStart, HiddenThenStart };

// One way out of the welcome loop. The script says what is done at the window, and the other
// fields say what must be seen afterwards.
struct WelcomeRow {
    std::string name;
    Script script;
    // One showing if the first action ends the loop, two if the loop has to come round again.
    int shows;
    int waits; // 100 ms waits while a settings window is open
    bool barShown;
    // True if the way out ends the program, seen as a single exit code 0.
    bool ended;
};

class WelcomeLoop : public StartUpFixture, public ::testing::WithParamInterface<WelcomeRow> {
protected:
    // Each script only queues actions for the welcome window. Nothing happens until loadCommandBar
    // shows it, so this must be called first.
    void runScript(Script script)
    {
        switch (script) {
        case Script::Start:
            startSession();
            break;
        case Script::Resume:
            // The resume runs while the modal window is open and has to clear startUpMode itself,
            // as no start action follows.
            welcome.actions.push_back([this] { startUp.resumeLastSession(); });
            break;
        case Script::Quit:
            quitAtWelcome();
            break;
        case Script::SettingsThenStart:
            // The first showing opens the settings, which sets settingPreferences. While that flag
            // is set the loop waits in steps instead of showing the window again. The hook runs
            // whenever the clock processes events and ends the wait. The second showing then takes
            // the start action queued below.
            welcome.actions.push_back([this] {
                startUp.showSettingsAndPreferences();
                // A tab button closes the settings on the third wait.
                clock.onProcessEvents([this] {
                    // The receiver's waits come only after the loop, so the size of the wait list
                    // is the number of loop waits here. Testing settingPreferences as well makes
                    // the hook act once, even if events are processed again while the size is
                    // still 3.
                    if (clock.waits().size() == 3 && pollState.settingPreferences) {
                        pollState.settingPreferences = false;
                        startUp.applySettingsAndShowCommandBar();
                    }
                });
            });
            startSession();
            break;
        case Script::HiddenThenStart:
            // The action leaves startUpMode alone, so the modal call returns with the loop still
            // on, and the next action is taken at a second showing.
            welcome.actions.push_back([] {}); // the window hid itself (the loan path)
            startSession();
            break;
        }
    }
};

// The script is queued first and then played by the load. Whatever the way out, startUpMode must
// be off at the end, or the loop could not have been left properly.
TEST_P(WelcomeLoop, EndsTheWayTheInstructorLeavesIt)
{
    runScript(GetParam().script);

    startUp.loadCommandBar();

    EXPECT_EQ(welcome.shows, GetParam().shows);
    // The fixture takes this count just before each showing, so the receiver's waits after the
    // last one are left out.
    EXPECT_EQ(welcomeWaits, GetParam().waits);
    EXPECT_EQ(barWindow.visible, GetParam().barShown);
    // The fixture's exitProcess records the code and returns, so a quit must give exactly one 0
    // and the other scripts an empty list.
    EXPECT_EQ(exitCodes, GetParam().ended ? QList<int>{0} : QList<int>{});
    EXPECT_FALSE(pollState.startUpMode);
    // Naming a log does not create it. startSession gives the session this very name, yet the file
    // must not exist after the load.
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930.csv"))) << "no session log written";
}

// The numbers after the script are shows, waits, barShown and ended. For SettingsWaitThenStart the
// first showing opens the settings, three waits pass until the hook closes them, and the second
// showing starts the session, which gives 2, 3, true, false. HiddenWindowShownAgain also needs two
// showings but has no settings open, so its waits stay 0.
INSTANTIATE_TEST_SUITE_P(
    Exits, WelcomeLoop,
    ::testing::Values(WelcomeRow{"StartSession", Script::Start, 1, 0, true, false},
                      WelcomeRow{"Resume", Script::Resume, 1, 0, true, false},
                      WelcomeRow{"Quit", Script::Quit, 1, 0, false, true},
                      WelcomeRow{"SettingsWaitThenStart", Script::SettingsThenStart, 2, 3, true, false},
                      WelcomeRow{"HiddenWindowShownAgain", Script::HiddenThenStart, 2, 0, true, false}),
    polltest::RowName<WelcomeRow>);

// The fake stays loaded when its modal call returns, as a hidden window does. The loop must
// therefore unload it before the next showing.
TEST_F(SessionStartUpTest, TheWelcomeWindowIsUnloadedBeforeItIsShownAgain)
{
    welcome.actions.push_back([] {});
    startSession();

    startUp.loadCommandBar();

    // The filter drops the lines of the other windows, so only the order of the welcome window's
    // own calls counts. The list ends with a showing: after a plain start the loop sends no
    // further unload.
    const QStringList welcomeCalls = journal.filter(QStringLiteral("welcome "));
    EXPECT_EQ(welcomeCalls, (QStringList{"welcome showModal", "welcome unload", "welcome showModal"}));
}

// Because the recorded exit returns to its caller, the load itself has to stop after a quit. The
// missing "HID" line and foundBase at 0 show that it did not go on to the receiver.
TEST_F(SessionStartUpTest, AQuitAtTheWelcomeWindowEndsBeforeTheReceiver)
{
    quitAtWelcome();

    startUp.loadCommandBar();

    EXPECT_EQ(exitCodes, QList<int>{0});
    // The fixture registers frmCourseList first and the exit unloads in reverse order, so this is
    // the final unload. As it is also the last journal entry, no journaled step of the load ran
    // after the exit.
    EXPECT_EQ(journal.last(), QStringLiteral("unload frmCourseList"));
    EXPECT_FALSE(journal.contains(QStringLiteral("display text HID")));
    EXPECT_EQ(pollState.foundBase, 0);
}

// --- A second copy ---

TEST_F(SessionStartUpTest, ASecondCopyIsToldAndEndsAfterTheChartsArePrepared)
{
    // QLockFile treats a lock as stale when the process it names no longer runs. The lock must
    // therefore carry the id of a living process, or the start-up would simply take it over.
    testsupport::LivingCopy first;
    const QString lock = QDir(course.root()).filePath(polling::SessionStartUp::kLockFileName);
    const QByteArray held = testsupport::lockLines(first.pid());
    testsupport::writeLock(lock, held);
    // A start is queued although it must not be used. If the loop ran by mistake, the session
    // would start and the count of showings below would give it away.
    startSession();

    startUp.loadCommandBar();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(),
              (platform::MessageRequest{"Another instance of this program is already open.", "Zantavox",
                                        platform::MsgButtons::Ok, MsgIcon::None}));
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(welcome.shows, 0);
    // The first unload must follow the second chart's hide directly. That places the check for
    // another copy after the charts and before the welcome window, with no journaled step in
    // between.
    EXPECT_EQ(journal.indexOf(QStringLiteral("histogram2 hide")), journal.indexOf(QStringLiteral("unload frmHistogram_second")) - 1);
    EXPECT_EQ(testsupport::readFile(lock), held) << "the first copy keeps its lock";
}

// The lock belongs to the start-up object, which lives as long as the fixture, so it is still held
// after loadCommandBar has returned.
TEST_F(SessionStartUpTest, TheFirstCopyHoldsTheLockForTheRun)
{
    startSession();
    startUp.loadCommandBar();

    QLockFile second(QDir(course.root()).filePath(polling::SessionStartUp::kLockFileName));
    // A stale time of 0 turns off expiry by age, so the second lock can never win only because the
    // first is old. tryLock(0) returns at once instead of waiting.
    second.setStaleLockTime(0);
    EXPECT_FALSE(second.tryLock(0));
    // LockFailedError means that someone else holds the lock. A missing folder or missing rights
    // would give another error and prove nothing about the first copy.
    EXPECT_EQ(second.error(), QLockFile::LockFailedError);
}

// --- The receiver ---

TEST_F(SessionStartUpTest, WithoutAReceiverTheSessionStartsAndSaysSo)
{
    // The receiver is absent when the start-up looks for it and returns 3000 ms later on the fake
    // clock, so that the link's own waiting can end.
    receiver.unplug();
    // The link's read waits for the receiver with its own box; it comes back a little later.
    receiver.replugAfter(3000);
    // The answers are used in the order they are queued: Ok for the start-up's message checked
    // below, Cancel for the box of the link's read.
    boxes.answerNext(MsgAnswer::Ok);
    boxes.answerNext(MsgAnswer::Cancel);
    startSession();

    startUp.loadCommandBar();

    // Only the first box is fixed here, so the count is a lower limit. It has to be an ASSERT
    // because first() on an empty list is not allowed.
    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(),
              (platform::MessageRequest{
                  "An Zantavox receiver (base) must be connected to your computer through a USB port before "
                  "continuing. \r\nSee the Getting Started Guide or User Guide for further instructions.",
                  "No Zantavox receiver (base) found", platform::MsgButtons::Ok, MsgIcon::Information}));
    EXPECT_TRUE(barWindow.visible);
    EXPECT_FALSE(pollState.baseExitRequested);
    // "CLEAR" without "FREQ" shows that only the frequency step is left out when no receiver is
    // found. The later display steps still run and the bar is shown.
    EXPECT_TRUE(journal.contains(QStringLiteral("display text CLEAR")));
    EXPECT_FALSE(journal.contains(QStringLiteral("display text FREQ")));
}

// --- Values read after the welcome loop ---

TEST_F(SessionStartUpTest, TheBarTakesItsFrequenciesInstructorAndSizeFromTheSettings)
{
    // The values carry blanks and mixed case on purpose. Frequency letters count from A as 0, so
    // "c" gives 2 and " E " gives 4. The instructor's id is trimmed, loses its leading zeros and
    // becomes upper case, so " 00a1b2c3 " ends as A1B2C3.
    writeConfig({R"("FREQUENCY1","c","")", R"("FREQUENCY2"," E ","")", R"("INSTRUCTORREMOTE"," 00a1b2c3 ","")",
                 R"("COMMANDBARSIZE"," small ","")", R"("SHOWGRID","true","")", R"("CaptureScreen","no","")"});
    startSession();

    startUp.loadCommandBar();

    EXPECT_EQ(pollState.baseFrequency, 2);
    EXPECT_EQ(pollState.baseRoom, 4);
    EXPECT_EQ(pollState.instructorId, QStringLiteral("A1B2C3"));
    EXPECT_TRUE(pollState.showGrid);
    EXPECT_TRUE(journal.contains(QStringLiteral("bar ShrinkForm")));
    // The load with default settings journals no such line, so it comes from CaptureScreen being
    // "no".
    EXPECT_TRUE(journal.contains(QStringLiteral("untick chkScreenCapt")));
}

TEST_F(SessionStartUpTest, DiagnosticAndUsbLevelsComeFromTheParametersWithSafeDefaults)
{
    // One valid and one invalid level: 9 is taken as it stands, while 2.5 is refused as a whole
    // and not cut to 2.
    writeConfig({R"("DiagnosticLevel","9","")", R"("LogUSBLevel","2.5","")"});
    startSession();

    startUp.loadCommandBar();

    EXPECT_EQ(logs.diagnosticLevel(), 9);
    EXPECT_EQ(link.usbLog().level(), 1) << "a level that is no whole number keeps the default";
    EXPECT_TRUE(link.usbLog().isEnabled());
}

// --- Screen position ---

struct PositionRow {
    std::string name;
    // The bytes of SCREENMASTER.INI. If they are empty, no file is written at all, which is a
    // different case from a file without the bar's section.
    QByteArray ini;
    // The setTop and setLeft calls in their order, as the bar window journals them.
    QStringList placed;
};

class BarPosition : public StartUpFixture, public ::testing::WithParamInterface<PositionRow> {};

TEST_P(BarPosition, IsAppliedOnlyAboveZero)
{
    if (!GetParam().ini.isEmpty())
        course.write(QStringLiteral("SCREENMASTER.INI"), GetParam().ini);
    startSession();

    startUp.loadCommandBar();

    // The pattern keeps only the two position calls. The other lines that begin with "bar " would
    // otherwise get into the comparison.
    EXPECT_EQ(journal.filter(QRegularExpression(QStringLiteral("^bar (top|left) "))), GetParam().placed);
}

// Top and Left are judged separately: with Top=0 and Left=15 only the left is set. A bar that
// would lie off the screen is first put where the file says and then moved back. At 15 twips a
// pixel, 1024 by 768 is 15360 by 11520 twips, so the bar of 9000 by 1200 gets left 15360 - 9000 =
// 6360 and top 11520 - 1200 = 10320.
INSTANTIATE_TEST_SUITE_P(
    Rules, BarPosition,
    ::testing::Values(PositionRow{"Saved", "[frmCommand]\r\nTop=300\r\nLeft=4500\r\n", {"bar top 300", "bar left 4500"}},
                      PositionRow{"TopZero", "[frmCommand]\r\nTop=0\r\nLeft=15\r\n", {"bar left 15"}},
                      PositionRow{"TopNegative", "[frmCommand]\r\nTop=-200\r\nLeft=-1\r\n", {}},
                      PositionRow{"NoEntry", "[frmOther]\r\nTop=300\r\n", {}},
                      PositionRow{"NoFile", "", {}},
                      // Kept on a larger screen: the 9000 by 1200 bar comes back whole on 1024 by 768.
                      PositionRow{"OffTheScreen",
                                  "[frmCommand]\r\nTop=20000\r\nLeft=20000\r\n",
                                  {"bar top 20000", "bar left 20000", "bar top 10320", "bar left 6360"}}),
    polltest::RowName<PositionRow>);

// --- The version stamp ---

TEST_F(SessionStartUpTest, TheVersionStampIsRewrittenWhenItDiffers)
{
    // The fixture's program version is 3, 1, 7, so only the minor number differs from this file.
    writeConfig({R"("zantavox.exe.major","3","")", R"("zantavox.exe.minor","0","")", R"("zantavox.exe.rev","7","")"});
    startSession();

    startUp.loadCommandBar();

    EXPECT_EQ(parameters.getParameter(QStringLiteral("zantavox.exe.minor"), {}), QStringLiteral("1"));
    // A second table read from disk shows that the new stamp reached the file. The check above
    // sees only the values in memory. Major and revision must survive the rewrite.
    foundation::ParameterTable reread;
    ASSERT_TRUE(reread.loadParameters(course.folder()));
    EXPECT_EQ(reread.getParameter(QStringLiteral("zantavox.exe.major"), {}), QStringLiteral("3"));
    EXPECT_EQ(reread.getParameter(QStringLiteral("zantavox.exe.minor"), {}), QStringLiteral("1"));
    EXPECT_EQ(reread.getParameter(QStringLiteral("zantavox.exe.rev"), {}), QStringLiteral("7"));
}

TEST_F(SessionStartUpTest, TheVersionStampLeavesConfigAloneWhenItMatches)
{
    // Odd spacing that a rewrite would not keep.
    const QByteArray stamped = "\"zantavox.exe.major\",\"3\",\"\"\r\n\"zantavox.exe.minor\", \"1\" ,\"\"\r\n"
                               "\"zantavox.exe.rev\",\"7\",\"\",\"kept\"\r\n";
    course.write(QStringLiteral("SessionData/Config.csv"), stamped);
    startSession();

    startUp.loadCommandBar();

    // The bytes must be the same, down to the blanks and the extra fourth field. This also needs
    // the reader to accept blanks around a value, or the minor number would seem to differ and
    // cause a rewrite.
    EXPECT_EQ(course.read(QStringLiteral("SessionData/Config.csv")), stamped);
}

// --- The settings round trip ---

TEST_F(SessionStartUpTest, SettingsFromTheWelcomeWindowReloadTheFileAndShowTheGeneralTab)
{
    // No load has run in this test, so the parameter table is still empty and the 7 found below
    // can only come from the reload.
    writeConfig({R"("DiagnosticLevel","7","")"});

    startUp.showSettingsAndPreferences();

    EXPECT_TRUE(pollState.settingPreferences);
    EXPECT_EQ(parameters.getParameter(QStringLiteral("DiagnosticLevel"), {}), QStringLiteral("7"));
    // The welcome window is hidden before the tabs are loaded and the General tab is shown.
    EXPECT_EQ(journal, (QStringList{"welcome hide", "LoadPreferenceForms", "show FrmPrefGeneral"}));
}

TEST_F(SessionStartUpTest, SettingsOnALargeFontScreenOpenTheLargeLayout)
{
    // 120 dots per inch stands for large fonts, against the usual 96, and selects the other
    // General window.
    screen.setSize(QSize(1024, 768));
    screen.setLogicalDpi(120);
    startUp.showSettingsAndPreferences();
    EXPECT_EQ(journal.last(), QStringLiteral("show FrmGeneral_120DPI"));
}

TEST_F(SessionStartUpTest, SettingsForThisSessionOrFromTheBarAreNotReloaded)
{
    writeConfig({R"("DiagnosticLevel","7","")"});
    // With this flag the values in memory are those of the running session, and a reload from the
    // file would overwrite them.
    settingsFlags.settingsForSessionOnly = true;

    startUp.showSettingsAndPreferences();

    EXPECT_FALSE(pollState.settingPreferences);
    // The table starts empty and the file holds one entry, so a count of 0 shows that the file was
    // not read.
    EXPECT_EQ(parameters.count(), 0);
}

TEST_F(SessionStartUpTest, WithoutSettingsWindowsNothingOpensAndNothingWaits)
{
    // A second start-up over the same seams, but with no settings windows and no callbacks. The
    // null pointer is the case under test, so this object has to be built here and cannot be the
    // fixture's.
    polling::SessionStartUp bare{{.clock = clock, .boxes = boxes, .screen = screen, .logs = logs,
                                  .openCourse = openCourse, .parameters = parameters, .course = config,
                                  .state = pollState, .model = model, .registrations = registrations,
                                  .logReader = reader, .link = link, .tick = receiverTick,
                                  .satellite = satellite, .web = webHooks, .barWindow = barWindow, .bar = bar,
                                  .welcome = welcome, .questionLists = questionLists,
                                  .histogram = histogramFirst, .histogramSecond = histogramSecond,
                                  .roster = roster, .settingsFlags = settingsFlags, .settingsWindows = nullptr,
                                  .exit = programExit, .dataRoot = course.root(), .version = {}},
                                 {}};
    bare.showSettingsAndPreferences();
    // The welcome loop waits for as long as this flag is set. With no window to clear it again,
    // setting it would make the wait endless. The empty journal shows that the welcome window is
    // not hidden either.
    EXPECT_FALSE(pollState.settingPreferences);
    EXPECT_TRUE(journal.isEmpty());
}

// One closing of the settings. The first three flags are the situation before the call and the
// others are what must hold after it.
struct ApplyRow {
    std::string name;
    bool cancelled;
    bool fromBar;
    bool frequencyChanged;
    bool rosterLoaded;
    bool frequencySent;
    bool barShown;
    bool cancelledAfter;
    bool frequencyChangedAfter;
};

class ApplySettings : public StartUpFixture, public ::testing::WithParamInterface<ApplyRow> {};

TEST_P(ApplySettings, FollowsTheButtonAndWhereTheSettingsWereOpened)
{
    const ApplyRow& row = GetParam();
    settingsFlags.settingsCancelled = row.cancelled;
    settingsFlags.frequencyChanged = row.frequencyChanged;
    // Both flags together mark settings opened from the bar. The call has to clear both, or the
    // next closing would be taken for one from the bar as well.
    pollState.continueSessionFromSp = row.fromBar;
    pollState.continueSession = row.fromBar;
    // A marker that no setting holds, so it is plain afterwards whether the id was replaced or
    // left.
    pollState.instructorId = QStringLiteral("OLD");
    // Counted from A as 0, "b" is 1 and "D" is 3, the numbers expected below when the frequency is
    // sent.
    config.settings().general.frequency1 = QStringLiteral("b");
    config.settings().general.frequency2 = QStringLiteral("D");
    config.settings().general.instructorRemote = QStringLiteral("00c0ffee");
    // Drops the commands sent so far, so that a "22" found later comes from this call.
    receiver.clearCommands();

    startUp.applySettingsAndShowCommandBar();

    EXPECT_EQ(journal.contains(QStringLiteral("LoadRoster")), row.rosterLoaded);
    EXPECT_EQ(receiver.commandNames().contains(QStringLiteral("22")), row.frequencySent);
    EXPECT_EQ(barWindow.visible, row.barShown);
    EXPECT_EQ(settingsFlags.settingsCancelled, row.cancelledAfter);
    EXPECT_EQ(settingsFlags.frequencyChanged, row.frequencyChangedAfter);
    EXPECT_FALSE(pollState.continueSessionFromSp);
    EXPECT_FALSE(pollState.continueSession);
    if (row.frequencySent) {
        EXPECT_EQ(pollState.baseFrequency, 1);
        EXPECT_EQ(pollState.baseRoom, 3);
    }
    // The instructor remote as stored, without leading zeros, after a change from the bar.
    EXPECT_EQ(pollState.instructorId, row.fromBar && !row.cancelled ? QStringLiteral("c0ffee") : QStringLiteral("OLD"));
    // The slice runs from "bar show" to the end of the journal, so nothing may follow SetTopMost.
    if (row.barShown) {
        EXPECT_EQ(journal.mid(journal.indexOf(QStringLiteral("bar show"))),
                  (QStringList{"bar show", "bar GrowForm", "bar SetTopMost"}));
    }
}

// The rows follow a few rules. The roster is loaded unless the settings were cancelled. The bar is
// shown if they were opened from it. The frequency is sent only after a set from the bar with a
// changed frequency. frequencyChanged is cleared only by that sending, so it stays true in
// SetFromWelcome and CancelFromBar.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ApplySettings,
    ::testing::Values(
        //        name                         canc   bar    freq   roster sent   shown  cancAft freqAft
        ApplyRow{"SetFromWelcome", false, false, true, true, false, false, false, true},
        ApplyRow{"CancelFromWelcomeIsCleared", true, false, false, false, false, false, false, false},
        ApplyRow{"SetFromBar", false, true, false, true, false, true, false, false},
        ApplyRow{"SetFromBarWithNewFrequency", false, true, true, true, true, true, false, false},
        ApplyRow{"CancelFromBar", true, true, true, false, false, true, false, true}),
    polltest::RowName<ApplyRow>);

// --- The hand-back after each closing button of the dialog ---

enum class Closing { Course, Session, Cancel };

// One closing button pressed in one situation. Reloads and sends are counts and not flags, so that
// a button handing back twice would be noticed.
struct HandBackRow {
    std::string name;
    bool fromBar;
    Closing button;
    bool frequencyChanged;
    int rosterReloads;
    int frequencySends;
    bool frequencyChangedAfter;
    // The test sets settingsForSessionOnly before the button is pressed, so false here means that
    // the button cleared it.
    bool sessionOnlyAfter;
    bool fileWritten;
};

// The dialog over fake tabs, its closing buttons handing back to the start-up.
class SettingsHandBackFixture : public StartUpFixture {
protected:
    // Each button is pressed on the Scoring tab, the one whose text the table test changes.
    void press(Closing button)
    {
        switch (button) {
        case Closing::Course:
            // ASSERT needs a function that returns void, and on failure it leaves only press().
            // The calling test goes on with its own checks.
            ASSERT_TRUE(dialog.setForCourse(polling::SettingsTabId::Scoring));
            break;
        case Closing::Session:
            dialog.setForSession(polling::SettingsTabId::Scoring);
            break;
        case Closing::Cancel:
            dialog.cancel(polling::SettingsTabId::Scoring);
            break;
        }
    }
    // ShowSettingsAndPreferences's part that the start-up does not fake: the tabs filled.
    void openFrom(bool fromBar)
    {
        // The same two flags that ApplySettings uses to tell an opening from the bar from one at
        // the welcome window.
        pollState.continueSessionFromSp = fromBar;
        pollState.continueSession = fromBar;
        pollState.settingPreferences = true;
        dialog.loadPreferenceForms(polling::SettingsLayout::Normal);
    }

    // The tabs write to a list of their own, so their calls do not mix with those of the windows.
    // It stands before the tabs, which are handed it when they are built.
    QStringList tabJournal;
    settingstest::FakeTabs tabs{tabJournal, settingsFlags};
    // A real dialog whose closing buttons call the real start-up, so a press runs the whole way
    // from the tabs through the settings to the roster and the receiver.
    polling::SettingsDialog dialog{
        {.course = config, .bar = pollState, .flags = settingsFlags, .parameters = parameters, .boxes = boxes},
        {.general = tabs.general,
         .registrationAndExport = tabs.registrationAndExport,
         .pollingSession = tabs.pollingSession,
         .scoring = tabs.scoring,
         .sessionLocked = tabs.general},
        {.applySettingsAndShowCommandBar = [this] { startUp.applySettingsAndShowCommandBar(); },
         .welcomeCourseName = [this] { return welcome.courseName(); },
         .satelliteMode = {},
         .clearRosterMessageShown = {}}};
};

class SettingsHandBack : public SettingsHandBackFixture, public ::testing::WithParamInterface<HandBackRow> {};
// The sequence test needs no row, so it gets a class without the parameter interface.
class SettingsHandBackSequence : public SettingsHandBackFixture {};

TEST_P(SettingsHandBack, ReloadsTheRosterAndSendsTheFrequencyAsTheButtonAndTheOpeningSay)
{
    const HandBackRow& row = GetParam();
    // Fills in the course defaults, among them the participation points of "1" that a cancel must
    // leave in place.
    config.setDefaultCourseSettings(pollState);
    // "C" and "B" are 2 and 1, the same as the base's numbers set just below.
    config.settings().general.frequency1 = QStringLiteral("C");
    config.settings().general.frequency2 = QStringLiteral("B");
    pollState.baseFrequency = 2;
    pollState.baseRoom = 1;
    settingsFlags.settingsForSessionOnly = true;
    openFrom(row.fromBar);
    // Entered after openFrom, which fills the tabs. The text then counts as the user's change, and
    // the button decides whether it reaches the settings.
    tabs.scoring.text = QStringLiteral("5");
    // The General tab's rule left the flag so (the letters stay those in use: nothing refused).
    settingsFlags.frequencyChanged = row.frequencyChanged;
    // The opening may have left commands and journal lines of its own. Both lists are emptied so
    // that the counts belong to the button alone.
    receiver.clearCommands();
    journal.clear();

    press(row.button);

    EXPECT_EQ(journal.count(QStringLiteral("LoadRoster")), row.rosterReloads);
    EXPECT_EQ(receiver.commandNames().count(QStringLiteral("22")), row.frequencySends);
    EXPECT_FALSE(settingsFlags.settingsCancelled) << "cleared on every path";
    EXPECT_EQ(settingsFlags.frequencyChanged, row.frequencyChangedAfter);
    EXPECT_EQ(settingsFlags.settingsForSessionOnly, row.sessionOnlyAfter);
    // The test writes no Config.csv itself, so the file can exist only if the button saved it.
    EXPECT_EQ(course.exists(QStringLiteral("SessionData/Config.csv")), row.fileWritten);
    EXPECT_EQ(barWindow.visible, row.fromBar);
    EXPECT_FALSE(pollState.settingPreferences);
    EXPECT_FALSE(pollState.continueSessionFromSp);
    // Setting for the course and setting for the session both take the 5 into memory. Only the
    // file check above tells them apart.
    EXPECT_EQ(config.settings().scoring.participationPoints,
              row.button == Closing::Cancel ? QStringLiteral("1") : QStringLiteral("5"));
    if (row.frequencySends > 0) {
        EXPECT_EQ(pollState.baseFrequency, 2);
        EXPECT_EQ(pollState.baseRoom, 1);
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The twelve rows are all combinations of two openings, three buttons and a changed or unchanged
// frequency. Course and Session reload the roster once, Cancel never does. A send needs the bar, a
// changed frequency and no cancel, and it alone clears frequencyChanged. Only Course writes the
// file and clears the session-only flag.
INSTANTIATE_TEST_SUITE_P(
    OpeningsButtonsAndFrequency, SettingsHandBack,
    ::testing::Values(
        //          name                               bar    button            freq   roster sends  freqAft sessOnly file
        HandBackRow{"WelcomeCourse", false, Closing::Course, false, 1, 0, false, false, true},
        HandBackRow{"WelcomeCourseFrequencyChanged", false, Closing::Course, true, 1, 0, true, false, true},
        HandBackRow{"WelcomeSession", false, Closing::Session, false, 1, 0, false, true, false},
        HandBackRow{"WelcomeSessionFrequencyChanged", false, Closing::Session, true, 1, 0, true, true, false},
        HandBackRow{"WelcomeCancel", false, Closing::Cancel, false, 0, 0, false, true, false},
        HandBackRow{"WelcomeCancelFrequencyChanged", false, Closing::Cancel, true, 0, 0, true, true, false},
        HandBackRow{"BarCourse", true, Closing::Course, false, 1, 0, false, false, true},
        HandBackRow{"BarCourseFrequencyChanged", true, Closing::Course, true, 1, 1, false, false, true},
        HandBackRow{"BarSession", true, Closing::Session, false, 1, 0, false, true, false},
        HandBackRow{"BarSessionFrequencyChanged", true, Closing::Session, true, 1, 1, false, true, false},
        HandBackRow{"BarCancel", true, Closing::Cancel, false, 0, 0, false, true, false},
        HandBackRow{"BarCancelFrequencyChanged", true, Closing::Cancel, true, 0, 0, true, true, false}),
    polltest::RowName<HandBackRow>);

// Guards the clearing of settingsCancelled. If a cancel left it set, the next closing would also
// count as cancelled and the roster would not be reloaded.
TEST_F(SettingsHandBackSequence, ASetForCourseAfterACancelFromTheWelcomeWindowReloadsTheRoster)
{
    openFrom(false);
    press(Closing::Cancel);
    EXPECT_EQ(journal.count(QStringLiteral("LoadRoster")), 0);

    openFrom(false);
    press(Closing::Course);
    // The journal is not emptied between the two closings, so 1 is the total of both.
    EXPECT_EQ(journal.count(QStringLiteral("LoadRoster")), 1);
}

// --- The resume ---

TEST_F(SessionStartUpTest, ResumeTakesTheLatestLogAndGoesOnAfterItsQuestions)
{
    // The expected log has the later name but is written first, so the choice goes by the name and
    // not by the order of writing. 2609140815 is later than 2609131200, although its last four
    // digits are smaller.
    course.write(QStringLiteral("SessionData/L2609140815.csv"), "x\r\n");
    course.write(QStringLiteral("SessionData/L2609131200.csv"), "y\r\n");
    // Set by hand, because the welcome loop that normally surrounds the resume does not run here.
    pollState.startUpMode = true;
    // The web start is pressed only if a web-voting configuration exists and voting is enabled in
    // the settings. This flag is the fixture's answer to the first question.
    webConfig = true;
    config.settings().general.enableRemoteVoting = true;
    settingsFlags.settingsForSessionOnly = true;

    startUp.resumeLastSession();

    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData/L2609140815.csv"));
    EXPECT_FALSE(settingsFlags.settingsForSessionOnly);
    // The start button is pressed before the window that carries it is unloaded.
    EXPECT_EQ(journal, (QStringList{"FillQuestionCombo", "welcome cmdStartSession", "welcome unload"}));
    EXPECT_EQ(model.questionCounter, 1) << "a log without questions: the next question is the first";
    EXPECT_FALSE(pollState.startUpMode);
}

TEST_F(SessionStartUpTest, ResumeWithoutALogNamesANewOneAndSendsNoWebStart)
{
    // Voting is enabled but webConfig keeps its default of false, so the setting alone must not
    // press the start button.
    config.settings().general.enableWebVoting = true;

    startUp.resumeLastSession();

    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData/L2609140930.csv"));
    EXPECT_FALSE(journal.contains(QStringLiteral("welcome cmdStartSession"))) << "no web-voting configuration";
}

TEST_F(SessionStartUpTest, MakeSessionFileNameKeepsTheFirstName)
{
    startUp.makeSessionFileName();
    // Five minutes later a newly made name would end in 0935. The name keeps its 0930 because a
    // session that already has a name is left alone.
    clock.advance(5 * 60 * 1000);
    startUp.makeSessionFileName();
    EXPECT_EQ(pollState.sessionLogName, QStringLiteral("SessionData/L2609140930.csv"));
}

TEST_F(SessionStartUpTest, PerformExitOfTheActionsIsTheExits)
{
    // Queued before the call, since a scripted box needs its answer ready when it is shown.
    boxes.answerNext(MsgAnswer::Yes);
    startUp.performExit(false, true);
    // The exit object notes the request in the shared poll state, so the flag shows that the
    // start-up passed the call on to it.
    EXPECT_TRUE(pollState.baseExitRequested);
}

} // namespace
} // namespace startuptest
