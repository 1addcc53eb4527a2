// The two roads of web voting that leave the program, end to end. The host's timed vote fetch
// starts the real web link beside it, which reads the account sealed by the real data
// protection under a key in a configuration home of the test's own. A satellite whose service
// turns slow mid-poll keeps its class, and closes only once the service answers that the host's
// session is gone. Without the web link a satellite's vote that the service answers with an
// error page goes first at the next step.
#include "foundation/ServiceRequests.h"
#include "foundation/WebVotingConfig.h"
#include "platform/OpenSslDataProtection.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tests/polling/program/WexlinkRoadSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace webvotingtest;

class WexlinkRoadTest : public WebVotingTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(foundation::userConfigHome(), configHome_.path());
        companionProcesses_ = &starting_;
        sealing_ = &sealingForReal_;
        WebVotingTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(installWexlink(programFolder_.path()));
    }

    OwnConfigHome configHome_;
    platform::OpenSslDataProtection sealingForReal_{platform::OpenSslDataProtection::keyFolderIn(configHome_.path())};
    StartingProcesses starting_;
};

TEST_F(WexlinkRoadTest, TheHostsTimedFetchRunsTheWebLinkWhichReadsTheSealedAccountAndTheVotesMerge)
{
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());

    const qsizetype beforePoll = simMark();
    pressStart(session);
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; })) << output_.constData();
    service_.addWebVote(webSession, kWebVoter, 1, QStringLiteral("B"), 1);
    // While the poll runs only the vote timer fetches, and with the web link installed it never
    // asks itself: the browser voter can only have come through a reply file the link wrote.
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 2; }))
        << functions(service_).join(u' ').toStdString() << " / " << starting_.recorded().starts().size();
    ASSERT_TRUE(session.state.polling);

    const QList<testsupport::RecordingProcesses::Start>& starts = starting_.recorded().starts();
    ASSERT_FALSE(starts.isEmpty());
    const QString pendingPrefix = QStringLiteral("GetVotes_") + kEmail + QStringLiteral("||") + webSession + u'_'
        + QDir(temp_.path()).absolutePath() + u'/';
    for (const testsupport::RecordingProcesses::Start& start : starts) {
        EXPECT_EQ(start.program, QDir(programFolder_.path()).filePath(QStringLiteral("wexlink")));
        ASSERT_EQ(start.arguments.size(), 1);
        EXPECT_TRUE(start.arguments.front().startsWith(pendingPrefix)) << start.arguments.front().toStdString();
    }
    bool votesAsked = false;
    for (const testsupport::FakeRequest& request : service_.requests())
        votesAsked = votesAsked || (request.function == u"Votes" && request.parameterText.contains(webSession));
    EXPECT_TRUE(votesAsked) << functions(service_).join(u' ').toStdString();

    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);

    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), kWebVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    // The key was made in the test's own configuration home.
    EXPECT_TRUE(QFileInfo(sealingForReal_.keyFile()).isFile());
    const QStringList folders{root_.path(), programFolder_.path(), temp_.path(), configHome_.path()};
    EXPECT_TRUE(filesHoldingPassword(folders).isEmpty()) << filesHoldingPassword(folders).join(u'\n').toStdString();
    EXPECT_TRUE(commandLinesHoldingPassword(starting_.recorded()).isEmpty())
        << commandLinesHoldingPassword(starting_.recorded()).join(u'\n').toStdString();
}

// The poll messages the service saw since `from`, with their question (EndSession, which carries
// the account, without its fields): the fetches of votes, the web link's and the program's alike,
// left out.
QStringList pollMessagesFrom(const testsupport::FakeWebService& service, qsizetype from)
{
    QStringList messages;
    for (const testsupport::FakeRequest& request : service.requests().mid(from)) {
        if (request.function == u"EndSession")
            messages << request.function;
        else if (request.function != u"Votes")
            messages << request.function + u' ' + request.fields.value(1);
    }
    return messages;
}

