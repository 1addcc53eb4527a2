/*
 * Drives SettingsDialog against fake tabs and pins which button stores, applies or drops the
 * edits. The fake tabs, the view callbacks and the hand-back all append to one shared journal, so
 * a test can compare the order of fills, reads, window switches and closing. A typical test opens
 * the dialog, changes the fakes' fields as a user would, presses a button by calling setForCourse,
 * setForSession or cancel, and then compares the course settings, the poll state, the parameters,
 * the flags and the file in a temporary course folder. Parameterised tests do the same for tables
 * of locked settings, typed texts and tab and button pairs.
 */
#include "polling/settings/SettingsDialog.h"

#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/SaveFile.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/settings/SettingsViews.h"
#include "tests/polling/settings/FakeSettingsTabs.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using polling::SettingsDialog;
using polling::SettingsLayout;
using polling::SettingsTabId;

const QString kConfig = QStringLiteral("SessionData/Config.csv");


// Member order matters here. Each object is declared after the ones it holds references to, and
// the dialog comes last, so it is built when everything it uses exists and is destroyed first.
class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest()
    {
        // The defaults go in first, so the two values below stand whatever the defaults put there.
        config.setDefaultCourseSettings(bar);
        config.settings().general.courseName = QStringLiteral("Old name");
        config.settings().general.instructorRemote = QStringLiteral("00C0FFEE");
        // Starts true, as while the dialog is open, so a test can see the set and cancel buttons
        // turn it off and a failed store leave it on.
        bar.settingPreferences = true;
        // The journal gets the window name rather than the tab id. The name depends on both tab
        // and layout, so one entry proves both.
        dialog.setView(SettingsDialog::View{
            .showTab = [this](SettingsTabId tab,
                              SettingsLayout layout) { journal << "show " + SettingsDialog::windowName(tab, layout); },
            .hideTab = [this](SettingsTabId tab,
                              SettingsLayout layout) { journal << "hide " + SettingsDialog::windowName(tab, layout); },
            .refreshTabs = [this] { journal << QStringLiteral("refresh"); }});
    }

    // The dialog opened in a layout, with the journal of the opening dropped.
    void open(SettingsLayout layout = SettingsLayout::Normal)
    {
        // Opening fills the tabs and journals that. Clearing afterwards lets a test compare the
        // whole journal with its own actions only.
        dialog.loadPreferenceForms(layout);
        journal.clear();
    }

    // A missing file reads as empty, so a test that expects old content also fails when the file
    // has gone.
    [[nodiscard]] QByteArray storedFile() const { return course.exists(kConfig) ? course.read(kConfig) : QByteArray(); }
    [[nodiscard]] QString parameter(const char* name) const
    {
        // The fallback text marks a parameter that was not set, which an empty string could not be
        // told from.
        return parameters.getParameter(QString::fromLatin1(name), QStringLiteral("<none>"));
    }

    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    // The saver below looks at this on every save, so a test can let one try fail and the next
    // succeed on the same dialog.
    bool saverFails = false;
    polling::CourseConfig config{{}, openCourse, [this](const QString& path, const foundation::DeviceWriter& writer) {
                                     if (saverFails)
                                         return foundation::FileResult::failure(QStringLiteral("No space left on device"));
                                     // Without the simulated failure the real saver runs, so the
                                     // tests read back a file that was really written.
                                     return foundation::saveWholeFile(path, writer);
                                 }};
    polling::PollState bar;
    // One object shared by the fake tabs, the dialog and the hand-back callback, so a change made
    // by one is seen by the others.
    polling::SettingsFlags flags;
    foundation::ParameterTable parameters;
    testsupport::ScriptedMessageBoxes boxes;
    // Must stay above the tabs, which take a reference to it.
    QStringList journal;
    settingstest::FakeTabs tabs{journal, flags};
    // Asked through a callback, so a test may change it after the opening.
    bool satellite = false;
    // Starts true because the dialog's callback can only clear it. A test that still finds it true
    // knows the callback did not run.
    bool rosterMessageShown = true;
    // The flags as the hand-back found them.
    std::optional<polling::SettingsFlags> flagsAtHandBack;
    // The general fake fills two roles, the General tab and the settings locked while a class
    // runs. That is why its "restore" entries appear in the same journal as its "read" entries.
    SettingsDialog dialog{{.course = config, .bar = bar, .flags = flags, .parameters = parameters, .boxes = boxes},
                          {.general = tabs.general,
                           .registrationAndExport = tabs.registrationAndExport,
                           .pollingSession = tabs.pollingSession,
                           .scoring = tabs.scoring,
                           .sessionLocked = tabs.general},
                          {.applySettingsAndShowCommandBar =
                               [this] {
                                   journal << QStringLiteral("hand-back");
                                   // Copies the flags at the moment of closing, so later changes
                                   // cannot hide what the receiver of the hand-back saw. The
                                   // optional stays empty as long as no hand-back took place.
                                   flagsAtHandBack = flags;
                               },
                           .welcomeCourseName = [] { return QStringLiteral("  Physics 101 "); },
                           .satelliteMode = [this] { return satellite; },
                           .clearRosterMessageShown = [this] { rosterMessageShown = false; }}};
};

