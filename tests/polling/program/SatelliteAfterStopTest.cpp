// A satellite class whose last answers the service refuses just after the host's STOP: the step
// that sees the host's poll end sends them, the service answers with an error page, a page that
// is not its reply, Status=FALSE, a proxy's 503 or a body that breaks off, and the steps after
// send again what it did not take, until it is taken. Both programs as their composition roots
// build them, on both roads: the real web link beside the satellite, and without it the
// satellite's own requests. The host's log must hold every answer the satellite's students gave
// before the host's STOP.
#include "foundation/ServiceRequests.h"
#include "platform/Processes.h"
#include "tests/polling/program/WebVotingScenario.h"
#include "tests/support/NamedRows.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>

#include <atomic>
#include <cstdio>
#include <optional>

namespace {

using namespace webvotingtest;
using testsupport::FakeWebService;
using testsupport::HttpResponse;

// The service's answer to the AcceptVotes it refuses; Normal refuses none.
enum class Reply { Normal, ServerError, HtmlPage, StatusFalse, ProxyUnavailable, BrokenBody };

std::optional<HttpResponse> replyOf(Reply reply)
{
    HttpResponse response;
    switch (reply) {
    case Reply::Normal:
        return std::nullopt;
    case Reply::ServerError:
        response.status = 500;
        response.body = "<html><body><h1>500 Internal Server Error</h1></body></html>";
        break;
    case Reply::HtmlPage:
        response.body = "<html><body>The service is busy, please try again.</body></html>";
        break;
    case Reply::StatusFalse:
        response.body = FakeWebService::encodeReply(QStringLiteral("[Vote]\r\nStatus=FALSE\r\n"));
        break;
    case Reply::ProxyUnavailable:
        response.status = 503;
        response.extraHeaders = "Via: 1.1 cache.campus.example\r\nRetry-After: 2\r\n";
        response.body = "<html><body><h1>503 Service Unavailable</h1>No server is available.</body></html>";
        break;
    case Reply::BrokenBody:
        // The service's whole reply announced, and half of it sent before the connection closes.
        response.body = FakeWebService::encodeReply(QStringLiteral("[Vote]\r\nStatus=TRUE\r\n"));
        response.breakOff = HttpResponse::Break::Close;
        break;
    }
    return response;
}

// Which of the satellite's AcceptVotes the service refuses.
enum class Refusing {
    // Every one from the moment the changed answers are pressed until the satellite's step after
    // the one that saw the host's stop: the changed answers go first in that step, whatever the
    // computer's pace.
    ThroughTheStopsStep,
    // Every one from the host's EndPolling on, for 2.4 s from the first that comes after it, as
    // a service briefly overloaded at the end of a poll: the window follows the satellite's own
    // requests, whose steps come at the computer's pace.
    ForAWhileAfterTheStop,
};

struct AfterStopRow {
    const char* name;
    bool wexlinkRoad;
    Reply reply;
    Refusing refusing;
    int classSize;
    int changers;
    // The changed answers are pressed in this many batches, one as each of the host clock's last
    // seconds turns, the last one just before the stop.
    int batches;
};

constexpr int kRefusedForMs = 2400;
// A press this long before the host's stop is one the satellite's steps owe the host.
constexpr qint64 kOwedMs = 300;
constexpr int kDeliveryPatienceMs = 90000;

class SatelliteAfterStopTest : public SatelliteTest, public ::testing::WithParamInterface<AfterStopRow> {
protected:
    void SetUp() override
    {
        SatelliteTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().wexlinkRoad)
            sat_.companionProcesses = &companions_;
    }
    void TearDown() override
    {
        service_.onRequest({});
        service_.answerWith({});
        SatelliteTest::TearDown();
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

    [[nodiscard]] static QString answerOn(const polling::PollingSession& session, int slot, int question)
    {
        const int code = session.model.sessionVoters(slot).question(question).answer;
        return code >= 1 && code <= 5 ? QString(QChar(u'A' + code - 1)) : QString();
    }

    platform::CompanionProcesses companions_{temp_.path()};
};

TEST_P(SatelliteAfterStopTest, AnswersRefusedAfterTheHostsStopReachTheHostsLogOnceTaken)
{
    const AfterStopRow& row = GetParam();
    const JoinedClassrooms joined =
        startAndJoin({QStringLiteral("--class"), QString::number(row.classSize), QStringLiteral("--answer-within"),
                      QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("70"),
                      QStringLiteral("--presses-from-stdin")});
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;
    if (!row.wexlinkRoad) {
        ASSERT_TRUE(QFile::rename(QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink")),
                                  QDir(sat_.programFolder.path()).filePath(QStringLiteral("wexlink.away"))));
    }

    // The service's side, on its own thread: when the host's poll ended, the satellite's checks
    // since, and the refusals.
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> refusing = false;
    std::atomic<qint64> endedAt = -1;
    std::atomic<qint64> firstAfterEndAt = -1;
    std::atomic<int> checksSinceEnd = 0;
    std::atomic<int> refused = 0;
    std::atomic<int> acceptVotes = 0;
    std::atomic<int> acceptVotesAfterEnd = 0;
    std::atomic<int> satelliteSteps = 0;
    service_.onRequest([&](const testsupport::FakeRequest& request) {
        if (request.function == foundation::ServiceFunction::kCheckStartSession)
            ++satelliteSteps;
        if (request.function == foundation::ServiceFunction::kEndPolling && endedAt < 0) {
            endedAt = clock.elapsed();
            if (row.refusing == Refusing::ForAWhileAfterTheStop)
                refusing = true;
        }
        // Each of the satellite's steps begins with this check; the one that sees the stop runs
        // the stop's own step inside it.
        if (request.function == foundation::ServiceFunction::kCheckStartSession && endedAt >= 0 &&
            ++checksSinceEnd == 3 && row.refusing == Refusing::ThroughTheStopsStep)
            refusing = false;
    });
    service_.answerWith([&](const testsupport::FakeRequest& request) -> std::optional<HttpResponse> {
        if (request.function != foundation::ServiceFunction::kAcceptVotes)
            return std::nullopt;
        ++acceptVotes;
        if (endedAt >= 0 && ++acceptVotesAfterEnd == 1)
            firstAfterEndAt = clock.elapsed();
        if (refusing && row.refusing == Refusing::ForAWhileAfterTheStop && firstAfterEndAt >= 0 &&
            clock.elapsed() - firstAfterEndAt >= kRefusedForMs)
            refusing = false;
        if (!refusing)
            return std::nullopt;
        const std::optional<HttpResponse> reply = replyOf(row.reply);
        if (reply)
            ++refused;
        return reply;
    });

    pressStart(hostSession);
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return votersOf(satSession) == row.classSize; })) << votersOf(satSession);
    const int question = satSession.model.runningQuestion();
    ASSERT_TRUE(waitFor([&] { return votersOf(hostSession) == row.classSize; }, kDeliveryPatienceMs))
        << votersOf(hostSession);

    // The changers press a new answer in the poll's last seconds, a batch as each second of the
    // host's clock turns; the host stops as the last batch is pressed.
    QMap<QString, int> slots;
    for (int slot = 1; slot <= votersOf(satSession); ++slot)
        slots.insert(remote(satSession.model.sessionVoters(slot).remoteId()), slot);
    const auto clockTurns = [&] {
        const QString shown = hostSession.commandBar.clockText();
        return waitFor([&] { return hostSession.commandBar.clockText() != shown; });
    };
    if (row.refusing == Refusing::ThroughTheStopsStep)
        refusing = true;
    QMap<QString, qint64> pressedAt;
    QMap<QString, QString> wanted;
    for (int batch = 0; batch < row.batches; ++batch) {
        if (batch == row.batches - 1 && row.refusing == Refusing::ForAWhileAfterTheStop) {
            // The last batch just after one of the satellite's steps has begun, and the stop as the
            // host's clock turns next, before the satellite's next step: only the step that sees
            // the stop carries these answers, into the service's refusals.
            const int steps = satelliteSteps;
            ASSERT_TRUE(waitFor([&] { return satelliteSteps != steps; }));
        } else {
            ASSERT_TRUE(clockTurns()) << hostSession.commandBar.clockText().toStdString();
        }
        for (int k = batch * row.changers / row.batches; k < (batch + 1) * row.changers / row.batches; ++k) {
            const QString id = slots.keys().at(k);
            const QString now = answerOn(satSession, slots.value(id), question);
            ASSERT_FALSE(now.isEmpty()) << id.toStdString();
            const QChar next(u'A' + (now.at(0).unicode() - u'A' + 1) % 5);
            wanted.insert(id, QString(next));
            sat_.sim.write(id.toLatin1() + ' ' + next.toLatin1() + '\n');
            pressedAt.insert(id, clock.elapsed());
        }
        ASSERT_TRUE(sat_.sim.waitForBytesWritten(programtest::kProgramPatienceMs));
    }
    // The last batch is on the satellite's receiver before the stop, and counts there.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(wanted.keyValueBegin(), wanted.keyValueEnd(), [&](const auto& pair) {
            return answerOn(satSession, slots.value(pair.first), question) == pair.second;
        });
    }));
    if (row.refusing == Refusing::ForAWhileAfterTheStop)
        ASSERT_TRUE(clockTurns()) << hostSession.commandBar.clockText().toStdString();
    const qint64 stoppedAt = clock.elapsed();
    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    service_.onRequest({});
    service_.answerWith({});

    const QMap<QString, QString> logged = answersInLog(hostLog());
    int owed = 0;
    QStringList lost;
    for (auto it = pressedAt.cbegin(); it != pressedAt.cend(); ++it) {
        const qint64 before = stoppedAt - it.value();
        const QString satellite = answerOn(satSession, slots.value(it.key()), question);
        if (before < kOwedMs)
            continue;
        ++owed;
        if (logged.value(it.key()) != satellite)
            lost << QStringLiteral("%1 (%2 ms before the stop: %3 at the host, %4 at the satellite)")
                        .arg(it.key())
                        .arg(before)
                        .arg(logged.value(it.key()), satellite);
    }
    const QString figures =
        QStringLiteral("%1: changed answers owed to the host %2, lost %3; AcceptVotes %4, %5 after the host's "
                       "EndPolling (the first %7 ms after it), %6 refused")
            .arg(QString::fromLatin1(row.name))
            .arg(owed)
            .arg(lost.size())
            .arg(acceptVotes.load())
            .arg(acceptVotesAfterEnd.load())
            .arg(refused.load())
            .arg(firstAfterEndAt.load() < 0 ? -1 : firstAfterEndAt.load() - endedAt.load());
    RecordProperty("figures", figures.toStdString());
    std::printf("[ figures  ] %s\n", qPrintable(figures));
    if (row.reply != Reply::Normal)
        EXPECT_GT(refused.load(), 0) << figures.toStdString();
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_EQ(logged.size(), row.classSize);
}

