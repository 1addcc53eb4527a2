/*
 * Drives the command bar's button and menu handlers against a fake bar window and checks what they
 * leave behind. A test sets up the fixture's shared state, presses a button through the commands
 * object, then reads the call lists, flags and recorded message boxes. Menu tests go one step
 * further: a real PopupMenu raises its events into the same commands object, so a press on the
 * menu travels through both. Since the call lists are compared whole in many tests, both a missing
 * call and an extra one fail them, and so does a changed order.
 */
#include "polling/session_window/CommandBarCommands.h"
#include "polling/session_window/CommandBarView.h"
#include "polling/session_window/PopupMenu.h"
#include "tests/polling/session_window/CommandBarFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using platform::MsgAnswer;
using polling::CommandBarBoxes::minimiseText;
using polling::CommandBarBoxes::onTheFlyCloseText;
using polling::TwipsFrame;
using polling::TwipsPoint;

namespace {


// The bar window as its commands drive it: its state, and its calls in order.
class RecordingBarView final : public polling::CommandBarView {
public:
    // Keeps a reference, so the poll state must outlive the view. Here it is an inherited fixture
    // member, built before the view and destroyed after it.
    explicit RecordingBarView(const polling::PollState& state) : state_(state) {}

    // Reads the caption at the moment of the notification, so a handler that notifies before it
    // changes the state records the old caption and fails the test.
    void startTextChanged() override { startTexts << state_.startButtonCaption(); }
    // The empty overrides here and below leave no trace; a test that has to see one of these calls
    // must first make it record.
    void setStartEnabled(bool) override {}
    void setLoanEnabled(bool) override {}
    void setMinimiseEnabled(bool) override {}
    void setDisplayText(const QString& text) override { display = text; }
    [[nodiscard]] QString clockText() const override { return clock; }
    void setClockText(const QString& text) override { clock = text; }
    void setClockBackColor(polling::Rgb) override {}
    void setClockVisible(bool) override {}
    void setCountText(const QString&) override {}
    void setCountVisible(bool) override {}
    void showClock() override { calls << QStringLiteral("showClock"); }
    void hideClock() override { calls << QStringLiteral("hideClock"); }
    void applyCommandBarSize() override {}
    void makeTopMost() override { calls << QStringLiteral("makeTopMost"); }

    void applyInitialLooks() override {}
    void growForm() override {}
    void shrinkForm() override {}
    void setDisplayEnabled(bool) override {}
    void setBarButtonFonts() override {}
    [[nodiscard]] TwipsFrame frame() const override { return bar; }
    // Moves change the frame but add nothing to the call list, so tests check the position through
    // bar and whole-list comparisons are not disturbed by them.
    void setTop(int twips) override { bar.top = twips; }
    void setLeft(int twips) override { bar.left = twips; }
    void showBar() override
    {
        visible = true;
        calls << QStringLiteral("showBar");
    }
    void hideBar() override
    {
        visible = false;
        calls << QStringLiteral("hideBar");
    }
    [[nodiscard]] bool barVisible() const override { return visible; }

    [[nodiscard]] QString displayText() const override { return display; }
    // Left, top, width and height inside the bar, in twips. The expected menu positions in the
    // tests are worked out from these numbers.
    [[nodiscard]] polling::TwipsRect loanButton() const override { return {2500, 90, 185, 255}; }
    void openMenu(TwipsPoint at) override
    {
        menuLoaded = true;
        menuAt = at;
        calls << QStringLiteral("openMenu %1,%2").arg(at.left).arg(at.top);
    }
    void hideMenu() override
    {
        // Hiding keeps menuLoaded set, so a later closeMenu is still recorded. With no menu loaded
        // neither call is recorded, which lets handlers close the menu as a precaution without
        // changing the expected lists.
        if (menuLoaded)
            calls << QStringLiteral("hideMenu");
    }
    void closeMenu() override
    {
        if (menuLoaded)
            calls << QStringLiteral("closeMenu");
        menuLoaded = false;
    }
    void runMinimisedBar() override
    {
        // Recorded before the callback runs, so whatever the restore does appears after this
        // entry. The callback runs inside the call, which means the minimise handler has not yet
        // returned when a test restores the bar from it.
        calls << QStringLiteral("runMinimisedBar");
        if (whileMinimised)
            whileMinimised();
    }

