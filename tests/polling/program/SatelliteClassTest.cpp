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

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>

#include <algorithm>
#include <cstdio>
#include <limits>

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

class SatelliteClassFixture : public SatelliteTest {
protected:
    // The satellite starts its web links for real, with its temporary folder as theirs, and the
    // strict service takes `acceptVotesMs` for every AcceptVotes.
    void slowAcceptVotes(int acceptVotesMs)
    {
        sat_.companionProcesses = &companions_;
        service_.setStrict(true);
        service_.setSlowDelayMs(acceptVotesMs);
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

class SatelliteClassTest : public SatelliteClassFixture, public ::testing::WithParamInterface<ServicePace> {
protected:
    void SetUp() override
    {
        SatelliteClassFixture::SetUp();
        if (HasFatalFailure())
            return;
        slowAcceptVotes(GetParam().acceptVotesMs);
    }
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

// A class of exactly 300, whose count stands on a bound of the final-vote wait, through a strict
// service at 2 s an AcceptVotes: students who change their answers in the seconds before the
// host's stop still have them in the host's log, since the host waits long enough after its stop
// for the satellite's last votes.
class SatelliteLastSecondsTest : public SatelliteClassFixture {
protected:
    static constexpr int kAcceptVotesMs = 2000;
    static constexpr int kChangers = 80;
    static constexpr int kBatches = 4;
    // A press this long before the stop is one the satellite's last step hands on.
    static constexpr qint64 kHandedOnMs = 300;

    void SetUp() override
    {
        SatelliteClassFixture::SetUp();
        if (HasFatalFailure())
            return;
        slowAcceptVotes(kAcceptVotesMs);
    }

    // The answer letter of each voter row of question 1 in a session log, by remote.
    [[nodiscard]] static QMap<QString, QString> answersInLog(const QByteArray& log)
    {
        QMap<QString, QString> answers;
        const QList<QByteArray> lines = log.split('\n');
        for (qsizetype i = 10; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).split(',');
            const QString id = QString::fromLatin1(fields.value(0).trimmed()).remove(u'"').remove(u'#');
            if (!id.isEmpty())
                answers.insert(id, QString::fromLatin1(fields.value(3).trimmed()));
        }
        return answers;
    }

    // The satellite's answer to its running (or last) question, as a letter; "" none.
    [[nodiscard]] static QString answerOn(const polling::PollingSession& session, int slot, int question)
    {
        const int code = session.model.sessionVoters(slot).question(question).answer;
        return code >= 1 && code <= 5 ? QString(QChar(u'A' + code - 1)) : QString();
    }

};

TEST_F(SatelliteLastSecondsTest, AnswersChangedInTheLastSecondsBeforeTheStopReachTheHostsLog)
{
    const JoinedClassrooms joined =
        startAndJoin({QStringLiteral("--class"), QString::number(kClassSize), QStringLiteral("--answer-within"),
                      QString::number(kAnswerWithinSeconds), QStringLiteral("--seed"), QStringLiteral("61"),
                      QStringLiteral("--presses-from-stdin")});
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;

    // When each PostTotal reached the service, on one clock with the presses and the stop.
    QElapsedTimer clock;
    clock.start();
    QMutex totalsMutex;
    QList<qint64> totalsAt;
    service_.onRequest([&](const testsupport::FakeRequest& request) {
        if (request.function == foundation::ServiceFunction::kPostTotal) {
            const QMutexLocker lock(&totalsMutex);
            totalsAt << clock.elapsed();
        }
    });

    pressStart(hostSession);
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return votersOf(satSession) == kClassSize; })) << votersOf(satSession);
    const int question = satSession.model.runningQuestion();
    ASSERT_TRUE(waitFor([&] { return votersOf(hostSession) == kClassSize; }, kDeliveryPatienceMs))
        << acceptVotesFigures(joined.webSession).toStdString();

    // The first 80 remotes of the class change their answers in the poll's last two seconds as
    // the host's clock shows them: a quarter as it turns, a quarter as it turns again and one
    // more once the satellite shows those, the last as it turns once more, and the host stops
    // at once, whether or not the satellite has taken the last quarter yet.
    QMap<QString, int> slots;
    for (int slot = 1; slot <= votersOf(satSession); ++slot)
        slots.insert(remote(satSession.model.sessionVoters(slot).remoteId()), slot);
    const auto clockTurns = [&] {
        const QString shown = hostSession.commandBar.clockText();
        return waitFor([&] { return hostSession.commandBar.clockText() != shown; });
    };
    const bool onTurn[kBatches] = {true, true, false, true};
    QMap<QString, qint64> pressedAt;
    for (int batch = 0; batch < kBatches; ++batch) {
        if (onTurn[batch])
            ASSERT_TRUE(clockTurns()) << hostSession.commandBar.clockText().toStdString();
        QMap<QString, QString> wanted;
        for (int k = batch * kChangers / kBatches; k < (batch + 1) * kChangers / kBatches; ++k) {
            const QString id = remote(0x100001 + k);
            ASSERT_TRUE(slots.contains(id)) << id.toStdString();
            const QString now = answerOn(satSession, slots.value(id), question);
            ASSERT_FALSE(now.isEmpty()) << id.toStdString();
            const QChar next(u'A' + (now.at(0).unicode() - u'A' + 1) % 5);
            wanted.insert(id, QString(next));
            sat_.sim.write(id.toLatin1() + ' ' + next.toLatin1() + '\n');
            pressedAt.insert(id, clock.elapsed());
        }
        ASSERT_TRUE(sat_.sim.waitForBytesWritten(programtest::kProgramPatienceMs));
        if (batch == kBatches - 1)
            break;
        ASSERT_TRUE(waitFor([&] {
            return std::all_of(wanted.keyValueBegin(), wanted.keyValueEnd(), [&](const auto& pair) {
                return answerOn(satSession, slots.value(pair.first), question) == pair.second;
            });
        })) << "batch " << batch;
    }
    const qint64 stoppedAt = clock.elapsed();
    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    const QString serviceFigures = acceptVotesFigures(joined.webSession);
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    service_.onRequest({});

    const QMap<QString, QString> logged = answersInLog(hostLog());
    int reached = 0;
    int owed = 0;
    qint64 earliest = 0;
    qint64 latest = std::numeric_limits<qint64>::max();
    QStringList lost;
    for (auto it = pressedAt.cbegin(); it != pressedAt.cend(); ++it) {
        const qint64 before = stoppedAt - it.value();
        earliest = std::max(earliest, before);
        latest = std::min(latest, before);
        const bool same = logged.value(it.key()) == answerOn(satSession, slots.value(it.key()), question);
        reached += same ? 1 : 0;
        if (before >= kHandedOnMs) {
            ++owed;
            if (!same)
                lost << QStringLiteral("%1 (%2 ms before the stop: %3 at the host, %4 at the satellite)")
                            .arg(it.key())
                            .arg(before)
                            .arg(logged.value(it.key()), answerOn(satSession, slots.value(it.key()), question));
        }
    }
    qint64 lastTotals = -1;
    {
        const QMutexLocker lock(&totalsMutex);
        if (!totalsAt.isEmpty())
            lastTotals = totalsAt.back() - stoppedAt;
    }
    const QString figures = QStringLiteral("last totals %1 ms after the stop; changed answers in the host's log %2 of %3 "
                                           "(pressed %4 to %5 ms before the stop; %6 of them 300 ms or more); %7")
                                .arg(lastTotals)
                                .arg(reached)
                                .arg(kChangers)
                                .arg(latest)
                                .arg(earliest)
                                .arg(owed)
                                .arg(serviceFigures);
    RecordProperty("figures", figures.toStdString());
    std::printf("[ figures  ] %s\n", qPrintable(figures));
    EXPECT_GE(lastTotals, 15000) << figures.toStdString();
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_EQ(logged.size(), kClassSize);
}

} // namespace
