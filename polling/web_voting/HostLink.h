#pragma once

#include "polling/web_voting/PollMessages.h"
#include "polling/web_voting/VoteCollector.h"
#include "polling/web_voting/VoteMerge.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTimer;

namespace foundation {
class Logs;
class WebServiceClient;
struct SatelliteState;
} // namespace foundation

namespace platform {
class Clock;
class Processes;
} // namespace platform

namespace polling {

class CourseConfig;
class Registrations;
class SessionModel;
class VoteGrid;
struct PollState;
struct WebVotingState;

// The host side of web voting: the poll messages to the web service, the fetch and merge of
// web and satellite votes while a poll runs (tmrVote), and the final-vote wait after a stop.
// Every operation does nothing for a satellite, without the web-voting settings file, or for a
// course with neither voting mode on.
//
// A request that gets no answer costs the class its time-out once per road: until the program
// is back at the top of its event loop, the link sends nothing more, and the waits inside the
// road (a receiver pause, a picture's settling, a box) do not count as back. A stop's road runs
// from the press through its final-vote wait's log write: after a silent EndPolling neither the
// stop's fetch and totals nor the wait's are sent then; they wait in line (below). The poll goes
// on; the next road asks again.
//
// The poll messages (StartPolling, EndPolling, PostTotal) go out in the order they were asked
// for. Only the service's own reply (foundation::serviceAnswered: a 2xx status, the whole body,
// its Base64 INI text, whatever its Status says) takes one off the line. One that got anything
// else (no connection, no answer within the time-out, an error or a proxy's page, a body that
// broke off), or that the handler held back after a request without an answer, waits, with the
// ones after it, and goes out again: as soon as an answer on any road shows the service back (a
// direct fetch's, or a reply file the web link wrote for a run it started after the last request
// without an answer), at the next moment that is not inside another road, and at the latest
// before the next StartPolling; and by the retry, with its own time-out, while the service cannot
// be reached or answers with something not its own. A service that fails now and then so gets
// every message, however its failures fall between the poll's fetches. The retry's wait grows
// while nothing goes, never a loop; a silent service is not retried, as each request to it costs
// the class a time-out.
//
// A stop's log write whose fetch was held back, or got no answer with votes
// (foundation::votesAnswered), owes its question that fetch: it waits in the same line, before
// the question's totals. When its turn comes the votes are asked for again,
// the question's own merged into it (not into a poll running by then), the log is written again
// and the totals that wait behind it take the merged counts. Until a fetch gets its answer it
// stays owed. A silence across several stops owes each of their questions, paid in order; at the
// exit the first owed fetch that gets its answer pays every one of them, since the reply holds
// the whole session's votes: one request for all, where each costs the service's answer time.
//
// The exit is a road of its own, whatever it runs inside: the teacher asked for it in a box,
// which ended the wait before. It sends what waits, then EndSession: what waits and EndPolling go
// while the service answers, each with the time-out again after an answer but EndSession's
// share, so that no answer the service holds is lost to a short exit. One answered with
// something not the service's own (an error or a proxy's page, a body that broke off) is asked
// again after a short wait that grows, while the time-out since the last answer lasts; the first
// that gets no answer at all ends the line. EndSession has what is left of the time-out, at least
// its share, so a silent service costs the exit one time-out. While what waits goes, the
// final-vote notice shows.
// The exit also does for the last question what the exit's log write would do, were the session
// not over by then: a question that the exit ends, or whose stop it cuts short (its requests or
// its final-vote wait not done), has its votes fetched into it, its log written again and its
// totals posted, after the exit's EndPolling and before EndSession. An exit taken inside the
// line's own sending (a fetch's merge lets events run) takes the line over, the request under way
// first again, so that nothing the stop still owes is dropped when the session ends under it.
// While the service gives no answer, the poll's direct fetches take turns: one gives the service
// kLongProbeMs, then twice as long after each miss up to the whole time-out, so that a service back
// but slow is seen; the next gives up after kProbeTimeOutMs, so that a return while a silent
// service holds a fetch is seen soon after.
class HostLink {
public:
    static constexpr int kVoteTimerMs = 4000;
    // The retry of messages the service could not be reached for, or answered with something not
    // its own: first after this (or kResendAfterAnswerMs), then at twice the wait while nothing
    // goes, up to the longest.
    static constexpr int kResendMs = 4000;
    static constexpr int kLongestResendMs = 16000;
    // The first retry of what got an answer not the service's own: sooner, as a service that
    // answers at all may well answer the next request, and off the vote fetch's beat, so that a
    // service failing every other request does not meet each retry right after a fetch.
    static constexpr int kResendAfterAnswerMs = 1000;
    // While a road's wait lets events run, the unanswered guard's reset looks again this often.
    static constexpr int kRoadRecheckMs = 10;
    // Every other poll's direct fetch while the service gives no answer: a silent service holds
    // such a fetch no longer than this.
    static constexpr int kProbeTimeOutMs = 750;
    // The others': this at first, so that a service that answers in a second or two is seen at
    // the first, then twice as long after each miss, up to the whole time-out.
    static constexpr int kLongProbeMs = 4000;
    // At the exit, a request answered with something not the service's own goes again after this,
    // then after twice the wait, up to the longest, while the exit's time-out lasts.
    static constexpr int kExitRetryMs = 250;
    static constexpr int kLongestExitRetryMs = 2000;
    // EndSession's share of the exit's time-out: a tenth.
    static constexpr int kEndSessionShare = 10;

