/*
 * Checks what the scoring tab shows for stored texts and what it stores again, with or without
 * edits in between. The tables start from a new course's scoring, alter it or edit the tab, and
 * compare the result with settings in which only the intended field differs. One table serves five
 * settings by pairing a pointer to the stored field with a function that renders that setting's
 * controls as text. The points limit spans an option pair and a text box, so its state is compared
 * as one string such as "limit [10] enabled". The other tables cover two fills of one tab and
 * edits made between a fill and a read-back.
 */
#include "polling/settings/ScoringTab.h"

#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using polling::CourseSettings;
using polling::ScoringTab;
using Scoring = CourseSettings::ScoringGroup;

// What a new course stores.
Scoring newCourseScoring()
{
    // Designated initialisers must follow the order in which ScoringGroup declares its fields. The
    // values are ones the tab stores back unchanged, with "-1" for no limit, and the tests below
    // rely on that when they expect untouched fields to stay equal.
    return {.participationPoints = QStringLiteral("1"),
            .participationRequirement = QStringLiteral("1"),
            .performanceAnyChoice = QStringLiteral("0"),
            .performanceCorrectChoice = QStringLiteral("1"),
            .performanceMaxPoints = QStringLiteral("-1")};
}

// A course whose other settings are all set, so that a read-back that strays shows.
CourseSettings courseWith(const Scoring& scoring)
{
    CourseSettings settings;
    settings.general.courseName = QStringLiteral("Biology 101");
    settings.general.frequency1 = QStringLiteral("C");
    settings.pollingSession.timerText = QStringLiteral("4");
    settings.registrationAndExport.cms = QStringLiteral("MOODLE");
    settings.scoring = scoring;
    return settings;
}

// How one setting's controls look, in one line.
QString optionText(std::optional<int> selected)
{
    // Keeps "nothing selected" apart from option 0, which would otherwise be easy to confuse: the
    // first gives "none", the second "0".
    return selected ? QString::number(*selected) : QStringLiteral("none");
}

