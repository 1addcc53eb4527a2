/*
 * Keeps the participation awards of scored sessions and does the scoring that produces them. A
 * scoring pass first settles which questions count and their maximum points, then goes voter by
 * voter, and hands each award to a sink; one overload supplies a sink that writes into a
 * ParticipationAwardList. The list interns voter texts, voter keys and point values, so that an
 * award is two small indexes, found again through a hash table per log. Scoring copies the
 * session's scoring settings at its start, so minReply must be set before it runs.
 */
#include "gradebook/course_data/Scoring.h"

#include "gradebook/course_data/CourseParameters.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace gradebook {

namespace {

using KeyBuffer = QVarLengthArray<char16_t, 64>;

// Voter keys are small numbers: a multiplicative hash, read from its high bits, spreads even a
// log whose keys step by a power of two over the slots.
quint32 slotOf(quint32 voterKey, size_t slotCount)
{
    // The slot count must be a power of two above 1: its trailing zero bits say how many high bits
    // to keep, and a count of 1 would shift by 32, which is undefined. With 16 slots the shift is
    // 28, and keys 0, 1 and 2 land in slots 0, 9 and 3.
    const int bits = std::countr_zero(slotCount);
    return (voterKey * 0x9E3779B1u) >> (32 - bits);
}

bool titleEndsExcluded(const QString& title)
{
    // Only the end of the trimmed title matters here, in either letter case; isCountedQuestion
    // looks for the mark anywhere in the title.
    return foundation::trimBlanks(title).toUpper().endsWith(QLatin1String("|Y"));
}

} // namespace

quint32 ParticipationAwardList::logFor(QStringView key)
{
    if (const auto known = logIndex_.find(key); known != logIndex_.end())
        return known->second;
    const auto index = static_cast<quint32>(logs_.size());
    // The key is copied because the caller's view may point into a buffer on its stack.
    logs_.push_back(LogAwards{key.toString(), {}, {}});
    logIndex_.emplace(logs_.back().key, index);
    return index;
}

quint32 ParticipationAwardList::voterFor(const QString& voterId)
{
    // Two levels: each distinct trimmed spelling has its own text entry, and spellings that differ
    // only in case share one key entry. "ab1" and "AB1" are two texts with one key, so they count
    // as one voter while entries() can still show the spelling that was recorded.
    const QStringView trimmed = foundation::trimBlanks(QStringView(voterId));
    if (const auto known = voterTextIndex_.find(trimmed); known != voterTextIndex_.end())
        return known->second;
    // An ID with nothing to trim shares the caller's string data instead of allocating a copy.
    const QString text = trimmed.size() == voterId.size() ? voterId : trimmed.toString();
    const QString key = text.toUpper();
    quint32 keyIndex = 0;
    if (const auto known = voterKeyIndex_.find(key); known != voterKeyIndex_.end()) {
        keyIndex = known->second;
    } else {
        keyIndex = static_cast<quint32>(voterKeys_.size());
        voterKeys_.push_back(key);
        voterKeyIndex_.emplace(key, keyIndex);
    }
    const auto index = static_cast<quint32>(voterTexts_.size());
    voterTexts_.push_back(text);
    voterTextKeys_.push_back(keyIndex);
    voterTextIndex_.emplace(text, index);
    return index;
}

quint32 ParticipationAwardList::pointsFor(double points)
{
    // Values are told apart by their bits, not by ==, so 0.0 and -0.0 get an entry each and a NaN
    // would still find itself.
    const auto bits = std::bit_cast<quint64>(points);
    if (lastPointsIndex_ && bits == lastPointsBits_)
        return *lastPointsIndex_;
    auto known = pointsIndex_.find(bits);
    if (known == pointsIndex_.end()) {
        known = pointsIndex_.emplace(bits, static_cast<quint32>(points_.size())).first;
        points_.push_back(points);
    }
    lastPointsBits_ = bits;
    lastPointsIndex_ = known->second;
    return known->second;
}

std::optional<quint32> ParticipationAwardList::voterKeyOf(const QString& voterId) const
{
    // The read-only counterpart of voterFor: it adds nothing. An exact spelling already seen
    // answers without upper-casing; any other spelling goes through its compare key.
    const QStringView trimmed = foundation::trimBlanks(QStringView(voterId));
    if (const auto known = voterTextIndex_.find(trimmed); known != voterTextIndex_.end())
        return voterTextKeys_[known->second];
    KeyBuffer buffer;
    QString fallback;
    if (const auto known = voterKeyIndex_.find(foundation::compareKeyView(trimmed, buffer, fallback));
        known != voterKeyIndex_.end())
        return known->second;
    return std::nullopt;
}