TEST_F(SettingsDialogTest, OpeningNamesTheCourseAfterTheWelcomeWindowAndFillsTheTabsInOrder)
{
    // Calls the dialog directly, because open() would clear the journal entries this test is
    // about.
    dialog.loadPreferenceForms(SettingsLayout::LargeFonts);

    EXPECT_EQ(journal, (QStringList{"fill General", "fill PollingSession", "fill RegistrationAndExport", "fill Scoring",
                                    "refresh"}));
    // The welcome window's "  Physics 101 " loses its outer blanks and replaces "Old name". The
    // General fake shows the new name too, so the course is named before that tab is filled.
    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("Physics 101"));
    EXPECT_EQ(tabs.general.text, QStringLiteral("Physics 101"));
    EXPECT_EQ(dialog.layout(), SettingsLayout::LargeFonts);
}

TEST_F(SettingsDialogTest, TheReadBackChecksTheLockedSettingsFirstThenReadsTheTabsInOrder)
{
    open();
    bar.continueSession = true;
    // Row 1, letter 2, counted from A as 0, so this picks C while the poll state is still at 0.
    // With a class running, that is a locked change.
    tabs.general.selectFrequency(1, 2);
    satellite = true;

    // The read-back gets copies of the settings and the poll state, so the live ones are not its
    // target.
    polling::CourseSettings into = config.settings();
    polling::PollState intoBar = bar;
    dialog.readPreferenceForms(into, intoBar);

    // The restore must come before "read General", otherwise the tab would hand over the refused
    // letter. The reading order also differs from the filling order: Scoring comes before
    // RegistrationAndExport here.
    EXPECT_EQ(journal, (QStringList{"restore 0 0", "read General", "read PollingSession", "read Scoring",
                                    "read RegistrationAndExport", "refresh"}));
    // The mode was switched on only after the opening, so the dialog must have asked for it during
    // the read-back.
    EXPECT_TRUE(tabs.pollingSession.lastContext.satelliteMode);
}

