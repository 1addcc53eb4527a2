#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {
class Clock;
}

namespace polling {

class CourseConfig;
class ReceiverLink;
class SessionModel;
struct PollState;
struct PollViews;
struct WebVoting;

// The poll clock on the command bar and the receiver's two-line display, driven by the
// receiver tick rather than a timer of their own; the countdown and its add and subtract
// buttons.
class PollClock {
public:
    struct Services {
        platform::Clock& clock;
        PollState& state;
        ReceiverLink& link;
        SessionModel& model;
        CourseConfig& course;
        // satelliteMode and the host poll's start; the service time of the last sync.
        const WebVoting& web;
        const PollViews& views;
    };
    struct Hooks {
        // The countdown reached 0: the poll stops without any dialog.
        std::function<void()> countdownEnded;
    };

    PollClock(Services services, Hooks hooks);
    Q_DISABLE_COPY_MOVE(PollClock)

    // Redraws the chart after new votes, shows the clock and the display lines, and ends a
    // countdown that has run out.
    void updateClock();
    // The countdown of the poll starting now, from the TIMER setting.
    void tstopSet();
    void tstopIncrement();
    void tstopDecrement();
    // The bar's add-time and subtract-time buttons; a satellite follows its host's clock.
    void onAddTimeClicked();
    void onSubtractTimeClicked();

    // Seconds from the poll's start; 0 counts up.
    [[nodiscard]] qint32 countdownLength() const { return countdownLength_; }
    void setCountdownLength(qint32 seconds) { countdownLength_ = seconds; }
    // Whole seconds of the running poll as the clock last showed them.
    [[nodiscard]] qint32 elapsedSeconds() const { return elapsedSeconds_; }
    // A new poll's clock starts at 0.
    void restartElapsed() { elapsedSeconds_ = 0; }
    // The receiver's second line is to show the percentages at the next update.
    [[nodiscard]] bool lcdPercentagesDue() const { return lcdPercentagesDue_; }
    void setLcdPercentagesDue(bool due) { lcdPercentagesDue_ = due; }

private:
    Services s_;
    Hooks hooks_;
    qint32 countdownLength_ = 0;
    qint32 elapsedSeconds_ = 0;
    int lastClockDigit_ = 0;
    bool lcdPercentagesDue_ = false;
};

// The countdown length chosen by the TIMER setting (CourseSettings::timerCode): 1 to 16 give
// 15 s each; else 0.
[[nodiscard]] qint32 countdownLengthFor(int timerCode);
// The clock's text: minutes without leading zeros, ":", tens and units of the seconds.
[[nodiscard]] QString clockText(qint32 seconds);
// Display line 1 during a poll: the clock text padded to 13 characters, then the voters.
[[nodiscard]] QString clockDisplayLine(const QString& clock, int voters);

} // namespace polling
