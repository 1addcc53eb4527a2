/*
 * Sends WEBSYNC requests from ServiceWebVoters through a real WebServiceClient and curl to a fake
 * service, and checks how the INI reply becomes a WebVoterReply. The fixture starts the service,
 * then writes its address into the settings file in a temporary folder, from which the client
 * learns where to send. Two results are kept apart throughout: whether the service answered, and
 * whether it knows the voter. A parameterized suite covers the shapes a reply can take; two single
 * tests cover TLS and the loss of connection and settings.
 */
#include "gradebook/web_sync/ServiceWebVoters.h"

#include "foundation/WebServiceClient.h"
#include "platform/Http.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

using namespace gradebook;
using testsupport::FakeWebService;
using Fault = FakeWebService::Fault;

namespace {

const QString kVoter = QStringLiteral("WEBVOTER000A");
// Stands for a key that the reply does not hold. It is the word itself and not an empty string,
// which is the result for a key present without a value.
const QString kNull = QStringLiteral("NULL");

// The fake service with one enrolled web voter, and the gradebook's client of it (no message
// boxes, no logs), over plain HTTP or TLS with the test authority trusted.
struct ServiceFixture {
    // The service comes first, since its address goes into the settings file and exists only once
    // it has been created. For TLS it gets the test certificate and curl gets the authority that
    // signed it.
    explicit ServiceFixture(FakeWebService::Transport transport = FakeWebService::Transport::Http)
    {
        QString certificate;
        platform::HttpOptions options;
        // Under a second for connecting and for the whole request, so that a case without an
        // answer ends quickly.
        options.connectTimeoutMs = 900;
        options.totalTimeoutMs = 900;
        if (transport == FakeWebService::Transport::Tls) {
            const testsupport::TestCertificates* certificates = testsupport::TestCertificates::instance();
            if (certificates != nullptr) {
                certificate = certificates->serverCert();
                options.caFile = certificates->caFile();
            }
        }
        service = std::make_unique<FakeWebService>(transport, certificate);
        // The blanks around the names and the ID are deliberate: the expected reply has "Ann",
        // "Lee" and "s100", which shows that the values are trimmed.
        service->addWebRegistration(kVoter, QStringLiteral(" Ann "), QStringLiteral("Lee "), QStringLiteral(" s100"));
        http = std::make_unique<platform::CurlHttp>(options);
        client = std::make_unique<foundation::WebServiceClient>(*http, clock, folder.path());
        writeConfig();
    }

    // Truncates, so the file holds exactly this one section however often it is written.
    void writeConfig() const
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("web_voting_config.ini")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(("[WebVoting]\r\nwsHost=" + service->wsHost() + "\r\nAuthFlag=FALSE\r\n").toLatin1());
    }

    // The client is built over the folder, the clock and the HTTP object. Members are destroyed in
    // reverse order, so it is gone before any of them.
    QTemporaryDir folder;
    testsupport::FakeClock clock;
    std::unique_ptr<FakeWebService> service;
    std::unique_ptr<platform::CurlHttp> http;
    std::unique_ptr<foundation::WebServiceClient> client;
};

// One reply and how it must be read. A fault distorts the service's own answer; a nonempty
// scriptedReply replaces that answer; with neither, the service answers from its enrolled voter.
struct ReplyRow {
    const char* name;
    QString id;
    std::optional<Fault> fault;
    QString scriptedReply; // an INI text answering WEBSYNC instead of the model
    WebVoterReply expected;
};

// gtest finds this overload through the namespace of ReplyRow, so it has to stay beside the type.
// Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const ReplyRow& row, std::ostream* out)
{
    *out << row.name;
}

const WebVoterReply kEnrolled{true, true, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("s100")};
// Differs from the case of no answer in the first flag alone; the texts read NULL in both, so a
// caller has to look at answered to tell them apart.
const WebVoterReply kUnknown{true, false, kNull, kNull, kNull};
const WebVoterReply kNoAnswer{false, false, kNull, kNull, kNull};

class WebSyncReplies : public ::testing::TestWithParam<ReplyRow> {};

