#pragma once

#include "polling/receiver/BarTimer.h"
#include "polling/receiver/BaseProtocol.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace foundation {
class Logs;
}
namespace platform {
class Clock;
}

namespace polling {

class CourseConfig;
class InstructorRemote;
class PollClock;
class ReceiverLink;
class SessionModel;
class VoteRecorder;
struct PollState;
struct PollViews;
struct TickStatistics;

// The 80 ms receiver tick: reads the vote reports the receiver has ready, checks them and
// hands each vote to the vote recorder, the instructor remote or roll call; then carries out
// the start, stop and exit requests of other windows and asks for the next buffer. Everything
// runs on the user-interface thread; the waits let other events run.
//
// It gives the receiver link its hooks (the instructor remote setting, the exit, the clock's
// "Go") and the vote recorder its vote-count hook, so it is made once per bar.
class ReceiverTick {
public:
    struct Services {
        platform::Clock& clock;
        foundation::Logs& logs;
        PollState& state;
        ReceiverLink& link;
        SessionModel& model;
        VoteRecorder& recorder;
        TickStatistics& tickStatistics;
        CourseConfig& course;
        const PollViews& views;
        PollClock& pollClock;
        InstructorRemote& instructorRemote;
    };
    struct Options {
        // The command-line word DEBUG: the test remote 336 is recorded under changing IDs.
        bool debugMode = false;
        // A tick timer that fires through the event loop; tests call the handler themselves.
        bool liveTimers = true;
    };
    struct Hooks {
        // The bar's PerformExit with both of its flags False (the receiver's disconnect box).
        std::function<void()> performExit;
        // The stop's log is written: a final-vote wait that fell due meanwhile may end now.
        std::function<void()> stopWritten;
        // EndPolling of a poll the button or the countdown stopped, sent once the receiver has
        // stopped and its last votes are read.
        std::function<void()> endWebPoll;
    };

    static constexpr int kTickIntervalMs = 80;
    static constexpr int kMaxReads = 55;
    static constexpr int kSilentTicksBeforeReset = 5;
    static constexpr int kTestRemote = 336;
    static constexpr int kTestRemoteCycleLength = 1852;

    ReceiverTick(Services services, Options options, Hooks hooks = {});
    Q_DISABLE_COPY_MOVE(ReceiverTick)

    // The tick timer (tmrCheckUSB): switched on at the end of the bar's start-up, off while it
    // is minimised. Asked for while a tick runs, the change waits for that tick's end, so ticks
    // never overlap and a tick that ends while the bar is minimised leaves the timer off.
    void setEnabled(bool enabled);
    [[nodiscard]] const BarTimer& tickTimer() const { return tickTimer_; }
    // One tick: read the ready vote reports, serve the requests, ask for the next buffer. The
    // timer is off while it runs and comes back on when it ends.
    void onTick();
    void readVotePackets();
    void serviceBase();
    // Stops the receiver, reads its last votes and writes the session log.
    void stopBaseVoting();
    // Whether a student's vote that the receiver hands over now belongs to a poll.
    [[nodiscard]] bool takesVotes() const;

    // Ticks in a row without a vote report; past kSilentTicksBeforeReset each resets the receiver.
    [[nodiscard]] int silentTickCount() const { return silentTickCount_; }
    // Where the test remote's cycle of IDs stands (0..1852).
    void setTestRemoteCycle(int position) { testRemoteCycle_ = position; }

private:
    void dispatchVote(int code, qint32 id);
    void wait(double ms);

    Services s_;
    Options options_;
    Hooks hooks_;
    BarTimer tickTimer_;
    int silentTickCount_ = 0;
    BaseReportBuffer lastBaseReport_{}; // positions 1..64 of the last accepted vote report
    int testRemoteCycle_ = 0;           // 0..1852
    bool ticking_ = false;
    bool enabledAfterTick_ = true;
};

// A poll still running when the program ends gets its stop time now, so that the log written at
// the exit holds it. Nothing changes while no poll runs.
void stampRunningPollStopTime(const PollState& state, SessionModel& model, const platform::Clock& clock);

// The session log's name with its last three characters replaced by "raw".
[[nodiscard]] QString rawSessionLogName(const QString& sessionLogName);
// The lines usbdat.log receives for a vote report with the wrong buffer number.
[[nodiscard]] QString wrongBufferDump(int expected, const BaseReportBuffer& last, const BaseReportBuffer& dropped);

} // namespace polling
