#pragma once

#include <QString>

namespace gradebook {

// The web-voting service's answer to WEBSYNC for one web-voter ID.
struct WebVoterReply {
    // False when no answer came (no settings file, no connection, an HTTP error status).
    bool answered = false;
    // The reply's Status reads "TRUE" (trimmed, any case).
    bool known = false;
    // Trimmed; "NULL" when the reply lacks the key.
    QString firstName;
    QString lastName;
    QString studentId;
};

class WebVoterService {
public:
    virtual ~WebVoterService() = default;
    // `webVoterId` is upper-cased, without "#", and holds only characters unreserved in a URL.
    [[nodiscard]] virtual WebVoterReply webSync(const QString& webVoterId) = 0;
};

} // namespace gradebook
