/*
 * Runs the poll logic of polling::PollCore against a simulated receiver, a fake clock and
 * recording windows, so that a test can drive a poll and read back what it did. The recording
 * classes keep the last value set or append a line to a list, and some then run a hook filled in
 * by the test, which is how a dialog's answer or an event in the middle of a call gets in.
 * PollFixture owns these objects, hands them to the core through coreServices(), finds the
 * receiver and leaves the state Idle. From there a test starts a poll with startPoll() and moves
 * it on with tick(). One PollState is shared throughout, and member order matters because later
 * members are built from earlier ones.
 */
#pragma once

#include "foundation/Logs.h"
#include "foundation/WebServiceClient.h"
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "polling/receiver/InstructorRemote.h"
#include "polling/receiver/PollCore.h"
#include "polling/receiver/PollClock.h"
#include "polling/receiver/PollController.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/receiver/ReceiverTick.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/model/PollState.h"
#include "tests/support/DebugLogTexts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCoursesViews.h"
#include "tests/support/RecordingResultsViews.h"
#include "tests/support/RecordingWebVoting.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tools/receiver-sim/SimulatedReceiver.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <string>

namespace polltest {

// The name of a table row in test names: the row's own name field.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row)
{
    // googletest takes letters, digits and underscores in these names and wants them unique within
    // a suite, so a row's name field has to keep to that.
    return row.param.name;
}

// The command bar's controls as the poll code leaves them, with the calls that have no state.
class RecordingBar final : public polling::CommandBarControls {
public:
    // Keeps a reference, so the PollState must outlive the bar and later changes to it are seen
    // here.
    explicit RecordingBar(const polling::PollState& state) : state_(state) {}

    // The caption is worked out from the state at the moment of the call. The list therefore shows
    // what the button read at each notification, even if the state has moved on since, and a
    // repeated notification adds a repeated entry.
    void startTextChanged() override { startTexts << state_.startButtonCaption(); }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void setLoanEnabled(bool enabled) override { loanEnabled = enabled; }
    void setMinimiseEnabled(bool enabled) override { minimiseEnabled = enabled; }
    void setDisplayText(const QString& text) override { displayText = text; }
    // Gives back the text last set, so code that reads the clock's text to work on it sees its own
    // earlier output. It is empty until a test or the poll code sets one.
    [[nodiscard]] QString clockText() const override { return timer; }
    void setClockText(const QString& text) override
    {
        timer = text;
        timerTexts << text;
    }
    void setClockBackColor(polling::Rgb color) override
    {
        timerColor = color;
        timerColors << color;
    }
    void setClockVisible(bool visible) override { timerVisible = visible; }
    void setCountText(const QString& text) override { count = text; }
    void setCountVisible(bool visible) override { countVisible = visible; }
    // Leaves a line in calls and nothing else: timerVisible follows setClockVisible() alone, so a
    // test on visibility has to look at the right one of the two.
    void showClock() override { calls << QStringLiteral("ShowClock"); }
    void hideClock() override { calls << QStringLiteral("HideClock"); }
    void applyCommandBarSize() override { calls << QStringLiteral("ApplyCommandBarSize"); }
    void makeTopMost() override { calls << QStringLiteral("makeTopMost"); }

