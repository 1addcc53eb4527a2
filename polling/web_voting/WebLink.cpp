/*
 * Joins the host side, the satellite side and the clock sync of web voting behind one interface,
 * passing each call on to the part that serves it. The parts share the caller's satellite state,
 * and the host and the sync share one WebVotingState. Callbacks from the parts come back through
 * this object, which looks up the windows' hooks when a callback fires, so the hooks may be set
 * after construction.
 */
#include "polling/web_voting/WebLink.h"

#include "foundation/Companions.h"
#include "foundation/Logs.h"
#include "platform/Clock.h"
#include "polling/session_records/CourseConfig.h"

namespace polling {

// service_ is declared before sync_ and satelliteLink_, so it exists when they receive it. Lambdas
// that capture this rely on the object staying in place. The others capture the referenced course
// or clock, or copy the folder text, because the parameter s ends with the constructor. Note that
// .state means the web-voting state for host_ but the poll state for satelliteLink_.
WebLink::WebLink(Services s)
    : logs_(s.logs), service_(s.client),
      host_({.client = s.client,
             .clock = s.clock,
             .processes = s.processes,
             .satellite = s.satellite,
             .state = s.state,
             .model = s.model,
             .course = s.course,
             .registrations = s.registrations,
             .grid = s.grid,
             .poll = s.poll,
             .logs = s.logs,
             .programFolder = s.programFolder,
             .tempFolder = s.tempFolder,
             .debugCommandLine = s.debugCommandLine},
            {.liveTimers = s.liveTimers}),
      sync_({.satellite = s.satellite, .web = s.state, .clock = s.clock, .service = service_},
            {.writeWebLog = [this](const QString& text) { writeWebLog(text); }},
            {.programFolder = s.programFolder, .debug = s.debugCommandLine}),
      satelliteLink_({.satellite = s.satellite,
                      .state = s.poll,
                      .model = s.model,
                      .service = service_,
                      .processes = s.processes},
                     {.togglePolling = [this] { if (hooks_.togglePolling) hooks_.togglePolling(); },
                      .performExit = [this] { if (hooks_.performExit) hooks_.performExit(); },
                      // A satellite's poll timer follows the host's poll.
                      .applyHostTimer = [&course = s.course](const QString& mode) {
                          course.settings().pollingSession.timerText = mode;
                      },
                      .wexlinkPath = [folder = s.programFolder] { return foundation::wexlinkPath(folder); },
                      .writeWebLog = [this](const QString& text) { writeWebLog(text); },
                      // The companions' TMPDIR, where the web link keeps its vote ledger.
                      .ledgerFolder = [folder = s.tempFolder] { return folder; },
                      .letEventsRun = [&clock = s.clock] { clock.processEvents(); }},
                     {.debug = s.debugCommandLine, .liveTimer = s.liveTimers})
{
    // Even with no window hooks yet, this gives the host its satellite step.
    setHooks({});
}

void WebLink::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    HostLink::Hooks host = hooks_.host;
    // Replaces any satelliteStep the caller supplied. It is set on a copy, so hooks_ keeps what
    // was passed in. A later call replaces the whole set, and a hook left empty then does nothing.
    host.satelliteStep = [this] { satelliteLink_.step(); };
    host_.setHooks(std::move(host));
}

void WebLink::writeWebLog(const QString& text) const
{
    if (logs_)
        logs_->writeWebLog(text);
}

void WebLink::trimWebLog(const QString& path)
{
    HostLink::trimWebLog(path);
}

void WebLink::syncServerTime()
{
    sync_.syncServerTime();
}

bool WebLink::loadAutoVotes()
{
    const bool loaded = sync_.loadAutoVotes();
    // The votes are handed over whether or not any were loaded, so the satellite link follows the
    // outcome of the latest load.
    satelliteLink_.setAutoVotes(sync_.autoVotes());
    return loaded;
}

void WebLink::startWebPoll()
{
    host_.startWebPoll();
}

void WebLink::stopWebPoll()
{
    host_.stopWebPoll();
}

void WebLink::endWebSession()
{
    host_.endWebSession();
}

void WebLink::endWebPollAndSession()
{
    // Overrides the interface's default pair of calls, leaving the order and handling of both
    // endings to the host.
    host_.endWebPollAndSession();
}

void WebLink::setVoteTimerEnabled(bool enabled)
{
    host_.setVoteTimerEnabled(enabled);
}

bool WebLink::voteTimerEnabled() const
{
    return host_.voteTimerEnabled();
}

void WebLink::setCheckPollingEnabled(bool enabled)
{
    satelliteLink_.setCheckPollingEnabled(enabled);
}

void WebLink::getFromServer(bool fromTimer)
{
    host_.getFromServer(fromTimer);
}

void WebLink::mergeFetchedVotes()
{
    host_.mergeFetchedVotes();
}

void WebLink::postQuestionTotals()
{
    host_.postQuestionTotals();
}

void WebLink::startFinalVoteWait()
{
    host_.startFinalVoteWait();
}

void WebLink::endFinalVoteWait()
{
    host_.endFinalVoteWait();
}

void WebLink::showSatelliteWait()
{
    if (hooks_.showSatelliteWait)
        hooks_.showSatelliteWait();
}

} // namespace polling