    QString display = QStringLiteral("DISPLAY");
    QString clock = QStringLiteral("0:00");
    TwipsFrame bar{1500, 3000, 2880, 435};
    bool visible = true;
    bool menuLoaded = false;
    TwipsPoint menuAt;
    QStringList startTexts;
    QStringList calls;
    // What happens while the minimised bar is up (its restore button, typically).
    std::function<void()> whileMinimised;

private:
    const polling::PollState& state_;
};

// Each test gets a fresh view and commands object on top of the simulated receiver. Parameterised
// suites derive from this class so that they start from the same state.
class CommandBarCommandsTest : public bartest::CommandBarFixture {
protected:
    // The menu as the bar loads it, raising its events into the commands.
    polling::PopupMenu openMenu()
    {
        // Opens the menu through the real button press, so that the commands object knows it is
        // shown. The call list is then cleared, and tests compare just what the menu choice itself
        // causes. EXPECT is used because the ASSERT macros need a function that returns void.
        commands.onLoanClicked();
        EXPECT_TRUE(commands.menuShown());
        view.calls.clear();
        return polling::PopupMenu({.clock = clock,
                                   .satellite = satellite,
                                   .settingsFlags = settingsFlags,
                                   .neighbours = neighbours,
                                   .events = commands});
    }