TEST_P(WebSyncReplies, AreReadWithTheGradebooksIniRules)
{
    const ReplyRow& row = GetParam();
    ServiceFixture fx;
    ASSERT_TRUE(fx.service->isListening());
    if (row.fault)
        fx.service->queueFault(*row.fault);
    if (!row.scriptedReply.isEmpty())
        fx.service->scriptReply(QStringLiteral("WEBSYNC"), row.scriptedReply);
    ServiceWebVoters voters(*fx.client);

    const WebVoterReply reply = voters.webSync(row.id);

    EXPECT_EQ(reply.answered, row.expected.answered);
    EXPECT_EQ(reply.known, row.expected.known);
    EXPECT_EQ(reply.firstName, row.expected.firstName);
    EXPECT_EQ(reply.lastName, row.expected.lastName);
    EXPECT_EQ(reply.studentId, row.expected.studentId);
    // One request even for the faulty replies, so a fault is not followed by a second try. It is
    // an ASSERT because first() below needs a list that is not empty.
    ASSERT_EQ(fx.service->requestCount(), 1);
    const testsupport::FakeRequest sent = fx.service->requests().first();
    EXPECT_EQ(sent.function, QStringLiteral("WEBSYNC"));
    EXPECT_EQ(sent.fields, QStringList{row.id});
}

// Names and values are read even when the status is missing, but the voter then counts as unknown.
// In the scripted reply the section and the status match in any case, both kinds of quotes are
// stripped, "Zo Ann" wins over the later "Other", and the empty LastName gives an empty string. An
// empty body is an answer without keys, while the two HTTP errors are no answer.
INSTANTIATE_TEST_SUITE_P(
    ServiceWebVoters, WebSyncReplies,
    ::testing::Values(
        ReplyRow{"EnrolledVoterTrimmed", kVoter, std::nullopt, {}, kEnrolled},
        ReplyRow{"UnknownVoterKeysReadNull", QStringLiteral("WEBVOTER000Z"), std::nullopt, {}, kUnknown},
        ReplyRow{"StatusInLowerCase", kVoter, Fault::StatusLower, {}, kEnrolled},
        ReplyRow{"StatusQuotedWithBlanks", kVoter, Fault::StatusPadded, {}, kEnrolled},
        ReplyRow{"StatusMissing", kVoter, Fault::StatusMissing, {},
                 {true, false, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("s100")}},
        ReplyRow{"EmptyBodyIsAnAnswerThatKnowsNoOne", kVoter, Fault::EmptyBody, {}, kUnknown},
        ReplyRow{"QuotedValuesAndFirstKeyWins", kVoter, std::nullopt,
                 QStringLiteral("[studentenrol]\r\nstatus = True\r\nFirstName=\"Zo Ann\"\r\nFirstName=Other\r\n"
                                "LastName=\r\nStudentID='S 7'\r\n"),
                 {true, true, QStringLiteral("Zo Ann"), QString(), QStringLiteral("S 7")}},
        ReplyRow{"NotFoundIsNoAnswer", kVoter, Fault::NotFound, {}, kNoAnswer},
        ReplyRow{"ServerErrorIsNoAnswer", kVoter, Fault::ServerError, {}, kNoAnswer}),
    [](const ::testing::TestParamInfo<ReplyRow>& param) { return std::string(param.param.name); });

TEST(ServiceWebVoters, AskOverTlsWithTheAuthorityTrusted)
{
    // Skips when the test certificates could not be made, and must come before the fixture, which
    // would otherwise set up TLS without a certificate.
    if (testsupport::TestCertificates::instance() == nullptr)
        GTEST_SKIP() << testsupport::TestCertificates::error().toStdString();
    ServiceFixture fx(FakeWebService::Transport::Tls);
    ASSERT_TRUE(fx.service->isListening());
    ServiceWebVoters voters(*fx.client);

    const WebVoterReply reply = voters.webSync(kVoter);

    EXPECT_TRUE(reply.answered);
    EXPECT_TRUE(reply.known);
    EXPECT_EQ(reply.studentId, QStringLiteral("s100"));
    // Guards the test itself: over plain HTTP the checks above would pass as well.
    EXPECT_TRUE(fx.service->wsHost().startsWith(QStringLiteral("https://")));
}

TEST(ServiceWebVoters, NoConnectionAndNoSettingsFileAreNoAnswerAfterAnAnsweredRequest)
{
    ServiceFixture fx;
    ASSERT_TRUE(fx.service->isListening());
    ServiceWebVoters voters(*fx.client);
    // A good answer first, so that the failures after it also show that no earlier reply is kept
    // and handed out again.
    ASSERT_TRUE(voters.webSync(kVoter).answered);

    fx.service->refuseConnections();
    const WebVoterReply refused = voters.webSync(kVoter);
    EXPECT_FALSE(refused.answered);
    EXPECT_FALSE(refused.known);

    QFile::remove(fx.client->configFile());
    EXPECT_FALSE(voters.webSync(kVoter).answered);
    // Just the first call reached the service; the refused one and the one without settings left
    // no request behind.
    EXPECT_EQ(fx.service->requestCount(), 1);
}

} // namespace
