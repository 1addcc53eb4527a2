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
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <limits>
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

// A satellite on the row's road of its vote fetch: the web link's runs beside it, started as its
// companions, or its own requests alone. The service's hooks hold a test's locals, and a test that
// stops at a failure leaves them set while the web link's last runs may still ask the service: so
// they go with the test, before anything else of it.
template <typename Row>
class SatelliteOnARoad : public SatelliteTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        SatelliteTest::SetUp();
        if (HasFatalFailure())
            return;
        if (this->GetParam().wexlinkRoad)
            sat_.companionProcesses = &companions_;
    }
    void TearDown() override
    {
        service_.onRequest({});
        service_.answerWith({});
        SatelliteTest::TearDown();
    }

    [[nodiscard]] static QString answerOn(const polling::PollingSession& session, int slot, int question)
    {
        const int code = session.model.sessionVoters(slot).question(question).answer;
        return code >= 1 && code <= 5 ? QString(QChar(u'A' + code - 1)) : QString();
    }

    platform::CompanionProcesses companions_{temp_.path()};
};

class SatelliteAfterStopTest : public SatelliteOnARoad<AfterStopRow> {
protected:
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

// --- A service that answers each vote late, and a host poll that changes between two checks ---

struct RoadRow {
    const char* name;
    bool wexlinkRoad;
};

class SatelliteRoadTest : public SatelliteOnARoad<RoadRow> {
protected:
    void SetUp() override
    {
        SatelliteOnARoad::SetUp();
        if (HasFatalFailure())
            return;
        // The satellite waits for an answer as long as an installed program does, longer than
        // the service's late answers; the host keeps the harness's short time-out.
        sat_.http = &satWeb_;
    }
    void TearDown() override
    {
        service_.clearFaults();
        SatelliteOnARoad::TearDown();
    }

    void takeWexlinkAway()
    {
        if (GetParam().wexlinkRoad)
            return;
        const QDir folder(sat_.programFolder.path());
        ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("wexlink")), folder.filePath(QStringLiteral("wexlink.away"))));
    }

    platform::CurlHttp satWeb_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = 10000}};
};

