/*
 * Tests the General tab without real message boxes, browser or set-up dialog. Each test builds a
 * TabFixture, whose tab works on a temporary course folder and on recorders in place of the
 * outside world. Tables drive the fill and read-back, the frequency flag, the remote's check and
 * key filter, the reset of the command bar position and the sign-up host, while single tests
 * follow sequences that need several steps. Tests change the fixture's settings, flags, bar or
 * files first, then act on the tab and look at what the recorders saw.
 */
#include "polling/settings/GeneralTab.h"

#include "foundation/OpenCourse.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/WebVotingSetup.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <vector>

using polling::GeneralTab;
using polling::InstructorRemoteCheck;
using polling::SignUpPage;

namespace {

class RecordingWebVotingSetup final : public polling::WebVotingSetup {
public:
    // Counts the openings instead of showing a dialog, which would block the test run.
    void showSetupDialog() override { ++shown; }
    int shown = 0;
};

// The baseline on which a test changes one or two settings, so a difference in the outcome comes
// from the change.
polling::CourseSettings newCourseSettings()
{
    polling::CourseSettings settings;
    settings.general.frequency1 = QStringLiteral("A");
    settings.general.frequency2 = QStringLiteral("A");
    settings.general.frequencyAlert = QStringLiteral("0");
    settings.general.commandBarSize = QStringLiteral("SMALL");
    return settings;
}

// One tab over a temporary course, with every seam recorded.
struct TabFixture {
    // Declaration order matters. Members are built from top to bottom: the open course needs the
    // folder of the temporary course, and the tab needs all the members above it. For this reason
    // the tab stays last; it is also destroyed first, while the objects it was given still exist.
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    polling::SettingsFlags flags;
    polling::CourseSettings stored = newCourseSettings();
    polling::PollState bar;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    RecordingWebVotingSetup setup;
    int barMoves = 0;
    // Read at each removal, so a test can set it after the tab has been built.
    bool removeFails = false;
    // The first braces hold the tab's surroundings and two paths, the second the two callbacks for
    // moving the bar and removing a file. Both callbacks capture this, so a fixture must not be
    // copied or moved. With removeFails set, the removal answers false and leaves the file in
    // place.
    GeneralTab tab{{flags, stored, bar, openCourse, boxes, desktop, setup, course.path(QStringLiteral("Resources")),
                    course.path(QStringLiteral("Resources/helpmaster.ini"))},
                   {[this] { ++barMoves; },
                    [this](const QString& path) { return !removeFails && QFile::remove(path); }}};

