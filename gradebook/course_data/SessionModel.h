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

[[nodiscard]] constexpr bool isLetterAnswer(int code) { return code >= 1 && code <= 5; }

// One question of the loaded session; row 0 of the table describes the session itself.
struct QuestionRecord {
    QString title;
    QString startTime;
    QString stopTime;
    qint16 correctAnswer = 0;       // 0 none, 1..5 = A..E
    std::array<qint32, 7> count{};  // 1..5 votes for A..E; 0 their sum; 6 zeroed by scoring
    std::array<double, 7> points{}; // 1..5 points for choosing A..E; 0 and 6 stay 0
    double maxPoints = 0;
    double average = 0;
    bool deleted = false;   // excluded from scoring
    bool anonymous = false; // set by scoring
    QString logFileName;    // rows 1..questionCount: the log's file name, no folder

    bool operator==(const QuestionRecord&) const = default;
};

// One voter's columns for one question. Element 0 of a voter's list carries only points, the
// voter's session total.
struct VoterQuestion {
    double points = 0;
    double finalAnswerTime = 0;
    double firstResponseTime = 0;
    qint16 attempts = 0;
    AnswerCode answer = kNoValue;
    AnswerCode firstResponse = kNoValue;

    bool operator==(const VoterQuestion&) const = default;
};

// One voter line of the loaded session. The per-question columns are sized by the question
// groups the voter's line holds (element 0, the total, and one per group up to the session's
// questions), not by the session's questions, so that a log's memory follows the cells it
// holds: a short line in a wide log costs a short list. Reading an element beyond the list
// gives 0; writing one grows the list.
struct VoterRecord {
    QString id;     // student ID, else "#" followed by the remote
    QString remote; // without leading "#" and "0"
    std::vector<VoterQuestion> questions;

    [[nodiscard]] AnswerCode answer(int q) const { return at(q).answer; }
    [[nodiscard]] AnswerCode firstResponse(int q) const { return at(q).firstResponse; }
    [[nodiscard]] double points(int q) const { return at(q).points; }
    [[nodiscard]] double finalAnswerTime(int q) const { return at(q).finalAnswerTime; }
    [[nodiscard]] double firstResponseTime(int q) const { return at(q).firstResponseTime; }
    [[nodiscard]] qint16 attempts(int q) const { return at(q).attempts; }
    // The element for writing; grows the list when q lies beyond it.
    VoterQuestion& question(int q);
    // Sets a question's points. A 0 beyond the list is what a read gives already and adds no
    // element, so scoring a voter for every question does not widen a short line. (Inline:
    // scoring calls it for every voter and question.)
    void setPoints(int q, double points)
    {
        if (static_cast<size_t>(q) < questions.size())
            questions[static_cast<size_t>(q)].points = points;
        else if (points != 0)
            question(q).points = points;
    }

    // Empties the record, its columns included; the list keeps its storage for the next line.
    void reset();

    bool operator==(const VoterRecord&) const = default;

private:
    [[nodiscard]] const VoterQuestion& at(int q) const;
};

// The rules of the loaded session, from line 1 of its log.
struct SessionScoringSettings {
    double performance = 0;   // cap on a voter's performance points; negative = no cap
    double participation = 0; // participation points of the session
    qint16 minReply = 0;      // answers needed for participation
    qint16 minCorrect = 0;    // point-earning answers needed for participation

    bool operator==(const SessionScoringSettings&) const = default;
};

// The one session the gradebook holds at a time: the log reader fills it, scoring works on
// it in place and the rewrite writes it back. Owned by the program's state object and passed
// to every user; only one session is loaded at a time.
struct LoadedSession {
    static constexpr int kMaxQuestions = 1000;

    LoadedSession() : questionTable(static_cast<size_t>(kMaxQuestions + 1)), voterTable(1) {}

    std::vector<QuestionRecord> questionTable; // rows 0..1000
    int questionCount = 0;
    // Slots 1..voterCount hold the voter lines in file order; slot 0 is never filled. The
    // table grows with the log, so no voter line is dropped.
    std::vector<VoterRecord> voterTable;
    int voterCount = 0;
    SessionScoringSettings scoringSettings;
    // True from program start until a log names a receiver remote whose ID begins with 2, 3,
    // 4, 8 or 9; the web registration sync reads it.
    bool retryRemotePrefixes = true;

    [[nodiscard]] QuestionRecord& question(int q) { return questionTable[static_cast<size_t>(q)]; }
    [[nodiscard]] const QuestionRecord& question(int q) const { return questionTable[static_cast<size_t>(q)]; }
    [[nodiscard]] VoterRecord& voter(int v) { return voterTable[static_cast<size_t>(v)]; }
    [[nodiscard]] const VoterRecord& voter(int v) const { return voterTable[static_cast<size_t>(v)]; }

    // Blanks every question row and voter slot and the scoring line, so that nothing of an
    // earlier session shows through a shorter log. The voter slots keep their storage.
    void clear();
    // The slot for voter v, emptied (the table grows as needed); the reader then sizes its
    // columns for the groups of the line.
    VoterRecord& prepareVoter(int v);
};

} // namespace gradebook
