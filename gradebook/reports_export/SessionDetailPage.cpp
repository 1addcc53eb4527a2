/*
 * Writes the page that shows, student by student, how a session was answered. writeSessionDetail
 * puts out the session's facts, the legend and a heading row, then prepares a lookup from ID to
 * voter line and the encoded answer cells before it walks the students table once. A student's own
 * row tells whether they voted and what they scored, while the answers come from the voter line
 * with the same ID key. The heading row and the answer cells pass over questions by the same
 * isShownQuestion test, which keeps the columns aligned.
 */
#include "gradebook/reports_export/SessionDetailPage.h"

#include "gradebook/reports_export/HtmlText.h"
#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/StudentLabels.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/SessionModel.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace gradebook {

namespace {

const QString kHeadColour = QStringLiteral("#FFFDA6");

QString line(const QString& label, const QString& value)
{
    // The label goes in as it stands, so it may hold markup; the value passes through htmlText
    // first.
    return label + QStringLiteral("<b>") + htmlText(value) + QStringLiteral("</b><br>");
}

// The character c + 1 of " ABCDE ": a blank for 0 and 6, A..E for 1..5, nothing beyond.
QString answerLetter(int code)
{
    static const QString kLetters = QStringLiteral(" ABCDE ");
    return code >= 0 && code < kLetters.size() ? QString(kLetters.at(code)) : QString();
}

// Builds one complete answer cell, testing in this order: anonymous, no letter, no correct answer
// set, then right or wrong. With correctAnswer 2, code 2 gives a bold green B and code 3 a bold
// red C; with correctAnswer 0 both letters are black.
QString answerCell(int code, int correctAnswer)
{
    QString markup;
    if (code == kAnonymous) {
        markup = QStringLiteral("<font color=\"#000000\">AP</font>");
    } else if (!isLetterAnswer(code)) {
        markup = QStringLiteral("<i><font color=\"#000000\">NV</font></i>");
    } else if (correctAnswer < 1) {
        markup = QStringLiteral("<font color=\"#000000\">") + answerLetter(code) + QStringLiteral("</font>");
    } else {
        const bool right = foundation::compareKey(answerLetter(code)) == foundation::compareKey(answerLetter(correctAnswer));
        markup = QStringLiteral("<b><font color=\"%1\">").arg(right ? QStringLiteral("#339900") : QStringLiteral("#FF0000")) +
                 answerLetter(code) + QStringLiteral("</font></b>");
    }
    return QStringLiteral("<td align=center>") + inFont(markup) + QStringLiteral("</td>");
}

} // namespace