    void fillStored() { tab.fill(stored); }
};

// --- Fill and read-back, one row per setting and odd stored value ---

enum class Setting { CourseName, Frequency1, Frequency2, FrequencyAlert, CommandBarSize, InstructorRemote };

// One setting on its way through the tab: the text stored, what the tab shows after the fill, and
// the text a read-back without edits stores.
struct CatalogueRow {
    const char* name;
    Setting setting;
    const char* stored;
    const char* shown; // an option's index, "none", or a text box's text
    const char* readBack;
};

// Returns a reference so that one function serves both to plant the stored text and to look at the
// result.
QString& field(polling::CourseSettings& settings, Setting setting)
{
    auto& general = settings.general;
    switch (setting) {
    case Setting::CourseName:
        return general.courseName;
    case Setting::Frequency1:
        return general.frequency1;
    case Setting::Frequency2:
        return general.frequency2;
    case Setting::FrequencyAlert:
        return general.frequencyAlert;
    case Setting::CommandBarSize:
        return general.commandBarSize;
    case Setting::InstructorRemote:
        return general.instructorRemote;
    }
    return general.courseName;
}

// Turns options and text boxes into one kind of text so that they fit one table. An unselected row
// gives "none", which keeps it apart from "0", the first option.
QString shownOf(const GeneralTab& tab, Setting setting)
{
    const auto option = [](std::optional<int> selected) {
        return selected ? QString::number(*selected) : QStringLiteral("none");
    };
    switch (setting) {
    case Setting::CourseName:
        return tab.courseName();
    case Setting::Frequency1:
        return option(tab.frequency1());
    case Setting::Frequency2:
        return option(tab.frequency2());
    case Setting::FrequencyAlert:
        return option(tab.frequencyAlert());
    case Setting::CommandBarSize:
        return option(tab.commandBarSize());
    case Setting::InstructorRemote:
        return tab.instructorRemoteText();
    }
    return {};
}

class GeneralCatalogue : public testing::TestWithParam<CatalogueRow> {};

TEST_P(GeneralCatalogue, FillsAndReadsBack)
{
    const CatalogueRow& row = GetParam();
    TabFixture fx;
    field(fx.stored, row.setting) = QString::fromUtf8(row.stored);
    fx.fillStored();
    EXPECT_EQ(shownOf(fx.tab, row.setting), QString::fromUtf8(row.shown));

    polling::CourseSettings copy = fx.stored;
    // Reads into a copy, so the stored settings stay as the fill saw them. Where the expected text
    // differs from the stored one, such as "C" for " c ", the row also proves that the read-back
    // wrote the setting.
    fx.tab.readBack(copy, fx.bar, {});
    EXPECT_EQ(field(copy, row.setting), QString::fromUtf8(row.readBack));
}

// The odd rows fix the fallbacks. A frequency that is no letter from A to E shows A, so "F" and
// "abc" are stored again as "A". E has no option and yet survives the round trip. An alert outside
// 0 to 4, or no number, becomes 2: "5" and "-1" both read back as "2". A bar size other than
// LARGE, in capitals or not, becomes SMALL.
INSTANTIATE_TEST_SUITE_P(
    Rows, GeneralCatalogue,
    testing::Values(
        CatalogueRow{"CourseNameTrimmed", Setting::CourseName, "  Physics 101 ", "Physics 101", "Physics 101"},
        CatalogueRow{"CourseNameEmpty", Setting::CourseName, "   ", "", ""},
        CatalogueRow{"CourseNameQuotesKept", Setting::CourseName, "Bio, \"A\"", "Bio, \"A\"", "Bio, \"A\""},
        CatalogueRow{"Frequency1A", Setting::Frequency1, "A", "0", "A"},
        CatalogueRow{"Frequency1MixedCaseBlanks", Setting::Frequency1, " c ", "2", "C"},
        CatalogueRow{"Frequency1D", Setting::Frequency1, "D", "3", "D"},
        CatalogueRow{"Frequency1EStaysE", Setting::Frequency1, "E", "none", "E"},
        CatalogueRow{"Frequency1SmallEStaysE", Setting::Frequency1, " e", "none", "E"},
        CatalogueRow{"Frequency1Empty", Setting::Frequency1, "", "0", "A"},
        CatalogueRow{"Frequency1Abc", Setting::Frequency1, "abc", "0", "A"},
        CatalogueRow{"Frequency1F", Setting::Frequency1, "F", "0", "A"},
        CatalogueRow{"Frequency2B", Setting::Frequency2, "b", "1", "B"},
        CatalogueRow{"Frequency2EStaysE", Setting::Frequency2, "E", "none", "E"},
        CatalogueRow{"Frequency2Empty", Setting::Frequency2, "", "0", "A"},
        CatalogueRow{"AlertZero", Setting::FrequencyAlert, "0", "0", "0"},
        CatalogueRow{"AlertFour", Setting::FrequencyAlert, "4", "4", "4"},
        CatalogueRow{"AlertBlanks", Setting::FrequencyAlert, " 3 ", "3", "3"},
        CatalogueRow{"AlertEmpty", Setting::FrequencyAlert, "", "2", "2"},
        CatalogueRow{"AlertOutOfRange", Setting::FrequencyAlert, "5", "2", "2"},
        CatalogueRow{"AlertNegative", Setting::FrequencyAlert, "-1", "2", "2"},
        CatalogueRow{"AlertAbc", Setting::FrequencyAlert, "abc", "2", "2"},
        CatalogueRow{"BarSmall", Setting::CommandBarSize, "SMALL", "0", "SMALL"},
        CatalogueRow{"BarLargeMixedCase", Setting::CommandBarSize, " Large ", "1", "LARGE"},
        CatalogueRow{"BarEmpty", Setting::CommandBarSize, "", "0", "SMALL"},
        CatalogueRow{"BarAbc", Setting::CommandBarSize, "abc", "0", "SMALL"},
        CatalogueRow{"RemoteTrimmed", Setting::InstructorRemote, " 12345670 ", "12345670", "12345670"},
        CatalogueRow{"RemoteEmpty", Setting::InstructorRemote, "", "", ""},
        CatalogueRow{"RemoteSmallLettersKept", Setting::InstructorRemote, "0012abb9", "0012abb9", "0012abb9"}),
    [](const testing::TestParamInfo<CatalogueRow>& row) { return row.param.name; });

// Blanks typed after the fill are kept by the read-back, unlike stored blanks, which the fill
// removes.
TEST(GeneralTabReadBack, TextsAsTypedAndTheBarsFrequencies)
{
    TabFixture fx;
    fx.fillStored();
    fx.tab.setCourseName(QStringLiteral("  Chem 2 "));
    fx.tab.setInstructorRemoteText(QStringLiteral("12345670 "));
    fx.tab.selectFrequency1(2);
    fx.tab.selectFrequency2(3);
    // A stale index that matches neither row. The read-back must replace it with 2, the index of
    // the selected C.
    fx.bar.baseFrequency = 4;
    polling::CourseSettings copy = fx.stored;
    fx.tab.readBack(copy, fx.bar, {});
    EXPECT_EQ(copy.general.courseName, QStringLiteral("  Chem 2 "));
    EXPECT_EQ(copy.general.instructorRemote, QStringLiteral("12345670 "));
    EXPECT_EQ(copy.general.frequency1, QStringLiteral("C"));
    EXPECT_EQ(copy.general.frequency2, QStringLiteral("D"));
    EXPECT_EQ(fx.bar.baseFrequency, 2);
    EXPECT_EQ(fx.bar.baseRoom, 3);
    // The settings the tab does not show stay as they were.
    EXPECT_EQ(copy.pollingSession, fx.stored.pollingSession);
}

// A to D are the indexes 0 to 3 and E is 4. The second row keeps its baseline A, so its index is 0
// and the two rows are seen to be worked out separately.
TEST(GeneralTabReadBack, StoredEReadsBackAsEWithIndexFour)
{
    TabFixture fx;
    fx.stored.general.frequency1 = QStringLiteral("E");
    fx.fillStored();
    EXPECT_EQ(fx.tab.frequency1Index(), GeneralTab::kLetterE);
    EXPECT_EQ(fx.tab.frequency2Index(), 0);
    polling::CourseSettings copy = fx.stored;
    fx.tab.readBack(copy, fx.bar, {});
    EXPECT_EQ(copy.general.frequency1, QStringLiteral("E"));
    EXPECT_EQ(fx.bar.baseFrequency, 4);
}

TEST(GeneralTabReadBack, RestoringEClearsTheRowInsteadOfSelectingPastD)
{
    TabFixture fx;
    fx.stored.general.frequency1 = QStringLiteral("E");
    fx.fillStored();
    // Moves both rows away from what is stored, E to B and A to C, so that the restore has
    // something to undo and the flag something to clear.
    fx.tab.selectFrequency1(1);
    fx.tab.selectFrequency2(2);
    EXPECT_TRUE(fx.flags.frequencyChanged);
    // Index 4 leaves the first row without a selection and 0 selects A in the second. Both rows
    // then match the stored E and A again, which takes the flag back to false.
    fx.tab.restoreFrequencies(4, 0);
    EXPECT_EQ(fx.tab.frequency1(), std::nullopt);
    EXPECT_EQ(fx.tab.frequency2(), 0);
    EXPECT_FALSE(fx.flags.frequencyChanged);
    EXPECT_EQ(fx.tab.frequency1Index(), 4);
}

// --- FrequencyChanged ---

struct Click {
    int row; // 1 or 2
    int letter;
    bool changedAfter;
};

// A stored pair of letters, the flag expected right after the fill, and clicks that are made in
// turn, each with the flag expected after it.
struct FrequencyRow {
    const char* name;
    const char* stored1;
    const char* stored2;
    bool changedAfterFill;
    std::vector<Click> clicks;
};

class FrequencyChangedRule : public testing::TestWithParam<FrequencyRow> {};

TEST_P(FrequencyChangedRule, FollowsEverySelection)
{
    const FrequencyRow& row = GetParam();
    TabFixture fx;
    fx.stored.general.frequency1 = QString::fromUtf8(row.stored1);
    fx.stored.general.frequency2 = QString::fromUtf8(row.stored2);
    // Starts from the opposite of the expected value. A fill that did not touch the flag would
    // otherwise pass unnoticed.
    fx.flags.frequencyChanged = !row.changedAfterFill;
    fx.fillStored();
    EXPECT_EQ(fx.flags.frequencyChanged, row.changedAfterFill) << "after the fill";
    for (std::size_t i = 0; i < row.clicks.size(); ++i) {
        const Click& click = row.clicks[i];
        if (click.row == 1)
            fx.tab.selectFrequency1(click.letter);
        else
            fx.tab.selectFrequency2(click.letter);
        // The index in the message tells which click of the sequence went wrong, as a row may hold
        // several.
        EXPECT_EQ(fx.flags.frequencyChanged, click.changedAfter) << "after click " << i;
    }
}

// The flag depends on both rows together: with B selected in the first, clicking the stored A in
// the second leaves it true. Blanks and case do not count, so B is no change from " b". Stored
// text that is no letter counts as changed from the fill on, because the A shown is not what is
// stored, and clicking that A does not clear it. A stored E shows no selection but counts as
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FrequencyChangedRule,
    testing::Values(FrequencyRow{"AaThenB", "A", "A", false, {{1, 1, true}}},
                    FrequencyRow{"BackToA", "A", "A", false, {{1, 1, true}, {1, 0, false}}},
                    FrequencyRow{"SelectedAAgainKeepsIt", "A", "A", false, {{1, 1, true}, {2, 0, true}}},
                    FrequencyRow{"SecondRow", "A", "A", false, {{2, 3, true}, {2, 0, false}}},
                    FrequencyRow{"StoredMixedCase", " b", "c ", false, {{1, 1, false}, {2, 1, true}, {2, 2, false}}},
                    FrequencyRow{"StoredEIsNoChange", "E", "A", false, {{1, 0, true}}},
                    FrequencyRow{"StoredEBothRows", "E", "e", false, {{2, 3, true}}},
                    FrequencyRow{"StoredEmptyShowsAChanged", "", "A", true, {{1, 0, true}}},
                    FrequencyRow{"StoredAbcShowsAChanged", "abc", "A", true, {{1, 1, true}}}),
    [](const testing::TestParamInfo<FrequencyRow>& row) { return row.param.name; });

