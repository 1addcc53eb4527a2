// A body that breaks off is no answer: shorter than its announced length, cut by a reset, or
// left unfinished until the time-out, the request fails after it reached the server, whatever
// its status line said, and no part of the body is handed on.
#include "platform/Http.h"

#include "tests/support/HttpListener.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HttpListener;
using testsupport::HttpResponse;

struct BreakRow {
    const char* name;
    HttpResponse::Break breakOff;
    quint32 errorCode;
};

class HttpBrokenBody : public ::testing::TestWithParam<BreakRow> {};

TEST_P(HttpBrokenBody, FailsAfterReachingTheServerAndHandsNoBodyOn)
{
    const BreakRow& row = GetParam();
    HttpListener server(HttpListener::Transport::Http, [&row](const QByteArray&) {
        HttpResponse response;
        response.body = QByteArray("W1ZvdGVdDQpTdGF0dXM9VFJVRQ0K").repeated(40);
        response.breakOff = row.breakOff;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    platform::HttpOptions options;
    options.totalTimeoutMs = 2000; // the held body's end; the others end at once
    platform::CurlHttp http(options);
    platform::HttpRequest request;
    request.host = QStringLiteral("127.0.0.1");
    request.port = server.port();
    request.target = "/nimbuvo/service.php?fnc=QWNjZXB0Vm90ZXM%3D";

    const platform::HttpResult result = http.get(request);

    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.failedStep, platform::HttpStep::Send);
    EXPECT_TRUE(result.delivered);
    EXPECT_TRUE(result.body.isEmpty());
    // A reset may come before the status line is read; the other two always after it.
    if (row.breakOff != HttpResponse::Break::Reset) {
        EXPECT_EQ(result.errorCode, row.errorCode);
        EXPECT_EQ(result.status, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, HttpBrokenBody,
    ::testing::Values(BreakRow{"ShorterThanItsLength", HttpResponse::Break::Close, platform::HttpError::kConnectionAborted},
                      BreakRow{"Reset", HttpResponse::Break::Reset, platform::HttpError::kConnectionAborted},
                      BreakRow{"TimedOut", HttpResponse::Break::Hold, platform::HttpError::kTimeout}),
    [](const ::testing::TestParamInfo<BreakRow>& row) { return std::string(row.param.name); });

TEST(HttpWholeBody, IsTheAnswer)
{
    const QByteArray body = QByteArray("W1ZvdGVdDQpTdGF0dXM9VFJVRQ0K").repeated(40);
    HttpListener server(HttpListener::Transport::Http, [&body](const QByteArray&) {
        HttpResponse response;
        response.body = body;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    platform::CurlHttp http;
    platform::HttpRequest request;
    request.host = QStringLiteral("127.0.0.1");
    request.port = server.port();

    const platform::HttpResult result = http.get(request);

    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, body);
}

} // namespace
