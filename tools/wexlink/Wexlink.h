#pragma once

#include "foundation/WebServiceClient.h"
#include "tools/wexlink/VoteAnswers.h"
#include "foundation/WexlinkCommand.h"

#include <QString>

#include <functional>
#include <memory>

namespace wexlink {

using foundation::VoteEntry;
using foundation::WexlinkCommand;

// The program's exit codes; the polling program does not wait for them, a person or a script
// running the web link by hand reads them.
enum class ExitCode : int {
    Done = 0,        // the reply is written, or every vote was answered
    NoAnswer = 1,    // no whole answer came (for PutVotes: a vote got none within the run, and no
                     // vote got an answer that did not take it)
    Usage = 2,       // the argument is neither command
    Refused = 3,     // no settings file, no stored account, another e-mail, or a reply path not allowed
    WriteFailed = 4, // the reply arrived but could not be written
    NotTaken = 5,    // PutVotes: the service answered a vote otherwise than by taking it (an error
                     // status, a body that is not its reply, a Status other than TRUE); GetVotes:
                     // otherwise than with its votes (the same, or a Status of FALSE), and no
                     // reply file is written
};

// The folder that holds the web-voting settings file of a program in programFolder: the one
// place both programs use, so the web link sends with their service address and account.
[[nodiscard]] QString settingsFolder(const QString& programFolder, const QString& configHome);

// The web link's work: fetches web votes into a pending reply file for the polling program,
// or hands a satellite's votes to the service, one "AcceptVotes" each. Requests go through the
// client, once each, and in the program within one budget for the whole run (RunBudget.h);
// nothing is repeated, since the polling program's next step fetches or sends again. Nothing it
// reports holds the account.
//
// A vote counts as taken only when the service's own reply answers it (foundation/VoteAnswer.h);
// any other leaves it untaken in the ledger, so that the next step's run sends it first again.
//
// A satellite's votes go out many at once, each on a client of its own and each with the whole
// of what is left of the run's budget as its time-out: a request needs the time the service
// takes to answer it, however long the list. A request starts only while the budget still
// holds the slowest answer of the run so far; what did not fit is left to the runs of the
// satellite's next steps, which hand over the whole list again. Through the poll's vote ledger
// (VoteLedger.h) those runs start with the votes the service has not taken yet, so that every
// vote of a long list is tried in turn.
class Wexlink {
public:
    struct Services {
        // The stored account, read once per run; the client's stored account when not given.
        std::function<foundation::InstructorAccount()> account;
        // One line for a person (standard error).
        std::function<void(const QString&)> report;
        // A client of its own for each vote sent beside the others, on the same road as the
        // link's client. Without it the votes go one after another, and the first that gets
        // no answer ends the run.
        std::function<std::unique_ptr<foundation::WebServiceClient>()> voteClient;
        // What is left of the run's budget (ms); a vote's request starts only while this holds
        // the slowest answer of the run so far. None: no budget.
        std::function<qint64()> budgetLeftMs;
        // The folder that keeps the host poll's vote ledger between runs, one of this user's
        // alone (the polling program's temporary folder); empty or not private: none is kept,
        // and every run sends in the list's order.
        QString ledgerFolder;
        // When the polling program started this run (ms since the epoch). Runs are ordered by
        // it: one started late on a busy computer is still the older run. Now when not given.
        std::function<qint64()> startedAtMs;
    };

    // The most votes in flight at once; as each is answered the next goes out.
    static constexpr int kVotesAtOnce = 64;

    Wexlink(foundation::WebServiceClient& client, Services services);

    ExitCode run(const QString& argument);

private:
    ExitCode getVotes(const WexlinkCommand& command);
    ExitCode putVotes(const WexlinkCommand& command);
    // Done when every vote was taken; else the line that says why.
    ExitCode votesOutcome(qsizetype taken, qsizetype count, VoteAnswers answers) const;
    ExitCode fail(ExitCode code, const QString& why) const;

    foundation::WebServiceClient& client_;
    Services services_;
};

} // namespace wexlink
