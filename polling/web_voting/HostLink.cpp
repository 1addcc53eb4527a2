#include "polling/web_voting/HostLink.h"

#include "foundation/Companions.h"
#include "foundation/ServiceIds.h"
#include "foundation/Text.h"
#include "foundation/VoteAnswer.h"
#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/NestedWait.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/web_voting/FinalVoteWait.h"
#include "polling/web_voting/OfflineWebVoting.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace polling {

using foundation::trimBlanks;

HostLink::HostLink(Services services, Options options)
    : s_(std::move(services)),
      collector_({s_.client, s_.processes, s_.tempFolder}),
      merge_({s_.model, s_.course, s_.registrations, s_.grid, s_.logs}),
      unansweredReset_(std::make_unique<QTimer>()), backTimer_(std::make_unique<QTimer>()),
      roadRecheckMs_(options.roadRecheckMs)
{
    unansweredReset_->setSingleShot(true);
    unansweredReset_->setInterval(0);
    QObject::connect(unansweredReset_.get(), &QTimer::timeout, [this] { backInEventLoop(); });
    backTimer_->setSingleShot(true);
    QObject::connect(backTimer_.get(), &QTimer::timeout, [this] { sendWhenBack(); });
    if (options.liveTimers) {
        // The web link's replies are renamed into the folder whole: each shows in its listing.
        if (!s_.tempFolder.isEmpty()) {
            replyFolder_ = std::make_unique<QFileSystemWatcher>(QStringList{s_.tempFolder});
            QObject::connect(replyFolder_.get(), &QFileSystemWatcher::directoryChanged,
                             [this] { replyFolderChanged(); });
        }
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
    answeredOtherwise_ = !answered && s_.client.lastDelivered() && !s_.client.lastTimedOut() && !s_.client.lastRefused();
    lastUnanswered_ = !answered;
    if (answered) {
        longProbeNext_ = true;
        longProbeMs_ = kLongProbeMs;
        // At the exit each request after an answer has the whole time-out again.
        if (exiting_)
            exitBegan_ = s_.clock.tickCount();
        return;
    }
    ++silences_;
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
            return !waiting.votesFetch && waiting.message == PollMessage::PostTotal && waiting.question == question;
        });
    }
    unsent_.push_back({message, question, request});
    sendUnsent();
}

int HostLink::exitTimeOutMs(bool endSession) const
{
    if (!exiting_)
        return 0;
    const qint64 spent = static_cast<quint32>(s_.clock.tickCount() - exitBegan_);
    const int reserve = exitTimeOut_ / kEndSessionShare;
    if (endSession)
        return static_cast<int>(std::clamp<qint64>(exitTimeOut_ - spent, std::max(reserve, 1), exitTimeOut_));
    return static_cast<int>(std::clamp<qint64>(exitTimeOut_ - reserve - spent, 1, exitTimeOut_));
}

void HostLink::sendUnsent()
{
    if (sending_) {
        armResend();
        return;
    }
    sending_ = true;
    const auto sent = qScopeGuard([this] { sending_ = false; });
    int retryMs = kExitRetryMs;
    while (!unsent_.empty() && !unanswered_) {
        // Off the line while it goes: what runs meanwhile may add to the line or end the session.
        const Unsent waiting = unsent_.front();
        unsent_.pop_front();
        inFlight_ = waiting;
        const bool went = sendOne(waiting);
        inFlight_.reset();
        if (!went) {
            if (!trimBlanks(s_.state.webSessionId).isEmpty())
                unsent_.push_front(waiting);
            // At the exit nothing waits for a later road: what got a fast answer of another kind
            // goes again now, while the exit's time-out lasts.
            if (!waitToRetryAtExit(retryMs, false))
                break;
        }
    }
    armResend();
}

