/*
 * Checks the three term pages of a course's HTML export: term summary, student voting data and
 * student term report. One group of tests runs the export on a fixture course, then compares the
 * pages byte for byte with golden files or checks the progress texts and message boxes. The other
 * group uses FiguresCourse, which hands chosen session figures straight to the page writers, so
 * that rounding, exclusion and averages can be checked with small numbers. In both groups sessions
 * and students are numbered from 1, and entry 0 of a student's scores is the term total.
 */
#include "tests/gradebook/reports_export/ReportPagesFixture.h"

#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/ReportRun.h"
#include "gradebook/reports_export/StudentLabels.h"
#include "gradebook/reports_export/StudentTermReportPage.h"
#include "gradebook/reports_export/TermPage.h"
#include "gradebook/reports_export/TermSummaryPage.h"

#include <gtest/gtest.h>

#include <QFile>

namespace gradebooktest {
namespace {

// The first two pages are fetched with coursePage() and the third with page(), so a name has to be
// paired with the right lookup.
const QString kTermSummary = QStringLiteral("Term_Session Summary and Review.html");
const QString kVotingData = QStringLiteral("Student Voting Data.html");
const QString kTermReport = QStringLiteral("StudentTermReport.html");

// Goldens for the summary and the voting data lie directly in this folder; the term report has one
// in a subfolder for each option.
QByteArray termGolden(const QString& relative)
{
    return fixtureBytes(QStringLiteral("reports_export/term-pages/") + relative);
}

// Writes the page beside the golden when ZV_UPDATE_GOLDEN names a folder, so that a change can
// be read side by side; the comparison itself never changes.
void compareWithTermGolden(const QByteArray& actual, const QString& relative)
{
    // An unset and an empty variable count the same: nothing is written.
    if (const QByteArray out = qgetenv("ZV_UPDATE_GOLDEN"); !out.isEmpty()) {
        // Cuts the file name off to get the folder to create. "option0/StudentTermReport.html"
        // gives "option0"; a name without a slash gives an empty string, so only the base folder
        // is made.
        QDir().mkpath(QString::fromLocal8Bit(out) + u'/' + relative.section(u'/', 0, -2));
        QFile file(QString::fromLocal8Bit(out) + u'/' + relative);
        // A file that cannot be opened is passed over, because the copy is only an aid and the
        // comparison below still decides the test.
        if (file.open(QIODevice::WriteOnly))
            file.write(actual);
    }
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(actual.toStdString(), termGolden(relative).toStdString()) << relative.toStdString();
}

// Pairs a student identity option with the folder of its term report golden, the only one of the
// three pages that differs by option.
struct TermOptionRow {
    const char* name;
    int option;
    const char* folder;
};

class TermPagesGolden : public ::testing::TestWithParam<TermOptionRow> {};

TEST_P(TermPagesGolden, RunWritesTheThreeTermPages)
{
    ReportCourse course;
    course.runSessionPages(GetParam().option);

    // The term pages show no student, so they are one page under every option.
    compareWithTermGolden(course.coursePage(kTermSummary), kTermSummary);
    compareWithTermGolden(course.coursePage(kVotingData), kVotingData);
    compareWithTermGolden(course.page(kTermReport), QString::fromLatin1(GetParam().folder) + u'/' + kTermReport);
    // A run with readable logs and writable pages has nothing to tell the user, so no message box
    // may appear.
    EXPECT_TRUE(course.harness.boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Options, TermPagesGolden,
                         ::testing::Values(TermOptionRow{"NamesAndId", 0, "option0"}, TermOptionRow{"IdOnly", 2, "option2"},
                                           TermOptionRow{"RemoteIdOnly", 4, "option4"}),
                         [](const ::testing::TestParamInfo<TermOptionRow>& row) { return std::string(row.param.name); });

// Shows that the figures are kept between pages: the logs are emptied halfway, and the term pages
// must still match the goldens of a full run.
TEST(TermPages, TermPagesUseTheFiguresTheSessionPagesLoaded)
{
    ReportCourse course;
    course.harness.state.window.studentIdentityOption = 0;
    (void)course.pages.loadExportFilter();
    // Both pages are written for both sessions, so all figures are loaded before the logs are
    // emptied.
    for (int s = 1; s <= 2; ++s) {
        course.pages.writeSessionSummary(s);
        course.pages.writeSessionDetail(s);
    }
    // Logs emptied after their session pages are not read again by the term pages.
    course.harness.write(QStringLiteral("SessionData/L0809151030.csv"), "");
    course.harness.write(QStringLiteral("SessionData/L0809171030.csv"), "");
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

    // Had a term page read the logs again, it would have found empty files and its figures would
    // no longer match.
    EXPECT_EQ(course.coursePage(kTermSummary), termGolden(kTermSummary));
    EXPECT_EQ(course.coursePage(kVotingData), termGolden(kVotingData));
    EXPECT_EQ(course.page(kTermReport), termGolden(QStringLiteral("option0/") + kTermReport));
}

// The term pages must come out the same when no session page has loaded anything before them.
TEST(TermPages, TermPagesWithoutSessionPagesLoadTheLogsThemselves)
{
    ReportCourse course;
    course.harness.state.window.studentIdentityOption = 2;
    (void)course.pages.loadExportFilter();
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

    EXPECT_EQ(course.coursePage(kTermSummary), termGolden(kTermSummary));
    EXPECT_EQ(course.coursePage(kVotingData), termGolden(kVotingData));
    EXPECT_EQ(course.page(kTermReport), termGolden(QStringLiteral("option2/") + kTermReport));
    // Loading the logs for the term pages must not write session pages as a side effect.
    EXPECT_FALSE(course.pageExists(QStringLiteral("SessionSummary_1.html")));
}

TEST(TermPages, ProgressTextsFollowEachPageStep)
{
    ReportCourse course;
    // Cleared so that the list holds only what the calls below report.
    course.harness.progress.messages.clear();
    course.harness.progress.bars.clear();
    course.harness.state.window.studentIdentityOption = 4;
    (void)course.pages.loadExportFilter();
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

    // Order and wording must match exactly. Each of the three pages reports reading both sessions,
    // even though the figures are already loaded by the second page, and the term report adds one
    // message for each of the six students.
    const QStringList expected{
        QStringLiteral("Exporting Term Summary Steps 0 Of 3"),
        QStringLiteral("Exporting Term Summary Steps 0 Of 3 (Reading Sessions :- 1 Of 2)"),
        QStringLiteral("Exporting Term Summary Steps 0 Of 3 (Reading Sessions :- 2 Of 2)"),
        QStringLiteral("Exporting Term Summary Steps 1 Of 3"),
        QStringLiteral("Exporting Term Summary Steps 2 Of 3 (Writing Sessions :- 1 Of 2)"), // session 2 does not count
        QStringLiteral("Exporting Term Summary Steps 3 Of 3"),
        QStringLiteral("Exporting Student Voting Report Steps 0 Of 3"),
        QStringLiteral("Exporting Student Voting Report Steps 0 Of 3 (Reading Sessions :- 1 Of 2)"),
        QStringLiteral("Exporting Student Voting Report Steps 0 Of 3 (Reading Sessions :- 2 Of 2)"),
        QStringLiteral("Exporting Student Voting Report Steps 1 Of 3"),
        QStringLiteral("Exporting Student Voting Report Steps 2 Of 3 (Writing Sessions :- 1 Of 2)"),
        QStringLiteral("Exporting Student Voting Report Steps 2 Of 3 (Writing Sessions :- 2 Of 2)"),
        QStringLiteral("Finalizing Student Voting Report 3 Of 3"),
        QStringLiteral("Student Term Report Report 0 Of 3 (Reading Session(s)1 Of 2)"),
        QStringLiteral("Student Term Report Report 0 Of 3 (Reading Session(s)2 Of 2)"),
        QStringLiteral("Student Term Report Report 1 Of 3"),
        QStringLiteral("Student Term Report Report 1 Of 3 (Writing Session(s) 1 Of 2)"),
        QStringLiteral("Student Term Report Report 1 Of 3 (Writing Session(s) 2 Of 2)"),
        QStringLiteral("Student Term Report Report 0 Of 3"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info1 Of 6)"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info2 Of 6)"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info3 Of 6)"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info4 Of 6)"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info5 Of 6)"),
        QStringLiteral("Student Term Report Report 2 Of 3 (Writing Student(s) Info6 Of 6)"),
        QStringLiteral("Finalizing Report"),
    };
    EXPECT_EQ(course.harness.progress.messages, expected);
    // There is one bar for each message. The size is asserted first because the checks below use
    // fixed indexes up to 19.
    ASSERT_EQ(course.harness.progress.bars.size(), expected.size());
    // Index 3 is "Steps 1 Of 3" and index 4 "Steps 2 Of 3", so the bar follows the step and not
    // the session count in brackets.
    EXPECT_EQ(course.harness.progress.bars.at(3), std::make_pair(1, 3));
    EXPECT_EQ(course.harness.progress.bars.at(4), std::make_pair(2, 3));
    // Index 19 is the first student's message. Its text counts 1 Of 6, but the bar stands at 1 of
    // 2. Adding or removing an earlier message shifts this index.
    EXPECT_EQ(course.harness.progress.bars.at(19), std::make_pair(1, 2)) << "the student rows' bar";
    EXPECT_EQ(course.harness.progress.bars.last(), std::make_pair(3, 3));
}

TEST(TermPages, LockedTermSummaryStillWritesTheOtherTermPages)
{
    ReportCourse course;
    // A folder with the page's name makes opening the file for writing fail, which works on every
    // platform without changing permissions.
    QDir(course.harness.course.folder()).mkpath(kTermSummary);
    course.runSessionPages(0);

    // Asserted so that at(0) below has a box to read. One failed page gives one message and does
    // not stop the other two.
    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text, QStringLiteral("Error opening html summary file"));
    EXPECT_EQ(course.coursePage(kVotingData), termGolden(kVotingData));
    EXPECT_EQ(course.page(kTermReport), termGolden(QStringLiteral("option0/") + kTermReport));
}

