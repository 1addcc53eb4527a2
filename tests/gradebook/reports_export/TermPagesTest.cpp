#include "tests/gradebook/reports_export/ReportPagesFixture.h"

#include "gradebook/reports_export/ReportRun.h"

#include <gtest/gtest.h>

#include <QFile>

namespace gradebooktest {
namespace {

const QString kTermSummary = QStringLiteral("Term_Session Summary and Review.html");
const QString kVotingData = QStringLiteral("Student Voting Data.html");
const QString kTermReport = QStringLiteral("StudentTermReport.html");

QByteArray termGolden(const QString& relative)
{
    return fixtureBytes(QStringLiteral("reports_export/term-pages/") + relative);
}

// Writes the page beside the golden when ZV_UPDATE_GOLDEN names a folder, so that a change can
// be read side by side; the comparison itself never changes.
void compareWithTermGolden(const QByteArray& actual, const QString& relative)
{
    if (const QByteArray out = qgetenv("ZV_UPDATE_GOLDEN"); !out.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(out) + u'/' + relative.section(u'/', 0, -2));
        QFile file(QString::fromLocal8Bit(out) + u'/' + relative);
        if (file.open(QIODevice::WriteOnly))
            file.write(actual);
    }
    EXPECT_EQ(actual.toStdString(), termGolden(relative).toStdString()) << relative.toStdString();
}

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
    EXPECT_TRUE(course.harness.boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Options, TermPagesGolden,
                         ::testing::Values(TermOptionRow{"NamesAndId", 0, "option0"}, TermOptionRow{"IdOnly", 2, "option2"},
                                           TermOptionRow{"RemoteIdOnly", 4, "option4"}),
                         [](const ::testing::TestParamInfo<TermOptionRow>& row) { return std::string(row.param.name); });

TEST(TermPages, TermPagesUseTheFiguresTheSessionPagesLoaded)
{
    ReportCourse course;
    course.harness.state.window.studentIdentityOption = 0;
    (void)course.pages.loadExportFilter();
    for (int s = 1; s <= 2; ++s) {
        course.pages.writeSessionSummary(s);
        course.pages.writeSessionDetail(s);
    }
    // Logs emptied after their session pages are not read again by the term pages.
    course.harness.write(QStringLiteral("SessionData/L0809151030.csv"), "");
    course.harness.write(QStringLiteral("SessionData/L0809171030.csv"), "");
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

    EXPECT_EQ(course.coursePage(kTermSummary), termGolden(kTermSummary));
    EXPECT_EQ(course.coursePage(kVotingData), termGolden(kVotingData));
    EXPECT_EQ(course.page(kTermReport), termGolden(QStringLiteral("option0/") + kTermReport));
}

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
    EXPECT_FALSE(course.pageExists(QStringLiteral("SessionSummary_1.html")));
}

TEST(TermPages, ProgressTextsFollowEachPageStep)
{
    ReportCourse course;
    course.harness.progress.messages.clear();
    course.harness.progress.bars.clear();
    course.harness.state.window.studentIdentityOption = 4;
    (void)course.pages.loadExportFilter();
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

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
    ASSERT_EQ(course.harness.progress.bars.size(), expected.size());
    EXPECT_EQ(course.harness.progress.bars.at(3), std::make_pair(1, 3));
    EXPECT_EQ(course.harness.progress.bars.at(4), std::make_pair(2, 3));
    EXPECT_EQ(course.harness.progress.bars.at(19), std::make_pair(1, 2)) << "the student rows' bar";
    EXPECT_EQ(course.harness.progress.bars.last(), std::make_pair(3, 3));
}

TEST(TermPages, LockedTermSummaryStillWritesTheOtherTermPages)
{
    ReportCourse course;
    QDir(course.harness.course.folder()).mkpath(kTermSummary);
    course.runSessionPages(0);

    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text, QStringLiteral("Error opening html summary file"));
    EXPECT_EQ(course.coursePage(kVotingData), termGolden(kVotingData));
    EXPECT_EQ(course.page(kTermReport), termGolden(QStringLiteral("option0/") + kTermReport));
}

TEST(TermPages, UnreadableLogReadsAsAnEmptySessionAndIsNamedOnce)
{
    ReportCourse course;
    QFile::remove(course.harness.course.path(QStringLiteral("SessionData/L0809151030.csv")));
    course.runSessionPages(0);

    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text,
              gradebook::ReportRun::kUnreadableLogsText + QStringLiteral("\r\nL0809151030.csv"));
    // Session 1's row: no voters, no questions, no points; session 2 is still excluded, so the
    // term is worth nothing and the summary lists session 1 only.
    const QByteArray summary = course.coursePage(kTermSummary);
    EXPECT_TRUE(summary.contains("Total Number of Available Points for Term: <b>0.00</b>"));
    EXPECT_TRUE(summary.contains("<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0</font></td>\r\n"
                                 "<td align=right><font face=\"Trebuchet MS\">0% </font></td>\r\n"));
    EXPECT_FALSE(summary.contains("SessionSummary_2.html"));
    const QByteArray report = course.page(kTermReport);
    EXPECT_TRUE(report.contains("Total Number of Available Points for Term: <b> 1 </b>")) << "session 2's one point";
}

} // namespace
} // namespace gradebooktest
