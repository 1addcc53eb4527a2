// A poll ends at the STOP press, whatever the web service does: the stop time is the press's,
// the receiver is stopped by the next tick, EndPolling reaches the service only after that, and
// a vote the receiver hands over later counts for no question.
#include "tests/polling/receiver/PollFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 kBeforeStop = 0x1A0001;
constexpr qint32 kAfterStop = 0x1A0002;

class StopAtThePressTest : public PollFixture {};

TEST_F(StopAtThePressTest, EndPollingGoesOutOnceTheReceiverIsStoppedAndItsLastVotesAreIn)
{
    startPoll();
    tick();
    receiver.press(kBeforeStop, 'B'); // given before the press, read by the stop
    clock.advance(42000);
    controller.togglePolling();
    EXPECT_TRUE(web.calls.filter(QStringLiteral("cmdStopPolling")).isEmpty());

    bool votingWhenSent = true;
    int votesWhenSent = -1;
    web.onStopWebPoll = [&] {
        votingWhenSent = receiver.votingOn();
        votesWhenSent = model.voteTally[0];
    };
    records.onWriteSessionLog = [&] { web.calls << QStringLiteral("WriteSessionLog"); };
    web.calls.clear();
    // The tick takes its time (its waits, a slow service): the stop time stays the press's.
    tick();

    EXPECT_EQ(web.calls.mid(0, 2), (QStringList{"cmdStopPolling", "WriteSessionLog"}));
    EXPECT_FALSE(votingWhenSent);
    EXPECT_EQ(votesWhenSent, 1);
    EXPECT_FALSE(pollState.webPollEndDue);
    EXPECT_EQ(model.sessionQuestions(1).stopTime, QStringLiteral("09:30:42"));

    // One EndPolling per stop.
    web.calls.clear();
    tickTwice();
    EXPECT_TRUE(web.calls.filter(QStringLiteral("cmdStopPolling")).isEmpty());
}

TEST_F(StopAtThePressTest, AVoteTheReceiverHandsOverAfterTheStopCountsForNoQuestion)
{
    startPoll();
    tick();
    receiver.press(kBeforeStop, 'A');
    tickTwice();
    ASSERT_EQ(model.voteTally[0], 1);
    controller.togglePolling();
    tick(); // the stop: receiver stopped, last votes read, log written

    // The stopped receiver takes no press; a vote that one still hands over counts nowhere.
    EXPECT_FALSE(receiver.press(kAfterStop, 'D'));
    link.drainBaseReports(); // the answer to the tick's last request, which the next tick reads first
    const int number = pollState.expectedBufferSeq;
    receiver.inject(polling::reportBytes(
        polling::encodeVoteBuffer(polling::makeVoteBuffer(false, number, (number + 1) & 0xFF, {{3, kBeforeStop}})), 65));
    tickTwice();
    tickTwice();

    EXPECT_EQ(model.voterCount, 1);
    EXPECT_EQ(model.voteTally[0], 1);
    EXPECT_EQ(model.sessionQuestions(1).counts[1], 1);
    EXPECT_EQ(model.sessionQuestions(1).counts[3], 0);
    EXPECT_EQ(model.sessionQuestions(1).counts[4], 0);
}

TEST_F(StopAtThePressTest, TheCountdownsEndPollingAlsoWaitsForTheReceiversStop)
{
    config.settings().pollingSession.timerText = QStringLiteral("4"); // one minute
    startPoll();
    tick();
    bool votingWhenSent = true;
    web.onStopWebPoll = [&] { votingWhenSent = receiver.votingOn(); };
    web.calls.clear();
    clock.advance(60000);

    tick(); // the clock reaches 0:00 and the same tick serves the stop

    EXPECT_EQ(web.calls.filter(QStringLiteral("cmdStopPolling")).size(), 1);
    EXPECT_FALSE(votingWhenSent);
    EXPECT_FALSE(pollState.webPollEndDue);
}

// How a poll of a course with web voting ends: its STOP, or its countdown running out.
struct WebStopRow {
    const char* name;
    bool countdown;
};

class DataFirstStopTest : public PollFixture, public ::testing::WithParamInterface<WebStopRow> {};

