/*
 * Tests two CSV splitters that must agree on what a field is. The rows for splitCsvLine spell out
 * the expected fields, and splitCsvBytes is then measured against splitCsvLine on the same line
 * after decoding. Both return the index of the last field and not a count, and both fill a
 * container the caller may reuse, so leftovers of an earlier line are tested too.
 */
#include "gradebook/course_data/CsvSplit.h"

#include "tests/support/NamedRows.h"

#include "foundation/Ansi.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

// upperBound is the highest index that may be filled, and lastIndex is -1 when the line holds no
// field.
struct SplitRow {
    const char* name;
    QString line;
    int upperBound;
    int lastIndex;
    QStringList fields; // fields 0..lastIndex
};

class SplitCsvLineTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitCsvLineTest, FillsTheFieldsUpToTheLastIndex)
{
    const SplitRow& row = GetParam();
    QStringList fields;
    const int lastIndex = splitCsvLine(row.line, fields, row.upperBound);
    ASSERT_EQ(lastIndex, row.lastIndex);
    // The list may hold more entries than the returned index counts, so only the counted ones are
    // compared.
    EXPECT_EQ(fields.mid(0, lastIndex + 1), row.fields);
}

// One empty field at the end of a line is not counted: "a,b," ends at index 1, and so does "a,,",
// whose second field is empty but counts. With an upper bound of 2 the rest of the line gathers in
// field 2, so a,b,c,d,e gives a, b and c:d:e.
INSTANTIATE_TEST_SUITE_P(
    joinCrLf, SplitCsvLineTest,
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

TEST(CsvSplit, ReadsAThousandQuestionLineWhole)
{
    // A voter line of 1000 questions has 3 + 6000 fields; none may be lost or joined.
    QString line = QStringLiteral("#1A2B3C2D,S1,12");
    // Each question adds 6 fields to the 3 at the start, 6003 in all, so the last index is 6002.
    // Question 1000 begins at 3 + 6 * 999 = 5997 and its last field is its number.
    for (int q = 1; q <= 1000; ++q)
        line += QStringLiteral(",A,1,2.5,1,B,%1").arg(q);
    QStringList fields;
    ASSERT_EQ(splitCsvLine(line, fields), 6002);
    EXPECT_EQ(fields.at(6002), QStringLiteral("1000"));
    EXPECT_EQ(fields.at(3 + 6 * 999), QStringLiteral("A"));
}

TEST(CsvSplit, ReusedListDoesNotLeakTheEarlierLine)
{
    QStringList fields;
    (void)splitCsvLine(QStringLiteral("a,b,c,d"), fields);
    // The comma leaves an empty field at index 1 that is not counted. It must still be cleared, or
    // a caller reading past the returned index would find the b of the line before.
    ASSERT_EQ(splitCsvLine(QStringLiteral("x,"), fields), 0);
    EXPECT_EQ(fields.at(0), QStringLiteral("x"));
    EXPECT_TRUE(fields.at(1).isEmpty());
}

// The byte splitter against splitCsvLine on the line's decoded text: the same fields, byte for
// character, on lines with and without quotes, long enough to cross the splitter's blocks.
struct ByteSplitRow {
    const char* name;
    QByteArray line;
};

class SplitCsvBytesTest : public ::testing::TestWithParam<ByteSplitRow> {};

TEST_P(SplitCsvBytesTest, GivesSplitCsvLinesFieldsOfTheDecodedLine)
{
    const QByteArray& line = GetParam().line;
    QStringList expected;
    const int expectedLast = splitCsvLine(foundation::fromAnsi(line), expected);
    // The fields and the scratch buffer start with old content, as they would when reused, and
    // none of it may reach the result. The views own no bytes, so the line and scratch have to
    // stay unchanged until the comparison is done.
    std::vector<QByteArrayView> fields{QByteArrayView("stale")};
    QByteArray scratch("left over from an earlier line");
    const int lastIndex = splitCsvBytes(line, fields, scratch);
    ASSERT_EQ(lastIndex, expectedLast);
    ASSERT_GE(static_cast<int>(fields.size()), lastIndex + 1);
    for (int i = 0; i <= lastIndex; ++i)
        EXPECT_EQ(foundation::fromAnsi(fields[static_cast<size_t>(i)].toByteArray()), expected.at(i)) << "field " << i;
}

QByteArray repeated(const QByteArray& part, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// SixteenBytes has its comma as the last of 16 bytes and SeventeenBytes as the first byte after
// them. The repeated part of LongPlain is 29 bytes long, so its commas fall at other places in a
// block with each repeat.
INSTANTIATE_TEST_SUITE_P(
    ByteLines, SplitCsvBytesTest,
    ::testing::Values(ByteSplitRow{"Empty", ""}, ByteSplitRow{"OneComma", ","}, ByteSplitRow{"TwoCommas", ",,"},
                      ByteSplitRow{"OnlyQuotes", "\"\""}, ByteSplitRow{"QuotedEmptyLast", "a,\"\""},
                      ByteSplitRow{"QuotedComma", "a,\"b,c\",,d"}, ByteSplitRow{"TrailingComma", "a,b,"},
                      ByteSplitRow{"DoubledQuotes", "x \"\"y\"\""}, ByteSplitRow{"CrKept", " a , b\r,\r"},
                      ByteSplitRow{"LineFeeds", "a\nb,\"c\nd\"\n"}, ByteSplitRow{"OpenQuote", "a,\"b,c\nd"},
                      ByteSplitRow{"HighBytes", "\x80\x9F,\xFF\"\xE9,\"\xA0,"},
                      ByteSplitRow{"LongPlain", repeated("#1A2B3C,S1,12.500,A, 1 ,2.5,\n", 40) + "end"},
                      ByteSplitRow{"LongQuoted", repeated("\"T,1\",,x,", 30) + "\"last"},
                      ByteSplitRow{"SixteenBytes", "0123456789abcde,"}, ByteSplitRow{"SeventeenBytes", "0123456789abcdef,"},
                      ByteSplitRow{"ThirtyTwoCommas", repeated(",", 32)}),
    [](const ::testing::TestParamInfo<ByteSplitRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
