// An owed fetch of votes against a service that answers again, first with an error page, an HTML
// or a proxy's page, a Status of FALSE or a broken body, on both roads of the poll's vote fetch.
#include "tests/polling/program/ErrorReplyScenario.h"

namespace errorrepliestest {
namespace {

// The service is silent from question 1's STOP; when it answers again, its first reply to a fetch
// of votes (the owed one, at question 2's START) is the row's. The owed fetch is paid only by an
// answer with votes: otherwise question 2's StartPolling waits behind it until it is asked again,
// soon, by the retry or behind the poll's vote fetch, on either road.
using OwedFetchTest = RoadReplyTest;

TEST_P(OwedFetchTest, AnOwedFetchAnsweredOtherwiseThanWithVotesStaysOwedUntilTheServiceAnswers)
{
    stopWhileTheServiceIsSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    // The stop's EndPolling got no answer, and nothing followed it (a run of the web link started
    // before the stop may have asked too).
    EXPECT_EQ(functionsFrom(service_, from_).filter(QStringLiteral("Polling")), QStringList{QStringLiteral("EndPolling")});
    EXPECT_FALSE(functionsFrom(service_, from_).contains(QStringLiteral("PostTotal")));
    service_.clearFaults();
    if (reply().fault)
        service_.queueFault(*reply().fault, 1, kVotes);
    const qsizetype back = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, back).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, back).join(u' ').toStdString();
    const QStringList untilStart = functionsFrom(service_, back);
    report("back, to question 2's StartPolling", untilStart);
    // The unanswered EndPolling goes first; the owed fetch's first reply pays it, or it is asked
    // again soon (by the retry, or behind the poll's answered fetch) before the start.
    EXPECT_EQ(untilStart.constFirst(), QStringLiteral("EndPolling"));
    if (reply().answersFetch)
        EXPECT_LT(untilStart.count(kVotes), 3) << untilStart.join(u' ').toStdString();
    else
        EXPECT_GE(untilStart.count(kVotes), 2) << untilStart.join(u' ').toStdString();
    expectTheLateVoteInQuestionOne();
    stopAndQuit();
    expectTheLateVoteInQuestionOne();
}

INSTANTIATE_TEST_SUITE_P(Direct, OwedFetchTest, ::testing::Combine(::testing::Values(Road::Direct), ::testing::ValuesIn(kReplies)),
                         roadReplyName);
INSTANTIATE_TEST_SUITE_P(WebLink, OwedFetchTest,
                         ::testing::Combine(::testing::Values(Road::WebLink), ::testing::ValuesIn(kWebLinkReplies)),
                         roadReplyName);

} // namespace
} // namespace errorrepliestest