const ParticipationAwardList::Award* ParticipationAwardList::findIn(const LogAwards& log, quint32 voterKey) const
{
    if (log.slots.empty())
        return nullptr;
    const size_t mask = log.slots.size() - 1;
    // The walk ends because insertInto leaves at least half the slots free, so a voter without an
    // award reaches a 0 entry. Different keys may share a run of slots, hence the key check on
    // each entry.
    for (size_t slot = slotOf(voterKey, log.slots.size());; slot = (slot + 1) & mask) {
        const quint32 entry = log.slots[slot];
        if (entry == 0)
            return nullptr;
        const Award& award = log.awards[entry - 1];
        if (voterTextKeys_[award.voter] == voterKey)
            return &award;
    }
}

void ParticipationAwardList::insertInto(LogAwards& log, quint32 voterKey, Award award)
{
    // Kept at most half full, so that a probe ends soon.
    if ((log.awards.size() + 1) * 2 > log.slots.size()) {
        // The first award gets 16 slots; the ninth needs (8 + 1) * 2 = 18, more than 16, so the
        // table doubles to 32. A key's slot depends on the table size, so every award is placed
        // afresh.
        std::vector<quint32> slots(std::max<size_t>(16, log.slots.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (size_t position = 0; position < log.awards.size(); ++position) {
            size_t slot = slotOf(voterTextKeys_[log.awards[position].voter], slots.size());
            while (slots[slot] != 0)
                slot = (slot + 1) & mask;
            slots[slot] = static_cast<quint32>(position + 1);
        }
        log.slots = std::move(slots);
    }
    const size_t mask = log.slots.size() - 1;
    size_t slot = slotOf(voterKey, log.slots.size());
    // There is no check for an equal key: the caller must have made sure with findIn that the
    // voter has no award in this log.
    while (log.slots[slot] != 0)
        slot = (slot + 1) & mask;
    log.awards.push_back(award);
    // The size after the push is the new award's position + 1, which keeps 0 free to mean an empty
    // slot.
    log.slots[slot] = static_cast<quint32>(log.awards.size());
}

void ParticipationAwardList::record(const QString& voterId, double points, const QString& logFileName)
{
    // The flag tells "no log yet" from a remembered blank name, as lastLog_ starts out empty. The
    // comparison is exact; another spelling of the same log merely takes the longer way to the
    // same index.
    if (!lastLogKnown_ || logFileName != lastLog_) {
        KeyBuffer buffer;
        QString fallback;
        const QStringView key = foundation::compareKeyView(logFileName, buffer, fallback);
        lastLog_ = logFileName;
        lastLogIndex_ = key.isEmpty() ? std::nullopt : std::optional<quint32>(logFor(key));
        lastLogKnown_ = true;
    }
    if (!lastLogIndex_)
        return;
    // This reference stays valid below because voterFor and pointsFor never add to logs_.
    LogAwards& log = logs_[*lastLogIndex_];
    const quint32 voter = voterFor(voterId);
    const quint32 voterKey = voterTextKeys_[voter];
    if (findIn(log, voterKey) != nullptr)
        return;
    insertInto(log, voterKey, Award{voter, pointsFor(points)});
    ++count_;
}

std::optional<double> ParticipationAwardList::find(const QString& voterId, const QString& logFileName) const
{
    KeyBuffer buffer;
    QString fallback;
    // A blank log name finds nothing, since record never creates a log for one.
    const auto log = logIndex_.find(foundation::compareKeyView(logFileName, buffer, fallback));
    if (log == logIndex_.end())
        return std::nullopt;
    const std::optional<quint32> voterKey = voterKeyOf(voterId);
    if (!voterKey)
        return std::nullopt;
    const Award* award = findIn(logs_[log->second], *voterKey);
    if (award == nullptr)
        return std::nullopt;
    return points_[award->points];
}

std::vector<ParticipationAwardRecord> ParticipationAwardList::entries() const
{
    std::vector<quint32> logOrder(logs_.size());
    std::iota(logOrder.begin(), logOrder.end(), 0u);
    std::sort(logOrder.begin(), logOrder.end(), [this](quint32 a, quint32 b) { return logs_[a].key < logs_[b].key; });
    std::vector<quint32> keyOrder(voterKeys_.size());
    std::iota(keyOrder.begin(), keyOrder.end(), 0u);
    std::sort(keyOrder.begin(), keyOrder.end(), [this](quint32 a, quint32 b) { return voterKeys_[a] < voterKeys_[b]; });
    // Each key's place in the sorted order is worked out once, so that sorting the awards of each
    // log compares integers instead of strings.
    std::vector<quint32> keyRank(voterKeys_.size());
    for (size_t rank = 0; rank < keyOrder.size(); ++rank)
        keyRank[keyOrder[rank]] = static_cast<quint32>(rank);

    std::vector<ParticipationAwardRecord> out;
    out.reserve(static_cast<size_t>(count_));
    std::vector<Award> awards;
    for (const quint32 index : logOrder) {
        const LogAwards& log = logs_[index];
        // A copy is sorted, because the log's slots refer to awards by position. A voter key
        // occurs once per log, so no ties arise.
        awards = log.awards;
        std::sort(awards.begin(), awards.end(), [&](const Award& a, const Award& b) {
            return keyRank[voterTextKeys_[a.voter]] < keyRank[voterTextKeys_[b.voter]];
        });
        for (const Award& award : awards)
            out.push_back(ParticipationAwardRecord{voterTexts_[award.voter], points_[award.points], log.key});
    }
    return out;
}

void ParticipationAwardList::clearParticipationAwards()
{
    // Swapped with empty tables rather than cleared, so that the memory goes back too.
    *this = ParticipationAwardList();
}

bool isCountedQuestion(const QuestionRecord& row)
{
    return !row.deleted && !foundation::trimBlanks(row.title).toUpper().contains(QLatin1String("|Y"));
}

void scoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardList& awards)
{
    class Recorder final : public ParticipationAwardSink {
    public:
        // Scoring knows voters by slot; the recorder turns the slot into the voter's ID for the
        // list. It holds references only and lives no longer than this call.
        Recorder(const LoadedSession& session, ParticipationAwardList& list) : session_(session), list_(list) {}
        void award(int voter, double points, const QString& logFileName) override
        {
            list_.record(session_.voter(voter).id, points, logFileName);
        }

    private:
        const LoadedSession& session_;
        ParticipationAwardList& list_;
    };
    Recorder recorder(session, awards);
    scoreLoadedSession(session, parameters, recorder);
}

void scoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardSink& awards)
{
    const int questionCount = session.questionCount;
    const int voterCount = session.voterCount;
    const SessionScoringSettings rules = session.scoringSettings;
    // A negative performance setting means no cap; 0 is a real cap that holds performance points
    // at 0.
    const bool capped = rules.performance >= 0;
    const double anyChoice =
        foundation::val(parameters.getParameter(CourseParameters::kPerformanceAnyChoice, QStringLiteral("0")));

    // The counted test reads the title; it is worked out once per question here.
    std::vector<char> counted(static_cast<size_t>(questionCount) + 1, 0);
    QuestionRecord& sessionRow = session.question(0);
    sessionRow.maxPoints = 0;
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        counted[static_cast<size_t>(q)] = isCountedQuestion(row) ? 1 : 0;
        if (!counted[static_cast<size_t>(q)]) {
            // The mark stays in the session, so countUndeletedQuestions skips this question from
            // now on too.
            row.deleted = true;
            // Left over from an earlier scoring while the question still counted.
            row.maxPoints = 0;
            row.average = 0;
            row.count[6] = 0;
            continue;
        }
        row.average = 0;
        row.maxPoints = 0;
        // Starting from 0, a question whose letters all have negative points has a maximum of 0.
        for (size_t letter = 1; letter <= 5; ++letter) {
            if (row.points[letter] > row.maxPoints)
                row.maxPoints = row.points[letter];
        }
        row.count[6] = 0;
        sessionRow.maxPoints += row.maxPoints;
        // A session whose questions are all worth nothing still has a maximum above 0.
        if (sessionRow.maxPoints == 0)
            sessionRow.maxPoints = 1e-10;
    }
    if (capped && sessionRow.maxPoints > rules.performance)
        sessionRow.maxPoints = rules.performance;

    for (QuestionRecord& row : session.questionTable)
        row.anonymous = false;
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        if (foundation::trimBlanks(row.title).isEmpty())
            continue;
        // One letter answer settles the question as not anonymous and ends the search. It is
        // anonymous only when some voter has the anonymous code and none has a letter; an untitled
        // question stays false.
        for (int v = 1; v <= voterCount; ++v) {
            const AnswerCode code = session.voter(v).answer(q);
            if (isLetterAnswer(code)) {
                row.anonymous = false;
                break;
            }
            if (code == kAnonymous)
                row.anonymous = true;
        }
    }

    // Taken from the last question's row. The conditional yields a temporary, which the const
    // reference keeps alive to the end of the function; without questions the name is empty, and a
    // ParticipationAwardList then records nothing.
    const QString& logFileName = questionCount > 0 ? session.question(questionCount).logFileName : QString();
    double classSum = 0;
    for (int v = 1; v <= voterCount; ++v) {
        VoterRecord& voter = session.voter(v);
        double total = 0;
        int answered = 0;
        int earning = 0;
        for (int q = 1; q <= questionCount; ++q) {
            if (!counted[static_cast<size_t>(q)])
                continue;
            QuestionRecord& row = session.question(q);
            const AnswerCode code = voter.answer(q);
            // An anonymous vote counts as answered and adds to the voter's total, but touches
            // neither the question's average, the voter's points for it, nor the count of earning
            // answers.
            if (code == kAnonymous) {
                ++answered;
                total += anyChoice;
                continue;
            }
            const double points = isLetterAnswer(code) ? row.points[static_cast<size_t>(code)] : 0.0;
            // The average builds up one share per voter: with 4 voters, two of whom earn 10, it
            // goes 2.5, then 5. Voters without an answer add 0 yet still count in the divisor.
            row.average += points / voterCount;
            voter.setPoints(q, points);
            total += points;
            // The cap holds after each such question, not just at the end, so order matters when
            // points can be negative: under a cap of 10, points of 8, 5 and -2 give 8, 10, 8. The
            // points stored per question stay uncapped.
            if (capped && total > rules.performance)
                total = rules.performance;
            if (points > 0)
                ++earning;
            if (isLetterAnswer(code))
                ++answered;
        }
        if (answered >= rules.minReply && earning >= rules.minCorrect) {
            // Participation comes on top of the cap: a capped 10 with 5 for participation makes
            // 15. With both minimums at 0, a voter who answered nothing qualifies as well.
            total += rules.participation;
            awards.award(v, rules.participation, logFileName);
        }
        voter.setPoints(0, total);
        classSum += total;
    }
    // The class average includes participation, as it is built from the final totals.
    sessionRow.average = voterCount > 0 ? classSum / voterCount : 0.0;

    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        // An anonymous question keeps the count[0] it already had; for the others it is rebuilt
        // from the letter counts, or left at 0 when the question is not counted.
        if (row.anonymous)
            continue;
        row.count[0] = 0;
        if (counted[static_cast<size_t>(q)]) {
            for (size_t letter = 1; letter <= 6; ++letter)
                row.count[0] += row.count[letter];
        }
    }
}

