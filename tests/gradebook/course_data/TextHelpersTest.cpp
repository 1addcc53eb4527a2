/*
 * Tests the CSV line splitter, the small text normalisers and the file helpers of the gradebook.
 * Splitting and normalising run from tables of rows; checks that need state, such as a reused
 * list, a text changed in place or files on disk, have tests of their own. The copy and move tests
 * look at the files left on disk as well as at the returned status.
 */
#include "gradebook/course_data/TextHelpers.h"

#include "foundation/Text.h"

#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

// upperBound is the highest index the splitter may fill, not a count, so 2 allows three fields. A
// lastIndex of -1 means the line gave no field.
struct SplitRow {
    const char* name;
    QString line;
    int upperBound;
    int lastIndex;
    QStringList fields; // fields 0..lastIndex
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of SplitRow; without it the raw bytes of the row would be printed.
void PrintTo(const SplitRow& row, std::ostream* os)
{
    *os << row.name;
}

class SplitCsvLineTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitCsvLineTest, FillsTheFieldsUpToTheLastIndex)
{
    const SplitRow& row = GetParam();
    QStringList fields;
    const int lastIndex = SplitCsvLine(row.line, fields, row.upperBound);
    ASSERT_EQ(lastIndex, row.lastIndex);
    // The list may be longer than the returned index says, so only the counted fields are
    // compared. For an empty line the index is -1 and mid(0, 0) gives an empty list.
    EXPECT_EQ(fields.mid(0, lastIndex + 1), row.fields);
}

// A comma closes the field before it, and an empty rest after the last comma is not counted, so
// "a,," has last index 1. Quotes are dropped, even doubled ones, and commas or line feeds between
// them belong to the field. Past the bound, separating commas turn into colons: with bound 2,
// field 2 of a,b,c,d,e is c:d:e.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCsvLineTest,
    ::testing::Values(
        SplitRow{"QuotedCommaAndEmptyField", QStringLiteral("a,\"b,c\",,d"), kUnbounded, 3,
                 {QStringLiteral("a"), QStringLiteral("b,c"), QString(), QStringLiteral("d")}},
        SplitRow{"TrailingCommaNotCounted", QStringLiteral("a,b,"), kUnbounded, 1,
                 {QStringLiteral("a"), QStringLiteral("b")}},
        SplitRow{"EmptyLine", QString(), kUnbounded, -1, {}},
        SplitRow{"DoubledQuotesVanish", QStringLiteral("x \"\"y\"\""), kUnbounded, 0, {QStringLiteral("x y")}},
        SplitRow{"FullArrayJoinsWithColons", QStringLiteral("a,b,c,d,e"), 2, 2,
                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c:d:e")}},
        SplitRow{"NothingIsTrimmed", QStringLiteral(" a , b\r"), kUnbounded, 1,
                 {QStringLiteral(" a "), QStringLiteral(" b\r")}},
        SplitRow{"LineFeedEndsAFieldOutsideQuotes", QStringLiteral("a\nb,\"c\nd\""), kUnbounded, 2,
                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c\nd")}},
        SplitRow{"EmptyFieldsBeforeTheEndCount", QStringLiteral("a,,"), kUnbounded, 1,
                 {QStringLiteral("a"), QString()}}),
    [](const ::testing::TestParamInfo<SplitRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(SplitCsvLine, ReadsAThousandQuestionLineWhole)
{
    // A voter line of 1000 questions has 3 + 6000 fields; none may be lost or joined.
    QString line = QStringLiteral("#1A2B3C2D,S1,12");
    // Question q starts at index 3 + 6 * (q - 1) and its last field holds q, so question 1000
    // covers indexes 5997 to 6002.
    for (int q = 1; q <= 1000; ++q)
        line += QStringLiteral(",A,1,2.5,1,B,%1").arg(q);
    QStringList fields;
    ASSERT_EQ(SplitCsvLine(line, fields), 6002);
    EXPECT_EQ(fields.at(6002), QStringLiteral("1000"));
    EXPECT_EQ(fields.at(3 + 6 * 999), QStringLiteral("A"));
}

TEST(SplitCsvLine, ReusedListDoesNotLeakTheEarlierLine)
{
    // Index 1 would still hold b after the second call if old entries were not cleared. Reading
    // at(1) also needs the list to keep at least two entries.
    QStringList fields;
    (void)SplitCsvLine(QStringLiteral("a,b,c,d"), fields);
    ASSERT_EQ(SplitCsvLine(QStringLiteral("x,"), fields), 0);
    EXPECT_EQ(fields.at(0), QStringLiteral("x"));
    EXPECT_TRUE(fields.at(1).isEmpty());
}

struct TextRow {
    const char* name;
    QString (*function)(const QString&);
    QString input;
    QString expected;
};

void PrintTo(const TextRow& row, std::ostream* os)
{
    *os << row.name;
}

class TextHelperTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(TextHelperTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().function(GetParam().input), GetParam().expected);
}

// StripAndPadRemoteID drops # wherever it stands and fills with zeros on the left to eight
// characters, leaving longer IDs whole: 1A#2B becomes 00001A2B. RemoteIdKey goes the other way,
// dropping outer blanks, the leading # and leading zeros and raising the case. The strip functions
// leave the last character, so 000 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextHelperTest,
    ::testing::Values(
        TextRow{"TrimLeftOneLetter", TrimLeftSpaces, QStringLiteral(" a"), QStringLiteral("a")},
        TextRow{"TrimLeftAllSpaces", TrimLeftSpaces, QStringLiteral("   "), QString()},
        TextRow{"TrimLeftKeepsTabs", TrimLeftSpaces, QStringLiteral("\t a "), QStringLiteral("\t a ")},
        TextRow{"TrimRight", TrimRightSpaces, QStringLiteral(" a  "), QStringLiteral(" a")},
        TextRow{"TrimRightAllSpaces", TrimRightSpaces, QStringLiteral("   "), QString()},
        TextRow{"HashKeepsLast", StripLeadingHash, QStringLiteral("##"), QStringLiteral("#")},
        TextRow{"HashStrip", StripLeadingHash, QStringLiteral("##1A#"), QStringLiteral("1A#")},
        TextRow{"ZerosKeepLast", StripLeadingZeros, QStringLiteral("000"), QStringLiteral("0")},
        TextRow{"Zeros", StripLeadingZeros, QStringLiteral("0012"), QStringLiteral("12")},
        TextRow{"ZerosEmpty", StripLeadingZeros, QString(), QString()},
        TextRow{"PadRemote", StripAndPadRemoteID, QStringLiteral("#1A2B3C"), QStringLiteral("001A2B3C")},
        TextRow{"PadWebVoter", StripAndPadRemoteID, QStringLiteral("#ABCDEF123456"), QStringLiteral("ABCDEF123456")},
        TextRow{"PadHashAnywhere", StripAndPadRemoteID, QStringLiteral("1A#2B"), QStringLiteral("00001A2B")},
        TextRow{"RemoteKey", RemoteIdKey, QStringLiteral("  #001a2b3c "), QStringLiteral("1A2B3C")},
        TextRow{"StudentKey", foundation::CompareKey, QStringLiteral(" s1001  "), QStringLiteral("S1001")}),
    [](const ::testing::TestParamInfo<TextRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(TextHelpers, InPlaceRemoversChangeTheCallersText)
{
    QString remote = QStringLiteral("##007");
    // Hashes go first, because the zeros lead the text only once the hashes before them are gone.
    TrimLeadingHash(remote);
    EXPECT_EQ(remote, QStringLiteral("007"));
    TrimLeadingZeros(remote);
    EXPECT_EQ(remote, QStringLiteral("7"));
}

TEST(FileHelpers, FileExistsAndIsDirectoryIgnoreLetterCase)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("SessionData/RemoteID.csv"), "x");
    EXPECT_TRUE(FileExists(course.path(QStringLiteral("sessiondata/REMOTEID.CSV"))));
    EXPECT_FALSE(FileExists(course.path(QStringLiteral("SessionData/Missing.csv"))));
    EXPECT_FALSE(FileExists(course.path(QStringLiteral("SessionData"))));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(IsDirectory(course.path(QStringLiteral("sessiondata"))));
    EXPECT_FALSE(IsDirectory(course.path(QStringLiteral("SessionData/RemoteID.csv"))));
    EXPECT_FALSE(IsDirectory(course.path(QStringLiteral("Nowhere"))));
}

TEST(FileHelpers, CopyFileIfMissingLeavesAnExistingTargetAlone)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("a.csv"), "source");
    course.write(QStringLiteral("b.csv"), "target");
    EXPECT_TRUE(CopyFileIfMissing(course.path(QStringLiteral("a.csv")), course.path(QStringLiteral("B.CSV"))).ok);
    EXPECT_EQ(course.read(QStringLiteral("b.csv")), QByteArray("target"));

    EXPECT_TRUE(CopyFileIfMissing(course.path(QStringLiteral("a.csv")), course.path(QStringLiteral("c.csv"))).ok);
    EXPECT_EQ(course.read(QStringLiteral("c.csv")), QByteArray("source"));

    // A missing source counts as success and creates nothing, so a caller cannot take ok to mean
    // that the target exists.
    EXPECT_TRUE(CopyFileIfMissing(course.path(QStringLiteral("none.csv")), course.path(QStringLiteral("d.csv"))).ok);
    EXPECT_FALSE(course.exists(QStringLiteral("d.csv")));
}