// Joins the option, the box text and the box's enabled state, so one comparison catches any of
// them going out of step. The brackets make blanks and an empty box visible: a stored " 0 " gives
// "limit [ 0 ] enabled", and no cap gives "no limit [] disabled". A selection that is neither
// option gives "none".
QString maximumShown(const ScoringTab& tab)
{
    const QString choice = tab.performanceLimit() == ScoringTab::kLimit     ? QStringLiteral("limit")
                           : tab.performanceLimit() == ScoringTab::kNoLimit ? QStringLiteral("no limit")
                                                                            : QStringLiteral("none");
    return choice + QStringLiteral(" [") + tab.maximumPoints() + QStringLiteral("] ")
           + (tab.maximumPointsEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}

// Lets one test body handle settings of different kinds: the member pointer says which stored text
// to write and compare, and the function says how to read the matching controls.
struct ScoringTabSetting {
    QString Scoring::*field;
    std::function<QString(const ScoringTab&)> shown;
};

// A blank stored text becomes the default "1", while "0", negative numbers and letters become "0".
// Outer blanks survive the store for this setting: " 4 " comes back as " 4 ".
const ScoringTabSetting kParticipationPoints{&Scoring::participationPoints,
                                   [](const ScoringTab& tab) { return tab.participationPoints(); }};
// The stored text, trimmed, must be one of the whole numbers 0 to 4; " 2 " selects option 2, while
// "5", "2.5" and "abc" all select option 1. The index is turned into text so that it fits the same
// column as the box texts.
const ScoringTabSetting kRequirement{&Scoring::participationRequirement,
                           [](const ScoringTab& tab) { return optionText(tab.participationRequirement()); }};
// A blank stored text gives "0" here. Outer blanks are shown but not stored again: " 2 " appears
// as " 2 " in the box and is stored as "2".
const ScoringTabSetting kAnyChoice{&Scoring::performanceAnyChoice,
                         [](const ScoringTab& tab) { return tab.pointsForResponding(); }};
// Trimmed on storing like the points for responding, but a blank text gives "1". A stored "0"
// stays "0", so zero points are not taken for a missing value.
const ScoringTabSetting kCorrectChoice{&Scoring::performanceCorrectChoice,
                             [](const ScoringTab& tab) { return tab.pointsForCorrectResponse(); }};
// A zero counts as a cap only if the whole text, blanks aside, is a number: "0.0" is a cap, "0abc"
// is not. Texts that give no cap are stored again as "-1", whatever they were. The function is
// passed directly because it already reads all three parts of the setting.
const ScoringTabSetting kMaxPoints{&Scoring::performanceMaxPoints, maximumShown};

struct StoredRow {
    const char* name;
    // Points at one of the constants above, which outlive the tests, so copying a row does not
    // copy its function.
    const ScoringTabSetting* setting;
    QString stored;
    // The setting's controls after the fill.
    QString shown;
    // What a Set stores again without an edit.
    QString storedAgain;
};

class ScoringTabStoredValues : public ::testing::TestWithParam<StoredRow> {};

TEST_P(ScoringTabStoredValues, ShowAndStoreAgain)
{
    const StoredRow& row = GetParam();
    Scoring scoring = newCourseScoring();
    // Only the field named by the row leaves the new course's values; for kRequirement this writes
    // scoring.participationRequirement.
    scoring.*(row.setting->field) = row.stored;
    const CourseSettings stored = courseWith(scoring);

    ScoringTab tab;
    tab.fill(stored);
    // Compared before the read-back, so it is the state left by the fill alone that is checked.
    EXPECT_EQ(row.setting->shown(tab), row.shown);

    CourseSettings readBack = stored;
    polling::PollState bar;
    tab.readBack(readBack, bar, {});
    // Built from the stored course rather than from the result, so a change to any other setting
    // makes the final comparison fail.
    CourseSettings expected = stored;
    expected.scoring.*(row.setting->field) = row.storedAgain;
    // Checked on its own ahead of the whole comparison, so that a failure shows the two texts of
    // the setting concerned.
    EXPECT_EQ(readBack.scoring.*(row.setting->field), row.storedAgain);
    // Nothing but the setting's own text moves: the other four keep the new course's values.
    EXPECT_EQ(readBack, expected);
}

// Texts with a leading number above 0 show as stored; a blank stored text shows the default.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoringTabStoredValues,
    ::testing::Values(
        StoredRow{"PartPointsEmpty", &kParticipationPoints, "", "1", "1"},
        StoredRow{"PartPointsBlanks", &kParticipationPoints, "   ", "1", "1"},
        StoredRow{"PartPointsNegative", &kParticipationPoints, "-3", "0", "0"},
        StoredRow{"PartPointsFraction", &kParticipationPoints, "2.5", "2.5", "2.5"},
        StoredRow{"PartPointsZero", &kParticipationPoints, "0", "0", "0"},
        StoredRow{"PartPointsNoLimitMark", &kParticipationPoints, "-1", "0", "0"},
        StoredRow{"PartPointsTen", &kParticipationPoints, "10", "10", "10"},
        StoredRow{"PartPointsLetters", &kParticipationPoints, "abc", "0", "0"},
        StoredRow{"PartPointsMixedCaseLetters", &kParticipationPoints, "AbC", "0", "0"},
        StoredRow{"PartPointsLeadingNumber", &kParticipationPoints, "3pts", "3pts", "3pts"},
        StoredRow{"PartPointsWithBlanksKept", &kParticipationPoints, " 4 ", " 4 ", " 4 "},
        StoredRow{"RequirementEmpty", &kRequirement, "", "1", "1"},
        StoredRow{"RequirementZero", &kRequirement, "0", "0", "0"},
        StoredRow{"RequirementAll", &kRequirement, "3", "3", "3"},
        StoredRow{"RequirementAtLeastOne", &kRequirement, "4", "4", "4"},
        StoredRow{"RequirementWithBlanks", &kRequirement, " 2 ", "2", "2"},
        StoredRow{"RequirementOutOfRange", &kRequirement, "5", "1", "1"},
        StoredRow{"RequirementNegative", &kRequirement, "-1", "1", "1"},
        StoredRow{"RequirementFraction", &kRequirement, "2.5", "1", "1"},
        StoredRow{"RequirementTen", &kRequirement, "10", "1", "1"},
        StoredRow{"RequirementLetters", &kRequirement, "abc", "1", "1"},
        StoredRow{"AnyChoiceEmpty", &kAnyChoice, "", "0", "0"},
        StoredRow{"AnyChoiceNegative", &kAnyChoice, "-3", "0", "0"},
        StoredRow{"AnyChoiceFraction", &kAnyChoice, "2.5", "2.5", "2.5"},
        StoredRow{"AnyChoiceTen", &kAnyChoice, "10", "10", "10"},
        StoredRow{"AnyChoiceLetters", &kAnyChoice, "abc", "0", "0"},
        StoredRow{"AnyChoiceBlanksTrimmedOnStore", &kAnyChoice, " 2 ", " 2 ", "2"},
        StoredRow{"CorrectChoiceEmpty", &kCorrectChoice, "", "1", "1"},
        StoredRow{"CorrectChoiceBlanks", &kCorrectChoice, "  ", "1", "1"},
        StoredRow{"CorrectChoiceZero", &kCorrectChoice, "0", "0", "0"},
        StoredRow{"CorrectChoiceNegative", &kCorrectChoice, "-1", "0", "0"},
        StoredRow{"CorrectChoiceFraction", &kCorrectChoice, "2.5", "2.5", "2.5"},
        StoredRow{"CorrectChoiceLetters", &kCorrectChoice, "abc", "0", "0"},
        StoredRow{"CorrectChoiceBlanksTrimmedOnStore", &kCorrectChoice, " 3 ", " 3 ", "3"},
        StoredRow{"MaxPointsEmpty", &kMaxPoints, "", "no limit [] disabled", "-1"},
        StoredRow{"MaxPointsBlanks", &kMaxPoints, "   ", "no limit [] disabled", "-1"},
        StoredRow{"MaxPointsNoLimitMark", &kMaxPoints, "-1", "no limit [] disabled", "-1"},
        StoredRow{"MaxPointsNegative", &kMaxPoints, "-3", "no limit [] disabled", "-1"},
        StoredRow{"MaxPointsLetters", &kMaxPoints, "abc", "no limit [] disabled", "-1"},
        StoredRow{"MaxPointsZeroThenLetters", &kMaxPoints, "0abc", "no limit [] disabled", "-1"},
        // A cap of 0 is one the tab stores itself, so it comes back as that cap.
        StoredRow{"MaxPointsZeroIsACap", &kMaxPoints, "0", "limit [0] enabled", "0"},
        StoredRow{"MaxPointsZeroWithBlanks", &kMaxPoints, " 0 ", "limit [ 0 ] enabled", " 0 "},
        StoredRow{"MaxPointsZeroWithPoint", &kMaxPoints, "0.0", "limit [0.0] enabled", "0.0"},
        StoredRow{"MaxPointsTen", &kMaxPoints, "10", "limit [10] enabled", "10"},
        StoredRow{"MaxPointsFraction", &kMaxPoints, "2.5", "limit [2.5] enabled", "2.5"}),
    [](const ::testing::TestParamInfo<StoredRow>& row) { return std::string(row.param.name); });

