#pragma once

#include "foundation/WebServiceClient.h"
#include "tools/wexlink/WexlinkCommand.h"

#include <QString>

#include <functional>
#include <memory>

namespace wexlink {

// The program's exit codes; the polling program does not wait for them, a person or a script
// running the web link by hand reads them.
enum class ExitCode : int {
    Done = 0,        // the reply is written, or every vote was answered
    NoAnswer = 1,    // the service did not answer (for PutVotes: the first unanswered vote ends the run)
    Usage = 2,       // the argument is neither command
    Refused = 3,     // no settings file, no stored account, another e-mail, or a reply path not allowed
    WriteFailed = 4, // the reply arrived but could not be written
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
// A satellite's votes go out all at once, each on a client of its own, so that a service that
// needs longer than the budget to answer still takes every one of them: one after the other, a
// run would hand it only the first. A vote that got no answer goes out again with the
// satellite's next step, which sends its whole list while the host's poll runs.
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
    };

    // The most votes in flight at once; a longer list goes out in groups of this many, each
    // group's requests with an equal share of the time-outs.
    static constexpr int kVotesAtOnce = 64;

    Wexlink(foundation::WebServiceClient& client, Services services);

    ExitCode run(const QString& argument);

private:
    ExitCode getVotes(const WexlinkCommand& command);
    ExitCode putVotes(const WexlinkCommand& command);
    ExitCode fail(ExitCode code, const QString& why) const;

    foundation::WebServiceClient& client_;
    Services services_;
};

} // namespace wexlink