bool HostLink::waitToRetryAtExit(int& waitMs, bool endSession)
{
    if (!exiting_ || !answeredOtherwise_)
        return false;
    const qint64 spent = static_cast<quint32>(s_.clock.tickCount() - exitBegan_);
    const int reserve = endSession ? 0 : exitTimeOut_ / kEndSessionShare;
    // The wait and a request after it fit in what is left; a silent service still costs the exit
    // one time-out in all.
    if (exitTimeOut_ - reserve - spent <= 2 * static_cast<qint64>(waitMs))
        return false;
    s_.clock.waitUpTo(waitMs);
    waitMs = std::min(2 * waitMs, kLongestExitRetryMs);
    // The answer showed the service there: the request after it is no second silence.
    unanswered_ = false;
    return true;
}

bool HostLink::sendOne(const Unsent& waiting)
{
    if (waiting.votesFetch)
        return fetchOwedVotes(waiting.question);
    const foundation::ServiceReply reply = s_.client.send(waiting.request, exitTimeOutMs(false));
    // Only the service's own reply takes a message off the line, one saying FALSE as well: an
    // error page, a proxy's page, a body that broke off or no answer leaves it to go first again,
    // and what follows waits behind it. A request held back for its account would be held back
    // again: it is dropped.
    const bool answered = foundation::serviceAnswered(s_.client, reply);
    noteAnswer(answered);
    return answered || s_.client.lastRefused();
}

void HostLink::oweFetch(int question)
{
    if (question < 1 || !SessionModel::validQuestion(question))
        return;
    const bool owed = std::any_of(unsent_.begin(), unsent_.end(), [question](const Unsent& waiting) {
        return waiting.votesFetch && waiting.question == question;
    });
    if (!owed)
        unsent_.push_back({PollMessage::PostTotal, question, {}, true});
}

int HostLink::polledQuestions() const
{
    const int last = s_.model.runningQuestion();
    return s_.poll.pollRunning() ? last - 1 : last;
}

bool HostLink::fetchOwedVotes(int question)
{
    const QString session = trimBlanks(s_.state.webSessionId);
    // Nothing can be asked any more: nothing is owed.
    if (s_.satellite.satelliteMode || !configExists() || !votingModeOn() || session.isEmpty()
        || !foundation::isServiceId(session))
        return true;
    const foundation::InstructorAccount account = s_.client.instructorAccount();
    const foundation::ServiceReply reply =
        s_.client.send(foundation::votesRequest(account.email, account.password, session), exitTimeOutMs(false));
    // Only the service's own reply with its votes pays the fetch: an error page, a proxy's page,
    // a Status of FALSE or a body that broke off leaves it owed, as a silence does.
    const bool answered = foundation::votesAnswered(s_.client, reply);
    noteAnswer(answered);
    // Unanswered or out of reach, it stays owed; held back for its account, it would be again.
    if (!answered)
        return s_.client.lastRefused();

    // The service keeps every vote of the session: the question's own go into it. Those already
    // merged come again and change nothing, a changed answer replaces the old one.
    mergeOwedVotes(reply, question);
    // At the exit this reply pays every question still owed: it holds the whole session's votes,
    // and a slow service would make the teacher wait for each fetch again. Each one's totals take
    // its place in the line.
    QList<int> paidLater;
    if (exiting_) {
        for (const Unsent& waiting : unsent_) {
            if (waiting.votesFetch && waiting.question != question && !paidLater.contains(waiting.question))
                paidLater << waiting.question;
        }
        for (const int owed : paidLater)
            mergeOwedVotes(reply, owed);
    }
    // At the exit the running question is polled too: the exit ends its poll.
    if (hooks_.rewriteSessionLog)
        hooks_.rewriteSessionLog(exiting_ ? s_.model.runningQuestion() : polledQuestions());
    const bool totals = maySend(PollMessage::PostTotal, conditions());
    const auto totalsOf = [this](int owed) {
        return Unsent{PollMessage::PostTotal, owed,
                      foundation::postTotalRequest(postTotalFields(s_.model, s_.state.webSessionId, owed))};
    };
    for (const int owed : paidLater) {
        std::erase_if(unsent_, [owed](const Unsent& waiting) {
            return !waiting.votesFetch && waiting.message == PollMessage::PostTotal && waiting.question == owed;
        });
        const auto entry = std::find_if(unsent_.begin(), unsent_.end(), [owed](const Unsent& waiting) {
            return waiting.votesFetch && waiting.question == owed;
        });
        if (entry == unsent_.end())
            continue;
        if (totals)
            *entry = totalsOf(owed);
        else
            unsent_.erase(entry);
    }
    // The question's totals go next, with the merged counts, in place of any that wait.
    std::erase_if(unsent_, [question](const Unsent& waiting) {
        return !waiting.votesFetch && waiting.message == PollMessage::PostTotal && waiting.question == question;
    });
    if (totals)
        unsent_.push_front(totalsOf(question));
    return true;
}

