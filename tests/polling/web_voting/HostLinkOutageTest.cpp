// The host's poll messages when the web service is out of reach for a while: what could not be
// sent waits, in order, and goes out once the service answers, at the latest before the next
// StartPolling; what reached a silent service waits as well, but is not retried while it stays
// silent, so that it costs the class no second time-out.
#include "tests/polling/web_voting/HostLinkFixture.h"

#include <QCoreApplication>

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

} // namespace
} // namespace hostlinktest
