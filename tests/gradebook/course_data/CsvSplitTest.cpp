#include "gradebook/course_data/CsvSplit.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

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
    EXPECT_EQ(fields.mid(0, lastIndex + 1), row.fields);
}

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
    ASSERT_EQ(splitCsvLine(QStringLiteral("x,"), fields), 0);
    EXPECT_EQ(fields.at(0), QStringLiteral("x"));
    EXPECT_TRUE(fields.at(1).isEmpty());
}

} // namespace
