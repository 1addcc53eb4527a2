/*
 * Checks the pieces that report pages are built from: escaping text for HTML and for link paths,
 * the fixed page starts and ends, writing the finished bytes to a device, and the student labels.
 * ReportFile collects a page in memory through its header and end calls, and writeTo then sends
 * those bytes out, so most checks compare exact bytes. The label tests fill a roster and a
 * registration table first and ask StudentLabels for one name under one option.
 */
#include "gradebook/reports_export/HtmlText.h"
#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/StudentLabels.h"

#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/FailingDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace gradebooktest {
namespace {

struct EscapeRow {
    const char* name;
    QString text;
    QString html;
};

class HtmlTextEscapes : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(HtmlTextEscapes, OutsideTextCannotBecomeMarkup)
{
    EXPECT_EQ(gradebook::htmlText(GetParam().text), GetParam().html);
}

// Characters beyond ASCII become decimal references, such as the euro sign, 0x20AC, as 8364. The
// BeyondBmp character takes two UTF-16 units but must give one reference, 128512. Text that
// already looks like an entity is escaped again, so htmlText should be applied just once to a
// given text.
INSTANTIATE_TEST_SUITE_P(
    Table, HtmlTextEscapes,
    ::testing::Values(EscapeRow{"Plain", QStringLiteral("Physics 101"), QStringLiteral("Physics 101")},
                      EscapeRow{"Ampersand", QStringLiteral("A&B"), QStringLiteral("A&amp;B")},
                      EscapeRow{"Tag", QStringLiteral("<script>"), QStringLiteral("&lt;script&gt;")},
                      EscapeRow{"Quotes", QStringLiteral("\"it's\""), QStringLiteral("&quot;it&#39;s&quot;")},
                      EscapeRow{"EntityStaysText", QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
                      EscapeRow{"Latin", QStringLiteral("Zo\u00EB \u00A9"), QStringLiteral("Zo&#235; &#169;")},
                      EscapeRow{"Euro", QStringLiteral("\u20AC5"), QStringLiteral("&#8364;5")},
                      EscapeRow{"BeyondBmp", QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("&#128512;")},
                      EscapeRow{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<EscapeRow>& row) { return std::string(row.param.name); });

TEST(UrlPathSegment, LeavesOnlyUnreservedCharacters)
{
    EXPECT_EQ(gradebook::urlPathSegment(QStringLiteral("L0809151030")), QStringLiteral("L0809151030"));
    // A blank becomes %20, not a plus sign, and quotes, # and ? are encoded so that they cannot
    // end the attribute or the path.
    EXPECT_EQ(gradebook::urlPathSegment(QStringLiteral("Physics 101#\"a'?&b")),
              QStringLiteral("Physics%20101%23%22a%27%3F%26b"));
    // The letter beyond ASCII is encoded as its two UTF-8 bytes, C3 AB, while underscore, hyphen,
    // dot and tilde pass unchanged.
    EXPECT_EQ(gradebook::urlPathSegment(QStringLiteral("Zo\u00EB_x-y.z~")), QStringLiteral("Zo%C3%AB_x-y.z~"));
}

TEST(ReportFile, PageStartsAndEndAreFixedMarkupAroundEscapedText)
{
    gradebook::ReportFile session;
    // Both arguments carry markup characters, so the expected page shows each of them escaped
    // wherever it appears. The title text is used twice, in the title and in the heading.
    session.writeReportHeader(QStringLiteral("Session <1> Summary"), QStringLiteral("Chem & \"Bio\""));
    session.writeReportEnd();
    EXPECT_EQ(session.bytes().toStdString(),
              "<html>\r\n<head>\r\n<title>Zantavox Session &lt;1&gt; Summary Report</title>\r\n</head>\r\n"
              "<h1><font face=\"Trebuchet MS\" color=\"#69C44D\">Session &lt;1&gt; Summary Report: </font>"
              "<a href=\"../Term_Session%20Summary%20and%20Review.html\"><font face=\"Trebuchet MS\" "
              "color=\"#0000FF\">Chem &amp; &quot;Bio&quot;</font></a></h1>\r\n</html>\r\n");

    // The course header has a different layout with no link. No end is written here, so the
    // expected text stops without the closing html tag.
    gradebook::ReportFile term;
    term.writeCourseReportHeader(QStringLiteral("Student Term"), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(term.bytes().toStdString(),
              "<html>\r\n<head>\r\n<title>Zantavox Student Term Report</title>\r\n</head><br>\r\n"
              "<h1><font face=\"Trebuchet MS\" color=\"#69C44D\">Student Term Report</font></h1><br><h2><font "
              "face=\"Trebuchet MS\" color=\"#0000FF\">Course Name : Caf&#233;</font></h2>\r\n");
}

TEST(ReportFile, WriteFailureIsReported)
{
    gradebook::ReportFile file;
    file.writeReportHeader(QStringLiteral("Session 1 Summary"), QStringLiteral("Physics"));
    // The limits make the device fail at the first byte, part way through, and one byte short of
    // the end. The casts keep the braced list to one type, which the loop needs.
    for (const qint64 limit : {qint64(0), qint64(8), file.bytes().size() - 1}) {
        testsupport::FailingDevice device(limit);
        // The same page is written on every pass and once more below, so a failed write must leave
        // its bytes intact.
        const foundation::FileResult result = file.writeTo(device);
        EXPECT_FALSE(result.ok) << limit;
        EXPECT_FALSE(result.error.isEmpty());
    }
    // Room for exactly the page size must be enough, which sets the boundary against the size less
    // one above.
    testsupport::FailingDevice roomy(file.bytes().size());
    EXPECT_TRUE(file.writeTo(roomy).ok);
    EXPECT_EQ(roomy.written(), file.bytes());
}

// GetReportStudentName under each option, over one roster and one registration table.
struct LabelRow {
    const char* name;
    // Selects the label's form: 0 gives names and id, 1 last name and id, 2 id only, 3 names, 4
    // the first remote. The row with 7 expects the same result as 2.
    int option;
    const char* id;
    const char* label;
};

class StudentLabelsTable : public ::testing::TestWithParam<LabelRow> {};

TEST_P(StudentLabelsTable, LabelsFollowTheOption)
{
    CourseFixture fixture;
    // The blanks around both names must be gone in the label, which reads "Adams, Ann, S1".
    fixture.roster.setRosterNames(QStringLiteral("S1"), QStringLiteral(" Ann "), QStringLiteral(" Adams "));
    fixture.roster.setRosterNames(QStringLiteral("S2"), QStringLiteral("Bob"), QStringLiteral("Brown"));
    (void)fixture.roster.findRosterStudent(QStringLiteral("S9"), true); // met only in a log
    // S1 gets two remotes, the second under "s1". Option 4 must return the earlier one, #1A2B3C0D.
    fixture.registerRemotes("#1A2B3C0D,\"S1\"\r\n#44556677,\"s1\"\r\n#ABCDEF89,\"S9\"\r\n");
    const gradebook::StudentLabels labels(fixture.roster, fixture.registrations, GetParam().option);
    EXPECT_EQ(labels.getReportStudentName(QString::fromLatin1(GetParam().id)), QString::fromUtf8(GetParam().label));
}

// An id found without regard to case or blanks is printed as the roster stores it, so " s1 " gives
// S1. An id not in the roster is printed trimmed, or as nothing under option 4. S9 has an entry
// but no names, so the separators remain: ", , S9" under option 0, and a lone comma with no
// trailing blank under option 3.
INSTANTIATE_TEST_SUITE_P(
    Table, StudentLabelsTable,
    ::testing::Values(LabelRow{"NamesAndId", 0, "S1", "Adams, Ann, S1"},
                      LabelRow{"CaseAndBlanksFindTheEntry", 0, " s1 ", "Adams, Ann, S1"},
                      LabelRow{"LastNameAndId", 1, "S2", "Brown, S2"},
                      LabelRow{"IdOnly", 2, "s2", "S2"},
                      LabelRow{"Names", 3, "S2", "Brown, Bob"},
                      LabelRow{"FirstRemote", 4, "S1", "#1A2B3C0D"},
                      LabelRow{"NoRemote", 4, "S2", ""},
                      LabelRow{"OutOfRangeIsIdOnly", 7, "S2", "S2"},
                      LabelRow{"NotInRoster", 0, " X5 ", "X5"},
                      LabelRow{"NotInRosterRemoteOnly", 4, "X5", ""},
                      LabelRow{"EntryWithoutNames", 0, "S9", ", , S9"},
                      LabelRow{"EntryWithoutNamesOption3", 3, "S9", ","},
                      LabelRow{"EntryWithoutNamesRemote", 4, "S9", "#ABCDEF89"},
                      LabelRow{"Blank", 0, "  ", ""}),
    [](const ::testing::TestParamInfo<LabelRow>& row) { return std::string(row.param.name); });

} // namespace
} // namespace gradebooktest
