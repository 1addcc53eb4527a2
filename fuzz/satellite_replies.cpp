// The satellite link's replies: a satellite classroom follows its host through the service's
// answers to the poll check (CheckStartPolling), the votes it hands on (AcceptVotes) and the
// clock sync (getservertime). The replies come from the input, one per request, split at 0xFF
// bytes; the first byte of each chooses its HTTP status. Each follower step, whatever the
// replies, starts or stops the local poll only as the host's poll known after the check says,
// keeps the host's session trimmed, and hands on only entries of the vote list's form.
//
// No round trip: the satellite writes none of these replies; each is checked against what the
// follower did with it.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"
#include "platform/Processes.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/web_voting/SatelliteLink.h"
#include "polling/web_voting/SatelliteService.h"
#include "polling/web_voting/ServerTimeSync.h"
#include "polling/web_voting/WebVotingHooks.h"


namespace {

// The service as the program reaches it, checking every vote handed on.
class CheckedService final : public polling::SatelliteService {
public:
    explicit CheckedService(polling::SatelliteService& inner) : inner_(inner) {}
    bool configExists() override { return inner_.configExists(); }
    foundation::CheckAnswer checkPolling(foundation::SatelliteState& state, foundation::PollCheck& check) override
    {
        return inner_.checkPolling(state, check);
    }
    foundation::VoteAnswer acceptVote(const QString& hostSessionId, const QString& hostPollIndex,
                                      const QString& entry) override
    {
        fuzz::check(polling::SatelliteLink::isVoteEntry(entry), "a vote handed on is no vote list entry");
        fuzz::check(!hostSessionId.isEmpty() && !hostPollIndex.isEmpty(), "a vote handed on to no host poll");
        return inner_.acceptVote(hostSessionId, hostPollIndex, entry);
    }
    std::optional<qint32> serverTime() override { return inner_.serverTime(); }

private:
    polling::SatelliteService& inner_;
};

class NoProcesses final : public platform::Processes {
public:
    bool startDetached(const QString&, const QStringList&) override { return false; }
};

bool trimmed(const QString& text)
{
    return text == foundation::trimBlanks(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    static fuzz::Scratch scratch;
    static const bool configured = (fuzz::writeWebVotingConfig(scratch, true), true);
    (void)configured;

    fuzz::ScriptedHttp http;
    http.replies = fuzz::bytesOf(data, size).split('\xff');
    fuzz::StillClock clock;
    foundation::WebServiceClient client(http, clock, scratch.path());
    polling::ClientSatelliteService clientService(client);
    CheckedService service(clientService);

    // The clock sync.
    foundation::SatelliteState satellite;
    satellite.satelliteMode = true;
    satellite.hostCourseId = QStringLiteral("C1");
    satellite.hostCourseName = QStringLiteral("Bio 101");
    satellite.hostSessionId = QStringLiteral("S1");
    satellite.hostPollIndex = QString();
    polling::WebVotingState web;
    polling::ServerTimeSync sync({satellite, web, clock, service}, {}, {scratch.path(), false});
    sync.syncServerTime();

    // A class of three remotes with answers to the running question.
    polling::SessionModel model;
    model.questionCounter = 2;
    const qint32 remotes[] = {0xA1B2C3, 0x000ABC, 0x123456};
    for (int slot = 1; slot <= 3; ++slot) {
        model.voterCount = static_cast<qint16>(slot);
        model.setVoterIdentity(slot, remotes[slot - 1]);
        model.voter(slot).editQuestion(1).answer = static_cast<qint16>(slot);
    }
    polling::PollState state;
    state.phase = polling::PollPhase::Idle;
    NoProcesses processes;
    int exits = 0;
    polling::SatelliteLink link({satellite, state, model, service, processes},
                                {.togglePolling =
                                     [&] {
                                         state.phase = state.phase == polling::PollPhase::Running
                                             ? polling::PollPhase::Idle
                                             : polling::PollPhase::Running;
                                     },
                                 .performExit = [&] { ++exits; },
                                 .applyHostTimer = [](const QString&) {},
                                 .wexlinkPath = [] { return QString(); },
                                 .writeWebLog = [](const QString&) {}},
                                {.debug = false, .liveTimer = false});

    for (int step = 0; step < 6 && exits == 0 && !http.replies.isEmpty(); ++step) {
        const bool wasRunning = state.phase == polling::PollPhase::Running;
        link.step();
        fuzz::check(trimmed(satellite.hostSessionId), "the host's session is kept with blanks around it");
        const bool running = state.phase == polling::PollPhase::Running;
        const bool pollKnown = !foundation::trimBlanks(satellite.hostPollIndex).isEmpty();
        if (running && !wasRunning)
            fuzz::check(pollKnown, "the local poll started without a host poll");
        if (wasRunning && !running)
            fuzz::check(!pollKnown, "the local poll stopped while the host's poll is known");
    }
    return 0;
}
