#include "polling/web_voting/SatelliteLink.h"

#include "foundation/RemoteId.h"
#include "foundation/ServiceIds.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "platform/Processes.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/web_voting/SatelliteService.h"
#include "foundation/VoteLedger.h"
#include "foundation/WexlinkCommand.h"
#include "platform/NestedWait.h"

#include <QHash>
#include <QScopeGuard>
#include <QRegularExpression>

#include <algorithm>
#include <random>

namespace polling {

using foundation::CheckAnswer;

SatelliteLink::SatelliteLink(Services services, Hooks hooks, Options options)
    : s_(services), hooks_(std::move(hooks)), options_(options),
      checkTimer_(kCheckIntervalMs, [this] { onCheckTimer(); }, options.liveTimer)
{
}

void SatelliteLink::onCheckTimer()
{
    // The timer fires inside other handlers' waits too. The receiver's tick lets events run as it
    // reads the base: a step begun there would hold that tick for all of its requests, and with
    // it the students' new answers that the step's own event runs are meant to take in. With the
    // web link the step only starts a run, and goes at once.
    const bool directRoad = !hooks_.wexlinkPath || hooks_.wexlinkPath().isEmpty();
    if (directRoad && platform::NestedWait::depth() > 0) {
        checkTimer_.setEnabled(false);
        checkTimer_.setInterval(kNestedRecheckMs);
        checkTimer_.setEnabled(true);
        return;
    }
    checkTimer_.setInterval(kCheckIntervalMs);
    step();
}

bool SatelliteLink::barReadsStart() const
{
    return s_.state.phase == PollPhase::Idle;
}

bool SatelliteLink::barReadsStop() const
{
    return s_.state.phase == PollPhase::Running;
}

void SatelliteLink::writeWebLog(const QString& text) const
{
    if (hooks_.writeWebLog)
        hooks_.writeWebLog(text);
}

void SatelliteLink::step()
{
    if (sending_) {
        stepOwed_ = true;
        return;
    }
    stepOnce();
    while (stepOwed_ && !sending_) {
        stepOwed_ = false;
        stepOnce();
    }
}

void SatelliteLink::stepOnce()
{
    checkTimer_.setEnabled(false);
    foundation::SatelliteState& satellite = s_.satellite;
    if (!satellite.satelliteMode)
        return;

    const QString poll = foundation::trimBlanks(satellite.hostPollIndex);
    const QString session = foundation::trimBlanks(satellite.hostSessionId);

    if (poll.isEmpty() && session.isEmpty()) {
        // No host session known: the satellite has nothing to follow.
        hooks_.performExit();
        return;
    }

    foundation::PollCheck check;
    const CheckAnswer answer = s_.service.checkPolling(satellite, check);
    if (answer == CheckAnswer::NoAnswer) {
        // The service did not say: what the satellite knew stands, and the next step asks again.
        // A short outage is not the end of the host's session, and closing would end the class.
        checkTimer_.setEnabled(true);
        return;
    }
    if (answer == CheckAnswer::Yes && check.timerMode && hooks_.applyHostTimer)
        hooks_.applyHostTimer(*check.timerMode);

    const bool hostPollKnown = !foundation::trimBlanks(satellite.hostPollIndex).isEmpty();
    const bool hostSessionKnown = !foundation::trimBlanks(satellite.hostSessionId).isEmpty();

    if (poll.isEmpty()) {
        // Waiting for the host's next poll.
        if (hostPollKnown) {
            // The next poll has started: what the ended one still owed stays with it.
            ended_.reset();
        }
        if (answer == CheckAnswer::Yes) {
            if (barReadsStart() && hostPollKnown)
                hooks_.togglePolling();
        } else if (!hostPollKnown && !hostSessionKnown) {
            if (barReadsStop())
                hooks_.togglePolling();
            hooks_.performExit();
        } else if (!hostPollKnown) {
            sendUntakenOfEndedPoll();
        }
        checkTimer_.setEnabled(true);
        return;
    }

    // Following host poll `poll`: its end stops the local poll (whose final-vote wait runs a
    // step of its own, which may start the next poll), and the local votes of the question
    // that ran when this step began still go to the poll that ran then. A host that has gone
    // from `poll` straight to another poll between two checks (its line sent back to back after
    // a silence, or a long step here) has ended `poll` too: the satellite takes it as an end
    // followed by a start, so that nothing of the ended question goes to the newer poll.
    ended_.reset();
    const int question = s_.model.runningQuestion();
    const QString pollNow = foundation::trimBlanks(satellite.hostPollIndex);
    if (hostPollKnown && pollNow != poll) {
        // The newer poll is taken up as after an empty index: the stop's own step, or the next
        // step, asks the service again and starts the local poll for it.
        satellite.hostPollIndex.clear();
    }
    if (barReadsStop() && foundation::trimBlanks(satellite.hostPollIndex).isEmpty())
        hooks_.togglePolling();
    if (options_.debug && autoVotesLoaded())
        sendAutoVotes(session, poll, buildAutoVotes());
    const bool sent = sendLocalVotesOf(session, poll, question);
    const bool sessionKnown = !foundation::trimBlanks(satellite.hostSessionId).isEmpty();
    if (sessionKnown && foundation::trimBlanks(satellite.hostPollIndex).isEmpty() && sent)
        ended_ = EndedPoll{session, poll, question};
    if (!sessionKnown)
        hooks_.performExit();
    checkTimer_.setEnabled(true);
}

void SatelliteLink::sendUntakenOfEndedPoll()
{
    if (!ended_)
        return;
    const EndedPoll ended = *ended_;
    const auto list = [this, question = ended.question] { return buildPutVotesList(question); };
    const QString command = putVotesCommand(ended.session, ended.poll, list());
    if (command.isEmpty()) {
        ended_.reset();
        return;
    }
    const QString wexlink = hooks_.wexlinkPath ? hooks_.wexlinkPath() : QString();
    if (wexlink.isEmpty()) {
        if (acceptVotesDirect(ended.session, ended.poll, list, true))
            ended_.reset();
        return;
    }
    const QString untaken = untakenOnWexlink(command);
    if (untaken.isEmpty()) {
        ended_.reset();
        return;
    }
    s_.processes.startDetached(wexlink, {untaken});
}

QString SatelliteLink::untakenOnWexlink(const QString& command) const
{
    const QString folder = hooks_.ledgerFolder ? hooks_.ledgerFolder() : QString();
    const std::optional<foundation::WexlinkCommand> parsed = foundation::WexlinkCommand::parse(command);
    if (folder.isEmpty() || !parsed)
        return command;
    // The ledger the web link's runs keep for this poll; a run still sending writes what it has
    // sent as it goes, so a vote it has in flight may go once more, never one already taken.
    const std::optional<foundation::VoteLedger> ledger =
        foundation::VoteLedgerFile(folder, parsed->sessionId, parsed->pollIndex).read();
    if (!ledger)
        return command;
    QStringList entries;
    for (const foundation::VoteEntry& vote : ledger->untaken(parsed->votes))
        entries.append(vote.remoteId + u',' + QString::number(vote.answerCode));
    if (entries.isEmpty())
        return {};
    return QStringLiteral("PutVotes_") + parsed->sessionId + u'_' + parsed->pollIndex + u'_' + entries.join(u'|');
}

void SatelliteLink::setAutoVotes(const QStringList& entries)
{
    autoVotes_ = entries;
    autoVoteCursor_ = 0;
}

QString SatelliteLink::buildPutVotesList() const
{
    return buildPutVotesList(s_.model.runningQuestion());
}

QString SatelliteLink::buildPutVotesList(int question) const
{
    const SessionModel& model = s_.model;
    QStringList entries;
    for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
        const SessionVoterRecord& voter = model.sessionVoters(slot);
        if (voter.remoteId() <= 0 || voter.isWebVoter())
            continue;
        entries.append(foundation::formatRemoteId(voter.remoteId()) + u',' +
                       QString::number(voter.question(question).answer));
    }
    return foundation::trimBlanks(entries.join(u'|'));
}