// --- The instructor remote ---

struct RemoteCheckRow {
    // One text in the remote's box, the verdict expected for it and the message box that goes with
    // it.
    const char* name;
    const char* text;
    InstructorRemoteCheck expected;
    const char* message; // "" when none
    const char* title;
};

class InstructorRemoteCheckRule : public testing::TestWithParam<RemoteCheckRow> {};

// Puts the same text through the static check, which gives the reason, and through the tab's own
// check, which gives yes or no and tells the user. Only Accepted may come back as true.
TEST_P(InstructorRemoteCheckRule, AcceptsOrExplains)
{
    const RemoteCheckRow& row = GetParam();
    EXPECT_EQ(GeneralTab::checkInstructorRemoteText(QString::fromUtf8(row.text)), row.expected);

    TabFixture fx;
    fx.tab.setInstructorRemoteText(QString::fromUtf8(row.text));
    EXPECT_EQ(fx.tab.checkInstructorRemote(), row.expected == InstructorRemoteCheck::Accepted);
    // The check never changes the box.
    EXPECT_EQ(fx.tab.instructorRemoteText(), QString::fromUtf8(row.text));
    if (*row.message == '\0') {
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    } else {
        // An assertion that stops the test, because first() must not be called on an empty list.
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        EXPECT_EQ(fx.boxes.shown().first(),
                  (platform::MessageRequest{QString::fromUtf8(row.message), QString::fromUtf8(row.title),
                                            platform::MsgButtons::Ok, platform::MsgIcon::Information}));
    }
}

