/*
 * Checks when the welcome layout switches to its compact form, where its controls then stand, and
 * how far the course name's font shrinks. A test hands the layout a fake screen of a given size
 * and DPI, calls compactWelcomeLayout, and reads back the rectangles, the window size and the
 * compact flag. The font step depends on the name's length alone and is checked apart from any
 * layout.
 */
#include "polling/session_window/CourseWelcome.h"
#include "polling/session_window/WelcomeLayout.h"

#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

using polling::WelcomeRect;
using polling::WelcomeLayout;
namespace WC = polling::WelcomeControl;

struct ScreenRow {
    const char* name;
    QSize size;
    int dpi;
    bool compact;
};
class CompactLayoutRowTest : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(CompactLayoutRowTest, OnlyTheLargeFontSmallScreenIsCompact)
{
    const testsupport::FixedScreen screen(GetParam().size, GetParam().dpi);
    WelcomeLayout layout;
    // The answer is both returned and kept, so compact() can be asked later without a screen.
    EXPECT_EQ(layout.compactWelcomeLayout(screen), GetParam().compact);
    EXPECT_EQ(layout.compact(), GetParam().compact);
    // A refused switch must leave the layout equal to a freshly built one, with no control half
    // moved.
    if (!GetParam().compact) {
        EXPECT_EQ(layout, WelcomeLayout());
    }
}

// Of these rows only 1024 x 768 above 96 DPI switches, and 97 is already enough. A wider, a taller
// and a smaller screen at 120 DPI are refused, so the size is no mere upper or lower limit.
INSTANTIATE_TEST_SUITE_P(Rows, CompactLayoutRowTest,
                         ::testing::Values(ScreenRow{"At96Dpi", QSize(1024, 768), 96, false},
                                           ScreenRow{"At120Dpi", QSize(1024, 768), 120, true},
                                           ScreenRow{"At97Dpi", QSize(1024, 768), 97, true},
                                           ScreenRow{"WiderScreen", QSize(1280, 768), 120, false},
                                           ScreenRow{"TallerScreen", QSize(1024, 800), 120, false},
                                           ScreenRow{"SmallerScreen", QSize(800, 600), 120, false}));

TEST(CompactLayoutTest, MovesTheControlsInOrder)
{
    const testsupport::FixedScreen screen(QSize(1024, 768), 120);
    // The two arguments come back below as the caption's width and height: the switch places the
    // caption but keeps its size.
    WelcomeLayout layout(1200, 360);
    ASSERT_TRUE(layout.compactWelcomeLayout(screen));

    EXPECT_EQ(layout.rect(WC::kCourseCaption), (WelcomeRect{840, 1080, 1200, 360}));
    // The course name stands where the caption leads it, but clear of the start picture.
    EXPECT_EQ(layout.rect(WC::kCourseName), (WelcomeRect{112.641, 1460, 1993.747 - 60 - 112.641, 840}));
    EXPECT_EQ(layout.rect(WC::kLoanLabel), (WelcomeRect{4105, 1080, 1275, 1035}));
    EXPECT_EQ(layout.rect(WC::kSettingsLabel), (WelcomeRect{840, 555, 1590, 1470}));
    EXPECT_DOUBLE_EQ(layout.windowHeight(), 6055.225);
    EXPECT_DOUBLE_EQ(layout.windowWidth(), 5970.413);
    EXPECT_EQ(layout.rect(WC::kLoanFrame), (WelcomeRect{2861, 82.76, 2647.066, 1920.025}));
    EXPECT_EQ(layout.rect(WC::kLoanArea), (WelcomeRect{2861, 82.76, 2647.066, 1920.025}));
    EXPECT_EQ(layout.rect(WC::kSettingsFrame), (WelcomeRect{112.641, 2102.096, 2647.066, 1700}));
    EXPECT_EQ(layout.rect(WC::kResumeFrame), (WelcomeRect{2861, 2102.372, 2647.066, 1950.025}));
    EXPECT_EQ(layout.rect(WC::kStartRing), (WelcomeRect{0, -325, 1695, 2325}));
    // The picture is set 23 in and 18 down from its frame's corner: 112.641 + 23 = 135.641 and
    // 2102.096 + 18 = 2120.096.
    EXPECT_EQ(layout.rect(WC::kSettingsPicture), (WelcomeRect{135.641, 2120.096, 3450, 3400}));
    EXPECT_EQ(layout.rect(WC::kResumePicture), (WelcomeRect{2900, 2120.096, 3450, 3400}));
    EXPECT_EQ(layout.rect(WC::kStartPicture), (WelcomeRect{1993.747, 1456.571, 2100, 2100}));
    // The resume label keeps its place inside its picture.
    EXPECT_EQ(layout.rect(WC::kResumeLabel), (WelcomeRect{960, 855, 1590, 1140}));
}

struct FontStepRow {
    const char* name;
    int length;
    double smallerBy;
};
class CourseFontStepRowTest : public ::testing::TestWithParam<FontStepRow> {};

TEST_P(CourseFontStepRowTest, StepsByLength)
{
    const polling::CourseFontStep step = polling::courseFontStep(GetParam().length);
    // The flag is expected to be true just when the font shrinks: length 21 gives {2, true},
    // length 20 gives {0, false}.
    EXPECT_EQ(step, (polling::CourseFontStep{GetParam().smallerBy, GetParam().smallerBy > 0}));
}

// The rows pin both ends of the spans 21 to 29, 31 to 39 and 51 to 59, and the multiples of ten
// beside them, which get no step.
INSTANTIATE_TEST_SUITE_P(Rows, CourseFontStepRowTest,
                         ::testing::Values(FontStepRow{"Twenty", 20, 0}, FontStepRow{"TwentyOne", 21, 2},
                                           FontStepRow{"TwentyNine", 29, 2}, FontStepRow{"Thirty", 30, 0},
                                           FontStepRow{"ThirtyOne", 31, 4}, FontStepRow{"ThirtyNine", 39, 4},
                                           FontStepRow{"Forty", 40, 0}, FontStepRow{"Fifty", 50, 0},
                                           FontStepRow{"FiftyOne", 51, 6}, FontStepRow{"FiftyNine", 59, 6},
                                           FontStepRow{"Sixty", 60, 0}));

} // namespace