TEST(ScoringTab, NewCourseFillsAndStoresItsOwnValues)
{
    const CourseSettings stored = courseWith(newCourseScoring());
    ScoringTab tab;
    tab.fill(stored);
    EXPECT_EQ(tab.participationPoints(), QStringLiteral("1"));
    // Comparing the optional with 1 fails both for another option and for no selection.
    EXPECT_EQ(tab.participationRequirement(), 1);
    EXPECT_EQ(tab.pointsForResponding(), QStringLiteral("0"));
    EXPECT_EQ(tab.pointsForCorrectResponse(), QStringLiteral("1"));
    EXPECT_EQ(maximumShown(tab), QStringLiteral("no limit [] disabled"));

    CourseSettings readBack = stored;
    polling::PollState bar;
    // A copy taken before the call, so the check holds whatever values a new PollState starts
    // with.
    const polling::PollState barBefore = bar;
    // Runs with the satellite flag set, unlike the tables, which pass an empty context; the stored
    // scoring must come out the same.
    tab.readBack(readBack, bar, {.satelliteMode = true});
    EXPECT_EQ(readBack, stored);
    EXPECT_EQ(bar.baseFrequency, barBefore.baseFrequency);
    EXPECT_EQ(bar.baseRoom, barBefore.baseRoom);
}

// The cap group's rule, run by a fill as by a click: the box follows the option, and a fill
// without a cap empties it.
struct FillSequenceRow {
    const char* name;
    QString firstStored;
    QString secondStored;
    QString shownAfterSecond;
};

class ScoringTabMaximumRule : public ::testing::TestWithParam<FillSequenceRow> {};

