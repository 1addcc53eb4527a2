#pragma once

#include "foundation/WexlinkCommand.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace foundation {

// One remote's vote as the runs of the web link have sent it to one host poll. Times are
// milliseconds since the epoch; they only order the votes, nothing waits on them.
struct VoteMark {
    int takenCode = -1; // the answer code the service last took for the remote; -1: none
    qint64 takenAt = 0;
    qint64 triedAt = 0; // when its last request went out; 0: never

    bool operator==(const VoteMark&) const = default;
};

// What the service has taken of a satellite's votes for one host poll. The satellite hands its
// whole list to a new run of the web link at every step, and one run cannot always send a
// long list within its budget: the runs carry on from each other through this ledger, so that
// each run starts with the votes the service has not taken yet, the longest waiting first, and
// every vote is tried in turn.
struct VoteLedger {
    QString sessionId;
    QString pollIndex;
    QMap<QString, VoteMark> marks; // by the remote's text in upper case
    // When the newest run of the poll began (ms since the epoch; 0: none known). A run's list is
    // the satellite's answers when that run began: once a later run has begun, an earlier one
    // starts no more requests, so that no answer a student has changed since goes after the
    // newer one.
    qint64 newestRunAt = 0;

    // Indexes into `votes` in the order a run sends them: first the votes whose answer the
    // service has not taken (never sent, left out, not answered, or changed since), then the
    // others; within each, the vote whose last request is oldest first (never sent before all),
    // and the list's order among equals.
    [[nodiscard]] QList<qsizetype> sendingOrder(const QList<VoteEntry>& votes) const;
    // The votes whose answer the service has not taken, in the list's order: after the host's
    // poll has ended only these go again, until each is taken or the next poll starts.
    [[nodiscard]] QList<VoteEntry> untaken(const QList<VoteEntry>& votes) const;
    void markTried(const VoteEntry& vote, qint64 at);
    void markTaken(const VoteEntry& vote, qint64 at);
    // Adds what another run of the same poll wrote: the later of each remote's marks, and the
    // later run.
    void merge(const VoteLedger& other);

    [[nodiscard]] QByteArray toText() const;
    // None for a text that is not a whole ledger: a damaged one is started afresh.
    [[nodiscard]] static std::optional<VoteLedger> fromText(const QByteArray& text);

    bool operator==(const VoteLedger&) const = default;
};

// A host poll's ledger as a file in a folder that is this user's alone: the polling program's
// own temporary folder, which it gives its companions as their TMPDIR, so that the ledger lives
// as long as the satellite's run and no one else reads it. Two runs of the web link overlap at
// most briefly; each holds the folder's lock only to read or to write, and a lock it cannot get
// at once costs the order of the next sending, never a wait.
class VoteLedgerFile {
public:
    VoteLedgerFile(QString folder, QString sessionId, QString pollIndex);

    // False when the folder is not a private folder of this user: then nothing is kept.
    [[nodiscard]] bool isKept() const;
    // The poll's ledger as the runs before left it (an empty one when there is none); the
    // ledgers of other polls, which no run needs any more, are removed.
    [[nodiscard]] VoteLedger load() const;
    // The poll's ledger for a reader that must tell "nothing taken yet" from "not known": none
    // when the folder keeps no ledger or its lock could not be had; an empty one when no run has
    // written one. Removes nothing.
    [[nodiscard]] std::optional<VoteLedger> read() const;
    // Adds the file's ledger to `ledger` and writes the whole back. False when not written.
    bool save(VoteLedger& ledger) const;

    [[nodiscard]] QString path() const;

private:
    QString folder_;
    QString sessionId_;
    QString pollIndex_;
};

} // namespace foundation
