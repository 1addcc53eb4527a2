#pragma once

#include "polling/receiver/InstructorRemote.h"
#include "polling/receiver/PollClock.h"
#include "polling/receiver/PollController.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/receiver/ReceiverTick.h"
#include "polling/receiver/VoteRecorder.h"

#include <functional>

namespace foundation {
class Logs;
}
namespace platform {
class Clock;
class HidEnumerator;
class Keys;
class MessageBoxes;
class SlideShow;
} // namespace platform

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class Registrations;
class SessionModel;
struct PollState;
struct PollViews;
struct TickStatistics;
struct WebVoting;

// The poll logic of one session, made once in the order in which its parts need one another:
// the receiver link, vote recording, the poll clock, poll control, the instructor remote and the
// 80 ms receiver tick. The program builds it over its windows; tests and benchmarks over doubles.
struct PollCore {
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        platform::HidEnumerator& hid;
        platform::SlideShow& slideShow;
        platform::Keys& keys;
        foundation::Logs& logs;
        PollState& state;
        SessionModel& model;
        TickStatistics& tickStatistics;
        CourseConfig& course;
        Registrations& registrations;
        CorrectAnswerTable& correctAnswers;
        const WebVoting& web;
        const PollViews& views;
    };
    struct Options {
        // The command-line word DEBUG (the receiver tick's test remote).
        bool debugMode = false;
        // Timers that fire through the event loop; tests call the handlers themselves.
        bool liveTimers = true;
        // Vote recording writes its debug and receiver-data lines.
        bool recordingLogs = true;
    };
    struct Hooks {
        // PerformExit without a question, for the receiver's disconnect box.
        std::function<void()> performExit;
        // A poll's start is done: an exit asked while it ran goes now.
        std::function<void()> startDone;
    };

    PollCore(const Services& services, Options options, Hooks hooks = {});
    Q_DISABLE_COPY_MOVE(PollCore)

    ReceiverLink link;
    VoteRecorder recorder;
    PollClock pollClock;
    PollController controller;
    InstructorRemote instructorRemote;
    ReceiverTick tick;
};

} // namespace polling
