#pragma once

#include "gradebook/course_data/SessionModel.h"

#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace gradebook {

class CourseParameters;

struct ParticipationAwardRecord {
    QString voterId;     // the voter's trimmed ID
    double points = 0;   // participation points awarded
    QString logFileName; // file name of the scored session's log

    bool operator==(const ParticipationAwardRecord&) const = default;
};

// The participation points each voter earned in each scored session, for the grade export's
// look-up by voter and log. Scoring records every award (there is no capacity, so none is
// dropped); an award for a voter and log already recorded keeps the first one, which is what
// a look-up of the first matching entry of a list would find. Voter and log are compared
// trimmed and without letter case.
class ParticipationAwardList {
public:
    // Records the award unless the voter already has one for that log. A blank log name
    // records nothing (such an entry would count as free).
    void record(const QString& voterId, double points, const QString& logFileName);
    // The points of the voter's award in that log; nothing when there is none.
    [[nodiscard]] std::optional<double> find(const QString& voterId, const QString& logFileName) const;
    // Every award, by log and then by voter (keys in upper case).
    [[nodiscard]] std::vector<ParticipationAwardRecord> entries() const;
    [[nodiscard]] int size() const { return count_; }

    void clearParticipationAwards();

private:
    struct Award {
        QString voterId;
        double points = 0;
    };
    using VoterAwards = QHash<QString, Award>; // voter key -> award

    QHash<QString, VoterAwards> byLog_; // log key -> the awards of that session
    int count_ = 0;
    // Scoring records a whole session under one log name: its key is made once.
    QString lastLog_;
    QString lastLogKey_;
};

// True when question q takes part in scoring: not deleted, and no "|Y" in its title.
[[nodiscard]] bool isCountedQuestion(const QuestionRecord& row);

// Scores the loaded session in place: per counted question its highest points and the
// voters' average; for the session its maximum performance points (under the cap) and the
// class average; for each voter the session total in points(0), with participation when the
// voter answered minReply questions and earned points on minCorrect of them. The course
// parameter performanceAnyChoice gives the points of an anonymous "X" vote. Every award is
// recorded in `awards`.
void scoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardList& awards);

// The questions with a title that does not end in "|Y" and that are not deleted.
[[nodiscard]] int countUndeletedQuestions(const LoadedSession& session);

// The Min Reply that the course parameter participationRequirement gives for the loaded
// session (n = countUndeletedQuestions): rule 0 n - 1, 1 Int(0.75 n), 2 Int(n / 2), 3 n,
// 4 1, any other Int(0.75 n). With n 0 or less, minReply becomes 0 and the result is 0.
[[nodiscard]] int getMinReply(LoadedSession& session, const CourseParameters& parameters);
// The same, stored in the session's minReply.
void setMinReply(LoadedSession& session, const CourseParameters& parameters);

} // namespace gradebook