    // The view has to stay declared before the commands, which are constructed with a reference to
    // it; members are built in this order and destroyed in reverse.
    RecordingBarView view{pollState};
    polling::CommandBarCommands commands{view, barServices(), barHooks()};
};

// --- DISPLAY / HIDE ---

TEST_F(CommandBarCommandsTest, DisplayShowsTheChartAndHideUnloadsBothCharts)
{
    commands.onDisplayClicked();
    EXPECT_EQ(view.display, "HIDE");
    EXPECT_EQ(histogram.calls, (QStringList{"showTopMost"}));

    // Gives the second press something to unload: both charts and the answer strip must go, not
    // just the chart that the first press opened.
    compareChart.loaded = compareChart.visible = true;
    strip.loaded = true;
    commands.onDisplayClicked();
    EXPECT_EQ(view.display, "DISPLAY");
    EXPECT_FALSE(histogram.loaded);
    EXPECT_FALSE(compareChart.loaded);
    EXPECT_EQ(strip.unloads, 1);
}

// The caption read HIDE of a chart still shown that the teacher cannot see (left on a workspace
// the teacher has left): one press shows it where the teacher is, the compare chart left alone.
TEST_F(CommandBarCommandsTest, DisplayBringsAChartTheTeacherCannotSeeAtOnePress)
{
    // The caption alone would ask for a hide. Loaded but not visible is the state that makes the
    // press show the chart instead, so the caption stays HIDE and the compare chart stays loaded.
    view.display = QStringLiteral("HIDE");
    histogram.loaded = true;
    histogram.visible = false;
    compareChart.loaded = compareChart.visible = true;
    commands.onDisplayClicked();
    EXPECT_EQ(view.display, "HIDE");
    EXPECT_EQ(histogram.calls, (QStringList{"showTopMost"}));
    EXPECT_TRUE(compareChart.loaded);
}

// One clock text and whether hiding the chart also hides the clock. The name becomes part of the
// test's name, where googletest accepts just letters, digits and underscores, and it must be
// unique within the suite.
struct HideRow {
    std::string name;
    QString clock;
    bool hidesClock;
};

class HideTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<HideRow> {};

TEST_P(HideTest, HideTakesTheClockAlongOnlyAfterAStop)
{
    // Lower case and outer spaces still count as HIDE: the press ends with DISPLAY, as it does for
    // the plain caption.
    view.display = QStringLiteral(" hide ");
    view.clock = GetParam().clock;
    commands.onDisplayClicked();
    EXPECT_EQ(view.display, "DISPLAY");
    EXPECT_EQ(view.calls.contains("hideClock"), GetParam().hidesClock);
}

// Unlike the caption, the clock text is compared with its case: "Done" hides the clock, "DONE"
// does not, and neither does a running time such as "0:12".
INSTANTIATE_TEST_SUITE_P(Clock, HideTest,
                         ::testing::Values(HideRow{"StoppedPoll", "Done", true}, HideRow{"RunningPoll", "0:12", false},
                                           HideRow{"DoneInOtherCase", "DONE", false}),
                         rowName<HideRow>);

TEST_F(CommandBarCommandsTest, DisplayClosesAnOpenMenu)
{
    commands.onLoanClicked();
    ASSERT_TRUE(view.menuLoaded);
    commands.onDisplayClicked();
    EXPECT_FALSE(view.menuLoaded);
    EXPECT_FALSE(commands.menuShown());
}

// --- What a satellite and the final-vote wait hold back ---

struct HeldRow {
    std::string name;
    bool satellite;
    bool finalVoteWait;
};

// Either hold is enough by itself, so each row sets one and leaves the other off.
class HeldBarTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<HeldRow> {};

TEST_P(HeldBarTest, DisplayAndLoanDoNothing)
{
    satellite.satelliteMode = GetParam().satellite;
    controller.finalVoteWait().setEnabled(GetParam().finalVoteWait);
    // Far out to the right and bottom, so that a Loan press which went on to place the bar could
    // show up as a changed left edge. Still finding 20000 afterwards means that the press stopped
    // before that step.
    view.bar = {20000, 20000, 2880, 435};
    commands.onDisplayClicked();
    commands.onLoanClicked();
    EXPECT_EQ(view.display, "DISPLAY");
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_TRUE(histogram.calls.isEmpty());
    EXPECT_FALSE(commands.menuShown());
    EXPECT_EQ(view.bar.left, 20000);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldBarTest,
                         ::testing::Values(HeldRow{"Satellite", true, false}, HeldRow{"FinalVoteWait", false, true}),
                         rowName<HeldRow>);

TEST_F(CommandBarCommandsTest, ExitButtonHidesTheChartAndAsksToExit)
{
    // Only the difference counts, so pumps made during set-up do not matter. The exit path lets
    // events run twice.
    const int pumps = clock.pumps();
    commands.onQuitClicked();
    EXPECT_EQ(histogram.calls, (QStringList{"hide"}));
    EXPECT_EQ(clock.pumps() - pumps, 2);
    // The two digits are the bool arguments: checkTimer is false and displayCloseMessage is true.
    EXPECT_EQ(actions.calls, (QStringList{"PerformExit 0 1"}));
}

TEST_F(CommandBarCommandsTest, ExitButtonOfASatelliteOnlyHidesTheChart)
{
    satellite.satelliteMode = true;
    commands.onQuitClicked();
    EXPECT_EQ(histogram.calls, (QStringList{"hide"}));
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST_F(CommandBarCommandsTest, StartAndTimeButtonsGoToThePollLogic)
{
    commands.onStartClicked();
    commands.onAddTimeClicked();
    commands.onSubtractTimeClicked();
    // The three clicks go out through the fixture's hooks, whose names for them are listed here in
    // the order of the presses.
    EXPECT_EQ(hookCalls, (QStringList{"startClicked", "addTime", "subtractTime"}));
}

// --- LOAN/REGISTER and the menu's place ---

TEST_F(CommandBarCommandsTest, LoanOpensTheMenuBelowTheButtonAndASecondPressClosesIt)
{
    commands.onLoanClicked();
    // The menu goes 10 twips beyond the button's lower right corner: 1500 + 2500 + 185 + 10 = 4195
    // across and 3000 + 90 + 255 + 10 = 3355 down.
    EXPECT_EQ(view.calls, (QStringList{"openMenu 4195,3355"}));
    EXPECT_TRUE(commands.menuShown());
    commands.onLoanClicked();
    EXPECT_EQ(view.calls, (QStringList{"openMenu 4195,3355", "hideMenu", "closeMenu"}));
    EXPECT_FALSE(commands.menuShown());
}

TEST_F(CommandBarCommandsTest, LoanPullsTheBarBackOnASmallScreenBeforePlacingTheMenu)
{
    screen.setSize(QSize(1024, 768));
    view.bar = {20000, 20000, 2880, 435};
    commands.onLoanClicked();
    EXPECT_EQ(view.bar.left, 9240);
    EXPECT_EQ(view.bar.top, 9645);
    // The menu is placed from the corrected frame: 9240 + 2500 + 185 + 10 = 11935 and 9645 + 90 +
    // 255 + 10 = 10000. Placing it before moving the bar would still use 20000 and put it far away
    // from the button.
    EXPECT_EQ(view.menuAt, (TwipsPoint{9240 + 2500 + 185 + 10, 9645 + 90 + 255 + 10}));
}

TEST_F(CommandBarCommandsTest, MouseOverStartOrDisplayClosesTheMenuAndTheAnswerStrip)
{
    commands.onLoanClicked();
    strip.loaded = true;
    commands.onStartOrDisplayMouseMoved();
    EXPECT_FALSE(commands.menuShown());
    EXPECT_FALSE(view.menuLoaded);
    EXPECT_EQ(strip.unloads, 1);
}

TEST_F(CommandBarCommandsTest, AMenuThatClosedItselfOpensAgainAtOnce)
{
    polling::PopupMenu menu = openMenu();
    menu.load();
    menu.activate({});
    // Moves on by exactly the limit, so reaching it is already enough for the menu to close
    // itself.
    clock.advance(polling::PopupMenu::kSelfCloseMs);
    menu.checkSelfClose();
    EXPECT_FALSE(commands.menuShown());
    EXPECT_EQ(view.calls, (QStringList{"closeMenu"}));
    // A single press must open the menu. If the commands still believed it was shown, this press
    // would be taken as the closing one and the user would have to press twice.
    commands.onLoanClicked();
    EXPECT_TRUE(commands.menuShown());
    EXPECT_TRUE(view.menuLoaded);
}

TEST_F(CommandBarCommandsTest, ARightPressOnTheCountOpensTheRollCall)
{
    commands.onCountRightPressed();
    EXPECT_TRUE(rollCall.visible);
}

TEST_F(CommandBarCommandsTest, WithoutTheRollCallWindowTheCountOpensNothing)
{
    neighbours.rollCall = false;
    // A second commands object is built after the flag is cleared, so the result does not depend
    // on whether the flag is read at construction or at the click.
    polling::CommandBarCommands withoutRollCall{view, barServices(), barHooks()};
    withoutRollCall.onCountRightPressed();
    EXPECT_FALSE(rollCall.visible);
}

// --- Minimise and restore ---

TEST_F(CommandBarCommandsTest, MinimiseStopsTheTickAndRestoreClearsTheReceiversBuffer)
{
    grid.loaded = true;
    // Both start as true, the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool tickWhileMinimised = true;
    bool barVisibleWhileMinimised = true;
    view.whileMinimised = [&] {
        tickWhileMinimised = receiverTick.tickTimer().isEnabled();
        barVisibleWhileMinimised = view.visible;
        // Empties the list of sent commands just before the restore, so that the command found
        // below cannot be one sent earlier.
        receiver.clearCommands();
        commands.minimisedBarRestored();
    };
    commands.onMinimiseClicked();

    EXPECT_TRUE(boxes.shown().isEmpty()); // no chart was visible
    EXPECT_FALSE(tickWhileMinimised);
    EXPECT_FALSE(barVisibleWhileMinimised);
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
    EXPECT_TRUE(receiver.commandNames().contains("23/3"));
    EXPECT_FALSE(grid.loaded);
    // The bar is hidden before the minimised one runs, and it is put on top again before it is
    // shown.
    EXPECT_EQ(view.calls, (QStringList{"hideBar", "runMinimisedBar", "makeTopMost", "showBar"}));
}

struct MinimiseAskRow {
    std::string name;
    bool chartVisible;
    bool compareVisible;
    MsgAnswer answer;
    bool minimised;
};

// A visible chart of either kind leads to the question. After Yes the charts are unloaded and the
// bar is minimised; after No everything stays as it was.
class MinimiseAskTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<MinimiseAskRow> {};

TEST_P(MinimiseAskTest, AVisibleChartIsGivenUpOnlyWhenTheInstructorAgrees)
{
    histogram.loaded = histogram.visible = GetParam().chartVisible;
    compareChart.loaded = compareChart.visible = GetParam().compareVisible;
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    boxes.answerNext(GetParam().answer);
    commands.onMinimiseClicked();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0], (platform::MessageRequest{minimiseText(), "Confirm Minimise",
                                                           platform::MsgButtons::YesNo, platform::MsgIcon::Question}));
    EXPECT_EQ(view.calls.contains("runMinimisedBar"), GetParam().minimised);
    // In the ChartNo row this gives true && true, so the chart must survive; in ChartYes it gives
    // false && true, so it must be gone. In CompareChartNo the chart was never loaded, and the
    // next check is the one that expects true.
    EXPECT_EQ(histogram.loaded, !GetParam().minimised && GetParam().chartVisible);
    EXPECT_EQ(compareChart.loaded, !GetParam().minimised && GetParam().compareVisible);
    // Off while the bar is minimised (nothing restores it in this test), untouched after No.
    EXPECT_EQ(receiverTick.tickTimer().isEnabled(), !GetParam().minimised);
}