TEST_F(SettingsDialogTest, EditsKeptAcrossTabSwitchesAreAllStoredFromAThirdTab)
{
    open();
    tabs.general.text = QStringLiteral("Chemistry");
    dialog.switchTab(SettingsTabId::General, SettingsTabId::Scoring);
    tabs.scoring.text = QStringLiteral("3");
    dialog.switchTab(SettingsTabId::Scoring, SettingsTabId::General);
    dialog.switchTab(SettingsTabId::General, SettingsTabId::RegistrationAndExport);
    tabs.registrationAndExport.text = QStringLiteral("s3cret");
    dialog.switchTab(SettingsTabId::RegistrationAndExport, SettingsTabId::PollingSession);

    // Switching neither fills nor reads.
    EXPECT_EQ(journal, (QStringList{"hide FrmPrefGeneral", "show FrmPrefScore", "hide FrmPrefScore",
                                    "show FrmPrefGeneral", "hide FrmPrefGeneral", "show FrmRegistrationExport",
                                    "hide FrmRegistrationExport", "show frmPrefQuestion"}));
    // Switching from a tab to itself must add no hide and show pair, so the eight entries of the
    // four real switches remain.
    dialog.switchTab(SettingsTabId::PollingSession, SettingsTabId::PollingSession);
    EXPECT_EQ(journal.size(), 8) << "the own tab's button does nothing";

    // Stored from a tab that was not edited. The three edits sit in other, hidden tabs, so storing
    // has to read every tab and not just the visible one.
    ASSERT_TRUE(dialog.setForCourse(SettingsTabId::PollingSession));

    const QByteArray file = storedFile();
    // Each setting is a row of three quoted fields: the key, the value and an empty third one.
    EXPECT_TRUE(file.contains("\"COURSENAME\",\"Chemistry\",\"\""));
    EXPECT_TRUE(file.contains("\"PARTICIPATIONPOINTS\",\"3\",\"\""));
    EXPECT_TRUE(file.contains("\"WEBCODE\",\"s3cret\",\"\""));
    EXPECT_EQ(config.settings().scoring.participationPoints, QStringLiteral("3"));
    EXPECT_EQ(parameter("CourseName"), QStringLiteral("Chemistry"));
    EXPECT_EQ(parameter("WebCode"), QStringLiteral("s3cret"));
    // The window is hidden before control goes back, so the receiver never runs with the settings
    // window still showing.
    EXPECT_EQ(journal.mid(journal.size() - 2), (QStringList{"hide frmPrefQuestion", "hand-back"}));
    // Stops the test here if no hand-back came, since the next lines dereference the optional.
    ASSERT_TRUE(flagsAtHandBack);
    EXPECT_FALSE(flagsAtHandBack->settingsForSessionOnly);
    EXPECT_FALSE(flagsAtHandBack->settingsCancelled);
    EXPECT_FALSE(bar.settingPreferences);
}

TEST_F(SettingsDialogTest, SetForThisSessionAppliesTheEditsAndWritesNoFile)
{
    // An existing file makes the check meaningful: it must come out byte for byte the same, not
    // merely be absent.
    course.write(kConfig, "\"COURSENAME\",\"Old name\",\"\"\r\n");
    open();
    tabs.general.text = QStringLiteral("Chemistry");
    // Row 2, letter 3. Counted from A as 0 this is D in the settings, and the same 3 arrives in
    // bar.baseRoom.
    tabs.general.selectFrequency(2, 3);

    dialog.setForSession(SettingsTabId::General);

    EXPECT_EQ(storedFile(), QByteArray("\"COURSENAME\",\"Old name\",\"\"\r\n"));
    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("Chemistry"));
    EXPECT_EQ(config.settings().general.frequency2, QStringLiteral("D"));
    EXPECT_EQ(bar.baseRoom, 3);
    EXPECT_EQ(parameter("CourseName"), QStringLiteral("Chemistry"));
    EXPECT_TRUE(flags.settingsForSessionOnly);
    EXPECT_FALSE(bar.settingPreferences);
    EXPECT_EQ(journal.mid(journal.size() - 2), (QStringList{"hide FrmPrefGeneral", "hand-back"}));
}

// The parameter is the value of settingsForSessionOnly before the dialog opens. Cancelling must
// leave either value as it was.
class CancelTest : public SettingsDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelTest, StoresAndAppliesNothingAndKeepsTheSessionOnlyFlag)
{
    flags.settingsForSessionOnly = GetParam();
    course.write(kConfig, "\"COURSENAME\",\"Old name\",\"\"\r\n");
    open();
    // Taken after open(), because the opening itself already replaces "Old name" with the welcome
    // window's name. A copy taken earlier would differ without any fault of cancel.
    const polling::CourseSettings before = config.settings();
    const int frequencyBefore = bar.baseFrequency;
    tabs.general.text = QStringLiteral("Chemistry");
    tabs.general.selectFrequency(1, 3);
    tabs.scoring.text = QStringLiteral("9");

