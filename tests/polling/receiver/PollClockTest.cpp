/*
 * Pins down how elapsed poll time becomes the window's timer text, the receiver's two display
 * lines and the automatic stop of a countdown. Table rows check the plain conversions; the fixture
 * tests mostly start a poll, move the test clock by hand, add votes and call updateClock(). The
 * order of calls matters: one call writes line one and marks the percentages as due, and the next
 * call sends them to line two. The roll call, satellite and between-polls cases then show when the
 * clock is held back or taken from another source.
 */
#include "PollFixture.h"

using polltest::PollFixture;

namespace {

struct ClockTextRow {
    qint32 seconds;
    const char* text;
};

class ClockTextTest : public ::testing::TestWithParam<ClockTextRow> {};

TEST_P(ClockTextTest, ShowsMinutesTensAndUnits)
{
    // Minutes are neither padded nor carried into hours: 725 s is 12 min 5 s and reads "12:05",
    // while 6000 s reads "100:00".
    EXPECT_EQ(polling::clockText(GetParam().seconds), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Rows, ClockTextTest,
                         ::testing::Values(ClockTextRow{0, "0:00"}, ClockTextRow{7, "0:07"}, ClockTextRow{59, "0:59"},
                                           ClockTextRow{60, "1:00"}, ClockTextRow{150, "2:30"},
                                           ClockTextRow{725, "12:05"}, ClockTextRow{6000, "100:00"}));

struct TimerRow {
    const char* setting;
    qint32 length;
};

class CountdownLengthTest : public ::testing::TestWithParam<TimerRow> {};

TEST_P(CountdownLengthTest, IsFifteenSecondsPerStepOfTheTimerSetting)
{
    polling::CourseSettings settings;
    settings.pollingSession.timerText = QString::fromLatin1(GetParam().setting);
    EXPECT_EQ(polling::countdownLengthFor(settings.timerCode()), GetParam().length);
}

// The longest step here is 16, with 16 x 15 = 240 s; 17 already gives 0, which means no countdown.
// Blanks around the number are accepted, but "01" is not, although it has the value 1.
INSTANTIATE_TEST_SUITE_P(Rows, CountdownLengthTest,
                         ::testing::Values(TimerRow{"1", 15}, TimerRow{"4", 60}, TimerRow{" 16 ", 240},
                                           TimerRow{"0", 0}, TimerRow{"17", 0}, TimerRow{"01", 0},
                                           TimerRow{"abc", 0}, TimerRow{"", 0}, TimerRow{"-4", 0}));

TEST(ClockDisplayLineTest, PutsTheCountInColumnFourteen)
{
    // The clock text is filled up to 13 characters so that the count starts in the fourteenth:
    // "1:05" gets nine blanks and "12:05" gets eight.
    EXPECT_EQ(polling::clockDisplayLine(QStringLiteral("1:05"), 19), QStringLiteral("1:05         19"));
    EXPECT_EQ(polling::clockDisplayLine(QStringLiteral("12:05"), 0), QStringLiteral("12:05        0"));
}

// Votes go straight to the recorder without a tick, so the test alone decides when updateClock()
// sees them.
class PollClockTest : public PollFixture {
protected:
    // Votes as the tick records them.
    void vote(qint16 code, qint32 remote) { recorder.processVote(code, remote); }
};

TEST_F(PollClockTest, LineOneShowsTheClockWithTheCountInColumnFourteen)
{
    startPoll();
    clock.advance(65000);
    // Distinct remote numbers make nineteen voters, enough to check a count of two digits.
    for (int remote = 1; remote <= 19; ++remote)
        vote(1, 0x100000 + remote);

    pollClock.updateClock();

    EXPECT_EQ(controls.timer, QStringLiteral("1:05"));
    // The display line is 16 characters long, so the 15 of clock and count are followed by one
    // blank.
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("1:05         19 "));
    EXPECT_TRUE(pollClock.lcdPercentagesDue());
}

TEST_F(PollClockTest, LineTwoFollowsWithThePercentagesAtTheNextCall)
{
    startPoll();
    clock.advance(1000);
    vote(2, 0x100001);
    vote(2, 0x100002);
    vote(5, 0x100003);
    vote(6, 0x100004); // the sixth key never counts
    pollClock.updateClock();
    EXPECT_NE(receiver.displayLine2(), QStringLiteral(" 0 67  0  0 33  "));

    pollClock.updateClock();

    // Two of the three counted votes are 66.7 %, shown as 67, and one of three is 33. Counting the
    // vote for key six would give 50 and 25 instead. Each number takes two columns with a blank
    // between, and two blanks fill the line.
    EXPECT_EQ(receiver.displayLine2(), QStringLiteral(" 0 67  0  0 33  "));
    EXPECT_FALSE(pollClock.lcdPercentagesDue());
}

TEST_F(PollClockTest, APollWithoutVotesKeepsFiveZerosOnLineTwo)
{
    startPoll();
    clock.advance(1000);
    pollClock.updateClock();
    pollClock.updateClock();
    // The total is zero here, so the percentages must come out as 0 without a division by the
    // number of votes.
    EXPECT_EQ(receiver.displayLine2(), QStringLiteral(" 0  0  0  0  0  "));
}

TEST_F(PollClockTest, TheChartIsRedrawnOnlyWhenVotesChanged)
{
    startPoll();
    // Calls made while the poll started are dropped, so the list holds only what updateClock()
    // adds.
    histogram.calls.clear();
    pollClock.updateClock();
    EXPECT_TRUE(histogram.calls.isEmpty());

    vote(1, 0x100001);
    pollClock.updateClock();
    EXPECT_EQ(histogram.calls, (QStringList{"TestData 1", "SearchCorrectAnswer"}));
    // The redraw has to lower the flag, or each later call would draw the chart again.
    EXPECT_FALSE(model.votesChanged);
}

TEST_F(PollClockTest, DuringRollCallLineOneShowsTheRegistrationStatusAndNoClock)
{
    startPoll();
    pollState.registering = true;
    clock.advance(5000);
    // Emptied so that text found afterwards can only come from updateClock().
    controls.timer.clear();

    pollClock.updateClock();

    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("Reg Status      "));
    EXPECT_TRUE(controls.timer.isEmpty());
    EXPECT_FALSE(pollClock.lcdPercentagesDue());
}

