/*
 * Checks reading ini values, reading and writing text files, and fetching text from a web address.
 * The file tests work on real files in a TempCourse filled with exact bytes, so line ends and
 * encoding are part of what is compared. The web tests put a ScriptedHttp in place of the network:
 * a test sets its reply, calls OpenUrl, then looks at the returned text or the recorded requests.
 */
#include "gradebook/course_data/Utilities.h"

#include "platform/Http.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

class IniFile : public ::testing::Test {
protected:
    IniFile()
    {
        // The bytes hold the awkward cases: blanks around a key and after a value, a key without a
        // value, a quoted value, and a second section whose name differs from an earlier one only
        // in case.
        course.write(QStringLiteral("Resources/helpmaster.ini"),
                     "; settings\r\n[HelpIndex]\r\nfrmSubject = 12 main.htm \r\n\r\n[AppSettings]\r\n"
                     "UseNewWebSync=TRUE\r\nEmpty=\r\nQuoted = \" a b \"\r\n[appsettings]\r\nLater=1\r\n");
        path = course.path(QStringLiteral("Resources/HELPMASTER.INI"));
    }
    testsupport::TempCourse course;
    QString path;
};

TEST_F(IniFile, ReadsValuesAndNullForWhatIsMissing)
{
    EXPECT_EQ(ReadIniString(QStringLiteral("appsettings"), QStringLiteral("usenewwebsync"), path), QStringLiteral("TRUE"));
    EXPECT_EQ(ReadIniString(QStringLiteral("HelpIndex"), QStringLiteral("frmSubject"), path),
              QStringLiteral("12 main.htm"));
    // A key that is present but empty gives an empty string, while an absent key, section or file
    // gives the four letters NULL.
    EXPECT_EQ(ReadIniString(QStringLiteral("AppSettings"), QStringLiteral("Empty"), path), QString());
    EXPECT_EQ(ReadIniString(QStringLiteral("AppSettings"), QStringLiteral("Quoted"), path), QStringLiteral(" a b "));
    EXPECT_EQ(ReadIniString(QStringLiteral("AppSettings"), QStringLiteral("Absent"), path), QStringLiteral("NULL"));
    EXPECT_EQ(ReadIniString(QStringLiteral("NoSection"), QStringLiteral("frmSubject"), path), QStringLiteral("NULL"));
    // Later stands only in the second of two sections whose names match without regard to case;
    // the search stays in the first, so the key counts as missing.
    EXPECT_EQ(ReadIniString(QStringLiteral("AppSettings"), QStringLiteral("Later"), path), QStringLiteral("NULL"));
    EXPECT_EQ(ReadIniString(QStringLiteral("A"), QStringLiteral("B"), course.path(QStringLiteral("none.ini"))),
              QStringLiteral("NULL"));
}

TEST_F(IniFile, LongValuesAreCut)
{
    course.write(QStringLiteral("long.ini"), "[S]\r\nK=" + QByteArray(12000, 'x') + "\r\n");
    EXPECT_EQ(ReadIniString(QStringLiteral("S"), QStringLiteral("K"), course.path(QStringLiteral("long.ini"))).size(),
              9999);
}

TEST(TextFiles, WriteTextFileReplacesTheFileAndReadTextFileEndsEveryLine)
{
    testsupport::TempCourse course;
    // 28 bytes are replaced by 10, so anything left of the old text would show up in the
    // comparison.
    course.write(QStringLiteral("reply.ini"), "old contents that are longer");
    ASSERT_TRUE(WriteTextFile(course.path(QStringLiteral("REPLY.ini")), QStringLiteral("[S]\r\nK=\u00e9")).ok);
    // U+00E9 is stored as the single byte E9, and a line end is added after the last line.
    EXPECT_EQ(course.read(QStringLiteral("reply.ini")), QByteArray("[S]\r\nK=\xe9\r\n"));

    // CR LF and a lone CR each end a line and come back as CR LF; a lone LF stays inside its line,
    // so c and d remain together.
    course.write(QStringLiteral("lines.txt"), "a\r\nb\rc\nd");
    EXPECT_EQ(ReadTextFile(course.path(QStringLiteral("lines.txt"))), QStringLiteral("a\r\nb\r\nc\nd\r\n"));
    EXPECT_EQ(ReadTextFile(course.path(QStringLiteral("none.txt"))), QString());
}

TEST(TextFiles, WriteTextFileIntoAMissingFolderFails)
{
    testsupport::TempCourse course;
    EXPECT_FALSE(WriteTextFile(course.path(QStringLiteral("NoFolder/x.txt")), QStringLiteral("x")).ok);
}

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

// GoogleTest finds this overload by argument lookup and prints the row's name in place of a raw
// byte dump.
void PrintTo(const UrlRow& row, std::ostream* os)
{
    *os << row.name;
}

class OpenUrlReplies : public ::testing::TestWithParam<UrlRow> {};

TEST_P(OpenUrlReplies, CutErrorPagesAndKeepOtherReplies)
{
    ScriptedHttp http;
    http.reply.status = 200;
    http.reply.body = GetParam().body;
    EXPECT_EQ(OpenUrl(http, QStringLiteral("https://sync.example.org/look?id=1A2B3C2D")), GetParam().expected);
}

// What stands before the declaration is trimmed and kept, so "  S1001|Smith  " becomes
// "S1001|Smith". Without a declaration the blanks and the line end stay.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenUrlReplies,
    ::testing::Values(UrlRow{"DeclarationFirstInAnyCase", "  <!doctype html><html>error</html>", QString()},
                      UrlRow{"TextBeforeTheDeclaration", "  S1001|Smith  <!DOCTYPE html>", QStringLiteral("S1001|Smith")},
                      UrlRow{"PlainReplyUntouched", "  S1001|Smith \r\n", QStringLiteral("  S1001|Smith \r\n")},
                      UrlRow{"BlankReply", "   ", QStringLiteral("   ")},
                      UrlRow{"WindowsBytes", "Z\xfcrich", QStringLiteral("Z\u00fcrich")}),
    [](const ::testing::TestParamInfo<UrlRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(OpenUrl, SendsOneGetToTheAddressAndGivesNothingOnFailure)
{
    ScriptedHttp http;
    http.reply.failedStep = platform::HttpStep::Send;
    http.reply.body = "partial";
    EXPECT_EQ(OpenUrl(http, QStringLiteral("http://sync.example.org:8080/a/b?x=1&y=%41")), QString());
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_FALSE(http.requests.at(0).secure);
    EXPECT_EQ(http.requests.at(0).host, QStringLiteral("sync.example.org"));
    EXPECT_EQ(http.requests.at(0).port, 8080);
    EXPECT_EQ(http.requests.at(0).target, QByteArray("/a/b?x=1&y=%41"));

    // Neither address leads to a request, so the count stays at the one made above.
    EXPECT_EQ(OpenUrl(http, QStringLiteral("file:///etc/passwd")), QString());
    EXPECT_EQ(OpenUrl(http, QStringLiteral("not a url")), QString());
    EXPECT_EQ(http.requests.size(), 1);
}

} // namespace