// The answers go to disk before the service hears of the stop: once the receiver is stopped and
// its last votes are read, and before EndPolling, which a silent service may hold a time-out.
TEST_P(DataFirstStopTest, TheAnswersAreWrittenBeforeEndPollingAndAfterTheReceiversLastVotes)
{
    config.settings().general.enableWebVoting = true;
    if (GetParam().countdown)
        config.settings().pollingSession.timerText = QStringLiteral("4"); // one minute
    startPoll();
    tick();
    receiver.press(kBeforeStop, 'B'); // given before the stop, read by it
    bool votingAtWrite = true;
    int votesAtWrite = -1;
    records.onWriteAnswersAtHand = [&] {
        votingAtWrite = receiver.votingOn();
        votesAtWrite = model.voteTally[0];
    };
    QStringList writtenAtEndPolling;
    web.onStopWebPoll = [&] { writtenAtEndPolling = records.calls; };
    records.calls.clear();
    if (GetParam().countdown) {
        clock.advance(60000);
    } else {
        clock.advance(42000);
        controller.togglePolling();
    }
    tick();

    EXPECT_EQ(writtenAtEndPolling.filter(QStringLiteral("WriteAnswersAtHand")),
              QStringList{QStringLiteral("WriteAnswersAtHand SessionData/L2609140930.csv")});
    EXPECT_TRUE(writtenAtEndPolling.filter(QStringLiteral("WriteSessionLog")).isEmpty()) << writtenAtEndPolling.join(u',').toStdString();
    EXPECT_FALSE(votingAtWrite);
    EXPECT_EQ(votesAtWrite, 1);
    // The full write follows, once.
    EXPECT_EQ(records.calls.filter(QStringLiteral("WriteSessionLog")).size(), 1) << records.calls.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stops, DataFirstStopTest,
                         ::testing::Values(WebStopRow{"Button", false}, WebStopRow{"Countdown", true}),
                         [](const ::testing::TestParamInfo<WebStopRow>& info) { return std::string(info.param.name); });

// The countdown's end flashes the clock for a second, its waits letting events run while the poll
// still reads STOP: the vote timer is off by then, so that no fetch holds the stop on the service.
TEST_F(StopAtThePressTest, TheCountdownsEndFetchesNoVotesWhileItFlashes)
{
    config.settings().general.enableWebVoting = true;
    config.settings().pollingSession.timerText = QStringLiteral("4"); // one minute
    startPoll();
    tick();
    ASSERT_TRUE(web.voteTimer);
    int flashWaits = 0;
    int fetchable = 0;
    clock.onProcessEvents([&] {
        if (!pollState.webPollEndDue || !pollState.pollRunning())
            return;
        ++flashWaits;
        fetchable += web.voteTimer ? 1 : 0;
    });
    clock.advance(60000);
    tick();
    clock.onProcessEvents({});

    EXPECT_GT(flashWaits, 0);
    EXPECT_EQ(fetchable, 0);
    EXPECT_FALSE(pollState.pollRunning());
}

// A satellite's stop runs its link's step, which asks the service, at once: the answers read so
// far go to disk before it; the tick's stop writes them again with the receiver's last.
TEST_F(StopAtThePressTest, ASatellitesStopWritesTheAnswersBeforeItsLinksStep)
{
    startPoll();
    tick();
    receiver.press(kBeforeStop, 'C');
    tickTwice();
    ASSERT_EQ(model.voteTally[0], 1);
    satellite.satelliteMode = true;
    web.calls.clear();
    int votesAtWrite = -1;
    records.onWriteAnswersAtHand = [&] {
        web.calls << QStringLiteral("WriteAnswersAtHand");
        votesAtWrite = model.voteTally[0];
    };
    controller.togglePolling();

    const qsizetype written = web.calls.indexOf(QStringLiteral("WriteAnswersAtHand"));
    ASSERT_GE(written, 0) << web.calls.join(u',').toStdString();
    EXPECT_LT(written, web.calls.indexOf(QStringLiteral("StartFinalVoteWait"))) << web.calls.join(u',').toStdString();
    EXPECT_EQ(votesAtWrite, 1);
    satellite.satelliteMode = false;
}

} // namespace