    dialog.cancel(SettingsTabId::Scoring);

    // No "restore", "read" or "refresh" entry may appear: the edits are dropped by not asking the
    // tabs at all.
    EXPECT_EQ(journal, (QStringList{"hide FrmPrefScore", "hand-back"})) << "nothing read";
    EXPECT_EQ(config.settings(), before);
    EXPECT_EQ(bar.baseFrequency, frequencyBefore);
    // Neither opening nor cancelling sets a parameter, so the table is still empty.
    EXPECT_EQ(parameters.count(), 0);
    EXPECT_EQ(storedFile(), QByteArray("\"COURSENAME\",\"Old name\",\"\"\r\n"));
    ASSERT_TRUE(flagsAtHandBack);
    EXPECT_TRUE(flagsAtHandBack->settingsCancelled);
    EXPECT_EQ(flags.settingsForSessionOnly, GetParam());
    EXPECT_FALSE(bar.settingPreferences);
    EXPECT_TRUE(rosterMessageShown);

    // The next opening shows the stored values again.
    open();
    // The typed "9" lived only in the fake tab, and the new filling overwrites it with the stored
    // value.
    EXPECT_EQ(tabs.scoring.text, before.scoring.participationPoints);
}

// GoogleTest builds the test name from this text and accepts only letters, digits and underscores
// in it.
std::string sessionOnlyName(const ::testing::TestParamInfo<bool>& row)
{
    return row.param ? "SetForSessionEarlier" : "NotSetEarlier";
}

INSTANTIATE_TEST_SUITE_P(SessionOnlyBefore, CancelTest, ::testing::Bool(), sessionOnlyName);

// --- The refusals while a class runs ---

struct LockedRow {
    std::string name;
    // Copied to bar.continueSession, the switch that turns the locks on.
    bool classRunning;
    int selectFrequency; // the letter clicked on row 1, or -1
    // Written into the box for every row, so a row that means "not touched" has to repeat the
    // stored remote.
    QString typedRemote;
    // The expected message texts in the order they appear; empty when nothing is refused.
    QStringList messages;
    QString storedFrequency1;
    QString storedRemote;
};

class LockedSettings : public SettingsDialogTest, public ::testing::WithParamInterface<LockedRow> {};

TEST_P(LockedSettings, AreRefusedInOrderAndTheOtherEditsStillApply)
{
    const LockedRow& row = GetParam();
    // The letter in the settings and the index in the poll state must name the same frequency: B
    // is 1.
    config.settings().general.frequency1 = QStringLiteral("B");
    bar.baseFrequency = 1;
    bar.continueSession = row.classRunning;
    open();
    if (row.selectFrequency >= 0)
        tabs.general.selectFrequency(1, row.selectFrequency);
    tabs.general.remote = row.typedRemote;
    // An edit that no lock covers. Every row expects it to be applied, so a refusal may drop only
    // the refused setting.
    tabs.scoring.text = QStringLiteral("4");

    // Pressed on the Scoring tab although the locked settings belong to General, so the locks hold
    // whichever tab is showing.
    dialog.setForSession(SettingsTabId::Scoring);

    EXPECT_EQ(boxes.texts(), row.messages);
    for (const platform::MessageRequest& box : boxes.shown()) {
        EXPECT_EQ(box.title, SettingsDialog::kLockedTitle);
        EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
    }
    EXPECT_EQ(config.settings().general.frequency1, row.storedFrequency1);
    EXPECT_EQ(config.settings().general.instructorRemote, row.storedRemote);
    EXPECT_EQ(config.settings().scoring.participationPoints, QStringLiteral("4"));
    // Only rows that expect the frequency message look at the selection. The refused letter must
    // be replaced by index 1, the B in use, and must not count as a change.
    if (row.messages.contains(SettingsDialog::kFrequencyLockedText)) {
        EXPECT_FALSE(flags.frequencyChanged);
        EXPECT_EQ(tabs.general.frequency1, std::optional<int>(1)) << "the letter in use is selected again";
    }
    // A refusal does not keep the dialog open: closing still comes last.
    EXPECT_EQ(journal.last(), QStringLiteral("hand-back"));
}

