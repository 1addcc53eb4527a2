/*
 * Checks two ways of fetching text from a web address: openUrl gives only the text, openUrlReply
 * also says whether the server answered. A ScriptedHttp stands in for the network, so a test sets
 * the reply first, makes the call, then compares the text or the recorded requests. The answer
 * rows vary status, failed step and body, because an empty text alone can mean an empty answer, an
 * error page or a failure.
 */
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
        // Recorded before the reply is given, so a request that is set to fail is counted too.
        requests.append(request);
        return reply;
    }
    platform::HttpResult reply;
    QList<platform::HttpRequest> requests;
};

struct UrlRow {
    // Becomes part of the GoogleTest test name, so it must be unique in its table and free of
    // blanks and punctuation.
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

// In the last row \xfc ends before the r, which is no hex digit; that one byte has to come out as
// U+00FC.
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
    // The %41 is passed on as written, not decoded to A.
    EXPECT_EQ(http.requests.at(0).target, QByteArray("/a/b?x=1&y=%41"));

    EXPECT_EQ(openUrl(http, QStringLiteral("file:///etc/passwd")), QString());
    EXPECT_EQ(openUrl(http, QStringLiteral("not a url")), QString());
    EXPECT_EQ(http.requests.size(), 1);
}

// One prepared reply and what must be read from it. With a failedStep other than None, answered is
// false whatever the body holds.
struct AnswerRow {
    const char* name;
    platform::HttpStep failedStep;
    int status;
    QByteArray body;
    QString text;
    bool answered;
};

class UrlAnswers : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(UrlAnswers, TellAFailureFromAnEmptyAnswer)
{
    const AnswerRow& row = GetParam();
    ScriptedHttp http;
    http.reply.failedStep = row.failedStep;
    // The Send and Connect rows share the timeout code; a row without a failed step gets 0.
    http.reply.errorCode = row.failedStep == platform::HttpStep::None ? 0 : platform::HttpError::kTimeout;
    http.reply.status = row.status;
    http.reply.body = row.body;
    const UrlReply reply = openUrlReply(http, QStringLiteral("https://sync.example.org/look?c=1A2B3C2D"));
    // Qt treats a null and an empty QString as equal, so this line cannot tell a failure from an
    // empty answer; the answered flag does.
    EXPECT_EQ(reply.text, row.text);
    EXPECT_EQ(reply.answered, row.answered);
    // The plain look-up reads the same answers.
    if (row.answered) {
        EXPECT_EQ(openUrl(http, QStringLiteral("https://sync.example.org/look?c=1A2B3C2D")), row.text);
    }
}

// Of these rows only those with status 200 count as answered. An error page sent with 200 is
// answered with empty text, while the bodies of the 404 and 500 replies are dropped.
INSTANTIATE_TEST_SUITE_P(
    Rows, UrlAnswers,
    ::testing::Values(
        AnswerRow{"EmptyAnswer", platform::HttpStep::None, 200, "", QString(), true},
        AnswerRow{"PlainAnswer", platform::HttpStep::None, 200, "x\t1A2B3C2D\r\n", QStringLiteral("x\t1A2B3C2D\r\n"), true},
        AnswerRow{"ErrorPageWithStatusOk", platform::HttpStep::None, 200, "<!DOCTYPE html><p>down</p>", QString(), true},
        AnswerRow{"NotFound", platform::HttpStep::None, 404, "not here", QString(), false},
        AnswerRow{"ServerError", platform::HttpStep::None, 500, "<html>oops</html>", QString(), false},
        AnswerRow{"Redirect", platform::HttpStep::None, 302, "", QString(), false},
        AnswerRow{"TimedOut", platform::HttpStep::Send, 0, "part", QString(), false},
        AnswerRow{"NoConnection", platform::HttpStep::Connect, 0, "", QString(), false}),
    [](const ::testing::TestParamInfo<AnswerRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(WebLookup, AnAddressThatIsNotHttpIsNotAnswered)
{
    ScriptedHttp http;
    // With a good status prepared, a request that did go out would count as answered, so false
    // here comes from the address itself.
    http.reply.status = 200;
    for (const QString& url : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://example.org/a"),
                               QStringLiteral("")}) {
        const UrlReply reply = openUrlReply(http, url);
        EXPECT_FALSE(reply.answered) << url.toStdString();
    }
    EXPECT_TRUE(http.requests.isEmpty());
}

} // namespace
