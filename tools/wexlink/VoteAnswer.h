#pragma once

#include <QList>
#include <QString>

namespace foundation {
class ServiceReply;
class WebServiceClient;
} // namespace foundation

namespace wexlink {

// How the service answered one vote's AcceptVotes. Only its own answer takes a vote: a 2xx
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
[[nodiscard]] VoteAnswer voteAnswer(const foundation::WebServiceClient& client, const foundation::ServiceReply& reply);

// The answers a run got for the votes it did not get taken, told in one line.
struct VoteAnswers {
    int noAnswer = 0;
    int notReply = 0;
    int refused = 0;
    QList<int> errorStatuses; // each vote's, as they came

    void add(VoteAnswer answer, int status);
    // Any answer that was no vote taken, other than no answer at all.
    [[nodiscard]] bool anyWrongAnswer() const { return notReply > 0 || refused > 0 || !errorStatuses.isEmpty(); }
    // "2 answered with HTTP status 500; 1 not answered whole within the run's time" and the like.
    [[nodiscard]] QString why() const;
};

} // namespace wexlink
