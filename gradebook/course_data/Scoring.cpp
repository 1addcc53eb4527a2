#include "gradebook/course_data/Scoring.h"

#include "gradebook/course_data/CourseParameters.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <cmath>

namespace gradebook {

namespace {

QString logKey(const QString& logFileName)
{
    return foundation::trimBlanks(logFileName).toUpper();
}

bool titleEndsExcluded(const QString& title)
{
    return foundation::trimBlanks(title).toUpper().endsWith(QLatin1String("|Y"));
}

} // namespace

void ParticipationAwardList::record(const QString& voterId, double points, const QString& logFileName)
{
    if (logFileName != lastLog_ || lastLogKey_.isEmpty()) {
        lastLog_ = logFileName;
        lastLogKey_ = logKey(logFileName);
    }
    if (lastLogKey_.isEmpty())
        return;
    VoterAwards& awards = byLog_[lastLogKey_];
    const QString voter = foundation::compareKey(voterId);
    if (awards.contains(voter))
        return;
    awards.insert(voter, Award{foundation::trimBlanks(voterId), points});
    ++count_;
}

std::optional<double> ParticipationAwardList::find(const QString& voterId, const QString& logFileName) const
{
    const auto log = byLog_.constFind(logKey(logFileName));
    if (log == byLog_.constEnd())
        return std::nullopt;
    const auto award = log->constFind(foundation::compareKey(voterId));
    if (award == log->constEnd())
        return std::nullopt;
    return award->points;
}

std::vector<ParticipationAwardRecord> ParticipationAwardList::entries() const
{
    std::vector<ParticipationAwardRecord> out;
    out.reserve(static_cast<size_t>(count_));
    for (auto log = byLog_.constBegin(); log != byLog_.constEnd(); ++log) {
        for (auto award = log->constBegin(); award != log->constEnd(); ++award)
            out.push_back(ParticipationAwardRecord{award->voterId, award->points, log.key()});
    }
    return out;
}

void ParticipationAwardList::clearParticipationAwards()
{
    byLog_.clear();
    count_ = 0;
    lastLog_.clear();
    lastLogKey_.clear();
}

bool isCountedQuestion(const QuestionRecord& row)
{
    return !row.deleted && !foundation::trimBlanks(row.title).toUpper().contains(QLatin1String("|Y"));
}

void scoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardList& awards)
{
    const int questionCount = session.questionCount;
    const int voterCount = session.voterCount;
    const SessionScoringSettings rules = session.scoringSettings;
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
            row.deleted = true;
            // Left over from an earlier scoring while the question still counted.
            row.maxPoints = 0;
            row.average = 0;
            row.count[6] = 0;
            continue;
        }
        row.average = 0;
        row.maxPoints = 0;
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
            if (code == kAnonymous) {
                ++answered;
                total += anyChoice;
                continue;
            }
            const double points = isLetterAnswer(code) ? row.points[static_cast<size_t>(code)] : 0.0;
            row.average += points / voterCount;
            voter.setPoints(q, points);
            total += points;
            if (capped && total > rules.performance)
                total = rules.performance;
            if (points > 0)
                ++earning;
            if (isLetterAnswer(code))
                ++answered;
        }
        if (answered >= rules.minReply && earning >= rules.minCorrect) {
            total += rules.participation;
            awards.record(voter.id, rules.participation, logFileName);
        }
        voter.setPoints(0, total);
        classSum += total;
    }
    sessionRow.average = voterCount > 0 ? classSum / voterCount : 0.0;

    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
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
        session.scoringSettings.minReply = 0;
        return 0;
    }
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
    return static_cast<int>(std::floor(0.75 * n));
}

void setMinReply(LoadedSession& session, const CourseParameters& parameters)
{
    session.scoringSettings.minReply = static_cast<qint16>(getMinReply(session, parameters));
}

} // namespace gradebook