const QString kFrequencyText = SettingsDialog::kFrequencyLockedText;
const QString kRemoteText = SettingsDialog::kInstructorRemoteLockedText;

// Letters count from 0, so 3 becomes "D" when no class runs. During a class, 0 or 2 differs from
// the stored B and is refused. The remote is compared without regard to case and outer blanks: "
// 00c0ffee " equals "00C0FFEE" and raises no message, yet it is stored just as typed. "123456" is
// a real change, so the stored remote stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, LockedSettings,
    ::testing::Values(
        LockedRow{"BeforeAClassEverythingIsAccepted", false, 3, "ABCDEF", {}, "D", "ABCDEF"},
        LockedRow{"NothingChangedNoMessage", true, -1, "00C0FFEE", {}, "B", "00C0FFEE"},
        LockedRow{"RemoteInOtherCaseWithBlanksIsNoChange", true, -1, " 00c0ffee ", {}, "B", " 00c0ffee "},
        LockedRow{"FrequencyRefused", true, 0, "00C0FFEE", {kFrequencyText}, "B", "00C0FFEE"},
        LockedRow{"RemoteRefusedAndShownAsStored", true, -1, "123456", {kRemoteText}, "B", "00C0FFEE"},
        LockedRow{"BothRefusedFrequencyFirst", true, 2, "123456", {kFrequencyText, kRemoteText}, "B", "00C0FFEE"}),
    rowName<LockedRow>);

TEST_F(SettingsDialogTest, AStoredEStaysEUnlessAnotherLetterIsChosenWhichIsRefusedDuringAClass)
{
    config.settings().general.frequency1 = QStringLiteral("E");
    bar.baseFrequency = 4;
    bar.continueSession = true;
    open();
    // The stored E has index 4, but the row has no button for it. An empty selection therefore has
    // to mean "unchanged" and must not be taken for A or for an attempt to change a locked
    // setting.
    ASSERT_FALSE(tabs.general.frequency1) << "E is not offered: no letter selected";
    tabs.scoring.text = QStringLiteral("2");

    dialog.setForSession(SettingsTabId::General);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(config.settings().general.frequency1, QStringLiteral("E"));
    EXPECT_EQ(bar.baseFrequency, 4) << "saving another setting keeps the receiver on E";

    // Choosing A during the class: refused, and the row is cleared rather than moved past D.
    bar.continueSession = true;
    // Opening again refills the fakes, which leaves row 1 empty, and clears the journal before the
    // refused choice.
    open();
    tabs.general.selectFrequency(1, 0);
    dialog.setForSession(SettingsTabId::General);
    EXPECT_EQ(boxes.texts(), QStringList{SettingsDialog::kFrequencyLockedText});
    // The first number is the frequency in use, 4 for E. Since no button matches it, restoring
    // leaves the row without a selection.
    EXPECT_TRUE(journal.contains(QStringLiteral("restore 4 0")));
    EXPECT_FALSE(tabs.general.frequency1);
    EXPECT_FALSE(flags.frequencyChanged);
    EXPECT_EQ(config.settings().general.frequency1, QStringLiteral("E"));
    EXPECT_EQ(bar.baseFrequency, 4);
}

// --- Set For Course that cannot write ---

