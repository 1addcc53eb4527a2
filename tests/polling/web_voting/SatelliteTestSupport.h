#pragma once

#include "foundation/VoteAnswer.h"
#include "foundation/WebServiceClient.h"
#include "polling/web_voting/SatelliteService.h"

#include <QStringList>

#include <functional>
#include <limits>

namespace satellitetest {

// The service as a satellite step meets it, scripted: each check answers as the test says and,
// when it answers, leaves the host fields the test gives; votes are recorded, and only the
// first `answeredVotes` of them are taken, the rest get no answer.
class ScriptedSatelliteService final : public polling::SatelliteService {
public:
    struct Check {
        foundation::CheckAnswer answer = foundation::CheckAnswer::NoAnswer;
        QString hostSessionId; // the host fields after an answer
        QString hostPollIndex;
        QString timerMode; // given with Yes
    };

    bool configExists() override { return exists; }
    foundation::CheckAnswer checkPolling(foundation::SatelliteState& state, foundation::PollCheck& result) override
    {
        ++checks;
        if (onCheck)
            onCheck();
        if (check.answer == foundation::CheckAnswer::NoAnswer)
            return check.answer;
        state.hostSessionId = check.hostSessionId;
        state.hostPollIndex = check.hostPollIndex;
        result.polling = check.answer == foundation::CheckAnswer::Yes;
        if (result.polling)
            result.timerMode = check.timerMode;
        return check.answer;
    }
    foundation::VoteAnswer acceptVote(const QString& session, const QString& poll, const QString& entry) override
    {
        votes.append(session + u'|' + poll + u'|' + entry);
        if (answerVote)
            return answerVote(entry);
        return votes.size() <= answeredVotes ? foundation::VoteAnswer::Taken : foundation::VoteAnswer::NoAnswer;
    }
    std::optional<qint32> serverTime() override
    {
        ++timeRequests;
        if (onServerTime)
            onServerTime();
        return time;
    }

    bool exists = true;
    Check check;
    std::function<void()> onCheck;
    int checks = 0;
    QStringList votes;
    qsizetype answeredVotes = std::numeric_limits<qsizetype>::max();
    // When set, answers each vote entry instead ("<remote>,<code>").
    std::function<foundation::VoteAnswer(const QString&)> answerVote;
    std::optional<qint32> time;
    std::function<void()> onServerTime;
    int timeRequests = 0;
};

} // namespace satellitetest