    QStringList startTexts;
    bool startEnabled = true;
    bool loanEnabled = true;
    bool minimiseEnabled = true;
    QString displayText = QStringLiteral("DISPLAY");
    QString timer;
    // The full sequence of texts, next to timer, which holds the last one; a text that is set
    // twice is listed twice.
    QStringList timerTexts;
    polling::Rgb timerColor;
    QList<polling::Rgb> timerColors;
    bool timerVisible = false;
    QString count;
    bool countVisible = false;
    QStringList calls;

private:
    const polling::PollState& state_;
};

// The question dialog, the frequency warning, the on-the-fly window, the notice and the menu.
class RecordingWindows final : public polling::PollWindows {
public:
    // The flag is the test's to set. Neither showing the dialog nor pressing its OK changes it, so
    // a test that wants the dialog to close must clear it.
    [[nodiscard]] bool questionDialogVisible() const override { return questionDialog; }
    void pressQuestionDialogOk() override { calls << QStringLiteral("questionDialog OK"); }
    [[nodiscard]] bool showQuestionDialog() override
    {
        // Recorded before the hook runs, so whatever the hook causes is listed after the dialog's
        // own entry.
        calls << QStringLiteral("ShowQuestionDialog");
        if (onQuestionDialog)
            return onQuestionDialog();
        // Without a hook the dialog counts as not confirmed, and the call returns at once.
        return false;
    }
    void setQuestionDialogLastTitle(const QString& title) override { lastTitle = title; }
    void setQuestionAnswerEntry(int n, const QString& title, const QString& answerText) override
    {
        // Title and answer go in with one arg() call so that a "%3" inside the title stays as it
        // is instead of being replaced by the answer. Entry 2 with title "Q" and answer "B" gives
        // "2|Q|B".
        answerEntries << QStringLiteral("%1|%2|%3").arg(n).arg(title, answerText);
    }
    [[nodiscard]] bool frequencyWarningVisible() const override { return frequencyWarning; }
    void pressFrequencyWarningOk() override { calls << QStringLiteral("frequencyWarning OK"); }
    void showFrequencyWarning() override { calls << QStringLiteral("ShowFrequencyWarning"); }
    // As in the program, only a loaded window can be shown, and without one the boxes read
    // empty.
    [[nodiscard]] bool onTheFlyVisible() const override { return onTheFly; }
    void setOnTheFlyVisible(bool visible) override
    {
        // A window that is not loaded is left alone without a record, so a missing "onTheFly
        // shown" can mean that nothing was loaded.
        if (!onTheFlyLoaded)
            return;
        onTheFly = visible;
        // Recorded for a repeated call too, even when the window already was in that state. Hiding
        // keeps the window loaded and its texts readable.
        calls << (visible ? QStringLiteral("onTheFly shown") : QStringLiteral("onTheFly hidden"));
    }
    [[nodiscard]] QString onTheFlyTitle() const override { return onTheFlyLoaded ? onTheFlyTitleText : QString(); }
    void setOnTheFlyTitle(const QString& title) override
    {
        if (onTheFlyLoaded)
            onTheFlyTitleText = title;
    }
    [[nodiscard]] QString onTheFlyAnswer() const override { return onTheFlyLoaded ? onTheFlyAnswerText : QString(); }
    void openOnTheFly() override
    {
        // Opening replaces a loaded window: calls then gets "onTheFly unloaded" followed by
        // "onTheFly opened". With none loaded, the unload returns early and the second line stands
        // alone.
        unloadOnTheFly();
        onTheFlyLoaded = true;
        onTheFly = true;
        onTheFlyTitleText.clear();
        onTheFlyAnswerText.clear();
        calls << QStringLiteral("onTheFly opened");
    }
    void unloadOnTheFly() override
    {
        // Unloading twice leaves one record, so the list counts real unloads, not requests.
        if (!onTheFlyLoaded)
            return;
        onTheFlyLoaded = false;
        onTheFly = false;
        onTheFlyTitleText.clear();
        onTheFlyAnswerText.clear();
        calls << QStringLiteral("onTheFly unloaded");
    }
    void unloadNotice() override { calls << QStringLiteral("unloadNotice"); }
    void unloadMenu() override { calls << QStringLiteral("unloadMenu"); }

    // A window the menu opened earlier, shown, with its boxes as the test fills them.
    void loadOnTheFly()
    {
        // Adds nothing to calls and clears no text, so a test may fill the boxes before or after
        // this and its expected list starts empty.
        onTheFlyLoaded = true;
        onTheFly = true;
    }

    bool questionDialog = false;
    bool frequencyWarning = false;
    bool onTheFlyLoaded = false;
    bool onTheFly = false; // shown
    QString onTheFlyTitleText;
    QString onTheFlyAnswerText;
    QString lastTitle;
    QStringList answerEntries;
    // Stands for the user's time in the dialog: it may change state or fields and its result is
    // what showQuestionDialog() returns.
    std::function<bool()> onQuestionDialog;
    QStringList calls;
};

// The session-record steps, recorded in order with the log name they ran under.
class RecordingRecords final : public polling::PollRecords {
public:
    explicit RecordingRecords(const polling::PollState& state) : state_(state) {}

