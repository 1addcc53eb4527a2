// The host's poll messages when the web service is out of reach for a while: what could not be
// sent waits, in order, and goes out once the service answers, at the latest before the next
// StartPolling; what reached a silent service waits as well, but is not retried while it stays
// silent, so that it costs the class no second time-out.
#include "tests/polling/web_voting/HostLinkFixture.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace hostlinktest {
namespace {

QStringList functionsOf(const QList<foundation::ServiceRequest>& requests)
{
    QStringList names;
    for (const foundation::ServiceRequest& request : requests)
        names << request.function;
    return names;
}

// Back in the event loop: the next handler may spend its own time-out.
void backInTheEventLoop()
{
    QCoreApplication::processEvents();
}

class HostLinkOutageTest : public HostLinkFixture {
protected:
    // The stop's messages while the service cannot be reached: EndPolling, then the log's totals.
    void stopWhileOutOfReach()
    {
        http.down = true;
        link->stopWebPoll();
        link->postQuestionTotals();
        backInTheEventLoop();
        http.down = false;
    }
};

TEST_F(HostLinkOutageTest, TheStopsMessagesWaitInOrderWhileTheServiceIsOutOfReach)
{
    stopWhileOutOfReach();

    EXPECT_TRUE(http.requests.isEmpty());
    // One attempt only: the handler's time-out is spent at the first.
    EXPECT_EQ(http.refusedFunctions, QStringList{QStringLiteral("EndPolling")});
    EXPECT_EQ(functionsOf(link->unsentMessages()), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("PostTotal")}));
    EXPECT_TRUE(link->resendDue());
}

struct ResendRoad {
    const char* name;
    // What the link does once the service answers again.
    std::function<void(HostLinkOutageTest&)> act;
    QStringList expected;
};

class ResendRoadTest : public HostLinkOutageTest, public ::testing::WithParamInterface<ResendRoad> {};

TEST_P(ResendRoadTest, WhatWaitsGoesOutOnceTheServiceAnswersBeforeAnythingNew)
{
    stopWhileOutOfReach();

    GetParam().act(*this);

    EXPECT_EQ(http.functions(), GetParam().expected);
    // The stopped question's, whatever runs now.
    const qsizetype endPolling = http.functions().indexOf(QStringLiteral("EndPolling"));
    ASSERT_GE(endPolling, 0);
    EXPECT_EQ(http.requests[endPolling].fields, (QStringList{kSession, QStringLiteral("3")}));
    EXPECT_EQ(http.requests[endPolling + 1].fields.value(1), QStringLiteral("3"));
    EXPECT_TRUE(link->unsentMessages().isEmpty());
    EXPECT_FALSE(link->resendDue());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ResendRoadTest,
    ::testing::Values(
        ResendRoad{"TheRetry", [](HostLinkOutageTest& t) { t.link->resendUnsent(); },
                   {QStringLiteral("EndPolling"), QStringLiteral("PostTotal")}},
        ResendRoad{"AnAnsweredTimedFetch", [](HostLinkOutageTest& t) { t.link->getFromServer(true); },
                   {QStringLiteral("Votes"), QStringLiteral("EndPolling"), QStringLiteral("PostTotal")}},
        ResendRoad{"TheNextStartPolling",
                   [](HostLinkOutageTest& t) {
                       t.model.questionCounter = 5; // question 4 starts
                       t.link->startWebPoll();
                   },
                   {QStringLiteral("EndPolling"), QStringLiteral("PostTotal"), QStringLiteral("StartPolling")}}),
    [](const ::testing::TestParamInfo<ResendRoad>& info) { return std::string(info.param.name); });

TEST_F(HostLinkOutageTest, TheRetryWaitsLongerWhileTheServiceStaysOutOfReach)
{
    http.down = true;
    link->stopWebPoll();
    QList<int> waits{link->resendIntervalMs()};
    for (int attempt = 0; attempt < 3; ++attempt) {
        backInTheEventLoop();
        link->resendUnsent();
        waits << link->resendIntervalMs();
    }
    EXPECT_EQ(waits, (QList<int>{4000, 8000, 16000, 16000}));
    EXPECT_EQ(functionsOf(link->unsentMessages()), QStringList{QStringLiteral("EndPolling")});

    backInTheEventLoop();
    http.down = false;
    link->resendUnsent();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("EndPolling")});
    EXPECT_EQ(link->resendIntervalMs(), 4000);
    EXPECT_FALSE(link->resendDue());
}

TEST_F(HostLinkOutageTest, AMessageAnsweredWithAnErrorPageIsRetriedSoonerThanAVoteFetchThenLessOften)
{
    http.otherwise = [](const FakeRequest&) { return ScriptedHttp::Otherwise::ProxyPage; };
    link->stopWebPoll();
    ASSERT_TRUE(link->resendDue());
    QList<int> waits{link->resendIntervalMs()};
    for (int attempt = 0; attempt < 5; ++attempt) {
        backInTheEventLoop();
        link->resendUnsent();
        waits << link->resendIntervalMs();
    }
    EXPECT_EQ(waits, (QList<int>{1000, 2000, 4000, 8000, 16000, 16000}));
    EXPECT_EQ(http.functions(), QStringList(6, QStringLiteral("EndPolling")));

    backInTheEventLoop();
    http.otherwise = {};
    link->resendUnsent();
    EXPECT_TRUE(link->unsentMessages().isEmpty());
    EXPECT_FALSE(link->resendDue());
}