INSTANTIATE_TEST_SUITE_P(Answers, MinimiseAskTest,
                         ::testing::Values(MinimiseAskRow{"ChartYes", true, false, MsgAnswer::Yes, true},
                                           MinimiseAskRow{"ChartNo", true, false, MsgAnswer::No, false},
                                           MinimiseAskRow{"CompareChartNo", false, true, MsgAnswer::No, false}),
                         rowName<MinimiseAskRow>);

TEST_F(CommandBarCommandsTest, ASatelliteMinimisesAsUsual)
{
    satellite.satelliteMode = true;
    // Restores at once, so the timer can be expected to run again when the click returns. The
    // satellite mode that blocks DISPLAY and LOAN does not block this button.
    view.whileMinimised = [&] { commands.minimisedBarRestored(); };
    commands.onMinimiseClicked();
    EXPECT_TRUE(view.calls.contains("runMinimisedBar"));
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
}

TEST_F(CommandBarCommandsTest, AMinimiseInsideATickLeavesTheTimerOffUntilTheTickEnds)
{
    // The click arrives while the tick lets events run; the restore comes before the tick ends.
    QList<bool> timerDuringTick;
    bool clicked = false;
    view.whileMinimised = [&] {
        commands.minimisedBarRestored();
        timerDuringTick << receiverTick.tickTimer().isEnabled();
    };
    clock.onProcessEvents([&] {
        if (!clicked) {
            // Set before the click, since events may be pumped again during or after it; without
            // the guard a further pump would minimise the bar a second time.
            clicked = true;
            commands.onMinimiseClicked();
        }
        timerDuringTick << receiverTick.tickTimer().isEnabled();
    });
    tick();
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope; a later pump would otherwise use dead variables.
    clock.onProcessEvents({});
    ASSERT_TRUE(clicked);
    // Starting the timer here could let a new tick begin inside the running one. The list cannot
    // be empty at this point, because the callback adds an entry once the click has returned.
    EXPECT_FALSE(timerDuringTick.contains(true));
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
}