TEST(TermPages, UnreadableLogReadsAsAnEmptySessionAndIsNamedOnce)
{
    ReportCourse course;
    // Removed before the run, so no page has figures for session 1 from an earlier read.
    QFile::remove(course.harness.course.path(QStringLiteral("SessionData/L0809151030.csv")));
    course.runSessionPages(0);

    // Several pages need the missing log, yet the user is told once, with the file name on its own
    // line.
    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text,
              gradebook::ReportRun::kUnreadableLogsText + QStringLiteral("\r\nL0809151030.csv"));
    // Session 1's row: no voters, no questions, no points; session 2 is still excluded, so the
    // term is worth nothing and the summary lists session 1 only.
    const QByteArray summary = course.coursePage(kTermSummary);
    EXPECT_TRUE(summary.contains("Total Number of Available Points for Term: <b>0.00</b>"));
    // Four cells in a row: voters, questions, points and average. Without points there is nothing
    // to divide by, and the average reads "0% " with no decimals.
    EXPECT_TRUE(summary.contains("<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0% </font></td>\r\n"));
    EXPECT_FALSE(summary.contains("SessionSummary_2.html"));
    const QByteArray report = course.page(kTermReport);
    // The term report's total includes the excluded session 2, while the summary above shows 0.00
    // for the same course.
    EXPECT_TRUE(report.contains("Total Number of Available Points for Term: <b> 1 </b>")) << "session 2's one point";
}

