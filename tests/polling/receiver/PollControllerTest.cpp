/*
 * Drives the start and stop of a poll through the controller and checks the question record,
 * buttons, clock text, receiver requests, web calls and log writes that change with them.
 * togglePolling() sets up or ends the question and raises a request, which the next tick serves,
 * so tests call tick() where the receiver's state or the stop's log write matters. A stop also
 * opens the final-vote wait, whose end writes the log a second time. Further tests cover what
 * refuses or interrupts a start and how a new question gets its title, answer and points.
 */
#include "PollFixture.h"

using polltest::PollFixture;

namespace {

class PollControlTest : public PollFixture {};

TEST_F(PollControlTest, AStartSetsUpTheNextQuestionAndAsksTheTickToStartTheReceiver)
{
    pollState.showGrid = true;

    controller.togglePolling();

    // The counter names the next free question: question 1 is filled in while it stands at 1, and
    // it then moves on to 2.
    const polling::SessionQuestionRecord& q = model.sessionQuestions(1);
    EXPECT_EQ(q.title, QStringLiteral("Question 1"));
    EXPECT_EQ(q.startTime, QStringLiteral("09:30:00"));
    EXPECT_EQ(q.chartType, 1);
    EXPECT_EQ(q.anonymous, 0);
    EXPECT_EQ(model.questionCounter, 2);
    EXPECT_EQ(histogram.header, QStringLiteral("Question 1"));
    EXPECT_EQ(histogram.shownQuestion, 1);
    EXPECT_EQ(windows.lastTitle, QStringLiteral("Question 1"));
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
    // The caption changes at once, but polling stays false until a tick serves the start request;
    // the timer reads "Wait" in the meantime.
    EXPECT_FALSE(pollState.polling);
    EXPECT_TRUE(link.state().baseStartRequested);
    EXPECT_EQ(controls.timer, QStringLiteral("Wait"));
    EXPECT_EQ(controls.timerColor, polling::ClockColors::White);
    EXPECT_TRUE(controls.countVisible);
    EXPECT_EQ(controls.count, QStringLiteral("0"));
    EXPECT_FALSE(controls.minimiseEnabled);
    EXPECT_FALSE(controls.loanEnabled);
    // The start button must stay usable because it is now the stop button.
    EXPECT_TRUE(controls.startEnabled);
    EXPECT_TRUE(controls.calls.contains(QStringLiteral("ShowClock")));
    // Seconds since midnight, 34200, the same moment as the start time text 09:30:00.
    EXPECT_EQ(model.pollStartTime, 9 * 3600 + 30 * 60);
    EXPECT_EQ(web.calls, QStringList{QStringLiteral("cmdStartPolling")});
    EXPECT_TRUE(web.voteTimer);
    EXPECT_EQ(records.calls, QStringList{QStringLiteral("Capt_Screen")}); // once, at the start
    EXPECT_TRUE(grid.visible);
    // The chart type is locked while the poll runs and is offered again after a stop. There is no
    // later question to move on to, so Next is off.
    EXPECT_FALSE(histogram.buttons[polling::ChartButton::Type]);
    EXPECT_TRUE(histogram.buttons[polling::ChartButton::Previous]);
    EXPECT_FALSE(histogram.buttons[polling::ChartButton::Next]);
}

TEST_F(PollControlTest, AStopWithTheButtonEndsThePollAndStartsTheFinalVoteWait)
{
    startPoll();
    // Cleared so that the exact lists below hold only what the stop itself causes.
    records.calls.clear();
    web.calls.clear();
    clock.advance(42000);

    controller.togglePolling();

    EXPECT_FALSE(pollState.polling);
    EXPECT_TRUE(link.state().baseStopRequested);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    // The caption is back to START before the receiver has stopped, so the button is disabled and
    // cannot begin a new poll in between.
    EXPECT_FALSE(controls.startEnabled);
    EXPECT_TRUE(controls.minimiseEnabled);
    EXPECT_TRUE(controls.loanEnabled);
    EXPECT_EQ(controls.timer, QStringLiteral("Done"));
    EXPECT_EQ(controls.timerColor, polling::ClockColors::Red);
    EXPECT_EQ(model.sessionQuestions(1).stopTime, QStringLiteral("09:30:42"));
    EXPECT_TRUE(controller.finalVoteWait().isEnabled());
    EXPECT_EQ(controller.finalVoteWait().interval(), 4000);
    // EndPolling waits for the tick that stops the receiver.
    EXPECT_EQ(web.calls, QStringList{"StartFinalVoteWait"});
    EXPECT_TRUE(pollState.webPollEndDue);
    EXPECT_FALSE(web.voteTimer);
    EXPECT_EQ(records.calls, QStringList{QStringLiteral("Capt_Screen")}); // the image after the stop
}

TEST_F(PollControlTest, TheEndOfTheFinalVoteWaitWritesTheLogAgainAndHidesTheClock)
{
    startPoll();
    controller.togglePolling();
    // This tick serves the stop and writes the log for the first time. Clearing the records after
    // it leaves just the write made at the end of the wait.
    tick();
    records.calls.clear();
    // Shown by hand, so that the test can tell that the end of the wait hides them.
    controls.timerVisible = controls.countVisible = true;

    controller.onFinalVoteWaitElapsed();

    EXPECT_FALSE(controller.finalVoteWait().isEnabled());
    EXPECT_EQ(records.calls, QStringList{QStringLiteral("WriteSessionLog SessionData/L2609140930.csv")});
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("unloadNotice")));
    EXPECT_FALSE(controls.timerVisible);
    EXPECT_FALSE(controls.countVisible);
    EXPECT_EQ(controls.calls.last(), QStringLiteral("ApplyCommandBarSize"));
}

