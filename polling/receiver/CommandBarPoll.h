#pragma once

#include "polling/model/PollState.h"
#include "polling/receiver/BaseProtocol.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

class QTimer;

namespace foundation {
class Logs;
struct SatelliteState;
} // namespace foundation

namespace platform {
class Clock;
class Keys;
class MessageBoxes;
class SlideShow;
} // namespace platform

namespace polling {

class AnswerStrip;
class CommandBarControls;
class CorrectAnswerTable;
class CourseConfig;
class PollRecords;
class PollWindows;
class ReceiverLink;
class RemoteIdDialog;
class ResultsChart;
class RollCallWindow;
class SessionModel;
class VoteGrid;
class VoteRecorder;
class WebVotingHooks;
struct PollState;
struct SessionFileNames;
struct TickStatistics;
struct WebVotingState;

// One of the command bar's timers. Enabling a running timer changes nothing, as with the
// window timers these stand for; enabling a stopped one starts its interval afresh. A timer
// made without live events only keeps its state, and its owner's handler is called directly.
class BarTimer {
public:
    BarTimer(int intervalMs, std::function<void()> handler, bool live);
    ~BarTimer();
    Q_DISABLE_COPY_MOVE(BarTimer)

    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setInterval(int ms);
    [[nodiscard]] int interval() const { return interval_; }

private:
    std::unique_ptr<QTimer> timer_;
    bool enabled_ = false;
    int interval_;
};

// The command bar's poll logic, below its window: the 80 ms receiver tick that reads the
// receiver's vote buffers and carries out the start, stop and exit requests; poll control
// (start and stop, the question record, the final-vote wait); the poll clock with the
// receiver's display; and the instructor remote's keys. Everything runs on the user-interface
// thread; the waits let other events run.
//
// It gives the receiver link its hooks (the instructor remote setting, the exit, the clock's
// "Go") and the session model its vote-count hook (lblCount), so it is made once per bar.
class CommandBarPoll {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        foundation::Logs& logs;
        PollState& bar;
        ReceiverLink& link;
        SessionModel& model;
        VoteRecorder& recorder;
        TickStatistics& tickStatistics;
        CourseConfig& course;
        CorrectAnswerTable& correctAnswers;
        // SatelliteMode, AnonymousQuestion and the host poll's start.
        foundation::SatelliteState& satellite;
        const WebVotingState& webState;
        WebVotingHooks& web;
        ResultsChart& histogram;
        AnswerStrip& answerStrip;
        VoteGrid& grid;
        RollCallWindow& rollCall;
        RemoteIdDialog& remoteIdDialog;
        CommandBarControls& controls;
        PollWindows& windows;
        PollRecords& records;
        SessionFileNames& files;
        platform::SlideShow& slideShow;
        platform::Keys& keys;
    };
    struct Options {
        // The command-line word DEBUG: the test remote 336 is recorded under changing IDs.
        bool debugMode = false;
        // Timers that fire through the event loop; tests call the handlers themselves.
        bool liveTimers = true;
    };
    struct Hooks {
        // The bar's PerformExit with both of its flags False (the receiver's disconnect box).
        std::function<void()> performExit;
    };

    static constexpr int kTickIntervalMs = 80;        // tmrCheckUSB
    static constexpr int kFinalVoteWaitMs = 4000;     // TmrResize at design time
    static constexpr int kWebFinalVoteWaitMs = 10000; // once a web session has started
    static constexpr int kMaxReads = 55;
    static constexpr int kSilentTicksBeforeReset = 5;
    static constexpr int kTestRemote = 336;
    static constexpr int kTestRemoteCycleLength = 1852;
    static constexpr double kRepeatWindowSeconds = 0.125;

    CommandBarPoll(Services services, Options options);
    CommandBarPoll(Services services, Options options, Hooks hooks);
    ~CommandBarPoll();
    Q_DISABLE_COPY_MOVE(CommandBarPoll)

    // --- Receiver tick ---

