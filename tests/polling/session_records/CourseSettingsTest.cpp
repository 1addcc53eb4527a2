/*
 * Checks how yes/no course settings travel between file text and bool. The getters take TRUE in
 * any case, with blanks around it, as true and the other tested texts, YES and the empty one
 * included, as false; the setter writes upper-case TRUE or FALSE.
 */
#include "polling/session_records/CourseSettings.h"

#include <gtest/gtest.h>

#include <string>

using polling::CourseSettings;

namespace {

struct FlagRow {
    const char* name;
    const char* text;
    bool set;
};

class FlagSettingTest : public ::testing::TestWithParam<FlagRow> {};

TEST_P(FlagSettingTest, ReadsTrueInAnyCaseWithBlanksAround)
{
    CourseSettings s;
    // One text goes into all three fields, so a getter that compares differently from the others
    // fails on its own line.
    s.pollingSession.showGridText = s.pollingSession.showGridVotesText = s.pollingSession.showQuestionBoxText =
        QString::fromLatin1(GetParam().text);
    EXPECT_EQ(s.showGrid(), GetParam().set);
    EXPECT_EQ(s.showGridVotes(), GetParam().set);
    EXPECT_EQ(s.showQuestionBox(), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlagSettingTest,
                         ::testing::Values(FlagRow{"Upper", "TRUE", true}, FlagRow{"LowerWithBlanks", " true ", true},
                                           FlagRow{"False", "FALSE", false}, FlagRow{"Empty", "", false},
                                           FlagRow{"Other", "YES", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CourseSettingsGetters, TheAnonymousPollsSetterWritesTheFileText)
{
    CourseSettings s;
    s.setShowGridVotes(false);
    EXPECT_EQ(s.pollingSession.showGridVotesText, QStringLiteral("FALSE"));
    s.setShowGridVotes(true);
    EXPECT_EQ(s.pollingSession.showGridVotesText, QStringLiteral("TRUE"));
}

} // namespace
