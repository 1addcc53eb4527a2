// The client over TLS: the test authority, handed to the client, is trusted; any other
// certificate fails, and the check is never switched off.
#include "tests/foundation/WebFixture.h"

#include "foundation/ServiceRequests.h"

using namespace foundation;
using namespace webtest;
using testsupport::TestCertificates;

namespace {

// Holds what every TLS test needs before the service runs. It doesn't call start, because each
// test picks its own certificate, authority and time-out; the client may be used only after that
// call.
struct TlsFixture : WebFixture {
    const TestCertificates* certificates = nullptr;

    void SetUp() override
    {
        WebFixture::SetUp();
        certificates = TestCertificates::instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference certificates without a check of their own.
        ASSERT_NE(certificates, nullptr) << TestCertificates::error().toStdString();
    }
};

// The certificate and the authority are functions, not paths, because the rows are built before
// SetUp has fetched the certificates. The lambdas in the table capture nothing, so they convert to
// these plain pointers.
struct CertificateRow {
    const char* name;
    QString (*certificate)(const TestCertificates&);
    QString (*authority)(const TestCertificates&);
    quint32 code;
    bool invalidCa;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const CertificateRow& row, std::ostream* out)
{
    *out << row.name;
}

struct BadCertificates : TlsFixture, ::testing::WithParamInterface<CertificateRow> {};

} // namespace

TEST_F(TlsFixture, TheTestAuthorityIsTrustedAndEveryFunctionWorks)
{
    start(FakeWebService::Transport::Tls, {}, certificates->caFile());
    // Without this check the rest could pass over plain HTTP and prove nothing about TLS.
    ASSERT_TRUE(service->wsHost().startsWith(QStringLiteral("https://127.0.0.1:")));
    const ServiceReply started = client->send(startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")));
    EXPECT_TRUE(started.succeeded(QStringLiteral("Session")));
    EXPECT_TRUE(client->send(getServerTimeRequest()).arrived());
    EXPECT_EQ(service->requests().first().fields,
              (QStringList{kEmail, kPassword, QStringLiteral("Physics 101")}));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // "localhost" is in the certificate too, and a scheme in capitals is secure as well.
    writeConfig(service->wsHost(QStringLiteral("localhost")).replace(QStringLiteral("https"), QStringLiteral("HTTPS")));
    EXPECT_TRUE(client->send(getServerTimeRequest()).arrived());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_P(BadCertificates, FailWithTheirCode)
{
    const CertificateRow& row = GetParam();
    start(FakeWebService::Transport::Tls, row.certificate(*certificates), row.authority(*certificates));
    EXPECT_FALSE(client->send(getServerTimeRequest()).arrived());
    // For the Expired row this gives "HttpSendRequest call failed; Error code: 12037."; the same
    // text is then quoted inside the connection message.
    const QString error = QStringLiteral("HttpSendRequest call failed; Error code: ") + QString::number(row.code) + u'.';
    EXPECT_EQ(client->lastError(), error);
    // The lists are compared in order: an unknown authority shows "Invalid CA" first and the
    // connection message second, the other rows the connection message alone.
    QStringList expected;
    if (row.invalidCa)
        expected << QStringLiteral("Invalid CA");
    expected << QStringLiteral("Unable to connect to Nimbuvo server Error:'") + error + u'\'';
    EXPECT_EQ(boxes.texts(), expected);
    EXPECT_EQ(service->requestCount(), 0); // no request crossed the refused connection

    // During a class "Invalid CA" still shows, the connection message does not.
    boxes.clear();
    barVisible = true;
    EXPECT_FALSE(client->send(getServerTimeRequest()).arrived());
    EXPECT_EQ(boxes.texts(), row.invalidCa ? QStringList{QStringLiteral("Invalid CA")} : QStringList{});
}

// The first row keeps serverCert and changes the authority; the other two keep caFile and change
// the certificate, so only the first expects "Invalid CA". The row name ends the test name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Certificates, BadCertificates,
    ::testing::Values(
        CertificateRow{"UnknownAuthority", [](const TestCertificates& c) { return c.serverCert(); },
                       [](const TestCertificates& c) { return c.otherCaFile(); }, 12045, true},
        CertificateRow{"WrongName", [](const TestCertificates& c) { return c.wrongNameCert(); },
                       [](const TestCertificates& c) { return c.caFile(); }, 12038, false},
        CertificateRow{"Expired", [](const TestCertificates& c) { return c.expiredCert(); },
                       [](const TestCertificates& c) { return c.caFile(); }, 12037, false}),
    [](const ::testing::TestParamInfo<CertificateRow>& tested) { return std::string(tested.param.name); });

TEST_F(TlsFixture, TheGradebookFailsSilently)
{
    start(FakeWebService::Transport::Tls, {}, certificates->otherCaFile());
    // With no boxes and no logs set, the failure can still be read from lastError, with the same
    // 12045 as the UnknownAuthority row.
    client->setMessageBoxes(nullptr);
    client->setLogs(nullptr);
    EXPECT_FALSE(client->send(getServerTimeRequest()).arrived());
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12045."));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(course.exists(QStringLiteral("orbelalog.txt")));
}

TEST_F(TlsFixture, ChallengesAndTheConnectionAccountTravelOverTls)
{
    start(FakeWebService::Transport::Tls, {}, certificates->caFile());
    service->requireAccount(QStringLiteral("teacher"), QStringLiteral("open sesame"));
    writeConfig(service->wsHost(), QStringLiteral("ChallengeUser=teacher\r\nChallengePwd=open sesame\r\n"));
    EXPECT_TRUE(client->send(getServerTimeRequest()).arrived());
    // One send costs two requests here: the first is challenged, the second carries the account.
    EXPECT_EQ(service->requestCount(), 2);

    writeConfig(service->wsHost(), QStringLiteral("AuthFlag=TRUE\r\nAuthUser=") + base64(QStringLiteral("teacher")) +
                                       QStringLiteral("\r\nAuthPwd=") + base64(QStringLiteral("open sesame")) +
                                       QStringLiteral("\r\n"));
    EXPECT_TRUE(client->send(getServerTimeRequest()).arrived());
    // The count runs on from 2, so this send took a single request: the base64 account went along
    // at once, without waiting for a challenge.
    EXPECT_EQ(service->requestCount(), 3);
}

TEST_F(TlsFixture, AReplySlowerThanTheTimeOutFails)
{
    // The client gives up after 250 ms while the reply is held back for 1500, a gap wide enough
    // that a slow machine doesn't change the result.
    start(FakeWebService::Transport::Tls, {}, certificates->caFile(), 250);
    service->setSlowDelayMs(1500);
    service->queueFault(FakeWebService::Fault::Slow);
    EXPECT_FALSE(client->send(getServerTimeRequest()).arrived());
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12002."));
}