QString SatelliteLink::randomVote()
{
    std::uniform_int_distribution<int> answer(1, 5);
    return QString::number(answer(s_.state.randomVotes));
}

QString SatelliteLink::buildAutoVotes()
{
    const int last = static_cast<int>(autoVotes_.size()) - 1;
    QStringList votes;
    for (int k = 0; k < kAutoVotesPerStep && last >= 0; ++k) {
        // The list is used in a circle: entry 1 first after loading, entry 0 after each wrap.
        if (autoVoteCursor_ >= last)
            autoVoteCursor_ = -1;
        ++autoVoteCursor_;
        const QString& entry = autoVotes_.at(autoVoteCursor_);
        writeWebLog(QString::number(autoVoteCursor_) + u' ' + entry);
        votes.append(entry + u',' + randomVote());
    }
    return votes.join(u'|');
}

bool SatelliteLink::isVoteEntry(QStringView entry)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9A-Fa-f]{1,10},[0-5]\\z"));
    return pattern.match(entry).hasMatch();
}

QString SatelliteLink::putVotesCommand(const QString& hostSessionId, const QString& hostPollIndex,
                                       const QString& list)
{
    const QString session = foundation::trimBlanks(hostSessionId);
    const QString poll = foundation::trimBlanks(hostPollIndex);
    if (!foundation::isServiceId(session) || !foundation::isServiceId(poll))
        return {};
    // Only IDs and entries of the expected form reach a command line or a request; anything
    // else (a test-vote line that is no remote text) is left out.
    QStringList entries;
    for (const QString& piece : list.split(u'|')) {
        const QString entry = foundation::trimBlanks(piece);
        if (isVoteEntry(entry))
            entries.append(entry);
    }
    if (entries.isEmpty())
        return {};
    // 4000 remotes make at most about 52 KB, well inside the 128 KiB a single argument may
    // hold on Linux.
    return QStringLiteral("PutVotes_") + session + u'_' + poll + u'_' + entries.join(u'|');
}

void SatelliteLink::sendLocalVotes(const QString& hostSessionId, const QString& hostPollIndex)
{
    (void)sendLocalVotesOf(hostSessionId, hostPollIndex, s_.model.runningQuestion());
}

