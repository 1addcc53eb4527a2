#pragma once

#include "polling/receiver/BarTimer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace foundation {
struct SatelliteState;
}
namespace platform {
class Processes;
}

namespace polling {

class SatelliteService;
class SessionModel;
struct PollState;

// A satellite classroom's side of the link to its host course: every 2000 ms (tmrCheckPolling)
// one follower step asks the service about the host's poll, starts or stops the local poll to
// match, and hands the local votes of the running question to the host's poll, through the
// web link program when it is installed and else one "AcceptVotes" request per vote.
//
// Only an answer moves the satellite: a step whose check gets no answer keeps the host fields,
// changes nothing and sends nothing, and the next step asks again.
//
// The step that sees the host's poll end sends the poll's votes once more, as every step of the
// poll did. What the service has not taken of them by then goes again at each later step, to
// that poll and from that poll's question, until the service has taken it or the host's next
// poll starts: a refusal in the host's last seconds (an error page, Status=FALSE) would
// otherwise leave a student's last answer out of the host's log. A vote the service has taken
// does not go again; nothing of an ended poll goes to a newer one. A check that finds the
// host's poll index changed (one poll straight to the next) is such an end too: the local poll
// stops there, and the next starts as after an empty index.
//
// Each remote's newest answer goes: a re-send never carries an answer the student has changed
// since, and a changed answer goes before the re-sends of answers the service has taken. On the
// direct road each request reads the answers afresh, the program's events (the receiver's tick)
// running between two requests; on the web link's road each run starts with the untaken, and
// stops sending once the next step's run, with the newer list, has begun.
class SatelliteLink {
public:
    static constexpr int kCheckIntervalMs = 2000;
    // A timer's step that finds itself inside another handler's wait looks again this soon.
    static constexpr int kNestedRecheckMs = 20;
    static constexpr int kAutoVotesPerStep = 51;

    struct Services {
        foundation::SatelliteState& satellite;
        // The bar's phase, and the generator of the test votes' random answers.
        PollState& state;
        const SessionModel& model;
        SatelliteService& service;
        platform::Processes& processes;
    };
    struct Hooks {
        // Starts or stops the local poll as the start button would (a satellite's start asks
        // nothing and takes the host's timer and anonymity).
        std::function<void()> togglePolling;
        // Ends the program as a satellite does when its host's session is gone (asks nothing).
        std::function<void()> performExit;
        // The host poll's timer mode ("0".."16"), for the course's poll-timer setting.
        std::function<void(const QString&)> applyHostTimer;
        // The web link program's path, "" when it is not installed; asked at each sending.
        std::function<QString()> wexlinkPath;
        // One line of the course's web log.
        std::function<void(const QString&)> writeWebLog;
        // The folder where the web link keeps its runs' vote ledger (the program's private
        // temporary folder): it tells which votes of an ended poll the service has not taken.
        // Empty: not known, and the whole list goes again.
        std::function<QString()> ledgerFolder;
        // Lets the program's pending events run (the receiver's tick among them) between two of
        // the direct road's requests, each of which holds the program for its round trip: a
        // student's new answer reaches the vote list before the next request goes.
        std::function<void()> letEventsRun;
    };
    struct Options {
        // The program runs with DEBUG: only then are the auto votes of the test mode sent.
        bool debug = false;
        // False in tests: the check timer keeps its state and the test calls step().
        bool liveTimer = true;
    };

    SatelliteLink(Services services, Hooks hooks, Options options);
    Q_DISABLE_COPY_MOVE(SatelliteLink)

    // tmrCheckPolling: the bar's activation arms it when the host's session is known.
    void setCheckPollingEnabled(bool enabled) { checkTimer_.setEnabled(enabled); }
    [[nodiscard]] bool checkPollingEnabled() const { return checkTimer_.isEnabled(); }

