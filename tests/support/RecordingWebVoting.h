#pragma once

#include "polling/web_voting/WebVotingHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Web voting that records every call by name; GetFromServer can run a test's merge.
class RecordingWebVoting final : public polling::WebVotingHooks {
public:
    void TrimWebLog(const QString& path) override { calls << QStringLiteral("TrimWebLog ") + path; }
    void SyncServerTime() override { calls << QStringLiteral("SyncServerTime"); }
    [[nodiscard]] bool LoadAutoVotes() override
    {
        calls << QStringLiteral("LoadAutoVotes");
        return autoVotes;
    }
    void cmdStartPolling_Click() override { calls << QStringLiteral("cmdStartPolling"); }
    void cmdStopPolling_Click() override { calls << QStringLiteral("cmdStopPolling"); }
    void cmdEndSession_Click() override { calls << QStringLiteral("cmdEndSession"); }
    void setVoteTimerEnabled(bool enabled) override { voteTimer = enabled; }
    [[nodiscard]] bool voteTimerEnabled() const override { return voteTimer; }
    void setCheckPollingEnabled(bool enabled) override { checkPolling = enabled; }
    void GetFromServer(bool fromTimer) override
    {
        calls << (fromTimer ? QStringLiteral("GetFromServer true") : QStringLiteral("GetFromServer false"));
        if (onGetFromServer)
            onGetFromServer();
    }
    void PostQuestionTotals() override { calls << QStringLiteral("PostQuestionTotals"); }
    void StartFinalVoteWait() override { calls << QStringLiteral("StartFinalVoteWait"); }
    void ShowSatelliteWait() override { calls << QStringLiteral("ShowSatelliteWait"); }

    QStringList calls;
    bool autoVotes = false;
    bool voteTimer = false;
    bool checkPolling = false;
    std::function<void()> onGetFromServer;
};

} // namespace testsupport