// The service falls silent at question 1's STOP, is still silent at question 2's START, and
// answers again during question 2's poll. With the web link installed the poll's own fetches take
// its road: its first answered reply shows the service back, and question 2's StartPolling, with
// question 1's owed fetch and totals before it, reach the service within a vote-fetch interval,
// long before question 2's STOP, so that a browser voter answers question 2.
TEST_F(WexlinkRoadTest, AServiceBackDuringTheNextPollHearsOfItsStartAndTheOwedTotalsAtTheNextFetch)
{
    const QString earlyVoter = QStringLiteral("WVOTER000101");
    const QString lateVoter = QStringLiteral("WVOTER000103");
    const QString secondPollVoter = QStringLiteral("WVOTER000104");
    startReceiver();
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    chooseAndStart(*program);
    polling::PollingSession& session = *program->session();
    const QString webSession = service_.sessionOf(courseId_);
    ASSERT_FALSE(webSession.isEmpty());
    pollTwoRemotesAndABrowserVoter(session, webSession, earlyVoter);
    if (HasFatalFailure())
        return;
    // Taken by the service just before it falls silent.
    service_.addWebVote(webSession, lateVoter, 1, QStringLiteral("D"), 1);
    service_.queueFault(testsupport::FakeWebService::Fault::Silent, 1000);
    const qsizetype silentFrom = functions(service_).size();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));

    // Question 2 starts while the service is still silent: a remote answers E.
    const qsizetype beforeSecond = simMark();
    pressStart(session);
    ASSERT_TRUE(pressOnceVotingOn(beforeSecond, {{kThird, 'E'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return session.model.voteTally[0] == 1; })) << output_.constData();
    ASSERT_FALSE(functionsFrom(service_, silentFrom).contains(QStringLiteral("StartPolling")))
        << functionsFrom(service_, silentFrom).join(u' ').toStdString();
    const QStringList silent = functionsFrom(service_, silentFrom);

    // The service answers again, every request from here on. The first vote fetch answered shows
    // it back, and what waits goes out at once: question 1's owed fetch, its totals and question
    // 2's StartPolling, before the vote timer starts the web link again. The time it took is a
    // figure of this computer's speed, printed, not held to a bound.
    auto runsAtFirstAnswer = std::make_shared<std::atomic<int>>(-1);
    auto runsAtStartPolling = std::make_shared<std::atomic<int>>(-1);
    service_.onRequest([this, runsAtFirstAnswer, runsAtStartPolling](const testsupport::FakeRequest& request) {
        int none = -1;
        if (request.function == u"Votes")
            runsAtFirstAnswer->compare_exchange_strong(none, starting_.started());
        else if (request.function == u"StartPolling")
            runsAtStartPolling->compare_exchange_strong(none, starting_.started());
    });
    service_.clearFaults();
    const qsizetype back = functions(service_).size();
    QElapsedTimer sinceBack;
    sinceBack.start();
    ASSERT_TRUE(waitFor([&] { return functionsFrom(service_, back).contains(QStringLiteral("StartPolling")); }))
        << functionsFrom(service_, back).join(u' ').toStdString();
    const QStringList after = functionsFrom(service_, back);
    std::cout << "silent from question 1's STOP: " << silent.join(u' ').toStdString() << "\nback, to question 2's StartPolling: "
              << after.join(u' ').toStdString() << " (seen " << sinceBack.elapsed() << " ms after)" << std::endl;
    service_.onRequest({});
    // Within a vote fetch of the return: the fetch that found it back and question 1's owed one,
    // and no run of the web link started between that first answer and StartPolling.
    EXPECT_LE(after.mid(0, after.indexOf(QStringLiteral("StartPolling"))).count(QStringLiteral("Votes")), 2)
        << after.join(u' ').toStdString();
    EXPECT_EQ(runsAtStartPolling->load(), runsAtFirstAnswer->load()) << "web link runs started before the first answer "
        << runsAtFirstAnswer->load() << ", before StartPolling " << runsAtStartPolling->load();
    EXPECT_TRUE(session.state.polling) << "before question 2's STOP";
    // The unanswered EndPolling again; question 1's owed fetch brought the late vote: its totals,
    // then question 2's start.
    EXPECT_EQ(pollMessagesFrom(service_, back).mid(0, 3), (QStringList{"EndPolling 1", "PostTotal 1", "StartPolling 2"}));
    EXPECT_EQ(answerInLog(hostLog(), lateVoter, 1), QStringLiteral("D")) << hostLog().constData();

    // A browser voter answers question 2 now that the service knows it runs.
    service_.addWebVote(webSession, secondPollVoter, 1, QStringLiteral("B"), 2);
    ASSERT_TRUE(waitFor([&] { return session.model.voteTally[0] == 2; })) << functions(service_).join(u' ').toStdString();
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);

    const QByteArray log = hostLog();
    EXPECT_EQ(answerInLog(log, secondPollVoter, 2), QStringLiteral("B")) << log.constData();
    EXPECT_EQ(answerInLog(log, lateVoter, 1), QStringLiteral("D")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kThird), 2), QStringLiteral("E")) << log.constData();
    for (const QString& id : {remote(kFirst), remote(kSecond), earlyVoter, lateVoter, secondPollVoter})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
    // The poll messages in their order: the EndPolling the silent service held and again, each log
    // write's totals, and the exit's own EndPolling.
    EXPECT_EQ(pollMessagesFrom(service_, silentFrom),
              (QStringList{"EndPolling 1", "EndPolling 1", "EndPolling 1", "PostTotal 1", "StartPolling 2", "EndPolling 2", "PostTotal 2",
                           "PostTotal 2", "EndPolling 2", "EndSession"}))
        << pollMessagesFrom(service_, silentFrom).join(u", ").toStdString();
}

