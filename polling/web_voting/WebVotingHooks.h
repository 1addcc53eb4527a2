#pragma once

#include <QString>
#include <QtGlobal>

// What the receiver, poll-control, session-record and start-up code asks of web voting and
// the satellite link. The web-voting code implements this interface; each call does nothing
// when the course has no web or satellite voting, no web-voting configuration or no open web
// session, so callers never test those conditions themselves.

namespace foundation {
struct SatelliteState;
}

namespace polling {

// Values that the time sync and the host-course join leave for other code.
struct WebVotingState {
    qint32 serverTimeAtSync = 0; // the service's time in milliseconds at the last sync
    qint32 tickAtSync = 0;       // the system tick (mod 2,147,483,647) halfway through that sync
    // A sync read the service's time. Until then a satellite's clock counts from its own poll
    // start, as a host's does.
    bool timeSynced = false;
    QString hostCourseId;        // the host course a satellite follows
    QString hostCourseName;
    // The open web session, from the StartSession reply; empty while there is none.
    QString webSessionId;
    QString webInstructorId;

    bool operator==(const WebVotingState&) const = default;
};

class WebVotingHooks {
public:
    virtual ~WebVotingHooks() = default;

    // Deletes the web log when it has reached 1,999,001 bytes; every error is ignored.
    virtual void trimWebLog(const QString& path) = 0;
    // Asks the service's time and keeps it in WebVotingState.
    virtual void syncServerTime() = 0;
    // Reads the satellite test votes; true when there are any.
    [[nodiscard]] virtual bool loadAutoVotes() = 0;

    // The command bar's hidden web buttons, pressed by code: StartPolling for the running
    // question, EndPolling for the last question, EndSession (which also forgets the session).
    virtual void startWebPoll() = 0;
    virtual void stopWebPoll() = 0;
    virtual void endWebSession() = 0;
    // The exit's two: EndPolling, then EndSession even when EndPolling went unanswered.
    virtual void endWebPollAndSession()
    {
        stopWebPoll();
        endWebSession();
    }

    // tmrVote (4000 ms): fetches web votes while a poll runs.
    virtual void setVoteTimerEnabled(bool enabled) = 0;
    [[nodiscard]] virtual bool voteTimerEnabled() const = 0;
    // tmrCheckPolling (2000 ms, satellite mode): follows the host's polls.
    virtual void setCheckPollingEnabled(bool enabled) = 0;

    // Merges the web and satellite votes of the running question into the session model:
    // directly when fromTimer is false (the session-log writer waits for them), through the
    // companion program when true.
    virtual void getFromServer(bool fromTimer) = 0;
    // Merges the web and satellite votes of the running question already fetched (the replies
    // the web link has written), asking the service nothing.
    virtual void mergeFetchedVotes() {}
    // Reports the running question's title, counts and correct answer to the service.
    virtual void postQuestionTotals() = 0;
    // Sets the final-vote wait's interval by the vote count and shows the notice window; in
    // satellite mode runs one satellite poll check instead. Does not start the wait's timer.
    virtual void startFinalVoteWait() = 0;
    // The final-vote wait's log write is done (or the wait was dropped): the stop is over.
    virtual void endFinalVoteWait() {}
    // frmSatChecker: "Waiting for host to start polling", modal until the host starts.
    virtual void showSatelliteWait() = 0;
};

// Web voting as the poll logic sees it: the satellite link's state (satelliteMode, the host
// poll's start, anonymousQuestion), the values of the last time sync, and the hooks.
struct WebVoting {
    const foundation::SatelliteState& satellite;
    const WebVotingState& state;
    WebVotingHooks& hooks;
};

} // namespace polling
