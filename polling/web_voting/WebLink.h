#pragma once

#include "polling/web_voting/HostLink.h"
#include "polling/web_voting/SatelliteLink.h"
#include "polling/web_voting/SatelliteService.h"
#include "polling/web_voting/ServerTimeSync.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <functional>

namespace polling {

// Web voting and the satellite link as the poll code sees them: the host's side (poll messages,
// the fetch and merge of web votes, the final-vote wait) and the satellite's (the follower, its
// votes, the clock sync) behind the one set of hooks. Each part does nothing for a course or a
// mode it does not serve.
class WebLink final : public WebVotingHooks {
public:
    struct Services {
        foundation::WebServiceClient& client;
        platform::Processes& processes;
        platform::Clock& clock;
        foundation::SatelliteState& satellite;
        WebVotingState& state;
        PollState& poll;
        SessionModel& model;
        CourseConfig& course;
        Registrations& registrations;
        VoteGrid& grid;
        foundation::Logs* logs = nullptr;
        QString programFolder;
        QString tempFolder;
        bool debugCommandLine = false;
        bool liveTimers = true;
    };
    struct Hooks {
        // What the host side asks of the windows (its satellite step is this link's own).
        HostLink::Hooks host;
        std::function<void()> togglePolling;
        std::function<void()> performExit;
        // frmSatChecker until the host starts its session.
        std::function<void()> showSatelliteWait;
    };

    explicit WebLink(Services services);
    Q_DISABLE_COPY_MOVE(WebLink)
    // The windows' hooks, once they are made.
    void setHooks(Hooks hooks);

    void trimWebLog(const QString& path) override;
    void syncServerTime() override;
    [[nodiscard]] bool loadAutoVotes() override;
    void startWebPoll() override;
    void stopWebPoll() override;
    void endWebSession() override;
    void endWebPollAndSession() override;
    void setVoteTimerEnabled(bool enabled) override;
    [[nodiscard]] bool voteTimerEnabled() const override;
    void setCheckPollingEnabled(bool enabled) override;
    void getFromServer(bool fromTimer) override;
    void mergeFetchedVotes() override;
    void postQuestionTotals() override;
    void startFinalVoteWait() override;
    void endFinalVoteWait() override;
    void showSatelliteWait() override;

    [[nodiscard]] HostLink& host() { return host_; }
    [[nodiscard]] SatelliteLink& satelliteLink() { return satelliteLink_; }

private:
    void writeWebLog(const QString& text) const;

    foundation::Logs* logs_;
    Hooks hooks_;
    ClientSatelliteService service_;
    HostLink host_;
    ServerTimeSync sync_;
    SatelliteLink satelliteLink_;
};

} // namespace polling