// The satellite's own requests among those the fake saw since `from`, in order.
QStringList satelliteCalls(const testsupport::FakeWebService& service, int from)
{
    static const QStringList kSatellite{foundation::ServiceFunction::kCheckStartSession,
                                        foundation::ServiceFunction::kCheckStartPolling,
                                        foundation::ServiceFunction::kAcceptVotes};
    QStringList calls;
    const QStringList seen = functions(service);
    for (qsizetype i = from; i < seen.size(); ++i) {
        if (kSatellite.contains(seen.at(i)))
            calls << seen.at(i);
    }
    return calls;
}

class SatelliteOutageTest : public SatelliteTest {};

TEST_F(SatelliteOutageTest, ASatelliteThatLosesTheServiceMidPollKeepsItsClassAndClosesWhenTheSessionIsGone)
{
    const JoinedClassrooms joined = startAndJoin();
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;

    // Without the web link beside it the satellite sends its votes itself, one request each.
    ASSERT_TRUE(QFile::rename(QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink")),
                              QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink.away"))));
    const qsizetype beforePoll = simMark();
    const qsizetype satBeforePoll = sat_.said.size();
    pressStart(hostSession);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(satPressOnceVotingOn(satBeforePoll, {{kSatFirst, 'C'}, {kSatSecond, 'E'}})) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return satSession.model.voterCount == 2; })) << output_.constData();

    // The service turns slow for the satellite's votes: the step's first "AcceptVotes" gets no
    // answer and ends that step's sending; the next step finds it answering and sends both.
    const StallMeter meter(countingWeb_);
    service_.setSlowDelayMs(3 * kTotalTimeoutMs);
    const int slowFrom = service_.requestCount();
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1, foundation::ServiceFunction::kAcceptVotes);
    ASSERT_TRUE(waitFor([&] { return satelliteCalls(service_, slowFrom).count(QStringLiteral("AcceptVotes")) >= 3; }))
        << satelliteCalls(service_, slowFrom).join(u' ').toStdString();
    const QStringList checks{QStringLiteral("CheckStartSession"), QStringLiteral("CheckStartPolling")};
    const QString accept = QStringLiteral("AcceptVotes");
    const QStringList sent = checks + QStringList{accept} + checks + QStringList{accept, accept};
    EXPECT_EQ(satelliteCalls(service_, slowFrom).mid(0, 7), sent);
    const QString received = service_.votes(joined.webSession).join(u' ');
    EXPECT_TRUE(received.contains(remote(kSatFirst)) && received.contains(remote(kSatSecond))) << received.toStdString();
    EXPECT_TRUE(satSession.state.polling);
    EXPECT_FALSE(sat_.exitCode.has_value());

    // Now its checks get no answer, and meanwhile the host's class ends: its poll stops and its
    // session ends. The satellite does not hear it and changes nothing.
    const QString hostSessionId = satSession.satellite.hostSessionId;
    const QString hostPollIndex = satSession.satellite.hostPollIndex;
    const int deafFrom = service_.requestCount();
    service_.queueFault(testsupport::FakeWebService::Fault::Slow, 1000, foundation::ServiceFunction::kCheckStartSession);
    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    quit(hostSession);
    ASSERT_TRUE(service_.sessionOf(courseId_).isEmpty());
    const int endedAt = service_.requestCount();
    ASSERT_TRUE(waitFor([&] {
        return satelliteCalls(service_, deafFrom).size() >= 2 && !satelliteCalls(service_, endedAt).isEmpty();
    }));
    EXPECT_EQ(satelliteCalls(service_, deafFrom),
              QStringList(satelliteCalls(service_, deafFrom).size(), QStringLiteral("CheckStartSession")));
    EXPECT_TRUE(satSession.state.polling);
    EXPECT_EQ(satSession.satellite.hostSessionId, hostSessionId);
    EXPECT_EQ(satSession.satellite.hostPollIndex, hostPollIndex);
    EXPECT_FALSE(sat_.exitCode.has_value());

    // The service answers again and says the session is gone: the satellite closes.
    service_.clearFaults();
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    std::cout << "the longest step took " << meter.longestMs() << " ms; the most time-out one step waited out, "
              << meter.mostTimedOutInOneStepMs() << " ms" << std::endl;
    EXPECT_LE(meter.mostTimedOutInOneStepMs(), kTotalTimeoutMs) << "one time-out at most per step";

    // Every vote of both classes stands in the host's log once.
    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), remote(kSatFirst), remote(kSatSecond)})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
}

