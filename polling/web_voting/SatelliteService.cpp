/*
 * Forwards a satellite's requests to the shared web-service client, which it holds by reference
 * and so must not outlive; only acceptVote does work of its own, building the request and having
 * the reply judged.
 */
#include "polling/web_voting/SatelliteService.h"

#include "foundation/ServiceRequests.h"

namespace polling {

bool ClientSatelliteService::configExists()
{
    return client_.webVotingConfigExists();
}

foundation::CheckAnswer ClientSatelliteService::checkPolling(foundation::SatelliteState& state,
                                                             foundation::PollCheck& check)
{
    return client_.checkPolling(state, check);
}

foundation::VoteAnswer ClientSatelliteService::acceptVote(const QString& hostSessionId, const QString& hostPollIndex,
                                                          const QString& entry)
{
    // The entry is "<remote text>,<answer code>"; the request puts the two back together.
    const qsizetype comma = entry.indexOf(u',');
    const QString remote = entry.left(comma);
    // Only the first comma splits: "ab12,3" gives "ab12" and 3. Without a comma, left(-1) keeps
    // the whole entry and the answer is 0, as for a code that is no number.
    const int answer = comma < 0 ? 0 : entry.mid(comma + 1).toInt();
    const foundation::ServiceReply reply =
        client_.send(foundation::acceptVotesRequest(hostSessionId, hostPollIndex, remote, answer));
    return foundation::voteAnswer(client_, reply);
}

std::optional<qint32> ClientSatelliteService::serverTime()
{
    return client_.serverTime();
}

} // namespace polling
