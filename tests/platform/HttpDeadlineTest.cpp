// One request, one time-out: the answers to a server's 401 or a proxy's 407 are sends of the same
// request, and share its one deadline with the first send, so that a server or proxy that is
// slow to challenge cannot stretch a request past its time-out.
#include "platform/Http.h"

#include "tests/support/ChallengingProxy.h"
#include "tests/support/HttpListener.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProxyEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <optional>

namespace {

using testsupport::ChallengingProxy;
using testsupport::HttpListener;
using testsupport::HttpResponse;

// The request's time-out, and how long each answer takes: the first answer (a challenge) and the
// next (to the request that brings the account) each come well within it, the two together do
// not.
constexpr int kTimeOutMs = 2000;
constexpr int kChallengeAfterMs = 1000;
constexpr int kAnswerAfterMs = 1600;
// The proxy challenges every send, the first and the two that bring the account, each after this:
// the third send would end after the time-out.
constexpr int kProxyChallengeAfterMs = 700;

// A server that asks for an account (401) after kChallengeAfterMs and answers the request that
// brings it after kAnswerAfterMs; it records every request head.
class SlowChallengingServer {
public:
    SlowChallengingServer()
        : listener_(HttpListener::Transport::Http, [this](const QByteArray& head) { return respond(head); })
    {
    }

    [[nodiscard]] bool isListening() const { return listener_.isListening(); }
    [[nodiscard]] quint16 port() const { return listener_.port(); }
    [[nodiscard]] QList<QByteArray> heads() const
    {
        QMutexLocker lock(&mutex_);
        return heads_;
    }

private:
    HttpResponse respond(const QByteArray& head)
    {
        {
            QMutexLocker lock(&mutex_);
            heads_.append(head);
        }
        HttpResponse response;
        if (!head.toLower().contains("\r\nauthorization: basic ")) {
            response.status = 401;
            response.extraHeaders = "WWW-Authenticate: Basic realm=\"Nimbuvo\"\r\n";
            response.body = "<html><body>401 Authorization Required</body></html>";
            response.delayMs = kChallengeAfterMs;
            return response;
        }
        response.body = "ok";
        response.delayMs = kAnswerAfterMs;
        return response;
    }

    mutable QMutex mutex_;
    QList<QByteArray> heads_;
    HttpListener listener_; // last: it stops before the rest goes
};

int headsWith(const QList<QByteArray>& heads, const QByteArray& header)
{
    int count = 0;
    for (const QByteArray& head : heads)
        count += head.toLower().contains("\r\n" + header + ": ") ? 1 : 0;
    return count;
}

struct DeadlineRow {
    const char* name;
    bool proxy; // a proxy on this computer asks (407), else the server (401)
};

class OneDeadline : public ::testing::TestWithParam<DeadlineRow> {};

TEST_P(OneDeadline, CoversEverySendAndEveryAnswerToAChallenge)
{
    const DeadlineRow& row = GetParam();
    SlowChallengingServer server;
    ASSERT_TRUE(server.isListening());
    ChallengingProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    proxy.setDelayMs(kProxyChallengeAfterMs);
    std::optional<testsupport::ProxyEnvironment> environment;
    if (row.proxy)
        environment.emplace(proxy.url());

    platform::HttpRequest request;
    // The proxy serves a name of another computer; the server is reached on this one.
    request.host = row.proxy ? QStringLiteral("service.example") : QStringLiteral("127.0.0.1");
    request.port = row.proxy ? 0 : server.port();
    request.target = "/nimbuvo/service.php?fnc='Z2V0c2VydmVydGltZQ=='";
    request.challenge = {"teacher", "open sesame"};
    request.timeOutMs = kTimeOutMs;
    platform::CurlHttp http;

    QElapsedTimer took;
    took.start();
    const platform::HttpResult result = http.get(request);
    const qint64 tookMs = took.elapsed();

    const QList<QByteArray> heads = row.proxy ? proxy.heads() : server.heads();
    std::printf("[ figures  ] %s: %d sends, %lld ms for a request of %d ms, status %d, error %u\n", row.name,
                result.sends, static_cast<long long>(tookMs), kTimeOutMs, result.status, result.errorCode);
    // The request reports its time-out, not the answer that came after it, nor the last challenge.
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.failedStep, platform::HttpStep::Send);
    EXPECT_EQ(result.errorCode, platform::HttpError::kTimeout);
    EXPECT_TRUE(result.body.isEmpty()) << result.body.toStdString();
    // In order: the first send without the account, its challenge answered with it, and that
    // send cut by what was left of the time-out; nothing goes after it.
    ASSERT_GE(heads.size(), 2) << "the challenge was not answered within the time-out";
    EXPECT_EQ(result.sends, heads.size());
    const QByteArray header = row.proxy ? QByteArrayLiteral("proxy-authorization") : QByteArrayLiteral("authorization");
    EXPECT_EQ(headsWith(heads.mid(0, 1), header), 0);
    EXPECT_EQ(headsWith(heads.mid(1), header), heads.size() - 1);
    if (!row.proxy)
        EXPECT_EQ(heads.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Challenges, OneDeadline,
                         ::testing::Values(DeadlineRow{"ServerAsks", false}, DeadlineRow{"ProxyOnThisComputerAsks", true}),
                         rowName<DeadlineRow>);

} // namespace
