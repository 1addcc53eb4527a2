/*
 * Stands in for the web voting hooks without any network or timer: most calls are appended to one
 * list as text, so a test can check their order across the whole sequence. The two callbacks let a
 * test act in the middle of a call, for example to change votes as if the server had delivered
 * them.
 */
#pragma once

#include "polling/web_voting/WebVotingHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Web voting that records every call by name; getFromServer can run a test's merge.
class RecordingWebVoting final : public polling::WebVotingHooks {
public:
    void trimWebLog(const QString& path) override { calls << QStringLiteral("TrimWebLog ") + path; }
    void syncServerTime() override { calls << QStringLiteral("SyncServerTime"); }
    [[nodiscard]] bool loadAutoVotes() override
    {
        calls << QStringLiteral("LoadAutoVotes");
        return autoVotes;
    }
    void startWebPoll() override { calls << QStringLiteral("cmdStartPolling"); }
    // Logged before the callback runs, so whatever the callback triggers on this object appears
    // after "cmdStopPolling" in the list.
    void stopWebPoll() override
    {
        calls << QStringLiteral("cmdStopPolling");
        if (onStopWebPoll)
            onStopWebPoll();
    }
    void endWebSession() override { calls << QStringLiteral("cmdEndSession"); }
    // The two timer switches leave no entry in calls; only their latest state can be checked.
    void setVoteTimerEnabled(bool enabled) override { voteTimer = enabled; }
    [[nodiscard]] bool voteTimerEnabled() const override { return voteTimer; }
    void setCheckPollingEnabled(bool enabled) override { checkPolling = enabled; }
    void getFromServer(bool fromTimer) override
    {
        // The argument is part of the entry, so a fetch by timer and a direct one can be told
        // apart.
        calls << (fromTimer ? QStringLiteral("GetFromServer true") : QStringLiteral("GetFromServer false"));
        if (onGetFromServer)
            onGetFromServer();
    }
    void postQuestionTotals() override { calls << QStringLiteral("PostQuestionTotals"); }
    void startFinalVoteWait() override { calls << QStringLiteral("StartFinalVoteWait"); }
    void showSatelliteWait() override { calls << QStringLiteral("ShowSatelliteWait"); }

    QStringList calls;
    bool autoVotes = false;
    bool voteTimer = false;
    bool checkPolling = false;
    std::function<void()> onGetFromServer;
    std::function<void()> onStopWebPoll;
};

} // namespace testsupport
