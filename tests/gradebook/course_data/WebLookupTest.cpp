#include "gradebook/course_data/WebLookup.h"

#include "platform/Http.h"

#include "tests/support/NamedRows.h"

#include <QList>

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

// Answers every GET with a prepared reply and records the request.
class ScriptedHttp final : public platform::Http {
public:
    platform::HttpResult get(const platform::HttpRequest& request) override
    {
        requests.append(request);
        return reply;
    }
    platform::HttpResult reply;
    QList<platform::HttpRequest> requests;
};

struct UrlRow {
    const char* name;
    QByteArray body;
    QString expected;
};

class OpenUrlReplies : public ::testing::TestWithParam<UrlRow> {};

TEST_P(OpenUrlReplies, CutErrorPagesAndKeepOtherReplies)
{
    ScriptedHttp http;
    http.reply.status = 200;
    http.reply.body = GetParam().body;
    EXPECT_EQ(openUrl(http, QStringLiteral("https://sync.example.org/look?id=1A2B3C2D")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpenUrlReplies,
    ::testing::Values(UrlRow{"DeclarationFirstInAnyCase", "  <!doctype html><html>error</html>", QString()},
                      UrlRow{"TextBeforeTheDeclaration", "  S1001|Smith  <!DOCTYPE html>", QStringLiteral("S1001|Smith")},
                      UrlRow{"PlainReplyUntouched", "  S1001|Smith \r\n", QStringLiteral("  S1001|Smith \r\n")},
                      UrlRow{"BlankReply", "   ", QStringLiteral("   ")},
                      UrlRow{"WindowsBytes", "Z\xfcrich", QStringLiteral("Z\u00fcrich")}),
    [](const ::testing::TestParamInfo<UrlRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(WebLookup, SendsOneGetToTheAddressAndGivesNothingOnFailure)
{
    ScriptedHttp http;
    http.reply.failedStep = platform::HttpStep::Send;
    http.reply.body = "partial";
    EXPECT_EQ(openUrl(http, QStringLiteral("http://sync.example.org:8080/a/b?x=1&y=%41")), QString());
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_FALSE(http.requests.at(0).secure);
    EXPECT_EQ(http.requests.at(0).host, QStringLiteral("sync.example.org"));
    EXPECT_EQ(http.requests.at(0).port, 8080);
    EXPECT_EQ(http.requests.at(0).target, QByteArray("/a/b?x=1&y=%41"));

    EXPECT_EQ(openUrl(http, QStringLiteral("file:///etc/passwd")), QString());
    EXPECT_EQ(openUrl(http, QStringLiteral("not a url")), QString());
    EXPECT_EQ(http.requests.size(), 1);
}

} // namespace
