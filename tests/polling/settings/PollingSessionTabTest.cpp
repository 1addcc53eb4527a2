/*
 * Tests the Polling Session tab as a round trip: settings texts go in through fill, choices are
 * made as clicks would make them, and the texts come out through the read-back. Tables cover each
 * stored text with the option it shows and the text it turns into, and single tests cover
 * sequences where an earlier choice or fill affects a later one. The rules that link controls get
 * the most attention: the countdown enables its list, and the grid decides whether a vote display
 * can be chosen. The tests share no state, as each builds its own tab.
 */
#include "polling/settings/PollingSessionTab.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using polling::CourseSettings;
using polling::PollingSessionTab;
using polling::PollState;
using polling::SettingsReadContext;

// Means that no option of a row is selected, which differs from 0, the first option.
constexpr std::optional<int> kNone = std::nullopt;

// A new course's five values, which the rows below vary one at a time.
CourseSettings newCourse()
{
    CourseSettings settings;
    // Filled by position: the timer comes first and the chart type second. The last three hold the
    // same text, so a changed order among the fields would not show here.
    settings.pollingSession = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("FALSE"),
                               QStringLiteral("FALSE"), QStringLiteral("FALSE")};
    return settings;
}

// Reads into fresh settings instead of the ones the tab was filled from, so the texts returned are
// those the tab wrote. The satellite flag reaches the tab only through the context of this call.
CourseSettings::PollingSessionGroup readBack(const PollingSessionTab& tab, bool satellite = false)
{
    CourseSettings settings;
    PollState bar;
    tab.readBack(settings, bar, SettingsReadContext{satellite});
    return settings.pollingSession;
}

// Entry n, counted from 1, stands for n times 15 seconds, and that n is what the settings store:
// "4" is 01:00 and "16" is the last entry, 04:00.
TEST(PollingSessionTabTest, TheCountdownListHoldsSixteenEntriesInStepsOfFifteenSeconds)
{
    EXPECT_EQ(PollingSessionTab::timerListEntries(),
              QStringList({"00:15", "00:30", "00:45", "01:00", "01:15", "01:30", "01:45", "02:00", "02:15", "02:30",
                           "02:45", "03:00", "03:15", "03:30", "03:45", "04:00"}));
}

TEST(PollingSessionTabTest, ANewCourseReadsBackItsDefaultsExceptShowGridVotesWhileTheGridIsHidden)
{
    PollingSessionTab tab;
    tab.fill(newCourse());
    CourseSettings::PollingSessionGroup expected = newCourse().pollingSession;
    // The stored text was "FALSE". With the grid hidden neither vote display is selected, and the
    // read-back then gives "TRUE", so even an unedited tab changes this setting.
    expected.showGridVotesText = QStringLiteral("TRUE");
    EXPECT_EQ(readBack(tab), expected);
}

TEST(PollingSessionTabTest, TheReadBackTouchesOnlyTheFiveSettingsOfTheTab)
{
    PollingSessionTab tab;
    CourseSettings stored = newCourse();
    // Values from three other groups, one of them no number, which must come through untouched and
    // not be tidied up.
    stored.general.courseName = QStringLiteral("Biology 101");
    stored.scoring.participationPoints = QStringLiteral("abc");
    stored.registrationAndExport.cms = QStringLiteral("WEB CT");
    tab.fill(stored);
    // One real edit, so that the test also notices a read-back that writes nothing.
    tab.selectChartType(PollingSessionTab::kHistogram);

    CourseSettings settings = stored;
    PollState bar;
    bar.baseFrequency = 3;
    const PollState barBefore = bar;
    tab.readBack(settings, bar, {});

    EXPECT_EQ(bar, barBefore);
    EXPECT_EQ(settings.pollingSession.chartTypeText, QStringLiteral("2"));
    // Puts the tab's own group back as it was. The comparison of the whole settings then covers
    // everything else.
    settings.pollingSession = stored.pollingSession;
    EXPECT_EQ(settings, stored);
}

// --- TIMER ---

struct TimerRow {
    // The list entry is given as the text shown, which is easier to check against the stored
    // number than an index.
    std::string name;
    const char* stored;
    std::optional<int> option;
    bool listEnabled;
    QString listEntry;
    const char* readBack;
};

