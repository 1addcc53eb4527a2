/*
 * Drives BalloonTip on a fake clock, so delays are checked to the millisecond without waiting. Two
 * kinds of state are told apart: the stored properties, which the getters return, and look(), the
 * tip as created. createToolTip() carries the first into the second; later writes to text, title,
 * icon and colours can reach look() at once, while the others wait for the next creation. Showing
 * follows from pointerEntered(), the clock and checkTime(), which the tests call after moving the
 * clock.
 */
#include "foundation/BalloonTip.h"

#include "tests/support/FakeClock.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using foundation::BalloonTip;
using foundation::TipLook;

namespace {

class BalloonTipTest : public ::testing::Test {
protected:
    // Must stay above tip, which is constructed with it.
    testsupport::FakeClock clock;
    BalloonTip tip{clock};
};

TEST_F(BalloonTipTest, StartsWithTheSystemDefaults)
{
    EXPECT_EQ(tip.delayTime(), 500);
    EXPECT_EQ(tip.visibleTime(), 5000);
    EXPECT_FALSE(tip.popupOnDemand());
    EXPECT_EQ(tip.style(), 0);
    EXPECT_EQ(tip.icon(), 0);
    EXPECT_EQ(tip.foreColor(), 0u);
    EXPECT_EQ(tip.backColor(), 0u);
    EXPECT_FALSE(tip.centered());
    EXPECT_TRUE(tip.title().isEmpty());
    EXPECT_TRUE(tip.tipText().isEmpty());
    EXPECT_FALSE(tip.hasTip());
}

TEST_F(BalloonTipTest, WritesBeforeCreationOnlyStoreAndCreationTakesThemAll)
{
    tip.setStyle(foundation::kTipStyleBalloon);
    tip.setCentered(true);
    tip.setTitle(QStringLiteral("Start"));
    tip.setIcon(foundation::kTipIconInformation);
    tip.setTipText(QStringLiteral("Begins a poll"));
    tip.setForeColor(0x00960000);
    tip.setBackColor(0x00FFFFFF);
    tip.setVisibleTime(31000);
    tip.setDelayTime(250);
    EXPECT_FALSE(tip.hasTip());

    tip.createToolTip();
    ASSERT_TRUE(tip.hasTip());
    // popupOnDemand is left at its default, so the comparison also proves that creation did not
    // switch it on.
    TipLook expected;
    expected.balloon = true;
    expected.centered = true;
    expected.title = QStringLiteral("Start");
    expected.icon = foundation::kTipIconInformation;
    expected.text = QStringLiteral("Begins a poll");
    expected.foreColor = 0x00960000;
    expected.backColor = 0x00FFFFFF;
    expected.visibleTime = 31000;
    expected.delayTime = 250;
    EXPECT_EQ(tip.look(), expected);
}

TEST_F(BalloonTipTest, OnlyStyleOneIsABalloon)
{
    // -1 has the lowest bit set and 2 and 64 are not zero, so neither a bit test nor a non-zero
    // test would pass. The tip is created again for each value because style takes effect only
    // then.
    for (const int style : {0, 2, -1, 64}) {
        tip.setStyle(style);
        tip.createToolTip();
        EXPECT_FALSE(tip.look().balloon) << style;
    }
    tip.setStyle(1);
    tip.createToolTip();
    EXPECT_TRUE(tip.look().balloon);
}

// Title and icon: at creation either one is enough, later both must be there.
struct TitleRow {
    const char* name;
    const char* titleAtCreation;
    int iconAtCreation;
    const char* titleWritten; // nullptr: not written
    int iconWritten;          // -1: not written
    const char* shownTitle;
    int shownIcon;
};

class TipTitle : public ::testing::TestWithParam<TitleRow> {};

TEST_P(TipTitle, ShowsTheTitleByTheRules)
{
    const TitleRow& row = GetParam();
    // TipTitle does not derive from BalloonTipTest, so the test makes its own clock and tip.
    testsupport::FakeClock clock;
    BalloonTip tip(clock);
    tip.setTitle(QString::fromLatin1(row.titleAtCreation));
    tip.setIcon(row.iconAtCreation);
    tip.createToolTip();
    if (row.titleWritten)
        tip.setTitle(QString::fromLatin1(row.titleWritten));
    // Zero is an icon value that a row may write, so -1 marks the absence of a write.
    if (row.iconWritten >= 0)
        tip.setIcon(row.iconWritten);
    // In LaterIconZeroIsNotShown the tip is created with "Hint" and icon 1, then 0 is written:
    // look() keeps 1 while icon() returns 0.
    EXPECT_EQ(tip.look().title, QString::fromLatin1(row.shownTitle));
    EXPECT_EQ(tip.look().icon, row.shownIcon);
    // Reads give back what was written, shown or not.
    EXPECT_EQ(tip.title(), QString::fromLatin1(row.titleWritten ? row.titleWritten : row.titleAtCreation));
    EXPECT_EQ(tip.icon(), row.iconWritten >= 0 ? row.iconWritten : row.iconAtCreation);
}

// The same pair can end differently by its timing: an empty title with icon 2 shows icon 2 when
// set before creation, but icon 0 when the icon is written afterwards.
INSTANTIATE_TEST_SUITE_P(
    BalloonTip, TipTitle,
    ::testing::Values(TitleRow{"TitleWithoutIconAtCreation", "Hint", 0, nullptr, -1, "Hint", 0},
                      TitleRow{"IconWithoutTitleAtCreation", "", 2, nullptr, -1, "", 2},
                      TitleRow{"NeitherAtCreation", "", 0, nullptr, -1, "", 0},
                      TitleRow{"LaterTitleWithoutIconIsNotShown", "", 0, "Later", -1, "", 0},
                      TitleRow{"LaterTitleWithIconIsShown", "", 3, "Later", -1, "Later", 3},
                      TitleRow{"LaterIconWithTitleIsShown", "Hint", 0, nullptr, 1, "Hint", 1},
                      TitleRow{"LaterIconWithoutTitleIsNotShown", "", 0, nullptr, 2, "", 0},
                      TitleRow{"LaterIconZeroIsNotShown", "Hint", 1, nullptr, 0, "Hint", 1},
                      TitleRow{"LaterEmptyTitleIsNotShown", "Hint", 1, "", -1, "Hint", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BalloonTipTest, ColourZeroKeepsTheSystemColourAtCreationButIsBlackAfterwards)
{
    tip.createToolTip();
    // Zero at creation leaves the colour unset, so an empty optional stands for the system colour;
    // a zero written later is a real colour value.
    EXPECT_FALSE(tip.look().foreColor.has_value());
    EXPECT_FALSE(tip.look().backColor.has_value());
    tip.setForeColor(0);
    tip.setBackColor(0);
    EXPECT_EQ(tip.look().foreColor, std::optional<quint32>(0));
    EXPECT_EQ(tip.look().backColor, std::optional<quint32>(0));
    tip.setBackColor(0x0000FF00);
    EXPECT_EQ(tip.look().backColor, std::optional<quint32>(0x0000FF00));
}

TEST_F(BalloonTipTest, TextFollowsEveryWrite)
{
    tip.setTipText(QStringLiteral("first"));
    tip.createToolTip();
    EXPECT_EQ(tip.look().text, QStringLiteral("first"));
    tip.setTipText(QStringLiteral("second"));
    EXPECT_EQ(tip.look().text, QStringLiteral("second"));
    EXPECT_EQ(tip.tipText(), QStringLiteral("second"));
}

TEST_F(BalloonTipTest, StyleCentringModeAndTimesWaitForTheNextCreation)
{
    tip.createToolTip();
    tip.setStyle(1);
    tip.setCentered(true);
    tip.setPopupOnDemand(true);
    tip.setVisibleTime(9000);
    tip.setDelayTime(100);
    EXPECT_FALSE(tip.look().balloon);
    EXPECT_FALSE(tip.look().centered);
    EXPECT_FALSE(tip.look().popupOnDemand);
    // The getter returns the 9000 just written, while the created tip keeps 5000 until
    // createToolTip() runs again.
    EXPECT_EQ(tip.look().visibleTime, 5000);
    EXPECT_EQ(tip.look().delayTime, 500);
    EXPECT_EQ(tip.visibleTime(), 9000);
    tip.createToolTip();
    EXPECT_TRUE(tip.look().balloon);
    EXPECT_TRUE(tip.look().centered);
    EXPECT_TRUE(tip.look().popupOnDemand);
    EXPECT_EQ(tip.look().visibleTime, 9000);
    EXPECT_EQ(tip.look().delayTime, 100);
}

TEST_F(BalloonTipTest, DestroyTwiceAndCreateAfterDestroy)
{
    int changes = 0;
    tip.setChangeListener([&changes] { ++changes; });
    tip.createToolTip();
    tip.destroy();
    // Compared with a saved count, so the test does not depend on how many notices creation and
    // the first destroy give.
    const int afterFirst = changes;
    tip.destroy();
    EXPECT_EQ(changes, afterFirst);
    EXPECT_FALSE(tip.hasTip());
    tip.setTipText(QStringLiteral("again"));
    tip.createToolTip();
    EXPECT_TRUE(tip.hasTip());
    EXPECT_EQ(tip.look().text, QStringLiteral("again"));
}

// The pointer's visit, step by step on the fake clock: (ms after entering, showing).
struct TimingRow {
    const char* name;
    int delay;
    int visible;
    // Times count from the pointer's entry, not from the previous step, and must not decrease.
    QList<std::pair<int, bool>> steps;
};

class TipTiming : public ::testing::TestWithParam<TimingRow> {};

TEST_P(TipTiming, ComesUpAfterTheDelayAndGoesAfterItsTime)
{
    const TimingRow& row = GetParam();
    testsupport::FakeClock clock;
    BalloonTip tip(clock);
    tip.setDelayTime(row.delay);
    tip.setVisibleTime(row.visible);
    tip.createToolTip();
    tip.pointerEntered();
    int at = 0;
    for (const auto& [ms, showing] : row.steps) {
        // The clock moves by the difference: from step 499 to step 500 it advances 1 ms.
        clock.advance(ms - at);
        at = ms;
        tip.checkTime();
        EXPECT_EQ(tip.showing(), showing) << "at " << ms << " ms";
    }
}

// The start is inclusive and the end exclusive: with 500 and 5000 the tip shows at 500 and is gone
// at 5500. The visible time counts from the check that brought the tip up, so a first check at 800
// with 1000 visible ends at 1800, not 1500.
INSTANTIATE_TEST_SUITE_P(
    BalloonTip, TipTiming,
    ::testing::Values(TimingRow{"Defaults", 500, 5000, {{0, false}, {499, false}, {500, true}, {5499, true}, {5500, false}}},
                      TimingRow{"HouseStyle", 500, 31000, {{500, true}, {31499, true}, {31500, false}, {60000, false}}},
                      TimingRow{"NoDelay", 0, 1000, {{0, true}, {999, true}, {1000, false}}},
                      TimingRow{"LateCheckStartsTheTimeThen", 500, 1000, {{800, true}, {1799, true}, {1800, false}}},
                      TimingRow{"LongDelay", 3000, 1000, {{2999, false}, {3000, true}, {4000, false}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BalloonTipTest, NextChangeTellsWhenToLookAgain)
{
    // -1 means that no change is due: here there is no tip, below no pointer, and at the end the
    // tip's time is over.
    EXPECT_EQ(tip.msecsToNextChange(), -1);
    tip.createToolTip();
    EXPECT_EQ(tip.msecsToNextChange(), -1);
    tip.pointerEntered();
    EXPECT_EQ(tip.msecsToNextChange(), 500);
    clock.advance(200);
    // The answer is what remains of the delay, 500 - 200 = 300; once the tip is up it becomes the
    // full visible time.
    EXPECT_EQ(tip.msecsToNextChange(), 300);
    clock.advance(300);
    tip.checkTime();
    EXPECT_EQ(tip.msecsToNextChange(), 5000);
    clock.advance(5000);
    tip.checkTime();
    EXPECT_EQ(tip.msecsToNextChange(), -1);
}

TEST_F(BalloonTipTest, LeavingTakesTheTipAwayAndAVisitShowsItOnce)
{
    tip.createToolTip();
    tip.pointerEntered();
    clock.advance(500);
    tip.checkTime();
    ASSERT_TRUE(tip.showing());
    tip.pointerLeft();
    // Leaving hides the tip at once, without a checkTime().
    EXPECT_FALSE(tip.showing());

    // Leaving before the delay: nothing comes up.
    tip.pointerEntered();
    clock.advance(400);
    tip.pointerLeft();
    // 800 ms have passed since entry, beyond the 500 delay, so the tip would be up if leaving had
    // not ended the visit.
    clock.advance(400);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());

    // After its time is over the tip stays away until the pointer comes back.
    tip.pointerEntered();
    clock.advance(500);
    tip.checkTime();
    clock.advance(5000);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
    clock.advance(10000);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
    // A new visit takes a leave and an entry; time alone does not bring the tip back, as the 10000
    // ms above show.
    tip.pointerLeft();
    tip.pointerEntered();
    clock.advance(500);
    tip.checkTime();
    EXPECT_TRUE(tip.showing());
}

TEST_F(BalloonTipTest, OnDemandTipNeverComesUpByItself)
{
    // Set before creation, because the mode is taken over only there.
    tip.setPopupOnDemand(true);
    tip.createToolTip();
    tip.pointerEntered();
    EXPECT_EQ(tip.msecsToNextChange(), -1);
    clock.advance(60000);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
}

TEST_F(BalloonTipTest, NoTipNoShowing)
{
    tip.pointerEntered();
    // Well past the default delay of 500, so the missing createToolTip() is what keeps the tip
    // away.
    clock.advance(1000);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
}

TEST_F(BalloonTipTest, VisibleTimeWrittenWhileShownWaitsForTheNextCreation)
{
    tip.createToolTip();
    tip.pointerEntered();
    clock.advance(500);
    tip.checkTime();
    tip.setVisibleTime(100);
    // Far beyond the new 100 ms but 1 ms short of the 5000 in force when the tip was created.
    clock.advance(4999);
    tip.checkTime();
    EXPECT_TRUE(tip.showing());
    clock.advance(1);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
}

TEST_F(BalloonTipTest, DestroyTakesAShownTipAway)
{
    bool lastShowing = false;
    // The listener reads showing() during the notice, so the new state must already be in place
    // when it is called.
    tip.setChangeListener([this, &lastShowing] { lastShowing = tip.showing(); });
    tip.createToolTip();
    tip.pointerEntered();
    clock.advance(500);
    tip.checkTime();
    ASSERT_TRUE(lastShowing);
    tip.destroy();
    EXPECT_FALSE(tip.showing());
    EXPECT_FALSE(lastShowing);
}

TEST_F(BalloonTipTest, CreationWhileThePointerRestsStartsTheWaitAgain)
{
    tip.createToolTip();
    tip.pointerEntered();
    clock.advance(400);
    // Creation restarts the delay and remembers that the pointer is over the control, with no
    // second pointerEntered(). At the first check 800 ms have passed since entry but 400 since
    // this call; 100 more reach the 500.
    tip.createToolTip();
    clock.advance(400);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
    clock.advance(100);
    tip.checkTime();
    EXPECT_TRUE(tip.showing());
}

TEST_F(BalloonTipTest, TickCountWrapDoesNotDisturbTheDelay)
{
    // The tick is 256 ms short of wrapping. After 500 ms it reads 244, and the unsigned difference
    // from 0xFFFFFF00 is still 500, whereas comparing against a start plus delay could go wrong.
    clock.setTick(0xFFFFFF00u);
    tip.createToolTip();
    tip.pointerEntered();
    clock.advance(499);
    tip.checkTime();
    EXPECT_FALSE(tip.showing());
    clock.advance(1);
    tip.checkTime();
    EXPECT_TRUE(tip.showing());
}

} // namespace
