/*
 * Keeps a session's votes in memory: the voters by slot, their answers to each question, and the
 * counts drawn from them. A vote enters through ProcessVote, which may refuse it, finds or appends
 * the voter's slot, updates the counts and last of all colours the voter's grid cell.
 * slotOfRemote_ mirrors the remote IDs in voters_, so an identity has to change through
 * SetVoterIdentity, which updates both. Slot and question numbers index the vectors directly; a
 * number out of range reads an empty record or writes to a scratch one.
 */
#include "polling/receiver/SessionModel.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "platform/Clock.h"
#include "polling/receiver/TimeOfDay.h"
#include "polling/receiver/UsbDataLog.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/session_records/RecordText.h"
#include "polling/session_records/Registrations.h"

namespace polling {

using record_text::CompareKey;
using record_text::TrimBlanks;

namespace {

const VoterQuestionEntry kNoEntry{};

bool validQuestion(int q)
{
    return q >= 0 && q <= SessionModel::kQuestions;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot <= SessionModel::kVoterSlots;
}

// Counts and tallies have the indices 0..6; an answer code read back from a log can be 7.
void add(std::array<qint16, 7>& counts, int code, int delta)
{
    if (code >= 0 && code < static_cast<int>(counts.size()))
        counts[static_cast<std::size_t>(code)] = static_cast<qint16>(counts[static_cast<std::size_t>(code)] + delta);
}

Rgb answerColor(qint16 code)
{
    switch (code) {
    case 1: return GridColors::LightYellow;
    case 2: return GridColors::LightCyan;
    case 3: return GridColors::LightViolet;
    case 4: return GridColors::LightRed;
    default: return GridColors::LightGreen;
    }
}

} // namespace

bool SessionVoterRecord::isWebVoter() const
{
    return remoteId_ == 1 && !TrimBlanks(webVoterId_).isEmpty();
}

const VoterQuestionEntry& SessionVoterRecord::question(int q) const
{
    if (q < 0 || q >= static_cast<int>(entries_.size()))
        return kNoEntry;
    return entries_[static_cast<std::size_t>(q)];
}

// Makes room on demand: with 3 entries stored, asking for question 7 resizes to 8. The resize can
// move the storage, so a reference from an earlier call must not be used after a later one.
VoterQuestionEntry& SessionVoterRecord::editQuestion(int q)
{
    if (!validQuestion(q)) {
        scratch_ = {};
        return scratch_;
    }
    if (q >= static_cast<int>(entries_.size()))
        entries_.resize(static_cast<std::size_t>(q) + 1);
    return entries_[static_cast<std::size_t>(q)];
}

SessionModel::SessionModel(Services services)
    : services_(services),
      voters_(kVoterSlots + 1),
      questions_(kQuestions + 1),
      history_(kVoterSlots + 1)
{
}

const SessionVoterRecord& SessionModel::SessionVoters(int slot) const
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

void SessionModel::SetVoterIdentity(int slot, qint32 remoteId, const QString& webVoterId)
{
    if (!validSlot(slot))
        return;
    // The lookup entry is taken out while the record still holds its old ID. After the change
    // unindexSlot would search for the new ID and leave the old remote pointing here.
    unindexSlot(slot);
    SessionVoterRecord& record = voters_[static_cast<std::size_t>(slot)];
    record.remoteId_ = remoteId;
    record.webVoterId_ = webVoterId;
    indexSlot(slot);
}

void SessionModel::indexSlot(int slot)
{
    const SessionVoterRecord& record = voters_[static_cast<std::size_t>(slot)];
    // FindVoterSlot returns 0 for "not found", so slot 0 is not indexed. Web voters share ID 1 and
    // would all fall on one slot.
    if (slot == 0 || record.remoteId_ == 0 || record.isWebVoter())
        return;
    // When several slots hold one remote the lowest wins, whatever the order of filling: 7 and
    // then 3 leaves 3.
    const auto found = slotOfRemote_.find(record.remoteId_);
    if (found == slotOfRemote_.end())
        slotOfRemote_.insert(record.remoteId_, slot);
    else if (*found > slot)
        *found = slot;
}

void SessionModel::unindexSlot(int slot)
{
    const qint32 id = voters_[static_cast<std::size_t>(slot)].remoteId_;
    // The lookup names the lowest slot with this remote, so the search for a successor can start
    // just above it: with slots 3 and 7, taking out 3 leaves 7.
    const auto found = slotOfRemote_.find(id);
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

// Returns 0 when the remote has no slot. A slot above VoterCount counts as unused even if the
// lookup still knows it.
int SessionModel::FindVoterSlot(qint32 remoteId) const
{
    const auto found = slotOfRemote_.constFind(remoteId);
    if (found == slotOfRemote_.cend() || *found > VoterCount)
        return 0;
    return *found;
}

const SessionQuestionRecord& SessionModel::SessionQuestions(int q) const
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

const VoteHistoryRecord& SessionModel::VoteHistory(int slot) const
{
    return validSlot(slot) ? history_[static_cast<std::size_t>(slot)] : emptyHistory_;
}

double SessionModel::TimeOfDay() const
{
    return TimeOfDaySeconds(services_.clock);
}

bool SessionModel::k12RefusesUnregistered() const
{
    return services_.course.environment().K12Edition && !services_.course.AcceptsUnregisteredVotes();
}

void SessionModel::ProcessVote(qint16 code, qint32 remoteId)
{
    if (code >= AnswerCode::SixthKey || code < 0)
        return;
    ProcessVote(code, remoteId, foundation::FormatRemoteId(remoteId, services_.logs));
}

void SessionModel::ProcessVote(qint16 code, qint32 remoteId, const QString& remoteText)
{
    if (code >= AnswerCode::SixthKey || code < 0)
        return;

    // A lookup that hands back the remote's own text is taken to mean that no student is
    // registered for it.
    const bool k12Refusing = k12RefusesUnregistered();
    if (k12Refusing && services_.registrations.GetStudentForRemote(remoteText) == remoteText)
        return;

    int slot = FindVoterSlot(remoteId);
    // An unknown remote takes the next slot: with 12 voters, slot 13. The limit is tested before
    // VoterCount moves, so a refused vote leaves no new voter behind.
    if (slot == 0)
        slot = VoterCount + 1;
    if (slot > kReceiverSlotLimit) {
        if (services_.logs)
            services_.logs->DebugAbove(foundation::Logs::kErrors,
                                       QStringLiteral("Too many students, vote ignored from in ProcessVote ID = ")
                                           + remoteText);
        return;
    }

    if (slot > VoterCount) {
        VoterCount = slot;
        SetVoterIdentity(slot, remoteId);
    }
    SessionVoterRecord& record = voters_[static_cast<std::size_t>(slot)];
    const bool k12Names = k12Refusing && services_.course.settings().RegistrationAndExport.DISPLAYSTUDENTID;
    // The slot holds this remote, so its text is the vote's.
    if (k12Names)
        record.Name = services_.registrations.GetStudentForRemote(remoteText).left(8);

    // A new remote has its slot by now and keeps it even when the question number is out of range
    // and the vote is not counted.
    const int q = RunningQuestion();
    if (!validQuestion(q))
        return;
    SessionQuestionRecord& questionRecord = questions_[static_cast<std::size_t>(q)];
    VoterQuestionEntry& entry = record.editQuestion(q);
    const qint16 previous = entry.Answer;
    const double now = TimeOfDay();
    VoteHistoryRecord& history = history_[static_cast<std::size_t>(slot)];

    VotesChanged = true;
    // A stored answer below 1 means no vote yet on this question. The history is kept per slot,
    // not per question, so the first vote wipes the voter's earlier presses.
    if (previous < 1) {
        add(questionRecord.Counts, code, 1);
        history = VoteHistoryRecord{};
        history.Answer[0] = code;
        history.Time[0] = now;
    } else {
        ++RevoteCount;
        // Runs from the oldest place down, so each value is copied before it is overwritten; the
        // oldest drops out and place 0 is free for this vote.
        for (std::size_t i = history.Answer.size() - 1; i >= 1; --i) {
            history.Answer[i] = history.Answer[i - 1];
            history.Time[i] = history.Time[i - 1];
        }
        history.Answer[0] = code;
        history.Time[0] = now;
        traceAnswerSequence(slot, remoteId, code, previous);
        // Takes the old answer back before the new one is added. When a voter changes from 2 to 3
        // at a total of 10, VoteTally[0] goes to 9 here and returns to 10 below.
        add(questionRecord.Counts, previous, -1);
        add(questionRecord.Counts, code, 1);
        add(VoteTally, previous, -1);
        add(VoteTally, 0, -1);
    }

    // The same answer again leaves attempts and times alone, though it has counted as a revote and
    // entered the history. Pressing 2, 2, 4 sets the final time at the first and third press only.
    if (code != previous) {
        if (entry.Attempts < kMaxAttempts)
            ++entry.Attempts;
        entry.FinalAnswerTime = now - PollStartTime;
        if (entry.Attempts == 1) {
            entry.FirstResponseTime = entry.FinalAnswerTime;
            entry.FirstResponse = code;
        }
    }

    entry.Answer = code;
    // Index 0 of the tally is the total, so a vote is added there and again under its answer.
    add(VoteTally, 0, 1);
    add(VoteTally, code, 1);
    if (hooks_.showVoteCount)
        hooks_.showVoteCount(QString::number(VoteTally[0]));

    updateGrid(slot, remoteId, remoteText, code);
}

void SessionModel::updateGrid(int slot, qint32 remoteId, const QString& remoteText, qint16 code)
{
    const CourseSettings& settings = services_.course.settings();
    if (CompareKey(settings.PollingSession.SHOWGRID) != QLatin1String("TRUE"))
        return;

    // A grid that refuses a cell ends the update; the vote stays recorded. K-12 names go to
    // the voter's own slot; otherwise the grid finds the remote's cell.
    VoteGrid& grid = services_.grid;
    int cell = slot;
    // The caption is the name ProcessVote stored under these same two conditions, so the two tests
    // have to change together.
    if (k12RefusesUnregistered() && settings.RegistrationAndExport.DISPLAYSTUDENTID) {
        if (!grid.setCellCaption(cell, voters_[static_cast<std::size_t>(slot)].Name))
            return;
    } else {
        cell = grid.GetCellId(remoteId);
        if (!grid.setCellCaption(cell, foundation::PadRemoteID(remoteText)))
            return;
    }

    Rgb color;
    if (CompareKey(settings.PollingSession.SHOWGRIDVOTES) == QLatin1String("TRUE")) {
        color = answerColor(code);
    } else {
        // Without answer colours the cell flips, so that each vote shows, a repeated one too.
        color = grid.cellBackColor(cell) == GridColors::LightGreen ? GridColors::LightViolet : GridColors::LightGreen;
    }
    (void)grid.setCellBackColor(cell, color);
}

void SessionModel::traceAnswerSequence(int slot, qint32 remoteId, qint16 code, qint16 previous)
{
    if (services_.usbLog == nullptr || !services_.usbLog->isOpen())
        return;
    // The test remotes step through A, B, C, D, E, A ...; anything else is worth a look.
    const bool nextInCycle = code == previous + 1 || (code == 1 && previous == 5);
    // 2 after 1 and 1 after 5 are expected, and a repeat is let through; 4 after 2 is written out.
    if (nextInCycle || code == previous)
        return;

    const VoteHistoryRecord& history = history_[static_cast<std::size_t>(slot)];
    const QString crLf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Fatal ? ") + foundation::FileNumber(remoteId) + foundation::FileNumber(code) + crLf;
    for (int i = static_cast<int>(history.Answer.size()) - 1; i >= 0; --i) {
        text += foundation::FileNumber(history.Answer[static_cast<std::size_t>(i)])
            + foundation::FileNumber(history.Time[static_cast<std::size_t>(i)]) + crLf;
    }
    services_.usbLog->Write(text);
}

// Clears the answers to the running question only; voters keep their slots and their other
// questions. With a question number out of range the tally and grid are still cleared.
void SessionModel::ClearVotes()
{
    VoteTally.fill(0);
    const int q = RunningQuestion();
    if (validQuestion(q)) {
        for (SessionVoterRecord& record : voters_) {
            if (q >= record.storedQuestions())
                continue; // reads as zeros already
            VoterQuestionEntry& entry = record.editQuestion(q);
            entry.Answer = 0;
            entry.FinalAnswerTime = 0;
            entry.FirstResponse = 0;
            // With no attempts on record, the next answer counts as a first response again and
            // sets FirstResponse and its time anew.
            entry.Attempts = 0;
        }
    }
    services_.grid.ClearGrid();
    services_.grid.FireLoadAgain();
}

} // namespace polling