// A class of 150 (the host waits 12 s after its stop) answers; then the service answers every
// AcceptVotes 3 s late (it takes the vote as it comes), from before three students change their
// answers until the host's wait is over. Each changed answer must reach the service before the
// host's last fetch: on the direct road the satellite's step, which waits 3 s on every request,
// must send the changed answers next, not the answers it read when it began; on the web link's
// road each run starts with them.
TEST_P(SatelliteRoadTest, ChangedAnswersReachTheHostsLogWhileTheServiceAnswersEachVoteLate)
{
    constexpr int kClass = 150;
    constexpr int kChangers = 3;
    constexpr int kLateMs = 3000;
    const JoinedClassrooms joined =
        startAndJoin({QStringLiteral("--class"), QString::number(kClass), QStringLiteral("--answer-within"),
                      QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("71"),
                      QStringLiteral("--presses-from-stdin")});
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;
    takeWexlinkAway();
    if (HasFatalFailure())
        return;

    // The service's side, on its own thread: the AcceptVotes answered late, and what each
    // carried for the students who change their answers.
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> late = false;
    std::atomic<int> lateVotes = 0;
    QMutex carriedLock;
    QList<std::pair<qint64, QString>> carried; // when, "<remote>,<code>"
    service_.onRequest([&](const testsupport::FakeRequest& request) {
        if (request.function != foundation::ServiceFunction::kAcceptVotes)
            return;
        if (late)
            ++lateVotes;
        const QMutexLocker lock(&carriedLock);
        carried.append({clock.elapsed(), request.fields.value(2).toUpper()});
    });

    pressStart(hostSession);
    ASSERT_TRUE(waitFor([&] { return satSession.state.polling; })) << functions(service_).join(u' ').toStdString();
    ASSERT_TRUE(waitFor([&] { return votersOf(satSession) == kClass; })) << votersOf(satSession);
    const int question = satSession.model.runningQuestion();
    ASSERT_TRUE(waitFor([&] { return votersOf(hostSession) == kClass; }, kDeliveryPatienceMs)) << votersOf(hostSession);
    QMap<QString, int> slots;
    for (int slot = 1; slot <= votersOf(satSession); ++slot)
        slots.insert(remote(satSession.model.sessionVoters(slot).remoteId()), slot);
    QMap<QString, QString> wanted;
    QMap<QString, QString> before;
    for (int k = 0; k < kChangers; ++k) {
        const QString id = slots.keys().at(slots.size() - 1 - k);
        const QString now = answerOn(satSession, slots.value(id), question);
        ASSERT_FALSE(now.isEmpty()) << id.toStdString();
        before.insert(id, now);
        wanted.insert(id, QString(QChar(u'A' + (now.at(0).unicode() - u'A' + 1) % 5)));
    }

    // The service turns late. From here a step of the direct road may wait on it for long, and
    // the test's own lines run only once that step has returned: the students' presses and the
    // host's stop are driven from the event loop, as the program's own events are. The students
    // change their answers while the service holds a vote, and the host stops as its clock turns
    // after the satellite shows the new answers. The service answers at once again when the
    // host's final-vote wait, with its last fetch, is over.
    service_.setStrict(false);
    service_.setSlowDelayMs(kLateMs);
    service_.queueFault(FakeWebService::Fault::Slow, 1000000, foundation::ServiceFunction::kAcceptVotes);
    late = true;
    enum class Stage { Holding, Pressed, Seen, Stopped, Waited };
    Stage stage = Stage::Holding;
    QMap<QString, qint64> pressedAt;
    qint64 seenAt = -1;
    qint64 stoppedAt = -1;
    QString shown;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        switch (stage) {
        case Stage::Holding:
            if (lateVotes == 0)
                return;
            for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
                sat_.sim.write(it.key().toLatin1() + ' ' + it.value().toLatin1() + '\n');
                pressedAt.insert(it.key(), clock.elapsed());
            }
            stage = Stage::Pressed;
            return;
        case Stage::Pressed:
            if (!std::all_of(wanted.keyValueBegin(), wanted.keyValueEnd(), [&](const auto& pair) {
                    return answerOn(satSession, slots.value(pair.first), question) == pair.second;
                }))
                return;
            seenAt = clock.elapsed();
            shown = hostSession.commandBar.clockText();
            stage = Stage::Seen;
            return;
        case Stage::Seen:
            if (hostSession.commandBar.clockText() == shown)
                return;
            // A turn of the clock that came less than the owed time after the presses leaves
            // them nothing to owe: the stop waits for the next turn.
            if (clock.elapsed() - *std::max_element(pressedAt.cbegin(), pressedAt.cend()) < kOwedMs) {
                shown = hostSession.commandBar.clockText();
                return;
            }
            stoppedAt = clock.elapsed();
            stage = Stage::Stopped;
            pressStart(hostSession);
            return;
        case Stage::Stopped:
            if (hostSession.state.polling || hostSession.core.controller.finalVoteWait().isEnabled())
                return;
            late = false;
            service_.clearFaults();
            stage = Stage::Waited;
            driver.stop();
            return;
        case Stage::Waited:
            return;
        }
    });
    driver.start();
    ASSERT_TRUE(waitFor([&] { return stage == Stage::Waited; },
                        kDeliveryPatienceMs + polling::FinalVoteWait::kLongestMs))
        << static_cast<int>(stage) << " " << lateVotes.load();
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    service_.onRequest({});

    const QByteArray log = hostLog();
    int owed = 0;
    QStringList lost;
    for (auto it = pressedAt.cbegin(); it != pressedAt.cend(); ++it) {
        if (stoppedAt - it.value() < kOwedMs)
            continue;
        ++owed;
        const QString logged = answerInLog(log, it.key(), 1);
        if (logged != wanted.value(it.key()))
            lost << QStringLiteral("%1 (%2 ms before the stop): %3 at the host, %4 at the satellite")
                        .arg(it.key())
                        .arg(stoppedAt - it.value())
                        .arg(logged, wanted.value(it.key()));
    }
    // A vote that went with the old answer after the student's new one was on the satellite.
    // The direct road builds each request from the satellite's answers of that moment. On the
    // web link's road a run started just before the press carries the list of its start, and on
    // a busy computer its requests may reach the service after the test saw the new answer:
    // there a vote is stale once the new answer has reached the service before it.
    int stale = 0;
    {
        const QMutexLocker lock(&carriedLock);
        QMap<QString, qint64> newFirstAt;
        for (const auto& [at, entry] : carried) {
            const QString id = entry.section(u',', 0, 0);
            if (wanted.contains(id) && entry.section(u',', 1).toInt() == wanted.value(id).at(0).unicode() - u'A' + 1 &&
                !newFirstAt.contains(id))
                newFirstAt.insert(id, at);
        }
        for (const auto& [at, entry] : carried) {
            const QString id = entry.section(u',', 0, 0);
            if (!before.contains(id) || entry.section(u',', 1).toInt() != before.value(id).at(0).unicode() - u'A' + 1)
                continue;
            const qint64 staleFrom = GetParam().wexlinkRoad ? newFirstAt.value(id, std::numeric_limits<qint64>::max()) : seenAt;
            if (at > staleFrom)
                ++stale;
        }
    }
    const QString figures = QStringLiteral("%1: changed answers owed to the host %2, another answer in its log %3; "
                                           "votes with an answer changed since %4; late AcceptVotes %5")
                                .arg(QString::fromLatin1(GetParam().name))
                                .arg(owed)
                                .arg(lost.size())
                                .arg(stale)
                                .arg(lateVotes.load());
    RecordProperty("figures", figures.toStdString());
    std::printf("[ figures  ] %s\n", qPrintable(figures));
    EXPECT_EQ(owed, kChangers) << figures.toStdString();
    EXPECT_TRUE(lost.isEmpty()) << lost.join(u'\n').toStdString();
    EXPECT_EQ(stale, 0) << figures.toStdString();
    const auto inLog = std::count_if(slots.keyBegin(), slots.keyEnd(), [&](const QString& id) {
        return answerInLog(log, id, 1) != QStringLiteral("(not in the log)");
    });
    EXPECT_EQ(inLog, kClass);
}

