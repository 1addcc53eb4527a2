/*
 * Checks the readers that turn roster exports into students, plus a count of the rows left out.
 * Fixture files are run in a line feed and a CR LF form, each through the reading meant for that
 * form and then through its counterpart, which must find nothing. A second table feeds short
 * inline texts to one reading at a time to fix its quirks with headers, quotes and blanks. The
 * last tests cover the details kept about the first row left out and the limit on the number of
 * students.
 */
#include "foundation/RosterFiles.h"

#include "foundation/Ansi.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace {

using foundation::RosterRows;
using Reading = RosterRows (*)(QStringView);

// Gives the fixture as decoded text with its line ends untouched. A file that cannot be opened is
// recorded as a failure and reads as empty text; an ASSERT is not possible here, since it returns
// without a value.
QString fixtureText(const QString& name)
{
    // QIODevice::Text is left out on purpose: it would drop the CR of each CR LF and make both
    // fixture forms look alike. ZV_TEST_DATA_DIR must be a string literal, as it is joined with
    // the next one at compile time.
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/rosters/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return foundation::fromAnsi(file.readAll());
}

// "Last|First|ID" per student, in file order.
QStringList students(const RosterRows& rows)
{
    // Joining the three fields into one string lets a whole roster be compared at once, and a
    // field that slipped into its neighbour's place shows in the failure text.
    QStringList result;
    for (const auto& s : rows.students)
        result << s.lastName + u'|' + s.firstName + u'|' + s.studentId;
    return result;
}

// --- The fixtures by both line-end forms ----------------------------------------------------

struct FixtureRow {
    const char* name;
    const char* fixture;       // "<base>.{}<ext>", {} being lf or crlf
    Reading lineFeedReading;   // the reading that sees the rows of a file of line feeds
    Reading lineByLineReading; // the one that sees those of a CR LF file
    QStringList expected;
    // Rows the reading saw but left out. An empty expected list with 1 here means the row was met
    // and refused; with 0 it means there was no row to meet.
    int skippedRows;
};

// The second tuple element is the line-end form, "lf" or "crlf", which also fills the {} of the
// fixture name.
class SharedReadings : public ::testing::TestWithParam<std::tuple<FixtureRow, const char*>> {};

TEST_P(SharedReadings, GiveTheFixturesStudentsByTheReadingThatSeesTheirRows)
{
    const auto& [row, form] = GetParam();
    QString name = QString::fromLatin1(row.fixture);
    name.replace(QStringLiteral("{}"), QString::fromLatin1(form));
    const QString text = fixtureText(name);
    // QByteArray compares the characters; comparing the two char pointers with == would compare
    // addresses.
    const bool lineFeeds = QByteArray(form) == "lf";

    // Picks the function first and then calls it. For "sakai.lf.csv" that is readSakaiFirstLine,
    // for "sakai.crlf.csv" readSakaiLines.
    const RosterRows rows = (lineFeeds ? row.lineFeedReading : row.lineByLineReading)(text);
    EXPECT_EQ(students(rows), row.expected);
    EXPECT_EQ(rows.skippedRows, row.skippedRows);

    // The other reading meets the header alone.
    if (row.lineFeedReading != row.lineByLineReading) {
        // The same choice with the two readings swapped. Moodle has one reading for both forms, so
        // its rows do not get here.
        const RosterRows other = (lineFeeds ? row.lineByLineReading : row.lineFeedReading)(text);
        EXPECT_TRUE(other.students.empty()) << students(other).join(u',').toStdString();
        // Rows the wrong reading cannot see are not counted as skipped either, so a count of 0
        // does not prove that a file was read in full.
        EXPECT_EQ(other.skippedRows, 0);
    }
}

// Has to be defined above kFixtureRows, which copies it while the file's globals are initialised
// in order of definition.
const QStringList kDoeRoe{QStringLiteral("Doe|Jane|jd123"), QStringLiteral("Roe|Rick|rr9")};

