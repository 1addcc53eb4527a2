#pragma once

#include "polling/session_window/CommandBarLayout.h"
#include "polling/session_window/PopupMenu.h"
#include "polling/session_window/SessionWindows.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace foundation {
struct SatelliteState;
}
namespace platform {
class Clock;
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class AnswerStrip;
class CommandBarView;
class CourseConfig;
class PollWindows;
class ReceiverLink;
class RemoteIdDialog;
class ResultsChart;
class RollCallWindow;
class VoteGrid;
struct PollState;
struct SettingsFlags;

// What the command bar's buttons, mouse events and pop-up menu do: DISPLAY/HIDE, LOAN/REGISTER
// with the menu's handlers, minimise and restore, the exit button. The bar window only hands its
// events here and draws what it is told.
class CommandBarCommands final : public PopupMenuEvents {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        const platform::Screen& screen;
        PollState& state;
        // satelliteMode; anonymousQuestion, which the menu's switch sets.
        foundation::SatelliteState& satellite;
        const CourseConfig& course;
        ReceiverLink& link;
        ResultsChart& chart;        // frmHistogram
        ResultsChart& compareChart; // frmHistogram_second
        AnswerStrip& answerStrip;
        VoteGrid& grid;
        PollWindows& dialogs;
        RemoteIdDialog& remoteIdDialog;
        RollCallWindow& rollCall;
        SessionActions& actions;
        SettingsFlags& settingsFlags;
        NeighbourWindows neighbours;
    };
    // What the bar reaches in the poll logic, which is made after the bar.
    struct Hooks {
        // cmdStart's click (poll control, which leaves a satellite's polls to its host), made
        // this many milliseconds before it is handled.
        std::function<void(int)> startClicked;
        // cmdAddTime and cmdSubtractTime (the poll clock).
        std::function<void()> addTimeClicked;
        std::function<void()> subtractTimeClicked;
        // The poll clock's countdown length; 0 is no countdown.
        std::function<qint32()> countdownLength;
        // The final-vote wait (TmrResize) runs.
        std::function<bool()> finalVoteWaitRunning;
        // The receiver tick's timer (tmrCheckUSB) on or off.
        std::function<void(bool)> setTickEnabled;
        // The bar was shown or became the active window (a satellite then starts following
        // its host).
        std::function<void()> activated;
    };

    CommandBarCommands(CommandBarView& view, Services services, Hooks hooks);
    Q_DISABLE_COPY_MOVE(CommandBarCommands)

    [[nodiscard]] const Services& services() const { return s_; }
    [[nodiscard]] const Hooks& hooks() const { return hooks_; }

    // --- The bar's buttons and mouse events ---

    // A click handled late (the program waited with its events held) was made `madeMsAgo`
    // before: a stop takes the click's time.
    void onStartClicked(int madeMsAgo = 0);
    void onDisplayClicked();
    void onLoanClicked();
    void onMinimiseClicked();
    void onQuitClicked();
    void onAddTimeClicked();
    void onSubtractTimeClicked();
    // A mouse move over START or DISPLAY.
    void onStartOrDisplayMouseMoved();
    // A press on the bar's background (the window drags itself on a left press).
    void onBackgroundPressed();
    // A right press on the vote count opens the roll call.
    void onCountRightPressed();
    // The minimised bar's restore button: the tick runs again, and what the receiver queued
    // meanwhile is thrown away.
    void minimisedBarRestored();

    void keepBarOnScreen();
    // The countdown decides whether ShowClock shows the +/- buttons.
    [[nodiscard]] bool countdownRuns() const;

    // --- The pop-up menu ---

    [[nodiscard]] bool menuShown() const { return menuShown_; }
    // The menu hidden and unloaded (the poll's start and stop, mouse moves, DISPLAY).
    void unloadMenu();

    void menuFormRegister() override;
    void menuFormOnTheFly() override;
    void menuFormSettingsAndPreferences() override;
    void menuFormAnonymousVoting() override;
    void menuClosedItself() override;

    // The menu's actions.
    void mnuRegister();
    void mnuOnTheFly();
    void mnuPs();

private:
    // False when the question-on-the-fly window is open and the instructor keeps it.
    [[nodiscard]] bool closeOnTheFlyAfterAsking();
    void closeOnTheFly();
    void unloadCharts();
    void unloadAnswerStrip();
    [[nodiscard]] bool barIdle() const;

    CommandBarView& view_;
    Services s_;
    Hooks hooks_;
    bool menuShown_ = false;
};

// The texts of the bar's questions.
namespace CommandBarBoxes {
[[nodiscard]] QString minimiseText();
[[nodiscard]] QString minimiseTitle();
[[nodiscard]] QString onTheFlyCloseText();
[[nodiscard]] QString onTheFlyCloseTitle();
} // namespace CommandBarBoxes

} // namespace polling
