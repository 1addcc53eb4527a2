// The dialogs as poll control uses them: the question dialog before a poll, the frequency
// warning before it, the question on the fly, and the notice at the end of the final-vote wait.
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "polling/receiver/PollCore.h"
#include "polling/session_window/widgets/OnTheFlyWindow.h"
#include "polling/session_window/widgets/QuestionDialog.h"
#include "tests/polling/receiver/PollFixture.h"
#include "tests/polling/session_window/widgets/PollDialogsFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Joins the real poll core to the dialogs so that a test can start a poll and see which windows it
// opens. The shared parts, such as the clock, the settings and the dialogs, come from the base
// class and are therefore built before the members here that refer to them.
class PollDialogsPollTest : public ::testing::Test, protected dialogtest::PollDialogsParts {
protected:
    PollDialogsPollTest()
    {
        config.settings().pollingSession.timerText = QStringLiteral("0");
        config.settings().pollingSession.showGridText = QStringLiteral("FALSE");
        // Runs once every member is built, as the link belongs to the core. It is an EXPECT
        // because an ASSERT returns from its function, which a constructor does not allow.
        EXPECT_TRUE(link.findBase());
        // These two put the state where togglePolling starts a poll instead of ending one.
        state.foundBase = 1;
        state.phase = polling::PollPhase::Idle;
    }

    void askWithTheDialog() { config.settings().pollingSession.showQuestionBoxText = QStringLiteral("TRUE"); }
    // Without this the frequency warning may come before the poll, and a callback meant for the
    // question dialog would meet the wrong window.
    void noWarning() { state.warnBaseCode = false; }
    void clickDialog(const char* button) const
    {
        // The button is found by object name inside the dialog, so the dialog must be loaded when
        // this is called.
        click(dialogs.questionDialog()->findChild<QPushButton*>(QString::fromLatin1(button)));
    }

    // The order of the members from here on matters: the core refers to those above it, so it is
    // built after them and destroyed before them.
    receiversim::SimulatedReceiver receiver{clock};
    polling::Registrations registrations{boxes, openCourse, &logs};
    testsupport::RecordingVoteGrid grid;
    polling::TickStatistics stats;
    polling::WebVotingState webState;
    testsupport::RecordingWebVoting web;
    testsupport::RecordingAnswerStrip strip;
    testsupport::RecordingRollCallWindow rollCall;
    testsupport::RecordingRemoteIdDialog idDialog;
    polltest::RecordingBar controls{state};
    polltest::RecordingRecords records{state};
    polling::PollViews views{.bar = controls,
                             .dialogs = dialogs,
                             .records = records,
                             .chart = chart,
                             .answerStrip = strip,
                             .grid = grid,
                             .rollCall = rollCall,
                             .remoteIdDialog = idDialog};
    polling::WebVoting webVoting{.satellite = satellite, .state = webState, .hooks = web};
    platform::UnreachableSlideShow slides;
    platform::NoKeys keys;
    polling::PollCore core{{.clock = clock,
                            .boxes = boxes,
                            .hid = receiver,
                            .slideShow = slides,
                            .keys = keys,
                            .logs = logs,
                            .state = state,
                            .model = model,
                            .tickStatistics = stats,
                            .course = config,
                            .registrations = registrations,
                            .correctAnswers = correctAnswers,
                            .web = webVoting,
                            .views = views},
                           {.liveTimers = false}};
    // Shorthands into the core, which must stay declared after it.
    polling::ReceiverLink& link = core.link;
    polling::PollController& controller = core.controller;
};

TEST_F(PollDialogsPollTest, AStartAsksTheQuestionDialogThenPolls)
{
    askWithTheDialog();
    noWarning();
    writeQuestionList("Photosynthesis,b\r\n");
    dialogs.fillQuestionCombo();
    // Set up before the poll is started, because togglePolling does not return until the dialog is
    // closed. The callback has to click a button, or the test would wait in the dialog.
    onceWhenShown([&] {
        EXPECT_TRUE(dialogs.questionDialogVisible());
        EXPECT_TRUE(controls.calls.contains(QStringLiteral("HideClock")));
        clickDialog("CmdOK");
    });

    controller.togglePolling();

    EXPECT_EQ(state.phase, polling::PollPhase::Running);
    EXPECT_GE(menuUnloads, 1);
    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Photosynthesis"));
    // The file's small b counts as the second answer, A being 1.
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 2);
    // The question was stored under number 1 and the counter already points to the next one.
    EXPECT_EQ(model.questionCounter, 2);
    EXPECT_EQ(chart.header, QStringLiteral("Photosynthesis"));
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Photosynthesis")), 2);
}

