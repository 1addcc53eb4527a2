#pragma once

namespace foundation {

class ServiceReply;
class WebServiceClient;

// How the service answered one vote's AcceptVotes, on either road a satellite's votes take (the
// web link, or the polling program's own requests). Only its own answer takes a vote: a 2xx
// status with the whole body, which is Base64 of an INI document (a "[section]" line at least)
// whose Status, wherever it stands, says nothing but TRUE. The service names no section or key
// of this reply, so a reply without any Status is taken as well.
enum class VoteAnswer {
    Taken,
    NoAnswer,    // no connection, a time-out, a reset, a body that broke off, the budget spent
    ErrorStatus, // an answer with a status outside 200..299
    NotReply,    // a 2xx body that is not the service's Base64 INI text (an error page, plain text)
    Refused,     // the service's reply with a Status other than TRUE
};

// The answer to the client's last request, whose decoded reply is `reply`.
[[nodiscard]] VoteAnswer voteAnswer(const WebServiceClient& client, const ServiceReply& reply);

// How the service answered any request, by the same reading of the body: NoAnswer, ErrorStatus
// and NotReply as above; otherwise Taken (its own reply, whatever its Status says).
[[nodiscard]] VoteAnswer serviceAnswer(const WebServiceClient& client, const ServiceReply& reply);
// Whether the client's last request got the service's own reply: a poll message (StartPolling,
// EndPolling, PostTotal, EndSession) is answered by it, even by one saying FALSE, since the
// service read the message. Anything else leaves the message to go again.
[[nodiscard]] bool serviceAnswered(const WebServiceClient& client, const ServiceReply& reply);
// Whether a vote fetch ("Votes") got its answer: the service's own reply holding its [Vote]
// section, whose Status does not say FALSE. A reply that says FALSE, or holds no vote section,
// leaves the fetch to go again, as no reply would.
[[nodiscard]] bool votesAnswered(const WebServiceClient& client, const ServiceReply& reply);

} // namespace foundation