    void writeSessionLog() override
    {
        // The name is copied into the entry before the hook runs, so a hook or a later step that
        // changes sessionLogName does not alter what was recorded.
        calls << QStringLiteral("WriteSessionLog ") + state_.sessionLogName;
        if (onWriteSessionLog)
            onWriteSessionLog();
    }
    void writeAnswersAtHand() override
    {
        calls << QStringLiteral("WriteAnswersAtHand ") + state_.sessionLogName;
        if (onWriteAnswersAtHand)
            onWriteAnswersAtHand();
    }
    void captScreen() override
    {
        calls << QStringLiteral("Capt_Screen");
        if (onCaptScreen)
            onCaptScreen();
    }
    void saveChartImage() override { calls << QStringLiteral("SaveChartImage"); }
    void terminateProgram() override
    {
        calls << QStringLiteral("TerminateProgram");
        // With no hook set this returns to its caller, unlike a real end of the program, so code
        // after the call still runs in the test.
        if (onTerminateProgram)
            onTerminateProgram();
    }

    QStringList calls;
    // A suite that wires the real session log and exit behind the recording.
    std::function<void()> onWriteSessionLog;
    std::function<void()> onWriteAnswersAtHand;
    std::function<void()> onTerminateProgram;
    // The capture lets events run: what a press or a tick does meanwhile.
    std::function<void()> onCaptScreen;

private:
    const polling::PollState& state_;
};

// Notes the direction of each attempt and answers with reachable. Attempts are listed even while
// reachable is false, which tells "tried and failed" from "did not try".
class ScriptedSlideShow final : public platform::SlideShow {
public:
    [[nodiscard]] bool stepSlide(bool forward) override
    {
        steps << forward;
        return reachable;
    }
    bool reachable = false;
    QList<bool> steps;
};

// Presses and releases share one list, so their order and nesting can be checked; a key appears as
// the decimal number of its VirtualKey.
class RecordingKeys final : public platform::Keys {
public:
    void keyDown(platform::VirtualKey key) override { events << QStringLiteral("down %1").arg(int(key)); }
    void keyUp(platform::VirtualKey key) override { events << QStringLiteral("up %1").arg(int(key)); }
    QStringList events;
};

// The poll logic on a simulated receiver and a fake clock, with recording windows around it.
class PollFixture : public ::testing::Test {
protected:
    // The members are initialised in the order of their declaration, so coreServices() runs when
    // core is due and finds its objects built. The two callbacks use performExits and startDone,
    // which come after core, and so must not run before the fixture is complete.
    explicit PollFixture(bool debugMode = false, bool k12 = false)
        : config(polling::CourseSettingsEnvironment{k12, 1, 0, 0, {}}, openCourse),
          core(coreServices(), {.debugMode = debugMode, .liveTimers = false},
               {.performExit = [this] { ++performExits; },
                .startDone = [this] {
                    // Calling an empty std::function throws, and tests that do not care about the
                    // start leave it empty.
                    if (startDone)
                        startDone();
                }})
    {
        // The log's path and level are set before findBase(), so whatever the link logs from the
        // first call on lands in the course folder.
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
        logs.setDiagnosticLevel(5);
        pollState.sessionLogName = QStringLiteral("SessionData/L2609140930.csv");
        // Reads the model when asked rather than copying a number now, so the grid follows a voter
        // count that a test sets later.
        grid.voterCount = [this] { return model.voterCount; };
        // The settings are held as text, so numbers and truth values are spelled out. A test that
        // needs others overwrites them before it starts its poll.
        config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
        config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
        config.settings().pollingSession.chartTypeText = QStringLiteral("1");
        config.settings().pollingSession.timerText = QStringLiteral("0");
        config.settings().pollingSession.showQuestionBoxText = QStringLiteral("FALSE");
        config.settings().general.frequency1 = QStringLiteral("A");
        config.settings().general.frequency2 = QStringLiteral("A");
        config.settings().general.frequencyAlert = QStringLiteral("1");
        pollState.instructorId = QStringLiteral("12AB348D");
        // The start-up's end: receiver found and set up, the start button ready.
        EXPECT_TRUE(link.findBase());
        // findBase() opens the receiver but leaves foundBase alone, so its caller has to set it.
        // EXPECT is used above because googletest's ASSERT macros return from the function, which
        // a constructor does not allow.
        pollState.foundBase = 1;
        pollState.phase = polling::PollPhase::Idle;
    }

