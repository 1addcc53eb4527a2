// A large satellite classroom whose votes reach the host through a service that takes its time
// and is strict, as many web servers are: it answers each AcceptVotes only after a while, and
// drops a request whose caller has hung up before the answer. Both programs as their
// composition roots build them, the satellite starting the real web link as the installed
// program does, and the satellite's receiver-sim playing a class that answers in the first
// seconds of the poll.
#include "foundation/ServiceRequests.h"
#include "platform/Processes.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tests/support/NamedRows.h"

#include <cstdio>

namespace {

using namespace webvotingtest;
using testsupport::FakeWebService;

constexpr int kClassSize = 300;
// The class answers within this many seconds of the satellite's voting on.
constexpr int kAnswerWithinSeconds = 4;
// What the votes of the whole class may take to reach the host: one web link starts every
// 2 s step and, at 1 s an answer, sends two rounds of its 64 votes at once; beside busy loops
// a step takes longer, and the host fetches every 4 s. Well beyond what a sound link needs.
constexpr int kDeliveryPatienceMs = 90000;

struct ServicePace {
    const char* name;
    int acceptVotesMs; // the service's time for every AcceptVotes
};

class SatelliteClassTest : public SatelliteTest, public ::testing::WithParamInterface<ServicePace> {
protected:
    void SetUp() override
    {
        SatelliteTest::SetUp();
        if (HasFatalFailure())
            return;
        // The satellite starts its web links for real, with its temporary folder as theirs.
        sat_.companionProcesses = &companions_;
        service_.setStrict(true);
        service_.setSlowDelayMs(GetParam().acceptVotesMs);
        service_.queueFault(FakeWebService::Fault::Slow, 100000, foundation::ServiceFunction::kAcceptVotes);
    }

    // The remotes that voted on the satellite's receiver, in their text form.
    [[nodiscard]] static QStringList votersOn(const polling::PollingSession& session)
    {
        QStringList ids;
        for (int slot = 1; slot <= session.model.voterCount; ++slot)
            ids << remote(session.model.sessionVoters(slot).remoteId());
        return ids;
    }

    // The remote of each voter row of a session log (after its ten header lines), sorted.
    [[nodiscard]] static QStringList votersInLog(const QByteArray& log)
    {
        QStringList ids;
        const QList<QByteArray> lines = log.split('\n');
        for (qsizetype i = 10; i < lines.size(); ++i) {
            const QByteArray id = lines.at(i).split(',').value(0).trimmed();
            if (!id.isEmpty())
                ids << QString::fromLatin1(id).remove(u'"').remove(u'#');
        }
        ids.sort();
        return ids;
    }

    // What the service saw of the satellite's votes, for the record and a failure's message.
    [[nodiscard]] QString acceptVotesFigures(const QString& webSession) const
    {
        const QList<testsupport::FakeRequest> requests = service_.requests();
        const auto sent = std::count_if(requests.begin(), requests.end(), [](const testsupport::FakeRequest& r) {
            return r.function == foundation::ServiceFunction::kAcceptVotes;
        });
        const auto taken = service_.votes(webSession).size();
        return QStringLiteral("AcceptVotes sent %1, taken %2, given up %3").arg(sent).arg(taken).arg(sent - taken);
    }

    platform::CompanionProcesses companions_{temp_.path()};
};

TEST_P(SatelliteClassTest, EverySatelliteVoterReachesTheHostsLog)
{
    const JoinedClassrooms joined =
        startAndJoin({QStringLiteral("--class"), QString::number(kClassSize), QStringLiteral("--answer-within"),
                      QString::number(kAnswerWithinSeconds), QStringLiteral("--seed"), QStringLiteral("61")});
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;

    pressStart(hostSession);
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return votersOf(satSession) == kClassSize; })) << votersOf(satSession);
    const QStringList satelliteVoters = votersOn(satSession);

    // The satellite's steps hand its votes to the service until the host has every one.
    const bool delivered = waitFor([&] { return votersOf(hostSession) == kClassSize; }, kDeliveryPatienceMs);
    const QString figures = acceptVotesFigures(joined.webSession) + QStringLiteral(", satellite voters at the host %1 of %2")
                                                                 .arg(votersOf(hostSession))
                                                                 .arg(kClassSize);
    RecordProperty("figures", figures.toStdString());
    std::printf("[ figures  ] %s: %s\n", GetParam().name, qPrintable(figures));
    EXPECT_TRUE(delivered) << figures.toStdString();

    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));

    const QStringList logged = votersInLog(hostLog());
    QStringList missing = satelliteVoters;
    for (const QString& id : logged)
        missing.removeOne(id);
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " satellite voters missing from the host's log: "
                                   << missing.join(u' ').toStdString();
    EXPECT_EQ(logged.size(), kClassSize) << logged.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ServicePaces, SatelliteClassTest,
                         ::testing::Values(ServicePace{"AnswersIn300ms", 300}, ServicePace{"AnswersIn1s", 1000}),
                         rowName<ServicePace>);

} // namespace
