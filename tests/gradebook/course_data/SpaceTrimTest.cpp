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
        TextRow{"TrimLeftOneLetter", trimLeftSpaces, QStringLiteral(" a"), QStringLiteral("a")},
        TextRow{"TrimLeftAllSpaces", trimLeftSpaces, QStringLiteral("   "), QString()},
        TextRow{"TrimLeftKeepsTabs", trimLeftSpaces, QStringLiteral("\t a "), QStringLiteral("\t a ")},
        TextRow{"TrimRight", trimRightSpaces, QStringLiteral(" a  "), QStringLiteral(" a")},
        TextRow{"TrimRightAllSpaces", trimRightSpaces, QStringLiteral("   "), QString()}),
    [](const ::testing::TestParamInfo<TextRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