TEST_F(SettingsDialogTest, ASetForCourseThatCannotWriteKeepsTheFileAppliesNothingAndStaysOpen)
{
    const QByteArray old = "\"COURSENAME\",\"Old name\",\"\"\r\n\"FREQUENCY1\",\"A\",\"\"\r\n";
    course.write(kConfig, old);
    // Set beforehand, so the check further down shows that a failed store does not clear it.
    flags.settingsForSessionOnly = true;
    open();
    const polling::CourseSettings before = config.settings();
    tabs.general.text = QStringLiteral("Chemistry");
    tabs.general.selectFrequency(1, 2);
    // Switched on only after the opening, so the failure hits the store and nothing before it.
    saverFails = true;

    // This tab is chosen because its set buttons clear the roster message. Finding the message
    // flag still true afterwards shows that the failure stopped that step too.
    EXPECT_FALSE(dialog.setForCourse(SettingsTabId::RegistrationAndExport));

    EXPECT_EQ(storedFile(), old);
    ASSERT_EQ(boxes.shown().size(), 1);
    const platform::MessageRequest& box = boxes.shown().first();
    // The message shows the path with the platform's own separators, for example backslashes on
    // Windows, so the expected path is converted the same way.
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(config.configPath()))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("No space left on device")));
    EXPECT_TRUE(box.text.endsWith(SettingsDialog::kNotStoredText));
    EXPECT_EQ(box.title, SettingsDialog::kNotStoredTitle);
    EXPECT_EQ(config.settings(), before);
    // Letter 2 was chosen but must not reach the poll state: nothing is applied unless the file
    // was written first.
    EXPECT_EQ(bar.baseFrequency, 0);
    EXPECT_EQ(parameters.count(), 0);
    EXPECT_TRUE(bar.settingPreferences) << "the dialog stays open";
    EXPECT_TRUE(flags.settingsForSessionOnly);
    EXPECT_TRUE(rosterMessageShown);
    EXPECT_FALSE(journal.contains(QStringLiteral("hide FrmRegistrationExport")));
    EXPECT_FALSE(flagsAtHandBack);

    // The edits are still there for the next try.
    saverFails = false;
    // Nothing is typed again. "Chemistry" and letter 2 are still in the fakes, so this try stores
    // the name, "C" and a base frequency of 2.
    EXPECT_TRUE(dialog.setForCourse(SettingsTabId::RegistrationAndExport));
    EXPECT_TRUE(storedFile().contains("\"COURSENAME\",\"Chemistry\",\"\""));
    EXPECT_EQ(config.settings().general.frequency1, QStringLiteral("C"));
    EXPECT_EQ(bar.baseFrequency, 2);
    EXPECT_FALSE(rosterMessageShown);
}

// --- RosterMessageShown ---

enum class Button { Course, Session, Cancel };

class RosterMessage : public SettingsDialogTest,
                      public ::testing::WithParamInterface<std::tuple<SettingsTabId, Button>> {};

TEST_P(RosterMessage, IsClearedOnlyByTheSetButtonsOfTheRegistrationAndExportTab)
{
    const auto [tab, button] = GetParam();
    open();
    switch (button) {
    case Button::Course:
        ASSERT_TRUE(dialog.setForCourse(tab));
        break;
    case Button::Session:
        dialog.setForSession(tab);
        break;
    case Button::Cancel:
        dialog.cancel(tab);
        break;
    }
    // Both conditions are needed: the right tab with Cancel keeps the flag, and so does a set
    // button on another tab.
    const bool setOnRegistration = tab == SettingsTabId::RegistrationAndExport && button != Button::Cancel;
    EXPECT_EQ(rosterMessageShown, !setOnRegistration);
}

std::string tabAndButtonName(const ::testing::TestParamInfo<std::tuple<SettingsTabId, Button>>& row)
{
    // Both arrays are indexed by the enumerator's value, so they must keep the order of their
    // enums; Button::Session is 1 and gives "Session". A new enumerator needs a name here, or the
    // index runs past the end.
    static const char* const tabNames[] = {"General", "RegistrationAndExport", "PollingSession", "Scoring"};
    static const char* const buttonNames[] = {"Course", "Session", "Cancel"};
    return std::string(tabNames[static_cast<int>(std::get<0>(row.param))])
        + buttonNames[static_cast<int>(std::get<1>(row.param))];
}