bool SatelliteLink::sendLocalVotesOf(const QString& hostSessionId, const QString& hostPollIndex, int question)
{
    const QString list = buildPutVotesList(question);
    if (list.isEmpty())
        return false;
    const QString command = putVotesCommand(hostSessionId, hostPollIndex, list);
    if (command.isEmpty())
        return false;
    const QString wexlink = hooks_.wexlinkPath ? hooks_.wexlinkPath() : QString();
    if (!wexlink.isEmpty()) {
        // Started without a shell and not waited for: the bar goes on at once. The run gets the
        // answers as they are now; the next step's run gets the newer ones.
        s_.processes.startDetached(wexlink, {command});
        return true;
    }
    // Each request reads the answers afresh: a step that waits on a slow service must not send
    // an answer a student has changed while it waited.
    acceptVotesDirect(hostSessionId, hostPollIndex, [this, question] { return buildPutVotesList(question); });
    return true;
}

void SatelliteLink::sendAutoVotes(const QString& hostSessionId, const QString& hostPollIndex, const QString& list)
{
    if (foundation::trimBlanks(list).isEmpty())
        return;
    const QString command = putVotesCommand(hostSessionId, hostPollIndex, list);
    if (command.isEmpty())
        return;
    writeWebLog(command);
    const QString wexlink = hooks_.wexlinkPath ? hooks_.wexlinkPath() : QString();
    if (!wexlink.isEmpty()) {
        s_.processes.startDetached(wexlink, {command});
        return;
    }
    acceptVotesDirect(hostSessionId, hostPollIndex, [list] { return list; });
}

bool SatelliteLink::acceptVotesDirect(const QString& hostSessionId, const QString& hostPollIndex,
                                      const std::function<QString()>& currentList, bool onlyUntaken)
{
    const QString session = foundation::trimBlanks(hostSessionId);
    const QString poll = foundation::trimBlanks(hostPollIndex);
    if (!foundation::isServiceId(session) || !foundation::isServiceId(poll) || !s_.service.configExists())
        return false;
    const QString target = session + u'_' + poll;
    if (target != takenFor_) {
        takenFor_ = target;
        takenCodes_.clear();
    }
    struct Vote {
        QString entry;
        QString remote;
        QString code;
    };
    // The list as it stands now, in the form a request may carry.
    const auto currentVotes = [&currentList] {
        QList<Vote> votes;
        for (const QString& piece : currentList().split(u'|')) {
            const QString entry = foundation::trimBlanks(piece);
            if (!isVoteEntry(entry))
                continue;
            const qsizetype comma = entry.indexOf(u',');
            votes.append({entry, entry.left(comma).toUpper(), entry.mid(comma + 1)});
        }
        return votes;
    };
    const auto taken = [this](const Vote& vote) {
        const auto known = takenCodes_.constFind(vote.remote);
        return known != takenCodes_.cend() && *known == vote.code;
    };
    // What this step has sent, by remote: each remote's answer goes once a step, and once more
    // when the student changes it while the step runs.
    QHash<QString, QString> sentCodes;
    const auto due = [&sentCodes](const Vote& vote) {
        const auto sent = sentCodes.constFind(vote.remote);
        return sent == sentCodes.cend() || *sent != vote.code;
    };
    sending_ = true;
    const auto sendingEnds = qScopeGuard([this] { sending_ = false; });
    for (;;) {
        // Each request takes the next vote from the answers as they are when it goes: the votes
        // whose answer the service has not taken (never sent, not answered, answered otherwise,
        // or changed since) first, as the web link's runs do, so that a step that ends early has
        // still sent them; then, while the host's poll runs, the others once more. The list's
        // order stands within each part.
        const QList<Vote> votes = currentVotes();
        const auto untakenDue = std::find_if(votes.cbegin(), votes.cend(),
                                             [&](const Vote& vote) { return due(vote) && !taken(vote); });
        auto next = untakenDue;
        if (next == votes.cend() && !onlyUntaken)
            next = std::find_if(votes.cbegin(), votes.cend(), due);
        if (next == votes.cend())
            return std::none_of(votes.cbegin(), votes.cend(), [&](const Vote& vote) { return !taken(vote); });
        const Vote vote = *next;
        sentCodes.insert(vote.remote, vote.code);
        const foundation::VoteAnswer answer = s_.service.acceptVote(session, poll, vote.entry);
        // The request held the program for its round trip: what came meanwhile (a student's
        // new answer on the receiver) is taken in before the next vote is chosen.
        if (hooks_.letEventsRun)
            hooks_.letEventsRun();
        if (answer == foundation::VoteAnswer::Taken) {
            takenCodes_.insert(vote.remote, vote.code);
            continue;
        }
        // Only the service's own answer takes a vote: any other leaves it for the next step,
        // which sends it again among the first (the whole list while the host's poll runs,
        // what is untaken once it has ended). An answer of any kind came at once, so the votes
        // after it still go; each request without one may have cost a time-out, and the first
        // ends this step's sending.
        if (answer == foundation::VoteAnswer::NoAnswer)
            return false;
    }
}

} // namespace polling