    // tmrCheckUSB: switched on at the end of the bar's start-up, off while it is minimised.
    void setTickEnabled(bool enabled) { tmrCheckUSB_.setEnabled(enabled); }
    [[nodiscard]] const BarTimer& tmrCheckUSB() const { return tmrCheckUSB_; }
    // One tick: read the ready vote reports, serve the requests, ask for the next buffer. The
    // timer is off while it runs and comes back on when it ends.
    void tmrCheckUSB_Timer();
    void ReadVotePackets();
    void ServiceBase();

    int SilentTickCount = 0;
    BaseReportBuffer LastBaseReport{}; // positions 1..64 of the last accepted vote report
    int TestRemoteCycle = 0;           // 0..1852

    // --- Poll control ---

    // The START/STOP button: the host drives the polls of a satellite.
    void cmdStart_Click();
    void Toggle_Polling();
    // The countdown's stop, without any dialog.
    void toggle_polling_noprompt();
    void SetNewQuestion();
    void StartVoting();
    void StopBaseVoting();
    // TmrResize: the end of the final-vote wait.
    void TmrResize_Timer();
    // tmrCommandConfirmed: the receiver link's acknowledgement wait gives up.
    void tmrCommandConfirmed_Timer();
    [[nodiscard]] BarTimer& TmrResize() { return tmrResize_; }
    [[nodiscard]] const BarTimer& TmrResize() const { return tmrResize_; }
    // The final-vote wait's length (the welcome window's web session, the web-voting code).
    void setFinalVoteWaitInterval(int ms) { tmrResize_.setInterval(ms); }

    // SHOWGRIDVOTES of the course while an anonymous poll hides the answer colours.
    QString SavedShowGridVotes;

    // --- Poll clock and receiver display ---

    void UpdateClock();
    void TStop_Set();
    void Tstop_Increment();
    void Tstop_Decrement();
    void cmdAddTime_Click();
    void cmdSubtractTime_Click();

    qint32 CountdownLength = 0; // seconds from the poll's start; 0 counts up
    qint32 ElapsedSeconds = 0;
    int LastClockDigit = 0;
    bool LcdPercentagesDue = false;

    // --- Instructor remote ---

    struct InstructorKey {
        double Time = 0; // time of day in seconds
        qint16 Key = 0;
        bool operator==(const InstructorKey&) const = default;
    };
    void HandleInstructorRemote(qint16 key);
    InstructorKey LastInstructorKey;

    // --- Shared ---

    [[nodiscard]] double TimeOfDay() const;
    // Sets the poll's phase (and with it cmdStart's caption) and tells the bar.
    void setPhase(PollPhase phase, bool anonymous = false);

private:
    void dispatchVote(int code, qint32 id);
    void wait(double ms);
    void stepSlide(bool forward);
    [[nodiscard]] bool webOrRemoteVoting() const;

    Services s_;
    Options options_;
    Hooks hooks_;
    BarTimer tmrCheckUSB_;
    BarTimer tmrResize_;
};

// --- The texts and numbers behind the clock, the display and the tick, for their callers ---

// The countdown length chosen by the TIMER setting: "1" to "16" give 15 s each; else 0.
[[nodiscard]] qint32 CountdownLengthFor(const QString& timerSetting);
// The clock's text: minutes without leading zeros, ":", tens and units of the seconds.
[[nodiscard]] QString ClockText(qint32 seconds);
// Display line 1 during a poll: the clock text padded to 13 characters, then the voters.
[[nodiscard]] QString ClockDisplayLine(const QString& clockText, int voters);
// The time of day as the question records keep it.
[[nodiscard]] QString TimeOfDayText(double secondsSinceMidnight);
// The session log's name with its last three characters replaced by "raw".
[[nodiscard]] QString RawSessionLogName(const QString& sessionLogName);
// The lines usbdat.log receives for a vote report with the wrong buffer number.
[[nodiscard]] QString WrongBufferDump(int expected, const BaseReportBuffer& last, const BaseReportBuffer& dropped);
// What a poll start at the session's question capacity shows.
[[nodiscard]] QString QuestionCapacityText();

// Steps the running slide show one slide forward or back: true when a presentation program
// was reached (whether the step worked or not), false when none runs.
[[nodiscard]] bool StepPowerPointSlide(platform::SlideShow& slideShow, bool forward);

} // namespace polling
