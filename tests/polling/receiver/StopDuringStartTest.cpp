// A STOP pressed while the start is still on its way to the receiver: the button already reads
// STOP, so the press stops the poll, however late the tick serves the start.
#include "PollFixture.h"

using polltest::PollFixture;

namespace {

struct StopRow {
    std::string name;
    // The press comes while the tick waits for the receiver's answer to the start, with the
    // receiver already taking votes; otherwise before the tick has served the start at all.
    bool duringTheStartsWait = false;
};

class StopDuringStartTest : public PollFixture, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopDuringStartTest, TheStopPressedBeforeTheStartIsServedStopsThePoll)
{
    controller.onStartClicked();
    ASSERT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
    const int questionsBefore = model.questionCounter;
    bool pressed = false;
    if (GetParam().duringTheStartsWait) {
        clock.onProcessEvents([&] {
            if (!pressed && receiver.votingOn()) {
                pressed = true;
                controller.onStartClicked();
            }
        });
        tick();
        clock.onProcessEvents({});
    } else {
        pressed = true;
        controller.onStartClicked();
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_EQ(model.questionCounter, questionsBefore) << "no second question started";

    tickTwice();

    EXPECT_FALSE(receiver.votingOn());
    EXPECT_FALSE(pollState.polling);
    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_FALSE(model.sessionQuestions(questionsBefore - 1).stopTime.isEmpty());
    EXPECT_TRUE(controls.startEnabled);
}

INSTANTIATE_TEST_SUITE_P(Presses, StopDuringStartTest,
                         ::testing::Values(StopRow{"WhileTheTickWaitsForTheReceiversAnswer", true},
                                           StopRow{"BeforeTheTickSendsTheStart", false}),
                         polltest::RowName<StopRow>);

// A STOP asked while the start itself still runs: the button reads STOP from the start's first
// steps, and the start lets events run while it captures the question's screen. The stop is not
// lost and does not cut the start in two: it is served once the start is done, with the time it
// was asked as its stop time, and ends the poll as any stop does. The receiver does not time its
// presses: what it hands over until the stop has read its last votes counts, whenever it was
// pressed; a press after that is refused. A start not yet sent to the receiver is dropped.
constexpr qint32 kEarlyVoter = 0x1B0001;
constexpr qint32 kLateVoter = 0x1B0002;
constexpr qint32 kLastVoter = 0x1B0003;
constexpr qint32 kRefusedVoter = 0x1B0004;
constexpr qint32 kHeldOverVoter = 0x1B0005;
constexpr qint32 kInstructor = 0x12AB34; // text 12AB348D, the course's instructor remote

struct KeptStopRow {
    std::string name;
    // The receiver was started by a tick during the capture, before the stop was asked.
    bool receiverStarted = false;
    // The stop comes from the instructor remote's A, read by that tick, rather than the button.
    bool instructorRemote = false;
    // The click is handled this long after it was made (a wait held the program's events).
    int madeMsAgo = 0;
};

class StopDuringTheStartTest : public PollFixture, public ::testing::WithParamInterface<KeptStopRow> {};

TEST_P(StopDuringTheStartTest, TheStopIsKeptAndServedOnceTheStartIsDone)
{
    const KeptStopRow& row = GetParam();
    const int questionsBefore = model.questionCounter;
    int captures = 0;
    QString askedAt;
    bool votingWhenKept = false;
    records.onCaptScreen = [&] {
        if (++captures > 1)
            return;
        EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP"));
        EXPECT_TRUE(controls.startEnabled) << "the button takes a click while it reads STOP";
        if (row.receiverStarted) {
            tick();
            ASSERT_TRUE(receiver.votingOn());
            receiver.press(kEarlyVoter, 'A');
            tickTwice();
            ASSERT_EQ(model.voteTally[0], 1);
        }
        askedAt = clock.now().time().toString(QStringLiteral("hh:mm:ss"));
        clock.advance(row.madeMsAgo);
        if (row.instructorRemote) {
            receiver.press(kInstructor, 'A');
            tickTwice();
        } else {
            controller.onStartClicked(row.madeMsAgo);
        }
        EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("STOP")) << "the start goes on";
        if (!row.receiverStarted)
            tick(); // a tick during the rest of the capture: the start it would serve is dropped
        votingWhenKept = receiver.votingOn();
        if (row.receiverStarted) {
            // Taken by the receiver before the stop reaches it, and handed over meanwhile.
            EXPECT_TRUE(receiver.press(kLateVoter, 'B'));
            tickTwice();
        }
        clock.advance(1000); // the capture takes its time, into the next second
    };

