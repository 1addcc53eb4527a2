#pragma once

#include "polling/results/ResultsViews.h"

#include <QString>

// What the receiver tick, poll control, the poll clock and the instructor remote ask of the
// command bar and of the small windows around it. The windows implement these interfaces;
// the poll logic never sees a widget.

namespace polling {

class RemoteIdDialog;
class RollCallWindow;

// The back colours of the bar's clock label.
namespace ClockColors {
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Green{0, 255, 0};
} // namespace ClockColors

// The command bar frmCommand's own controls. The start button's caption itself is program
// state (PollState::phase); the bar is told when it changes.
class CommandBarControls {
public:
    virtual ~CommandBarControls() = default;

    // cmdStart: its caption changed; Enabled.
    virtual void startTextChanged() = 0;
    virtual void setStartEnabled(bool enabled) = 0;
    // cmdLoan, cmdMin: Enabled.
    virtual void setLoanEnabled(bool enabled) = 0;
    virtual void setMinimiseEnabled(bool enabled) = 0;
    // cmdDisplay: "DISPLAY" or "HIDE".
    virtual void setDisplayText(const QString& text) = 0;

    // lblTimer, the poll clock.
    [[nodiscard]] virtual QString clockText() const = 0;
    virtual void setClockText(const QString& text) = 0;
    virtual void setClockBackColor(Rgb color) = 0;
    virtual void setClockVisible(bool visible) = 0;
    // lblCount, the vote count.
    virtual void setCountText(const QString& text) = 0;
    virtual void setCountVisible(bool visible) = 0;

    // The bar in its size with the clock shown, without it, and back to the course's size.
    virtual void showClock() = 0;
    virtual void hideClock() = 0;
    virtual void applyCommandBarSize() = 0;
    // The bar top-most again, neither moved nor resized.
    virtual void makeTopMost() = 0;
};

// The dialogs and small windows that poll control and the instructor remote open or press.
class PollWindows {
public:
    virtual ~PollWindows() = default;

    // frmNewQuestion, the question entry dialog.
    [[nodiscard]] virtual bool questionDialogVisible() const = 0;
    virtual void pressQuestionDialogOk() = 0;
    // Loads the dialog when needed, places it at the left edge right under the bar (moving the
    // bar up when the dialog would leave the screen), shows it modally and hides it again: true
    // when it was closed with its OK (LoginSucceeded).
    [[nodiscard]] virtual bool showQuestionDialog() = 0;
    // The dialog's title list: its last item and its text become this title.
    virtual void setQuestionDialogLastTitle(const QString& title) = 0;
    // The title of question n set up on the fly and its answer letter, kept in the
    // question-answer table's next free entry (never one of the course's question file); n
    // itself names no entry.
    virtual void setQuestionAnswerEntry(int n, const QString& title, const QString& answerText) = 0;

    // frmWarnBaseCode, the frequency warning.
    [[nodiscard]] virtual bool frequencyWarningVisible() const = 0;
    virtual void pressFrequencyWarningOk() = 0;
    // Shows it modally; returns when it has closed.
    virtual void showFrequencyWarning() = 0;

    // frmNewOnTheFlyQuestion: its visibility, title box and answer box. Only a loaded window
    // can be shown: without one, setOnTheFlyVisible does nothing and the boxes read empty.
    [[nodiscard]] virtual bool onTheFlyVisible() const = 0;
    virtual void setOnTheFlyVisible(bool visible) = 0;
    // The menu's Question On The Fly: any earlier window is unloaded, and a new one is loaded
    // with its boxes empty, shown without waiting and made top-most.
    virtual void openOnTheFly() = 0;
    // Unloaded, shown or hidden; nothing happens when no window is loaded.
    virtual void unloadOnTheFly() = 0;
    [[nodiscard]] virtual QString onTheFlyTitle() const = 0;
    virtual void setOnTheFlyTitle(const QString& title) = 0;
    [[nodiscard]] virtual QString onTheFlyAnswer() const = 0;

    // frmMessage, the final-vote notice, and MenuForm, the bar's pop-up menu: unloaded
    // without asking (nothing happens when they are not loaded).
    virtual void unloadNotice() = 0;
    virtual void unloadMenu() = 0;
};

// The session-record steps that a stop, the final-vote wait and the exit run.
class PollRecords {
public:
    virtual ~PollRecords() = default;

    // Rewrites the session log under the session's current log name.
    virtual void writeSessionLog() = 0;
    // Writes the session log from the answers at hand (the receiver's, and the web and satellite
    // votes already fetched) before the web service is asked anything: no fetch, no totals.
    virtual void writeAnswersAtHand() = 0;
    // Captures the question screen as the running question's image.
    virtual void captScreen() = 0;
    // Saves the results chart as the running question's chart image.
    virtual void saveChartImage() = 0;
    // Writes the session log once more, unloads every window and ends the program.
    virtual void terminateProgram() = 0;
};

// The windows that the poll logic drives, gathered once by the program's state from its own
// windows, so that each poll class is handed one bundle instead of every window by itself.
// Each class uses the members it needs.
struct PollViews {
    CommandBarControls& bar;
    PollWindows& dialogs;
    PollRecords& records;
    ResultsChart& chart;
    AnswerStrip& answerStrip;
    VoteGrid& grid;
    RollCallWindow& rollCall;
    RemoteIdDialog& remoteIdDialog;
};

} // namespace polling
