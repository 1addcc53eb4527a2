/*
 * Sends real requests through platform::CurlHttp and HttpRegistrationSite to a scripted
 * FakeRegistrationSite and checks the SiteReply that comes back. The first table covers good
 * answers from the three endpoints over HTTP and TLS, the second covers faults, and a single test
 * covers a certificate the client does not accept. Each of these sets up the fake first, then
 * builds CurlHttp from testOptions, and compares both the reply and, for good answers, what the
 * fake recorded. The last table needs no network: it writes a help index into a temporary course
 * and checks which service host is read from it.
 */
#include "gradebook/web_sync/HttpRegistrationSite.h"

#include "platform/Http.h"

#include "tests/support/FakeRegistrationSite.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <functional>

using gradebook::HttpRegistrationSite;
using gradebook::SiteReply;
using testsupport::FakeRegistrationSite;
using testsupport::TestCertificates;

namespace {

using Transport = FakeRegistrationSite::Transport;
using Endpoint = FakeRegistrationSite::Endpoint;

// The options the program's seam uses, with the test authority for TLS and a short overall
// time-out so that a slow reply costs the test little.
platform::HttpOptions testOptions(int totalTimeoutMs = 30000)
{
    platform::HttpOptions options;
    // Without certificates caFile keeps its default, so the plain HTTP rows still run. The tests
    // that need TLS assert the instance themselves.
    if (const TestCertificates* certificates = TestCertificates::instance())
        options.caFile = certificates->caFile();
    options.totalTimeoutMs = totalTimeoutMs;
    return options;
}

// One request and its outcome: script prepares the fake, path is appended to the fake's host, and
// endpoint and query are what the fake must have recorded for it.
struct EndpointRow {
    const char* name;
    Transport transport;
    std::function<void(FakeRegistrationSite&)> script;
    QString path;
    Endpoint endpoint;
    QByteArray query;
    QString text;
};

class SiteEndpoints : public ::testing::TestWithParam<EndpointRow> {};

TEST_P(SiteEndpoints, AnswerTheScriptedTextForTheirQuery)
{
    const EndpointRow& row = GetParam();
    // Checked only for TLS rows, so missing certificates fail those rows alone and the message
    // carries the reason.
    if (row.transport == Transport::Tls) {
        ASSERT_NE(TestCertificates::instance(), nullptr) << TestCertificates::error().toStdString();
    }
    FakeRegistrationSite fake(row.transport);
    ASSERT_TRUE(fake.isListening());
    row.script(fake);
    platform::CurlHttp http(testOptions());
    HttpRegistrationSite site(http);

    const SiteReply reply = site.get(fake.host() + row.path);
    // Checked apart from the text, because an unknown remote gives an empty text that still counts
    // as an answer.
    EXPECT_TRUE(reply.answered);
    EXPECT_EQ(reply.text, row.text);
    // An ASSERT, since at(0) below needs a recorded request. The exact count also shows that one
    // get makes one request.
    ASSERT_EQ(fake.requestCount(), 1);
    EXPECT_EQ(fake.requests().at(0).endpoint, row.endpoint);
    EXPECT_EQ(fake.requests().at(0).query, row.query);
}

// Two registrations of the same remote, tab-separated and ended by CR LF. The text is compared
// exactly, so tabs and line ends have to arrive unchanged.
const QString kRegistration = QStringLiteral("1\t001A2B3C\tAnn\tLee\tS1\r\n2\t001A2B3C\tBo\tKim\tS2\r\n");

// Scripts all three endpoints with different texts, so a request that reached the wrong one could
// not pass by chance.
void scriptAll(FakeRegistrationSite& fake)
{
    fake.scriptRegistered(QStringLiteral("001A2B3C"), kRegistration);
    fake.scriptSchoolList(QStringLiteral("UNI42"), QStringLiteral("001A2B3C,Lee,Ann,S1\r\n"));
    fake.scriptBulk(QStringLiteral("001A2B3C,00AB12CD"), QStringLiteral("x,#1A2B3C,Ann,Lee,S1|x,AB12CD,Bo,Kim,S2"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SiteEndpoints,
    ::testing::Values(
        EndpointRow{"OneRemote", Transport::Http, scriptAll,
                    QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=001A2B3C"), Endpoint::Registered,
                    "001A2B3C", kRegistration},
        EndpointRow{"OneRemoteOverTls", Transport::Tls, scriptAll,
                    QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=001A2B3C"), Endpoint::Registered,
                    "001A2B3C", kRegistration},
        EndpointRow{"AnUnknownRemoteIsAnEmptyAnswer", Transport::Http, scriptAll,
                    QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=00FFFFFF"), Endpoint::Registered,
                    "00FFFFFF", QString()},
        EndpointRow{"SchoolList", Transport::Tls, scriptAll, QStringLiteral("/WebReg/UNI42"), Endpoint::SchoolList,
                    "UNI42", QStringLiteral("001A2B3C,Lee,Ann,S1\r\n")},
        EndpointRow{"BulkPacket", Transport::Tls, scriptAll,
                    QStringLiteral("/registration/GetRegisteredBulk.aspx?c=001A2B3C,00AB12CD"), Endpoint::Bulk,
                    "001A2B3C,00AB12CD", QStringLiteral("x,#1A2B3C,Ann,Lee,S1|x,AB12CD,Bo,Kim,S2")},
        EndpointRow{"WindowsText", Transport::Http,
                    [](FakeRegistrationSite& fake) {
                        // The two names hold a u-umlaut each, which must come back as the same
                        // characters. The other rows are plain ASCII and would not notice a wrong
                        // choice of text encoding.
                        fake.scriptRegistered(QStringLiteral("00ABCDEF"), QStringLiteral("1\t00ABCDEF\tJ\u00fcrg\tM\u00fcller\tS7"));
                    },
                    QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=00ABCDEF"), Endpoint::Registered,
                    "00ABCDEF", QStringLiteral("1\t00ABCDEF\tJ\u00fcrg\tM\u00fcller\tS7")}),
    [](const ::testing::TestParamInfo<EndpointRow>& rowInfo) { return std::string(rowInfo.param.name); });

// One fault and the reply it must lead to. The defaults NoAnswer and 0 fit the rows in which no
// HTTP status arrives; the error-status rows give their own values.
struct FaultRow {
    const char* name;
    std::function<void(FakeRegistrationSite&)> fault;
    int totalTimeoutMs;
    bool answered;
    QString text;
    gradebook::UrlFailure failure = gradebook::UrlFailure::NoAnswer; // when not answered
    int status = 0;
};

class SiteFaults : public ::testing::TestWithParam<FaultRow> {};

TEST_P(SiteFaults, AreNoAnswerUnlessAPageCame)
{
    const FaultRow& row = GetParam();
    FakeRegistrationSite fake;
    ASSERT_TRUE(fake.isListening());
    fake.scriptRegistered(QStringLiteral("001A2B3C"), kRegistration);
    // Taken before the fault is applied, so that the address does not depend on what the fault
    // does to the fake.
    const QString url = fake.host() + QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=001A2B3C");
    row.fault(fake);
    platform::CurlHttp http(testOptions(row.totalTimeoutMs));
    HttpRegistrationSite site(http);

    const SiteReply reply = site.get(url);
    EXPECT_EQ(reply.answered, row.answered);
    EXPECT_EQ(reply.text, row.text);
    if (!row.answered) {
        EXPECT_EQ(reply.failure, row.failure);
        EXPECT_EQ(reply.status, row.status);
    }
    // The next request is answered again.
    if (row.answered || row.totalTimeoutMs < 30000) {
        // Reached by ErrorPageIsAnEmptyAnswer, which was answered, and by TooSlow, whose 500 is
        // below 30000; the other three rows stop before this. The delay is cleared first because
        // the second request runs under the same 500 ms limit.
        fake.setSlowDelayMs(0);
        EXPECT_EQ(site.get(url).text, kRegistration);
    }
}

// NotFound and ServerError are no answer and carry their code, 404 or 500. ErrorPage does count as
// answered, but its page is not passed on: the text is empty, as for an unknown remote.
INSTANTIATE_TEST_SUITE_P(
    Rows, SiteFaults,
    ::testing::Values(
        FaultRow{"RefusedConnection", [](FakeRegistrationSite& fake) { fake.refuseConnections(); }, 30000, false, {}},
        FaultRow{"NotFound", [](FakeRegistrationSite& fake) { fake.queueFault(FakeRegistrationSite::Fault::NotFound); },
                 30000, false, {}, gradebook::UrlFailure::ErrorStatus, 404},
        FaultRow{"ServerError",
                 [](FakeRegistrationSite& fake) { fake.queueFault(FakeRegistrationSite::Fault::ServerError); }, 30000,
                 false, {}, gradebook::UrlFailure::ErrorStatus, 500},
        FaultRow{"ErrorPageIsAnEmptyAnswer",
                 [](FakeRegistrationSite& fake) { fake.queueFault(FakeRegistrationSite::Fault::ErrorPage); }, 30000,
                 true, {}},
        FaultRow{"TooSlow",
                 [](FakeRegistrationSite& fake) {
                     // A delay of 3000 ms against a total time-out of 500 ms, so the client gives
                     // up well before the reply is due.
                     fake.setSlowDelayMs(3000);
                     fake.queueFault(FakeRegistrationSite::Fault::Slow);
                 },
                 500, false, {}}),
    [](const ::testing::TestParamInfo<FaultRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(HttpRegistrationSite, ACertificateFromAnotherAuthorityIsNoAnswer)
{
    const TestCertificates* certificates = TestCertificates::instance();
    ASSERT_NE(certificates, nullptr) << TestCertificates::error().toStdString();
    FakeRegistrationSite fake(Transport::Tls);
    ASSERT_TRUE(fake.isListening());
    // A good reply is waiting, so the empty text below comes from the certificate and not from a
    // missing script.
    fake.scriptRegistered(QStringLiteral("001A2B3C"), kRegistration);
    platform::HttpOptions options = testOptions();
    // Only the authority differs from the options of the passing TLS rows, so the failure can have
    // no other cause in the options.
    options.caFile = certificates->otherCaFile();
    platform::CurlHttp http(options);
    HttpRegistrationSite site(http);

    const SiteReply reply = site.get(fake.host() + QStringLiteral("/zantavoxregistration/GetRegistered.aspx?c=001A2B3C"));
    EXPECT_FALSE(reply.answered);
    EXPECT_EQ(reply.text, QString());
    EXPECT_EQ(reply.failure, gradebook::UrlFailure::UntrustedCertificate);
}

struct HostRow {
    const char* name;
    QByteArray helpIndex; // empty: no file
    QString host;
};

class ServiceHosts : public ::testing::TestWithParam<HostRow> {};

TEST_P(ServiceHosts, ReadFromTheHelpIndex)
{
    testsupport::TempCourse course;
    const QString path = course.path(QStringLiteral("Resources/helpmaster.ini"));
    // For the NoFile row nothing is written, and path then names a file that does not exist.
    if (!GetParam().helpIndex.isEmpty())
        course.write(QStringLiteral("Resources/helpmaster.ini"), GetParam().helpIndex);
    // QString compares null and empty as equal, so the rows without a host do not tell which of
    // the two is returned.
    EXPECT_EQ(gradebook::registrationServiceHost(path), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServiceHosts,
    ::testing::Values(
        HostRow{"NoFile", {}, QString()},
        HostRow{"NoKey", "[AppSettings]\r\nUseNewWebSync=TRUE\r\n", QString()},
        HostRow{"Blank", "[AppSettings]\r\nRegistrationServiceHost=   \r\n", QString()},
        HostRow{"NullText", "[AppSettings]\r\nRegistrationServiceHost=NULL\r\n", QString()},
        HostRow{"Https", "[AppSettings]\r\nRegistrationServiceHost=https://reg.example.org\r\n",
                QStringLiteral("https://reg.example.org")},
        HostRow{"TrimmedAndSlashCut", "[appsettings]\r\nregistrationservicehost = \" https://reg.example.org:8443/ \"\r\n",
                QStringLiteral("https://reg.example.org:8443")},
        HostRow{"PlainHttp", "[AppSettings]\r\nRegistrationServiceHost=HTTP://reg.example.org\r\n",
                QStringLiteral("HTTP://reg.example.org")},
        HostRow{"OtherScheme", "[AppSettings]\r\nRegistrationServiceHost=ftp://reg.example.org\r\n", QString()},
        HostRow{"NoScheme", "[AppSettings]\r\nRegistrationServiceHost=reg.example.org\r\n", QString()},
        HostRow{"SchemeAlone", "[AppSettings]\r\nRegistrationServiceHost=https://\r\n", QString()},
        HostRow{"OtherSection", "[Other]\r\nRegistrationServiceHost=https://reg.example.org\r\n", QString()}),
    [](const ::testing::TestParamInfo<HostRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