TEST_F(PollClockTest, AClosedRollCallShowsNoClockWhileItsStopIsServed)
{
    // A roll call before any poll: the receiver takes votes, but no poll has a start time.
    pollState.registering = true;
    // Requesting the start by flag instead of through the controller sets up no question, which
    // leaves pollStartTime at 0 while the receiver polls.
    pollState.baseStartRequested = true;
    tickTwice();
    ASSERT_TRUE(pollState.polling);
    ASSERT_EQ(model.pollStartTime, 0);
    clock.advance(5000);

    // Its Close: registration ends at once, the receiver stops at the next tick.
    pollState.registering = false;
    pollState.baseStopRequested = true;
    controls.timerTexts.clear();
    tick();

    EXPECT_FALSE(pollState.polling);
    EXPECT_TRUE(controls.timerTexts.isEmpty()) << controls.timerTexts.join(u' ').toStdString();
    EXPECT_EQ(receiver.displayLine1(), QStringLiteral("Reg Status      "));
    // A start time of 0 has to count as no start. Subtracted from the time of day it would give a
    // huge value, such as 34200 s at 09:30.
    EXPECT_EQ(pollClock.elapsedSeconds(), 0);
}

TEST_F(PollClockTest, LineOneChangesOncePerShownSecond)
{
    startPoll();
    clock.advance(1000);
    pollClock.updateClock();
    receiver.clearCommands();

    clock.advance(100);
    pollClock.updateClock(); // the percentages that were due
    pollClock.updateClock();

    // The shown second has not changed after 100 ms, so line one is not sent again. The one
    // command is the pending percentages, and the second call adds nothing.
    EXPECT_EQ(receiver.commandNames(), QStringList{QStringLiteral("20")});
}

TEST_F(PollClockTest, ACountUpClockNeverStopsThePoll)
{
    // 17 lies past the last timer step, so the countdown length is 0 and the clock counts up.
    config.settings().pollingSession.timerText = QStringLiteral("17");
    startPoll();
    // Five minutes outlast the longest countdown in the rows above, 240 s, and a call in each
    // second would catch a stop anywhere on the way.
    for (int second = 1; second <= 300; ++second) {
        clock.advance(1000);
        pollClock.updateClock();
    }
    // The display's own pauses run on the same clock, so the poll is a little past 5:00.
    EXPECT_GE(pollClock.elapsedSeconds(), 300);
    EXPECT_EQ(controls.timer, polling::clockText(pollClock.elapsedSeconds()));
    EXPECT_TRUE(pollState.polling);
    EXPECT_FALSE(link.state().baseStopRequested);
}

TEST_F(PollClockTest, ACountdownFlashesAtZeroAndStopsThePoll)
{
    config.settings().pollingSession.timerText = QStringLiteral("4");
    startPoll();
    EXPECT_EQ(pollClock.countdownLength(), 60);
    clock.advance(1000);
    pollClock.updateClock();
    EXPECT_EQ(controls.timer, QStringLiteral("0:59"));

    // 1 s and 58 s make 59 s of the 60, so one second is left and the poll still runs.
    clock.advance(58000);
    pollClock.updateClock();
    EXPECT_EQ(controls.timer, QStringLiteral("0:01"));
    // Cleared just before the last second, so that the first ten colours recorded are the flashes.
    controls.timerColors.clear();
    web.calls.clear();

    clock.advance(1000);
    pollClock.updateClock();

    // Both texts come and go within the single updateClock() call, so they are looked up in the
    // history; only "Done" remains in the timer.
    EXPECT_TRUE(controls.timerTexts.contains(QStringLiteral("0:00")));
    EXPECT_TRUE(controls.timerTexts.contains(QStringLiteral("STOP")));
    EXPECT_EQ(controls.timer, QStringLiteral("Done"));
    const QList<polling::Rgb> flashes = controls.timerColors.mid(0, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(flashes[i], i % 2 == 0 ? polling::ClockColors::Red : polling::ClockColors::White);
    EXPECT_EQ(controls.timerColors.last(), polling::ClockColors::Red);
    // EndPolling waits for the tick that stops the receiver.
    EXPECT_EQ(web.calls, QStringList{"StartFinalVoteWait"});
    EXPECT_TRUE(pollState.webPollEndDue);
    EXPECT_FALSE(pollState.polling);
    EXPECT_TRUE(link.state().baseStopRequested);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));

    records.calls.clear();
    tick(); // the stop is served
    EXPECT_FALSE(records.calls.contains(QStringLiteral("Capt_Screen"))); // the start's image stays
}