void HostLink::mergeOwedVotes(const foundation::ServiceReply& reply, int question)
{
    const std::vector<WebVote> votes = readVoteReply(reply, s_.state.webSessionId, question, s_.logs);
    if (question == s_.model.runningQuestion())
        (void)merge_.mergeReply(votes);
    else
        (void)merge_.mergeIntoEarlierQuestion(votes, question);
}

void HostLink::armResend()
{
    if (unsent_.empty())
        resendMs_ = 0;
    // A silent service is not asked again by the retry: every request to it costs the class a
    // time-out. What waits then goes with the next answered request, or before the next poll.
    // One that answered with something not its own is asked again soon: another request may well
    // get its answer, and a failing service would otherwise meet the same failure behind each
    // answered fetch.
    resendDue_ = !unsent_.empty() && (serviceOutOfReach_ || answeredOtherwise_);
    if (resendDue_ && resendMs_ == 0)
        resendMs_ = firstResendMs();
    if (!resendTimer_)
        return;
    if (resendDue_) {
        if (!resendTimer_->isActive())
            resendTimer_->start(resendMs_);
    } else {
        resendTimer_->stop();
    }
}

int HostLink::firstResendMs() const
{
    return answeredOtherwise_ ? kResendAfterAnswerMs : kResendMs;
}

void HostLink::resendUnsent()
{
    if (unsent_.empty())
        return;
    beginRoad();
    const std::size_t before = unsent_.size();
    // The retry's wait grows while the service stays out of reach.
    const int waited = resendIntervalMs();
    if (resendTimer_)
        resendTimer_->stop();
    sendUnsent();
    if (!resendDue_)
        return;
    // Some went out: the service is back and the next retry comes soon.
    resendMs_ = unsent_.size() == before ? std::min(2 * waited, kLongestResendMs) : firstResendMs();
    if (resendTimer_) {
        resendTimer_->stop();
        resendTimer_->start(resendMs_);
    }
}

void HostLink::replyFolderChanged()
{
    if (!unsent_.empty() && collector_.answerArrived(silences_))
        serviceBack();
}

void HostLink::serviceBack()
{
    backAt_ = silences_;
    sendWhenBack();
}

void HostLink::sendWhenBack()
{
    // A request without an answer since then: the service fell silent again.
    if (!backAt_ || *backAt_ != silences_ || unsent_.empty() || sending_) {
        backAt_.reset();
        return;
    }
    // The stop's road ends with its final-vote wait's write (endFinalVoteWait looks again).
    if (stopUnderWay_)
        return;
    // Inside another road's wait: once it is over.
    if (!platform::atTopOfEventLoop()) {
        backTimer_->start(roadRecheckMs_);
        return;
    }
    backAt_.reset();
    beginRoad();
    sendUnsent();
}

QList<foundation::ServiceRequest> HostLink::unsentMessages() const
{
    QList<foundation::ServiceRequest> requests;
    for (const Unsent& waiting : unsent_) {
        if (!waiting.votesFetch)
            requests << waiting.request;
    }
    return requests;
}

QList<int> HostLink::owedFetches() const
{
    QList<int> questions;
    for (const Unsent& waiting : unsent_) {
        if (waiting.votesFetch)
            questions << waiting.question;
    }
    return questions;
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
    totalsDue_ = s_.model.runningQuestion();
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
    // gone. What still waits cannot go out any more once the session is over. At the exit a fast
    // answer that is not the service's own is asked again while the time-out lasts.
    int retryMs = kExitRetryMs;
    do {
        const foundation::ServiceReply reply =
            s_.client.send(foundation::endSessionRequest(account.email, account.password,
                                                         foundation::lastPathPart(s_.course.courseFolder())),
                           exitTimeOutMs(true));
        noteAnswer(foundation::serviceAnswered(s_.client, reply));
    } while (lastUnanswered_ && waitToRetryAtExit(retryMs, true));
    unsent_.clear();
    armResend();
    s_.state.webSessionId.clear();
    s_.state.webInstructorId.clear();
}

