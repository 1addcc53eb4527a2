// The bits of the web client that need no service: host and path texts, error
// texts, the logged URL, and the fake service's own reading of a URL.
#include "foundation/WebServiceClient.h"

#include "platform/Http.h"

#include "tests/support/FakeWebService.h"

#include <gtest/gtest.h>

using foundation::HostAndPort;
using testsupport::FakeRequest;
using testsupport::FakeWebService;

TEST(WebHostAndPath, SplitsAtTheFirstSlashAndHonoursAPort)
{
    struct Row {
        const char* text;
        const char* host;
        const char* path;
        // The host without its port; where no usable port is found, it is the whole host part.
        const char* name;
        // 0 stands for no port given.
        quint16 port;
    };
    // The first slash counts even inside a query, so "host.example?fnc=a/b" breaks between "a" and
    // "/b". A port is split off only when it is a number from 1 to 65535: 70000 does not fit,
    // "80a" is no number, and in both cases the colon stays in the name. An IPv6 address needs its
    // brackets before a port can be told from its last group.
    const Row rows[] = {
        {"www.nimbuvo.com/ws/svc.php?fnc=x", "www.nimbuvo.com", "/ws/svc.php?fnc=x", "www.nimbuvo.com", 0},
        {"127.0.0.1:8080/svc.php", "127.0.0.1:8080", "/svc.php", "127.0.0.1", 8080},
        {"host.example", "host.example", "", "host.example", 0},                 // no "/": all host, no object
        {"host.example?fnc=a/b", "host.example?fnc=a", "/b", "host.example?fnc=a", 0},
        {"[::1]:9000/x", "[::1]:9000", "/x", "[::1]", 9000},
        {"::1/x", "::1", "/x", "::1", 0},                                        // bare IPv6: no port
        {"host:0/x", "host:0", "/x", "host:0", 0},                               // no such port
        {"host:70000/x", "host:70000", "/x", "host:70000", 0},
        {"host:80a/x", "host:80a", "/x", "host:80a", 0},
        {"", "", "", "", 0},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(foundation::getHostPart(text), QString::fromLatin1(row.host)) << row.text;
        EXPECT_EQ(foundation::getPathPart(text), QString::fromLatin1(row.path)) << row.text;
        // The port is split from the host part, not from the whole text, so a colon further along
        // in the path cannot be taken for one.
        EXPECT_EQ(foundation::splitHostPort(foundation::getHostPart(text)),
                  (HostAndPort{QString::fromLatin1(row.name), row.port}))
            << row.text;
    }
}

TEST(WebServiceAddress, IsReadOnceIntoSchemeHostPortAndPath)
{
    struct Row {
        const char* url;
        bool secure;
        const char* host;
        quint16 port;
        const char* path;
    };
    // Blanks around the address are dropped and the scheme is matched without letter case. The
    // port stays 0 when the address names none, for HTTPS as well, so the scheme's usual port is
    // not filled in here.
    const Row rows[] = {
        {"https://www.nimbuvo.com:8443/ws/svc.php", true, "www.nimbuvo.com", 8443, "/ws/svc.php"},
        {"  http://127.0.0.1/ws/svc.php  ", false, "127.0.0.1", 0, "/ws/svc.php"},
        {"HTTP://host/x", false, "host", 0, "/x"},
        {"HTTPS://host/x", true, "host", 0, "/x"},
        {"host.example/x", false, "host.example", 0, "/x"}, // no scheme: plain HTTP
        {"NULL", false, "NULL", 0, ""},                      // a missing "wsHost"
    };
    for (const Row& row : rows) {
        EXPECT_EQ(foundation::ServiceAddress::fromUrl(QString::fromLatin1(row.url)),
                  (foundation::ServiceAddress{row.secure, QString::fromLatin1(row.host), row.port,
                                              QString::fromLatin1(row.path)}))
            << row.url;
    }
}

