// A poll message against a service that answers with an error page, an HTML or a proxy's page, a
// Status of FALSE or a broken body, on both roads; and a slow service at the exit.
#include "tests/polling/program/ErrorReplyScenario.h"

#include <QElapsedTimer>
#include <QMutex>

#include <memory>

namespace errorrepliestest {
namespace {

using testsupport::HttpResponse;

// Question 1's StartPolling gets the row's reply. One that is not the service's own stays in line,
// and goes again soon, by the retry or once the poll's vote fetch shows the service back; the service's own reply,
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


// Question 1's StartPolling gets no answer; from then on the service answers every request, but
// slowly. On either road the poll's fetches see it back, and the start reaches it within 10 s of
// the miss's end, so that the web students can vote: a web vote given then reaches the log and the
// totals.
struct SlowBackRow {
    const char* name;
    Road road;
    int answerMs;
};

void PrintTo(const SlowBackRow& row, std::ostream* out)
{
    *out << row.name;
}

constexpr int kSlowestAnswerMs = 2000;
constexpr qint64 kSeenBackWithinMs = 10000;

class SlowBackTest : public ErrorReplyTest, public ::testing::WithParamInterface<SlowBackRow> {
protected:
    void SetUp() override
    {
        setUpRoad(GetParam().road);
        // A transport that waits for the slow service.
        webHttp_ = &patientWeb_;
    }

    platform::CurlHttp patientWeb_{{.connectTimeoutMs = kConnectTimeoutMs, .totalTimeoutMs = 3 * kSlowestAnswerMs}};
};

TEST_P(SlowBackTest, AServiceBackButSlowAfterAMissedStartHearsOfItWithinTenSeconds)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    struct Seen {
        QElapsedTimer clock;
        std::atomic<int> starts = 0;
        std::atomic<qint64> startAgainAt = -1;
    };
    const auto seen = std::make_shared<Seen>();
    seen->clock.start();
    service_.onRequest([seen](const testsupport::FakeRequest& request) {
        if (request.function == foundation::ServiceFunction::kStartPolling && ++seen->starts == 2)
            seen->startAgainAt = seen->clock.elapsed();
    });
    service_.setSlowDelayMs(GetParam().answerMs);
    service_.queueFault(Fault::Silent, 1, foundation::ServiceFunction::kStartPolling);
    service_.queueFault(Fault::Slow, 100000);
    const qsizetype from = functions(service_).size();
    pressStart(session);
    // The start's request has run out of its time-out: the poll runs, its start unheard of.
    ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
    const qint64 back = seen->clock.elapsed();
    ASSERT_TRUE(waitFor([&] { return seen->startAgainAt >= 0; }, 3 * kSeenBackWithinMs))
        << functionsFrom(service_, from).join(u' ').toStdString();
    const qint64 took = seen->startAgainAt - back;
    std::cout << "the start reached the service " << took << " ms after the miss's end" << std::endl;
    report("from START", functionsFrom(service_, from));
    EXPECT_LE(took, kSeenBackWithinMs);

    service_.addWebVote(webSession_, kLateVoter, 1, QStringLiteral("B"), 1);
    ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; }, 3 * kSeenBackWithinMs));
    pressStart(session);
    ASSERT_TRUE(stoppedAndWaited(session));
    quit(session);
    service_.onRequest({});
    const QByteArray log = hostLog();
    EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("B")) << log.constData();
    EXPECT_EQ(lastTotalsOf(service_, 1), (QStringList{"1", "Question 1", "0", "1", "0", "0", "0", "0"}))
        << service_.postedTotals().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Services, SlowBackTest,
                         ::testing::Values(SlowBackRow{"DirectOneSecond", Road::Direct, 1000},
                                           SlowBackRow{"DirectTwoSeconds", Road::Direct, kSlowestAnswerMs},
                                           SlowBackRow{"WebLinkOneSecond", Road::WebLink, 1000},
                                           SlowBackRow{"WebLinkTwoSeconds", Road::WebLink, kSlowestAnswerMs}),
                         [](const ::testing::TestParamInfo<SlowBackRow>& info) { return std::string(info.param.name); });

