/*
 * Builds the poll logic of one session by handing each part references to the outside services and
 * to the parts it works with. Calls that run the other way go through lambdas: a countdown that
 * ends in the poll clock stops the poll through the controller, and the receiver tick tells the
 * controller when the stop's log write is done and ends a web poll through the web hooks.
 */
#include "polling/receiver/PollCore.h"

#include "polling/receiver/PollViews.h"
#include "polling/web_voting/WebVotingHooks.h"

namespace polling {

// Members are built in the order the header declares them. The link comes first because the
// recorder takes the address of its usbLog(); pollClock precedes controller, so countdownEnded
// must not fire before construction is done. With recordingLogs false the recorder gets null for
// both logs. The endWebPoll lambda refers to the WebVoting object itself, which must outlive the
// tick.
PollCore::PollCore(const Services& s, Options options, Hooks hooks)
    : link(s.clock, s.boxes, s.logs, s.state, s.hid),
      recorder({.clock = s.clock,
                .model = s.model,
                .course = s.course,
                .registrations = s.registrations,
                .grid = s.views.grid,
                .logs = options.recordingLogs ? &s.logs : nullptr,
                .usbLog = options.recordingLogs ? &link.usbLog() : nullptr}),
      pollClock({.clock = s.clock,
                 .state = s.state,
                 .link = link,
                 .model = s.model,
                 .course = s.course,
                 .web = s.web,
                 .views = s.views},
                {.countdownEnded = [this] { controller.togglePollingNoPrompt(); }}),
      controller({.clock = s.clock,
                  .boxes = s.boxes,
                  .logs = s.logs,
                  .state = s.state,
                  .model = s.model,
                  .recorder = recorder,
                  .tickStatistics = s.tickStatistics,
                  .course = s.course,
                  .correctAnswers = s.correctAnswers,
                  .web = s.web,
                  .views = s.views,
                  .pollClock = pollClock},
                 {.liveTimers = options.liveTimers},
                 {.startDone = std::move(hooks.startDone)}),
      instructorRemote({.clock = s.clock,
                        .state = s.state,
                        .model = s.model,
                        .correctAnswers = s.correctAnswers,
                        .views = s.views,
                        .slideShow = s.slideShow,
                        .keys = s.keys,
                        .controller = controller,
                        .pollClock = pollClock}),
      tick({.clock = s.clock,
            .logs = s.logs,
            .state = s.state,
            .link = link,
            .model = s.model,
            .recorder = recorder,
            .tickStatistics = s.tickStatistics,
            .course = s.course,
            .views = s.views,
            .pollClock = pollClock,
            .instructorRemote = instructorRemote},
           {.debugMode = options.debugMode, .liveTimers = options.liveTimers},
           {.performExit = std::move(hooks.performExit),
            .stopWritten = [this] { controller.onStopWritten(); },
            .endWebPoll = [&web = s.web] { web.hooks.stopWebPoll(); }})
{
}

} // namespace polling