constexpr const char* kTooShort = "Instructor's remote should be 8 characters long";
constexpr const char* kTooShortTitle = "Min Required 8 Characters";
constexpr const char* kInvalid = "Invalid Remote ID";
constexpr const char* kInvalidTitle = "Instructor Remote";

// Length is judged without outer blanks: "1234567 " has eight characters but is too short, and a
// box of blanks passes like an empty one. In the accepted IDs the last pair of hex digits is the
// exclusive or of the three pairs before it: 12, 34 and 56 give 70, and 00, 12 and AB give B9.
// Ending in 71 breaks this. All zeros would satisfy it but is refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstructorRemoteCheckRule,
    testing::Values(RemoteCheckRow{"Empty", "", InstructorRemoteCheck::Accepted, "", ""},
                    RemoteCheckRow{"Blanks", "    ", InstructorRemoteCheck::Accepted, "", ""},
                    RemoteCheckRow{"SevenCharacters", "1234567", InstructorRemoteCheck::TooShort, kTooShort,
                                   kTooShortTitle},
                    RemoteCheckRow{"SevenAndBlank", "1234567 ", InstructorRemoteCheck::TooShort, kTooShort,
                                   kTooShortTitle},
                    RemoteCheckRow{"Valid", "12345670", InstructorRemoteCheck::Accepted, "", ""},
                    RemoteCheckRow{"WrongCheckDigits", "12345671", InstructorRemoteCheck::Invalid, kInvalid,
                                   kInvalidTitle},
                    RemoteCheckRow{"LeadingZeros", "0012ABB9", InstructorRemoteCheck::Accepted, "", ""},
                    RemoteCheckRow{"LeadingZerosSmallLetters", "0012abb9", InstructorRemoteCheck::Accepted, "", ""},
                    RemoteCheckRow{"AllZeros", "00000000", InstructorRemoteCheck::Invalid, kInvalid, kInvalidTitle},
                    RemoteCheckRow{"NotHex", "GGGGGGGG", InstructorRemoteCheck::Invalid, kInvalid, kInvalidTitle}),
    [](const testing::TestParamInfo<RemoteCheckRow>& row) { return row.param.name; });

