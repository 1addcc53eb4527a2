#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace foundation {

// One vote of a satellite's list: a remote's ID in its text form and the answer code (0 when
// the remote has not voted on the running question).
struct VoteEntry {
    QString remoteId;
    int answerCode = 0;

    bool operator==(const VoteEntry&) const = default;
};

// What the polling program asks of the web link in its one argument:
//   GetVotes_<e-mail>|<password field, left empty>|<web session>_<reply path>
//   PutVotes_<host session>_<host poll>_<remote>,<code>|<remote>,<code>...
// The argument comes from another process's command line, so it is read strictly: anything
// that is not exactly one of the two forms is no command.
struct WexlinkCommand {
    enum class Kind { GetVotes, PutVotes };

    Kind kind = Kind::GetVotes;
    QString email;         // GetVotes: must be the stored account's
    QString sessionId;     // GetVotes: the web session; PutVotes: the host's session
    QString replyPath;     // GetVotes: where the decoded reply goes
    QString pollIndex;     // PutVotes: the host's poll
    QList<VoteEntry> votes; // PutVotes: in the order given

    bool operator==(const WexlinkCommand&) const = default;

    // None when the argument is neither form, when a session or poll is no service ID, when a
    // vote entry is not a hexadecimal ID (at most ten digits), "," and a code 0..5, when the
    // list is empty, or when the password field holds anything: the password is read from the
    // store, never from a command line that every user of the computer can see.
    [[nodiscard]] static std::optional<WexlinkCommand> parse(const QString& argument);
};

} // namespace foundation
