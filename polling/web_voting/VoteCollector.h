#pragma once

#include "foundation/ServiceRequests.h"

#include <QString>

#include <list>
#include <optional>

namespace platform {
class Processes;
}

namespace foundation {
class WebServiceClient;
}

namespace polling {

// The vote replies asked for and not yet merged. A reply fetched directly is kept in memory;
// one the web link fetches arrives as a file that it writes whole (by renaming) into the
// program's private temporary folder, maybe only after a later fetch. Each reply is claimed
// (taken off the list) before it is merged, so a fetch that runs while another merges never
// sees it twice.
class VoteCollector {
public:
    struct Services {
        foundation::WebServiceClient& client;
        platform::Processes& processes;
        QString tempFolder; // private to the user; the web link's reply files
    };
    enum class Road { Direct, Wexlink };
    enum class Fetched { Answered, NoAnswer, Started, NotStarted };

    explicit VoteCollector(Services services);
    Q_DISABLE_COPY_MOVE(VoteCollector)

    // Asks for the votes of `webSessionId` (a valid service ID). The direct road sends "Votes"
    // and keeps the reply; the web link's road starts `wexlink` with a "GetVotes_" argument
    // that names the instructor's e-mail but leaves the password for the web link to read
    // from the settings file, and the file it is to write.
    // `mark` goes with the reply, for answerArrived. A direct fetch is Answered only by the
    // service's own reply with its votes (foundation::votesAnswered), and only such a reply is
    // kept; `timeOutMs` above 0 limits its request.
    Fetched fetch(Road road, const QString& email, const QString& password, const QString& webSessionId,
                  const QString& wexlink, int mark = 0, int timeOutMs = 0);
    // A reply of the web link's road asked with `mark` has arrived and is not claimed yet: the web
    // link writes one only for the service's own reply with its votes.
    [[nodiscard]] bool answerArrived(int mark) const;
    // The oldest reply that has arrived, taken off the list (its file deleted); none while
    // every pending reply is still unwritten.
    [[nodiscard]] std::optional<foundation::ServiceReply> claimNext();
    [[nodiscard]] int pendingCount() const { return static_cast<int>(pending_.size()); }
    // The files the web link has yet to write.
    [[nodiscard]] QStringList pendingFiles() const;

    // "GetVotes_<e-mail>||<session>_<reply file>".
    [[nodiscard]] static QString getVotesArgument(const QString& email, const QString& webSessionId,
                                                  const QString& replyFile);

private:
    struct PendingReply {
        QString path; // the web link's reply file; empty for a direct reply
        std::optional<foundation::ServiceReply> reply;
        int mark = 0;
    };
    // A reply file name the web link accepts, free in the temporary folder; "" when none.
    [[nodiscard]] QString newReplyPath() const;

    Services s_;
    std::list<PendingReply> pending_;
};

} // namespace polling
