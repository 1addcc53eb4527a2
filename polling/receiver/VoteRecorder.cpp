/*
 * Turns a remote's key press into changes of the session model. A vote passes the code check, the
 * K-12 registration check and the slot limit before anything is written. Then the voter's slot is
 * found or added, the counts, tally, history and the voter's entry move together, and the grid
 * cell comes last. The tally's index 0 counts voters, the higher ones the answers. The voter's
 * stored answer decides whether a vote is a first one or a change, so clearVotes has to zero it
 * before a new poll.
 */
#include "polling/receiver/VoteRecorder.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/RemoteId.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TimeOfDay.h"
#include "polling/receiver/UsbDataLog.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"

namespace polling {

namespace {

// Counts and tallies have the indices 0..6; an answer code read back from a log can be 7.
void add(std::array<qint16, 7>& counts, int code, int delta)
{
    // Codes outside 0..6 are dropped silently, so a stored answer can be passed in without a test
    // of its own.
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
    // Code 5 has no case of its own and takes this green.
    default: return GridColors::LightGreen;
    }
}

} // namespace

VoteRecorder::VoteRecorder(Services services) : s_(services) {}

double VoteRecorder::timeOfDay() const
{
    return timeOfDaySeconds(s_.clock);
}

bool VoteRecorder::k12RefusesUnregistered() const
{
    return s_.course.environment().k12Edition && !s_.course.acceptsUnregisteredVotes();
}

void VoteRecorder::processVote(qint16 code, qint32 remoteId)
{
    // Tested here as well as in the overload, so that an ignored code costs no text conversion.
    if (code >= AnswerCode::SixthKey || code < 0)
        return;
    processVote(code, remoteId, foundation::formatRemoteId(remoteId, s_.logs));
}

void VoteRecorder::processVote(qint16 code, qint32 remoteId, const QString& remoteText)
{
    if (code >= AnswerCode::SixthKey || code < 0)
        return;

    const bool k12Refusing = k12RefusesUnregistered();
    // Getting the remote's own text back means that no student was found. The test stands before
    // the slot search, so a refused remote takes up no slot.
    if (k12Refusing && s_.registrations.getStudentForRemote(remoteText) == remoteText)
        return;

    SessionModel& model = s_.model;
    int slot = model.findVoterSlot(remoteId);
    if (slot == 0)
        slot = model.voterCount + 1;
    // Tested before voterCount moves, so a vote over the limit leaves the model as it was.
    if (slot > SessionModel::kReceiverSlotLimit) {
        if (s_.logs)
            s_.logs->debugAbove(foundation::Logs::kErrors,
                                       QStringLiteral("Too many students, vote ignored from in ProcessVote ID = ")
                                           + remoteText);
        return;
    }

    if (slot > model.voterCount) {
        model.voterCount = slot;
        model.setVoterIdentity(slot, remoteId);
    }
    SessionVoterRecord& record = model.voter(slot);
    const bool k12Names = k12Refusing && s_.course.settings().registrationAndExport.displayStudentId;
    // The slot holds this remote, so its text is the vote's.
    if (k12Names)
        record.name = s_.registrations.getStudentForRemote(remoteText).left(8);

    const int q = model.runningQuestion();
    // A new voter keeps the slot taken above even when no valid question runs; only the vote is
    // dropped.
    if (!SessionModel::validQuestion(q))
        return;
    SessionQuestionRecord& questionRecord = model.question(q);
    VoterQuestionEntry& entry = record.editQuestion(q);
    // Read before the entry is overwritten: it picks the branch below and names the count to take
    // back.
    const qint16 previous = entry.answer;
    const double now = timeOfDay();
    VoteHistoryRecord& history = model.editVoteHistory(slot);

    model.votesChanged = true;
    // Both branches share the +1 for the voter count further down, so a voter who is already
    // counted is taken off first and the number of voters stays right.
    if (previous < 1) {
        add(questionRecord.counts, code, 1);
        // A web vote without a valid letter counted the voter and left no answer.
        if (model.countedVoter(slot))
            add(model.voteTally, 0, -1);
        // clearVotes leaves the history alone, so a first answer wipes what an earlier poll left
        // in this slot.
        history = VoteHistoryRecord{};
        history.answer[0] = code;
        history.time[0] = now;
    } else {
        ++model.revoteCount;
        // Runs from the oldest place down, so each entry is copied before it is overwritten; the
        // oldest one falls out and index 0 is free for this vote.
        for (std::size_t i = history.answer.size() - 1; i >= 1; --i) {
            history.answer[i] = history.answer[i - 1];
            history.time[i] = history.time[i - 1];
        }
        history.answer[0] = code;
        history.time[0] = now;
        // Has to follow the shift, since the trace prints the history with this vote in it.
        traceAnswerSequence(slot, remoteId, code, previous);
        // A change from 2 to 4 takes one from counts[2] and adds one to counts[4]; the same key
        // pressed twice leaves the counts as they were.
        add(questionRecord.counts, previous, -1);
        add(questionRecord.counts, code, 1);
        // A merged web vote sets the answer without tallying it, so its letter may have
        // nothing to take back.
        if (previous < static_cast<int>(model.voteTally.size()) && model.voteTally[static_cast<std::size_t>(previous)] > 0)
            add(model.voteTally, previous, -1);
        add(model.voteTally, 0, -1);
    }

    // A repeated key is no new attempt and leaves the final time alone. The attempts stop at
    // kMaxAttempts, but the final time goes on following each change.
    if (code != previous) {
        if (entry.attempts < SessionModel::kMaxAttempts)
            ++entry.attempts;
        entry.finalAnswerTime = now - model.pollStartTime;
        if (entry.attempts == 1) {
            entry.firstResponseTime = entry.finalAnswerTime;
            entry.firstResponse = code;
        }
    }

    entry.answer = code;
    add(model.voteTally, 0, 1);
    model.markCountedVoter(slot);
    add(model.voteTally, code, 1);
    if (hooks_.showVoteCount)
        hooks_.showVoteCount(QString::number(model.voteTally[0]));

    updateGrid(slot, remoteId, remoteText, code);
}