TEST(FileHelpers, MoveFileReplaceReplacesTheTargetInAnyLetterCase)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("SessionData/Q1.jpg"), "new");
    course.write(QStringLiteral("Images/q1.JPG"), "old");
    ASSERT_TRUE(MoveFileReplace(course.path(QStringLiteral("SessionData/Q1.jpg")),
                                course.path(QStringLiteral("Images/Q1.jpg")))
                    .ok);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/Q1.jpg")));
    EXPECT_EQ(course.read(QStringLiteral("Images/q1.JPG")), QByteArray("new"));
    // The target keeps the name it had on disk and only its contents change. Listing the folder
    // shows that no second file Q1.jpg was left beside it, as could happen where the file system
    // tells letter case apart.
    EXPECT_EQ(QDir(course.path(QStringLiteral("Images"))).entryList(QDir::Files), QStringList{QStringLiteral("q1.JPG")});
}

// The target must survive a failed move, so it may not be given up before the source is known to
// exist.
TEST(FileHelpers, MoveFileReplaceOfAMissingSourceReportsAndKeepsTheTarget)
{
    testsupport::TempCourse course;
    course.write(QStringLiteral("Images/q1.jpg"), "old");
    EXPECT_FALSE(MoveFileReplace(course.path(QStringLiteral("SessionData/none.jpg")),
                                 course.path(QStringLiteral("Images/q1.jpg")))
                     .ok);
    EXPECT_EQ(course.read(QStringLiteral("Images/q1.jpg")), QByteArray("old"));
}

} // namespace