// A character code as typed and the code the box receives; 0 means that the key is dropped.
struct KeyRow {
    const char* name;
    int typed;
    int kept;
};

class InstructorRemoteKeyFilter : public testing::TestWithParam<KeyRow> {};

TEST_P(InstructorRemoteKeyFilter, KeepsHexDigitsInCapitals)
{
    EXPECT_EQ(GeneralTab::filterInstructorRemoteKey(GetParam().typed), GetParam().kept);
}

// The digits and letters at both ends of the hex ranges are paired with their neighbour G, which
// is dropped. Backspace (8) and Enter (13) pass through, while the codes of Ctrl+C, Ctrl+V and
// Ctrl+X (3, 22 and 24) and Tab (9) do not.
INSTANTIATE_TEST_SUITE_P(Keys, InstructorRemoteKeyFilter,
                         testing::Values(KeyRow{"Digit0", '0', '0'}, KeyRow{"Digit9", '9', '9'},
                                         KeyRow{"CapitalA", 'A', 'A'}, KeyRow{"CapitalF", 'F', 'F'},
                                         KeyRow{"SmallAToCapital", 'a', 'A'}, KeyRow{"SmallFToCapital", 'f', 'F'},
                                         KeyRow{"SmallG", 'g', 0}, KeyRow{"CapitalG", 'G', 0}, KeyRow{"Minus", '-', 0},
                                         KeyRow{"Blank", ' ', 0}, KeyRow{"Backspace", 8, 8}, KeyRow{"Enter", 13, 13},
                                         KeyRow{"CtrlC", 3, 0}, KeyRow{"CtrlX", 24, 0}, KeyRow{"CtrlV", 22, 0},
                                         KeyRow{"Tab", 9, 0}, KeyRow{"UmlautA", 0xE4, 0}),
                         [](const testing::TestParamInfo<KeyRow>& row) { return row.param.name; });

TEST(InstructorRemoteTextFilter, PastedTextKeepsWhatTypingWouldKeep)
{
    // Letters come out in capitals and the rest falls away. The line break and the backspace go
    // too, although the key filter lets their codes 13 and 8 through: in a text they would be
    // characters, not actions.
    EXPECT_EQ(GeneralTab::filterInstructorRemoteText(QStringLiteral("12ab-g z\r\n9\b")), QStringLiteral("12AB9"));
    EXPECT_EQ(GeneralTab::filterInstructorRemoteText(QString()), QString());
}

// --- Reset ---

