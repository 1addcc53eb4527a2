/*
 * Writes a session's summary page: the session's facts, a table with one line per shown question,
 * and then a section for each of those questions. writeSessionSummary opens and closes the page
 * around the other two writers, and writeQuestionSummary can also be called on its own for a
 * single question, which then has no page start or end. The table links to the sections through
 * anchors made from the question number, so both have to apply the same isShownQuestion test. The
 * votes and points of answers A to E are at indexes 1 to 5 of each question's count and points.
 */
#include "gradebook/reports_export/SessionSummaryPage.h"

#include "gradebook/reports_export/HtmlText.h"
#include "gradebook/reports_export/ReportFile.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/NumberText.h"

namespace gradebook {

namespace {

const QString kHeadColour = QStringLiteral("#FFFDA6");

QString line(const QString& label, const QString& value)
{
    return label + QStringLiteral("<b>") + htmlText(value) + QStringLiteral("</b><br>");
}

// The markup is not escaped here; text from the session has to go through htmlText before it is
// passed in.
QString cell(const QString& align, const QString& markup)
{
    return QStringLiteral("<td align=%1>").arg(align) + inFont(markup) + QStringLiteral("</td>");
}

QString headCell(const QString& align, const QString& markup)
{
    return QStringLiteral("<th bgcolor=\"%1\" align=%2>").arg(kHeadColour, align) + inFont(markup) +
           QStringLiteral("</th>");
}

// Multiplies the votes for each letter by its points and adds them up: 10 votes worth 2 and 5
// votes worth 1 give 25.
double totalPointsEarned(const QuestionRecord& question)
{
    double total = 0;
    for (size_t i = 1; i <= 5; ++i)
        total += question.count[i] * question.points[i];
    return total;
}

// The search starts from 0, so a question whose points are all zero or negative gives 0.
double highestPoints(const QuestionRecord& question)
{
    double highest = 0;
    for (size_t i = 1; i <= 5; ++i) {
        if (question.points[i] > highest)
            highest = question.points[i];
    }
    return highest;
}

// The average score cell of the question table.
QString averageScore(const QuestionRecord& question)
{
    // When points were earned, the stored average is shown with two decimals, but an anonymous
    // question whose average is 0 shows its highest points instead: 3 anonymous votes worth 2 earn
    // 6, and 2.00 is shown. When nothing was earned, an anonymous question still shows its highest
    // points, in print form, and any other shows 0.
    const double maximum = highestPoints(question);
    if (totalPointsEarned(question) > 0) {
        const double shown = question.anonymous && question.average == 0 ? maximum : question.average;
        return foundation::fixedText(shown, 2);
    }
    return foundation::fileNumber(question.anonymous ? maximum : 0.0);
}

// Drops the last four characters of the log's name, which must have at least that many, and adds
// the kind and the number: kind C for question 3 ends in _C3.jpg. The path is relative, so the
// page must lie in a folder beside Images.
QString imageName(const QString& logFileName, const QString& kind, int q)
{
    return QStringLiteral("../Images/") + urlPathSegment(logFileName.chopped(4)) + u'_' + kind + QString::number(q) +
           QStringLiteral(".jpg");
}

void writeSummaryTable(ReportFile& file, const SessionPage& page)
{
    const SessionFacts facts = sessionFacts(page);
    file.writeLine(QStringLiteral("<table border=4 cellpadding=6>"));
    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(QStringLiteral("<td colspan=3 align=left>") +
                   inFont(QStringLiteral("Date <b><font color=\"#0000FF\">") + htmlText(facts.date) +
                          QStringLiteral("</font></b><br>") + line(QStringLiteral("Number of Students: "), facts.numberOfStudents) +
                          line(QStringLiteral("Total Questions: "), facts.totalQuestions) +
                          line(QStringLiteral("Total Points Available: "), facts.totalPointsAvailable) +
                          line(QStringLiteral("Session Average: "), facts.sessionAverage)) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("<td colspan=3 align=left>") +
                   inFont(line(QStringLiteral("Questions Asked: "), facts.questionsAsked) +
                          line(QStringLiteral("Questions Deleted: "), facts.questionsDeleted) +
                          line(QStringLiteral("Participation Points Available: "), facts.participationPoints) +
                          line(QStringLiteral("Performance Points Available: "), facts.performancePoints)) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("</tr>"));
    file.writeLine(
        QStringLiteral("<tr><td colspan=6 bgcolor=\"%1\" align=left>").arg(kHeadColour) +
        inFont(QStringLiteral("<b>Session Average = Average calculation based only on students who voted in this "
                              "session.</b><br><b>Average Score per Question = Average calculation based only on "
                              "students who responded to this question.</b>")) +
        QStringLiteral("</td></tr>"));
    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(headCell(QStringLiteral("left"), QStringLiteral("Question")));
    for (const char* head : {"Time Started", "Time Stopped", "Number of <br> Responses", "Maximum <br> Score",
                             "Average <br> Score"})
        file.writeLine(headCell(QStringLiteral("center"), QString::fromLatin1(head)));
    file.writeLine(QStringLiteral("</tr>"));

    const LoadedSession& session = page.session;
    for (int q = 1; q <= session.questionCount; ++q) {
        const QuestionRecord& question = session.question(q);
        if (!isShownQuestion(question))
            continue;
        // The stripe follows the question number, not the count of rows written: odd numbers are
        // white, even ones grey.
        file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(q % 2 == 1 ? QStringLiteral("#FFFFFF") : QStringLiteral("#E4E4E4")));
        file.writeLine(cell(QStringLiteral("left"), QStringLiteral("<a href=\"#Q%1\">").arg(q) +
                                                        htmlText(displayTitle(question)) + QStringLiteral("</a>")));
        file.writeLine(cell(QStringLiteral("center"), htmlText(question.startTime)));
        file.writeLine(cell(QStringLiteral("center"), htmlText(question.stopTime)));
        // Adds up the five letter counts only, whereas the question's own section takes count[0]
        // less count[6].
        const int responses = question.count[1] + question.count[2] + question.count[3] + question.count[4] + question.count[5];
        file.writeLine(cell(QStringLiteral("right"), foundation::fileNumber(responses)));
        file.writeLine(cell(QStringLiteral("right"), foundation::fileNumber(highestPoints(question))));
        file.writeLine(cell(QStringLiteral("right"), averageScore(question)));
        file.writeLine(QStringLiteral("</tr>"));
    }
    file.writeLine(QStringLiteral("</table>"));
}

} // namespace