// A header that is not recognised does not stop a reading: the quoted Sakai header finds no
// column, and its one data row is counted as left out. A file with just a header gives no students
// and no skipped rows.
const FixtureRow kFixtureRows[] = {
    {"Sakai", "sakai.{}.csv", foundation::readSakaiFirstLine, foundation::readSakaiLines,
     {QStringLiteral("Doe|Jane|123"), QStringLiteral("Roe|Rick|124")}, 0},
    {"SakaiQuotedHeaderFindsNoColumn", "sakai-quoted-header.{}.csv", foundation::readSakaiFirstLine,
     foundation::readSakaiLines, {}, 1},
    {"CampusEdition", "campus.{}.txt", foundation::readCampusEditionFirstLine, foundation::readCampusEditionLines,
     kDoeRoe, 0},
    {"CampusEditionHeaderOnly", "campus-header-only.{}.txt", foundation::readCampusEditionFirstLine,
     foundation::readCampusEditionLines, {}, 0},
    {"Desire2Learn", "d2l.{}.csv", foundation::readDesire2LearnFirstLine, foundation::readDesire2LearnLines,
     {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")}, 0},
    {"Desire2LearnHeaderOnly", "d2l-header-only.{}.csv", foundation::readDesire2LearnFirstLine,
     foundation::readDesire2LearnLines, {}, 0},
    {"BlackboardThreeColumns", "blackboard.{}.csv", foundation::readBlackboardJoined,
     foundation::readBlackboardLines, {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")}, 0},
    {"BlackboardCombined", "blackboard-combined.{}.csv", foundation::readBlackboardJoined,
     foundation::readBlackboardLines, {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")}, 0},
    {"BlackboardNoParenthesisLeftOut", "blackboard-no-paren.{}.csv", foundation::readBlackboardJoined,
     foundation::readBlackboardLines, {QStringLiteral("Doe|Jane|jdoe")}, 1},
    {"Moodle", "moodle.{}.txt", foundation::readMoodle, foundation::readMoodle,
     {QStringLiteral("Doe|Jane|jane@example.edu"), QStringLiteral("Roe|Rick|rick@example.edu")}, 0},
    {"MoodleShortRowLeftOut", "moodle-short-row.{}.txt", foundation::readMoodle, foundation::readMoodle,
     {QStringLiteral("Doe|Jane|jane@example.edu")}, 1},
};

// Combine runs each of the 11 rows with both forms, which makes 22 tests.
INSTANTIATE_TEST_SUITE_P(BothLineEnds, SharedReadings,
                         ::testing::Combine(::testing::ValuesIn(kFixtureRows), ::testing::Values("lf", "crlf")),
                         [](const auto& param) {
                             // Gives names such as Sakai_lf. The form has to be part of the name,
                             // or the two runs of a row would clash.
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param);
                         });

// --- Cases on which both programs agree -------------------------------------------------------

struct CaseRow {
    const char* name;
    Reading reading;
    // Kept as raw bytes so that a row can begin with a byte order mark, FF FE or EF BB BF; the
    // test decodes them the way fixtureText decodes a file.
    QByteArray bytes; // Windows-1252
    QStringList expected;
    // Stays 0 for rows dropped quietly, such as a Sakai row with a blank ID; just the rows a
    // reading counts as left out belong here.
    int skippedRows = 0;
};

class AgreedCases : public ::testing::TestWithParam<CaseRow> {};

TEST_P(AgreedCases, GiveTheirStudents)
{
    const RosterRows rows = GetParam().reading(foundation::fromAnsi(GetParam().bytes));
    EXPECT_EQ(students(rows), GetParam().expected);
    EXPECT_EQ(rows.skippedRows, GetParam().skippedRows);
}

// Some results look odd but are the expected behaviour. In BlackboardQuotedCommaSplits the quoted
// comma cuts "Smith, Jr." in two, so each later field moves one place and Bob becomes the ID.
// "User Name" with a blank is not taken for "Username", so the row is read in the combined layout,
// has no parenthesis and is left out. Desire2Learn drops the # signs, turning #10#01 into 1001.
const CaseRow kCaseRows[] = {
    // The name takes two fields in a data row, the ID is read at its header position.
    {"SakaiNameLeftOfIdGivesTheFirstNameAsId", foundation::readSakaiFirstLine,
     "Student Name,Student ID\n\"Doe, Jane\",s1\n", {QStringLiteral("Doe|Jane|Jane")}},
    {"SakaiBlankIdIsSkippedQuietly", foundation::readSakaiLines,
     "Student ID,Student Name\r\n ,\"Lee, Ann\"\r\n s2 ,\"Kim, Bo\"\r\n", {QStringLiteral("Kim|Bo|s2")}},
    {"SakaiWithoutIdHeaderLeavesEveryRowOut", foundation::readSakaiLines,
     "Name,Student Name\r\na,\"b, c\"\r\nd,\"e, f\"\r\n", {}, 2},
    {"CampusEditionHeaderInAnotherOrder", foundation::readCampusEditionFirstLine,
     "User ID,Last Name,First Name\njd1,Doe,Jane\n", {QStringLiteral("Doe|Jane|jd1")}},
    {"CampusEditionQuotedHeaderTakesTheDefaults", foundation::readCampusEditionLines,
     "\"User ID\",\"Last Name\",\"First Name\"\r\nDoe,Jane,jd1\r\n", {QStringLiteral("Doe|Jane|jd1")}},
    {"CampusEditionBlankSecondFieldSkipsTheRowAndABlankIdIsKept", foundation::readCampusEditionFirstLine,
     "Last Name,First Name,User ID\nDoe, ,jd1\nRoe,Rick,\n", {QStringLiteral("Roe|Rick|")}},
    {"CampusEditionKeepsQuotesInTheFields", foundation::readCampusEditionFirstLine,
     "Last Name,First Name,User ID\n\"Doe\",\"Jane\",\"jd1\"\n", {QStringLiteral("\"Doe\"|\"Jane\"|\"jd1\"")}},
    {"Desire2LearnOrgDefinedIdWithoutUsername", foundation::readDesire2LearnFirstLine,
     "OrgDefinedID,Last Name,First Name\n#10#01,Doe,Jane\n", {QStringLiteral("Doe|Jane|1001")}},
    {"Desire2LearnTwoFieldHeaderCountsEmptyRows", foundation::readDesire2LearnLines, "A,B\r\nx,y\r\n",
     {QStringLiteral("||")}},
    {"Desire2LearnLineHeaderLosesTheUtf16Mark", foundation::readDesire2LearnLines,
     "\xff\xfeUsername,Last Name,First Name\r\njdoe,Doe,Jane\r\n", {QStringLiteral("Doe|Jane|jdoe")}},
    {"BlackboardQuotedCommaSplits", foundation::readBlackboardJoined,
     "\"Last Name\",\"First Name\",\"Username\"\n\"Smith, Jr.\",\"Bob\",\"bsmith\"\n",
     {QStringLiteral("Smith|Jr.|Bob")}},
    {"BlackboardUserNameWithABlankIsTheCombinedLayout", foundation::readBlackboardLines,
     "Last Name,First Name,User Name\r\nDoe,Jane,jdoe\r\n", {}, 1},
    {"BlackboardIdStopsAtTheBar", foundation::readBlackboardJoined, "Name,Grade\n\"Doe, Jane (jdoe|7731)\",85\n",
     {QStringLiteral("Doe|Jane|jdoe")}},
    {"BlackboardBlankUserNameIsStored", foundation::readBlackboardJoined,
     "Last Name,First Name,Username\nDoe,Jane, \n", {QStringLiteral("Doe|Jane|")}},
    {"MoodleRightMostEmailWins", foundation::readMoodle,
     "First name\tSurname\tEmail address\tSecondary email address\nJane\tDoe\ta@x\tb@x\n",
     {QStringLiteral("Doe|Jane|b@x")}},
    {"MoodleBlankFirstFieldSkipsTheRow", foundation::readMoodle,
     "First name\tSurname\tEmail address\r\n \tDoe\ta@x\r\nJane\tDoe\tj@x\r\n", {QStringLiteral("Doe|Jane|j@x")}},
    {"MoodleMarkStaysInTheFirstHeaderField", foundation::readMoodle,
     "\xef\xbb\xbfSurname\tFirst name\tEmail\nDoe\tJane\tj@x\n", {QStringLiteral("Doe|Jane|j@x")}},
};

INSTANTIATE_TEST_SUITE_P(Parts, AgreedCases, ::testing::ValuesIn(kCaseRows),
                         [](const auto& param) { return std::string(param.param.name); });

// --- What a left-out row leaves for the caller ----------------------------------------------

TEST(RosterRows, NameTheFirstRowLeftOutAndTheStudentsBeforeIt)
{
    const RosterRows rows = foundation::readCampusEditionFirstLine(
        u"Last Name,First Name,User ID\nDoe,Jane,jd1\nlonely\nRoe,Rick,rr9\nalone\n");
    EXPECT_EQ(students(rows), (QStringList{QStringLiteral("Doe|Jane|jd1"), QStringLiteral("Roe|Rick|rr9")}));
    EXPECT_EQ(rows.skippedRows, 2);
    // Lines count from 1 and include the header: header 1, Doe 2, lonely 3.
    EXPECT_EQ(rows.firstSkippedLine, 3);
    EXPECT_EQ(rows.firstSkippedRow, QStringLiteral("lonely"));
    // Just Doe comes before the skipped row; Roe, read after it, is not counted.
    EXPECT_EQ(rows.studentsBeforeFirstSkip, 1);
}

TEST(RosterRows, StopAtTheCapacityAndLeaveTheRestOut)
{
    QString text = QStringLiteral("Last Name,First Name,User ID\n");
    // One row more than fits. arg() replaces each %1 in the text, so row 7 is "L7,F7,id7".
    for (int i = 1; i <= foundation::kRosterCapacity + 1; ++i)
        text += QStringLiteral("L%1,F%1,id%1\n").arg(i);
    const RosterRows rows = foundation::readCampusEditionFirstLine(text);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(rows.students.size(), size_t(foundation::kRosterCapacity));
    EXPECT_EQ(rows.students.back().studentId, QStringLiteral("id4000"));
    // A well-formed row past the capacity is reported through the same fields as a malformed one,
    // so a caller cannot tell them apart by the count.
    EXPECT_EQ(rows.skippedRows, 1);
    EXPECT_EQ(rows.firstSkippedRow, QStringLiteral("L4001,F4001,id4001"));
    EXPECT_EQ(rows.studentsBeforeFirstSkip, foundation::kRosterCapacity);
}

} // namespace