// A course of sessions with figures given outright, dated 15 September 2008.
struct FiguresCourse {
    explicit FiguresCourse(const std::vector<gradebook::SessionFigures>& sessions)
    {
        // Fills index 0, which no session uses, so that a session's number is also its index in
        // the vector.
        figures.push_back({});
        for (const gradebook::SessionFigures& session : sessions) {
            figures.push_back(session);
            ++course.sessionCount;
            // Each session gets the same file name and so the same date; the tests tell sessions
            // apart by number and figures.
            course.sessionFileNames[static_cast<size_t>(course.sessionCount)] = QStringLiteral("L0809151030.csv");
        }
    }

    // The page looks figures up through a callback that holds this object's address, so the
    // FiguresCourse must outlive the page. at() throws on a session number that does not exist.
    [[nodiscard]] gradebook::TermPage page() const
    {
        return gradebook::TermPage{course, QStringLiteral("Course"),
                                   [this](int i) -> const gradebook::SessionFigures& { return figures.at(static_cast<size_t>(i)); },
                                   {}};
    }

    gradebook::CourseData course;
    std::vector<gradebook::SessionFigures> figures;
};

gradebook::SessionFigures worth(double maxPoints, double participation, double average, bool deleted = false)
{
    // The struct takes the average before the participation points, the reverse of this function's
    // parameters. Both are double, so a swap would compile unnoticed.
    return gradebook::SessionFigures{3, 2, maxPoints, average, participation, deleted};
}

// Joins the points cell and the average cell that follows it, so a match proves that both stand in
// the same row. The space after the percent sign is part of the expected text.
QByteArray figureCells(const char* points, const char* average)
{
    return QByteArray("<td align=right><font face=\"Trebuchet MS\">") + points +
           "</font></td>\r\n<td align=right><font face=\"Trebuchet MS\">" + average + "</font></td>\r\n";
}

struct SessionRowCase {
    const char* name;
    double maxPoints;
    double participation;
    // Given in points, not percent: 2.2 of 5 points is shown as 44.00%.
    double average;
    const char* points;     // Total Points Available
    const char* percentage; // Session Average
};

class TermSummaryRow : public ::testing::TestWithParam<SessionRowCase> {};

