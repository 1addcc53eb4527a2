// Where the window kept above all others goes, stacking by stacking: just above the highest
// window that may not cover it, beneath the program's questions and pop-ups, and off the screen
// while a manager keeps putting those beneath it.
#include "platform/widgets/AboveAllRule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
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
constexpr quint32 kLock = 30;
constexpr quint32 kNotice = 31;
constexpr quint32 kFramedOverTheLock = 32;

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
        // Another program's screen lock stands over it: it stays beneath, whatever else is up.
        StackingRow{"UnderALock", {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kLock, Role::ScreenCover}}, {}},
        StackingRow{"UnderTheSlidesAndALock",
                    {{kBar, Role::Self}, {kSlides, Role::MayNotCover}, {kLock, Role::ScreenCover}},
                    {Kind::Above, kSlides}},
        // Put over the lock by the window system (shown again, raised): back beneath it.
        StackingRow{"OverALock", {{kSlides, Role::MayNotCover}, {kLock, Role::ScreenCover}, {kBar, Role::Self}},
                    {Kind::Above, kSlides}},
        StackingRow{"OverALockAlone", {{kLock, Role::ScreenCover}, {kBar, Role::Self}}, {Kind::Below, kLock}},
        // A window framed above the lock is not followed there.
        StackingRow{"UnderALockAndAWindowAboveIt",
                    {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kLock, Role::ScreenCover},
                     {kFramedOverTheLock, Role::MayNotCover}},
                    {}},
        StackingRow{"UnderAWindowAboveANotice",
                    {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kNotice, Role::Unmanaged},
                     {kFramedOverTheLock, Role::MayNotCover}},
                    {}},
        // Another program's menu beneath it stays there.
        StackingRow{"OverAnotherProgramsMenu", {{kSlides, Role::MayNotCover}, {kNotice, Role::Unmanaged}, {kBar, Role::Self}}, {}},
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

// A manager that lets the window stand beneath the box and then puts it back over the same box
// (mutter does): it leaves the screen at the second time rather than restack with the manager
// while the box is up, and comes back once the box has gone.
TEST(AboveAllRuleTest, AManagerThatPutsItBackLaterHasItStepAsideToo)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(kUnderTheBox), Step{});
    EXPECT_EQ(rule.next(kOverTheBox), (Step{Kind::Withdraw, 0}));
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(rule.next(kOverTheBox), Step{}) << "asked again while the same box is up";
    EXPECT_EQ(rule.next(kOverTheSlides), (Step{Kind::Return, 0}));
    EXPECT_EQ(rule.next(kOverTheSlides), Step{});
}

// Under a compositor, which may paint the window above a question a manager frames whatever the
// stacking says (kwin paints every window no manager handles above those it frames): the window
// leaves the screen as soon as such a question stands over it, beneath it or above it in the
// stacking, without a move first; it stays off, asking nothing, while the question is up, and
// comes back once the question has gone or stands over it no more. A pop-up of the program (no
// manager frames it either) is painted in the stacking's order and moves nothing; nor does a
// question where the screen is painted as stacked.
TEST(AboveAllRuleTest, UnderACompositorItStepsAsideWhileAQuestionCoversIt)
{
    using Painting = AboveAllRule::Painting;
    const AboveAllRule::Stacking beneath = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kBox, Role::Question}};
    const AboveAllRule::Stacking over = {{kSlides, Role::MayNotCover}, {kBox, Role::Question}, {kBar, Role::Self}};
    const AboveAllRule::Stacking movedAway = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kBox, Role::MayCover}};
    const AboveAllRule::Stacking withMenu = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kMenu, Role::MayCover}};
    for (const auto& [name, first] : {std::pair{"beneath the question", beneath}, std::pair{"over the question", over}}) {
        SCOPED_TRACE(name);
        AboveAllRule rule;
        EXPECT_EQ(rule.next(first, 0, Painting::ByCompositor), (Step{Kind::Withdraw, 0}));
        EXPECT_TRUE(rule.withdrawn());
        for (int look = 0; look < 5; ++look) {
            EXPECT_EQ(rule.next(beneath, look, Painting::ByCompositor), Step{}) << "moved while the question is up";
            EXPECT_EQ(rule.next(over, look, Painting::ByCompositor), Step{}) << "moved while the question is up";
        }
        EXPECT_EQ(rule.next(kOverTheSlides, 10, Painting::ByCompositor), (Step{Kind::Return, 0}));
        EXPECT_FALSE(rule.withdrawn());
        EXPECT_EQ(rule.next(kOverTheSlides, 11, Painting::ByCompositor), Step{});
    }
    AboveAllRule moved;
    EXPECT_EQ(moved.next(beneath, 0, Painting::ByCompositor), (Step{Kind::Withdraw, 0}));
    EXPECT_EQ(moved.next(movedAway, 1, Painting::ByCompositor), (Step{Kind::Return, 0}));
    EXPECT_EQ(moved.next(movedAway, 2, Painting::ByCompositor), Step{});

    AboveAllRule menu;
    EXPECT_EQ(menu.next(withMenu, 0, Painting::ByCompositor), Step{});
    EXPECT_FALSE(menu.withdrawn());
    AboveAllRule asStacked;
    EXPECT_EQ(asStacked.next(beneath, 0, Painting::AsStacked), Step{});
    EXPECT_EQ(asStacked.next(over, 1, Painting::AsStacked), (Step{Kind::Above, kSlides}));
    EXPECT_FALSE(asStacked.withdrawn());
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