// The web service answers each request in 5 s. The stop's log write fetches the last votes and
// posts the stopped question's totals; merging the fetched votes lets events run, and by then
// the 4 s final-vote wait has fallen due. The wait's own fetch comes after the stop's totals.
TEST_F(PollControlTest, AFinalVoteWaitDueDuringTheStopsWriteEndsAfterTheStopsTotals)
{
    constexpr int kServiceMs = 5000;
    config.settings().general.enableWebVoting = true;
    startPoll();
    QStringList order;
    int writes = 0;
    // The hook plays a slow log write: 5 s pass and then events run before it returns. Each write
    // leaves a fetch and a totals entry, so a second write started inside the first would show up
    // as "fetch 1", "fetch 2".
    records.onWriteSessionLog = [&] {
        const int write = ++writes;
        order << QStringLiteral("fetch %1").arg(write);
        clock.advance(kServiceMs);
        clock.processEvents(); // the merged votes' grid update
        order << QStringLiteral("totals %1").arg(write);
    };
    // The wait's timer as the event loop fires it once it is due.
    qint64 waitStarted = 0;
    clock.onProcessEvents([&] {
        // The first write takes 5000 ms, more than the 4000 ms of the wait, so the handler is
        // entered while that write is still running and has to put its own write off. Events run
        // again during the second write; unless the wait is disabled by then, the handler is
        // called once more.
        const polling::BarTimer& wait = controller.finalVoteWait();
        if (wait.isEnabled() && clock.elapsedMs() - waitStarted >= wait.interval())
            controller.onFinalVoteWaitElapsed();
    });
    controller.togglePolling(); // stop
    // The event handler holds this variable by reference, so the value set here is the one it
    // measures from during the tick.
    waitStarted = clock.elapsedMs();
    ASSERT_EQ(controller.finalVoteWait().interval(), 4000);

    tick();

    EXPECT_EQ(order, (QStringList{"fetch 1", "totals 1", "fetch 2", "totals 2"}));
    EXPECT_FALSE(controller.finalVoteWait().isEnabled());
    // The log is written twice, but the closing steps of the wait run once.
    EXPECT_EQ(windows.calls.count(QStringLiteral("unloadNotice")), 1);
    EXPECT_FALSE(controls.countVisible);
    EXPECT_TRUE(controls.startEnabled);
    EXPECT_FALSE(pollState.polling);
}