    controller.onStartClicked();

    EXPECT_EQ(pollState.startButtonCaption(), QStringLiteral("START"));
    EXPECT_EQ(model.questionCounter, questionsBefore + 1) << "one question, started and stopped";
    EXPECT_EQ(model.sessionQuestions(questionsBefore).stopTime, askedAt);
    EXPECT_FALSE(pollState.polling);
    EXPECT_FALSE(controls.startEnabled) << "until the tick has stopped the receiver";
    EXPECT_FALSE(web.voteTimer);
    EXPECT_EQ(records.calls.filter(QStringLiteral("Capt_Screen")).size(), 2) << "the start's capture, then the stop's";
    EXPECT_EQ(controls.timer, QStringLiteral("Done"));
    EXPECT_EQ(receiver.votingOn(), row.receiverStarted) << "a start not yet sent is dropped with its poll";
    EXPECT_EQ(votingWhenKept, row.receiverStarted);

    // Taken before the next tick tells the receiver to stop: read by the stop, it counts.
    EXPECT_EQ(receiver.press(kLastVoter, 'C'), row.receiverStarted);
    tickTwice();
    EXPECT_FALSE(receiver.votingOn());
    EXPECT_FALSE(receiver.press(kRefusedVoter, 'D')) << "the stopped receiver takes no press";
    // A press the receiver still held, handed over after the stop has read its last votes: the
    // program reads it, and it counts for no question.
    receiver.holdOverPress(kHeldOverVoter, 'D');
    tickTwice();
    tickTwice();
    ASSERT_EQ(receiver.queuedVotes(), 0) << "the program asked past the buffer that carried it";

    EXPECT_TRUE(controls.startEnabled);
    EXPECT_EQ(model.sessionQuestions(questionsBefore).stopTime, askedAt);
    EXPECT_EQ(model.voteTally[0], row.receiverStarted ? 3 : 0) << "every press the receiver took";
    EXPECT_EQ(model.sessionQuestions(questionsBefore).counts[1], row.receiverStarted ? 1 : 0);
    EXPECT_EQ(model.sessionQuestions(questionsBefore).counts[2], row.receiverStarted ? 1 : 0);
    EXPECT_EQ(model.sessionQuestions(questionsBefore).counts[3], row.receiverStarted ? 1 : 0);
    EXPECT_EQ(model.sessionQuestions(questionsBefore).counts[4], 0) << "the held-over D counts nowhere";
    EXPECT_EQ(model.voterCount, row.receiverStarted ? 3 : 0) << "the held-over press is no voter";

    // The next START starts a poll whose votes count again.
    controller.onStartClicked();
    tick();
    ASSERT_TRUE(pollState.polling);
    receiver.press(kLateVoter, 'D');
    tickTwice();
    EXPECT_EQ(model.voteTally[0], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopDuringTheStartTest,
    ::testing::Values(KeptStopRow{"ButtonBeforeTheReceiverStarts", false, false, 0},
                      KeptStopRow{"ButtonHandledLateBeforeTheReceiverStarts", false, false, 25000},
                      KeptStopRow{"ButtonOnceTheReceiverTakesVotes", true, false, 0},
                      KeptStopRow{"InstructorRemoteOnceTheReceiverTakesVotes", true, true, 0}),
    polltest::RowName<KeptStopRow>);

} // namespace
