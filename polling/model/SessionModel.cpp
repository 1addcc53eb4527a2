/*
 * Holds a session's voters, questions and vote histories in tables indexed directly by number, and
 * finds a voter's slot from a remote id or a web voter id through two maps. setVoterIdentity keeps
 * tables and maps in step: it takes the slot out of the maps, writes the new identity and enters
 * it again. Each map names the lowest slot holding an identity, and the lookups answer 0 for none.
 * An invalid number reads as an empty record and writes to a scratch one.
 */
#include "polling/model/SessionModel.h"

#include "foundation/Text.h"

namespace polling {

using foundation::trimBlanks;

namespace {

// The key a web voter is found by; empty for a slot that names no web voter.
QString webVoterKey(const SessionVoterRecord& record)
{
    if (record.remoteId() <= 0)
        return {};
    const QString key = foundation::compareKey(record.webVoterId());
    // "0" counts as no id, as it does in findWebVoterSlot.
    return key == QStringLiteral("0") ? QString() : key;
}

} // namespace

bool SessionVoterRecord::isWebVoter() const
{
    // Remote id 1 with a blank web id is still an ordinary remote.
    return remoteId_ == 1 && !trimBlanks(webVoterId_).isEmpty();
}

const VoterQuestionEntry SessionVoterRecord::kNoEntry{};

VoterQuestionEntry& SessionVoterRecord::editNewQuestion(int q)
{
    if (!SessionModel::validQuestion(q)) {
        scratch_ = {};
        return scratch_;
    }
    // Grows on demand: q = 5 on an empty list makes entries 0 to 5. Growth may move the entries,
    // so don't keep an earlier reference across this call.
    if (q >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<std::size_t>(q) + 1);
    return entries_[static_cast<std::size_t>(q)];
}

SessionModel::SessionModel()
    : voters_(kVoterSlots + 1),
      questions_(kQuestions + 1),
      history_(kVoterSlots + 1),
      countedVoters_(kVoterSlots + 1, false)
{
}

const SessionVoterRecord& SessionModel::sessionVoters(int slot) const
{
    return validSlot(slot) ? voters_[static_cast<std::size_t>(slot)] : emptyVoter_;
}

SessionVoterRecord& SessionModel::voter(int slot)
{
    if (!validSlot(slot)) {
        scratchVoter_ = SessionVoterRecord{};
        return scratchVoter_;
    }
    return voters_[static_cast<std::size_t>(slot)];
}

void SessionModel::setVoterIdentity(int slot, qint32 remoteId, const QString& webVoterId)
{
    if (!validSlot(slot))
        return;
    // Must come before the writes, since it works out the old keys from the record itself.
    unindexSlot(slot);
    SessionVoterRecord& record = voters_[static_cast<std::size_t>(slot)];
    record.remoteId_ = remoteId;
    record.webVoterId_ = webVoterId;
    indexSlot(slot);
    identityChanges_.push_back(slot);
}

void SessionModel::indexSlot(int slot)
{
    const SessionVoterRecord& record = voters_[static_cast<std::size_t>(slot)];
    if (slot != 0) {
        const QString webKey = webVoterKey(record);
        if (!webKey.isEmpty()) {
            // The lowest slot wins: with 7 entered, 3 replaces it, and a later 9 changes nothing.
            const auto [web, added] = slotOfWebVoter_.try_emplace(webKey, slot);
            if (!added && web->second > slot)
                web->second = slot;
        }
    }
    // Web voters share remote id 1, so entering them here would make that id find an arbitrary one
    // of them.
    if (slot == 0 || record.remoteId_ == 0 || record.isWebVoter())
        return;
    const auto found = slotOfRemote_.find(record.remoteId_);
    if (found == slotOfRemote_.end())
        slotOfRemote_.insert(record.remoteId_, slot);
    else if (*found > slot)
        *found = slot;
}

void SessionModel::unindexSlot(int slot)
{
    const QString webKey = webVoterKey(voters_[static_cast<std::size_t>(slot)]);
    const auto web = slotOfWebVoter_.find(webKey);
    if (!webKey.isEmpty() && web != slotOfWebVoter_.end() && web->second == slot) {
        slotOfWebVoter_.erase(web);
        // The map named the lowest slot, so only higher ones can take over: if 3 and 7 share a
        // key, removing 3 leaves 7.
        for (int later = slot + 1; later <= kVoterSlots; ++later) {
            if (webVoterKey(voters_[static_cast<std::size_t>(later)]) == webKey) {
                slotOfWebVoter_.emplace(webKey, later);
                break;
            }
        }
    }

    const qint32 id = voters_[static_cast<std::size_t>(slot)].remoteId_;
    const auto found = slotOfRemote_.find(id);
    // Also ends the call for a web voter's slot, which this map never names.
    if (found == slotOfRemote_.end() || *found != slot)
        return;
    slotOfRemote_.erase(found);
    // Rare (a slot given a new remote): the next slot of the same remote, if any, takes over.
    for (int later = slot + 1; later <= kVoterSlots; ++later) {
        const SessionVoterRecord& record = voters_[static_cast<std::size_t>(later)];
        if (record.remoteId_ == id && !record.isWebVoter()) {
            slotOfRemote_.insert(id, later);
            break;
        }
    }
}

int SessionModel::findVoterSlot(qint32 remoteId) const
{
    const auto found = slotOfRemote_.constFind(remoteId);
    // Slots past voterCount are not in use yet; as the map holds the lowest, any duplicate lies
    // past it too.
    if (found == slotOfRemote_.cend() || *found > voterCount)
        return 0;
    return *found;
}

int SessionModel::findWebVoterSlot(const QString& webVoterId) const
{
    // Both must outlive the key, a view that may point into either.
    QVarLengthArray<char16_t, 32> buffer;
    QString fallback;
    const QStringView key = foundation::compareKeyView(webVoterId, buffer, fallback);
    if (key.isEmpty() || key == u"0")
        return 0;
    const auto found = slotOfWebVoter_.find(key);
    if (found == slotOfWebVoter_.cend() || found->second > voterCount)
        return 0;
    return found->second;
}

const SessionQuestionRecord& SessionModel::sessionQuestions(int q) const
{
    return validQuestion(q) ? questions_[static_cast<std::size_t>(q)] : emptyQuestion_;
}

SessionQuestionRecord& SessionModel::question(int q)
{
    if (!validQuestion(q)) {
        scratchQuestion_ = SessionQuestionRecord{};
        return scratchQuestion_;
    }
    return questions_[static_cast<std::size_t>(q)];
}

const VoteHistoryRecord& SessionModel::voteHistory(int slot) const
{
    return validSlot(slot) ? history_[static_cast<std::size_t>(slot)] : emptyHistory_;
}

VoteHistoryRecord& SessionModel::editVoteHistory(int slot)
{
    if (!validSlot(slot)) {
        // Cleared on each invalid call, so stray writes don't carry over; an earlier scratch
        // reference sees its contents reset.
        scratchHistory_ = VoteHistoryRecord{};
        return scratchHistory_;
    }
    return history_[static_cast<std::size_t>(slot)];
}

} // namespace polling
