/*
 * Checks the two space trimmers through one table: each row carries the function to call, its
 * input and the text it must return, and a single parameterised test body compares them.
 */
#include "gradebook/course_data/SpaceTrim.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

struct SpaceTrimTextRow {
    const char* name;
    QString (*function)(const QString&);
    QString input;
    QString expected;
};

class SpaceTrimTest : public ::testing::TestWithParam<SpaceTrimTextRow> {};

TEST_P(SpaceTrimTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().function(GetParam().input), GetParam().expected);
}

// QString() also compares equal to an empty string that is not null, so the all-spaces rows do not
// tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpaceTrimTest,
    ::testing::Values(
        SpaceTrimTextRow{"TrimLeftOneLetter", trimLeftSpaces, QStringLiteral(" a"), QStringLiteral("a")},
        SpaceTrimTextRow{"TrimLeftAllSpaces", trimLeftSpaces, QStringLiteral("   "), QString()},
        SpaceTrimTextRow{"TrimLeftKeepsTabs", trimLeftSpaces, QStringLiteral("\t a "), QStringLiteral("\t a ")},
        SpaceTrimTextRow{"TrimRight", trimRightSpaces, QStringLiteral(" a  "), QStringLiteral(" a")},
        SpaceTrimTextRow{"TrimRightAllSpaces", trimRightSpaces, QStringLiteral("   "), QString()}),
    [](const ::testing::TestParamInfo<SpaceTrimTextRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