// Another program's notice (no manager handles it) comes up over the window: the window stays
// beneath it, and does not go above it when raised, nor when put over it by the window system
// (the window shown again), for as long as the notice is up; once it has gone, it is forgotten.
TEST(AboveAllRuleTest, ItNeverGoesAboveAnUnmanagedWindowThatStoodOverIt)
{
    AboveAllRule rule;
    EXPECT_EQ(rule.next({{kSlides, Role::MayNotCover}, {kBar, Role::Self}, {kNotice, Role::Unmanaged}}), Step{});
    EXPECT_EQ(rule.next({{kSlides, Role::MayNotCover}, {kNotice, Role::Unmanaged}, {kBar, Role::Self}}),
              (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next({{kNotice, Role::Unmanaged}, {kBar, Role::Self}, {kSlides, Role::MayNotCover}}),
              (Step{Kind::Below, kNotice}));
    // Gone, and a new menu opened beneath the window: the window stays above that one.
    EXPECT_EQ(rule.next({{kSlides, Role::MayNotCover}, {kBar, Role::Self}}), Step{});
    EXPECT_EQ(rule.next({{kSlides, Role::MayNotCover}, {kMenu, Role::Unmanaged}, {kBar, Role::Self}}), Step{});
}

// A window of another program that raises itself whenever it is covered: the window goes back
// above it a few times within a second, then lets it be for a pause, longer at each round, and
// looks again once the pause is over; in place again, the pauses start afresh.
TEST(AboveAllRuleTest, AgainstAWindowThatKeepsComingBackItBacksOff)
{
    AboveAllRule rule;
    const AboveAllRule::Stacking covered = {{kBar, Role::Self}, {kSlides, Role::MayNotCover}};
    qint64 now = 0;
    for (int move = 0; move < AboveAllRule::kMovesBeforePause; ++move, now += 3)
        EXPECT_EQ(rule.next(covered, now), (Step{Kind::Above, kSlides})) << "move " << move;
    EXPECT_EQ(rule.next(covered, now), Step{}) << "a war: it pauses";
    const qint64 firstPause = rule.pausedUntil();
    EXPECT_EQ(firstPause, now + AboveAllRule::kFirstPauseMs);
    for (; now < firstPause; now += 50)
        EXPECT_EQ(rule.next(covered, now), Step{}) << "asked again during the pause at " << now;
    for (int move = 0; move < AboveAllRule::kMovesBeforePause; ++move, now += 3)
        EXPECT_EQ(rule.next(covered, now), (Step{Kind::Above, kSlides})) << "after the pause, move " << move;
    EXPECT_EQ(rule.next(covered, now), Step{});
    EXPECT_EQ(rule.pausedUntil(), now + 2 * AboveAllRule::kFirstPauseMs) << "the second pause is longer";
    // Over a whole minute of war it moves a bounded number of times.
    int moves = 0;
    for (now = rule.pausedUntil(); now < 60000; now += 3)
        moves += rule.next(covered, now).kind == Kind::Above ? 1 : 0;
    EXPECT_LE(moves, 6 * AboveAllRule::kMovesBeforePause);
    // The other window gone: in place, and once a span has passed without a move the next war
    // starts with the first pause.
    EXPECT_EQ(rule.next({{kBar, Role::Self}}, now), Step{});
    now += AboveAllRule::kSpanMs;
    for (int move = 0; move < AboveAllRule::kMovesBeforePause; ++move, now += 3)
        EXPECT_EQ(rule.next(covered, now), (Step{Kind::Above, kSlides}));
    EXPECT_EQ(rule.next(covered, now), Step{});
    EXPECT_EQ(rule.pausedUntil(), now + AboveAllRule::kFirstPauseMs);
}

// A window that raises itself each time the window goes over it (with no manager, at once): the
// window stands in place between every two raises, and yet backs off: over a minute of such a
// war, at 25 raises a second, no 20 seconds hold more than 20 moves, and it still looks again
// within each of them.
TEST(AboveAllRuleTest, AWindowThatRaisesItselfEachTimeItIsCoveredGetsAtMostAScoreOfMovesIn20Seconds)
{
    AboveAllRule rule;
    const AboveAllRule::Stacking covered = {{kBar, Role::Self}, {kSlides, Role::MayNotCover}};
    const AboveAllRule::Stacking inPlace = {{kSlides, Role::MayNotCover}, {kBar, Role::Self}};
    std::vector<qint64> moves;
    for (qint64 now = 0; now < 60000; now += 40) {
        if (rule.next(covered, now).kind != Kind::Above)
            continue;
        moves.push_back(now);
        // The window's own move is told at once; the other window raises itself a moment later.
        EXPECT_EQ(rule.next(inPlace, now + 1), Step{});
    }
    ASSERT_FALSE(moves.empty());
    std::ptrdiff_t most = 0;
    qint64 busiest = 0;
    for (size_t first = 0; first < moves.size(); ++first) {
        const auto within = std::count_if(moves.begin() + static_cast<std::ptrdiff_t>(first), moves.end(),
                                          [&](qint64 move) { return move - moves[first] < AboveAllRule::kSpanMs; });
        if (within > most) {
            most = within;
            busiest = moves[first];
        }
    }
    EXPECT_LE(most, AboveAllRule::kMostMovesInSpan) << "in the 20 s from " << busiest << " ms";
    for (qint64 from = 0; from + AboveAllRule::kSpanMs <= 60000; from += AboveAllRule::kSpanMs)
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                                [from](qint64 move) { return move >= from && move < from + AboveAllRule::kSpanMs; }))
            << "no look at all in the 20 s from " << from << " ms";
}

// A window that moves far from the window, or stays far, is not looked at; one that comes over
// it, leaves it or stands over it is.
TEST(AboveAllRuleTest, AFarChangeIsNotLookedAt)
{
    const QRect bar(500, 400, 300, 100);
    struct Row {
        const char* name;
        QRect was;
        QRect now;
        bool reaches;
    } const rows[] = {
        {"moves far away", QRect(0, 0, 100, 100), QRect(10, 0, 100, 100), false},
        {"comes up far away", QRect(), QRect(0, 0, 100, 100), false},
        {"goes far away", QRect(0, 0, 100, 100), QRect(), false},
        {"comes over it", QRect(0, 0, 100, 100), QRect(450, 380, 100, 100), true},
        {"leaves it", QRect(450, 380, 100, 100), QRect(0, 0, 100, 100), true},
        {"raised where it stands over it", QRect(450, 380, 100, 100), QRect(450, 380, 100, 100), true},
        {"goes from over it", QRect(450, 380, 100, 100), QRect(), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AboveAllRule::reaches(bar, row.was, row.now), row.reaches) << row.name;
    EXPECT_TRUE(AboveAllRule::reaches(QRect(), QRect(0, 0, 10, 10), QRect())) << "a window not yet placed sees all";
}

} // namespace
