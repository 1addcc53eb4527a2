// The edges of a poll and of a session when the web service is slow, silent or out of reach for
// a while, in the whole program against the fake service: a STOP stops at the press and, with
// a silent service, waits on one request only and takes a click soon after, an exit
// ends the web session whatever EndPolling does, an EndPolling lost while the service was out of
// reach goes out once it answers, before the next poll's StartPolling, and a satellite's votes
// all reach a service that answers them only after the web link's budget.
#include "foundation/ServiceRequests.h"
#include "polling/model/TimeOfDay.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tools/wexlink/RunBudget.h"

#include <QScopeGuard>
#include <QTime>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace webvotingtest;

// A service whose EndPolling takes seconds, reached through a transport that waits for it.
class SlowEndPollingTest : public WebVotingTest {
protected:
    static constexpr int kEndPollingMs = 4000;

    void SetUp() override
    {
        WebVotingTest::SetUp();
        webHttp_ = &patientWeb_;
    }

    platform::CurlHttp patientWeb_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = 3 * kEndPollingMs}};
};

TEST_F(SlowEndPollingTest, AStopStopsAtThePressWhileTheServiceHoldsEndPolling)
{
    // The receiver hands over a vote while EndPolling is held, after the stop has read its last
    // votes: a press it still held, as a receiver may. The stop holds the event loop then, so
    // the remotes are pressed through a pipe of the test's own, which a thread can write: the
    // held-over press goes in once the service has the stop's EndPolling, which the program
    // sends only after the receiver took its stop and its last votes were read.
    int presses[2];
    ASSERT_EQ(::pipe2(presses, O_CLOEXEC), 0);
    const auto closePresses = qScopeGuard([&] { ::close(presses[1]); });
    const auto press = [&presses](qint32 id, char key, const QByteArray& how = {}) {
        const QByteArray line = how + remote(id).toLatin1() + ' ' + key + '\n';
        return ::write(presses[1], line.constData(), static_cast<size_t>(line.size())) == line.size();
    };
    sim_.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(presses[0]));
    startReceiver();
    ::close(presses[0]);
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    ASSERT_FALSE(session.webState.webSessionId.isEmpty());

    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(simSays("voting on", beforePoll)) << output_.constData();
    ASSERT_TRUE(press(kFirst, 'A'));
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; })) << output_.constData();
    // The test presses STOP before the second remote's press.
    output_ += sim_.readAll();
    ASSERT_LT(output_.indexOf(QByteArray("press ") + remote(kSecond).toLatin1()), 0) << output_.constData();

    service_.setSlowDelayMs(kEndPollingMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1, foundation::ServiceFunction::kEndPolling);
    const qsizetype from = functions(service_).size();
    std::atomic<bool> leaving{false};
    std::thread secondRemote([&] {
        while (!leaving && !functionsFrom(service_, from).contains(QStringLiteral("EndPolling")))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!leaving)
            press(kSecond, 'B', "late ");
    });
    const auto joinSecondRemote = qScopeGuard([&] {
        leaving = true;
        secondRemote.join();
    });
    const QTime pressed = QTime::currentTime();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));

    // The held-over press came while the service held EndPolling: the receiver was stopped then.
    ASSERT_TRUE(simSays(QByteArray("press ") + remote(kSecond).toLatin1() + " B held over")) << output_.constData();
    const qsizetype voteOff = output_.indexOf("voting off");
    ASSERT_GE(voteOff, 0);
    EXPECT_LT(voteOff, output_.indexOf(QByteArray("press ") + remote(kSecond).toLatin1())) << output_.constData();
    // The program reads what the receiver hands over after the stop: it counts for no question.
    ASSERT_TRUE(simSays("held-over votes read", voteOff)) << output_.constData();
    EXPECT_EQ(session.state.receivedVoteCount, 2) << "the held-over vote was read";
    EXPECT_EQ(votersOf(session), 1);
    const QTime stopped = QTime::fromString(session.model.sessionQuestions(1).stopTime, QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(stopped.isValid()) << session.model.sessionQuestions(1).stopTime.toStdString();
    EXPECT_LE(std::abs(pressed.secsTo(stopped)), 1) << pressed.toString().toStdString() << " / "
                                                    << stopped.toString().toStdString();
    // The service hears of the stop in the order it always did.
    EXPECT_EQ(functionsFrom(service_, from), (QStringList{"EndPolling", "Votes", "PostTotal", "Votes", "PostTotal"}))
        << functionsFrom(service_, from).join(u' ').toStdString();
    quit(session);

    const QByteArray log = hostLog();
    EXPECT_EQ(timesInLog(log, remote(kFirst)), 1) << log.constData();
    EXPECT_EQ(timesInLog(log, remote(kSecond)), 0) << log.constData();
}