TEST(WebServiceAddress, TheRequestAddsTheQueryToThePath)
{
    const auto address = foundation::ServiceAddress::fromUrl(QStringLiteral("https://h:8443/ws/s.php"));
    // The blanks after the closing quote must go: the target below ends at the quote.
    const platform::HttpRequest request = address.request(QStringLiteral("?fnc='emlw'&param='MQ=='  "));
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.host, QStringLiteral("h"));
    EXPECT_EQ(request.port, 8443);
    EXPECT_EQ(request.target, QByteArray("/ws/s.php?fnc='emlw'&param='MQ=='"));

    // Without a path the host part runs into the query: no host has such a name.
    const platform::HttpRequest pathless =
        foundation::ServiceAddress::fromUrl(QStringLiteral("http://127.0.0.1:8080")).request(QStringLiteral("?fnc=a/b"));
    // The address has no slash, so the first one found is that of "a/b" in the query. All before
    // it becomes the host part, and as "8080?fnc=a" is no number, no port is split off either.
    EXPECT_EQ(pathless.host, QStringLiteral("127.0.0.1:8080?fnc=a"));
    EXPECT_EQ(pathless.port, 0);
    EXPECT_EQ(pathless.target, QByteArray("/b"));
    // The check for a valid name is what tells such an address from a usable one.
    EXPECT_FALSE(platform::isValidHostName(pathless.host));
}

TEST(WebErrorText, EachStepHasItsLiteral)
{
    using platform::HttpStep;
    // The texts are compared whole, punctuation included: this step has a colon after "failed"
    // where the other three have a semicolon.
    EXPECT_EQ(foundation::httpErrorText(HttpStep::Open, 12001), QStringLiteral("InternetOpen call failed: Error code: 12001."));
    EXPECT_EQ(foundation::httpErrorText(HttpStep::Connect, 12005),
              QStringLiteral("InternetConnect call failed; Error code: 12005."));
    EXPECT_EQ(foundation::httpErrorText(HttpStep::OpenRequest, 12001),
              QStringLiteral("HttpOpenRequest call failed; Error code: 12001."));
    EXPECT_EQ(foundation::httpErrorText(HttpStep::Send, 12029),
              QStringLiteral("HttpSendRequest call failed; Error code: 12029."));
    // No failed step gives an empty text, whatever the punctuation of the others.
    EXPECT_EQ(foundation::httpErrorText(HttpStep::None, 0), QString());
}

// The parameter can carry the account in clear, as in the third row, so the logged text has to
// stop before it. In the quoted form the cut also takes the quote that closes the function, while
// a URL without a parameter keeps that quote because nothing is cut. The name is found in capitals
// too.
TEST(WebLoggedUrl, EndsBeforeTheParameterOfEitherForm)
{
    const std::pair<const char*, const char*> rows[] = {
        {"http://h/s.php?fnc=U3RhcnRTZXNzaW9u&param=cHJvZkB1bmk=", "http://h/s.php?fnc=U3RhcnRTZXNzaW9u"},
        {"http://h/s.php?fnc='Y291cnNlbGlzdA=='&param='cHJvZg=='", "http://h/s.php?fnc='Y291cnNlbGlzdA=="},
        {"http://h/s.php?fnc=Vm90ZXM=&param=prof@uni.edu|S3cret pass|WS1", "http://h/s.php?fnc=Vm90ZXM="},
        {"http://h/s.php?fnc='Z2V0c2VydmVydGltZQ=='", "http://h/s.php?fnc='Z2V0c2VydmVydGltZQ=='"},
        {"http://h/s.php?fnc=x&PARAM=secret", "http://h/s.php?fnc=x"},
    };
    for (const auto& [url, logged] : rows)
        EXPECT_EQ(foundation::urlWithoutParameter(QString::fromLatin1(url)), QString::fromLatin1(logged)) << url;
}

TEST(WebLastPathPart, TakesTheTrimmedLastElement)
{
    EXPECT_EQ(foundation::lastPathPart(QStringLiteral("/data/Classes/ Physics 101 ")), QStringLiteral("Physics 101"));
    EXPECT_EQ(foundation::lastPathPart(QStringLiteral("C:\\Classes\\Bio")), QStringLiteral("Bio"));
    EXPECT_EQ(foundation::lastPathPart(QStringLiteral("Bio")), QStringLiteral("Bio"));
    // A text ending in a slash has an empty last element; the folder before it is not used
    // instead.
    EXPECT_EQ(foundation::lastPathPart(QStringLiteral("/data/")), QString());
}

