#pragma once

#include "polling/web_voting/PollMessages.h"
#include "polling/web_voting/VoteCollector.h"
#include "polling/web_voting/VoteMerge.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace foundation {
class Logs;
class WebServiceClient;
struct SatelliteState;
} // namespace foundation

namespace platform {
class Processes;
}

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
// A request that gets no answer costs its time-out once per handler: until the program is back
// in its event loop, the link sends nothing more (the poll goes on; the next tick or log write
// asks again).
class HostLink {
public:
    static constexpr int kVoteTimerMs = 4000;

    struct Services {
        foundation::WebServiceClient& client;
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
    };
    struct Options {
        bool liveTimers = true; // false: the vote timer only keeps its state; tests tick it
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
    // PostTotal: the running question's title, counts and correct answer.
    void postQuestionTotals();

    // Asks for the running question's web and satellite votes and merges every reply that has
    // arrived. From the vote timer, with the web link installed and no DEBUG, the web link
    // fetches them and the bar does not wait; otherwise the request is sent here.
    void getFromServer(bool fromTimer);

    // After a stop: a satellite runs one follower step; a host sets the wait by the vote count
    // and shows the notice. The wait's timer itself is the caller's.
    void startFinalVoteWait();

    // tmrVote. Its tick fetches while the bar reads STOP, and is off while it fetches.
    void setVoteTimerEnabled(bool enabled);
    [[nodiscard]] bool voteTimerEnabled() const { return voteTimerEnabled_; }
    void onVoteTimerTick();

    // The replies asked for and not merged yet.
    [[nodiscard]] const VoteCollector& collector() const { return collector_; }

private:
    [[nodiscard]] SendConditions conditions() const;
    [[nodiscard]] bool votingModeOn() const;
    [[nodiscard]] bool configExists() const;
    // Sends a message unless an earlier request of this handler went unanswered.
    void sendMessage(const foundation::ServiceRequest& request);
    void noteAnswer(bool answered);
    [[nodiscard]] bool wexlinkRoad(bool fromTimer, QString& wexlink) const;

    Services s_;
    Hooks hooks_;
    VoteCollector collector_;
    VoteMerge merge_;
    std::unique_ptr<QTimer> voteTimer_;
    bool voteTimerEnabled_ = false;
    // Set by a request without an answer, cleared once the event loop runs again.
    bool unanswered_ = false;
    std::unique_ptr<QTimer> unansweredReset_;
};

} // namespace polling
