#include "polling/web_voting/HostLink.h"

#include "foundation/Companions.h"
#include "foundation/ServiceIds.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/NestedWait.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/FinalVoteWait.h"
#include "polling/web_voting/OfflineWebVoting.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QTimer>

#include <algorithm>

namespace polling {

using foundation::trimBlanks;

HostLink::HostLink(Services services, Options options)
    : s_(std::move(services)),
      collector_({s_.client, s_.processes, s_.tempFolder}),
      merge_({s_.model, s_.course, s_.registrations, s_.grid, s_.logs}),
      unansweredReset_(std::make_unique<QTimer>()), roadRecheckMs_(options.roadRecheckMs)
{
    unansweredReset_->setSingleShot(true);
    unansweredReset_->setInterval(0);
    QObject::connect(unansweredReset_.get(), &QTimer::timeout, [this] { backInEventLoop(); });
    if (options.liveTimers) {
        resendTimer_ = std::make_unique<QTimer>();
        resendTimer_->setSingleShot(true);
        QObject::connect(resendTimer_.get(), &QTimer::timeout, [this] { resendUnsent(); });
        voteTimer_ = std::make_unique<QTimer>();
        voteTimer_->setInterval(kVoteTimerMs);
        QObject::connect(voteTimer_.get(), &QTimer::timeout, [this] { onVoteTimerTick(); });
    }
}

HostLink::~HostLink() = default;

void HostLink::setHooks(Hooks hooks)
{
    hooks_ = std::move(hooks);
    merge_.setHooks({hooks_.showVoteCount});
}

void HostLink::trimWebLog(const QString& path)
{
    OfflineWebVoting().trimWebLog(path);
}

bool HostLink::votingModeOn() const
{
    const CourseSettings::GeneralGroup& general = s_.course.settings().general;
    return general.enableWebVoting || general.enableRemoteVoting;
}

bool HostLink::configExists() const
{
    return s_.client.webVotingConfigExists();
}

SendConditions HostLink::conditions() const
{
    return {s_.satellite.satelliteMode, configExists(), votingModeOn(), s_.state.webSessionId};
}

void HostLink::noteAnswer(bool answered)
{
    // Whether the service was out of reach, or only silent, is the client's last word.
    serviceOutOfReach_ = !answered && !s_.client.lastDelivered() && !s_.client.lastRefused();
    if (answered)
        return;
    unanswered_ = true;
    unansweredReset_->start(0);
}

void HostLink::backInEventLoop()
{
    // A timer runs inside a road's waits as well: only at the top of the event loop is the road
    // over. Looked at again shortly, not at once, so that a wait does not spin on it.
    if (!platform::atTopOfEventLoop()) {
        unansweredReset_->start(roadRecheckMs_);
        return;
    }
    // The stop's road goes on until its final-vote wait's write: that ends it (endFinalVoteWait).
    if (stopUnderWay_)
        return;
    unanswered_ = false;
}

void HostLink::sendMessage(PollMessage message, int question, const foundation::ServiceRequest& request)
{
    // Totals sent later for the same question are newer: they take the place of waiting ones.
    if (message == PollMessage::PostTotal) {
        std::erase_if(unsent_, [question](const Unsent& waiting) {
            return waiting.message == PollMessage::PostTotal && waiting.question == question;
        });
    }
    unsent_.push_back({message, question, request});
    sendUnsent();
}

void HostLink::sendUnsent(int timeOutShare)
{
    while (!unsent_.empty() && !unanswered_) {
        const foundation::ServiceReply reply = s_.client.send(unsent_.front().request, timeOutShare);
        noteAnswer(reply.arrived());
        // Out of reach: it waits, and what follows waits behind it. A request held back for
        // its account would be held back again: it is dropped.
        if (serviceOutOfReach_)
            break;
        unsent_.pop_front();
    }
    armResend();
}

void HostLink::armResend()
{
    if (unsent_.empty())
        resendMs_ = kResendMs;
    // A silent service is not asked again by the retry: every request to it costs the class a
    // time-out. What waits then goes with the next answered request, or before the next poll.
    resendDue_ = !unsent_.empty() && serviceOutOfReach_;
    if (!resendTimer_)
        return;
    if (resendDue_) {
        if (!resendTimer_->isActive())
            resendTimer_->start(resendMs_);
    } else {
        resendTimer_->stop();
    }
}

void HostLink::resendUnsent()
{
    if (unsent_.empty())
        return;
    beginRoad();
    const std::size_t before = unsent_.size();
    // The retry's wait grows while the service stays out of reach.
    const int waited = resendMs_;
    if (resendTimer_)
        resendTimer_->stop();
    sendUnsent();
    if (!resendDue_)
        return;
    // Some went out: the service is back and the next retry comes soon.
    resendMs_ = unsent_.size() == before ? std::min(2 * waited, kLongestResendMs) : kResendMs;
    if (resendTimer_) {
        resendTimer_->stop();
        resendTimer_->start(resendMs_);
    }
}

QList<foundation::ServiceRequest> HostLink::unsentMessages() const
{
    QList<foundation::ServiceRequest> requests;
    for (const Unsent& waiting : unsent_)
        requests << waiting.request;
    return requests;
}

void HostLink::beginRoad()
{
    // Called where a road begins, before it sends anything: at the top of the event loop the
    // road that went unanswered is over, though its reset may not have run yet.
    if (unanswered_ && !stopUnderWay_ && platform::atTopOfEventLoop())
        unanswered_ = false;
}

void HostLink::startWebPoll()
{
    // A start comes only after the stop's road: one whose wait was dropped ended then.
    stopUnderWay_ = false;
    beginRoad();
    if (!maySend(PollMessage::StartPolling, conditions()))
        return;
    const QString text = pollQuestionText(s_.model.runningQuestion(), s_.poll.showQuestionBox, s_.course.courseFolder(),
                                          hooks_.questionText);
    sendMessage(PollMessage::StartPolling, s_.model.runningQuestion(),
                foundation::startPollingRequest(
                    startPollingFields(s_.model, s_.course.settings(), s_.state.webSessionId, text)));
}

void HostLink::stopWebPoll()
{
    if (!maySend(PollMessage::EndPolling, conditions()))
        return;
    sendMessage(PollMessage::EndPolling, s_.model.runningQuestion(),
                foundation::endPollingRequest(s_.state.webSessionId, s_.model.runningQuestion()));
}

void HostLink::endWebSession()
{
    if (!maySend(PollMessage::EndSession, conditions()))
        return;
    const foundation::InstructorAccount account = s_.client.instructorAccount();
    // The session ends whatever went before it: a satellite must not follow a host that has
    // gone. What still waits cannot go out any more once the session is over.
    noteAnswer(s_.client
                   .send(foundation::endSessionRequest(account.email, account.password,
                                                       foundation::lastPathPart(s_.course.courseFolder())),
                         timeOutShare_)
                   .arrived());
    unsent_.clear();
    armResend();
    s_.state.webSessionId.clear();
    s_.state.webInstructorId.clear();
}

void HostLink::endWebPollAndSession()
{
    beginRoad();
    // Two requests that must both go out within one time-out: each may take half of it.
    timeOutShare_ = 2;
    if (maySend(PollMessage::EndPolling, conditions())) {
        const int question = s_.model.runningQuestion();
        unsent_.push_back({PollMessage::EndPolling, question,
                           foundation::endPollingRequest(s_.state.webSessionId, question)});
        sendUnsent(timeOutShare_);
    }
    endWebSession();
    timeOutShare_ = 1;
}

void HostLink::postQuestionTotals()
{
    if (!maySend(PollMessage::PostTotal, conditions()))
        return;
    sendMessage(PollMessage::PostTotal, s_.model.runningQuestion(),
                foundation::postTotalRequest(postTotalFields(s_.model, s_.state.webSessionId)));
}

bool HostLink::wexlinkRoad(bool fromTimer, QString& wexlink) const
{
    if (!fromTimer || s_.debugCommandLine)
        return false;
    wexlink = foundation::wexlinkPath(s_.programFolder);
    return !wexlink.isEmpty();
}

void HostLink::getFromServer(bool fromTimer)
{
    if (s_.satellite.satelliteMode || !configExists() || !votingModeOn())
        return;
    const QString session = trimBlanks(s_.state.webSessionId);
    // A session ID that is not one of the service's goes into no request and no command line.
    if (session.isEmpty() || !foundation::isServiceId(session))
        return;

    QString wexlink;
    if (wexlinkRoad(fromTimer, wexlink)) {
        const foundation::InstructorAccount account = s_.client.instructorAccount();
        (void)collector_.fetch(VoteCollector::Road::Wexlink, account.email, QString(), session, wexlink);
    } else if (!unanswered_) {
        const foundation::InstructorAccount account = s_.client.instructorAccount();
        const bool answered =
            collector_.fetch(VoteCollector::Road::Direct, account.email, account.password, session, QString())
            == VoteCollector::Fetched::Answered;
        noteAnswer(answered);
        // The service answers again: what waits goes out now. A log write's fetch is followed
        // by its totals, which take what waits with them.
        if (answered && fromTimer && !unsent_.empty())
            sendUnsent();
        else
            armResend();
    }

    // Each reply is off the list before its merge lets events run, so a fetch started by one
    // of those events merges only the others.
    while (std::optional<foundation::ServiceReply> reply = collector_.claimNext())
        (void)merge_.mergeReply(readVoteReply(*reply, s_.state.webSessionId, s_.model.runningQuestion(), s_.logs));
}

void HostLink::startFinalVoteWait()
{
    if (s_.satellite.satelliteMode) {
        if (hooks_.satelliteStep)
            hooks_.satelliteStep();
        return;
    }
    if (!configExists() || !votingModeOn())
        return;
    stopUnderWay_ = true;
    const QString count = hooks_.voteCountText ? hooks_.voteCountText() : QString();
    if (hooks_.setFinalVoteWaitInterval)
        hooks_.setFinalVoteWaitInterval(FinalVoteWait::intervalForCount(count));
    if (hooks_.noticeVisible && hooks_.noticeVisible())
        return;
    if (hooks_.showNotice)
        hooks_.showNotice();
}

void HostLink::endFinalVoteWait()
{
    if (!stopUnderWay_)
        return;
    stopUnderWay_ = false;
    // The write's own handler is the stop's last step: the guard lifts once it has returned.
    if (unanswered_)
        unansweredReset_->start(0);
}

void HostLink::setVoteTimerEnabled(bool enabled)
{
    if (enabled == voteTimerEnabled_)
        return;
    voteTimerEnabled_ = enabled;
    if (!voteTimer_)
        return;
    if (enabled)
        voteTimer_->start();
    else
        voteTimer_->stop();
}

void HostLink::onVoteTimerTick()
{
    if (!s_.poll.pollRunning())
        return;
    beginRoad();
    setVoteTimerEnabled(false);
    getFromServer(true);
    // The merge lets events run: a stop taken then switched the timer off, and it stays off.
    if (s_.poll.pollRunning())
        setVoteTimerEnabled(true);
}

} // namespace polling