TEST_F(CommandBarCommandsTest, ATickThatEndsWhileTheBarIsMinimisedLeavesTheTimerOff)
{
    bool minimised = false;
    clock.onProcessEvents([&] {
        if (!minimised) {
            minimised = true;
            receiverTick.setEnabled(false); // the minimise button's step, with no restore yet
        }
    });
    tick();
    clock.onProcessEvents({});
    ASSERT_TRUE(minimised);
    // The end of a tick must respect a disable that arrived in the middle of it, and not simply
    // start the timer again.
    EXPECT_FALSE(receiverTick.tickTimer().isEnabled());
    receiverTick.setEnabled(true); // the restore
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
}

// --- The menu's handlers ---

struct WarningRow {
    std::string name;
    QString frequency1;
    QString frequency2;
    QString alert;
    bool warnBaseCode;
    bool warned;
};

class RegisterWarningTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<WarningRow> {};

// The warning depends on the row, but the dialog opens in each of them, exactly once.
TEST_P(RegisterWarningTest, TheFrequencyWarningComesBeforeTheRemoteIdDialog)
{
    config.settings().general.frequency1 = GetParam().frequency1;
    config.settings().general.frequency2 = GetParam().frequency2;
    config.settings().general.frequencyAlert = GetParam().alert;
    pollState.warnBaseCode = GetParam().warnBaseCode;
    // All three are loaded beforehand so that the press has something to unload. The roll call
    // button flag starts as false for the same reason: finding it true shows that the handler set
    // it.
    histogram.loaded = compareChart.loaded = strip.loaded = true;
    idDialog.rollCallButtonVisible = false;
    polling::PopupMenu menu = openMenu();
    menu.pressRegister();

    EXPECT_EQ(windows.calls.contains("ShowFrequencyWarning"), GetParam().warned);
    EXPECT_EQ(idDialog.modalShows, 1);
    EXPECT_TRUE(idDialog.rollCallButtonVisible);
    EXPECT_FALSE(histogram.loaded);
    EXPECT_FALSE(compareChart.loaded);
    EXPECT_FALSE(strip.loaded);
    EXPECT_EQ(view.calls, (QStringList{"hideMenu", "closeMenu"}));
    EXPECT_FALSE(commands.menuShown());
}