    struct Services {
        foundation::WebServiceClient& client;
        platform::Clock& clock; // the exit's one time-out is measured on it
        platform::Processes& processes;
        const foundation::SatelliteState& satellite;
        WebVotingState& state;
        SessionModel& model;
        CourseConfig& course;
        Registrations& registrations;
        VoteGrid& grid;
        const PollState& poll;
        foundation::Logs* logs = nullptr;
        QString programFolder; // the web link, wexlink, lies beside the program
        QString tempFolder;    // private to the user: the web link's reply files
        bool debugCommandLine = false; // the program was started with DEBUG
    };
    struct Hooks {
        QuestionTextSources questionText;
        // The bar's vote count label (lblCount): its new caption, and its caption now.
        std::function<void(const QString&)> showVoteCount;
        std::function<QString()> voteCountText;
        // The final-vote wait's timer (TmrResize): its interval.
        std::function<void(int)> setFinalVoteWaitInterval;
        // frmMessage, "Collecting final votes ...", under the bar.
        std::function<bool()> noticeVisible;
        std::function<void()> showNotice;
        // One step of the satellite follower: a satellite's stop runs it instead of the wait.
        std::function<void()> satelliteStep;
        // The session log written again for its first questions, the polled ones, with votes
        // a stop's fetch brought late; no fetch and no totals of its own.
        std::function<void(int questions)> rewriteSessionLog;
    };
    struct Options {
        bool liveTimers = true; // false: the vote timer only keeps its state; tests tick it
        // How soon the unanswered guard's reset looks again when it ran inside a road's wait.
        int roadRecheckMs = kRoadRecheckMs;
    };

    HostLink(Services services, Options options);
    explicit HostLink(Services services) : HostLink(std::move(services), Options{}) {}
    ~HostLink();
    Q_DISABLE_COPY_MOVE(HostLink)

    void setHooks(Hooks hooks);

    // Deletes the web log when it has reached 1,999,001 bytes.
    static void trimWebLog(const QString& path);

    // StartPolling for the running question, EndPolling for the running (or last) one,
    // EndSession (which forgets the web session whatever the reply).
    void startWebPoll();
    void stopWebPoll();
    void endWebSession();
    // The exit: EndPolling for the last question, then EndSession even when EndPolling got no
    // answer. What still waits goes first while the service answers, and an EndPolling waiting
    // for the last question stands for the exit's own.
    void endWebPollAndSession();
    // PostTotal: the running question's title, counts and correct answer.
    void postQuestionTotals();

    // Asks for the running question's web and satellite votes and merges every reply that has
    // arrived. From the vote timer, with the web link installed and no DEBUG, the web link
    // fetches them and the bar does not wait; otherwise the request is sent here.
    void getFromServer(bool fromTimer);
    // Merges the replies that have arrived, asking the service nothing.
    void mergeFetchedVotes();

    // After a stop: a satellite runs one follower step; a host sets the wait by the vote count
    // and shows the notice. The wait's timer itself is the caller's.
    void startFinalVoteWait();
    // The final-vote wait's log write is done: the stop's road ends with it.
    void endFinalVoteWait();

    // tmrVote. Its tick fetches while the bar reads STOP, and is off while it fetches.
    void setVoteTimerEnabled(bool enabled);
    [[nodiscard]] bool voteTimerEnabled() const { return voteTimerEnabled_; }
    void onVoteTimerTick();

    // The replies asked for and not merged yet.
    [[nodiscard]] const VoteCollector& collector() const { return collector_; }