void VoteRecorder::updateGrid(int slot, qint32 remoteId, const QString& remoteText, qint16 code)
{
    const CourseSettings& settings = s_.course.settings();
    if (!settings.showGrid())
        return;

    // A grid that refuses a cell ends the update; the vote stays recorded. K-12 names go to
    // the voter's own slot; otherwise the grid finds the remote's cell.
    VoteGrid& grid = s_.grid;
    int cell = slot;
    // processVote fills in the voter's name under these same two conditions, so the two tests must
    // stay alike.
    if (k12RefusesUnregistered() && settings.registrationAndExport.displayStudentId) {
        if (!grid.setCellCaption(cell, s_.model.sessionVoters(slot).name))
            return;
    } else {
        cell = grid.getCellId(remoteId);
        if (!grid.setCellCaption(cell, foundation::padRemoteId(remoteText)))
            return;
    }

    Rgb color;
    if (settings.showGridVotes()) {
        color = answerColor(code);
    } else {
        // Without answer colours the cell flips, so that each vote shows, a repeated one too.
        color = grid.cellBackColor(cell) == GridColors::LightGreen ? GridColors::LightViolet : GridColors::LightGreen;
    }
    (void)grid.setCellBackColor(cell, color);
}

void VoteRecorder::traceAnswerSequence(int slot, qint32 remoteId, qint16 code, qint16 previous)
{
    // An open log is enough here; its enabled flag and level are not asked.
    if (s_.usbLog == nullptr || !s_.usbLog->isOpen())
        return;
    // The test remotes step through A, B, C, D, E, A ...; anything else is worth a look.
    const bool nextInCycle = code == previous + 1 || (code == 1 && previous == 5);
    // Steps such as 2 to 3 or 5 to 1 pass, and so does a repeated key; 2 to 4 is written.
    if (nextInCycle || code == previous)
        return;

    const VoteHistoryRecord& history = s_.model.voteHistory(slot);
    const QString crLf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Fatal ? ") + foundation::fileNumber(remoteId) + foundation::fileNumber(code) + crLf;
    // Goes from the oldest entry to index 0, so the last line written is the present vote.
    for (int i = static_cast<int>(history.answer.size()) - 1; i >= 0; --i) {
        text += foundation::fileNumber(history.answer[static_cast<std::size_t>(i)])
            + foundation::fileNumber(history.time[static_cast<std::size_t>(i)]) + crLf;
    }
    s_.usbLog->write(text);
}

void VoteRecorder::clearVotes()
{
    SessionModel& model = s_.model;
    // The tally and the counted-voter marks are emptied together: a mark left over would make that
    // voter's next first answer take one from a voter count that never included it.
    model.voteTally.fill(0);
    model.clearCountedVoters();
    const int q = model.runningQuestion();
    if (SessionModel::validQuestion(q)) {
        for (int slot = 0; slot <= SessionModel::kVoterSlots; ++slot) {
            SessionVoterRecord& record = model.voter(slot);
            if (q >= record.storedQuestions())
                continue; // reads as zeros already
            VoterQuestionEntry& entry = record.editQuestion(q);
            // An answer of 0 sends the voter's next vote down the first-answer branch, and
            // attempts of 0 let that vote set the first response and its time anew.
            entry.answer = 0;
            entry.finalAnswerTime = 0;
            entry.firstResponse = 0;
            entry.attempts = 0;
        }
    }
    s_.grid.clearGrid();
    s_.grid.fireLoadAgain();
}

} // namespace polling