TEST_F(HostLinkOutageTest, AMessageThatReachedASilentServiceGoesAgainOnceItAnswersAndIsNotRetriedMeanwhile)
{
    http.silent << QStringLiteral("EndPolling");
    link->stopWebPoll();
    // It got no answer: it waits, but a silent service is not asked again by the retry.
    EXPECT_EQ(functionsOf(link->unsentMessages()), QStringList{QStringLiteral("EndPolling")});
    EXPECT_FALSE(link->resendDue());
    backInTheEventLoop();
    http.silent.clear();
    link->postQuestionTotals();
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("EndPolling"),
                                             QStringLiteral("PostTotal")}));
    EXPECT_TRUE(link->unsentMessages().isEmpty());
}

TEST_F(HostLinkOutageTest, NewerTotalsOfAQuestionTakeThePlaceOfWaitingOnes)
{
    stopWhileOutOfReach();
    http.down = true;
    model.question(3).counts[2] = 7;
    link->postQuestionTotals();
    backInTheEventLoop();
    http.down = false;

    link->resendUnsent();

    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("PostTotal")}));
    EXPECT_EQ(http.requests[1].fields.value(4), QStringLiteral("7")); // votes for B
}

TEST_F(HostLinkOutageTest, AtTheExitWhatWaitsGoesFirstAndTheSessionEndsWhatever)
{
    stopWhileOutOfReach();

    link->endWebPollAndSession();

    // The stop's EndPolling, which waited, stands for the exit's own: it goes once.
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("PostTotal"),
                                             QStringLiteral("EndSession")}));
    // Each has the time-out again after an answer, but EndSession's share, which has it whole.
    EXPECT_EQ(http.timeOuts, (QList<int>{27000, 27000, 30000}));
    EXPECT_TRUE(link->unsentMessages().isEmpty());
}

TEST_F(HostLinkOutageTest, AtTheExitAnEndPollingOfAnEarlierQuestionDoesNotStandForTheLastOnes)
{
    stopWhileOutOfReach();
    model.questionCounter = 5; // question 4 started while question 3's messages waited

    link->endWebPollAndSession();

    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("PostTotal"),
                                             QStringLiteral("EndPolling"), QStringLiteral("EndSession")}));
    EXPECT_EQ(http.requests.at(0).fields.value(1), QStringLiteral("3"));
    EXPECT_EQ(http.requests.at(2).fields.value(1), QStringLiteral("4"));
}

TEST_F(HostLinkOutageTest, AnExitWhileTheServiceIsOutOfReachStillTriesEndSessionAndDropsTheRest)
{
    stopWhileOutOfReach();
    http.down = true;

    link->endWebPollAndSession();

    EXPECT_EQ(http.refusedFunctions, (QStringList{QStringLiteral("EndPolling"), QStringLiteral("EndPolling"),
                                                  QStringLiteral("EndSession")}));
    EXPECT_TRUE(link->unsentMessages().isEmpty());
    EXPECT_FALSE(link->resendDue());
    EXPECT_TRUE(webState.webSessionId.isEmpty());
}


// The running question's StartPolling got no answer; the service is back at once but answers every
// request slowly. The poll's vote timer ticks a vote fetch apart (the return just after a tick, the
// worst case): a fetch that gives it long enough sees the service back, and the start follows it.
struct SlowReturn {
    const char* name;
    int answerMs;
    int fetches;  // at most, until the start is answered
    int withinMs; // from the return to the start's answer
};

void PrintTo(const SlowReturn& row, std::ostream* out)
{
    *out << row.name;
}

class SlowReturnTest : public HostLinkOutageTest, public ::testing::WithParamInterface<SlowReturn> {};

TEST_P(SlowReturnTest, AServiceBackButSlowHearsOfTheRunningStartAtTheFirstFetchThatWaitsLongEnough)
{
    http.silent << QStringLiteral("StartPolling");
    link->startWebPoll();
    backInTheEventLoop();
    ASSERT_EQ(functionsOf(link->unsentMessages()), QStringList{QStringLiteral("StartPolling")});

    http.silent.clear();
    http.answerMs = GetParam().answerMs;
    const quint32 back = clock.tickCount();
    int fetches = 0;
    while (!link->unsentMessages().isEmpty() && fetches < 8) {
        clock.advance(polling::HostLink::kVoteTimerMs);
        link->onVoteTimerTick();
        backInTheEventLoop();
        ++fetches;
    }
    EXPECT_TRUE(link->unsentMessages().isEmpty()) << http.functions().join(u' ').toStdString();
    EXPECT_EQ(http.ownReplies.value(QStringLiteral("StartPolling")), 1);
    EXPECT_LE(fetches, GetParam().fetches);
    EXPECT_LE(clock.tickCount() - back, static_cast<quint32>(GetParam().withinMs));
}