// A wait that falls due only after the stop's write ends by its timer alone, once.
TEST_F(PollControlTest, AFinalVoteWaitDueAfterTheStopsWriteEndsOnceByItsTimer)
{
    config.settings().general.enableWebVoting = true;
    startPoll();
    controller.togglePolling();
    tick();
    records.calls.clear();

    // No write is running now, so the handler writes the log itself. The single entry expected
    // below shows that onStopWritten() does not add another.
    controller.onFinalVoteWaitElapsed();
    controller.onStopWritten(); // a later stop's end finds nothing due

    EXPECT_EQ(records.calls, QStringList{QStringLiteral("WriteSessionLog SessionData/L2609140930.csv")});
    EXPECT_FALSE(controller.finalVoteWait().isEnabled());
}

TEST_F(PollControlTest, WithoutWebVotingANewStartCancelsThePendingSecondWrite)
{
    startPoll();
    controller.togglePolling();
    tick();
    ASSERT_TRUE(controller.finalVoteWait().isEnabled());

    // This press starts question 2, which moves the counter to 3. The wait has to be switched off
    // with it, or its log write would fall into the new poll.
    controller.togglePolling();

    EXPECT_FALSE(controller.finalVoteWait().isEnabled());
    EXPECT_EQ(model.questionCounter, 3);
}

TEST_F(PollControlTest, WithWebVotingAStartDuringTheFinalVoteWaitIsRefused)
{
    config.settings().general.enableWebVoting = true;
    startPoll();
    controller.togglePolling();
    tick();
    records.calls.clear();

    // The last web votes are still to be fetched when the wait ends, so the start is turned down
    // before it changes anything: counter, caption and records stay as they were.
    controller.togglePolling();

    EXPECT_TRUE(controller.finalVoteWait().isEnabled());
    EXPECT_EQ(model.questionCounter, 2);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_TRUE(records.calls.isEmpty());
}

TEST_F(PollControlTest, AnAnonymousPollHidesTheAnswerColoursUntilAStopWithTheButton)
{
    satellite.anonymousQuestion = true;
    pollState.phase = polling::PollPhase::Idle;
    pollState.anonymousCaption = true;

    controller.togglePolling();

    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP (*)"));
    // An anonymous question is marked with -1, where an ordinary one holds 0.
    EXPECT_EQ(model.sessionQuestions(1).anonymous, -1);
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 0);
    // The setting itself is overwritten for the length of the poll, and its former text is kept in
    // savedShowGridVotes(). Code that reads the setting meanwhile sees FALSE, not the user's
    // choice.
    EXPECT_EQ(config.settings().pollingSession.showGridVotesText, QStringLiteral("FALSE"));
    EXPECT_EQ(controller.savedShowGridVotes(), QStringLiteral("TRUE"));
    EXPECT_TRUE(grid.calls.contains(QStringLiteral("FireLoadAgain")));

    // The tick serves the start, so the next toggle ends a poll that is really running.
    tick();
    controller.togglePolling();
    EXPECT_EQ(config.settings().pollingSession.showGridVotesText, QStringLiteral("TRUE"));
    // An empty saved text means that nothing is left to restore.
    EXPECT_TRUE(controller.savedShowGridVotes().isEmpty());
}

TEST_F(PollControlTest, AnAnonymousPollEndedByTheCountdownKeepsTheColoursOff)
{
    satellite.anonymousQuestion = true;
    pollState.phase = polling::PollPhase::Idle;
    pollState.anonymousCaption = true;
    startPoll();
    records.calls.clear();

    // This stop ends the poll and opens the final-vote wait like the button does, but it leaves
    // out three steps: restoring the grid colours, capturing the screen and stopping the web vote
    // timer. The former setting stays saved, so it is not lost.
    controller.togglePollingNoPrompt();

    EXPECT_EQ(config.settings().pollingSession.showGridVotesText, QStringLiteral("FALSE"));
    EXPECT_EQ(controller.savedShowGridVotes(), QStringLiteral("TRUE"));
    EXPECT_TRUE(records.calls.isEmpty()); // no second capture
    EXPECT_TRUE(web.voteTimer);           // left running
    EXPECT_TRUE(link.state().baseStopRequested);
    EXPECT_EQ(controls.timer, QStringLiteral("Done"));
    EXPECT_TRUE(controller.finalVoteWait().isEnabled());
    EXPECT_TRUE(histogram.buttons[polling::ChartButton::Type]);
}