    // The poll messages waiting to go out again, oldest first (an owed fetch is not one).
    [[nodiscard]] QList<foundation::ServiceRequest> unsentMessages() const;
    // The questions whose stops still owe a fetch of their votes, oldest first.
    [[nodiscard]] QList<int> owedFetches() const;
    // The retry's tick: sends what waits, while the service answers.
    void resendUnsent();
    // The program's temporary folder changed: a reply the web link wrote there shows the service
    // back, and what waits goes out at the next moment that is not inside another road.
    void replyFolderChanged();
    [[nodiscard]] bool resendDue() const { return resendDue_; }
    [[nodiscard]] int resendIntervalMs() const { return resendMs_ > 0 ? resendMs_ : kResendMs; }

private:
    // A poll message, or the fetch of a stopped question's votes (with no request of its own:
    // it is asked with the account and session of the moment it goes).
    struct Unsent {
        PollMessage message;
        int question = 0;
        foundation::ServiceRequest request;
        bool votesFetch = false;
    };
    [[nodiscard]] SendConditions conditions() const;
    [[nodiscard]] bool votingModeOn() const;
    [[nodiscard]] bool configExists() const;
    // Queues a poll message behind those still waiting and sends what waits.
    void sendMessage(PollMessage message, int question, const foundation::ServiceRequest& request);
    // Sends what waits in order until one does not reach the service, the handler's time-out is
    // spent, or, at the exit, the first half of its time-out is.
    void sendUnsent();
    // Sends one that waits; false when it is to wait on, at the head of the line.
    [[nodiscard]] bool sendOne(const Unsent& waiting);
    // A stopped question's owed fetch: the votes asked for, the question's merged into it, the
    // log written again and the question's waiting totals brought up to date. False when the
    // service did not answer.
    [[nodiscard]] bool fetchOwedVotes(int question);
    // The question's votes of a reply merged into it: the running one's as a poll's, an earlier
    // one's into that question alone.
    void mergeOwedVotes(const foundation::ServiceReply& reply, int question);
    // The time-out of the next request: 0 (the transport's own) outside the exit; at the exit,
    // what is left of the time-out since the last answer (or the exit's start), less EndSession's
    // share for what goes before it, at least that share for EndSession.
    [[nodiscard]] int exitTimeOutMs(bool endSession) const;
    // At the exit, after a request answered with something not the service's own: waits before it
    // goes again and true, while what is left of the time-out (less EndSession's share for what goes
    // before it) holds the wait and more; false otherwise, and outside the exit.
    [[nodiscard]] bool waitToRetryAtExit(int& waitMs, bool endSession);
    // An answer showed the service back: what waits goes once the road it came in is over.
    void serviceBack();
    void sendWhenBack();
    // A log write whose fetch was held back: its question is owed one, once.
    void oweFetch(int question);
    // The questions polled so far: a poll that is starting or running is not one yet.
    [[nodiscard]] int polledQuestions() const;
    void armResend();
    // The retry's first wait, by how the last request failed.
    [[nodiscard]] int firstResendMs() const;
    void noteAnswer(bool answered);
    // The reset's tick: lifts the unanswered guard when the road is over, else looks again.
    void backInEventLoop();
    // A start, an exit or a timer's tick begins a road of its own, unless it runs inside another
    // road's wait or a stop is under way.
    void beginRoad();
    [[nodiscard]] bool wexlinkRoad(bool fromTimer, QString& wexlink) const;

    Services s_;
    Hooks hooks_;
    VoteCollector collector_;
    VoteMerge merge_;
    std::unique_ptr<QTimer> voteTimer_;
    bool voteTimerEnabled_ = false;
    // Set by a request without an answer; cleared once the road is over (backInEventLoop).
    bool unanswered_ = false;
    std::unique_ptr<QTimer> unansweredReset_;
    // A host's stop, from its press until its final-vote wait's write is done.
    bool stopUnderWay_ = false;
    std::deque<Unsent> unsent_;
    // What waits is being sent: a road begun inside (a merge's or a box's events) leaves it to
    // that sending, which keeps the order.
    bool sending_ = false;
    // The last request without an answer never reached the service (no connection).
    bool serviceOutOfReach_ = false;
    // The last request the link sent got no answer of the service's own.
    bool lastUnanswered_ = false;
    // It got an answer, but not the service's own: an error or a proxy's page, a body that broke
    // off, a fetch's Status of FALSE. Not a silence: asking again costs the class no time-out.
    bool answeredOtherwise_ = false;
    // While the service gives no answer, the next poll's fetch is the longer one, and its time.
    bool longProbeNext_ = true;
    int longProbeMs_ = kLongProbeMs;
    // Messages wait and the service was out of reach or answered otherwise: the retry is due.
    bool resendDue_ = false;
    // The retry's wait; 0 while no retry is under way.
    int resendMs_ = 0;
    // The exit's web part runs: its start (or its last answer) on the clock, and the time-out.
    bool exiting_ = false;
    quint32 exitBegan_ = 0;
    int exitTimeOut_ = 0;
    // The question whose poll started and whose stop's final-vote wait has not written its log
    // yet: an exit before then fetches its votes and posts its totals. 0: none.
    int totalsDue_ = 0;
    // What waits and is being sent now, off the line (sendUnsent).
    std::optional<Unsent> inFlight_;
    // Requests that got no answer so far: an answer to a request asked before the last of them
    // does not show the service back.
    int silences_ = 0;
    // The service answered with silences_ at this count; what waits goes when the road is over.
    std::optional<int> backAt_;
    std::unique_ptr<QTimer> backTimer_;
    std::unique_ptr<QFileSystemWatcher> replyFolder_;
    int roadRecheckMs_ = kRoadRecheckMs;
    std::unique_ptr<QTimer> resendTimer_;
};

} // namespace polling