class TimerFillTest : public ::testing::TestWithParam<TimerRow> {};

TEST_P(TimerFillTest, ShowsTheStoredTimerAndStoresItAgain)
{
    const TimerRow& row = GetParam();
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.timerText = QString::fromLatin1(row.stored);
    tab.fill(settings);

    EXPECT_EQ(tab.timerOption(), row.option);
    EXPECT_EQ(tab.timerListEnabled(), row.listEnabled);
    // value() returns an empty text for an index outside the list, so a wrong index fails the
    // comparison instead of ending the run.
    EXPECT_EQ(PollingSessionTab::timerListEntries().value(tab.timerListIndex()), row.listEntry);
    EXPECT_EQ(readBack(tab).timerText, QString::fromLatin1(row.readBack));
}

constexpr int kUp = PollingSessionTab::kCountUp;
constexpr int kDown = PollingSessionTab::kCountDown;

// Only an empty text or "0", blanks aside, counts up; "00" counts down. A number is cut to its
// whole part, so "2.7" selects entry 2, 00:30, and is stored as "2". Whatever then falls outside 1
// to 16 selects the first entry: "17", "-3", "1E300" and also "-0.5", whose whole part is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, TimerFillTest,
    ::testing::Values(
        // Counting up leaves the list at the entry it was built with.
        TimerRow{"Empty", "", kUp, false, "00:30", "0"}, TimerRow{"Zero", "0", kUp, false, "00:30", "0"},
        TimerRow{"BlankZero", " 0 ", kUp, false, "00:30", "0"},
        TimerRow{"Blanks", "   ", kUp, false, "00:30", "0"},
        TimerRow{"One", "1", kDown, true, "00:15", "1"}, TimerRow{"Sixteen", "16", kDown, true, "04:00", "16"},
        TimerRow{"SeventeenIsPastTheList", "17", kDown, true, "00:15", "1"},
        TimerRow{"TwentyFive", "25", kDown, true, "00:15", "1"},
        TimerRow{"NotANumber", "abc", kDown, true, "00:15", "1"},
        TimerRow{"WithBlanks", " 4 ", kDown, true, "01:00", "4"},
        TimerRow{"FractionTakesItsWholePart", "2.7", kDown, true, "00:30", "2"},
        TimerRow{"NegativeFraction", "-0.5", kDown, true, "00:15", "1"},
        TimerRow{"Negative", "-3", kDown, true, "00:15", "1"},
        TimerRow{"DoubleZeroIsNotZero", "00", kDown, true, "00:15", "1"},
        TimerRow{"Huge", "1E300", kDown, true, "00:15", "1"}),
    [](const auto& row) { return row.param.name; });

TEST(PollingSessionTabTest, CountingUpKeepsTheListEntryForTheNextCountdown)
{
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.timerText = QStringLiteral("5");
    tab.fill(settings);
    // The second fill switches to counting up and leaves the list at index 4, the entry for "5".
    settings.pollingSession.timerText = QStringLiteral("0");
    tab.fill(settings);

    EXPECT_FALSE(tab.timerListEnabled());
    EXPECT_EQ(tab.timerListIndex(), 4);
    EXPECT_EQ(readBack(tab).timerText, QStringLiteral("0"));

    // The list index is one less than the stored number, so the kept index 4 is stored as "5"
    // again.
    tab.selectTimer(kDown);
    EXPECT_TRUE(tab.timerListEnabled());
    EXPECT_EQ(readBack(tab).timerText, QStringLiteral("5"));
}

// The list starts at index 1, which is 00:30. Counting up did not move it, so choosing the
// countdown stores "2", twice 15 seconds.
TEST(PollingSessionTabTest, AFirstOpeningCountingUpStoresThirtySecondsWhenCountdownIsChosen)
{
    PollingSessionTab tab;
    tab.fill(newCourse());
    tab.selectTimer(kDown);
    EXPECT_EQ(readBack(tab).timerText, QStringLiteral("2"));
}

// Index 15 is the last of the sixteen entries. The two indexes just outside the range are ignored
// and do not clear or clamp the selection.
TEST(PollingSessionTabTest, TheListTakesOnlyItsOwnEntries)
{
    PollingSessionTab tab;
    tab.setTimerListIndex(15);
    tab.setTimerListIndex(16);
    tab.setTimerListIndex(-1);
    EXPECT_EQ(tab.timerListIndex(), 15);
}