struct ResetRow {
    // The fields up to fromBar set the scene; the last three are what is expected of the file, the
    // messages and the bar.
    const char* name;
    const char* fileName; // "" for none
    bool removeFails;
    bool fromBar;
    bool deleted;
    const char* message; // "" for none
    int barMoves;
};

class ResetCommandBarPosition : public testing::TestWithParam<ResetRow> {};

constexpr const char* kResetDone = "The location of the Zantavox command bar has been reset successfully.";

TEST_P(ResetCommandBarPosition, DeletesTheWholeFile)
{
    const ResetRow& row = GetParam();
    TabFixture fx;
    const QString file = QString::fromUtf8(row.fileName);
    // A row without a file name leaves the folder without a position file, which is the case where
    // there is nothing to reset.
    if (!file.isEmpty())
        fx.course.write(file, "[frmCommand]\r\nTop=100\r\nLeft=200\r\n");
    fx.removeFails = row.removeFails;
    // Set after the tab was built, so the tab has to look at the bar when the reset runs.
    fx.bar.continueSessionFromSp = row.fromBar;

    fx.tab.resetCommandBarPosition();

    if (!file.isEmpty()) {
        EXPECT_EQ(fx.course.exists(file), !row.deleted);
    }
    EXPECT_EQ(fx.barMoves, row.barMoves);
    if (*row.message == '\0') {
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    } else {
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        // Only the start is compared. The text for a failed removal goes on after its colon, and
        // that part is not fixed by the table.
        EXPECT_TRUE(fx.boxes.shown().first().text.startsWith(QString::fromUtf8(row.message)))
            << fx.boxes.shown().first().text.toStdString();
        EXPECT_EQ(fx.boxes.shown().first().title, QStringLiteral("Zantavox"));
    }
}

// The bar moves only when the tab was opened from it and the file is gone: CannotDelete comes from
// the bar too, yet expects no move and a message with the reason. NoFileNoMessage stays silent and
// still. Two spellings of the file name must both be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResetCommandBarPosition,
    testing::Values(ResetRow{"NoFileNoMessage", "", false, true, false, "", 0},
                    ResetRow{"FromWelcome", "SCREENMASTER.INI", false, false, true, kResetDone, 0},
                    ResetRow{"FromBarMovesIt", "SCREENMASTER.INI", false, true, true, kResetDone, 1},
                    ResetRow{"FileNameCaseBlind", "ScreenMaster.ini", false, false, true, kResetDone, 0},
                    ResetRow{"CannotDelete", "SCREENMASTER.INI", true, true, false,
                             "The location of the Zantavox command bar could not be reset: ", 0}),
    [](const testing::TestParamInfo<ResetRow>& row) { return row.param.name; });

// --- The set-up button ---

TEST(WebVotingSetupButton, FollowsTheConfigurationFileAtEachActivation)
{
    TabFixture fx;
    fx.tab.activate();
    EXPECT_FALSE(fx.tab.setupEnabled());
    // Written after the first activation and in mixed case. The button stays disabled until the
    // next activation, which must find the file whatever its case.
    fx.course.write(QStringLiteral("Resources/Web_Voting_Config.INI"), "[WebVoting]\r\n");
    EXPECT_FALSE(fx.tab.setupEnabled()) << "only an activation looks";
    fx.tab.activate();
    EXPECT_TRUE(fx.tab.setupEnabled());
    // Stops the test if the file is still there, as the last expectation would then say nothing
    // about the tab.
    ASSERT_TRUE(QFile::remove(fx.course.path(QStringLiteral("Resources/Web_Voting_Config.INI"))));
    fx.tab.activate();
    EXPECT_FALSE(fx.tab.setupEnabled());
}

TEST(WebVotingSetupButton, OpensTheSetUpOnlyForACourseWithSettings)
{
    TabFixture fx;
    // Enables the button, so that what stops the first click is the course without settings and
    // not a disabled button.
    fx.course.write(QStringLiteral("Resources/web_voting_config.ini"), "[WebVoting]\r\n");
    fx.tab.activate();
    fx.tab.openWebVotingSetup();
    EXPECT_EQ(fx.setup.shown, 0);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().first(),
              (platform::MessageRequest{
                  QStringLiteral("Please set your Settings and Preferences for this course and then try again"),
                  QStringLiteral("Nimbuvo"), platform::MsgButtons::Ok, platform::MsgIcon::Information}));

    // No activation follows. The settings file is looked for at the click itself, unlike the
    // configuration file behind the button, so the second click opens the dialog and the message
    // count stays at one.
    fx.course.write(QStringLiteral("SessionData/CONFIG.CSV"), "\"COURSENAME\",\"P\",\"\"\r\n");
    fx.tab.openWebVotingSetup();
    EXPECT_EQ(fx.setup.shown, 1);
    EXPECT_EQ(fx.boxes.shown().size(), 1);
}