// Combine pairs each tab with each of the three buttons, so a tab added to kTabOrder is covered at
// once.
INSTANTIATE_TEST_SUITE_P(TabsAndButtons, RosterMessage,
                         ::testing::Combine(::testing::ValuesIn(SettingsDialog::kTabOrder),
                                            ::testing::Values(Button::Course, Button::Session, Button::Cancel)),
                         tabAndButtonName);

// --- Typed texts ---

struct TypedRow {
    std::string name;
    QString typed;
    // The exact text expected in the settings, including any blanks that replaced other
    // characters.
    QString stored;
};

class TypedText : public SettingsDialogTest, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(TypedText, CannotChangeTheShapeOfTheSettingsFile)
{
    open();
    tabs.general.text = GetParam().typed;

    ASSERT_TRUE(dialog.setForCourse(SettingsTabId::General));

    EXPECT_EQ(config.settings().general.courseName, GetParam().stored);
    // Only the parameter is trimmed. For "  Physics" the settings and the file keep both leading
    // blanks while the parameter holds "Physics".
    EXPECT_EQ(parameter("CourseName"), GetParam().stored.trimmed());
    // The pattern runs on to the opening quote of the following row, so it also proves that the
    // typed text did not break or shift the line end.
    EXPECT_TRUE(storedFile().contains("\"COURSENAME\",\"" + GetParam().stored.toLatin1() + "\",\"\"\r\n\""));
}

// Characters are replaced one for one, so the length stays the same: "\r\n" becomes two blanks and
// the final "\n" one more, giving "Bio  II ". The literal with \x01 is split because the C after
// it would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, TypedText,
    ::testing::Values(TypedRow{"DoubleQuoteBecomesSingle", "Bio \"honours\"", "Bio 'honours'"},
                      TypedRow{"LineBreaksBecomeBlanks", "Bio\r\nII\n", "Bio  II "},
                      TypedRow{"OtherControlCharactersBecomeBlanks", QStringLiteral("A\tB\x01" "C\x7f"), "A B C "},
                      TypedRow{"CommasStay", "Physics, section 2", "Physics, section 2"},
                      TypedRow{"LeadingBlanksStay", "  Physics", "  Physics"}),
    rowName<TypedRow>);

// The clean-up is not tied to writing the file: the session button stores the same replaced texts,
// for example "2\n\"5" as "2 '5".
TEST_F(SettingsDialogTest, EveryTypedSettingIsMadeStorableAlsoForThisSession)
{
    open();
    tabs.general.remote = QStringLiteral("AB\"12\r");
    tabs.scoring.text = QStringLiteral("2\n\"5");
    tabs.registrationAndExport.text = QStringLiteral("co\"de\x02");

    dialog.setForSession(SettingsTabId::General);

    EXPECT_EQ(config.settings().general.instructorRemote, QStringLiteral("AB'12 "));
    EXPECT_EQ(config.settings().scoring.participationPoints, QStringLiteral("2 '5"));
    EXPECT_EQ(config.settings().registrationAndExport.webCode, QStringLiteral("co'de "));
}

// --- The layout ---

TEST_F(SettingsDialogTest, TheLayoutChosenAtOpeningServesTheWholeDialog)
{
    open(SettingsLayout::LargeFonts);
    dialog.switchTab(SettingsTabId::General, SettingsTabId::Scoring);
    dialog.switchTab(SettingsTabId::Scoring, SettingsTabId::RegistrationAndExport);
    dialog.cancel(SettingsTabId::RegistrationAndExport);
    // The layout is given once, at the opening, yet every later switch and the closing use the
    // 120DPI window names.
    EXPECT_EQ(journal, (QStringList{"hide FrmGeneral_120DPI", "show frmScore_120DPI", "hide frmScore_120DPI",
                                    "show frmRegistrationAndExport_120DPI", "hide frmRegistrationAndExport_120DPI",
                                    "hand-back"}));

    // The next opening chooses again.
    open(SettingsLayout::Normal);
    dialog.switchTab(SettingsTabId::General, SettingsTabId::PollingSession);
    EXPECT_EQ(journal, (QStringList{"hide FrmPrefGeneral", "show frmPrefQuestion"}));
}

} // namespace