void HostLink::endWebPollAndSession()
{
    // The exit comes after the teacher's answer in a box, which ended whatever wait went before,
    // even a stop's that the box opened inside: what the stop still owes goes now, while the
    // service answers.
    unanswered_ = false;
    // The exit fetches the last question's votes itself: a poll's fetch taken meanwhile (the
    // exit's merges let events run) would only cost a slow service's answer time once more.
    setVoteTimerEnabled(false);
    // The class's data first: what waits and EndPolling go while the service answers, each
    // request given the time-out again after an answer (but EndSession's share); the first that
    // gets no answer ends the line, and EndSession has what is left of that time-out, at least
    // its share. A silent service costs the exit one time-out; one that answers slowly, what its
    // answers take.
    exiting_ = true;
    exitBegan_ = s_.clock.tickCount();
    exitTimeOut_ = std::max(s_.client.timeOutMs(), kEndSessionShare);
    // Taken inside the line's sending (a paid fetch's merge lets events run): the exit sends the
    // line itself, the request that was under way first again, as its answer's totals would
    // otherwise be asked for only once the session is over. The sending it came in finds the
    // line empty when it goes on.
    const bool insideSending = std::exchange(sending_, false);
    if (insideSending && inFlight_)
        unsent_.push_front(*std::exchange(inFlight_, std::nullopt));
    const auto exited = qScopeGuard([this, insideSending] {
        exiting_ = false;
        sending_ = insideSending;
    });
    if (maySend(PollMessage::EndPolling, conditions())) {
        const int question = s_.model.runningQuestion();
        // The question the exit ends, or whose stop it cuts short, gets what the exit's log write
        // would give it: its votes fetched after its poll's end, its log written again and its
        // totals posted, before the session ends and nothing can be sent for it any more.
        const bool fetchDue = question >= 1 && totalsDue_ == question;
        // Owed fetches and messages wait: the exit may take longer than a time-out, and the teacher
        // sees that the class's last answers are being sent, not a program that hangs.
        if ((!unsent_.empty() || fetchDue) && hooks_.showNotice && !(hooks_.noticeVisible && hooks_.noticeVisible()))
            hooks_.showNotice();
        // An EndPolling that waits for the question stands for this one: a message goes once.
        const bool waiting = std::any_of(unsent_.begin(), unsent_.end(), [question](const Unsent& held) {
            return !held.votesFetch && held.message == PollMessage::EndPolling && held.question == question;
        });
        if (!waiting)
            unsent_.push_back({PollMessage::EndPolling, question,
                               foundation::endPollingRequest(s_.state.webSessionId, question)});
        if (fetchDue)
            oweFetch(question);
        sendUnsent();
    }
    totalsDue_ = 0;
    endWebSession();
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

    // A reply the web link wrote for a run started since the last request without an answer:
    // the service answers again.
    const bool back = !unsent_.empty() && collector_.answerArrived(silences_);
    QString wexlink;
    if (wexlinkRoad(fromTimer, wexlink)) {
        const foundation::InstructorAccount account = s_.client.instructorAccount();
        (void)collector_.fetch(VoteCollector::Road::Wexlink, account.email, QString(), session, wexlink, silences_);
    } else if (!unanswered_) {
        const foundation::InstructorAccount account = s_.client.instructorAccount();
        // While the service gives no answer the poll's fetches take turns: one gives it longer,
        // a vote fetch apart at first and twice that after each miss, up to the whole time-out, so
        // that a service back but slow is seen; the next gives up soon, so that a return while a
        // silent service holds a fetch is seen within a vote fetch or two. The log write's fetch
        // has the whole time-out.
        int timeOutMs = 0;
        const bool longProbe = fromTimer && lastUnanswered_ && longProbeNext_;
        if (fromTimer && lastUnanswered_) {
            timeOutMs = longProbe ? longProbeMs_ : kProbeTimeOutMs;
            longProbeNext_ = !longProbeNext_;
        }
        const bool answered = collector_.fetch(VoteCollector::Road::Direct, account.email, account.password,
                                               session, QString(), 0, timeOutMs)
            == VoteCollector::Fetched::Answered;
        if (longProbe && !answered)
            longProbeMs_ = std::min(2 * longProbeMs_, std::max(s_.client.timeOutMs(), kLongProbeMs));
        noteAnswer(answered);
        // A log write's fetch without an answer leaves its question owed one; with an answer it
        // pays what its question owed, and the write's totals follow it.
        if (!fromTimer && !answered && !s_.client.lastRefused())
            oweFetch(s_.model.runningQuestion());
        if (!fromTimer && answered)
            std::erase_if(unsent_, [question = s_.model.runningQuestion()](const Unsent& waiting) {
                return waiting.votesFetch && waiting.question == question;
            });
        // The service answers again: what waits goes out now. A log write's fetch is followed
        // by its totals, which take what waits with them.
        if (answered && fromTimer && !unsent_.empty())
            sendUnsent();
        else
            armResend();
    } else if (!fromTimer) {
        // A log write's fetch held back behind a request without an answer: its question is
        // owed one, which goes before its totals. A poll's own tick just asks again later.
        oweFetch(s_.model.runningQuestion());
    }

    // Each reply is off the list before its merge lets events run, so a fetch started by one
    // of those events merges only the others.
    while (std::optional<foundation::ServiceReply> reply = collector_.claimNext())
        (void)merge_.mergeReply(readVoteReply(*reply, s_.state.webSessionId, s_.model.runningQuestion(), s_.logs));
    if (back)
        serviceBack();
}

