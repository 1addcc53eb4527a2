#include "polling/web_voting/HostLink.h"

#include "foundation/Companions.h"
#include "foundation/ServiceIds.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/FinalVoteWait.h"
#include "polling/web_voting/OfflineWebVoting.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QTimer>

namespace polling {

using foundation::trimBlanks;

HostLink::HostLink(Services services, Options options)
    : s_(std::move(services)),
      collector_({s_.client, s_.processes, s_.tempFolder}),
      merge_({s_.model, s_.course, s_.registrations, s_.grid, s_.logs}),
      unansweredReset_(std::make_unique<QTimer>())
{
    unansweredReset_->setSingleShot(true);
    unansweredReset_->setInterval(0);
    QObject::connect(unansweredReset_.get(), &QTimer::timeout, [this] { unanswered_ = false; });
    if (options.liveTimers) {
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
    if (answered)
        return;
    unanswered_ = true;
    unansweredReset_->start();
}

void HostLink::sendMessage(const foundation::ServiceRequest& request)
{
    if (unanswered_)
        return;
    noteAnswer(s_.client.send(request).arrived());
}

void HostLink::startWebPoll()
{
    if (!maySend(PollMessage::StartPolling, conditions()))
        return;
    const QString text = pollQuestionText(s_.model.runningQuestion(), s_.poll.showQuestionBox, s_.course.courseFolder(),
                                          hooks_.questionText);
    sendMessage(foundation::startPollingRequest(
        startPollingFields(s_.model, s_.course.settings(), s_.state.webSessionId, text)));
}

void HostLink::stopWebPoll()
{
    if (!maySend(PollMessage::EndPolling, conditions()))
        return;
    sendMessage(foundation::endPollingRequest(s_.state.webSessionId, s_.model.runningQuestion()));
}

void HostLink::endWebSession()
{
    if (!maySend(PollMessage::EndSession, conditions()))
        return;
    const foundation::InstructorAccount account = s_.client.instructorAccount();
    sendMessage(foundation::endSessionRequest(account.email, account.password,
                                              foundation::lastPathPart(s_.course.courseFolder())));
    s_.state.webSessionId.clear();
    s_.state.webInstructorId.clear();
}

void HostLink::postQuestionTotals()
{
    if (!maySend(PollMessage::PostTotal, conditions()))
        return;
    sendMessage(foundation::postTotalRequest(postTotalFields(s_.model, s_.state.webSessionId)));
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
        noteAnswer(collector_.fetch(VoteCollector::Road::Direct, account.email, account.password, session, QString())
                   == VoteCollector::Fetched::Answered);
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
    const QString count = hooks_.voteCountText ? hooks_.voteCountText() : QString();
    if (hooks_.setFinalVoteWaitInterval)
        hooks_.setFinalVoteWaitInterval(FinalVoteWait::intervalForCount(count));
    if (hooks_.noticeVisible && hooks_.noticeVisible())
        return;
    if (hooks_.showNotice)
        hooks_.showNotice();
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
    setVoteTimerEnabled(false);
    getFromServer(true);
    setVoteTimerEnabled(true);
}

} // namespace polling
