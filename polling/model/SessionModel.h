#pragma once

#include "foundation/Text.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <array>
#include <span>
#include <unordered_map>
#include <vector>

namespace polling {

// The answer codes of votes, voter slots and session logs.
namespace AnswerCode {
inline constexpr qint16 None = 0;
inline constexpr qint16 A = 1;
inline constexpr qint16 E = 5;
inline constexpr qint16 SixthKey = 6;  // never tallied; a blank answer read back from a log
inline constexpr qint16 Anonymous = 7; // "X" in session logs
} // namespace AnswerCode

// One voter's values for one question. Entry 0 of a voter holds only Points: the total.
struct VoterQuestionEntry {
    qint16 answer = 0;        // final answer
    qint16 firstResponse = 0; // first answer given
    qint16 attempts = 0;      // 1 for the first answer, +1 per change; at most 32000
    double finalAnswerTime = 0;   // seconds from the poll's start to the last change
    double firstResponseTime = 0; // seconds from the poll's start to the first answer
    double points = 0;
    bool operator==(const VoterQuestionEntry&) const = default;
};

// One remote or web voter. The identity (remoteId, webVoterId) changes only through the
// session model, which keeps its remote-to-slot index with it.
class SessionVoterRecord {
public:
    QString name; // the student shown for the remote (K-12 names; names read back from a log)

    [[nodiscard]] qint32 remoteId() const { return remoteId_; } // 0: slot empty; 1 with webVoterId: web voter
    [[nodiscard]] const QString& webVoterId() const { return webVoterId_; }
    [[nodiscard]] bool isWebVoter() const;

    // The voter's values for question q (0..1000); a question never touched reads as zeros.
    // Inline: the session-log writer reads millions of cells per write.
    [[nodiscard]] const VoterQuestionEntry& question(int q) const
    {
        if (q < 0 || q >= static_cast<int>(entries_.size()))
            return kNoEntry;
        return entries_[static_cast<std::size_t>(q)];
    }
    // The same for changing; storage grows up to q. Outside 0..1000 a scratch entry is given,
    // so nothing is written past the table's end.
    [[nodiscard]] VoterQuestionEntry& editQuestion(int q)
    {
        if (q >= 0 && q < static_cast<int>(entries_.size()))
            return entries_[static_cast<std::size_t>(q)];
        return editNewQuestion(q);
    }
    // Questions 0..storedQuestions() - 1 have storage.
    [[nodiscard]] int storedQuestions() const { return static_cast<int>(entries_.size()); }
    // Those entries, for passes over every question of every voter.
    [[nodiscard]] std::span<const VoterQuestionEntry> storedEntries() const { return entries_; }
    [[nodiscard]] std::span<VoterQuestionEntry> editStoredEntries() { return entries_; }

private:
    friend class SessionModel;
    static const VoterQuestionEntry kNoEntry;
    // editQuestion for a question without storage yet.
    [[nodiscard]] VoterQuestionEntry& editNewQuestion(int q);

    qint32 remoteId_ = 0;
    QString webVoterId_;
    std::vector<VoterQuestionEntry> entries_;
    VoterQuestionEntry scratch_;
};

// One question of the session; record 0's Title is the session title.
struct SessionQuestionRecord {
    QString title;
    QString startTime; // time of day as text when the question was set up
    QString stopTime;  // time of day as text when the poll stopped
    qint16 chartType = 0;            // 1 multicolour, 2 monochrome
    std::array<qint16, 7> counts{};  // 1..5: voters whose final answer is A..E
    qint16 correctAnswer = 0;        // 0 none, 1..5 A..E
    std::array<double, 7> answerPoints{}; // 1..5: points of the answers A..E
    qint16 anonymous = 0;            // -1 when asked anonymously
    bool operator==(const SessionQuestionRecord&) const = default;
};

// The last eleven votes of a remote, entry 0 the newest; feeds the answer-sequence trace.
struct VoteHistoryRecord {
    std::array<qint16, 11> answer{};
    std::array<double, 11> time{}; // time of day in seconds
    bool operator==(const VoteHistoryRecord&) const = default;
};

// The class session being polled: who voted (one slot per remote), what was asked (one record
// per question) and the running tally of the question on screen. Data only: the vote recorder
// (receiver/VoteRecorder) records votes into it. It lives for the whole run; nothing empties
// it between polls or sessions.
//
// Poll control sets up question questionCounter, raises questionCounter, clears the votes and
// sets pollStartTime; the receiver tick zeroes revoteCount and records every vote; the clock
// clears votesChanged when it redraws; the session-log writer and reader read and fill the
// tables.
class SessionModel {
public:
    static constexpr int kVoterSlots = 4000;         // slots 1..4000
    static constexpr int kReceiverSlotLimit = 3999;  // the last slot a vote gives a new remote
    static constexpr int kQuestions = 1000;          // records 1..1000
    static constexpr qint16 kMaxAttempts = 32000;