void HostLink::mergeFetchedVotes()
{
    if (s_.satellite.satelliteMode || !configExists() || !votingModeOn())
        return;
    // As a fetch's merge does: a reply of a run started since the last request without an answer
    // shows the service back.
    const bool back = !unsent_.empty() && collector_.answerArrived(silences_);
    while (std::optional<foundation::ServiceReply> reply = collector_.claimNext())
        (void)merge_.mergeReply(readVoteReply(*reply, s_.state.webSessionId, s_.model.runningQuestion(), s_.logs));
    if (back)
        serviceBack();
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
    // The wait's write fetched the question's votes and asked for its totals.
    totalsDue_ = 0;
    if (!stopUnderWay_)
        return;
    stopUnderWay_ = false;
    // The write's own handler is the stop's last step: the guard lifts once it has returned.
    if (unanswered_)
        unansweredReset_->start(0);
    // An answer that came during the stop: what waits goes once the write is over.
    if (backAt_)
        backTimer_->start(0);
}

void HostLink::setVoteTimerEnabled(bool enabled)
{
    if (enabled == voteTimerEnabled_)
        return;
    voteTimerEnabled_ = enabled;
    if (!voteTimer_)
        return;
    if (enabled)
        voteTimer_->start(kVoteTimerMs);
    else
        voteTimer_->stop();
}

void HostLink::onVoteTimerTick()
{
    if (!s_.poll.pollRunning())
        return;
    beginRoad();
    setVoteTimerEnabled(false);
    const quint32 began = s_.clock.tickCount();
    getFromServer(true);
    // The merge lets events run: a stop taken then switched the timer off, and it stays off.
    if (!s_.poll.pollRunning())
        return;
    setVoteTimerEnabled(true);
    // A fetch that only asked whether a silent service is back counts into the interval, so that
    // the fetches still start a vote fetch apart, never closer, and its return is seen within one.
    const qint64 took = static_cast<quint32>(s_.clock.tickCount() - began);
    if (voteTimer_ && took > 0)
        voteTimer_->start(static_cast<int>(kVoteTimerMs - std::min<qint64>(took, kProbeTimeOutMs)));
}

} // namespace polling
