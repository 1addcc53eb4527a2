#include "polling/session_window/CommandBarCommands.h"

#include "foundation/ScreenHelpers.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/receiver/PollViews.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/CommandBarView.h"
#include "polling/settings/SettingsViews.h"

namespace polling {

namespace CommandBarBoxes {
QString minimiseText()
{
    return QStringLiteral("Minimizing Command bar will Hide the Voting Results Screen, Are you sure?");
}
QString minimiseTitle()
{
    return QStringLiteral("Confirm Minimise");
}
QString onTheFlyCloseText()
{
    return QStringLiteral("The \"Question on the Fly\" window will be closed, and all changes to it will be lost. "
                          "Would you still like to continue? ");
}
QString onTheFlyCloseTitle()
{
    return QStringLiteral("Zantavox");
}
} // namespace CommandBarBoxes

namespace {
const QString kDisplay = QStringLiteral("DISPLAY");
const QString kHide = QStringLiteral("HIDE");
const QString kClockDone = QStringLiteral("Done");
} // namespace

CommandBarCommands::CommandBarCommands(CommandBarView& view, Services services, Hooks hooks)
    : view_(view), s_(services), hooks_(std::move(hooks))
{
}

bool CommandBarCommands::barIdle() const
{
    // A satellite follows its host, and the final-vote wait holds the bar until it ends.
    const bool waiting = hooks_.finalVoteWaitRunning && hooks_.finalVoteWaitRunning();
    return !s_.satellite.satelliteMode && !waiting;
}

bool CommandBarCommands::countdownRuns() const
{
    return hooks_.countdownLength && hooks_.countdownLength() != 0;
}

void CommandBarCommands::unloadCharts()
{
    if (s_.chart.isLoaded())
        s_.chart.unload();
    if (s_.compareChart.isLoaded())
        s_.compareChart.unload();
}

void CommandBarCommands::unloadAnswerStrip()
{
    if (s_.answerStrip.isLoaded())
        s_.answerStrip.unload();
}

// --- The bar's buttons ---

void CommandBarCommands::onStartClicked(int madeMsAgo)
{
    if (hooks_.startClicked)
        hooks_.startClicked(madeMsAgo);
}

void CommandBarCommands::onAddTimeClicked()
{
    if (hooks_.addTimeClicked)
        hooks_.addTimeClicked();
}

void CommandBarCommands::onSubtractTimeClicked()
{
    if (hooks_.subtractTimeClicked)
        hooks_.subtractTimeClicked();
}

void CommandBarCommands::onDisplayClicked()
{
    if (!barIdle())
        return;
    unloadMenu();
    // The caption follows what the teacher sees of the chart; one still shown that the teacher
    // cannot see (left on a workspace the teacher has left) comes where the teacher is at once
    // rather than being hidden first.
    const bool unseen = s_.chart.isLoaded() && !s_.chart.isVisible();
    if (foundation::compareKey(view_.displayText()) == kDisplay || unseen) {
        view_.setDisplayText(kHide);
        s_.chart.showTopMost();
    } else {
        view_.setDisplayText(kDisplay);
        unloadCharts();
        // After a stopped poll the clock goes with the chart; during a poll it stays.
        if (view_.clockText() == kClockDone)
            view_.hideClock();
    }
    unloadAnswerStrip();
}

void CommandBarCommands::onLoanClicked()
{
    if (!barIdle())
        return;
    keepBarOnScreen();
    if (menuShown_) {
        unloadMenu();
        return;
    }
    const TwipsFrame bar = view_.frame();
    view_.openMenu(menuPosition({bar.left, bar.top}, view_.loanButton()));
    menuShown_ = true;
}

void CommandBarCommands::keepBarOnScreen()
{
    const foundation::ScreenResolution resolution = foundation::checkScreenResolution(s_.screen);
    const TwipsFrame bar = view_.frame();
    TwipsPoint kept = polling::keepBarOnScreen(resolution.modeText, {bar.left, bar.top});
    // The fixed limits suit a 1024 by 768 screen and a 1280 by 1024 one without panels; on any
    // other screen, or one with panels, the bar is kept whole on what the screen leaves free.
    kept = keepBarWhole({kept.left, kept.top, bar.width, bar.height}, s_.screen.availableArea(),
                        s_.screen.logicalDpi());
    if (kept.top != bar.top)
        view_.setTop(kept.top);
    if (kept.left != bar.left)
        view_.setLeft(kept.left);
}

void CommandBarCommands::onMinimiseClicked()
{
    if (s_.chart.isVisible() || s_.compareChart.isVisible()) {
        const platform::MsgAnswer answer =
            s_.boxes.show({CommandBarBoxes::minimiseText(), CommandBarBoxes::minimiseTitle(),
                           platform::MsgButtons::YesNo, platform::MsgIcon::Question});
        if (answer == platform::MsgAnswer::No)
            return;
    }
    unloadCharts();
    if (s_.grid.isLoaded())
        s_.grid.unload();
    // No votes are read while the bar is minimised; the restore switches the tick on again.
    if (hooks_.setTickEnabled)
        hooks_.setTickEnabled(false);
    view_.hideBar();
    view_.runMinimisedBar();
    view_.makeTopMost();
    view_.showBar();
}

void CommandBarCommands::minimisedBarRestored()
{
    if (hooks_.setTickEnabled)
        hooks_.setTickEnabled(true);
    s_.link.clearBaseBuffer();
}

void CommandBarCommands::onQuitClicked()
{
    s_.chart.setVisible(false);
    s_.clock.processEvents();
    s_.clock.processEvents();
    // A satellite ends only when its host's session ends.
    if (s_.satellite.satelliteMode)
        return;
    s_.actions.performExit(false, true);
}

void CommandBarCommands::onStartOrDisplayMouseMoved()
{
    if (menuShown_)
        unloadMenu();
    unloadAnswerStrip();
}

void CommandBarCommands::onBackgroundPressed()
{
    unloadAnswerStrip();
}

void CommandBarCommands::onCountRightPressed()
{
    if (s_.neighbours.rollCall)
        s_.rollCall.setVisible(true);
}

// --- The pop-up menu ---

void CommandBarCommands::unloadMenu()
{
    view_.hideMenu();
    menuShown_ = false;
    view_.closeMenu();
}

bool CommandBarCommands::closeOnTheFlyAfterAsking()
{
    if (!s_.dialogs.onTheFlyVisible()) {
        closeOnTheFly();
        return true;
    }
    const platform::MsgAnswer answer =
        s_.boxes.show({CommandBarBoxes::onTheFlyCloseText(), CommandBarBoxes::onTheFlyCloseTitle(),
                       platform::MsgButtons::YesNo, platform::MsgIcon::Question});
    if (answer == platform::MsgAnswer::No)
        return false;
    closeOnTheFly();
    return true;
}

void CommandBarCommands::closeOnTheFly()
{
    // Closed means unloaded: a hidden window goes too, with what was typed into it.
    s_.dialogs.unloadOnTheFly();
}

void CommandBarCommands::menuFormRegister()
{
    if (!closeOnTheFlyAfterAsking())
        return;
    view_.hideMenu();
    mnuRegister();
    menuShown_ = false;
    view_.closeMenu();
}

void CommandBarCommands::menuFormOnTheFly()
{
    // The remote-ID dialog is modal and unloads itself when it closes, so it cannot be open here.
    s_.rollCall.unload();
    view_.setTop(0);
    view_.setLeft(0);
    view_.hideMenu();
    mnuOnTheFly();
    menuShown_ = false;
    view_.closeMenu();
}

void CommandBarCommands::menuFormSettingsAndPreferences()
{
    if (!closeOnTheFlyAfterAsking())
        return;
    view_.hideMenu();
    s_.state.continueSession = true;
    mnuPs();
    menuShown_ = false;
    view_.closeMenu();
}

void CommandBarCommands::menuFormAnonymousVoting()
{
    closeOnTheFly();
    s_.rollCall.unload();
    view_.hideMenu();
    menuShown_ = false;
    view_.closeMenu();
    // "START (*)" or "START": the menu is reachable only while no poll runs.
    s_.state.phase = PollPhase::Idle;
    s_.state.anonymousCaption = s_.satellite.anonymousQuestion;
    view_.startTextChanged();
}

void CommandBarCommands::menuClosedItself()
{
    menuShown_ = false;
    view_.closeMenu();
}

void CommandBarCommands::mnuRegister()
{
    unloadCharts();
    unloadAnswerStrip();
    const CourseSettings& settings = s_.course.settings();
    if (!settings.frequencyAlertOff() && s_.state.warnBaseCode && !settings.defaultFrequency())
        s_.dialogs.showFrequencyWarning();
    s_.remoteIdDialog.setRollCallButtonVisible(true);
    s_.remoteIdDialog.showModal();
}

void CommandBarCommands::mnuOnTheFly()
{
    unloadCharts();
    unloadAnswerStrip();
    // An open window is closed and a new one opened empty.
    s_.dialogs.openOnTheFly();
}

void CommandBarCommands::mnuPs()
{
    view_.hideBar();
    unloadCharts();
    unloadAnswerStrip();
    s_.state.continueSessionFromSp = true;
    s_.actions.showSettingsAndPreferences();
}

} // namespace polling