    SessionModel();
    Q_DISABLE_COPY_MOVE(SessionModel)

    // Slots 0..4000; any other index gives an empty record that is never stored.
    [[nodiscard]] const SessionVoterRecord& sessionVoters(int slot) const;
    [[nodiscard]] SessionVoterRecord& voter(int slot);
    // Gives the slot its remote (and web ID for a web voter, whose remoteId is 1).
    void setVoterIdentity(int slot, qint32 remoteId, const QString& webVoterId = {});
    // The first slot 1..voterCount that holds this receiver remote (web voters never match), else 0.
    [[nodiscard]] int findVoterSlot(qint32 remoteId) const;
    // The first slot 1..voterCount whose web voter ID is this one (blanks around and letter case
    // aside; "" and "0" name no web voter), else 0. Remote slots never match.
    [[nodiscard]] int findWebVoterSlot(const QString& webVoterId) const;
    // Every slot given an identity, in the order of the changes; a reader that keeps its place
    // in it finds what changed since it last looked without going through the slots.
    [[nodiscard]] const std::vector<int>& identityChanges() const { return identityChanges_; }

    // Records 0..1000; any other index gives a scratch record that is never stored.
    [[nodiscard]] const SessionQuestionRecord& sessionQuestions(int question) const;
    [[nodiscard]] SessionQuestionRecord& question(int question);

    // Slots 0..4000; any other index gives an empty record (a scratch one for changing).
    [[nodiscard]] const VoteHistoryRecord& voteHistory(int slot) const;
    [[nodiscard]] VoteHistoryRecord& editVoteHistory(int slot);

    int voterCount = 0;
    qint16 questionCounter = 1; // one past the last question set up
    std::array<qint16, 7> voteTally{}; // 0: voters of the running question; 1..5: their answers
    qint32 pollStartTime = 0;   // whole second of the time of day at the poll's start
    bool votesChanged = false;
    qint16 revoteCount = 0;     // votes of this tick that answered the running question again

    // The slots counted in voteTally[0] for the running question, whichever road their votes
    // came by (a web vote without a valid letter is counted and leaves no answer); emptied with
    // the tally when a poll starts.
    [[nodiscard]] bool countedVoter(int slot) const
    {
        return validSlot(slot) && countedVoters_[static_cast<std::size_t>(slot)];
    }
    void markCountedVoter(int slot)
    {
        if (validSlot(slot))
            countedVoters_[static_cast<std::size_t>(slot)] = true;
    }
    void clearCountedVoters() { countedVoters_.assign(countedVoters_.size(), false); }

    // The running (or last) question.
    [[nodiscard]] int runningQuestion() const { return questionCounter - 1; }
    // False once 1000 questions are set up: the next question would have no record.
    [[nodiscard]] bool canStartQuestion() const { return questionCounter >= 1 && questionCounter <= kQuestions; }
    [[nodiscard]] static bool validQuestion(int question) { return question >= 0 && question <= kQuestions; }
    [[nodiscard]] static bool validSlot(int slot) { return slot >= 0 && slot <= kVoterSlots; }

private:
    void indexSlot(int slot);
    void unindexSlot(int slot);

    std::vector<SessionVoterRecord> voters_;    // 0..4000
    std::vector<SessionQuestionRecord> questions_; // 0..1000
    std::vector<VoteHistoryRecord> history_;    // 0..4000
    std::vector<bool> countedVoters_;          // 0..4000
    // The lowest slot of each receiver remote (web-voter slots are left out).
    QHash<qint32, int> slotOfRemote_;
    // The lowest slot of each web voter ID, by its compare key; looked up by view, once per
    // web vote.
    std::unordered_map<QString, int, foundation::TextKeyHash, foundation::TextKeyEqual> slotOfWebVoter_;
    std::vector<int> identityChanges_;
    SessionVoterRecord emptyVoter_;
    SessionVoterRecord scratchVoter_;
    SessionQuestionRecord emptyQuestion_;
    SessionQuestionRecord scratchQuestion_;
    VoteHistoryRecord emptyHistory_;
    VoteHistoryRecord scratchHistory_;
};

} // namespace polling