TEST(PollingSessionTabTest, ChoosingTheCountdownCallsTheFocusHookOnlyWhenTheChoiceChanges)
{
    PollingSessionTab tab;
    int calls = 0;
    tab.setCountDownSelectedHook([&] {
        // Checked inside the hook, because the order matters: the list must be enabled before the
        // hook runs, as a disabled control cannot take the focus.
        EXPECT_TRUE(tab.timerListEnabled()); // the list can take the focus
        ++calls;
    });
    CourseSettings settings = newCourse();
    tab.fill(settings); // counting up
    EXPECT_EQ(calls, 0);
    settings.pollingSession.timerText = QStringLiteral("3");
    tab.fill(settings); // the fill selects as a click would
    EXPECT_EQ(calls, 1);
    // The countdown is already selected, so this changes nothing and the count stays at 1. Going
    // to counting up and back below is a new choice and adds one call.
    tab.selectTimer(kDown);
    EXPECT_EQ(calls, 1);
    tab.selectTimer(kUp);
    tab.selectTimer(kDown);
    EXPECT_EQ(calls, 2);
}

// --- CHARTTYPE ---

struct ChoiceRow {
    // A stored text, the option it selects and the text the read-back stores for that option.
    std::string name;
    const char* stored;
    std::optional<int> option;
    const char* readBack;
};

class ChartTypeFillTest : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ChartTypeFillTest, ShowsTheStoredChartTypeAndStoresItAgain)
{
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.chartTypeText = QString::fromLatin1(GetParam().stored);
    tab.fill(settings);
    EXPECT_EQ(tab.chartTypeOption(), GetParam().option);
    EXPECT_EQ(readBack(tab).chartTypeText, QString::fromLatin1(GetParam().readBack));
}

// Options count from 0 and the stored texts from 1, so "2" selects option 1 and is stored as "2".
// The text itself is compared once blanks are off: "2.0" falls back to the first option, although
// the timer accepts fractions.
INSTANTIATE_TEST_SUITE_P(Rows, ChartTypeFillTest,
                         ::testing::Values(ChoiceRow{"Empty", "", 0, "1"}, ChoiceRow{"Colour", "1", 0, "1"},
                                           ChoiceRow{"OneColour", "2", 1, "2"},
                                           ChoiceRow{"OneColourWithBlanks", " 2 ", 1, "2"},
                                           ChoiceRow{"OutOfRange", "3", 0, "1"}, ChoiceRow{"NotANumber", "abc", 0, "1"},
                                           ChoiceRow{"Fraction", "2.0", 0, "1"}),
                         [](const auto& row) { return row.param.name; });

// --- SHOWQUESTIONBOX ---

struct QuestionBoxRow {
    // The satellite flag applies to the read-back only; the option shown after the fill does not
    // depend on it.
    std::string name;
    const char* stored;
    bool satellite;
    std::optional<int> option;
    const char* readBack;
};

class QuestionBoxFillTest : public ::testing::TestWithParam<QuestionBoxRow> {};

TEST_P(QuestionBoxFillTest, ShowsTheStoredQuestionBoxAndStoresItAgain)
{
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.showQuestionBoxText = QString::fromLatin1(GetParam().stored);
    tab.fill(settings);
    EXPECT_EQ(tab.questionBoxOption(), GetParam().option);
    EXPECT_EQ(readBack(tab, GetParam().satellite).showQuestionBoxText, QString::fromLatin1(GetParam().readBack));
}

constexpr int kShow = PollingSessionTab::kShowQuestionBox;
constexpr int kHide = PollingSessionTab::kNoQuestionBox;

