// Web voting in the whole program: the web service is the fake on loopback, reached through the
// real transport with short time-outs, and each classroom's receiver is receiver-sim. A host poll
// merges web votes with the receiver's; a satellite classroom joins the host course through the
// course list, waits for the host's session and follows its poll; a service that stops answering
// mid-poll costs the class nothing. No file and no started command line holds the instructor's
// password in any readable form.
#include "tests/polling/program/WebVotingScenario.h"

#include <gtest/gtest.h>

namespace {

using namespace webvotingtest;

TEST_F(WebVotingTest, AHostPollMergesWebVotesWithTheReceiversAndReportsToTheService)
{
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    EXPECT_EQ(session.webState.webSessionId, webSession);

    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}, {kSecond, 'B'}, {kThird, 'C'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 3; })) << output_.constData();
    // A browser voter, and the first remote again by the web with a changed answer.
    service_.addWebVote(webSession, kWebVoter, 1, QStringLiteral("B"), 1);
    service_.addWebVote(webSession, remote(kFirst), 2, QStringLiteral("D"), 1);
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 4; })) << functions(service_).join(u' ').toStdString();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);

    const QByteArray log = hostLog();
    ASSERT_FALSE(log.isEmpty());
    for (const QString& id : {remote(kFirst), remote(kSecond), remote(kThird), kWebVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();

    const QStringList seen = functions(service_);
    for (const char* function : {"StartSession", "StartPolling", "EndPolling", "PostTotal", "EndSession"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(function))) << function << ": " << seen.join(u' ').toStdString();
    EXPECT_LT(seen.indexOf(QStringLiteral("StartPolling")), seen.lastIndexOf(QStringLiteral("EndPolling")));
    EXPECT_LT(seen.lastIndexOf(QStringLiteral("EndPolling")), seen.lastIndexOf(QStringLiteral("EndSession")));
    for (const testsupport::FakeRequest& request : service_.requests()) {
        if (request.function == u"StartPolling") {
            EXPECT_EQ(request.fields.size(), 14) << request.parameterText.toStdString();
        }
    }
    // The totals posted are the merged ones: A none, B the second remote and the browser voter,
    // C the third remote, D the first remote's answer by the web.
    ASSERT_FALSE(service_.postedTotals().isEmpty());
    EXPECT_TRUE(service_.postedTotals().last().contains(QStringLiteral("|0|2|1|1|0|")))
        << service_.postedTotals().join(u'\n').toStdString();

    EXPECT_TRUE(filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).isEmpty())
        << filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty());
}

TEST_F(WebVotingTest, AServiceThatStopsAnsweringMidPollCostsTheClassNoVoteAndOneTimeOutPerStep)
{
    // The three remotes keep voting through the poll: once it is on, while the service slows
    // down, and once it is gone.
    const QList<std::pair<qint32, char>> classPresses{{kFirst, 'A'}, {kSecond, 'B'}, {kThird, 'C'}};
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    ASSERT_FALSE(session.webState.webSessionId.isEmpty());

    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, classPresses)) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) >= 1; })) << output_.constData();

    // Slow first: each answer comes after the time-out. Then the service is gone.
    const StallMeter meter(countingWeb_);
    service_.setSlowDelayMs(3 * kTotalTimeoutMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 3);
    const int before = service_.requestCount();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, classPresses)) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return service_.requestCount() >= before + 2; }, 4 * polling::HostLink::kVoteTimerMs))
        << functions(service_).join(u' ').toStdString();
    service_.refuseConnections();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, classPresses)) << output_.constData();
    const qint32 pollStart = session.model.pollStartTime;
    // The class goes on: the receiver's votes keep coming in, and the clock runs.
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 3; })) << output_.constData();
    programtest::waitFor([] { return false; }, polling::HostLink::kVoteTimerMs + 500);
    EXPECT_TRUE(session.state.polling);
    EXPECT_EQ(session.model.pollStartTime, pollStart);

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    std::cout << "the longest step took " << meter.longestMs() << " ms; the most time-out one step waited out, "
              << meter.mostTimedOutInOneStepMs() << " ms" << std::endl;
    EXPECT_LE(meter.mostTimedOutInOneStepMs(), kTotalTimeoutMs) << "one time-out at most per step";

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSecond), remote(kThird)})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    EXPECT_TRUE(filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).isEmpty())
        << filesHoldingPassword({root_.path(), programFolder_.path(), temp_.path()}).join(u'\n').toStdString();
}

