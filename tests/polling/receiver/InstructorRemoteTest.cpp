#include "PollFixture.h"

using polltest::PollFixture;

namespace {

class InstructorRemoteTest : public PollFixture {
protected:
    // Presses spaced well beyond the repeat filter.
    void press(qint16 key)
    {
        // One second lies well outside the window of an eighth of a second, so two calls with the
        // same key both count.
        clock.advance(1000);
        instructorRemote.handleInstructorRemote(key);
    }
};

struct KeyRow {
    const char* name;
    qint16 key;
    const char* startText; // the start button afterwards
    bool chartVisible;
    // Each arrow key must go down and come up again; a missing "up" would leave the key held.
    const char* keyEvents; // synthesised keys, joined by ";"
};

class KeyTableTest : public InstructorRemoteTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTableTest, EachKeyDoesItsOneThing)
{
    const KeyRow& row = GetParam();

    press(row.key);

    // The caption names what the next A will do: STOP while a poll runs, START otherwise.
    EXPECT_EQ(pollState.startButtonCaption(), QString::fromLatin1(row.startText));
    EXPECT_EQ(histogram.visible, row.chartVisible);
    EXPECT_EQ(keys.events.join(u';'), QString::fromLatin1(row.keyEvents));
    // A key from the instructor is a command and must not be counted as a voter.
    EXPECT_EQ(model.voterCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest,
                         ::testing::Values(KeyRow{"A_StartsAPoll", 1, "STOP", false, ""},
                                           KeyRow{"B_ShowsTheChart", 2, "START", true, ""},
                                           KeyRow{"C_NextSlide", 3, "START", false, "down 39;up 39"},
                                           KeyRow{"D_PreviousSlide", 4, "START", false, "down 37;up 37"},
                                           KeyRow{"E_NothingBetweenPolls", 5, "START", false, ""},
                                           KeyRow{"SixthKey_Nothing", 6, "START", false, ""}),
                         polltest::RowName<KeyRow>);

TEST_F(InstructorRemoteTest, TheSameKeyWithinAnEighthOfASecondIsIgnored)
{
    press(1);
    ASSERT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
    clock.advance(100);
    instructorRemote.handleInstructorRemote(1);
    // The counter is already one past the running question, so one start takes it to 2. A second
    // toggle within the 100 ms would have stopped the poll again.
    EXPECT_EQ(model.questionCounter, 2); // no second toggle

    instructorRemote.handleInstructorRemote(2); // another key is never filtered
    EXPECT_TRUE(histogram.visible);

    // 200 ms is beyond the 125 ms window, so the repeated B acts and hides the chart.
    clock.advance(200);
    instructorRemote.handleInstructorRemote(2);
    EXPECT_FALSE(histogram.visible);
}

TEST_F(InstructorRemoteTest, TheSameKeyLaterActsAgain)
{
    press(1);
    // The key alone does not finish the start; the tick does, and only then is the poll running.
    tick();
    ASSERT_TRUE(pollState.polling);
    clock.advance(200);
    instructorRemote.handleInstructorRemote(1);
    EXPECT_FALSE(pollState.polling);
    // The poll ends at once, while stopping the receiver is only requested here.
    EXPECT_TRUE(link.state().baseStopRequested);
}

// The first press of a run is the instructor's A, and the poll's start holds the tick well past
// the repeat window (its screen capture takes its time): the poll keeps running through the
// ticks that read what the receiver hands over after the start, and a student's answer is
// taken. A real second A, later, stops it.
TEST_F(InstructorRemoteTest, AFirstPressAWhoseStartIsSlowStartsOnePollThatKeepsRunning)
{
    constexpr qint32 kInstructor = 0x12AB34; // text 12AB348D, the course's instructor remote
    constexpr qint32 kStudent = 0x1C0001;
    // The start-up's receiver set-up, then the idle ticks before the first press.
    config.settings().general.instructorRemote = QStringLiteral("12AB348D");
    link.setBaseFrequency();
    link.clearBaseBuffer();
    tickTwice();
    int captures = 0;
    records.onCaptScreen = [&] {
        ++captures;
        // Lets 600 ms pass inside the start, so the repeat filter can no longer hold back the same
        // A if it were handed over twice.
        clock.advance(600);
    };

    ASSERT_TRUE(receiver.press(kInstructor, 'A'));
    tickTwice();
    ASSERT_EQ(captures, 1);
    ASSERT_TRUE(pollState.polling);
    ASSERT_TRUE(receiver.votingOn());
    // The counter has moved on to the next question, so the running one is one less.
    const int question = model.questionCounter - 1;
    for (int i = 0; i < 3; ++i)
        tickTwice();
    EXPECT_TRUE(pollState.polling) << "the poll stopped by itself";
    EXPECT_TRUE(receiver.votingOn());
    EXPECT_EQ(model.questionCounter - 1, question) << "one press, one start";
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));

    ASSERT_TRUE(receiver.press(kStudent, 'B'));
    tickTwice();
    EXPECT_EQ(model.voteTally[0], 1);
    // Answers are counted by key number, and B is 2.
    EXPECT_EQ(model.sessionQuestions(question).counts[2], 1);

    // Moves past the repeat window, so this A counts as a new press and not as an echo of the
    // first.
    clock.advance(1000);
    ASSERT_TRUE(receiver.press(kInstructor, 'A'));
    tickTwice();
    tickTwice();
    EXPECT_FALSE(pollState.polling);
    EXPECT_FALSE(receiver.votingOn());
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
}