// A service that answers every other request with an error page, whoever sends it (the program, or
// the web link it starts): three questions, each with a remote's and a web student's answer given
// before its STOP. Each question's StartPolling reaches the service while its poll runs, and at the
// end every answer is in the log and every question's totals reached the service with them.
class EveryOtherErrorTest : public ErrorReplyTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override { setUpRoad(GetParam()); }
    void TearDown() override
    {
        ErrorReplyTest::TearDown();
        service_.answerWith({});
    }
};

TEST_P(EveryOtherErrorTest, AServiceThatFailsEveryOtherRequestGetsEveryStartAnswerAndTotal)
{
    startTheSession();
    if (HasFatalFailure())
        return;
    polling::PollingSession& session = *program_->session();
    // What the service answered with its own reply, as "function question".
    struct Answered {
        QMutex mutex;
        int requests = 0;
        QStringList own;
        QList<QStringList> totals; // the fields of each PostTotal it took
    };
    const auto answered = std::make_shared<Answered>();
    service_.answerWith([answered](const testsupport::FakeRequest& request) -> std::optional<HttpResponse> {
        const QMutexLocker lock(&answered->mutex);
        if (answered->requests++ % 2 == 0) {
            HttpResponse page;
            page.status = 500;
            page.body = "<html><body>Internal Server Error</body></html>";
            return page;
        }
        // A poll message's question; the fetch and EndSession carry the account there.
        const bool message = request.function == foundation::ServiceFunction::kStartPolling
            || request.function == foundation::ServiceFunction::kEndPolling
            || request.function == foundation::ServiceFunction::kPostTotal;
        answered->own << (message ? request.function + u' ' + request.fields.value(1) : request.function);
        if (request.function == foundation::ServiceFunction::kPostTotal)
            answered->totals << request.fields.mid(1);
        return std::nullopt;
    });
    const auto took = [answered](const QString& what) {
        const QMutexLocker lock(&answered->mutex);
        return answered->own.contains(what);
    };
    const QString webVoters[] = {QStringLiteral("WVOTER000201"), QStringLiteral("WVOTER000202"),
                                 QStringLiteral("WVOTER000203")};
    for (int q = 1; q <= 3; ++q) {
        const qsizetype beforePoll = simMark();
        pressStart(session);
        ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
        // The web students can vote once the service has taken the start, while the poll runs.
        ASSERT_TRUE(waitFor([&] { return took(QStringLiteral("StartPolling ") + QString::number(q)); }))
            << "question " << q << ": " << functions(service_).join(u' ').toStdString();
        service_.addWebVote(webSession_, webVoters[q - 1], 1, QStringLiteral("B"), q);
        ASSERT_TRUE(session.state.polling);
        pressStart(session);
        ASSERT_TRUE(stoppedAndWaited(session));
    }
    quit(session);

    const QByteArray log = hostLog();
    for (int q = 1; q <= 3; ++q) {
        EXPECT_EQ(answerInLog(log, webVoters[q - 1], q), QStringLiteral("B")) << q << "\n" << log.constData();
        QStringList last;
        {
            const QMutexLocker lock(&answered->mutex);
            for (const QStringList& totals : answered->totals) {
                if (totals.value(0) == QString::number(q))
                    last = totals;
            }
        }
        EXPECT_EQ(last, (QStringList{QString::number(q), QStringLiteral("Question ") + QString::number(q), "1", "1",
                                     "0", "0", "0", "0"}))
            << q;
    }
    EXPECT_TRUE(service_.sessionOf(courseId_).isEmpty());
    const QMutexLocker lock(&answered->mutex);
    std::cout << "requests " << answered->requests << ", taken: " << answered->own.join(u' ').toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryOtherErrorTest, ::testing::Values(Road::Direct, Road::WebLink),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return std::string(info.param == Road::WebLink ? "WebLink" : "Direct");
                         });

} // namespace
} // namespace errorrepliestest
