// Where the window kept above all others goes, stacking by stacking: just above the highest
// window that may not cover it, beneath the program's questions and pop-ups, and off the screen
// while a manager keeps putting those beneath it.
#include "platform/widgets/AboveAllRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
// How a failed comparison shows a step.
void PrintTo(const AboveAllRule::Step& step, std::ostream* out)
{
    *out << "step " << static_cast<int>(step.kind) << " sibling " << step.sibling;
}
} // namespace platform

namespace {

using platform::AboveAllRule;
using Role = AboveAllRule::Role;
using Kind = AboveAllRule::Step::Kind;
using Step = AboveAllRule::Step;

constexpr quint32 kBar = 1;
constexpr quint32 kSlides = 10;
constexpr quint32 kChart = 11;
constexpr quint32 kBox = 20;
constexpr quint32 kMenu = 21;

struct StackingRow {
    const char* name;
    AboveAllRule::Stacking stacking; // bottom to top
    Step step;
};

class FirstStep : public ::testing::TestWithParam<StackingRow> {};

TEST_P(FirstStep, PutsTheWindowJustAboveTheHighestThatMayNotCoverIt)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(GetParam().stacking), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(
    Stackings, FirstStep,
    ::testing::Values(
        StackingRow{"AlreadyOnTop", {{kSlides, Role::MayNotCover}, {kBar, Role::Self}}, {}},
        StackingRow{"UnderTheSlides", {{kBar, Role::Self}, {kSlides, Role::MayNotCover}}, {Kind::Above, kSlides}},
        StackingRow{"UnderTheChartRaisedOverIt",
                    {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kChart, Role::MayNotCover}},
                    {Kind::Above, kChart}},
        StackingRow{"UnderTheBoxAlready",
                    {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kBox, Role::MayCover}}, {}},
        StackingRow{"OverTheBox", {{kSlides, Role::MayNotCover}, {kBox, Role::MayCover}, {kBar, Role::Self}},
                    {Kind::Above, kSlides}},
        StackingRow{"UnderTheSlidesWithTheMenuAbove",
                    {{kBar, Role::Self}, {kSlides, Role::MayNotCover}, {kMenu, Role::MayCover}},
                    {Kind::Above, kSlides}},
        StackingRow{"OverTheBoxAlone", {{kBox, Role::MayCover}, {kBar, Role::Self}}, {Kind::Below, kBox}},
        StackingRow{"Alone", {{kBar, Role::Self}}, {}},
        StackingRow{"NotOnTheScreen", {{kSlides, Role::MayNotCover}}, {}}),
    [](const ::testing::TestParamInfo<StackingRow>& info) { return std::string(info.param.name); });

const AboveAllRule::Stacking kOverTheBox = {{kSlides, Role::MayNotCover}, {kBox, Role::MayCover}, {kBar, Role::Self}};
const AboveAllRule::Stacking kUnderTheBox = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kBox, Role::MayCover}};
const AboveAllRule::Stacking kOverTheSlides = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}};

// A manager that lets the window stand beneath the box: it stays there, and no more is asked.
TEST(AboveAllRuleTest, AManagerThatTakesThePlaceIsAskedOnce)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(kUnderTheBox), Step{});
    EXPECT_EQ(rule.next(kUnderTheBox), Step{});
    EXPECT_FALSE(rule.withdrawn());
}

// A manager that puts the window back over the box at once: asked once, the window then leaves
// the screen rather than push back without end, and comes back once the box has gone.
TEST(AboveAllRuleTest, AManagerThatPutsItBackOverTheBoxHasItStepAsideUntilTheBoxGoes)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Withdraw, 0}));
    EXPECT_TRUE(rule.withdrawn());
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(rule.next(kOverTheBox), Step{}) << "asked again while the same box is up";
    EXPECT_EQ(rule.next(kOverTheSlides), (Step{Kind::Return, 0}));
    EXPECT_FALSE(rule.withdrawn());
    EXPECT_EQ(rule.next(kOverTheSlides), Step{});
}

// Out of place again, but among other windows: the manager has not refused, something else has
// moved (the chart raised over it), and the window is simply put back.
TEST(AboveAllRuleTest, AnotherStackingAfterAStepIsNoRefusal)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Above, kSlides}));
    const AboveAllRule::Stacking chartRaised = {
        {kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kBox, Role::MayCover}, {kChart, Role::MayNotCover}};
    EXPECT_EQ(rule.next(chartRaised), (Step{Kind::Above, kChart}));
    EXPECT_FALSE(rule.withdrawn());
}

// The slides raised over the window again and again (no question of the program up): each time it
// goes back above them, and never leaves the screen.
TEST(AboveAllRuleTest, WithoutAQuestionUpTheWindowNeverLeavesTheScreen)
{
    AboveAllRule rule;
    const AboveAllRule::Stacking underTheSlides = {{kBar, Role::Self}, {kSlides, Role::MayNotCover}};
    for (int raise = 0; raise < 4; ++raise)
        EXPECT_EQ(rule.next(underTheSlides), (Step{Kind::Above, kSlides}));
    EXPECT_FALSE(rule.withdrawn());
}

// A second question over the window while it is off the screen: it comes back to try again, and
// steps aside anew if the manager still will not have it beneath.
TEST(AboveAllRuleTest, ANewQuestionWhileOffTheScreenIsTriedAgain)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Withdraw, 0}));
    const AboveAllRule::Stacking twoQuestions = {
        {kSlides, Role::MayNotCover}, {kBox, Role::MayCover}, {kMenu, Role::MayCover}, {kBar, Role::Self}};
    EXPECT_EQ(rule.next(twoQuestions), (Step{Kind::Return, 0}));
    EXPECT_EQ(rule.next(twoQuestions), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(twoQuestions), (Step{Kind::Withdraw, 0}));
}

} // namespace
