// A stop's own fetches of votes and the exit's line against a service that answers with an error
// page, an HTML or a proxy's page, a Status of FALSE or a broken body, in the whole program.
#include "tests/polling/program/ErrorReplyScenario.h"

namespace errorrepliestest {
namespace {

// The stop's own fetches, by the program's request on either road.
class StopFetchTest : public ErrorReplyTest, public ::testing::WithParamInterface<Reply> {
protected:
    void SetUp() override { setUpRoad(Road::Direct); }
};

TEST_P(StopFetchTest, AStopsFetchAnsweredOtherwiseThanWithVotesStaysOwedAndTheNextStartPaysIt)
{
    pollWithALateWebVote();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    // Both of the stop's fetches (its log write's and its final-vote wait's) get the row's reply.
    if (GetParam().fault)
        service_.queueFault(*GetParam().fault, 2, kVotes);
    const qsizetype from = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    const QStringList atStop = functionsFrom(service_, from);
    report("from STOP", atStop);
    EXPECT_EQ(answerInLog(hostLog(), kLateVoter, 1) == QStringLiteral("D"), GetParam().answersFetch)
        << hostLog().constData();
    // An error reply ends the stop's road as a silence does: its totals wait behind the fetch.
    EXPECT_EQ(atStop.contains(QStringLiteral("PostTotal")), GetParam().answersFetch) << atStop.join(u' ').toStdString();

    service_.clearFaults();
    const qsizetype back = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, back).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, back).join(u' ').toStdString();
    const QStringList atStart = functionsFrom(service_, back);
    report("the next START", atStart);
    if (GetParam().answersFetch)
        EXPECT_EQ(atStart.constFirst(), QStringLiteral("StartPolling")) << atStart.join(u' ').toStdString();
    else
        EXPECT_EQ(atStart.mid(0, 3), (QStringList{"Votes", "PostTotal", "StartPolling"})) << atStart.join(u' ').toStdString();
    expectTheLateVoteInQuestionOne();
    stopAndQuit();
    expectTheLateVoteInQuestionOne();
}

INSTANTIATE_TEST_SUITE_P(Replies, StopFetchTest, ::testing::ValuesIn(kReplies),
                         [](const ::testing::TestParamInfo<Reply>& info) { return std::string(info.param.name); });

// The exit after a stop the service was silent at, on either road: it answers again by the time
// the teacher says Yes, its first reply to the owed fetch the row's, at once. What waits goes while
// the service answers; a reply that is not its answer with votes is asked again while the exit's
// time-out lasts, so the late web vote reaches the log and the totals; the session ends once.
using ExitReplyTest = RoadReplyTest;

TEST_P(ExitReplyTest, TheExitSendsWhatWaitsWhileTheServiceAnswersAndEndsTheSessionOnce)
{
    stopWhileTheServiceIsSilent();
    if (HasFatalFailure())
        return;
    boxes_.onShow([this](const platform::MessageRequest&) {
        service_.clearFaults();
        if (reply().fault)
            service_.queueFault(*reply().fault, 1, kVotes);
    });
    quit(*program_->session());
    const QStringList seen = functionsFrom(service_, from_);
    report("from STOP to the exit's end", seen);
    EXPECT_EQ(boxes_.texts().count(QStringLiteral("Quit Zantavox?")), 1);
    EXPECT_EQ(seen.count(QStringLiteral("EndSession")), 1) << seen.join(u' ').toStdString();
    EXPECT_EQ(seen.count(QStringLiteral("EndPolling")), 2) << seen.join(u' ').toStdString();
    // From the exit's EndPolling on (on the web link's road a run started before the stop may have
    // asked for votes too): a fetch not answered with votes goes once more.
    const QStringList exit = seen.mid(seen.lastIndexOf(QStringLiteral("EndPolling")) + 1);
    if (reply().answersFetch)
        EXPECT_EQ(exit, (QStringList{"Votes", "PostTotal", "EndSession"})) << seen.join(u' ').toStdString();
    else
        EXPECT_EQ(exit, (QStringList{"Votes", "Votes", "PostTotal", "EndSession"})) << seen.join(u' ').toStdString();
    expectTheLateVoteInQuestionOne();
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Direct, ExitReplyTest, ::testing::Combine(::testing::Values(Road::Direct), ::testing::ValuesIn(kReplies)),
                         roadReplyName);
INSTANTIATE_TEST_SUITE_P(WebLink, ExitReplyTest,
                         ::testing::Combine(::testing::Values(Road::WebLink), ::testing::ValuesIn(kWebLinkReplies)),
                         roadReplyName);

} // namespace
} // namespace errorrepliestest
