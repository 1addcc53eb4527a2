#include "gradebook/course_data/SpaceTrim.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

struct TextRow {
    const char* name;
    QString (*function)(const QString&);
    QString input;
    QString expected;
};

class SpaceTrimTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(SpaceTrimTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().function(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpaceTrimTest,
    ::testing::Values(
        TextRow{"TrimLeftOneLetter", TrimLeftSpaces, QStringLiteral(" a"), QStringLiteral("a")},
        TextRow{"TrimLeftAllSpaces", TrimLeftSpaces, QStringLiteral("   "), QString()},
        TextRow{"TrimLeftKeepsTabs", TrimLeftSpaces, QStringLiteral("\t a "), QStringLiteral("\t a ")},
        TextRow{"TrimRight", TrimRightSpaces, QStringLiteral(" a  "), QStringLiteral(" a")},
        TextRow{"TrimRightAllSpaces", TrimRightSpaces, QStringLiteral("   "), QString()}),
    [](const ::testing::TestParamInfo<TextRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