// Frequencies are compared without case or outer spaces, so "A" and " a " count as equal and bring
// no warning. "B" and "A" differ and warn with alert "1", but not with alert "4".
INSTANTIATE_TEST_SUITE_P(Frequencies, RegisterWarningTest,
                         ::testing::Values(WarningRow{"BandA", "B", "A", "1", true, true},
                                           WarningRow{"AandA", "A", " a ", "1", true, false},
                                           WarningRow{"AlertOff", "B", "A", "4", true, false},
                                           WarningRow{"NotToWarn", "B", "C", "0", false, false}),
                         rowName<WarningRow>);

// The menu choice is itself a parameter, so Register and Settings share one test and must treat
// the open question alike.
struct OnTheFlyAskRow {
    std::string name;
    std::function<void(polling::PopupMenu&)> choose;
    MsgAnswer answer;
    bool goesOn;
};

class OnTheFlyAskTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<OnTheFlyAskRow> {};

TEST_P(OnTheFlyAskTest, AnOpenQuestionOnTheFlyIsClosedOnlyAfterYes)
{
    windows.loadOnTheFly();
    boxes.answerNext(GetParam().answer);
    polling::PopupMenu menu = openMenu();
    GetParam().choose(menu);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0], (platform::MessageRequest{onTheFlyCloseText(), "Zantavox", platform::MsgButtons::YesNo,
                                                           platform::MsgIcon::Question}));
    EXPECT_EQ(windows.onTheFlyLoaded, !GetParam().goesOn);
    // After No the menu stays open and the view receives no call at all; openMenu has emptied the
    // list, so being empty covers the whole choice.
    EXPECT_EQ(commands.menuShown(), !GetParam().goesOn);
    EXPECT_EQ(view.calls.isEmpty(), !GetParam().goesOn);
}

const auto kRegister = [](polling::PopupMenu& m) { m.pressRegister(); };
const auto kSettings = [](polling::PopupMenu& m) { m.pressSettingsAndPreferences(); };

INSTANTIATE_TEST_SUITE_P(Choices, OnTheFlyAskTest,
                         ::testing::Values(OnTheFlyAskRow{"RegisterNo", kRegister, MsgAnswer::No, false},
                                           OnTheFlyAskRow{"RegisterYes", kRegister, MsgAnswer::Yes, true},
                                           OnTheFlyAskRow{"SettingsNo", kSettings, MsgAnswer::No, false},
                                           OnTheFlyAskRow{"SettingsYes", kSettings, MsgAnswer::Yes, true}),
                         rowName<OnTheFlyAskRow>);

TEST_F(CommandBarCommandsTest, AHiddenQuestionOnTheFlyIsUnloadedWithoutAsking)
{
    windows.loadOnTheFly();
    // Loaded but not visible: there is nothing on screen for the instructor to lose, so the window
    // goes without a question even though it is still loaded.
    windows.setOnTheFlyVisible(false);
    polling::PopupMenu menu = openMenu();
    menu.pressRegister();

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(windows.onTheFlyLoaded);
    EXPECT_FALSE(commands.menuShown());
}

struct OnTheFlyOpenRow {
    std::string name;
    bool openBefore;
    QStringList windowCalls;
};

class OnTheFlyOpenTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<OnTheFlyOpenRow> {};