TEST_F(WebVotingTest, AStopAgainstAWhollySilentServiceWaitsOnOneRequestAndWhatWaitsGoesOutBeforeTheNextStart)
{
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    pollTwoRemotesAndABrowserVoter(session, webSession, kWebVoter);
    if (HasFatalFailure())
        return;

    // Every request from now on is answered long after the time-out.
    service_.setSlowDelayMs(30 * kTotalTimeoutMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1000);
    const qsizetype from = functions(service_).size();
    // While the stop waits on EndPolling the teacher clicks the bar's exit, and answers No.
    QWidget* exitButton = session.commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit"));
    ASSERT_NE(exitButton, nullptr);
    service_.onRequest([exitButton](const testsupport::FakeRequest& request) {
        if (request.function == u"EndPolling")
            QMetaObject::invokeMethod(exitButton, [exitButton] { testsupport::click(exitButton); }, Qt::QueuedConnection);
    });
    qsizetype seenAtQuitBox = -1;
    boxes_.onShow([&](const platform::MessageRequest&) { seenAtQuitBox = functionsFrom(service_, from).size(); });
    boxes_.answerNext(platform::MsgAnswer::No);
    pressStart(session);
    EXPECT_EQ(session.state.phase, polling::PollPhase::Idle);
    ASSERT_TRUE(stoppedAndWaited(session));
    service_.onRequest({});

    // The stop, its log writes and its final-vote wait waited on EndPolling alone, and the exit
    // click was taken once that one request had been given up.
    EXPECT_EQ(functionsFrom(service_, from), QStringList{QStringLiteral("EndPolling")})
        << functionsFrom(service_, from).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return seenAtQuitBox >= 0; }));
    EXPECT_EQ(seenAtQuitBox, 1);
    EXPECT_EQ(session.state.phase, polling::PollPhase::Idle);

    // The service answers again: the next START sends the EndPolling it gave no answer, the fetch
    // the stop owes and the question's totals, which waited, and only then its own StartPolling.
    service_.clearFaults();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, from).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, from).join(u' ').toStdString();
    const QStringList after = functionsFrom(service_, from);
    EXPECT_EQ(after.mid(0, 5), (QStringList{"EndPolling", "EndPolling", "Votes", "PostTotal", "StartPolling"}))
        << after.join(u' ').toStdString();
    // A the first remote, B the second, C the browser voter.
    EXPECT_TRUE(service_.postedTotals().last().contains(QStringLiteral("|1|1|1|0|0|")))
        << service_.postedTotals().join(u'\n').toStdString();
    EXPECT_EQ(service_.requests().at(from + 4).fields.value(1), QStringLiteral("2"));
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSecond), kWebVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
}

TEST_F(WebVotingTest, AQuitWhileTheServiceHoldsEndPollingStillEndsTheWebSessionWithinOneTimeOut)
{
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    ASSERT_FALSE(service_.sessionOf(courseId_).isEmpty());
    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; })) << output_.constData();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));

    // EndPolling is answered only long after the time-out.
    service_.setSlowDelayMs(30 * kTotalTimeoutMs);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1000, foundation::ServiceFunction::kEndPolling);
    const qsizetype from = functions(service_).size();
    const StallMeter meter(countingWeb_);
    quit(session);

    EXPECT_EQ(functionsFrom(service_, from), (QStringList{"EndPolling", "EndSession"}))
        << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
    std::cout << "the longest step took " << meter.longestMs() << " ms; the most time-out one step waited out, "
              << meter.mostTimedOutInOneStepMs() << " ms" << std::endl;
    EXPECT_LE(meter.mostTimedOutInOneStepMs(), kTotalTimeoutMs) << "one time-out at most per step";
}