TEST_F(PollDialogsPollTest, ACancelledDialogStartsNoPoll)
{
    askWithTheDialog();
    noWarning();
    dialogs.fillQuestionCombo();
    onceWhenShown([&] { clickDialog("CmdCancel"); });

    controller.togglePolling();

    EXPECT_EQ(state.phase, polling::PollPhase::Idle);
    // A cancelled question uses up no number, so the next start asks for question 1 again.
    EXPECT_EQ(model.questionCounter, 1);
    EXPECT_TRUE(controls.loanEnabled);
}

TEST_F(PollDialogsPollTest, TheFrequencyWarningComesFirstWithTheQuestionOnTheFlyHidden)
{
    // The warning flag is left set here, unlike in the other tests that start a poll, so the
    // warning comes up.
    config.settings().general.frequencyAlert = QStringLiteral("1");
    dialogs.fillQuestionCombo();
    dialogs.openOnTheFly();
    // Starts as true so that the check below also fails if the callback never runs.
    bool onTheFlyShownDuringWarning = true;
    // Only looks and clicks nothing, so the warning has to end without help.
    onceWhenShown([&] { onTheFlyShownDuringWarning = dialogs.onTheFlyVisible(); });

    controller.togglePolling();

    EXPECT_FALSE(onTheFlyShownDuringWarning);
    EXPECT_GE(clock.elapsedMs(), 5000); // it closed by itself
    EXPECT_TRUE(state.warnBaseCode);    // its box was left ticked
    // The question on the fly is hidden just for the warning and is back once the poll runs.
    EXPECT_TRUE(dialogs.onTheFlyVisible());
    EXPECT_EQ(state.phase, polling::PollPhase::Running);
}

TEST_F(PollDialogsPollTest, AQuestionOnTheFlyTakesTheNextFreeAnswerEntry)
{
    noWarning();
    // Two titles from the file and the default Question 1 make three items, so the typed
    // question's answer lands in entry 4 and the file's entries stay as they were.
    writeQuestionList("First,A\r\nSecond,B\r\n");
    dialogs.fillQuestionCombo();
    dialogs.openOnTheFly();
    type(dialogs.onTheFly()->findChild<QLineEdit*>(QStringLiteral("TxtTitle")), QStringLiteral("Ramp"));
    type(dialogs.onTheFly()->findChild<QLineEdit*>(QStringLiteral("txtPassword")), QStringLiteral("d"));

    controller.togglePolling();

    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Ramp"));
    EXPECT_EQ(dialogs.titleList().answers().entry(1), (polling::QuestionAnswerEntry{"First", "A"}));
    EXPECT_EQ(dialogs.titleList().answers().entry(4), (polling::QuestionAnswerEntry{"Ramp", "d"}));
    // The entry keeps the letter as typed, a small d, while the lookup by title gives its number,
    // 4.
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Ramp")), 4);
    // The typed title does not go to the end of the list: the default title remains last.
    EXPECT_EQ(dialogs.titleList().items().last().text, QStringLiteral("Question 1"));
}

TEST_F(PollDialogsPollTest, TheEndOfTheFinalVoteWaitUnloadsTheNotice)
{
    dialogs.showNotice();
    // Without this check the null pointer expected below would prove nothing, as a notice that
    // never opened would pass too.
    ASSERT_TRUE(dialogs.noticeVisible());
    // Called directly, so the test needs neither a running poll nor the wait itself.
    controller.onFinalVoteWaitElapsed();
    EXPECT_EQ(dialogs.notice(), nullptr);
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmMessage")));
}

} // namespace
