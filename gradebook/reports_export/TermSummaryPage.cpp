/*
 * Writes two HTML pages, the term summary and the student voting data, through one shared routine,
 * writeTermPage, steered by a constant TermPageKind. The routine goes over the sessions twice:
 * first to add up the term's points and keep each session's share, then, after the summary and
 * head rows, to write one row per session. The kind sets the texts, the link in each row and
 * whether excluded sessions appear. Figures are requested from the page in both passes, so they
 * have to agree between them.
 */
#include "gradebook/reports_export/TermSummaryPage.h"

#include "gradebook/reports_export/HtmlText.h"
#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/ReportRun.h"
#include "gradebook/reports_export/SessionPage.h"
#include "gradebook/reports_export/TermPage.h"

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/NumberText.h"

#include <cmath>
#include <vector>

namespace gradebook {

namespace {

const QString kHeadColour = QStringLiteral("#FFFDA6");

// The two pages share one table and differ in these.
struct TermPageKind {
    QString stepsText;     // "Exporting Term Summary Steps " ...
    QString finalText;     // the last progress line
    QString pageName;
    bool votingData;       // every session, detail links, NV legend and the term report link
};

// Both kinds are filled by position, so a field added to or moved in TermPageKind must be changed
// in both in the same order.
const TermPageKind kTermSummary{QStringLiteral("Exporting Term Summary Steps "),
                                QStringLiteral("Exporting Term Summary Steps 3 Of 3"),
                                QStringLiteral("Term/Session Summary and Review"), false};
const TermPageKind kVotingData{QStringLiteral("Exporting Student Voting Report Steps "),
                               QStringLiteral("Finalizing Student Voting Report 3 Of 3"),
                               QStringLiteral("Student Voting Data"), true};

QString ofSessions(const QString& what, int session, int count)
{
    // For example " (Reading Sessions :- 2 Of 5)"; the leading space separates it from the step
    // text before it.
    return QStringLiteral(" (%1 Sessions :- %2 Of %3)").arg(what).arg(session).arg(count);
}

// Points rounded half up to one decimal, in the shortest form: 5, 2.5, 0.5.
QString tenthsText(const SessionFigures& figures)
{
    // Working in whole tenths lets fmod tell whether a decimal is needed. Maximum points of 2 with
    // participation 0.5 give floor(20 + 5 + 0.5) = 25, whose remainder 5 yields "2.5"; 4 with 1
    // gives 50, remainder 0, and so "5".
    const double tenths = std::floor(figures.maxPoints * 10 + figures.participation * 10 + 0.5);
    return std::fmod(tenths, 10) == 0 ? QString::number(tenths / 10, 'f', 0) : QString::number(tenths / 10, 'f', 1);
}

// A is the session's class average, P what it was worth to the term (0 when it did not count).
QString averagePercentage(double average, double pointsAvailable)
{
    // Keeps the division below away from zero and from tiny totals. An excluded session arrives
    // with 0 points and therefore reads 0% whatever its average.
    if (foundation::roundHalfEven(pointsAvailable) < 1)
        return QStringLiteral("0% ");
    // An average of 7.5 out of 10 points gives "75.00% ".
    return foundation::fixedText(average * 100 / pointsAvailable, 2) + QStringLiteral("% ");
}

QString headCell(const QString& align, const QString& markup)
{
    return QStringLiteral("<th bgcolor=\"%1\" align=%2>").arg(kHeadColour, align) + inFont(markup) +
           QStringLiteral("</th>");
}

QString cell(const QString& align, const QString& markup)
{
    return QStringLiteral("<td align=%1>").arg(align) + inFont(markup) + QStringLiteral("</td>");
}

void writeTermPage(ReportFile& file, const TermPage& page, const TermPageKind& kind)
{
    const CourseData& course = page.course;
    const int count = course.sessionCount;
    // The bar's maximum is fixed at 3, one per step, and an empty page.progress is skipped because
    // calling it would throw.
    const auto progress = [&](int value, const QString& text) {
        if (page.progress)
            page.progress(value, 3, text);
    };

    progress(0, kind.stepsText + QStringLiteral("0 Of 3"));
    // One slot more than there are sessions, so that the 1-based session number indexes it
    // directly; slot 0 stays unused.
    std::vector<double> sessionPoints(static_cast<size_t>(count) + 1, 0.0);
    double termPoints = 0;
    for (int i = 1; i <= count; ++i) {
        progress(0, kind.stepsText + QStringLiteral("0 Of 3") + ofSessions(QStringLiteral("Reading"), i, count));
        const SessionFigures& figures = page.figures(i);
        // An excluded session keeps its 0.0 slot and adds nothing to the term. The student term
        // report does count such sessions, so the two totals can differ: with three sessions of 10
        // points, one of them excluded, this page shows 20 and that one 30.
        if (figures.deleted)
            continue;
        sessionPoints[static_cast<size_t>(i)] = figures.pointsAvailable();
        termPoints += figures.pointsAvailable();
    }
    progress(1, kind.stepsText + QStringLiteral("1 Of 3"));

    file.writeCourseReportHeader(kind.pageName, course.courseDisplayName);
    file.writeLine(QStringLiteral("<table border=4 cellpadding=6>"));
    // The session count includes the excluded ones, so on the summary page it can be higher than
    // the number of rows below.
    QString summary = QStringLiteral("Total Number of Sessions: <b>") + foundation::fileNumber(count) +
                      QStringLiteral("</b><br>Total Number of Students in Class: <b>") +
                      foundation::fileNumber(course.studentCount) +
                      QStringLiteral("</b><br>Total Number of Available Points for Term: <b>");
    // The voting page floors the term's points as the student term report it links to does; the
    // summary page keeps two decimals. 12.75 points show as 12 on the first and 12.75 on the
    // second.
    if (kind.votingData) {
        summary += foundation::fileNumber(std::floor(termPoints)) + QStringLiteral("</b><br><a href=\"") +
                   reportsLink(page, QStringLiteral("StudentTermReport.html")) +
                   QStringLiteral("\">View Cumulative Student Scores</a>");
    } else {
        summary += foundation::fixedText(termPoints, 2) + QStringLiteral("</b><br>");
    }
    // The colspan of 6 here and in the legend row matches the six head cells and the six cells of
    // each session row; a new column means changing all of them.
    file.writeLine(QStringLiteral("<tr><td colspan=6 align=left>") + inFont(summary) + QStringLiteral("</td></tr>"));
    const QString legend =
        (kind.votingData ? QStringLiteral("<b>NV = No votes collected </b><br>") : QString()) +
        QStringLiteral("<b>Session Average = Calculation based only on students who voted in this session.</b>");
    file.writeLine(QStringLiteral("<tr><td colspan=6 bgcolor=\"%1\" align=left>").arg(kHeadColour) + inFont(legend) +
                   QStringLiteral("</td></tr>"));
    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(headCell(QStringLiteral("left"), QStringLiteral("Title/<br>Session Date")));
    file.writeLine(headCell(QStringLiteral("left"), QStringLiteral("Report Links")));
    file.writeLine(headCell(QStringLiteral("center"), QStringLiteral("Number of Students<br> in Session")));
    file.writeLine(headCell(QStringLiteral("center"), QStringLiteral("Total Number of<br> Questions Asked")));
    file.writeLine(headCell(QStringLiteral("center"), QStringLiteral("Total Points<br> Available")));
    file.writeLine(headCell(QStringLiteral("center"), QStringLiteral("Session Average")));
    file.writeLine(QStringLiteral("</tr>"));

    for (int i = 1; i <= count; ++i) {
        const SessionFigures& figures = page.figures(i);
        // Only the summary page drops excluded sessions; the voting page lists them too. The test
        // stands before the progress call and the opening tag, so a dropped session leaves neither
        // a message nor a partial row.
        if (!kind.votingData && figures.deleted)
            continue;
        progress(2, kind.stepsText + QStringLiteral("2 Of 3") + ofSessions(QStringLiteral("Writing"), i, count));
        // Both links carry the session number i, not the position of the row on the page, so a
        // dropped session does not shift the targets of those after it.
        const QString link =
            kind.votingData
                ? QStringLiteral("<a href=\"") + reportsLink(page, QStringLiteral("SessionDetail_%1.html").arg(i)) +
                      QStringLiteral("\">Student Responses</a>")
                : QStringLiteral("<a href=\"") + reportsLink(page, QStringLiteral("SessionSummary_%1.html").arg(i)) +
                      QStringLiteral("\">Session Summary<br>and Question Data</a>");
        // Striping also goes by session number: with session 2 dropped, sessions 1 and 3 are
        // neighbours and both white.
        file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(i % 2 == 1 ? QStringLiteral("#FFFFFF") : QStringLiteral("#E4E4E4")));
        // termRowTitle returns raw text, so the title has to pass through htmlText before it goes
        // into the markup.
        file.writeLine(QStringLiteral("<th align=left>") +
                       inFont(htmlText(termRowTitle(course, i)) + QStringLiteral("<br>") +
                              htmlText(getSessionDate(course.sessionFileNames[static_cast<size_t>(i)]))) +
                       QStringLiteral("</th>"));
        file.writeLine(cell(QStringLiteral("center"), link));
        file.writeLine(cell(QStringLiteral("right"), QString::number(figures.voterCount)));
        file.writeLine(cell(QStringLiteral("right"), QString::number(figures.questionCount)));
        // The points come from the session's own figures, while the average's divisor comes from
        // sessionPoints. An excluded session on the voting page can thus show its points beside an
        // average of 0%.
        file.writeLine(cell(QStringLiteral("right"), tenthsText(figures)));
        file.writeLine(cell(QStringLiteral("right"), averagePercentage(figures.average, sessionPoints[static_cast<size_t>(i)])));
        file.writeLine(QStringLiteral("</tr>"));
    }
    file.writeLine(QStringLiteral("</table>"));
    // The bar reaches its maximum once the table is closed, just before the report's end is
    // written.
    progress(3, kind.finalText);
    file.writeReportEnd();
}

} // namespace

void writeTermSummary(ReportFile& file, const TermPage& page)
{
    writeTermPage(file, page, kTermSummary);
}

void writeStudentVotingData(ReportFile& file, const TermPage& page)
{
    writeTermPage(file, page, kVotingData);
}

} // namespace gradebook
