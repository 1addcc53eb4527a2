#pragma once

#include "polling/model/PollState.h"
#include "polling/receiver/BarTimer.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace foundation {
class Logs;
}

namespace platform {
class Clock;
class MessageBoxes;
} // namespace platform

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class PollClock;
class SessionModel;
class VoteRecorder;
struct PollViews;
struct TickStatistics;
struct WebVoting;

// Poll control: the start button starts and stops polls; a start sets up the question record
// and tells the receiver tick to start the receiver, a stop tells it to stop the receiver and
// starts the final-vote wait, which ends in the question's second log write.
class PollController {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        foundation::Logs& logs;
        PollState& state;
        SessionModel& model;
        VoteRecorder& recorder;
        TickStatistics& tickStatistics;
        CourseConfig& course;
        CorrectAnswerTable& correctAnswers;
        // satelliteMode and anonymousQuestion; the web poll's start and stop.
        const WebVoting& web;
        const PollViews& views;
        PollClock& pollClock;
    };
    struct Options {
        // A final-vote wait that fires through the event loop; tests call the handler themselves.
        bool liveTimers = true;
    };
    struct Hooks {
        // A start is done, with a stop asked meanwhile served: an exit asked meanwhile goes now.
        std::function<void()> startDone;
    };

    static constexpr int kFinalVoteWaitMs = 4000;     // the wait's length at design time
    static constexpr int kWebFinalVoteWaitMs = 10000; // once a web session has started

    PollController(Services services, Options options, Hooks hooks = {});
    Q_DISABLE_COPY_MOVE(PollController)

    // The START/STOP button: the host drives the polls of a satellite. A click handled after a
    // wait that held the program's events was made `madeMsAgo` before: a stop takes its time.
    void onStartClicked(int madeMsAgo = 0);
    void togglePolling(int madeMsAgo = 0);
    // The countdown's stop, without any dialog.
    void togglePollingNoPrompt();
    void setNewQuestion();
    void startVoting();

    // The end of the final-vote wait (tmrResize). Falling due while the receiver tick still
    // writes the stopped question's log, it ends once that write is done (onStopWritten), so
    // that the stop's totals reach the web service before the wait's fetch starts.
    void onFinalVoteWaitElapsed();
    void onStopWritten();
    [[nodiscard]] BarTimer& finalVoteWait() { return finalVoteWait_; }
    [[nodiscard]] const BarTimer& finalVoteWait() const { return finalVoteWait_; }
    // The final-vote wait's length (the welcome window's web session, the web-voting code).
    void setFinalVoteWaitInterval(int ms) { finalVoteWait_.setInterval(ms); }

    // SHOWGRIDVOTES of the course while an anonymous poll hides the answer colours.
    [[nodiscard]] const QString& savedShowGridVotes() const { return savedShowGridVotes_; }

private:
    // The steps of togglePolling.
    [[nodiscard]] bool prepareStart();
    void hideAnswerColoursForAnonymousPoll();
    void warnAboutFrequency();
    // Carries out a toggle asked at the time of day given (seconds): a stop takes it as its
    // stop time.
    void toggleAt(double askedAt);
    void stopPoll(double askedAt);
    [[nodiscard]] bool startPoll();
    void restoreAnswerColours();

    // Sets the poll's phase (and with it the start button's caption) and tells the bar.
    void setPhase(PollPhase phase, bool anonymous = false);
    [[nodiscard]] bool webOrRemoteVoting() const;
    // A satellite's stop writes the session log from the answers at hand before its link's step.
    void writeAnswersBeforeSatelliteStep();
    [[nodiscard]] double timeOfDay() const;

    Services s_;
    Hooks hooks_;
    BarTimer finalVoteWait_;
    bool finalVoteWaitDue_ = false;
    QString savedShowGridVotes_;
    // StartVoting runs; a stop asked meanwhile waits in stopAskedAt_ (time of day, seconds).
    bool starting_ = false;
    std::optional<double> stopAskedAt_;
    // When the running poll's start began (time of day, seconds): no stop is earlier.
    double startedAt_ = 0;
};

// What a poll start at the session's question capacity shows.
[[nodiscard]] QString questionCapacityText();

} // namespace polling