// A service that takes 5 s to answer, reached through a transport that waits for it.
class SlowServiceTest : public WebVotingTest {
protected:
    static constexpr int kServiceMs = 5000;

    void SetUp() override
    {
        WebVotingTest::SetUp();
        webHttp_ = &patientWeb_;
    }

    platform::CurlHttp patientWeb_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = 3 * kServiceMs}};
};

// The stop's fetch of the last votes takes 5 s, longer than the 4 s final-vote wait, and merging
// its votes lets events run: the stopped question's totals still go out before the wait's fetch.
TEST_F(SlowServiceTest, AfterAStopTheStopsTotalsGoOutBeforeTheFinalVoteWaitsFetch)
{
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = session.webState.webSessionId;
    ASSERT_FALSE(webSession.isEmpty());

    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    service_.addWebVote(webSession, kWebVoter, 1, QStringLiteral("B"), 1);
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 2; })) << functions(service_).join(u' ').toStdString();

    service_.setSlowDelayMs(kServiceMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1, foundation::ServiceFunction::kVotes);
    const qsizetype from = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));

    const QStringList afterStop = functions(service_).mid(from);
    EXPECT_EQ(afterStop, (QStringList{"EndPolling", "Votes", "PostTotal", "Votes", "PostTotal"}))
        << afterStop.join(u' ').toStdString();
    quit(session);
    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), kWebVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
}

TEST_F(SatelliteTest, ASatelliteJoinsWaitsForTheHostFollowsItsPollAndItsVotesReachTheHostsLog)
{
    // The host's class votes at once; the satellite's first remote early, its second once the
    // first has gone out through the web link.
    const JoinedClassrooms joined = startAndJoin();
    if (HasFatalFailure())
        return;
    polling::PollingSession* hostSession = joined.hostSession;
    polling::PollingSession* satSession = joined.satSession;

    // The host starts its poll; the satellite follows within its check interval.
    const qsizetype beforePoll = simMark();
    const qsizetype satBeforePoll = sat_.said.size();
    pressStart(*hostSession);
    ASSERT_TRUE(waitFor([&] { return hostSession->state.polling; }));
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return satSession->state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(satPressOnceVotingOn(satBeforePoll, {{kSatFirst, 'C'}})) << sat_.said.constData();

    // First road, the web link: the satellite starts it with its votes; it is run here.
    const auto linkStartWith = [&](const QString& id) -> std::optional<testsupport::RecordingProcesses::Start> {
        for (const testsupport::RecordingProcesses::Start& start : sat_.processes.starts()) {
            if (start.arguments.join(u' ').contains(id))
                return start;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return linkStartWith(remote(kSatFirst)).has_value(); }))
        << satSession->model.voterCount;
    ASSERT_TRUE(runStart(*linkStartWith(remote(kSatFirst))));
    EXPECT_TRUE(service_.votes(joined.webSession).join(u' ').contains(remote(kSatFirst)));

    // Second road: without the web link the satellite sends its votes itself.
    ASSERT_TRUE(QFile::rename(QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink")),
                              QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink.away"))));
    ASSERT_TRUE(satPressOnceVotingOn(satBeforePoll, {{kSatSecond, 'E'}})) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return service_.votes(joined.webSession).join(u' ').contains(remote(kSatSecond)); }))
        << service_.votes(joined.webSession).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return hostSession->model.voterCount == 3; })) << hostSession->model.voterCount;

    // The host stops; the satellite stops with it.
    pressStart(*hostSession);
    ASSERT_TRUE(stoppedAndWaited(*hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession->state.polling; }));
    // The satellite keeps its class while the host's session runs, and closes once the service
    // answers that the session is gone.
    EXPECT_FALSE(sat_.exitCode.has_value());
    quit(*hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }, 10000));

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSatFirst), remote(kSatSecond)})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    const QStringList folders{root_.path(), programFolder_.path(), temp_.path(), sat_.root.path(),
                              sat_.programFolder.path()};
    EXPECT_TRUE(filesHoldingPassword(folders).isEmpty()) << filesHoldingPassword(folders).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(sat_.processes).isEmpty());
    EXPECT_TRUE(commandLinesHoldingPassword(processes_).isEmpty());
}

} // namespace
