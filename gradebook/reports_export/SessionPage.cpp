/*
 * Holds the rules and values the session pages share, so that both show the same questions, titles
 * and figures. sessionFacts reads a session already scored: the session-wide points and average
 * sit in question 0, and the numbers are turned into text there.
 */
#include "gradebook/reports_export/SessionPage.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/NumberText.h"

#include <cmath>

namespace gradebook {

bool isShownQuestion(const QuestionRecord& question)
{
    return isCountedQuestion(question);
}

QString displayTitle(const QuestionRecord& question)
{
    // Capitals come first, so the exclusion marks are removed from the upper-case title, and the
    // (AP) added afterwards is not touched by that step.
    QString title = removeExclusionMarks(question.title.toUpper());
    if (question.anonymous)
        title += QStringLiteral(" (AP)");
    return title;
}

SessionFacts sessionFacts(const SessionPage& page)
{
    const LoadedSession& session = page.session;
    const QuestionRecord& sessionRow = session.question(0);
    const double participation = session.scoringSettings.participation;
    const int undeleted = countUndeletedQuestions(session);

    SessionFacts facts;
    facts.date = getSessionDate(page.course.sessionFileNames[static_cast<size_t>(page.index)]);
    facts.numberOfStudents = foundation::fileNumber(session.voterCount);
    facts.totalQuestions = foundation::fileNumber(undeleted);
    // Rounds to hundredths with halves going up: 0.125 points in all give 12.5 + 0.5 = 13, and so
    // 0.13.
    facts.totalPointsAvailable =
        foundation::fileNumber(std::floor(sessionRow.maxPoints * 100 + participation * 100 + 0.5) / 100);
    // Shown for every session whose points available lie above the floor scoring puts under a
    // session worth nothing; a session without participation points has an average too.
    facts.sessionAverage = participation + sessionRow.maxPoints > 1e-10 ? foundation::fixedText(sessionRow.average, 2)
                                                                       : QStringLiteral("0.00");
    facts.questionsAsked = foundation::fileNumber(session.questionCount);
    // With 10 questions asked and 8 of them undeleted, this gives 2.
    facts.questionsDeleted = foundation::fileNumber(session.questionCount - undeleted);
    facts.participationPoints = foundation::fileNumber(participation);
    facts.performancePoints = foundation::fileNumber(std::floor(sessionRow.maxPoints * 100 + 0.5) / 100);
    return facts;
}

// Wraps the markup unchanged, so callers must pass plain text through htmlText first.
QString inFont(const QString& markup)
{
    return QStringLiteral("<font face=\"Trebuchet MS\">") + markup + QStringLiteral("</font>");
}

} // namespace gradebook
