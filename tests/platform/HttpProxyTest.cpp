// A proxy that asks for an account gets one only when it runs on this computer: between the
// program and any other proxy the account would travel in the clear, whatever the scheme of
// the service behind it.
#include "platform/Http.h"

#include "tests/support/ChallengingProxy.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ProxyEnvironment.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ChallengingProxy;
using testsupport::ProxyEnvironment;

// With withAccount false the challenge keeps its default, which stands for a caller that has no
// account to offer.
platform::HttpRequest serviceRequest(bool secure, bool withAccount)
{
    platform::HttpRequest request;
    request.secure = secure;
    request.host = QStringLiteral("service.example");
    request.target = "/nimbuvo/service.php?fnc='Z2V0c2VydmVydGltZQ=='";
    if (withAccount)
        request.challenge = {"teacher", "open sesame"};
    return request;
}

platform::HttpOptions shortOptions()
{
    platform::HttpOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 4000;
    return options;
}

// Counts heads, not header lines. Lower-casing makes the match independent of how the client
// spells the header, and the leading line break ties it to the start of a line, so the same words
// inside a value do not count.
int headsWithProxyAccount(const QList<QByteArray>& heads)
{
    int count = 0;
    for (const QByteArray& head : heads)
        count += head.toLower().contains("\r\nproxy-authorization:") ? 1 : 0;
    return count;
}

// The scheme changes what the proxy challenges: for https the client first asks it for a tunnel
// with CONNECT, for plain http it passes on the request itself. The rule on accounts must hold for
// both.
struct ProxyRow {
    const char* name;
    bool secure;
};

class ProxyChallenge : public ::testing::TestWithParam<ProxyRow> {};

TEST_P(ProxyChallenge, IsAnsweredForAProxyOnThisComputer)
{
    ChallengingProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    const ProxyEnvironment environment(proxy.url());
    platform::CurlHttp http(shortOptions());

    const platform::HttpResult result = http.get(serviceRequest(GetParam().secure, true));
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.status, 407);
    // The proxy challenges every send: the first goes without the account and two more bring it,
    // so three heads arrive and two carry the header. The last 407 is then handed back as an
    // ordinary reply, not as a failure.
    EXPECT_EQ(result.sends, 3);
    EXPECT_EQ(proxy.heads().size(), 3);
    EXPECT_EQ(headsWithProxyAccount(proxy.heads()), 2);
}

TEST_P(ProxyChallenge, FailsWithoutAnAnswerForAProxyElsewhere)
{
    const QHostAddress outside = ChallengingProxy::outsideAddress();
    // On a loopback address the proxy would count as one on this computer, so without another
    // address this case cannot be set up.
    if (outside.isNull())
        GTEST_SKIP() << "this computer has no address but its loopback addresses";
    ChallengingProxy proxy(outside);
    ASSERT_TRUE(proxy.isListening());
    const ProxyEnvironment environment(proxy.url());
    platform::CurlHttp http(shortOptions());

    const platform::HttpResult result = http.get(serviceRequest(GetParam().secure, true));
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.failedStep, platform::HttpStep::Send);
    // The request fails with this error although no password was sent: the single head the proxy
    // saw carries no account.
    EXPECT_EQ(result.errorCode, platform::HttpError::kIncorrectPassword);
    EXPECT_EQ(result.sends, 1);
    ASSERT_EQ(proxy.heads().size(), 1);
    EXPECT_EQ(headsWithProxyAccount(proxy.heads()), 0);

    // Without an account to offer, the challenge is the reply, as from any server.
    const platform::HttpResult unanswered = http.get(serviceRequest(GetParam().secure, false));
    EXPECT_FALSE(unanswered.failed());
    EXPECT_EQ(unanswered.status, 407);
    // The proxy keeps the heads of both requests, so one send from each makes two.
    EXPECT_EQ(proxy.heads().size(), 2);
    EXPECT_EQ(headsWithProxyAccount(proxy.heads()), 0);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, ProxyChallenge,
                         ::testing::Values(ProxyRow{"Https", true}, ProxyRow{"PlainHttp", false}),
                         [](const ::testing::TestParamInfo<ProxyRow>& row) { return std::string(row.param.name); });

} // namespace