TEST_P(OnTheFlyOpenTest, OnTheFlyOpensTheWindowEmptyAndMovesTheBarToTheCorner)
{
    if (GetParam().openBefore) {
        windows.loadOnTheFly();
        // A leftover title makes the later check meaningful: it can only be empty if the new
        // window does not take over the old text.
        windows.onTheFlyTitleText = QStringLiteral("Old title");
    }
    histogram.loaded = true;
    polling::PopupMenu menu = openMenu();
    menu.pressOnTheFly();

    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(view.bar.left, 0);
    EXPECT_EQ(view.bar.top, 0);
    // The unload is requested even though this test never opened the roll call.
    EXPECT_EQ(rollCall.unloads, 1);
    EXPECT_FALSE(histogram.loaded);
    // An open window is unloaded first and then opened anew, without the question that Register
    // and Settings ask.
    EXPECT_EQ(windows.calls, GetParam().windowCalls);
    EXPECT_TRUE(windows.onTheFly);
    EXPECT_TRUE(windows.onTheFlyTitle().isEmpty());
    EXPECT_EQ(view.calls, (QStringList{"hideMenu", "closeMenu"}));
    EXPECT_FALSE(commands.menuShown());
}

INSTANTIATE_TEST_SUITE_P(Windows, OnTheFlyOpenTest,
                         ::testing::Values(OnTheFlyOpenRow{"NoneOpen", false, {"onTheFly opened"}},
                                           OnTheFlyOpenRow{"OneOpen", true, {"onTheFly unloaded", "onTheFly opened"}}),
                         rowName<OnTheFlyOpenRow>);

TEST_F(CommandBarCommandsTest, SettingsHideTheBarAndOpenTheSettingsWithTheSessionFlags)
{
    // Starts as true so that the reset is visible. A cancel left over from an earlier visit must
    // not be taken for the result of this one.
    settingsFlags.settingsCancelled = true;
    histogram.loaded = true;
    polling::PopupMenu menu = openMenu();
    menu.pressSettingsAndPreferences();

    EXPECT_FALSE(settingsFlags.settingsCancelled);
    EXPECT_TRUE(pollState.continueSession);
    EXPECT_TRUE(pollState.continueSessionFromSp);
    EXPECT_FALSE(histogram.loaded);
    EXPECT_EQ(actions.calls, (QStringList{"ShowSettingsAndPreferences"}));
    // The bar is hidden between hiding the menu and closing it; the other menu choices tested here
    // leave the bar visible.
    EXPECT_EQ(view.calls, (QStringList{"hideMenu", "hideBar", "closeMenu"}));
    EXPECT_FALSE(commands.menuShown());
}

struct AnonymousRow {
    std::string name;
    bool before;
    bool checked;
    QString caption;
};

class AnonymousTest : public CommandBarCommandsTest, public ::testing::WithParamInterface<AnonymousRow> {};

TEST_P(AnonymousTest, TheSwitchSetsTheNextQuestionAndTheStartCaption)
{
    satellite.anonymousQuestion = GetParam().before;
    windows.loadOnTheFly();
    polling::PopupMenu menu = openMenu();
    menu.load();
    QList<bool> shown;
    // Activating hands the current setting to the check box. The callback feeds it straight back,
    // as a check box signals when code sets it, and the menu has to ignore that echo.
    menu.activate([&](bool checked) {
        shown << checked;
        menu.anonymousClicked(checked); // the box's own change while loading raises nothing
    });
    EXPECT_EQ(shown, QList<bool>{GetParam().before});
    // Had the echo counted as a click, a caption would be recorded already and the menu's handler
    // would have run before the user touched anything.
    EXPECT_TRUE(view.startTexts.isEmpty());

    menu.anonymousClicked(GetParam().checked);
    EXPECT_EQ(satellite.anonymousQuestion, GetParam().checked);
    // Exactly one notification, made after the flag changed: switching on from false gives "START
    // (*)", switching off from true gives "START".
    EXPECT_EQ(view.startTexts, QStringList{GetParam().caption});
    EXPECT_FALSE(windows.onTheFlyLoaded);
    EXPECT_EQ(rollCall.unloads, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(commands.menuShown());
}

INSTANTIATE_TEST_SUITE_P(Switch, AnonymousTest,
                         ::testing::Values(AnonymousRow{"On", false, true, "START (*)"},
                                           AnonymousRow{"Off", true, false, "START"}),
                         rowName<AnonymousRow>);

TEST_F(CommandBarCommandsTest, UnloadMenuServesThePollLogic)
{
    commands.onLoanClicked();
    // Closes the menu from outside the bar's own buttons. Both the commands' flag and the view
    // must end up closed, or the next LOAN press would do the wrong thing.
    commands.unloadMenu();
    EXPECT_FALSE(commands.menuShown());
    EXPECT_FALSE(view.menuLoaded);
}

} // namespace