// An empty text shows the box, while other texts hide it unless they read TRUE in some mix of
// case. "1" therefore hides it. In the satellite rows the option follows the stored text as usual,
// and only the result turns to "FALSE".
INSTANTIATE_TEST_SUITE_P(
    Rows, QuestionBoxFillTest,
    ::testing::Values(QuestionBoxRow{"Empty", "", false, kShow, "TRUE"},
                      QuestionBoxRow{"Blanks", "  ", false, kShow, "TRUE"},
                      QuestionBoxRow{"True", "TRUE", false, kShow, "TRUE"},
                      QuestionBoxRow{"MixedCaseWithBlanks", " tRuE ", false, kShow, "TRUE"},
                      QuestionBoxRow{"False", "FALSE", false, kHide, "FALSE"},
                      QuestionBoxRow{"Other", "abc", false, kHide, "FALSE"},
                      QuestionBoxRow{"One", "1", false, kHide, "FALSE"},
                      // A satellite follows its host: the shown option is never stored.
                      QuestionBoxRow{"SatelliteShowing", "TRUE", true, kShow, "FALSE"},
                      QuestionBoxRow{"SatelliteEmpty", "", true, kShow, "FALSE"},
                      QuestionBoxRow{"SatelliteHidden", "FALSE", true, kHide, "FALSE"}),
    [](const auto& row) { return row.param.name; });

TEST(PollingSessionTabTest, ASatelliteStoresNoQuestionBoxEvenWhenTheInstructorSelectsIt)
{
    PollingSessionTab tab;
    tab.fill(newCourse());
    tab.selectQuestionBox(kShow);
    EXPECT_EQ(tab.questionBoxOption(), kShow);
    // The same tab is read twice, first as a satellite and then not. The first read must leave the
    // selection alone, or the second could not give "TRUE".
    EXPECT_EQ(readBack(tab, true).showQuestionBoxText, QStringLiteral("FALSE"));
    EXPECT_EQ(readBack(tab, false).showQuestionBoxText, QStringLiteral("TRUE"));
}

// --- SHOWGRID and SHOWGRIDVOTES ---

struct GridRow {
    // The two stored texts, the state of both rows of options after the fill, and the two texts
    // read back. They are tested together because the grid rules the vote display.
    std::string name;
    const char* showGrid;
    const char* showGridVotes;
    std::optional<int> gridOption;
    std::optional<int> voteOption;
    bool voteEnabled;
    const char* gridReadBack;
    const char* votesReadBack;
};

class GridFillTest : public ::testing::TestWithParam<GridRow> {};

// The order inside the fill matters. Showing the grid selects the confirm-only display, so the
// stored vote text has to be applied after it. The other way round, the row ShownWithChoice would
// lose its choice and read back "FALSE".
TEST_P(GridFillTest, TheGridRuleRunsDuringTheFillBeforeTheVoteDisplayIsChosen)
{
    const GridRow& row = GetParam();
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.showGridText = QString::fromLatin1(row.showGrid);
    settings.pollingSession.showGridVotesText = QString::fromLatin1(row.showGridVotes);
    tab.fill(settings);

    EXPECT_EQ(tab.gridDisplayOption(), row.gridOption);
    EXPECT_EQ(tab.voteDisplayOption(), row.voteOption);
    EXPECT_EQ(tab.voteDisplayEnabled(), row.voteEnabled);
    const CourseSettings::PollingSessionGroup stored = readBack(tab);
    EXPECT_EQ(stored.showGridText, QString::fromLatin1(row.gridReadBack));
    EXPECT_EQ(stored.showGridVotesText, QString::fromLatin1(row.votesReadBack));
}

constexpr int kShown = PollingSessionTab::kGridShown;
constexpr int kHidden = PollingSessionTab::kGridHidden;
constexpr int kConfirm = PollingSessionTab::kConfirmOnly;
constexpr int kChoice = PollingSessionTab::kConfirmAndShowChoice;

