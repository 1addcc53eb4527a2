/*
 * Checks small helpers for screens and input: font and resolution checks, display values by
 * number, the scrolling speed setting, the numeric key filter and the width of drop-down lists.
 * Most are driven by tables whose rows sit on both sides of a limit. Screens are fixed objects
 * with a given size and DPI, so no display is consulted, and settings go through a temporary
 * course folder that each test creates anew.
 */
#include "foundation/ScreenHelpers.h"

#include "foundation/IniFiles.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

using testsupport::FixedScreen;

namespace {

struct ScreenRow {
    const char* name;
    QSize size;
    int dpi;
    bool largeFont;
    // Height comes before width, so a screen of 1024 by 768 reads "768X1024".
    const char* modeText;
    bool largeEnough;
};

class ScreenChecks : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenChecks, LargeFontLayoutAndResolution)
{
    const ScreenRow& row = GetParam();
    const FixedScreen screen(row.size, row.dpi);
    EXPECT_EQ(foundation::isLargeFontScreen(screen), row.largeFont);
    const foundation::ScreenResolution resolution = foundation::checkScreenResolution(screen);
    EXPECT_EQ(resolution.modeText, QString::fromLatin1(row.modeText));
    EXPECT_EQ(resolution.largeEnough, row.largeEnough);
}