// Both pages must show the same two cells for a session, so each case runs through both writers.
TEST_P(TermSummaryRow, ShowsPointsInTenthsAndTheAverageAsAShareOfThem)
{
    const SessionRowCase& row = GetParam();
    const FiguresCourse course({worth(row.maxPoints, row.participation, row.average)});
    for (const bool votingData : {false, true}) {
        // A new file for each page, so that cells from one page cannot satisfy the check on the
        // other.
        gradebook::ReportFile file;
        if (votingData)
            gradebook::writeStudentVotingData(file, course.page());
        else
            gradebook::writeTermSummary(file, course.page());
        EXPECT_TRUE(file.bytes().contains(figureCells(row.points, row.percentage)))
            << (votingData ? "voting data" : "term summary") << "\n" << file.bytes().toStdString();
    }
}

// Points are maxPoints plus participation. If they round to 0 the average is "0% "; otherwise it
// is divided by the unrounded points, as in 2.2 / (4 + 1) = 44.00% and 1 / 1.4 = 71.43%. For that
// test 0.5 rounds to 0 and 1.5 to 2, halves going to the even number, while the points shown round
// half up: 2.25 becomes 2.3.
INSTANTIATE_TEST_SUITE_P(
    Figures, TermSummaryRow,
    ::testing::Values(SessionRowCase{"WholePoints", 4, 1, 2.2, "5", "44.00% "},
                      // Points that round to 1 divide too (as every P of 1 or more does).
                      SessionRowCase{"OnePointFourDivides", 1.4, 0, 1, "1.4", "71.43% "},
                      SessionRowCase{"HalfAPointRoundsToNothing", 0.5, 0, 0.5, "0.5", "0% "},
                      SessionRowCase{"OneAndAHalfRoundsToTwo", 1.5, 0, 0.75, "1.5", "50.00% "},
                      SessionRowCase{"TenthsRoundHalfUp", 2.25, 0, 0, "2.3", "0.00% "},
                      SessionRowCase{"NothingToEarn", 1e-10, 0, 0, "0", "0% "}),
    [](const ::testing::TestParamInfo<SessionRowCase>& row) { return std::string(row.param.name); });

TEST(TermPages, ExcludedSessionsLeaveTheTermSummaryAndShowNoAverageOnTheVotingData)
{
    // Sessions 1, 2 and 4 count, 3 is excluded; the term is worth 12.75.
    const FiguresCourse course({worth(4, 1, 2, false), worth(4, 0, 2, false), worth(9, 0, 6, true), worth(3.75, 0, 3, false)});
    gradebook::ReportFile summary;
    gradebook::writeTermSummary(summary, course.page());
    const QByteArray term = summary.bytes();
    // The total is (4 + 1) + 4 + 3.75 = 12.75, without the 9 points of session 3. The session
    // count below it still includes that session.
    EXPECT_TRUE(term.contains("Total Number of Available Points for Term: <b>12.75</b><br>"));
    EXPECT_TRUE(term.contains("Total Number of Sessions: <b> 4 </b>"));
    EXPECT_FALSE(term.contains("SessionSummary_3.html"));
    // Rows coloured by session index: white, grey, then grey again after the gap.
    const qsizetype first = term.indexOf("<tr bgcolor=\"#FFFFFF\">");
    const qsizetype second = term.indexOf("<tr bgcolor=\"#E4E4E4\">", first);
    // Starts one character after the second row, since a search from its own position would find
    // the same row again.
    const qsizetype fourth = term.indexOf("<tr bgcolor=\"#E4E4E4\">", second + 1);
    // indexOf() gives -1 for a missing row, so these asserts check that the rows exist as well as
    // their order.
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    ASSERT_GT(fourth, second);
    EXPECT_TRUE(term.mid(fourth).contains("SessionSummary_4.html"));

    gradebook::ReportFile voting;
    gradebook::writeStudentVotingData(voting, course.page());
    const QByteArray data = voting.bytes();
    EXPECT_TRUE(data.contains("Total Number of Available Points for Term: <b> 12 </b><br>"));
    // Unlike the summary, the voting data lists the excluded session, with its 9 points.
    EXPECT_TRUE(data.contains("SessionDetail_3.html"));
    EXPECT_TRUE(data.contains(figureCells("9", "0% "))) << "the excluded session is worth nothing to the term";
    // 3.75 points are shown as 3.8, but the average is taken from the unrounded value: 3 / 3.75 =
    // 80.00%.
    EXPECT_TRUE(data.contains(figureCells("3.8", "80.00% ")));
}