    polling::PollCore::Services coreServices()
    {
        // The objects named here are declared before core and thus exist when the constructor
        // calls this; a new service has to be declared above core as well.
        return {.clock = clock,
                .boxes = boxes,
                .hid = receiver,
                .slideShow = slides,
                .keys = keys,
                .logs = logs,
                .state = pollState,
                .model = model,
                .tickStatistics = stats,
                .course = config,
                .registrations = registrations,
                .correctAnswers = answers,
                .web = webVoting,
                .views = views};
    }

    // The tick's services, for a second tick over the same session.
    polling::ReceiverTick::Services tickServices()
    {
        // Link, recorder, poll clock and instructor remote are the core's own. A second tick built
        // on them goes on with the link's expected buffer number instead of one of its own.
        return {.clock = clock,
                .logs = logs,
                .state = pollState,
                .link = link,
                .model = model,
                .recorder = recorder,
                .tickStatistics = stats,
                .course = config,
                .views = views,
                .pollClock = pollClock,
                .instructorRemote = instructorRemote};
    }

    // One receiver tick as the timer runs it.
    void tick() { receiverTick.onTick(); }
    // A tick that asks for the buffer, then one that reads what was served.
    void tickTwice()
    {
        tick();
        tick();
    }

    // A poll started with the button and served by the next tick.
    void startPoll()
    {
        controller.togglePolling();
        tick();
        // A failed ASSERT leaves startPoll() but not the test that called it, which carries on
        // unless it checks HasFatalFailure().
        ASSERT_TRUE(pollState.polling);
    }

    // The texts of the debug log's records, without their date and time.
    QStringList debugLines() const { return testsupport::debugLogTexts(course); }

    // The receiver's commands by name from the given position on.
    QStringList commandsFrom(int first) const { return receiver.commandNames().mid(first); }

    // First, so it is destroyed last: the logs and the course objects below work in its folder.
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    // Shared by the logs, the receiver and the core, so one advance moves time for them together.
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::Logs logs{clock, openCourse};
    polling::PollState pollState;
    receiversim::SimulatedReceiver receiver{clock};
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, openCourse, &logs};
    testsupport::RecordingVoteGrid grid;
    polling::SessionModel model;
    polling::TickStatistics stats;
    polling::CorrectAnswerTable answers;
    foundation::SatelliteState satellite;
    polling::WebVotingState webState;
    testsupport::RecordingWebVoting web;
    testsupport::RecordingResultsChart histogram;
    testsupport::RecordingAnswerStrip strip;
    testsupport::RecordingRollCallWindow rollCall;
    testsupport::RecordingRemoteIdDialog idDialog;
    RecordingBar controls{pollState};
    RecordingWindows windows;
    RecordingRecords records{pollState};
    ScriptedSlideShow slides;
    RecordingKeys keys;
    polling::PollViews views{.bar = controls,
                             .dialogs = windows,
                             .records = records,
                             .chart = histogram,
                             .answerStrip = strip,
                             .grid = grid,
                             .rollCall = rollCall,
                             .remoteIdDialog = idDialog};
    polling::WebVoting webVoting{.satellite = satellite, .state = webState, .hooks = web};
    // Declared after what coreServices() hands over and before the references below, which point
    // into it.
    polling::PollCore core;
    polling::ReceiverLink& link = core.link;
    polling::VoteRecorder& recorder = core.recorder;
    polling::PollClock& pollClock = core.pollClock;
    polling::PollController& controller = core.controller;
    polling::InstructorRemote& instructorRemote = core.instructorRemote;
    polling::ReceiverTick& receiverTick = core.tick;
    int performExits = 0;
    // A poll's start is done (the program serves an exit kept meanwhile).
    std::function<void()> startDone;
};

} // namespace polltest