TEST(WebVotingSetupButton, DisabledDoesNothing)
{
    TabFixture fx;
    // The reverse of the case before: the course has settings but there is no web voting
    // configuration. A click that got through to a disabled button neither opens the dialog nor
    // shows a message.
    fx.course.write(QStringLiteral("SessionData/Config.csv"), "\"COURSENAME\",\"P\",\"\"\r\n");
    fx.tab.activate();
    fx.tab.openWebVotingSetup();
    EXPECT_EQ(fx.setup.shown, 0);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// --- The sign-up links ---

struct HostRow {
    // The host setting as it would stand in the file, and the address the web voting link must
    // lead to.
    const char* name;
    const char* setting;
    const char* webVotingUrl;
};

class SignUpHost : public testing::TestWithParam<HostRow> {};

TEST_P(SignUpHost, HttpOrHttpsHostsOnly)
{
    EXPECT_EQ(GeneralTab::signUpPageUrl(QString::fromUtf8(GetParam().setting), SignUpPage::WebVoting),
              QString::fromUtf8(GetParam().webVotingUrl));
}

// The page on the built-in host, expected when the setting is missing, blank or refused.
constexpr const char* kDefaultPage = "https://www.zantavox.org/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx";

// A setting gives only scheme, host and port; the page's path is added to it. A closing slash is
// dropped, letter case in scheme and host is levelled, and a host without a scheme gets https.
// Another scheme, a path with a query or a user name makes the tab refuse the whole setting and
// use the default page, not a repaired form of it. The text "NULL" counts as missing.
INSTANTIATE_TEST_SUITE_P(
    Settings, SignUpHost,
    testing::Values(
        HostRow{"Missing", "NULL", kDefaultPage}, HostRow{"Empty", "  ", kDefaultPage},
        HostRow{"Https", "https://intranet.example.edu", "https://intranet.example.edu/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx"},
        HostRow{"HttpKept", "http://example.org/", "http://example.org/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx"},
        HostRow{"SchemeCaseBlind", " HTTPS://Example.org ", "https://example.org/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx"},
        HostRow{"NoSchemeIsHttps", "example.org:8443", "https://example.org:8443/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx"},
        HostRow{"FtpRefused", "ftp://example.org", kDefaultPage},
        HostRow{"FileRefused", "file:///etc/passwd", kDefaultPage},
        HostRow{"ScriptRefused", "javascript:alert(1)", kDefaultPage},
        HostRow{"PathRefused", "https://example.org/elsewhere?x=1", kDefaultPage},
        HostRow{"UserInfoRefused", "https://user@example.org", kDefaultPage}),
    [](const testing::TestParamInfo<HostRow>& row) { return row.param.name; });

TEST(SignUpLinks, OpenTheirPagesOnTheInstalledHost)
{
    TabFixture fx;
    // There is no settings file yet, so the default host is used. The file written next takes
    // effect on the following click, which shows that the host is read at each opening.
    fx.tab.openSignUpPage(SignUpPage::WebVoting);
    fx.course.write(QStringLiteral("Resources/helpmaster.ini"),
                    "[HelpIndex]\r\nFrmPrefGeneral=general.htm\r\n[AppSettings]\r\nSignUpHost=http://host.example\r\n");
    // Makes the desktop report that the page did not open. The address is still recorded, so the
    // list below holds both.
    fx.desktop.setAnswer(false);
    fx.tab.openSignUpPage(SignUpPage::Satellite);
    EXPECT_EQ(fx.desktop.urls(),
              (QStringList{QString::fromUtf8(kDefaultPage),
                           QStringLiteral("http://host.example/dnn/Products/Orbela/tabid/232/Default.aspx")}));
    EXPECT_TRUE(fx.boxes.shown().isEmpty()) << "a page that does not open is not reported";
}

} // namespace
