/*
 * Turns a vote reply into votes and writes them into the session model. readVoteReply checks the
 * reply and has readVoteRecord judge its records one by one. mergeReply then merges votes into the
 * running question and refreshes the count display and grid, while mergeIntoEarlierQuestion
 * changes only the model. Both end in recordVote, which keeps the answer counts in step with the
 * voters' entries by taking the old answer off before it adds the new one.
 */
#include "polling/web_voting/VoteMerge.h"

#include "foundation/Logs.h"
#include "foundation/RemoteId.h"
#include "foundation/ServiceRequests.h"
#include "foundation/Text.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ResultsViews.h"
#include "polling/results/VoteGridModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"

#include <algorithm>
#include <array>
#include <optional>

namespace polling {

using foundation::trimBlanks;

namespace {

const QString kVoteSection = QStringLiteral("Vote");
constexpr int kRemoteTextLength = 8; // shorter voter IDs are web voters
// A browser voter's ID has this length, which no remote's text form reaches without padding:
// such an ID is a web voter whatever its characters.
constexpr int kWebVoterIdLength = 12;
// Below the qint16 limit of 32767, so a clamped count survives the narrowing cast.
constexpr qint64 kMostChanges = 31999;

// A whole number, sign allowed, blanks around it aside.
std::optional<qint64> wholeNumber(QStringView text)
{
    bool ok = false;
    const qint64 value = trimBlanks(text).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The remote of a text form, leading zeros allowed (the grid pads to 8 characters); no remote
// when the check digits are wrong.
std::optional<qint32> remoteOf(QStringView text)
{
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == u'0')
        ++zeros;
    const QStringView unpadded = text.sliced(zeros);
    if (!foundation::isValidRemoteId(unpadded))
        return std::nullopt;
    const std::optional<qint32> id = foundation::parseRemoteId(unpadded);
    // An ID must be above 0, because recordVote tells a remote from a web voter by that alone.
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

// The code indexes the array unchecked, so callers pass only A to E. A count stops at 0: taking 1
// from 0 leaves 0.
void addCount(std::array<qint16, 7>& counts, int code, int delta)
{
    auto& count = counts[static_cast<std::size_t>(code)];
    count = static_cast<qint16>(std::max(0, count + delta));
}

constexpr int kReadFields = 4; // voter, changes, letter, question; any further field is ignored

// The first fields of a record as views into it; returns how many it has, at most kReadFields.
// A reply holds thousands of records: none of them is copied to be split.
int leadingFields(QStringView record, std::array<QStringView, kReadFields>& fields)
{
    // "x1,2,C,5,z" gives 4 with "z" left out, and "x1,,C" gives 3 with an empty second field. The
    // views stay good only as long as the text behind the record does.
    int count = 0;
    qsizetype start = 0;
    while (count < kReadFields) {
        const qsizetype comma = record.indexOf(u',', start);
        const qsizetype end = comma < 0 ? record.size() : comma;
        fields[static_cast<std::size_t>(count++)] = record.sliced(start, end - start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return count;
}

} // namespace

// The first check that fails sets the verdict, so a record with several faults is reported under
// one. The vote is complete only when the verdict is Taken.
RecordReading readVoteRecord(QStringView record, int question)
{
    RecordReading reading;
    if (trimBlanks(record).isEmpty())
        return reading;
    std::array<QStringView, kReadFields> fields;
    if (leadingFields(record, fields) < kReadFields) {
        reading.verdict = RecordVerdict::TooFewFields;
        return reading;
    }
    const QStringView voter = trimBlanks(fields[0]);
    const QStringView letter = trimBlanks(fields[2]);
    if (voter.isEmpty()) {
        reading.verdict = RecordVerdict::NoVoter;
        return reading;
    }
    if (letter.isEmpty()) {
        reading.verdict = RecordVerdict::NoAnswer;
        return reading;
    }
    // A letter other than A to E is taken as no answer: the voter keeps a slot and its
    // attempts, and no count rises.
    const int code = foundation::answerLetterToCode(letter);
    const std::optional<qint64> number = wholeNumber(fields[3]);
    if (!number) {
        reading.verdict = RecordVerdict::NotAQuestion;
        return reading;
    }
    if (*number != question) {
        reading.verdict = RecordVerdict::OtherQuestion;
        return reading;
    }
    WebVote& vote = reading.vote;
    vote.voterId = voter.toString();
    // The length decides the kind of voter: 5 or 12 characters make a web voter, whose remoteId is
    // left alone, while 8 or 13 must parse as a remote. A failed parse drops the record instead of
    // taking it as a web voter.
    if (voter.size() >= kRemoteTextLength && voter.size() != kWebVoterIdLength) {
        const std::optional<qint32> id = remoteOf(voter);
        if (!id) {
            reading.verdict = RecordVerdict::BadRemoteId;
            return reading;
        }
        vote.remoteId = *id;
    }
    // A bad change count does not cost the vote: "x" and "-3" become 0, and "40000" becomes 31999.
    vote.changes = static_cast<qint16>(std::clamp<qint64>(wholeNumber(fields[1]).value_or(0), 0, kMostChanges));
    vote.answer = static_cast<qint16>(code);
    reading.verdict = RecordVerdict::Taken;
    return reading;
}

namespace {

const char* verdictText(RecordVerdict verdict)
{
    switch (verdict) {
    case RecordVerdict::Taken:
    case RecordVerdict::Blank:
        break;
    case RecordVerdict::TooFewFields:
        return "too few fields";
    case RecordVerdict::NoVoter:
        return "no voter";
    case RecordVerdict::NoAnswer:
        return "no answer";
    case RecordVerdict::NotAQuestion:
        return "question not a whole number";
    case RecordVerdict::OtherQuestion:
        return "another question";
    case RecordVerdict::BadRemoteId:
        return "remote ID with wrong check digits";
    }
    return "";
}

} // namespace

std::vector<WebVote> readVoteReply(const foundation::ServiceReply& reply, const QString& webSessionId, int question,
                                   foundation::Logs* logs)
{
    std::vector<WebVote> votes;
    if (!reply.succeeded(kVoteSection))
        return votes;
    // A reply may be claimed after a later fetch, so one that names another session yields no
    // votes.
    if (foundation::compareKey(reply.value(kVoteSection, QStringLiteral("ID"))) != foundation::compareKey(webSessionId))
        return votes;
    // The split views point into this string, so it has to live through the loop; the votes hold
    // their own copy of the voter ID.
    const QString data = trimBlanks(reply.value(kVoteSection, QStringLiteral("Data")));
    for (const QStringView record : QStringView(data).split(u'|')) {
        RecordReading reading = readVoteRecord(record, question);
        if (reading.verdict == RecordVerdict::Taken)
            votes.push_back(std::move(reading.vote));
        else if (reading.verdict != RecordVerdict::Blank && logs != nullptr)
            logs->debugAbove(foundation::Logs::kErrors, QStringLiteral("Web vote record dropped (%1): %2")
                                                            .arg(QLatin1String(verdictText(reading.verdict)),
                                                                 trimBlanks(record)));
    }
    return votes;
}

VoteMerge::VoteMerge(Services services) : s_(services) {}

bool VoteMerge::refusesUnregistered(const QString& voterId) const
{
    if (!s_.course.environment().k12Edition || s_.course.acceptsUnregisteredVotes())
        return false;
    // A lookup that gives back the voter ID itself is read as no student being registered for it.
    return foundation::compareKey(s_.registrations.getStudentForRemote(voterId)) == foundation::compareKey(voterId);
}

VoteMerge::Outcome VoteMerge::mergeRemoteVote(const WebVote& vote, int q)
{
    if (q != s_.model.runningQuestion() || !SessionModel::validQuestion(q))
        return Outcome::OtherQuestion;
    return recordVote(vote, q, true);
}

int VoteMerge::mergeIntoEarlierQuestion(const std::vector<WebVote>& votes, int q)
{
    // Strictly below the running question: with 5 running, 1 to 4 pass. The running one has to go
    // through mergeRemoteVote, or its tally would be missed.
    if (q < 1 || q >= s_.model.runningQuestion() || !SessionModel::validQuestion(q))
        return 0;
    int merged = 0;
    for (const WebVote& vote : votes) {
        if (recordVote(vote, q, false) == Outcome::Merged)
            ++merged;
    }
    return merged;
}

VoteMerge::Outcome VoteMerge::recordVote(const WebVote& vote, int q, bool running)
{
    SessionModel& model = s_.model;
    // Refused before a slot is looked up, so a refused voter leaves no trace in the model.
    if (refusesUnregistered(vote.voterId))
        return Outcome::Unregistered;

    const bool remote = vote.remoteId > 0;
    int slot = remote ? model.findVoterSlot(vote.remoteId) : model.findWebVoterSlot(vote.voterId);
    const bool found = slot != 0;
    if (!found) {
        // Slots count from 1, and 0 means not found. With 30 voters a new one gets slot 31, which
        // voterCount takes in only once the entry is filled.
        slot = model.voterCount + 1;
        if (slot > SessionModel::kVoterSlots) {
            if (s_.logs)
                s_.logs->debugAbove(foundation::Logs::kErrors,
                                    QStringLiteral("Too many students, web vote ignored ID = ") + vote.voterId);
            return Outcome::SlotsFull;
        }
    }

    SessionVoterRecord& record = model.voter(slot);
    VoterQuestionEntry& entry = record.editQuestion(q);
    // A voter who has voted on this question already, by the receiver or the web, is counted.
    if (running) {
        // Has to run before the entry is overwritten and the slot marked, as it tests both. A
        // voter raises the tally once, however often the answer changes.
        if (!model.countedVoter(slot) && entry.answer == AnswerCode::None && entry.attempts == 0)
            ++model.voteTally[0];
        model.markCountedVoter(slot);
    }
    SessionQuestionRecord& question = model.question(q);
    // A change from B to D lowers B here and raises D below; the same answer sent again leaves the
    // counts level. An entry without an answer from A to E has nothing to take off.
    if (entry.answer >= AnswerCode::A && entry.answer <= AnswerCode::E)
        addCount(question.counts, entry.answer, -1);

    if (remote) {
        // Identity is set only where it differs. Web voters share remote ID 1 and are told apart
        // by their web ID, so both parts are compared.
        if (record.remoteId() != vote.remoteId || !record.webVoterId().isEmpty())
            model.setVoterIdentity(slot, vote.remoteId);
    } else if (record.remoteId() != 1 || record.webVoterId() != vote.voterId) {
        model.setVoterIdentity(slot, 1, vote.voterId);
    }
    entry.attempts = vote.changes;
    entry.answer = vote.answer;
    entry.firstResponse = vote.answer;
    if (!found)
        model.voterCount = slot;
    if (vote.answer >= AnswerCode::A && vote.answer <= AnswerCode::E)
        addCount(question.counts, vote.answer, 1);
    // Votes merged into an earlier question do not raise this flag.
    if (running)
        model.votesChanged = true;
    return Outcome::Merged;
}

int VoteMerge::mergeReply(const std::vector<WebVote>& votes)
{
    // Points into the caller's vector, which must stay unchanged until the cells are coloured.
    std::vector<const WebVote*> merged;
    merged.reserve(votes.size());
    // Read once, so the whole reply is merged against one question. A voter listed twice ends with
    // the later answer but adds 2 to the returned number.
    const int q = s_.model.runningQuestion();
    for (const WebVote& vote : votes) {
        if (mergeRemoteVote(vote, q) == Outcome::Merged)
            merged.push_back(&vote);
    }
    if (merged.empty())
        return 0;

    if (hooks_.showVoteCount)
        hooks_.showVoteCount(QString::number(s_.model.voteTally[0]));
    s_.grid.updateValues();
    for (const WebVote* vote : merged) {
        // The grid finds a remote by the caption it gives the formatted ID, and a web voter by the
        // voter ID itself.
        const QString caption = vote->remoteId > 0
            ? s_.grid.cellCaptionForId(foundation::formatRemoteId(vote->remoteId, s_.logs))
            : vote->voterId;
        colourRemoteVoteCell(caption, vote->answer);
    }
    return static_cast<int>(merged.size());
}

void VoteMerge::colourRemoteVoteCell(const QString& caption, qint16 code)
{
    const int cell = s_.grid.getCellIdWeb(caption);
    const CourseSettings& settings = s_.course.settings();
    if (!settings.showGrid())
        return;
    // The new colour depends on the cell's present one as well as on the answer, so the current
    // colour is read first.
    const Rgb color = VoteGridModel::colorAfterVote(s_.grid.cellBackColor(cell), code, settings.showGridVotes());
    (void)s_.grid.setCellBackColor(cell, color);
}

} // namespace polling
