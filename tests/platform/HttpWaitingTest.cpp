// A GET whose caller waits on it: the same request on the wire as a plain GET, with the caller
// called while the answer is awaited, and given up at once when the caller says so.
#include "platform/Http.h"

#include "tests/support/ChallengingProxy.h"
#include "tests/support/HttpListener.h"
#include "tests/support/ProxyEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <iostream>

namespace {

using testsupport::HttpListener;
using testsupport::HttpResponse;

// A server on loopback that records every request head; a request for /held is never answered.
class RecordingServer {
public:
    RecordingServer()
        : listener_(HttpListener::Transport::Http, [this](const QByteArray& head) { return respond(head); })
    {
    }

    [[nodiscard]] bool isListening() const { return listener_.isListening(); }
    [[nodiscard]] platform::HttpRequest request(const QByteArray& target) const
    {
        platform::HttpRequest request;
        request.host = QStringLiteral("127.0.0.1");
        request.port = listener_.port();
        request.target = target;
        return request;
    }
    [[nodiscard]] QList<QByteArray> heads() const
    {
        QMutexLocker lock(&mutex_);
        return heads_;
    }
    [[nodiscard]] bool holding() const { return holding_; }

private:
    HttpResponse respond(const QByteArray& head)
    {
        HttpResponse response;
        {
            QMutexLocker lock(&mutex_);
            heads_.append(head);
        }
        if (head.startsWith("GET /held ")) {
            holding_ = true;
            response.delayMs = 24 * 60 * 60 * 1000;
            return response;
        }
        response.body = "1\t00AAAA01\tAnn\tAbbot\tS001";
        return response;
    }

    mutable QMutex mutex_;
    QList<QByteArray> heads_;
    std::atomic<bool> holding_ = false;
    HttpListener listener_; // last: it stops before the rest goes
};

TEST(HttpWaiting, SendsWhatAPlainGetSendsAndReadsTheSameAnswer)
{
    RecordingServer server;
    ASSERT_TRUE(server.isListening());
    platform::CurlHttp http;
    const platform::HttpRequest request = server.request("/zantavoxregistration/GetRegistered.aspx?c=00AAAA01");

    const platform::HttpResult plain = http.get(request);
    int calls = 0;
    const platform::HttpResult waited = http.getWaiting(request, [&calls] {
        ++calls;
        return false;
    });

    ASSERT_EQ(server.heads().size(), 2);
    EXPECT_EQ(server.heads().at(1), server.heads().at(0));
    EXPECT_FALSE(waited.failed());
    EXPECT_FALSE(waited.abandoned);
    EXPECT_EQ(waited.status, plain.status);
    EXPECT_EQ(waited.body, plain.body);
    EXPECT_EQ(waited.sends, 1);
}

// A proxy on this computer that asks for the account: the waited request answers the
// challenge on the wire exactly as the plain one does.
TEST(HttpWaiting, AnswersAChallengeAsAPlainGetDoes)
{
    platform::HttpRequest request;
    request.host = QStringLiteral("service.example");
    request.target = "/nimbuvo/service.php?fnc='Z2V0c2VydmVydGltZQ=='";
    request.challenge = {"teacher", "open sesame"};
    platform::HttpOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 4000;
    platform::CurlHttp http(options);
    const auto exchange = [&](bool waited) {
        testsupport::ChallengingProxy proxy;
        EXPECT_TRUE(proxy.isListening());
        const testsupport::ProxyEnvironment environment(proxy.url());
        const platform::HttpResult result =
            waited ? http.getWaiting(request, [] { return false; }) : http.get(request);
        EXPECT_FALSE(result.failed());
        EXPECT_EQ(result.status, 407);
        EXPECT_EQ(result.sends, 3);
        return proxy.heads();
    };

    const QList<QByteArray> plain = exchange(false);
    const QList<QByteArray> waited = exchange(true);

    EXPECT_EQ(plain.size(), 3);
    EXPECT_EQ(waited, plain);
}

// The server holds the request; the caller gives it up once the server has it. Nothing waits
// for the time-out (30 s here): the result comes back abandoned, not timed out.
TEST(HttpWaiting, ARequestTheCallerGivesUpEndsAtOnceAbandoned)
{
    RecordingServer server;
    ASSERT_TRUE(server.isListening());
    platform::CurlHttp http;

    const platform::HttpResult result =
        http.getWaiting(server.request("/held"), [&server] { return server.holding(); });

    EXPECT_TRUE(result.abandoned);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.failedStep, platform::HttpStep::Send);
    EXPECT_EQ(result.errorCode, platform::HttpError::kConnectionAborted);
    EXPECT_EQ(server.heads().size(), 1);

    // The next request goes out and is answered as ever.
    const platform::HttpResult next = http.getWaiting(server.request("/answered"), [] { return false; });
    EXPECT_FALSE(next.failed());
    EXPECT_EQ(next.status, 200);
}

// Requests that share one time-out: one given a time-out of its own, shorter than the
// transport's (a minute here), ends at it, timed out, and the transport's own stays for the next.
TEST(HttpWaiting, ARequestWithATimeOutOfItsOwnEndsAtItWhenItIsTheShorter)
{
    RecordingServer server;
    ASSERT_TRUE(server.isListening());
    platform::CurlHttp http({.connectTimeoutMs = 60000, .totalTimeoutMs = 60000});
    EXPECT_EQ(http.totalTimeoutMs(), 60000);
    platform::HttpRequest held = server.request("/held");
    held.timeOutMs = 300;

    // The caller never gives it up: only a time-out ends it, and the transport's would come only
    // after a minute.
    QElapsedTimer waited;
    waited.start();
    const platform::HttpResult result = http.getWaiting(held, [] { return false; });
    // Its own time-out ended it, before the transport's: how soon is this computer's figure.
    std::cout << "the request with a time-out of 300 ms ended after " << waited.elapsed() << " ms" << std::endl;
    EXPECT_LT(waited.elapsed(), 60000) << "ended by the transport's time-out";

    EXPECT_FALSE(result.abandoned);
    EXPECT_EQ(result.failedStep, platform::HttpStep::Send);
    EXPECT_EQ(result.errorCode, platform::HttpError::kTimeout);
    EXPECT_TRUE(result.delivered);
    const platform::HttpResult next = http.getWaiting(server.request("/answered"), [] { return false; });
    EXPECT_EQ(next.status, 200);
}

} // namespace