// While one of the two windows is up, A presses its OK and does nothing else. Were it to go on to
// its usual work, the caption would be STOP.
TEST_F(InstructorRemoteTest, AConfirmsAnOpenQuestionDialogOrFrequencyWarning)
{
    windows.questionDialog = true;
    press(1);
    windows.questionDialog = false;
    windows.frequencyWarning = true;
    press(1);

    EXPECT_EQ(windows.calls, (QStringList{"questionDialog OK", "frequencyWarning OK"}));
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
}

TEST_F(InstructorRemoteTest, BShowsAndHidesTheChartAndHidingAfterAPollEndsTheFinalWait)
{
    startPoll();
    // Ends the poll, and the tick finishes it; only after a poll does hiding the chart have a
    // final wait to bring to its end.
    controller.togglePolling();
    tick();
    controller.finalVoteWait().setEnabled(false); // as if the chart had been shown before the wait ran out
    strip.loaded = true;

    press(2);
    EXPECT_TRUE(histogram.visible);
    EXPECT_EQ(controls.displayText, QStringLiteral("HIDE"));
    // Showing the chart leaves the wait alone; it is the hiding below that switches it back on.
    EXPECT_FALSE(controller.finalVoteWait().isEnabled());

    press(2);
    EXPECT_FALSE(histogram.visible);
    EXPECT_EQ(controls.displayText, QStringLiteral("DISPLAY"));
    EXPECT_EQ(strip.unloads, 1);
    EXPECT_TRUE(controller.finalVoteWait().isEnabled());
    EXPECT_EQ(controls.calls.count(QStringLiteral("makeTopMost")), 2);
}

TEST_F(InstructorRemoteTest, BDoesNothingWhileTheFrequencyWarningIsUp)
{
    windows.frequencyWarning = true;
    press(2);
    EXPECT_FALSE(histogram.visible);
    EXPECT_TRUE(controls.calls.isEmpty());
}

TEST_F(InstructorRemoteTest, AReachableSlideShowIsSteppedWithoutArrowKeys)
{
    slides.reachable = true;
    press(3);
    press(4);
    // True is a step forward (key C) and false a step back (key D). The arrow keys of the key
    // table are used only when the show cannot be stepped directly.
    EXPECT_EQ(slides.steps, (QList<bool>{true, false}));
    EXPECT_TRUE(keys.events.isEmpty());
}

