#include "gradebook/course_data/Scoring.h"

#include "gradebook/course_data/CourseParameters.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <cmath>

namespace gradebook {

namespace {

QString logKey(const QString& logFileName)
{
    return foundation::TrimBlanks(logFileName).toUpper();
}

bool titleEndsExcluded(const QString& title)
{
    return foundation::TrimBlanks(title).toUpper().endsWith(QLatin1String("|Y"));
}

} // namespace

void ParticipationAwardList::Record(const QString& voterId, double points, const QString& logFileName)
{
    if (logFileName != lastLog_ || lastLogKey_.isEmpty()) {
        lastLog_ = logFileName;
        lastLogKey_ = logKey(logFileName);
    }
    if (lastLogKey_.isEmpty())
        return;
    VoterAwards& awards = byLog_[lastLogKey_];
    const QString voter = foundation::CompareKey(voterId);
    if (awards.contains(voter))
        return;
    awards.insert(voter, Award{foundation::TrimBlanks(voterId), points});
    ++count_;
}

std::optional<double> ParticipationAwardList::Find(const QString& voterId, const QString& logFileName) const
{
    const auto log = byLog_.constFind(logKey(logFileName));
    if (log == byLog_.constEnd())
        return std::nullopt;
    const auto award = log->constFind(foundation::CompareKey(voterId));
    if (award == log->constEnd())
        return std::nullopt;
    return award->Points;
}

std::vector<ParticipationAwardRecord> ParticipationAwardList::entries() const
{
    std::vector<ParticipationAwardRecord> out;
    out.reserve(static_cast<size_t>(count_));
    for (auto log = byLog_.constBegin(); log != byLog_.constEnd(); ++log) {
        for (auto award = log->constBegin(); award != log->constEnd(); ++award)
            out.push_back(ParticipationAwardRecord{award->VoterID, award->Points, log.key()});
    }
    return out;
}

void ParticipationAwardList::ClearParticipationAwards()
{
    byLog_.clear();
    count_ = 0;
    lastLog_.clear();
    lastLogKey_.clear();
}

bool IsCountedQuestion(const QuestionRecord& row)
{
    return !row.Deleted && !foundation::TrimBlanks(row.Title).toUpper().contains(QLatin1String("|Y"));
}

void ScoreLoadedSession(LoadedSession& session, const CourseParameters& parameters, ParticipationAwardList& awards)
{
    const int questionCount = session.QuestionCount;
    const int voterCount = session.VoterCount;
    const SessionScoringSettings rules = session.ScoringSettings;
    const bool capped = rules.Performance >= 0;
    const double anyChoice = foundation::Val(parameters.GetParameter(QStringLiteral("PerformanceAnyChoice"),
                                                                     QStringLiteral("0")));

    // The counted test reads the title; it is worked out once per question here.
    std::vector<char> counted(static_cast<size_t>(questionCount) + 1, 0);
    QuestionRecord& sessionRow = session.question(0);
    sessionRow.MaxPoints = 0;
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        counted[static_cast<size_t>(q)] = IsCountedQuestion(row) ? 1 : 0;
        if (!counted[static_cast<size_t>(q)]) {
            row.Deleted = true;
            // Left over from an earlier scoring while the question still counted.
            row.MaxPoints = 0;
            row.Average = 0;
            row.Count[6] = 0;
            continue;
        }
        row.Average = 0;
        row.MaxPoints = 0;
        for (size_t letter = 1; letter <= 5; ++letter) {
            if (row.Points[letter] > row.MaxPoints)
                row.MaxPoints = row.Points[letter];
        }
        row.Count[6] = 0;
        sessionRow.MaxPoints += row.MaxPoints;
        // A session whose questions are all worth nothing still has a maximum above 0.
        if (sessionRow.MaxPoints == 0)
            sessionRow.MaxPoints = 1e-10;
    }
    if (capped && sessionRow.MaxPoints > rules.Performance)
        sessionRow.MaxPoints = rules.Performance;

    for (QuestionRecord& row : session.QuestionTable)
        row.Anonymous = false;
    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        if (foundation::TrimBlanks(row.Title).isEmpty())
            continue;
        for (int v = 1; v <= voterCount; ++v) {
            const AnswerCode code = session.voter(v).Answer(q);
            if (IsLetterAnswer(code)) {
                row.Anonymous = false;
                break;
            }
            if (code == kAnonymous)
                row.Anonymous = true;
        }
    }

    const QString& logFileName = questionCount > 0 ? session.question(questionCount).LogFileName : QString();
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
            const AnswerCode code = voter.Answer(q);
            if (code == kAnonymous) {
                ++answered;
                total += anyChoice;
                continue;
            }
            const double points = IsLetterAnswer(code) ? row.Points[static_cast<size_t>(code)] : 0.0;
            row.Average += points / voterCount;
            voter.question(q).Points = points;
            total += points;
            if (capped && total > rules.Performance)
                total = rules.Performance;
            if (points > 0)
                ++earning;
            if (IsLetterAnswer(code))
                ++answered;
        }
        if (answered >= rules.MinReply && earning >= rules.MinCorrect) {
            total += rules.Participation;
            awards.Record(voter.ID, rules.Participation, logFileName);
        }
        voter.question(0).Points = total;
        classSum += total;
    }
    sessionRow.Average = voterCount > 0 ? classSum / voterCount : 0.0;

    for (int q = 1; q <= questionCount; ++q) {
        QuestionRecord& row = session.question(q);
        if (row.Anonymous)
            continue;
        row.Count[0] = 0;
        if (counted[static_cast<size_t>(q)]) {
            for (size_t letter = 1; letter <= 6; ++letter)
                row.Count[0] += row.Count[letter];
        }
    }
}

int CountUndeletedQuestions(const LoadedSession& session)
{
    int n = 0;
    for (int q = 1; q <= session.QuestionCount; ++q) {
        const QuestionRecord& row = session.question(q);
        if (!foundation::TrimBlanks(row.Title).isEmpty() && !titleEndsExcluded(row.Title) && !row.Deleted)
            ++n;
    }
    return n;
}

int GetMinReply(LoadedSession& session, const CourseParameters& parameters)
{
    const int n = CountUndeletedQuestions(session);
    if (n <= 0) {
        session.ScoringSettings.MinReply = 0;
        return 0;
    }
    const double rule =
        foundation::RoundHalfEven(foundation::Val(parameters.GetParameter(QStringLiteral("ParticipationRequirement"),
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

void SetMinReply(LoadedSession& session, const CourseParameters& parameters)
{
    session.ScoringSettings.MinReply = static_cast<qint16>(GetMinReply(session, parameters));
}

} // namespace gradebook