int countUndeletedQuestions(const LoadedSession& session)
{
    int n = 0;
    for (int q = 1; q <= session.questionCount; ++q) {
        const QuestionRecord& row = session.question(q);
        if (!foundation::trimBlanks(row.title).isEmpty() && !titleEndsExcluded(row.title) && !row.deleted)
            ++n;
    }
    return n;
}

int getMinReply(LoadedSession& session, const CourseParameters& parameters)
{
    const int n = countUndeletedQuestions(session);
    if (n <= 0) {
        // Only this branch writes to the session; otherwise the result is just returned, and
        // setMinReply stores it.
        session.scoringSettings.minReply = 0;
        return 0;
    }
    // Rounding to the even neighbour makes a text such as "2.5" rule 2, and "0.5" rule 0.
    const double rule =
        foundation::roundHalfEven(foundation::val(parameters.getParameter(CourseParameters::kParticipationRequirement,
                                                                          QStringLiteral("1"))));
    if (rule == 0)
        return n - 1;
    if (rule == 2)
        return n / 2;
    if (rule == 3)
        return n;
    if (rule == 4)
        return 1;
    // Rule 1 and every unlisted value end here: 5 questions give 3.75, so 3, where rule 2 gives 2.
    return static_cast<int>(std::floor(0.75 * n));
}

void setMinReply(LoadedSession& session, const CourseParameters& parameters)
{
    session.scoringSettings.minReply = static_cast<qint16>(getMinReply(session, parameters));
}

} // namespace gradebook
