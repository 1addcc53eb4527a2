#pragma once

#include "gradebook/course_data/SessionModel.h"

#include "foundation/Text.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <unordered_map>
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
    using TextIndex = std::unordered_map<QString, quint32, foundation::TextKeyHash, foundation::TextKeyEqual>;

    // A course load records an award for nearly every voter of every log, hundreds of
    // thousands of them: each distinct voter text, voter key and point value is kept once,
    // and an award is two indexes into those tables.
    struct Award {
        quint32 voter = 0;  // into voterTexts_
        quint32 points = 0; // into points_
    };
    struct LogAwards {
        QString key;
        std::vector<Award> awards;  // in the order recorded
        std::vector<quint32> slots; // open addressing by voter key: award position + 1, 0 free
    };

    [[nodiscard]] quint32 logFor(QStringView key);
    [[nodiscard]] quint32 voterFor(const QString& voterId);
    [[nodiscard]] quint32 pointsFor(double points);
    [[nodiscard]] std::optional<quint32> voterKeyOf(const QString& voterId) const;
    [[nodiscard]] const Award* findIn(const LogAwards& log, quint32 voterKey) const;
    void insertInto(LogAwards& log, quint32 voterKey, Award award);

    TextIndex logIndex_; // log key -> position in logs_
    std::vector<LogAwards> logs_;
    TextIndex voterTextIndex_; // trimmed voter text -> position in voterTexts_
    std::vector<QString> voterTexts_;
    std::vector<quint32> voterTextKeys_; // per voter text: its position in voterKeys_
    TextIndex voterKeyIndex_;            // voter key -> position in voterKeys_
    std::vector<QString> voterKeys_;
    std::vector<double> points_;
    std::unordered_map<quint64, quint32> pointsIndex_; // the bits of a point value -> position
    int count_ = 0;
    // Scoring records a whole session under one log name and one point value: both are
    // looked up once.
    QString lastLog_;
    std::optional<quint32> lastLogIndex_; // nothing for a blank log name
    bool lastLogKnown_ = false;
    quint64 lastPointsBits_ = 0;
    std::optional<quint32> lastPointsIndex_;
};

// Takes the participation awards of a scoring as it makes them, in voter order: the voter's
// slot in the session, the points and the session's log name.
class ParticipationAwardSink {
public:
    virtual void award(int voter, double points, const QString& logFileName) = 0;

protected:
    ~ParticipationAwardSink() = default;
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
// The same, every award handed to `awards` as it is made.
void scoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardSink& awards);

// The questions with a title that does not end in "|Y" and that are not deleted.
[[nodiscard]] int countUndeletedQuestions(const LoadedSession& session);

// The Min Reply that the course parameter participationRequirement gives for the loaded
// session (n = countUndeletedQuestions): rule 0 n - 1, 1 Int(0.75 n), 2 Int(n / 2), 3 n,
// 4 1, any other Int(0.75 n). With n 0 or less, minReply becomes 0 and the result is 0.
[[nodiscard]] int getMinReply(LoadedSession& session, const CourseParameters& parameters);
// The same, stored in the session's minReply.
void setMinReply(LoadedSession& session, const CourseParameters& parameters);

} // namespace gradebook
