#pragma once

#include <QString>

namespace gradebook {

struct CourseData;
struct LoadedSession;
struct QuestionRecord;

// What a session page is written from: session `index` of the course, loaded and scored.
struct SessionPage {
    const LoadedSession& session;
    const CourseData& course;
    int index = 0;
};

// A question gets a row and a section when it is not deleted and carries no exclusion mark.
[[nodiscard]] bool isShownQuestion(const QuestionRecord& question);
// Its title in capitals without exclusion marks, " (AP)" after it when anonymous; raw text.
[[nodiscard]] QString displayTitle(const QuestionRecord& question);

// The facts both session pages show, as the summary page writes them: raw values, no markup.
struct SessionFacts {
    QString date;                  // MM/DD/20YY from the log's name
    QString numberOfStudents;      // print form
    QString totalQuestions;
    QString totalPointsAvailable;
    QString sessionAverage;        // "#0.00"
    QString questionsAsked;
    QString questionsDeleted;
    QString participationPoints;
    QString performancePoints;     // hundredths, print form (the detail page has its own)
};
[[nodiscard]] SessionFacts sessionFacts(const SessionPage& page);

// The font element every text of a session page stands in.
[[nodiscard]] QString inFont(const QString& markup);

} // namespace gradebook
