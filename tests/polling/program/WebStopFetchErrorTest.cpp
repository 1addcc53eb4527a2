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

// The exit after a stop the service was silent at: it answers again by the time the teacher says
// Yes, its first reply to the owed fetch the row's. What waits goes while the service answers; the
// first request without an answer of its own ends the line, and the session ends once.
class ExitReplyTest : public ErrorReplyTest, public ::testing::WithParamInterface<Reply> {
protected:
    void SetUp() override { setUpRoad(Road::Direct); }
};

TEST_P(ExitReplyTest, TheExitSendsWhatWaitsWhileTheServiceAnswersAndEndsTheSessionOnce)
{
    stopWhileTheServiceIsSilent();
    if (HasFatalFailure())
        return;
    boxes_.onShow([this](const platform::MessageRequest&) {
        service_.clearFaults();
        if (GetParam().fault)
            service_.queueFault(*GetParam().fault, 1, kVotes);
    });
    quit(*program_->session());
    const QStringList seen = functionsFrom(service_, from_);
    report("from STOP to the exit's end", seen);
    EXPECT_EQ(boxes_.texts().count(QStringLiteral("Quit Zantavox?")), 1);
    EXPECT_EQ(seen.count(QStringLiteral("EndSession")), 1) << seen.join(u' ').toStdString();
    if (GetParam().answersFetch) {
        EXPECT_EQ(seen, (QStringList{"EndPolling", "EndPolling", "Votes", "PostTotal", "EndSession"}))
            << seen.join(u' ').toStdString();
        expectTheLateVoteInQuestionOne();
    } else {
        // The fetch got no answer: the line ends there, and its totals are not sent without it.
        EXPECT_EQ(seen, (QStringList{"EndPolling", "EndPolling", "Votes", "EndSession"})) << seen.join(u' ').toStdString();
    }
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, ExitReplyTest, ::testing::ValuesIn(kReplies),
                         [](const ::testing::TestParamInfo<Reply>& info) { return std::string(info.param.name); });

} // namespace
} // namespace errorrepliestest