// Three satellite students answer the host's first question. The satellite's checks then get
// no answer while the host stops that poll and starts its next, so that the next check finds
// the host's poll index changed rather than empty: the satellite must end its local poll there,
// start the next as after an empty index, and send nothing of the first question to the new
// poll.
TEST_P(SatelliteRoadTest, AHostPollThatChangesBetweenTwoChecksEndsTheLocalPollThere)
{
    const JoinedClassrooms joined = startAndJoin();
    if (HasFatalFailure())
        return;
    polling::PollingSession& hostSession = *joined.hostSession;
    polling::PollingSession& satSession = *joined.satSession;
    takeWexlinkAway();
    if (HasFatalFailure())
        return;

    std::atomic<bool> silentToTheSatellite = false;
    std::atomic<int> checksRefused = 0;
    service_.answerWith([&](const testsupport::FakeRequest& request) -> std::optional<HttpResponse> {
        if (!silentToTheSatellite || request.function != foundation::ServiceFunction::kCheckStartSession)
            return std::nullopt;
        ++checksRefused;
        return replyOf(Reply::ServerError);
    });

    const qsizetype beforeFirst = sat_.said.size();
    pressStart(hostSession);
    ASSERT_TRUE(satPressOnceVotingOn(beforeFirst, {{kFirst, 'A'}, {kSecond, 'B'}, {kThird, 'C'}})) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return votersOf(hostSession) == 3; }, kDeliveryPatienceMs)) << votersOf(hostSession);
    const QString firstPoll = satSession.satellite.hostPollIndex;
    const int firstQuestions = satSession.model.questionCounter;
    ASSERT_FALSE(firstPoll.isEmpty());

    // The host's stop and next start while the satellite's checks get no answer.
    silentToTheSatellite = true;
    ASSERT_TRUE(waitFor([&] { return checksRefused > 0; }));
    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    const qsizetype beforeSecond = sat_.said.size();
    pressStart(hostSession);
    ASSERT_TRUE(waitFor([&] {
        return hostSession.state.polling && functions(service_).count(foundation::ServiceFunction::kStartPolling) >= 2;
    }));
    const int refusedWhileTheHostMoved = checksRefused;
    silentToTheSatellite = false;

    // The satellite has followed: its first question ended, the next runs for the host's new poll.
    const bool followed = waitFor([&] {
        return satSession.model.questionCounter > firstQuestions && satSession.state.polling &&
               !satSession.satellite.hostPollIndex.isEmpty();
    });
    const QString secondPoll = satSession.satellite.hostPollIndex;
    const auto pollsOf = [&](qint32 id, const QString& letter) {
        QStringList polls;
        for (const QString& vote : service_.votes(joined.webSession)) {
            if (vote.startsWith(remote(id) + u',') && vote.section(u',', 2, 2) == letter)
                polls << vote.section(u',', 3);
        }
        polls.removeDuplicates();
        return polls;
    };
    const QString figures = QStringLiteral("%1: checks without an answer while the host moved %2; the satellite's "
                                           "questions %3 -> %4; the first question's B went to polls %5 (first %6, "
                                           "next %7)")
                                .arg(QString::fromLatin1(GetParam().name))
                                .arg(refusedWhileTheHostMoved)
                                .arg(firstQuestions - 1)
                                .arg(satSession.model.questionCounter - 1)
                                .arg(pollsOf(kSecond, QStringLiteral("B")).join(u' '), firstPoll, secondPoll);
    RecordProperty("figures", figures.toStdString());
    std::printf("[ figures  ] %s\n", qPrintable(figures));
    ASSERT_TRUE(followed) << figures.toStdString();
    EXPECT_NE(secondPoll, firstPoll);

    // Only the first student answers the next question.
    ASSERT_TRUE(satPressOnceVotingOn(beforeSecond, {{kFirst, 'D'}})) << sat_.said.constData();
    ASSERT_TRUE(waitFor([&] { return pollsOf(kFirst, QStringLiteral("D")).contains(secondPoll); }, kDeliveryPatienceMs));
    pressStart(hostSession);
    ASSERT_TRUE(stoppedAndWaited(hostSession));
    ASSERT_TRUE(waitFor([&] { return !satSession.state.polling; }));
    quit(hostSession);
    EXPECT_TRUE(waitFor([&] { return sat_.exitCode.has_value(); }));
    service_.answerWith({});

    const QByteArray log = hostLog();
    EXPECT_EQ(answerInLog(log, remote(kFirst), 1), QStringLiteral("A"));
    EXPECT_EQ(answerInLog(log, remote(kSecond), 1), QStringLiteral("B"));
    EXPECT_EQ(answerInLog(log, remote(kThird), 1), QStringLiteral("C"));
    EXPECT_EQ(answerInLog(log, remote(kFirst), 2), QStringLiteral("D"));
    EXPECT_EQ(answerInLog(log, remote(kSecond), 2), QString());
    EXPECT_EQ(answerInLog(log, remote(kThird), 2), QString());
    // Nothing of the first question went to the next poll.
    EXPECT_FALSE(pollsOf(kSecond, QStringLiteral("B")).contains(secondPoll)) << figures.toStdString();
    EXPECT_FALSE(pollsOf(kThird, QStringLiteral("C")).contains(secondPoll)) << figures.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, SatelliteRoadTest,
                         ::testing::Values(RoadRow{"Wexlink", true}, RoadRow{"Direct", false}), rowName<RoadRow>);

} // namespace