TEST_F(InstructorRemoteTest, EAddsTwentySecondsToARunningCountdownOnly)
{
    config.settings().pollingSession.timerText = QStringLiteral("4");
    startPoll();
    press(5);
    // The countdown was 60 seconds before the press: 60 + 20 = 80.
    EXPECT_EQ(pollClock.countdownLength(), 80);

    // A length of 0 means no countdown. Adding to it would start one in a poll that has no time
    // limit.
    pollClock.setCountdownLength(0);
    press(5);
    EXPECT_EQ(pollClock.countdownLength(), 0);
}

TEST_F(InstructorRemoteTest, EAfterAPollCyclesTheLastQuestionsCorrectAnswer)
{
    startPoll();
    controller.togglePolling();
    tick();
    // The mark is changed only while the chart is shown, so it has to be visible before the first
    // press.
    histogram.visible = true;
    histogram.calls.clear();

    QList<qint16> seen;
    for (int i = 0; i < 7; ++i) {
        press(5);
        seen << model.sessionQuestions(1).correctAnswer;
    }

    // The mark goes up from none (0) to the fifth answer, then back to none, and starts again, so
    // seven presses end on 1. The stored answer must follow it.
    EXPECT_EQ(seen, (QList<qint16>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(answers.getCorrectAnswer(QStringLiteral("question 1")), 1);
    EXPECT_EQ(histogram.calls.mid(0, 2), (QStringList{"TestData 1", "SearchCorrectAnswer"}));
}

struct NoMarkRow {
    const char* name;
    bool anonymous;
    qint16 chartType;
    bool chartVisible;
    qint16 shownQuestion;
};

// Each row differs from a markable question (not anonymous, chart type 1, chart visible, question
// 2 shown) in one value, so each condition is tested alone.
class EWithoutMarkTest : public InstructorRemoteTest, public ::testing::WithParamInterface<NoMarkRow> {};

TEST_P(EWithoutMarkTest, LeavesTheAnswerAlone)
{
    const NoMarkRow& row = GetParam();
    startPoll();
    controller.togglePolling();
    tick();
    // A second question is needed for the row in which the chart shows an earlier question than
    // the last one.
    startPoll(); // question 2
    controller.togglePolling();
    tick();
    model.question(2).anonymous = row.anonymous ? -1 : 0;
    model.question(2).chartType = row.chartType;
    histogram.visible = row.chartVisible;
    histogram.shownQuestion = row.shownQuestion;

    press(5);

    // Both questions are checked, so a mark that lands on the wrong one is noticed too.
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 0);
    EXPECT_EQ(model.sessionQuestions(2).correctAnswer, 0);
    EXPECT_EQ(answers.getCorrectAnswer(QStringLiteral("Question 2")), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, EWithoutMarkTest,
                         ::testing::Values(NoMarkRow{"Anonymous", true, 1, true, 2},
                                           NoMarkRow{"BarBeingMarked", false, 12, true, 2},
                                           NoMarkRow{"ChartHidden", false, 1, false, 2},
                                           NoMarkRow{"EarlierQuestion", false, 1, true, 1}),
                         polltest::RowName<NoMarkRow>);

// Entry 0 holds the session's title and is no question. Before the first poll the last question
// number is also 0 and equals the one shown, so comparing the two would not be enough to keep E
// away from it.
TEST_F(InstructorRemoteTest, EBeforeAnyQuestionLeavesTheSessionTitleAlone)
{
    histogram.visible = true;
    histogram.shownQuestion = 0;
    model.question(0).title = QStringLiteral("Biology");

    press(5);

    EXPECT_EQ(model.sessionQuestions(0).correctAnswer, 0);
    EXPECT_EQ(answers.getCorrectAnswer(QStringLiteral("Biology")), 0);
}

// A result of false, in both directions, tells the caller that no slide was stepped.
TEST(StepPowerPointSlideTest, TheLinuxSlideShowCannotBeReached)
{
    platform::UnreachableSlideShow none;
    EXPECT_FALSE(polling::stepPowerPointSlide(none, true));
    EXPECT_FALSE(polling::stepPowerPointSlide(none, false));
}

} // namespace