struct TermReportCase {
    const char* name;
    std::vector<double> sessionPoints; // one session of each worth, all counted
    double sessionScore;               // the student's score in each session
    // Two more than the number of sessions: 2 without any, 3 for one and 4 for two.
    const char* span;                  // the summary cell's colspan, in print form
    const char* percentage;
    const char* firstSessionCell;      // "" without sessions
};

class TermReportRow : public ::testing::TestWithParam<TermReportCase> {};

TEST_P(TermReportRow, ShowsScoresUnroundedAndTheShareOfTheTerm)
{
    const TermReportCase& row = GetParam();
    std::vector<gradebook::SessionFigures> sessions;
    for (const double points : row.sessionPoints)
        sessions.push_back(worth(points, 0, 0));
    FiguresCourse course(sessions);
    course.course.studentCount = 1;
    gradebook::StudentRecord& student = course.course.row(1);
    student.id = QStringLiteral("S1");
    // Fills the row as if the student had voted in each session, adding every score to entry 0.
    // Two sessions of 2/3 give a total of 4/3.
    for (int j = 1; j <= course.course.sessionCount; ++j) {
        student.voted[static_cast<size_t>(j)] = true;
        student.score[static_cast<size_t>(j)] = row.sessionScore;
        student.score[0] += row.sessionScore;
    }
    GradebookHarness harness;
    // Option 2 labels students by ID only, so the report shows "S1" itself, which is checked
    // below.
    const gradebook::StudentLabels labels(harness.state.roster, harness.state.registrations, 2);
    gradebook::ReportFile file;
    gradebook::writeStudentTermReport(file, course.page(), labels);
    const QByteArray page = file.bytes();

    EXPECT_TRUE(page.contains(QByteArray("<tr><td colspan=") + row.span + " align=left>")) << page.toStdString();
    EXPECT_TRUE(page.contains(QByteArray("<td align=center><font face=\"Trebuchet MS\">") + row.percentage + "</font></td>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("<b><font color=\"#0000FF\">S1</font></b><br>Total: ")) << "the ID itself, bold";
    // Without sessions there is no score cell to look for, and the case marks this with an empty
    // string.
    if (*row.firstSessionCell != 0) {
        EXPECT_TRUE(page.contains(QByteArray("<td align=center><font face=\"Trebuchet MS\">") + row.firstSessionCell +
                                  "</font></td>"))
            << page.toStdString();
    }
}

// The term's worth decides the share as a session's points do. A term worth 0.4 rounds to 0 and
// shows "0% ", while 0.6 rounds to 1 and gives 0.3 / 0.6 = 50.00%. Two scores of 2/3 out of 2
// points give 66.67%. The score cells are not rounded to tenths: they drop the zero before the
// point and print up to 15 digits.
INSTANTIATE_TEST_SUITE_P(
    Figures, TermReportRow,
    ::testing::Values(TermReportCase{"NoSessions", {}, 0, " 2 ", "0% ", ""},
                      TermReportCase{"TermWorthFourTenths", {0.4}, 0.2, " 3 ", "0% ", " .2 "},
                      TermReportCase{"TermWorthSixTenths", {0.6}, 0.3, " 3 ", "50.00% ", " .3 "},
                      TermReportCase{"TwoThirdsOfAPoint", {1, 1}, 2.0 / 3, " 4 ", "66.67% ", " .666666666666667 "}),
    [](const ::testing::TestParamInfo<TermReportCase>& row) { return std::string(row.param.name); });

// S1 has 7 and S3 has 2, while S2 is left at 0 and out of the average: (7 + 2) / 2 = 4.50, where
// counting all three rows would give 3.00.
TEST(TermPages, StudentAverageCountsOnlyRowsWithATermTotal)
{
    FiguresCourse course({worth(10, 0, 0)});
    course.course.studentCount = 3;
    course.course.row(1).id = QStringLiteral("S1");
    // Only the term total is set. The test marks no student as having voted, which is why the
    // session cells are expected to read NV.
    course.course.row(1).score[0] = 7;
    course.course.row(2).id = QStringLiteral("S2");
    course.course.row(3).id = QStringLiteral("S3");
    course.course.row(3).score[0] = 2;
    GradebookHarness harness;
    const gradebook::StudentLabels labels(harness.state.roster, harness.state.registrations, 0);
    gradebook::ReportFile file;
    gradebook::writeStudentTermReport(file, course.page(), labels);
    EXPECT_TRUE(file.bytes().contains("Student Average: <b>4.50</b><br>"));
    EXPECT_TRUE(file.bytes().contains("<td align=center><font face=\"Trebuchet MS\"><i>NV</i></font></td>"));
}

} // namespace
} // namespace gradebooktest