// With the grid shown, a vote text other than TRUE means confirm only, and so does an empty one,
// unlike the empty question box text, which means yes. With the grid hidden the stored vote text
// makes no difference: both "TRUE" and "FALSE" read back as "TRUE".
INSTANTIATE_TEST_SUITE_P(
    Rows, GridFillTest,
    ::testing::Values(GridRow{"ShownWithChoice", "TRUE", "TRUE", kShown, kChoice, true, "TRUE", "TRUE"},
                      GridRow{"ShownConfirmOnly", "TRUE", "FALSE", kShown, kConfirm, true, "TRUE", "FALSE"},
                      GridRow{"ShownMixedCaseWithBlanks", " True ", " true ", kShown, kChoice, true, "TRUE", "TRUE"},
                      GridRow{"ShownVotesEmpty", "TRUE", "", kShown, kConfirm, true, "TRUE", "FALSE"},
                      GridRow{"ShownVotesOther", "TRUE", "yes", kShown, kConfirm, true, "TRUE", "FALSE"},
                      // Hidden: neither vote display, and the read-back keeps "TRUE" for them.
                      GridRow{"HiddenVotesTrue", "FALSE", "TRUE", kHidden, kNone, false, "FALSE", "TRUE"},
                      GridRow{"HiddenVotesFalse", "FALSE", "FALSE", kHidden, kNone, false, "FALSE", "TRUE"},
                      GridRow{"Empty", "", "", kHidden, kNone, false, "FALSE", "TRUE"},
                      GridRow{"GridBlanks", "   ", "TRUE", kHidden, kNone, false, "FALSE", "TRUE"},
                      GridRow{"GridOther", "abc", "TRUE", kHidden, kNone, false, "FALSE", "TRUE"},
                      GridRow{"GridOne", "1", "FALSE", kHidden, kNone, false, "FALSE", "TRUE"}),
    [](const auto& row) { return row.param.name; });

TEST(PollingSessionTabTest, ARefillHidingTheGridClearsTheVoteDisplayChosenBefore)
{
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.showGridText = QStringLiteral("TRUE");
    settings.pollingSession.showGridVotesText = QStringLiteral("TRUE");
    tab.fill(settings);
    // The second fill goes to a tab that has a vote display selected. Without the clearing, that
    // choice would stay selected in a disabled row.
    settings.pollingSession.showGridText = QStringLiteral("FALSE");
    settings.pollingSession.showGridVotesText = QStringLiteral("FALSE");
    tab.fill(settings);

    EXPECT_EQ(tab.voteDisplayOption(), kNone);
    EXPECT_FALSE(tab.voteDisplayEnabled());
}

TEST(PollingSessionTabTest, ShowingTheGridAgainSelectsConfirmOnlyWhateverWasChosenBefore)
{
    PollingSessionTab tab;
    CourseSettings settings = newCourse();
    settings.pollingSession.showGridText = QStringLiteral("TRUE");
    settings.pollingSession.showGridVotesText = QStringLiteral("TRUE");
    tab.fill(settings);

    // Hiding the grid drops the vote choice for good. Showing it again does not bring the choice
    // back but starts from confirm only.
    tab.selectGridDisplay(kHidden);
    EXPECT_EQ(tab.voteDisplayOption(), kNone);
    EXPECT_FALSE(tab.voteDisplayEnabled());
    tab.selectGridDisplay(kShown);
    EXPECT_EQ(tab.voteDisplayOption(), kConfirm);
    EXPECT_TRUE(tab.voteDisplayEnabled());

    // Choosing the shown grid again changes nothing.
    tab.selectVoteDisplay(kChoice);
    // The grid rule runs on a change only. If it ran on this repeated click, it would put the vote
    // display back to confirm only.
    tab.selectGridDisplay(kShown);
    EXPECT_EQ(tab.voteDisplayOption(), kChoice);
    EXPECT_EQ(readBack(tab).showGridVotesText, QStringLiteral("TRUE"));
}

TEST(PollingSessionTabTest, TheNextFillReplacesTheEdits)
{
    PollingSessionTab tab;
    const CourseSettings settings = newCourse();
    tab.fill(settings);
    // Moves the timer, chart, grid and question box away from what the settings hold, so that each
    // expectation below needs the second fill to have worked.
    tab.selectTimer(kDown);
    // This entry is not checked afterwards: a fill that counts up does not move the list, so index
    // 9 is no longer part of what the settings decide.
    tab.setTimerListIndex(9);
    tab.selectChartType(PollingSessionTab::kHistogram);
    tab.selectGridDisplay(kShown);
    tab.selectQuestionBox(kShow);
    tab.fill(settings);

    EXPECT_EQ(tab.timerOption(), kUp);
    EXPECT_FALSE(tab.timerListEnabled());
    EXPECT_EQ(tab.chartTypeOption(), PollingSessionTab::kColourHistogram);
    EXPECT_EQ(tab.gridDisplayOption(), kHidden);
    EXPECT_EQ(tab.voteDisplayOption(), kNone);
    EXPECT_EQ(tab.questionBoxOption(), kHide);
}

} // namespace