TEST(FakeServiceParser, ReadsBothFormsFromTheRawQuery)
{
    // Form 1, Base64 parameter with its CR LF pairs escaped.
    FakeRequest plain = FakeWebService::parseTarget("/s.php?fnc=Q2hlY2tTdGFydFNlc3Npb24=&param=Qzd8UGh5%0D%0Ac2ljcyAxMDE=");
    EXPECT_FALSE(plain.quotedForm);
    EXPECT_TRUE(plain.base64Ok);
    EXPECT_EQ(plain.function, QStringLiteral("CheckStartSession"));
    // The decoded parameter is split at "|", and the escaped line break in the middle of the
    // Base64 does not disturb it.
    EXPECT_EQ(plain.fields, (QStringList{QStringLiteral("C7"), QStringLiteral("Physics 101")}));

    // Form 2 without a parameter.
    FakeRequest time = FakeWebService::parseTarget("/s.php?fnc='Z2V0c2VydmVydGltZQ=='");
    EXPECT_TRUE(time.quotedForm);
    // A missing parameter is reported by its own flag, so it can be told from an empty one.
    EXPECT_FALSE(time.hasParameter);
    EXPECT_EQ(time.function, QStringLiteral("getservertime"));

    // Form 2 with one; an escaped "+" of Base64 arrives as a "+" (0xFB 0xEF is "+" "/" territory).
    FakeRequest zip = FakeWebService::parseTarget("/s.php?fnc='emlw'&param='%2B%2B%2B/'");
    EXPECT_EQ(zip.function, QStringLiteral("zip"));
    // Percent-decoding turns each %2B into a plus sign, which leaves four characters, one whole
    // Base64 group.
    EXPECT_EQ(zip.rawParameter, QByteArray("+++/"));
    EXPECT_TRUE(zip.base64Ok);

    // A raw "+" is a blank to a server that decodes its query, which no Base64 holds; so is a
    // raw "&" the end of the value.
    FakeRequest raw = FakeWebService::parseTarget("/s.php?fnc='emlw'&param='+++/'");
    // The three plus signs have become blanks, so only the slash is left of the Base64 and the
    // check fails.
    EXPECT_EQ(raw.rawParameter, QByteArray("   /"));
    EXPECT_FALSE(raw.base64Ok);
    FakeRequest cut = FakeWebService::parseTarget("/s.php?fnc=Vm90ZXM%3D&param=a@b|p&w|WS1");
    // The raw "&" sits inside the password "p&w": the value ends after "p", and "w|WS1" is lost to
    // the next part of the query, so two fields remain instead of three.
    EXPECT_EQ(cut.fields, (QStringList{QStringLiteral("a@b"), QStringLiteral("p")}));

    // An unencoded parameter is read in Windows-1252 after percent-decoding.
    FakeRequest votes = FakeWebService::parseTarget("/s.php?fnc=Vm90ZXM=&param=caf%E9@x|p%20w|WS1");
    EXPECT_EQ(votes.fields, (QStringList{QStringLiteral("caf\u00e9@x"), QStringLiteral("p w"), QStringLiteral("WS1")}));

    // Something that is no Base64 is noticed.
    EXPECT_FALSE(FakeWebService::parseTarget("/s.php?fnc=<html>&param=x").base64Ok);
}

TEST(FakeServiceParser, RepliesAreBase64InLinesOf76)
{
    // 100 bytes make 34 groups of three, the last one padded, so 136 Base64 characters: one line
    // of 76 and one of 60.
    const QByteArray body = FakeWebService::encodeReply(QString(100, u'x'));
    const QList<QByteArray> lines = body.split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Splitting at the line feed leaves the carriage return on the line, hence 76 + 1. Two lines
    // in all also mean that no line break follows the last one.
    EXPECT_EQ(lines.at(0).size(), 77);
    EXPECT_TRUE(lines.at(0).endsWith('\r'));
    // Qt's decoder skips characters outside the alphabet by default, so the line break needs no
    // removing first.
    EXPECT_EQ(QByteArray::fromBase64(body), QByteArray(100, 'x'));
}