TEST_F(WebVotingTest, AnEndPollingLostWhileTheServiceWasOutOfReachGoesOutOnceItAnswersBeforeTheNextStart)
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
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; })) << output_.constData();

    // The service is out of reach across the STOP and the final-vote wait.
    service_.refuseConnections();
    const qsizetype from = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    EXPECT_FALSE(functionsFrom(service_, from).contains(QStringLiteral("EndPolling")));

    // Back: the stop's EndPolling, the fetch its log writes could not make and the question's
    // totals go out without a new poll.
    ASSERT_TRUE(service_.acceptConnections());
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, from).contains(QStringLiteral("PostTotal")); }, 40000))
        << functionsFrom(service_, from).join(u' ').toStdString();
    EXPECT_EQ(functionsFrom(service_, from), (QStringList{"EndPolling", "Votes", "PostTotal"}))
        << functionsFrom(service_, from).join(u' ').toStdString();
    const testsupport::FakeRequest endPolling = service_.requests().at(from);
    EXPECT_EQ(endPolling.fields, (QStringList{webSession, QStringLiteral("1")}));
    EXPECT_TRUE(service_.postedTotals().last().contains(QStringLiteral("|1|0|0|0|0|"))) // A: the first remote
        << service_.postedTotals().join(u'\n').toStdString();

    // The next poll starts after them.
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; }));
    const QStringList after = functionsFrom(service_, from);
    EXPECT_EQ(after.indexOf(QStringLiteral("StartPolling")), 3) << after.join(u' ').toStdString();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
}

TEST_F(SatelliteTest, EveryVoteOfASatelliteReachesTheHostThoughTheServiceAnswersAfterTheWebLinksBudget)
{
    constexpr qint32 kSatThird = 0x2B0003;
    constexpr qint32 kSatFourth = 0x2B0004;
    const QList<qint32> satellites{kSatFirst, kSatSecond, kSatThird, kSatFourth};
    const JoinedClassrooms joined = startAndJoin();
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;

    const qsizetype beforePoll = simMark();
    const qsizetype satBeforePoll = sat_.said.size();
    pressStart(hostSession);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(satPressOnceVotingOn(satBeforePoll, {{kSatFirst, 'C'}, {kSatSecond, 'E'}, {kSatThird, 'A'}, {kSatFourth, 'B'}}))
        << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return satSession.model.voterCount == 4; })) << satSession.model.voterCount;

    // The service takes each vote at once and answers it only after the link has given up: a
    // lenient one, which finishes a request whose caller has gone.
    service_.setStrict(false);
    service_.setSlowDelayMs(wexlink::kRunBudgetMs + 1000);
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1000, foundation::ServiceFunction::kAcceptVotes);
    const auto startWithAll = [&]() -> std::optional<testsupport::RecordingProcesses::Start> {
        for (const testsupport::RecordingProcesses::Start& start : sat_.processes.starts()) {
            const QString argument = start.arguments.join(u' ');
            if (std::all_of(satellites.begin(), satellites.end(),
                            [&](qint32 id) { return argument.contains(remote(id)); }))
                return start;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return startWithAll().has_value(); }));
    EXPECT_FALSE(runStart(*startWithAll())); // no answer within the budget

    // One run of the link handed the service every vote of the list.
    const QString received = service_.votes(joined.webSession).join(u' ');
    for (qint32 id : satellites)
        EXPECT_TRUE(received.contains(remote(id))) << remote(id).toStdString() << ": " << received.toStdString();
    service_.clearFaults();
    ASSERT_TRUE(waitFor([&] { return hostSession.model.voterCount == 5; })) << hostSession.model.voterCount;

    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));

    const QByteArray log = hostLog();
    EXPECT_EQ(timesInLog(log, remote(kFirst)), 1) << log.constData();
    for (qint32 id : satellites)
        EXPECT_EQ(timesInLog(log, remote(id)), 1) << remote(id).toStdString() << "\n" << log.constData();
}

} // namespace
