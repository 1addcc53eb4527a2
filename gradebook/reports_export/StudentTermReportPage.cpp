/*
 * Writes the student-by-session score table as HTML, straight to the file in reading order. A
 * first pass over the sessions sums the term's points and a pass over the table's rows gives the
 * class average, because both stand above the student rows. The head row then names the sessions,
 * and each student row follows with total, percentage and one cell per session. StudentLabels
 * supplies the shown name, and its option also decides whether a student can be left out.
 */
#include "gradebook/reports_export/StudentTermReportPage.h"

#include "gradebook/reports_export/HtmlText.h"
#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/ReportRun.h"
#include "gradebook/reports_export/SessionPage.h"
#include "gradebook/reports_export/StudentLabels.h"
#include "gradebook/reports_export/TermPage.h"

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <cmath>

namespace gradebook {

namespace {

const QString kHeadColour = QStringLiteral("#FFFDA6");
// Ends in a space because the step count is joined directly to it.
const QString kSteps = QStringLiteral("Student Term Report Report ");

QString centred(const QString& markup)
{
    return QStringLiteral("<td align=center>") + inFont(markup) + QStringLiteral("</td>");
}

} // namespace

void writeStudentTermReport(ReportFile& file, const TermPage& page, const StudentLabels& labels)
{
    const CourseData& course = page.course;
    const int count = course.sessionCount;
    // page.progress may be empty, and calling an empty std::function throws, so it is tested on
    // each call.
    const auto progress = [&](int value, int maximum, const QString& text) {
        if (page.progress)
            page.progress(value, maximum, text);
    };

    // Every session counts here, excluded ones too.
    double termPoints = 0;
    for (int i = 1; i <= count; ++i) {
        progress(0, 3, kSteps + QStringLiteral("0 Of 3 (Reading Session(s)%1 Of %2)").arg(i).arg(count));
        termPoints += page.figures(i).pointsAvailable();
    }
    // The rows past studentCount hold 0 and add nothing.
    double scoreSum = 0;
    int scoredCount = 0;
    // score[0] holds the student's term total; the session scores start at index 1. Only totals
    // above 0 enter the divisor, so totals of 10, 0 and 20 average 30 / 2 = 15.00 rather than
    // 10.00.
    for (int r = 1; r <= CourseData::kRows; ++r) {
        const double total = course.row(r).score[0];
        scoreSum += total;
        if (total > 0)
            ++scoredCount;
    }
    progress(1, 3, kSteps + QStringLiteral("1 Of 3"));

    // One column per session plus the student and average columns: 3 sessions give 5. The
    // full-width rows use it as their colspan, so it must follow any change to the columns.
    const int columns = count + 2;
    file.writeCourseReportHeader(QStringLiteral("Student Term"), course.courseDisplayName);
    file.writeLine(QStringLiteral("<table border=4 cellpadding=6>"));
    // The points are floored for display only, so 12.7 shows as 12 while the percentages below
    // still divide by 12.7. With no scored student the average is the fixed text 0.00, which
    // avoids dividing by zero.
    file.writeLine(
        QStringLiteral("<tr><td colspan=") + foundation::fileNumber(columns) + QStringLiteral(" align=left>") +
        inFont(QStringLiteral("Total Number of Sessions: <b>") + foundation::fileNumber(count) +
               QStringLiteral("</b><br>Total Number of Students in Class: <b>") + foundation::fileNumber(course.studentCount) +
               QStringLiteral("</b><br>Total Number of Available Points for Term: <b>") +
               foundation::fileNumber(std::floor(termPoints)) + QStringLiteral("</b><br>Student Average: <b>") +
               (scoredCount > 0 ? foundation::fixedText(scoreSum / scoredCount, 2) : QStringLiteral("0.00")) +
               QStringLiteral("</b><br>")) +
        QStringLiteral("</td></tr>"));
    file.writeLine(QStringLiteral("<tr><td colspan=%1 bgcolor=\"%2\" align=left>").arg(columns).arg(kHeadColour) +
                   inFont(QStringLiteral("<b>NV = No votes collected </b>")) + QStringLiteral("</td></tr>"));
    file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(kHeadColour));
    file.writeLine(QStringLiteral("<th align=left>") + inFont(QStringLiteral("Student Info/<br>Total")) +
                   QStringLiteral("</th>"));
    file.writeLine(QStringLiteral("<th align=center>") + inFont(QStringLiteral("Average:")) + QStringLiteral("</th>"));
    for (int j = 1; j <= count; ++j) {
        progress(1, 3, kSteps + QStringLiteral("1 Of 3 (Writing Session(s) %1 Of %2)").arg(j).arg(count));
        // The session's index names the detail page, so j must stay the same numbering that the
        // SessionDetail files use.
        file.writeLine(QStringLiteral("<th align=center>") +
                       inFont(QStringLiteral("<a href=\"../Reports/SessionDetail_%1.html\"><font color=\"#0000FF\">").arg(j) +
                              htmlText(getSessionTitle(course, j)) + QStringLiteral("</font></a>")) +
                       QStringLiteral("</th>"));
    }
    file.writeLine(QStringLiteral("</tr>"));
    progress(0, 3, kSteps + QStringLiteral("0 Of 3"));