void writeSessionDetail(ReportFile& file, const SessionPage& page, const StudentLabels& labels)
{
    const LoadedSession& session = page.session;
    const QuestionRecord& sessionRow = session.question(0);
    const int questionCount = session.questionCount;
    double available = session.scoringSettings.participation + sessionRow.maxPoints;
    // Stands in for zero so that the percentage in the student rows never divides by it; a score
    // of 0 still comes out as 0.
    if (available == 0)
        available = 0.0001;
    // The first fact cell takes about half of the questionCount + 2 columns, three at most, and
    // the second takes the rest. One question gives 1.5, rounded to 2, and leaves 1; three
    // questions give 2.5, rounded to the even 2, and leave 3; ten questions give 6, cut to 3, and
    // leave 9. Even without questions each cell keeps a span of 1.
    const int lead = std::min(3, static_cast<int>(foundation::roundHalfEven((questionCount + 2) / 2.0)));
    const SessionFacts facts = sessionFacts(page);

    file.writeReportHeader(QStringLiteral("Student Session ") + getSessionTitle(page.course, page.index),
                           page.course.courseDisplayName);
    file.writeLine(QStringLiteral("<table border=4 cellpadding=6>"));
    file.writeLine(QStringLiteral("<tr>"));
    file.writeLine(QStringLiteral("<td colspan=%1 align=left>").arg(lead) +
                   inFont(QStringLiteral("Date <b><font color=\"#0000FF\">") + htmlText(facts.date) +
                          QStringLiteral("</font></b><br>") + line(QStringLiteral("Number of Students: "), facts.numberOfStudents) +
                          line(QStringLiteral("Total Questions: "), facts.totalQuestions) +
                          line(QStringLiteral("Total Points Available: "), facts.totalPointsAvailable) +
                          line(QStringLiteral("Session Average: "), facts.sessionAverage)) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("<td colspan=%1 align=left>").arg(questionCount + 2 - lead) +
                   inFont(line(QStringLiteral("Questions Asked: "), facts.questionsAsked) +
                          line(QStringLiteral("Questions Deleted: "), facts.questionsDeleted) +
                          line(QStringLiteral("Participation Points Available: "), facts.participationPoints) +
                          line(QStringLiteral("Performance Points Available: "), foundation::fixedText(sessionRow.maxPoints, 2))) +
                   QStringLiteral("</td>"));
    file.writeLine(QStringLiteral("</tr>"));
    file.writeLine(QStringLiteral("<tr><td colspan=%1 bgcolor=\"%2\" align=left>").arg(questionCount + 2).arg(kHeadColour) +
                   inFont(QStringLiteral("<b>NV = No votes collected </b><br><b>AP = Anonymous Polling </b><br><b>Session "
                                         "Average = Calculation based only on students who voted in this session.</b><br><br>"
                                         "<b>Student vote selection (color coding applies only if you have specified a correct "
                                         "answer)</b><br><b>Bold Green = Correct answer</b><br><b>Bold Red = Incorrect "
                                         "answer</b><br><b>Black = Correct answer not designated</b>")) +
                   QStringLiteral("</td></tr>"));

    file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(kHeadColour));
    file.writeLine(QStringLiteral("<th bgcolor=\"%1\" align=left>").arg(kHeadColour) +
                   inFont(QStringLiteral("Student Info/Total ")) + QStringLiteral("</th>"));
    file.writeLine(QStringLiteral("<th align=center>") + inFont(QStringLiteral("Average")) + QStringLiteral("</th>"));
    for (int q = 1; q <= questionCount; ++q) {
        const QuestionRecord& question = session.question(q);
        if (!isShownQuestion(question))
            continue;
        // Points at the anchor writeQuestionSummary puts before the question's section: question 5
        // of session 3 links to SessionSummary_3.html#Q5. The title is joined on after arg has
        // run, so a percent sign in it is not taken for a place marker.
        file.writeLine(QStringLiteral("<th align=center>") +
                       inFont(QStringLiteral("<a href=\"../Reports/SessionSummary_%1.html#Q%2\"><font color=\"#0000FF\">")
                                  .arg(page.index)
                                  .arg(q) +
                              htmlText(displayTitle(question)) + QStringLiteral("</font></a>")) +
                       QStringLiteral("</th>"));
    }
    file.writeLine(QStringLiteral("</tr>"));

    // The first voter line of each ID, as a scan from the first voter would find it.
    QHash<QString, int> voters;
    voters.reserve(session.voterCount);
    for (int v = session.voterCount; v >= 1; --v)
        voters[foundation::compareKey(session.voter(v).id)] = v;

    // Every cell a shown question's answers can take, encoded once: a page of 4000 students
    // writes each of them thousands of times. A code outside 0..7 is no vote, as 0 is.
    constexpr int kCodes = 8;
    std::vector<std::pair<int, std::array<QByteArray, kCodes>>> shownCells;
    for (int q = 1; q <= questionCount; ++q) {
        const QuestionRecord& question = session.question(q);
        if (!isShownQuestion(question))
            continue;
        std::array<QByteArray, kCodes> cells;
        for (int code = 0; code < kCodes; ++code)
            cells[static_cast<size_t>(code)] = ReportFile::encodedLine(answerCell(code, question.correctAnswer));
        shownCells.emplace_back(q, std::move(cells));
    }

    // Starts from 512 bytes for what a row holds besides its answer cells, and takes the no-vote
    // cell as the measure of those, since their length varies with the code.
    qsizetype rowBytes = 512;
    for (const auto& shown : shownCells)
        rowBytes += shown.second[0].size();
    // A row per voter of the session at most.
    file.reserve(file.bytes().size() + rowBytes * std::min(session.voterCount, page.course.studentCount) + 1024);

    const size_t column = static_cast<size_t>(page.index);
    int written = 0;
    for (int r = 1; r <= page.course.studentCount; ++r) {
        const StudentRecord& row = page.course.row(r);
        // The tests that skip a student all come before the row's opening tag, so a skipped
        // student leaves nothing in the table and does not disturb the alternating colours, which
        // follow the count of rows written.
        if (!row.voted[column])
            continue;
        const bool ghost = row.id.startsWith(u'#');
        QString label;
        // Option 2 and IDs that begin with # show the ID itself, so no label is asked for. Under
        // option 4 a student whose label is blank is left out of the page, even though they voted.
        if (!ghost && labels.option() != 2) {
            label = labels.getReportStudentName(row.id);
            if (labels.option() == 4 && foundation::trimBlanks(label).isEmpty())
                continue;
        }
        // The key must be made by compareKey here as it was when the map was filled. A student
        // marked as voted but without a voter line gets no row.
        const auto voter = voters.constFind(foundation::compareKey(row.id));
        if (voter == voters.constEnd())
            continue;
        const VoterRecord& record = session.voter(voter.value());

        file.writeLine(QStringLiteral("<tr bgcolor=\"%1\">").arg(written % 2 == 0 ? QStringLiteral("#FFFFFF") : QStringLiteral("#E4E4E4")));
        ++written;
        const QString total = QStringLiteral("<br>Total: ") + foundation::fixedText(row.score[column], 2);
        QString student;
        if (ghost)
            student = QStringLiteral("<font color=\"#FF0000\">") + htmlText(row.id) + QStringLiteral("</font>");
        else if (labels.option() == 2)
            student = QStringLiteral("<font color=\"#0000FF\">") + htmlText(row.id) + QStringLiteral("</font>");
        else
            student = QStringLiteral("<b><font color=\"#0000FF\">") + htmlText(label) + QStringLiteral("</font></b>");
        file.writeLine(QStringLiteral("<td align=left>") + inFont(student + total) + QStringLiteral("</td>"));
        // A score of 7.5 with 10 points available gives 75.00%. A negative sum of available points
        // gives 0.00% instead.
        const QString average = available > 0 ? foundation::fixedText(row.score[column] * 100 / available, 2) + QStringLiteral("% ")
                                              : QStringLiteral("0.00% ");
        file.writeLine(QStringLiteral("<td align=center>") + inFont(average) + QStringLiteral("</td>"));
        for (const auto& [q, cells] : shownCells) {
            const int code = record.answer(q);
            file.writeEncodedLine(cells[static_cast<size_t>(code >= 0 && code < kCodes ? code : 0)]);
        }
        file.writeLine(QStringLiteral("</tr>"));
    }
    file.writeLine(QStringLiteral("</table>"));
    file.writeReportEnd();
}

} // namespace gradebook
