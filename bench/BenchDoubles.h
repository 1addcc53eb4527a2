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
    void trimWebLog(const QString&) override {}
    void syncServerTime() override {}
    [[nodiscard]] bool loadAutoVotes() override { return false; }
    void startWebPoll() override {}
    void stopWebPoll() override {}
    void endWebSession() override {}
    void setVoteTimerEnabled(bool) override {}
    [[nodiscard]] bool voteTimerEnabled() const override { return false; }
    void setCheckPollingEnabled(bool) override {}
    void getFromServer(bool) override {}
    void postQuestionTotals() override {}
    void startFinalVoteWait() override {}
    void showSatelliteWait() override {}
};

} // namespace bench