    // Guards the division by termPoints further down: a term whose points round to less than 1
    // shows 0% for everyone. A term of 0.4 points rounds to 0 and is caught, one of 0.8 rounds to
    // 1 and is not.
    const bool percentages = count >= 1 && foundation::roundHalfEven(termPoints) >= 1;
    for (int r = 1; r <= course.studentCount; ++r) {
        progress(1, 2, kSteps + QStringLiteral("2 Of 3 (Writing Student(s) Info%1 Of %2)").arg(r).arg(course.studentCount));
        const StudentRecord& row = course.row(r);
        // An ID starting with "#" is shown in red as it stands and never goes through the labels,
        // so option 4 cannot drop its row.
        const bool ghost = row.id.startsWith(u'#');
        QString student;
        if (ghost) {
            student = QStringLiteral("<font color=\"#FF0000\">") + htmlText(row.id) + QStringLiteral("</font>");
        } else {
            QString label;
            // Option 2 takes the ID exactly as the table holds it, without the trimming that
            // getReportStudentName would apply.
            if (labels.option() == 2) {
                label = row.id;
            } else {
                label = labels.getReportStudentName(row.id);
                // The skip has to come before the row's opening tag is written, or the table would
                // be left with an unclosed row.
                if (labels.option() == 4 && foundation::trimBlanks(label).isEmpty())
                    continue;
            }
            student = QStringLiteral("<b><font color=\"#0000FF\">") + htmlText(label) + QStringLiteral("</font></b>");
        }
        // The stripe follows the table row r, not the number of rows written, so if row 2 is
        // skipped, rows 1 and 3 stand together in white.
        file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(r % 2 == 1 ? QStringLiteral("#FFFFFF") : QStringLiteral("#E4E4E4")));
        file.writeLine(QStringLiteral("<td align=left>") +
                       inFont(student + QStringLiteral("<br>Total: ") + foundation::fixedText(row.score[0], 2)) +
                       QStringLiteral("</td>"));
        // A total of 45 in a term of 60 points gives "75.00% ".
        file.writeLine(centred(percentages ? foundation::fixedText(row.score[0] * 100 / termPoints, 2) + QStringLiteral("% ")
                                           : QStringLiteral("0% ")));
        for (int j = 1; j <= count; ++j) {
            const size_t column = static_cast<size_t>(j);
            // The vote flag decides, not the score: a student who voted and earned nothing gets 0,
            // not NV.
            file.writeLine(centred(row.voted[column] ? foundation::fileNumber(row.score[column]) : QStringLiteral("<i>NV</i>")));
        }
        file.writeLine(QStringLiteral("</tr>"));
    }
    progress(3, 3, QStringLiteral("Finalizing Report"));
    file.writeLine(QStringLiteral("</table>"));
    file.writeReportEnd();
}

} // namespace gradebook
