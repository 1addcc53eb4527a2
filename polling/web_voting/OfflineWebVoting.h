#pragma once

#include "polling/web_voting/WebVotingHooks.h"

namespace polling {

// Web voting for a program without the web-voting windows: the web log is kept in bounds, and
// every other hook does what it does for a course without web voting, which is nothing.
class OfflineWebVoting final : public WebVotingHooks {
public:
    static constexpr qint64 kWebLogLimit = 1'999'001;

    void trimWebLog(const QString& path) override;
    void syncServerTime() override {}
    [[nodiscard]] bool loadAutoVotes() override { return false; }
    void startWebPoll() override {}
    void stopWebPoll() override {}
    void endWebSession() override {}
    void setVoteTimerEnabled(bool enabled) override { voteTimerEnabled_ = enabled; }
    [[nodiscard]] bool voteTimerEnabled() const override { return voteTimerEnabled_; }
    void setCheckPollingEnabled(bool) override {}
    void getFromServer(bool) override {}
    void postQuestionTotals() override {}
    void startFinalVoteWait() override {}
    void showSatelliteWait() override {}

private:
    // The timer's switch is kept so that callers read back what they set; its tick would fetch
    // nothing.
    bool voteTimerEnabled_ = false;
};

} // namespace polling