TEST_F(PollControlTest, WithTheQuestionBoxOnACancelledDialogUsesUpNoQuestion)
{
    // The setting is read without regard to case or surrounding blanks, so this counts as on.
    config.settings().pollingSession.showQuestionBoxText = QStringLiteral(" true ");
    // Returning false is the dialog's Cancel. It has to be known before the question is counted,
    // or a cancelled start would leave a gap in the numbering.
    windows.onQuestionDialog = [] { return false; };

    controller.togglePolling();

    EXPECT_TRUE(pollState.showQuestionBox);
    EXPECT_EQ(windows.calls.count(QStringLiteral("ShowQuestionDialog")), 1);
    EXPECT_TRUE(controls.calls.contains(QStringLiteral("HideClock")));
    EXPECT_EQ(model.questionCounter, 1);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_TRUE(controls.loanEnabled);
    EXPECT_FALSE(controls.minimiseEnabled);
    EXPECT_FALSE(link.state().baseStartRequested);
}

TEST_F(PollControlTest, WithTheQuestionBoxOnTheDialogsOkStartsThePoll)
{
    config.settings().pollingSession.showQuestionBoxText = QStringLiteral("TRUE");
    // The dialog fills in the question and moves the counter on by itself, so the controller must
    // not count again. The chart then shows the question just before the counter, 2 - 1 = 1.
    windows.onQuestionDialog = [this] {
        model.question(1).title = QStringLiteral("Photosynthesis");
        model.questionCounter = 2;
        return true;
    };

    controller.togglePolling();

    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
    EXPECT_EQ(histogram.shownQuestion, 1);
    EXPECT_TRUE(link.state().baseStartRequested);
}

TEST_F(PollControlTest, ASatelliteNeverShowsTheQuestionBoxAndItsStartButtonDoesNothing)
{
    config.settings().pollingSession.showQuestionBoxText = QStringLiteral("TRUE");
    satellite.satelliteMode = true;

    // This is the local button, which a satellite ignores. togglePolling() below it is the way in
    // for the host's poll and has to keep working, only without the question box.
    controller.onStartClicked();
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));

    controller.togglePolling(); // the host's poll
    EXPECT_FALSE(pollState.showQuestionBox);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
}

// The button reads STOP before the tick has told the receiver: a press then stops the poll and
// drops the start, rather than setting up a second question.
TEST_F(PollControlTest, AToggleInTheStartingStateStopsThePollItStarted)
{
    controller.togglePolling();
    controller.togglePolling();

    EXPECT_EQ(model.questionCounter, 2);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    // The start request is withdrawn so that the tick does not find a start and a stop together.
    // The stop is requested even though the receiver was never told to start.
    EXPECT_FALSE(link.state().baseStartRequested);
    EXPECT_TRUE(link.state().baseStopRequested);
    EXPECT_TRUE(controls.loanEnabled);
}

TEST_F(PollControlTest, AStartWithAThousandQuestionsIsRefusedWithAMessage)
{
    // Questions are numbered from 1, so a counter of 1001 means that 1000 are used up. The check
    // comes before the question is set up: no request is raised and nothing is recorded.
    model.questionCounter = 1001;

    controller.togglePolling();

    EXPECT_EQ(boxes.texts(), QStringList{polling::questionCapacityText()});
    EXPECT_EQ(model.questionCounter, 1001);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_FALSE(link.state().baseStartRequested);
    EXPECT_TRUE(records.calls.isEmpty());
}

TEST_F(PollControlTest, TheThousandthQuestionCanStillBeAsked)
{
    // The last free number is still accepted. It leaves the counter at 1001, the value that the
    // next start refuses.
    model.questionCounter = 1000;

    controller.togglePolling();

    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(model.sessionQuestions(1000).title, QStringLiteral("Question 1000"));
    EXPECT_EQ(model.questionCounter, 1001);
}