INSTANTIATE_TEST_SUITE_P(Services, SlowReturnTest,
                         ::testing::Values(SlowReturn{"HalfASecond", 500, 1, 10000}, SlowReturn{"OneSecond", 1000, 1, 10000},
                                           SlowReturn{"TwoSeconds", 2000, 1, 10000},
                                           // Slower than a vote fetch apart, within the time-out: seen
                                           // once the longer fetch has grown to it.
                                           SlowReturn{"TwelveSeconds", 12000, 5, 60000}),
                         [](const ::testing::TestParamInfo<SlowReturn>& info) { return std::string(info.param.name); });

TEST_F(HostLinkOutageTest, ASilentServiceHoldsEveryOtherVoteFetchOnlyForTheProbeAndTheOthersGrow)
{
    http.silent << QStringLiteral("StartPolling") << QStringLiteral("Votes");
    link->startWebPoll();
    backInTheEventLoop();
    http.timeOuts.clear();
    for (int tick = 0; tick < 10; ++tick) {
        link->onVoteTimerTick();
        backInTheEventLoop();
    }
    EXPECT_EQ(http.functions().mid(1), QStringList(10, QStringLiteral("Votes")));
    EXPECT_EQ(http.timeOuts, (QList<int>{4000, 750, 8000, 750, 16000, 750, 30000, 750, 30000, 750}));
    // The start is not retried while the service stays silent.
    EXPECT_FALSE(link->resendDue());
}

// A service that fails one request in two with an error page, answering the others: the stop's
// messages and owed fetch, and the next question's start, each go again soon, by the retry, and
// all reach it during the next poll; never more than a few requests a vote fetch apart.
struct FailingService {
    const char* name;
    std::function<bool(int request, QRandomGenerator& dice)> fails;
};

void PrintTo(const FailingService& row, std::ostream* out)
{
    *out << row.name;
}

class FailingServiceTest : public HostLinkOutageTest, public ::testing::WithParamInterface<FailingService> {};

TEST_P(FailingServiceTest, AServiceThatFailsOneRequestInTwoGetsEveryMessageAndOwedFetchDuringThePoll)
{
    int requests = 0;
    QRandomGenerator dice(80);
    http.otherwise = [&](const FakeRequest&) {
        return GetParam().fails(requests++, dice) ? ScriptedHttp::Otherwise::ServerError : ScriptedHttp::Otherwise::None;
    };
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("WVOTER000103,1,D,3"));
    // Question 3 stops: its EndPolling, the log write's fetch and totals, the final-vote wait's.
    poll.phase = polling::PollPhase::Idle;
    link->startFinalVoteWait();
    link->stopWebPoll();
    link->getFromServer(false);
    link->postQuestionTotals();
    backInTheEventLoop();
    link->getFromServer(false);
    link->postQuestionTotals();
    link->endFinalVoteWait();
    backInTheEventLoop();
    // Question 4 runs; the vote timer ticks, and the retry runs when it is due (its first wait is
    // no longer than a vote fetch apart).
    poll.phase = polling::PollPhase::Running;
    model.questionCounter = 5;
    link->startWebPoll();
    backInTheEventLoop();
    int steps = 0;
    for (; steps < 6 && !(link->unsentMessages().isEmpty() && link->owedFetches().isEmpty()); ++steps) {
        if (link->resendDue())
            link->resendUnsent();
        backInTheEventLoop();
        link->onVoteTimerTick();
        backInTheEventLoop();
    }
    const QString seen = http.functions().join(u' ');
    EXPECT_TRUE(link->unsentMessages().isEmpty()) << seen.toStdString();
    EXPECT_TRUE(link->owedFetches().isEmpty()) << seen.toStdString();
    for (const char* function : {"EndPolling", "PostTotal", "StartPolling"})
        EXPECT_GE(http.ownReplies.value(QString::fromLatin1(function)), 1) << function << ": " << seen.toStdString();
    // Question 3's late vote reached it, and its totals with it.
    EXPECT_EQ(model.sessionQuestions(3).counts[4], 1) << seen.toStdString();
    // Never in a loop: a handful of requests per step.
    EXPECT_LE(http.requests.size(), 8 + 4 * steps) << seen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Services, FailingServiceTest,
    ::testing::Values(FailingService{"EveryOtherFirst", [](int n, QRandomGenerator&) { return n % 2 == 0; }},
                      FailingService{"EveryOtherSecond", [](int n, QRandomGenerator&) { return n % 2 == 1; }},
                      FailingService{"AtRandomOneInTwo",
                                     [](int, QRandomGenerator& dice) { return dice.bounded(2) == 0; }}),
    [](const ::testing::TestParamInfo<FailingService>& info) { return std::string(info.param.name); });

} // namespace
} // namespace hostlinktest