// A class of 101, whose count the host waits 8 s for: six students change their answers in the
// poll's last seconds, and the service refuses every vote from then until the step after the
// one that saw the host's stop.
constexpr int kTableClass = 101;
constexpr int kTableChangers = 6;

INSTANTIATE_TEST_SUITE_P(
    Replies, SatelliteAfterStopTest,
    ::testing::Values(
        AfterStopRow{"WexlinkErrorPage", true, Reply::ServerError, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"WexlinkHtmlPage", true, Reply::HtmlPage, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"WexlinkStatusFalse", true, Reply::StatusFalse, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"WexlinkProxy503", true, Reply::ProxyUnavailable, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"WexlinkBrokenBody", true, Reply::BrokenBody, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"WexlinkNormalReply", true, Reply::Normal, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectErrorPage", false, Reply::ServerError, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectHtmlPage", false, Reply::HtmlPage, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectStatusFalse", false, Reply::StatusFalse, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectProxy503", false, Reply::ProxyUnavailable, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectBrokenBody", false, Reply::BrokenBody, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2},
        AfterStopRow{"DirectNormalReply", false, Reply::Normal, Refusing::ThroughTheStopsStep, kTableClass,
                     kTableChangers, 2}),
    rowName<AfterStopRow>);

// The class of 120 (the host waits 8 s), 30 of whom change their answers in the poll's last 5 s,
// and a service that refuses every AcceptVotes for 2.4 s once the host's poll has ended.
INSTANTIATE_TEST_SUITE_P(
    ClassOf120, SatelliteAfterStopTest,
    ::testing::Values(AfterStopRow{"WexlinkErrorPages", true, Reply::ServerError, Refusing::ForAWhileAfterTheStop,
                                   120, 30, 5},
                      AfterStopRow{"WexlinkStatusFalse", true, Reply::StatusFalse, Refusing::ForAWhileAfterTheStop,
                                   120, 30, 5},
                      AfterStopRow{"DirectErrorPages", false, Reply::ServerError, Refusing::ForAWhileAfterTheStop,
                                   120, 30, 5},
                      AfterStopRow{"DirectStatusFalse", false, Reply::StatusFalse, Refusing::ForAWhileAfterTheStop,
                                   120, 30, 5}),
    rowName<AfterStopRow>);

} // namespace