void writeQuestionSummary(ReportFile& file, const SessionPage& page, int q)
{
    const QuestionRecord& question = page.session.question(q);
    // Returns before anything is written, so a hidden question leaves no empty heading or anchor,
    // just as the table gives it no link.
    if (!isShownQuestion(question))
        return;
    const QString& logFileName = page.course.sessionFileNames[static_cast<size_t>(page.index)];
    const QString title = htmlText(displayTitle(question));
    // count[6] is what the section shows as missing: with 30 in count[0] and 4 in count[6] there
    // are 26 responses. The result is also the divisor of the percentages below.
    const int responses = question.count[0] - question.count[6];
    // An anonymous question with an average of 0 shows its maximum score as the class average; the
    // maximum here is the question's maxPoints, not highestPoints as in the table.
    const double classAverage = question.anonymous && question.average == 0 ? question.maxPoints : question.average;
    // Counts on from A, so 3 gives C. A value outside 1 to 5 leaves the place blank.
    const QString correct = question.correctAnswer >= 1 && question.correctAnswer <= 5
                                ? QString(QChar(u'A' + question.correctAnswer - 1))
                                : QStringLiteral(" ");

    // The anchor's form must match the links in the summary table and on the session detail page.
    file.writeLine(QStringLiteral("<a name=\"Q%1\"></a>").arg(q));
    file.writeLine(QStringLiteral("<h3>") + inFont(title) + QStringLiteral("</h3>"));
    file.writeLine(QStringLiteral("<table border=4 cellpadding=6>"));
    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(QStringLiteral("<td colspan=1 align=left>") +
                   inFont(line(QStringLiteral("Time Started: "), question.startTime) +
                          line(QStringLiteral("Number of Responses: "), foundation::fileNumber(responses)) +
                          line(QStringLiteral("Number Missing: "), foundation::fileNumber(question.count[6]))) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("<td colspan=5 align=left>") +
                   inFont(QStringLiteral("<font color=\"#0000FF\">Correct Answer: </font><font color=\"#000000\"><b>") +
                          correct + QStringLiteral("</b></font><br>") +
                          line(QStringLiteral("Maximum Score: "), foundation::fileNumber(question.maxPoints)) +
                          line(QStringLiteral("Class Average: "), foundation::fixedText(classAverage, 2))) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("</tr>"));

    file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(kHeadColour));
    file.writeLine(QStringLiteral("<th align=left>") + inFont(QStringLiteral("Choice")) + QStringLiteral("</th>"));
    for (const char* letter : {"A", "B", "C", "D", "E"})
        file.writeLine(QStringLiteral("<th align=center>") + inFont(QString::fromLatin1(letter)) + QStringLiteral("</th>"));
    file.writeLine(QStringLiteral("</tr>"));

    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(cell(QStringLiteral("left"), QStringLiteral("Number")));
    for (size_t i = 1; i <= 5; ++i)
        file.writeLine(cell(QStringLiteral("right"), foundation::fileNumber(question.count[i])));
    file.writeLine(QStringLiteral("</tr>"));

    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(cell(QStringLiteral("left"), QStringLiteral("Percentage")));
    for (size_t i = 1; i <= 5; ++i) {
        // Without responses there is nothing to divide by, and two dashes are shown. Otherwise the
        // share is rounded to a whole number, halves to the even one: 1 of 8 is 12.5 and gives
        // 12%, 3 of 8 is 37.5 and gives 38%. Rounded shares need not add up to 100.
        const QString percentage =
            responses < 1 ? QStringLiteral("--")
                          : foundation::fileNumber(foundation::roundHalfEven(question.count[i] * 100.0 / responses)) +
                                u'%';
        file.writeLine(QStringLiteral("<td align=right>") + percentage + QStringLiteral("</td>"));
    }
    file.writeLine(QStringLiteral("</tr>"));

    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(cell(QStringLiteral("left"), QStringLiteral("Performance Points")));
    for (size_t i = 1; i <= 5; ++i)
        file.writeLine(cell(QStringLiteral("right"), foundation::fileNumber(question.points[i])));
    file.writeLine(QStringLiteral("</tr>"));

    file.writeLine(QStringLiteral("<tr>"));
    // Only references are written here; this code neither makes the two pictures nor checks that
    // they exist.
    file.writeLine(QStringLiteral("<td colspan=3><img src=\"%1\" align=center></td>").arg(imageName(logFileName, QStringLiteral("Q"), q)));
    file.writeLine(QStringLiteral("<td colspan=3><img src=\"%1\" align=center></td>").arg(imageName(logFileName, QStringLiteral("C"), q)));
    file.writeLine(QStringLiteral("</tr>"));
    file.writeLine(QStringLiteral("</table>"));
}

void writeSessionSummary(ReportFile& file, const SessionPage& page)
{
    file.writeReportHeader(QStringLiteral("Session ") + getSessionTitle(page.course, page.index) + QStringLiteral(" Summary"),
                           page.course.courseDisplayName);
    writeSummaryTable(file, page);
    // Goes through every question number, as writeQuestionSummary itself passes over the hidden
    // ones.
    for (int q = 1; q <= page.session.questionCount; ++q)
        writeQuestionSummary(file, page, q);
    file.writeReportEnd();
}

} // namespace gradebook
