#pragma once

// Doubles shared by the polling program's benchmarks: services a benchmark needs to construct
// but whose work it does not measure.
#include "platform/MessageBoxes.h"
#include "polling/web_voting/WebVotingHooks.h"

namespace bench {

class NoBoxes final : public platform::MessageBoxes {
public:
    [[nodiscard]] platform::MsgAnswer show(const platform::MessageRequest& request) override
    {
        return platform::firstAnswer(request.buttons);
    }
};

class NoWeb final : public polling::WebVotingHooks {
public:
    void TrimWebLog(const QString&) override {}
    void SyncServerTime() override {}
    [[nodiscard]] bool LoadAutoVotes() override { return false; }
    void cmdStartPolling_Click() override {}
    void cmdStopPolling_Click() override {}
    void cmdEndSession_Click() override {}
    void setVoteTimerEnabled(bool) override {}
    [[nodiscard]] bool voteTimerEnabled() const override { return false; }
    void setCheckPollingEnabled(bool) override {}
    void GetFromServer(bool) override {}
    void PostQuestionTotals() override {}
    void StartFinalVoteWait() override {}
    void ShowSatelliteWait() override {}
};

} // namespace bench