struct PollControllerFrequencyRow {
    const char* name;
    const char* alert;
    bool warn;
    const char* first;
    const char* second;
    bool shown;
};

class FrequencyWarningTest : public PollControlTest, public ::testing::WithParamInterface<PollControllerFrequencyRow> {};

TEST_P(FrequencyWarningTest, ComesBeforeAStartOnlyOffTheDefaultFrequency)
{
    const PollControllerFrequencyRow& row = GetParam();
    config.settings().general.frequencyAlert = QString::fromLatin1(row.alert);
    config.settings().general.frequency1 = QString::fromLatin1(row.first);
    config.settings().general.frequency2 = QString::fromLatin1(row.second);
    pollState.warnBaseCode = row.warn;

    controller.togglePolling();

    EXPECT_EQ(windows.calls.contains(QStringLiteral("ShowFrequencyWarning")), row.shown);
    // The warning only informs: the poll starts in each row, whether the warning was shown or not.
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
}

// One letter other than A is enough: "a" with "D" warns, because the first is the default in lower
// case and the second is not. "A" with " a " stays quiet, since case and blanks are ignored. Alert
// setting 4 or a cleared warnBaseCode suppresses the warning even with B and C.
INSTANTIATE_TEST_SUITE_P(Rows, FrequencyWarningTest,
                         ::testing::Values(PollControllerFrequencyRow{"OffDefault", "1", true, "B", "C", true},
                                           PollControllerFrequencyRow{"SecondLetterOnly", "1", true, "a", "D", true},
                                           PollControllerFrequencyRow{"DefaultFrequency", "1", true, "A", " a ", false},
                                           PollControllerFrequencyRow{"AlertFour", "4", true, "B", "C", false},
                                           PollControllerFrequencyRow{"NotWarned", "1", false, "B", "C", false}),
                         polltest::RowName<PollControllerFrequencyRow>);

TEST_F(PollControlTest, TheOnTheFlyWindowIsHiddenWhileTheFrequencyWarningIsUp)
{
    config.settings().general.frequency1 = QStringLiteral("C");
    pollState.warnBaseCode = true;
    windows.loadOnTheFly();
    windows.onTheFlyTitleText = QStringLiteral("Quick check");

    controller.togglePolling();

    // Skips the first recorded call and takes the next three, so the order is checked as well: the
    // window is hidden before the warning and comes back after it.
    EXPECT_EQ(windows.calls.mid(1, 3), (QStringList{"onTheFly hidden", "ShowFrequencyWarning", "onTheFly shown"}));
}

struct PointsRow {
    const char* name;
    const char* setting;
    double points;
};

class AnyChoicePointsTest : public PollControlTest, public ::testing::WithParamInterface<PointsRow> {};

TEST_P(AnyChoicePointsTest, GiveEveryAnswerOfTheNewQuestionItsPoints)
{
    config.settings().scoring.performanceAnyChoice = QString::fromLatin1(GetParam().setting);

    controller.setNewQuestion();

    // Answers are numbered from 1, so the loop leaves out index 0. The expected values, such as
    // 1.5 and 2, are exact in binary, which is why a plain comparison of doubles works.
    for (int answer = 1; answer <= 5; ++answer)
        EXPECT_EQ(model.sessionQuestions(1).answerPoints[static_cast<std::size_t>(answer)], GetParam().points);
}

// Only the leading number of the setting counts, so "1.5 points" gives 1.5 and "abc" gives 0. A
// negative setting becomes 0, so an answer cannot cost points.
INSTANTIATE_TEST_SUITE_P(Rows, AnyChoicePointsTest,
                         ::testing::Values(PointsRow{"Zero", "0", 0}, PointsRow{"Text", "abc", 0},
                                           PointsRow{"Negative", "-2", 0}, PointsRow{"Two", "2", 2},
                                           PointsRow{"LeadingNumber", "1.5 points", 1.5}),
                         polltest::RowName<PointsRow>);