TEST_P(ScoringTabMaximumRule, SecondFillSetsTheBox)
{
    const FillSequenceRow& row = GetParam();
    Scoring scoring = newCourseScoring();
    // One tab takes both fills, because the test is about what the first leaves behind: after "10"
    // and then "-1", the result must be "no limit [] disabled", with no 10 remaining in the box.
    ScoringTab tab;
    scoring.performanceMaxPoints = row.firstStored;
    tab.fill(courseWith(scoring));
    scoring.performanceMaxPoints = row.secondStored;
    tab.fill(courseWith(scoring));
    EXPECT_EQ(maximumShown(tab), row.shownAfterSecond);
}

// The rows cross between cap and no cap in both directions, so the box has to be enabled again as
// well as disabled. "0" stands on the cap side both times.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoringTabMaximumRule,
    ::testing::Values(FillSequenceRow{"CapThenNoCap", "10", "-1", "no limit [] disabled"},
                      FillSequenceRow{"CapThenLetters", "10", "abc", "no limit [] disabled"},
                      FillSequenceRow{"NoCapThenCap", "-1", "12", "limit [12] enabled"},
                      FillSequenceRow{"NoCapThenZeroCap", "", "0", "limit [0] enabled"},
                      FillSequenceRow{"ZeroCapThenNoCap", "0", "-1", "no limit [] disabled"}),
    [](const ::testing::TestParamInfo<FillSequenceRow>& row) { return std::string(row.param.name); });

// Edits as the instructor makes them, then a Set.
struct EditRow {
    const char* name;
    // Runs on a tab that already holds a new course, in place of the instructor's clicks and
    // typing.
    std::function<void(ScoringTab&)> edit;
    // The whole scoring group is expected, so an edit that also moves a neighbouring setting fails
    // the row.
    Scoring stored;
};

// Applies the change to a fresh copy of the new course's scoring, so a row spells out only the
// field it is about.
Scoring newCourseWith(std::function<void(Scoring&)> change)
{
    Scoring scoring = newCourseScoring();
    change(scoring);
    return scoring;
}

class ScoringTabEdits : public ::testing::TestWithParam<EditRow> {};

TEST_P(ScoringTabEdits, StoredOnSet)
{
    const EditRow& row = GetParam();
    ScoringTab tab;
    // Without this fill the edits would start from a tab with no requirement selected, and that
    // setting would not come from the course.
    tab.fill(courseWith(newCourseScoring()));
    row.edit(tab);
    // The target is a new course again and knows nothing of the edits, so a changed text in it can
    // only have come from the tab.
    CourseSettings readBack = courseWith(newCourseScoring());
    polling::PollState bar;
    tab.readBack(readBack, bar, {});
    EXPECT_EQ(readBack.scoring, row.stored);
}

