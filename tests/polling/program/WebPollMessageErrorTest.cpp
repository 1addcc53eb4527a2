// A poll message against a service that answers with an error page, an HTML or a proxy's page, a
// Status of FALSE or a broken body, on both roads; and a slow service at the exit.
#include "tests/polling/program/ErrorReplyScenario.h"

namespace errorrepliestest {
namespace {

// Question 1's StartPolling gets the row's reply. One that is not the service's own stays in line,
// and goes again once the poll's vote fetch shows the service back; the service's own reply,
// even one saying FALSE, is its answer and it goes once.
using PollMessageTest = RoadReplyTest;

TEST_P(PollMessageTest, AStartPollingAnsweredOtherwiseThanByTheServiceGoesAgainOnceItAnswers)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    if (reply().fault)
        service_.queueFault(*reply().fault, 1, foundation::ServiceFunction::kStartPolling);
    const qsizetype from = functions(service_).size();
    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    // Two of the poll's fetches answered: the first shows the service back.
    ASSERT_TRUE(waitFor([&] {
        const QStringList seen = functionsFrom(service_, from);
        return seen.count(kVotes) >= 2 && (reply().answersMessage || seen.count(QStringLiteral("StartPolling")) >= 2);
    })) << functionsFrom(service_, from).join(u' ').toStdString();
    const QStringList seen = functionsFrom(service_, from);
    report("from START", seen);
    EXPECT_EQ(seen.count(QStringLiteral("StartPolling")), reply().answersMessage ? 1 : 2) << seen.join(u' ').toStdString();
    ASSERT_TRUE(session.state.polling);
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    const QStringList all = functionsFrom(service_, from);
    EXPECT_EQ(all.count(QStringLiteral("StartPolling")), reply().answersMessage ? 1 : 2) << all.join(u' ').toStdString();
    EXPECT_EQ(all.count(QStringLiteral("EndSession")), 1) << all.join(u' ').toStdString();
    EXPECT_EQ(timesInLog(hostLog(), remote(kFirst)), 1);
}

INSTANTIATE_TEST_SUITE_P(Direct, PollMessageTest, ::testing::Combine(::testing::Values(Road::Direct), ::testing::ValuesIn(kReplies)),
                         roadReplyName);
INSTANTIATE_TEST_SUITE_P(WebLink, PollMessageTest,
                         ::testing::Combine(::testing::Values(Road::WebLink), ::testing::ValuesIn(kWebLinkReplies)),
                         roadReplyName);

// A slow service at the exit: each request answered within the time-out, but more than half of
// it, and the whole exit longer than a time-out. Every answer reaches the log and the service,
// and the notice shows that the class's last answers are being sent.
struct SlowRow {
    const char* name;
    bool everyRequest; // otherwise only the fetch of votes is slow
    int delayMs;
};

class SlowExitTest : public ErrorReplyTest, public ::testing::WithParamInterface<SlowRow> {
protected:
    void SetUp() override { setUpRoad(Road::Direct); }
};

TEST_P(SlowExitTest, ASlowServiceAtTheExitGetsEveryAnswerAndTheTeacherSeesTheNotice)
{
    ASSERT_GT(GetParam().delayMs, kTotalTimeoutMs / 2);
    stopWhileTheServiceIsSilent();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    // Closed when the final-vote wait ended: it shows again only for the exit.
    ASSERT_FALSE(session.dialogs.noticeVisible());
    bool noticeShown = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] { noticeShown = noticeShown || session.dialogs.noticeVisible(); });
    boxes_.onShow([this](const platform::MessageRequest&) {
        service_.clearFaults();
        service_.setSlowDelayMs(GetParam().delayMs);
        if (GetParam().everyRequest)
            service_.queueFault(Fault::Slow, 100);
        else
            service_.queueFault(Fault::Slow, 1, kVotes);
    });
    look.start();
    quit(session);
    look.stop();
    const QStringList seen = functionsFrom(service_, from_);
    report("from STOP to the exit's end", seen);
    EXPECT_EQ(seen, (QStringList{"EndPolling", "EndPolling", "Votes", "PostTotal", "EndSession"}))
        << seen.join(u' ').toStdString();
    expectTheLateVoteInQuestionOne();
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
    EXPECT_TRUE(noticeShown);
}

INSTANTIATE_TEST_SUITE_P(Services, SlowExitTest,
                         ::testing::Values(SlowRow{"VotesAnsweredLate", false, kTotalTimeoutMs * 3 / 4},
                                           SlowRow{"EveryRequestAnsweredLate", true, kTotalTimeoutMs * 3 / 5}),
                         [](const ::testing::TestParamInfo<SlowRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace errorrepliestest