    // One follower step: the timer's tick, and the satellite's final-vote wait after a stop.
    // The timer is off while the step runs, so steps never overlap; a stop inside the step
    // runs a second step at once. A step asked for while the direct road's votes go (an event
    // run between two requests) runs once the step that sends them has ended. The timer's step
    // waits for the end of any handler's wait it fires in (the receiver's tick lets events run as
    // it reads the base), so that its requests never hold that handler.
    void step();

    // The auto-vote list of the test mode (read at the bar's load); the cursor starts again.
    void setAutoVotes(const QStringList& entries);
    [[nodiscard]] bool autoVotesLoaded() const { return !autoVotes_.isEmpty(); }

    // The local voters' answers to the running question: "<remote text>,<answer code>" per
    // receiver remote in slot order (0 when it has not voted), joined by "|". Web voters are
    // left out: their slots hold no remote the host could take.
    [[nodiscard]] QString buildPutVotesList() const;
    // The same list for another question of the session (an ended poll's).
    [[nodiscard]] QString buildPutVotesList(int question) const;
    // Sends the local votes to the host's poll; nothing when there are none.
    void sendLocalVotes(const QString& hostSessionId, const QString& hostPollIndex);
    // The next 51 test votes from the auto-vote list (each logged), in the vote list's form.
    [[nodiscard]] QString buildAutoVotes();
    // Sends a list of test votes and logs the command text.
    void sendAutoVotes(const QString& hostSessionId, const QString& hostPollIndex, const QString& list);
    // "1".."5", each equally likely, from the poll state's fixed-seed generator: every run
    // gives the same sequence.
    [[nodiscard]] QString randomVote();

    // A vote list entry as it may go on a command line or into a request: the hexadecimal
    // text of a remote, ",", an answer code 0..5.
    [[nodiscard]] static bool isVoteEntry(QStringView entry);

    // The host poll that ended whose untaken votes still go at each step; none once every vote
    // is taken or the host's next poll has started.
    struct EndedPoll {
        QString session;
        QString poll;
        int question = 0;

        bool operator==(const EndedPoll&) const = default;
    };
    [[nodiscard]] const std::optional<EndedPoll>& endedPoll() const { return ended_; }

private:
    // The "PutVotes" command text for validated IDs and entries, "" when nothing may go.
    [[nodiscard]] static QString putVotesCommand(const QString& hostSessionId, const QString& hostPollIndex,
                                                 const QString& list);
    // Sends the local votes of a question to the host's poll; false when there are none.
    bool sendLocalVotesOf(const QString& hostSessionId, const QString& hostPollIndex, int question);
    // Sends votes one "AcceptVotes" each, each request with the next vote of the list as
    // currentList gives it at that moment, the untaken first; with onlyUntaken, those alone.
    // True when every vote of the list is taken at its end.
    bool acceptVotesDirect(const QString& hostSessionId, const QString& hostPollIndex,
                           const std::function<QString()>& currentList, bool onlyUntaken = false);
    // A step after the host's poll ended: the ended poll's untaken votes go again.
    void sendUntakenOfEndedPoll();
    // The command's votes that the web link's ledger does not show taken; the whole command
    // when the ledger cannot be read.
    [[nodiscard]] QString untakenOnWexlink(const QString& command) const;
    // The start button reads "START" or "STOP", the anonymous mark aside.
    [[nodiscard]] bool barReadsStart() const;
    [[nodiscard]] bool barReadsStop() const;
    void writeWebLog(const QString& text) const;
    void stepOnce();
    void onCheckTimer();

    Services s_;
    Hooks hooks_;
    Options options_;
    BarTimer checkTimer_;
    QStringList autoVotes_;
    int autoVoteCursor_ = 0;
    // The direct road's memory of one host poll ("<session>_<poll>"): the answer code the
    // service last took for each remote (its text in upper case).
    QString takenFor_;
    QHash<QString, QString> takenCodes_;
    std::optional<EndedPoll> ended_;
    bool sending_ = false;
    bool stepOwed_ = false;
};

} // namespace polling