// A box left blank means something different for each setting: participation points store an empty
// text, points for responding "0" and points for a correct response "1". A chosen limit with a
// blank box also stores an empty text, which by the table of stored values the next fill shows as
// no limit. Likewise, empty participation points show as "1" next time.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoringTabEdits,
    ::testing::Values(
        EditRow{"BlankParticipationStoresEmpty", [](ScoringTab& tab) { tab.setParticipationPoints(QStringLiteral("  ")); },
                newCourseWith([](Scoring& s) { s.participationPoints = QString(); })},
        EditRow{"BlankRespondingStoresZero", [](ScoringTab& tab) { tab.setPointsForResponding(QStringLiteral(" ")); },
                newCourseWith([](Scoring& s) { s.performanceAnyChoice = QStringLiteral("0"); })},
        EditRow{"BlankCorrectStoresOne", [](ScoringTab& tab) { tab.setPointsForCorrectResponse(QString()); },
                newCourseWith([](Scoring& s) { s.performanceCorrectChoice = QStringLiteral("1"); })},
        EditRow{"RequirementChosen", [](ScoringTab& tab) { tab.selectParticipationRequirement(4); },
                newCourseWith([](Scoring& s) { s.participationRequirement = QStringLiteral("4"); })},
        EditRow{"LimitTyped",
                [](ScoringTab& tab) {
                    // A new course opens on no limit with the box disabled, so the option is
                    // chosen before the maximum is typed, as it would be by hand.
                    tab.selectPerformanceLimit(ScoringTab::kLimit);
                    tab.setMaximumPoints(QStringLiteral("25"));
                },
                newCourseWith([](Scoring& s) { s.performanceMaxPoints = QStringLiteral("25"); })},
        EditRow{"LimitOfZeroTyped",
                [](ScoringTab& tab) {
                    // A typed zero is stored as "0", not as "-1", and so comes back as a cap of 0
                    // on the next fill.
                    tab.selectPerformanceLimit(ScoringTab::kLimit);
                    tab.setMaximumPoints(QStringLiteral("0"));
                },
                newCourseWith([](Scoring& s) { s.performanceMaxPoints = QStringLiteral("0"); })},
        EditRow{"LimitLeftBlank", [](ScoringTab& tab) { tab.selectPerformanceLimit(ScoringTab::kLimit); },
                newCourseWith([](Scoring& s) { s.performanceMaxPoints = QString(); })},
        // The typed maximum stays in the greyed box but is not stored.
        EditRow{"NoLimitAfterTypingAMaximum",
                [](ScoringTab& tab) {
                    tab.selectPerformanceLimit(ScoringTab::kLimit);
                    tab.setMaximumPoints(QStringLiteral("8"));
                    tab.selectPerformanceLimit(ScoringTab::kNoLimit);
                    // Compared inside the edit, because the test body looks only at the stored
                    // scoring. Choosing no limit by hand keeps the 8 in the box, while a fill
                    // without a cap empties it; what is stored is the new course's "-1".
                    EXPECT_EQ(maximumShown(tab), QStringLiteral("no limit [8] disabled"));
                },
                newCourseScoring()},
        EditRow{"TypedTextsKeptAsTyped",
                [](ScoringTab& tab) {
                    // Unfinished numbers such as "5-", ".5" and "2." must pass through without
                    // being rewritten into another notation.
                    tab.setParticipationPoints(QStringLiteral(" 5-"));
                    tab.setPointsForResponding(QStringLiteral(" .5 "));
                    tab.setPointsForCorrectResponse(QStringLiteral("2."));
                },
                newCourseWith([](Scoring& s) {
                    // The leading blank stays because participation points are not trimmed on
                    // storing, while " .5 " loses both of its blanks.
                    s.participationPoints = QStringLiteral(" 5-");
                    s.performanceAnyChoice = QStringLiteral(".5");
                    s.performanceCorrectChoice = QStringLiteral("2.");
                })},
        // Pasted past the key filter: a value beyond the range of a double is not a number, and
        // is stored as what the next opening shows for one.
        EditRow{"ParticipationBeyondRange",
                [](ScoringTab& tab) { tab.setParticipationPoints(QStringLiteral("1e400")); },
                newCourseWith([](Scoring& s) { s.participationPoints = QStringLiteral("0"); })},
        EditRow{"RespondingBeyondRange", [](ScoringTab& tab) { tab.setPointsForResponding(QStringLiteral("1e400")); },
                newCourseWith([](Scoring& s) { s.performanceAnyChoice = QStringLiteral("0"); })},
        EditRow{"CorrectBeyondRange",
                [](ScoringTab& tab) { tab.setPointsForCorrectResponse(QStringLiteral("-1e400")); },
                newCourseWith([](Scoring& s) { s.performanceCorrectChoice = QStringLiteral("0"); })},
        EditRow{"MaximumBeyondRange",
                [](ScoringTab& tab) {
                    // With the limit chosen, a number too large for a double is stored as "-1",
                    // which means no limit, rather than as the "0" the other three boxes give. A
                    // "0" here would be a real cap of 0 points.
                    tab.selectPerformanceLimit(ScoringTab::kLimit);
                    tab.setMaximumPoints(QStringLiteral("1e400"));
                },
                newCourseScoring()}),
    [](const ::testing::TestParamInfo<EditRow>& row) { return std::string(row.param.name); });

TEST(ScoringTab, UnfilledTabStoresTheDefaultRequirement)
{
    ScoringTab tab;
    EXPECT_EQ(tab.participationRequirement(), std::nullopt);
    // Option 7 lies outside 0 to 4, so the call leaves the tab without a selection instead of
    // choosing a nearby option. The read-back then has no index to store and writes the default
    // "1".
    tab.selectParticipationRequirement(7);
    EXPECT_EQ(tab.participationRequirement(), std::nullopt);
    CourseSettings readBack;
    polling::PollState bar;
    tab.readBack(readBack, bar, {});
    EXPECT_EQ(readBack.scoring.participationRequirement, QStringLiteral("1"));
}

} // namespace
