#pragma once

#include "polling/receiver/BarTimer.h"

#include <QString>

#include <functional>
#include <optional>

namespace foundation {
class Logs;
struct OpenCourse;
struct SatelliteState;
} // namespace foundation
namespace platform {
class Clock;
class MessageBoxes;
} // namespace platform

namespace polling {

class CommandBarWindow;
class LoadedWindows;
class ReceiverLink;
class ResultsChart;
class SessionModel;
class WebVotingHooks;
struct PollState;

// The program's end, in two stages: performExit asks, tells the web service, keeps the bar's
// place and leaves a request that the next receiver tick carries out; a 5-second fallback timer
// (Timer1) stands by in case the tick never gets there. terminateProgram writes the session log
// once more, unloads every window, newest first, and ends the process.
class ProgramExit {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        foundation::Logs& logs;
        const foundation::OpenCourse& openCourse;
        PollState& state;
        SessionModel& model;
        const foundation::SatelliteState& satellite;
        WebVotingHooks& web;
        CommandBarWindow& bar;
        ResultsChart& histogram;
        ReceiverLink& link;
        LoadedWindows& loadedWindows;
    };
    struct Hooks {
        // Rewrites the session log under its current name.
        std::function<void()> writeSessionLog;
        // Writes the session log from the answers at hand, asking the web service nothing.
        std::function<void()> writeAnswersAtHand;
        // Ends the process with the code; the program's form does not return.
        std::function<void(int exitCode)> exitProcess;
    };
    struct Options {
        // A fallback timer that fires through the event loop; tests call the handler themselves.
        bool liveTimers = true;
    };

    static constexpr int kFallbackMs = 5000;
    static inline const QString kQuitText = QStringLiteral("Quit Zantavox?");
    static inline const QString kQuitTitle = QStringLiteral("Quit Zantavox");

    ProgramExit(Services services, Hooks hooks, Options options);
    Q_DISABLE_COPY_MOVE(ProgramExit)

    // The bar's exit button (CmdQuit): the chart goes; a satellite goes on until its host ends.
    void onQuitClicked();
    // checkTimer is not used. displayCloseMessage asks first (never in satellite mode). One exit
    // at a time: while one is asked or under way, another does nothing. One asked while a poll's
    // start runs is kept until the start is done (serveKeptExit).
    void performExit(bool checkTimer, bool displayCloseMessage);
    // The poll's start is done: an exit asked while it ran goes now.
    void serveKeptExit();
    // An exit is asked (its box is up) or under way.
    [[nodiscard]] bool exitUnderWay() const { return exitUnderWay_; }
    // Timer1: the receiver tick did not end the program in time.
    void onFallbackElapsed();
    [[nodiscard]] const BarTimer& fallbackTimer() const { return fallback_; }
    // Returns at once when it ran before; otherwise does not return in the program.
    void terminateProgram();
    [[nodiscard]] bool terminateStarted() const { return terminateStarted_; }

private:
    Services s_;
    Hooks hooks_;
    BarTimer fallback_;
    bool terminateStarted_ = false;
    bool exitUnderWay_ = false;
    // An exit asked while a poll's start ran, and whether it asks first.
    std::optional<bool> keptExit_;
};

} // namespace polling