TEST_F(PollControlTest, AQuestionOnTheFlyPastTheNinetyNinthStillOffersItsAnswerToTheList)
{
    // The list's answer table chooses its own entry and knows when it is full.
    model.questionCounter = 150;
    windows.loadOnTheFly();
    windows.onTheFlyTitleText = QStringLiteral("Late one");
    windows.onTheFlyAnswerText = QStringLiteral("e");

    controller.setNewQuestion();

    // An entry reads number, title, answer. The number is passed on as 150, without a limit
    // applied by the controller.
    EXPECT_EQ(windows.answerEntries, QStringList{QStringLiteral("150|Late one|e")});
}

TEST_F(PollControlTest, AQuestionOnTheFlyTakesItsTitleAndStoresItsCorrectAnswer)
{
    windows.loadOnTheFly();
    windows.onTheFlyTitleText = QStringLiteral("  Cell walls ");
    windows.onTheFlyAnswerText = QStringLiteral(" c ");
    config.settings().pollingSession.chartTypeText = QStringLiteral("2");

    controller.setNewQuestion();

    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Cell walls"));
    EXPECT_EQ(model.sessionQuestions(1).chartType, 2);
    EXPECT_EQ(windows.answerEntries, QStringList{QStringLiteral("1|Cell walls|c")});
    // The letter is stored by its place in the alphabet, so c is answer 3. The lookup ignores
    // case: the title was stored as "Cell walls" and is found as "cell walls".
    EXPECT_EQ(answers.getCorrectAnswer(QStringLiteral("cell walls")), 3);
}

// The question, its title box and its stored answer all take the numbered title: the log and the
// chart then find the answer given under the question's own title.
TEST_F(PollControlTest, AnEmptyOnTheFlyTitleBecomesTheNumberedTitle)
{
    windows.loadOnTheFly();
    // A title of blanks is empty once trimmed, so it is treated like a missing one.
    windows.onTheFlyTitleText = QStringLiteral("   ");
    windows.onTheFlyAnswerText = QStringLiteral("b");

    controller.setNewQuestion();

    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Question 1"));
    // The numbered title is also written back into the window, so the box does not keep its blanks
    // while the record says "Question 1".
    EXPECT_EQ(windows.onTheFlyTitleText, QStringLiteral("Question 1"));
    EXPECT_EQ(windows.answerEntries, QStringList{QStringLiteral("1|Question 1|b")});
    EXPECT_EQ(answers.getCorrectAnswer(model.sessionQuestions(1).title), 2);
}

TEST_F(PollControlTest, AStartClosesTheRollCallsScrollingAndEndsRegistration)
{
    rollCall.visible = true;
    pollState.registering = true;

    controller.togglePolling();

    EXPECT_EQ(rollCall.startButtonText, QStringLiteral("Start"));
    EXPECT_FALSE(rollCall.scrollTimerEnabled);
    // Registration has to be over before the poll runs, because updateClock() shows the
    // registration status in place of the clock while this flag is set.
    EXPECT_FALSE(pollState.registering);
}

TEST_F(PollControlTest, TheAcknowledgementTimeOutEndsTheWait)
{
    pollState.commandConfirmed = false;
    link.onConfirmWaitElapsed();
    // The flag turns true without any answer from the receiver, so true means that nothing is
    // being waited for, not that the command was acknowledged. A silent receiver therefore cannot
    // hold up the program for good.
    EXPECT_TRUE(pollState.commandConfirmed);
}

TEST_F(PollControlTest, TheFinalVoteWaitTakesTheIntervalGivenToIt)
{
    // The web interval of 10 s replaces the 4 s that a stop was seen to use above.
    controller.setFinalVoteWaitInterval(polling::PollController::kWebFinalVoteWaitMs);
    EXPECT_EQ(controller.finalVoteWait().interval(), 10000);
}

TEST(RawSessionLogNameTest, ReplacesTheExtension)
{
    EXPECT_EQ(polling::rawSessionLogName(QStringLiteral("SessionData/L2609140930.csv")),
              QStringLiteral("SessionData/L2609140930.raw"));
    // The name has no dot and is shorter than an extension. Nothing of it survives, so the result
    // is a bare "raw" and not "ab.raw".
    EXPECT_EQ(polling::rawSessionLogName(QStringLiteral("ab")), QStringLiteral("raw"));
}

} // namespace