// The large font answer follows neither DPI nor size alone: 1280 by 1024 at 120 DPI says no, 800
// by 600 at 96 says yes, and the shorter 1280 by 700 says no where 1280 by 720 says yes. For
// largeEnough, a width of 1024 passes and 1023 fails; a height of 720 passes and 700 fails.
INSTANTIATE_TEST_SUITE_P(
    ScreenHelpers, ScreenChecks,
    ::testing::Values(ScreenRow{"Xga96", {1024, 768}, 96, false, "768X1024", true},
                      ScreenRow{"Xga120", {1024, 768}, 120, true, "768X1024", true},
                      ScreenRow{"Svga96", {800, 600}, 96, true, "600X800", false},
                      ScreenRow{"Svga144", {800, 600}, 144, true, "600X800", false},
                      ScreenRow{"Hd720At96", {1280, 720}, 96, true, "720X1280", true},
                      ScreenRow{"Hd720At120", {1280, 720}, 120, true, "720X1280", true},
                      ScreenRow{"Sxga120", {1280, 1024}, 120, false, "1024X1280", true},
                      ScreenRow{"TooShort", {1280, 700}, 96, false, "700X1280", false},
                      ScreenRow{"TooNarrow", {1023, 768}, 120, false, "768X1023", false},
                      ScreenRow{"FullHd", {1920, 1080}, 96, false, "1080X1920", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenHelpers, DisplayCapsByNumber)
{
    // Width, height and DPI all differ, so a mixed-up number cannot give the right answer by
    // chance.
    const FixedScreen screen(QSize(1366, 768), 120);
    EXPECT_EQ(foundation::getDisplayCaps(screen, foundation::kHorizontalResolution), 1366);
    EXPECT_EQ(foundation::getDisplayCaps(screen, 8), 1366);
    EXPECT_EQ(foundation::getDisplayCaps(screen, 10), 768);
    EXPECT_EQ(foundation::getDisplayCaps(screen, 88), 120);
    // A number without a value gives 0 instead of an error, so callers must not divide by the
    // result unchecked.
    EXPECT_EQ(foundation::getDisplayCaps(screen, 90), 0);
}

struct ScrollRow {
    const char* name;
    const char* session; // nullptr: no such key
    const char* course;
    int step;
};

class ScrollingSpeed : public ::testing::TestWithParam<ScrollRow> {};

TEST_P(ScrollingSpeed, SessionThenCourseThenFive)
{
    const ScrollRow& row = GetParam();
    const testsupport::TempCourse course;
    // A null pointer leaves the key out altogether, which is a different case from storing "0".
    // With both null, nothing is written and the default has to come from an absent setting.
    if (row.session)
        foundation::setScreenSetting(course.folder(), QStringLiteral("frmRegister"),
                                     QStringLiteral("ScrollingSpeedSession"), QString::fromLatin1(row.session));
    if (row.course)
        foundation::setScreenSetting(course.folder(), QStringLiteral("frmRegister"),
                                     QStringLiteral("ScrollingSpeedCourse"), QString::fromLatin1(row.course));
    EXPECT_EQ(foundation::loadScrollingSpeed(course.folder()), row.step);
}

// Just a value above zero counts. "0" and "-3" in the session fall through to the course, and when
// that is missing or zero too, the result is 5; text such as "fast" is treated the same way.
INSTANTIATE_TEST_SUITE_P(ScreenHelpers, ScrollingSpeed,
                         ::testing::Values(ScrollRow{"NoFile", nullptr, nullptr, 5},
                                           ScrollRow{"SessionWins", "8", "15", 8},
                                           ScrollRow{"SessionZeroTakesCourse", "0", "15", 15},
                                           ScrollRow{"NegativeSessionTakesCourse", "-3", "12", 12},
                                           ScrollRow{"OnlyCourse", nullptr, "20", 20},
                                           ScrollRow{"BothZero", "0", "0", 5},
                                           ScrollRow{"NotANumber", "fast", nullptr, 5}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenHelpers, ScrollingSpeedReadsTheFileWhateverItsLetterCase)
{
    const testsupport::TempCourse course;
    course.write(QStringLiteral("screenmaster.ini"), "[frmRegister]\r\nScrollingSpeedCourse=9\r\n");
    // 9 is not the default of 5, so the value must have come from the file with the lower-case
    // name.
    EXPECT_EQ(foundation::loadScrollingSpeed(course.folder()), 9);
}

struct KeyRow {
    const char* name;
    int key;
    const char* text;
    // The same key when it is let through, or 0 when it is dropped.
    int kept;
};

class NumericKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(NumericKeys, KeepsOrDrops)
{
    const KeyRow& row = GetParam();
    EXPECT_EQ(foundation::filterNumericKey(row.key, QString::fromLatin1(row.text)), row.kept);
}

// A full stop or a minus is refused once the text holds one, wherever it stands: " . " blocks a
// second full stop. The filter does not look at the position of a minus, so it accepts one after
// "3.5". Backspace (8) and Tab (9) pass, while Enter (13) is dropped.
INSTANTIATE_TEST_SUITE_P(
    ScreenHelpers, NumericKeys,
    ::testing::Values(KeyRow{"Digit0", '0', "", '0'}, KeyRow{"Digit9", '9', "12", '9'},
                      KeyRow{"FirstFullStop", '.', "12", '.'}, KeyRow{"SecondFullStop", '.', "1.2", 0},
                      KeyRow{"FullStopInBlanks", '.', " . ", 0}, KeyRow{"FirstMinus", '-', "12", '-'},
                      KeyRow{"SecondMinus", '-', "-12", 0}, KeyRow{"MinusAfterDigits", '-', "3.5", '-'},
                      KeyRow{"Backspace", 8, "1.5", 8}, KeyRow{"Tab", 9, "", 9}, KeyRow{"Letter", 'a', "", 0},
                      KeyRow{"CapitalLetter", 'E', "1", 0}, KeyRow{"Comma", ',', "1", 0},
                      KeyRow{"Blank", ' ', "", 0}, KeyRow{"Enter", 13, "5", 0}, KeyRow{"Plus", '+', "", 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct DropDownRow {
    const char* name;
    int current;
    int widestText;
    int screenWidth;
    int width;
};

class DropDownWidth : public ::testing::TestWithParam<DropDownRow> {};

TEST_P(DropDownWidth, FitsTheWidestItemOnTheScreen)
{
    const DropDownRow& row = GetParam();
    EXPECT_EQ(foundation::fitDropDownWidth(row.current, row.widestText, row.screenWidth), row.width);
}

// The list gets the widest text plus 20, but at most the screen width less 20. A text of 200 gives
// 220; one of 1500 would need 1520 and is held at 1024 - 20 = 1004. A text of 984 meets that limit
// exactly. A list that is already wider, 300 against 220, is not narrowed.
INSTANTIATE_TEST_SUITE_P(ScreenHelpers, DropDownWidth,
                         ::testing::Values(DropDownRow{"AlreadyWider", 300, 200, 1024, 300},
                                           DropDownRow{"EqualIsWidenedToTheSame", 220, 200, 1024, 220},
                                           DropDownRow{"Widened", 120, 200, 1024, 220},
                                           DropDownRow{"CappedAtTheScreen", 120, 1500, 1024, 1004},
                                           DropDownRow{"ExactlyTheScreen", 120, 984, 1024, 1004}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