struct DecrementRow {
    const char* name;
    int secondsLeft;
    int secondsLeftAfter;
};

class DecrementTest : public PollClockTest, public ::testing::WithParamInterface<DecrementRow> {};

TEST_P(DecrementTest, TakesTimeOffACountdownDownToFiveSeconds)
{
    startPoll();
    pollClock.setCountdownLength(60);
    // The poll is aged by 60 less the wanted remainder: for 40 s left, 20 s have passed.
    clock.advance(qint64(60 - GetParam().secondsLeft) * 1000);

    pollClock.onSubtractTimeClicked();

    // Time left is start plus length, less the time of day. With 40 s left the button takes off
    // 20; with 20 s left that would reach 0, so it stops at 5; 4 s is already below that floor and
    // is not raised to it.
    const double left = pollClock.countdownLength() + model.pollStartTime - recorder.timeOfDay();
    EXPECT_NEAR(left, GetParam().secondsLeftAfter, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Rows, DecrementTest,
                         ::testing::Values(DecrementRow{"FortyLeft", 40, 20}, DecrementRow{"TwentyLeft", 20, 5},
                                           DecrementRow{"FourLeft", 4, 4}),
                         polltest::RowName<DecrementRow>);

TEST_F(PollClockTest, PlusAddsTwentySecondsToACountdownOnly)
{
    startPoll();
    pollClock.setCountdownLength(60);
    pollClock.onAddTimeClicked();
    EXPECT_EQ(pollClock.countdownLength(), 80);

    // A length of 0 means counting up, and adding 20 to it would turn the clock into a countdown
    // that stops the poll.
    pollClock.setCountdownLength(0);
    pollClock.onAddTimeClicked();
    pollClock.onSubtractTimeClicked();
    EXPECT_EQ(pollClock.countdownLength(), 0);
}

TEST_F(PollClockTest, ASatellitesTimeButtonsDoNothing)
{
    startPoll();
    satellite.satelliteMode = true;
    pollClock.setCountdownLength(60);
    pollClock.onAddTimeClicked();
    pollClock.onSubtractTimeClicked();
    EXPECT_EQ(pollClock.countdownLength(), 60);
}

TEST_F(PollClockTest, ASatelliteShowsTheHostsClock)
{
    startPoll();
    satellite.satelliteMode = true;
    satellite.hostPollStartTime = 50000;
    webState.serverTimeAtSync = 40000;
    webState.tickAtSync = 1000;
    webState.timeSynced = true;
    clock.advance(2000);
    // The host's present time is the server time at the sync plus the ticks since then: 40000 +
    // 75000 = 115000 ms. Less its start at 50000, that leaves 65 s. The satellite's own poll is
    // only 2 s old, so "0:02" would mean the wrong source was used.
    clock.setTick(1000 + 10000 + 65000); // 65 s after the host's start

    pollClock.updateClock();

    EXPECT_EQ(controls.timer, QStringLiteral("1:05"));
}

TEST_F(PollClockTest, ASatelliteWithoutATimeSyncCountsFromItsOwnPollStart)
{
    startPoll();
    satellite.satelliteMode = true;
    satellite.hostPollStartTime = 50000;
    // This test never sets timeSynced, so the host's start cannot be placed on the local tick and
    // the clock falls back to the satellite's own start, 2 s ago.
    webState.serverTimeAtSync = 0;
    webState.tickAtSync = 0;
    clock.advance(2000);
    clock.setTick(1000 + 10000 + 65000); // would read 1:05 against a sync of nothing

    pollClock.updateClock();

    EXPECT_EQ(controls.timer, QStringLiteral("0:02"));
}

TEST_F(PollClockTest, BetweenPollsOnlyPendingPercentagesAreSent)
{
    // No poll has started, so the due flag alone gives updateClock() something to send; the 5 s
    // that pass leave no clock text.
    pollClock.setLcdPercentagesDue(true);
    clock.advance(5000);

    pollClock.updateClock();

    EXPECT_EQ(receiver.commandNames(), QStringList{QStringLiteral("20")});
    EXPECT_TRUE(controls.timer.isEmpty());
}

} // namespace
