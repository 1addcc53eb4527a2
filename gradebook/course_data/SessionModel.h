#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace gradebook {

// Answer codes of the gradebook's voters table: 1..5 = A..E, 6 = a blank or unreadable
// letter, 7 = an anonymous "X", 0 = nothing read for that question.
using AnswerCode = qint8;
inline constexpr AnswerCode kNoValue = 0;
inline constexpr AnswerCode kNoAnswer = 6;
inline constexpr AnswerCode kAnonymous = 7;

[[nodiscard]] constexpr bool IsLetterAnswer(int code) { return code >= 1 && code <= 5; }

// One question of the loaded session; row 0 of the table describes the session itself.
struct QuestionRecord {
    QString Title;
    QString StartTime;
    QString StopTime;
    qint16 CorrectAnswer = 0;       // 0 none, 1..5 = A..E
    std::array<qint32, 7> Count{};  // 1..5 votes for A..E; 0 their sum; 6 zeroed by scoring
    std::array<double, 7> Points{}; // 1..5 points for choosing A..E; 0 and 6 stay 0
    double MaxPoints = 0;
    double Average = 0;
    bool Deleted = false;   // excluded from scoring
    bool Anonymous = false; // set by scoring
    QString LogFileName;    // rows 1..QuestionCount: the log's file name, no folder

    bool operator==(const QuestionRecord&) const = default;
};

// One voter's columns for one question. Element 0 of a voter's list carries only Points, the
// voter's session total.
struct VoterQuestion {
    double Points = 0;
    double FinalAnswerTime = 0;
    double FirstResponseTime = 0;
    qint16 Attempts = 0;
    AnswerCode Answer = kNoValue;
    AnswerCode FirstResponse = kNoValue;

    bool operator==(const VoterQuestion&) const = default;
};

// One voter line of the loaded session. The per-question columns are sized by the session
// that was read (QuestionCount + 1 elements), not by the 1000-question capacity, so that a
// course of thousands of voters stays small in memory. Reading an element beyond the
// session gives 0; writing one grows the list.
struct VoterRecord {
    QString ID;     // student ID, else "#" followed by the remote
    QString Remote; // without leading "#" and "0"
    std::vector<VoterQuestion> Questions;

    [[nodiscard]] AnswerCode Answer(int q) const { return at(q).Answer; }
    [[nodiscard]] AnswerCode FirstResponse(int q) const { return at(q).FirstResponse; }
    [[nodiscard]] double Points(int q) const { return at(q).Points; }
    [[nodiscard]] double FinalAnswerTime(int q) const { return at(q).FinalAnswerTime; }
    [[nodiscard]] double FirstResponseTime(int q) const { return at(q).FirstResponseTime; }
    [[nodiscard]] qint16 Attempts(int q) const { return at(q).Attempts; }
    // The element for writing; grows the list when q lies beyond it.
    VoterQuestion& question(int q);

    // Empties the record and sizes its columns for a session of `questionCount` questions,
    // keeping the list's storage for the next session.
    void reset(int questionCount);

    bool operator==(const VoterRecord&) const = default;

private:
    [[nodiscard]] const VoterQuestion& at(int q) const;
};

// The rules of the loaded session, from line 1 of its log.
struct SessionScoringSettings {
    double Performance = 0;   // cap on a voter's performance points; negative = no cap
    double Participation = 0; // participation points of the session
    qint16 MinReply = 0;      // answers needed for participation
    qint16 MinCorrect = 0;    // point-earning answers needed for participation

    bool operator==(const SessionScoringSettings&) const = default;
};

// The one session the gradebook holds at a time: the log reader fills it, scoring works on
// it in place and the rewrite writes it back. Owned by the program's state object and passed
// to every user; only one session is loaded at a time.
struct LoadedSession {
    static constexpr int kMaxQuestions = 1000;

    LoadedSession() : QuestionTable(static_cast<size_t>(kMaxQuestions + 1)), VoterTable(1) {}

    std::vector<QuestionRecord> QuestionTable; // rows 0..1000
    int QuestionCount = 0;
    // Slots 1..VoterCount hold the voter lines in file order; slot 0 is never filled. The
    // table grows with the log, so no voter line is dropped.
    std::vector<VoterRecord> VoterTable;
    int VoterCount = 0;
    SessionScoringSettings ScoringSettings;
    // True from program start until a log names a receiver remote whose ID begins with 2, 3,
    // 4, 8 or 9; the web registration sync reads it.
    bool RetryRemotePrefixes = true;

    [[nodiscard]] QuestionRecord& question(int q) { return QuestionTable[static_cast<size_t>(q)]; }
    [[nodiscard]] const QuestionRecord& question(int q) const { return QuestionTable[static_cast<size_t>(q)]; }
    [[nodiscard]] VoterRecord& voter(int v) { return VoterTable[static_cast<size_t>(v)]; }
    [[nodiscard]] const VoterRecord& voter(int v) const { return VoterTable[static_cast<size_t>(v)]; }

    // Blanks every question row and voter slot and the scoring line, so that nothing of an
    // earlier session shows through a shorter log. The voter slots keep their storage.
    void clear();
    // The slot for voter v, emptied and sized for the session (the table grows as needed).
    VoterRecord& prepareVoter(int v);
};

} // namespace gradebook