// The satellite's own road, without the web link beside it: a student changes an answer and
// the service answers the changed vote with a 500 page. The next step sends the vote the service
// did not take before the one it did.
TEST_F(SatelliteOutageTest, WithoutTheWebLinkAVoteAnsweredWithAnErrorPageGoesFirstAtTheNextStep)
{
    const JoinedClassrooms joined = startAndJoin();
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;
    ASSERT_TRUE(QFile::rename(QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink")),
                              QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink.away"))));
    const qsizetype beforePoll = simMark();
    const qsizetype satBeforePoll = sat_.said.size();
    pressStart(hostSession);
    ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(satPressOnceVotingOn(satBeforePoll, {{kSatFirst, 'C'}, {kSatSecond, 'E'}})) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(hostSession) == 3; })) << functions(service_).join(u' ').toStdString();

    // The votes of each of the satellite's steps from the request `from` on, by their remote: a
    // step begins with its check.
    const auto stepsFrom = [this](int from) {
        QList<QStringList> steps;
        const QList<testsupport::FakeRequest> requests = service_.requests();
        for (int i = from; i < requests.size(); ++i) {
            const QString& function = requests.at(i).function;
            if (function == foundation::ServiceFunction::kCheckStartSession)
                steps.append(QStringList());
            else if (function == foundation::ServiceFunction::kAcceptVotes && !steps.isEmpty())
                steps.last() << requests.at(i).parameterText.section(u'|', 2).section(u',', 0, 0);
        }
        return steps;
    };
    // Both votes taken: each step sends them in the list's order. The second student changes
    // the answer to B, and its first request gets a 500 page.
    const QString first = remote(kSatFirst);
    const QString second = remote(kSatSecond);
    const QString changed = second + QStringLiteral(",2");
    std::atomic<bool> faulted = false;
    std::atomic<int> faultedAt = -1;
    service_.onRequest([&](const testsupport::FakeRequest& request) {
        if (request.function != foundation::ServiceFunction::kAcceptVotes || faulted
            || !request.parameterText.endsWith(changed))
            return;
        faulted = true;
        faultedAt = service_.requestCount();
        service_.queueFault(testsupport::FakeWebService::Fault::ServerError, 1, foundation::ServiceFunction::kAcceptVotes);
    });
    const qsizetype satBeforeChange = sat_.said.size();
    sat_.sim.write(second.toLatin1() + " B\n");
    ASSERT_TRUE(sat_.sim.waitForBytesWritten(programtest::kProgramPatienceMs));
    ASSERT_TRUE(satSimSays(QByteArray("press ") + second.toLatin1() + " B", satBeforeChange)) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return faulted.load(); }));
    // The step of the 500 page sent the changed vote first, as one not taken yet, and the other
    // after it; the next step sends them in the same order, the changed vote still not taken.
    // The step's two checks come just before its votes, the host's requests perhaps among them.
    const int stepStart = faultedAt - 3;
    ASSERT_TRUE(waitFor([&] { return stepsFrom(stepStart).size() >= 3; }));
    service_.onRequest({});
    const QList<QStringList> steps = stepsFrom(stepStart);
    QStringList told;
    for (const QStringList& step : steps)
        told << step.join(u' ');
    const QStringList both{second, first};
    EXPECT_EQ(steps.value(0), both) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(steps.value(1), both) << told.join(QStringLiteral(" / ")).toStdString();

    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    const QByteArray log = hostLog();
    for (const QString& id : {remote(kFirst), first, second})
        EXPECT_EQ(timesInLog(log, id), 1) << id.toStdString() << "\n" << log.constData();
}

} // namespace
