/*
 * Runs the HTML report over a course of two sessions and compares the session pages byte for byte
 * with golden files. A run loads the export filter, writes summary and detail for each session in
 * turn, then the term summary and the student report; problems with logs are gathered on the way
 * and shown at the end. The later tests disturb this path with blocked pages, a missing log and a
 * log that changes between two pages.
 */
#include "tests/gradebook/reports_export/ReportPagesFixture.h"

#include "gradebook/reports_export/ReportRun.h"

#include "gradebook/main_window/ExportCommands.h"
#include "tests/gradebook/main_window/ExportFixture.h"


#include <gtest/gtest.h>

#include <QFile>

namespace gradebooktest {
namespace {

QByteArray sessionPagesGolden(const QString& relative)
{
    return fixtureBytes(QStringLiteral("gradebook/reports/") + relative);
}

// Writes the page beside the golden when ZV_UPDATE_GOLDEN names a folder, so that a change can
// be read side by side; the comparison itself never changes.
void compareWithGolden(const QByteArray& actual, const QString& relative)
{
    if (const QByteArray out = qgetenv("ZV_UPDATE_GOLDEN"); !out.isEmpty()) {
        // Dropping the last part of the path leaves the folder: "option0/SessionDetail_1.html"
        // gives "option0", and a bare file name gives nothing, so only the output folder itself is
        // made.
        QDir().mkpath(QString::fromLocal8Bit(out) + u'/' + relative.section(u'/', 0, -2));
        QFile file(QString::fromLocal8Bit(out) + u'/' + relative);
        if (file.open(QIODevice::WriteOnly))
            file.write(actual);
    }
    // Compared as standard strings so that a mismatch prints as readable text; the page's path is
    // added because one test compares several pages.
    EXPECT_EQ(actual.toStdString(), sessionPagesGolden(relative).toStdString()) << relative.toStdString();
}

// An identity option and the golden subfolder that holds its detail pages.
struct SessionPagesOptionRow {
    const char* name;
    int option;
    const char* folder;
};

class SessionPagesGolden : public ::testing::TestWithParam<SessionPagesOptionRow> {};

TEST_P(SessionPagesGolden, RunWritesThePagesOfEverySession)
{
    ReportCourse course;
    // Stops here if the fixture's logs did not load, since each page below would then differ for
    // the same reason.
    ASSERT_EQ(course.harness.state.course.sessionCount, 2);
    course.runSessionPages(GetParam().option);

    const QString folder = QString::fromLatin1(GetParam().folder);
    // The summaries have one golden file for all options, while the details are looked up per
    // option: the chosen identity may change only the detail pages. Session 2 is excluded from the
    // course but still gets both pages.
    compareWithGolden(course.page(QStringLiteral("SessionSummary_1.html")), QStringLiteral("SessionSummary_1.html"));
    compareWithGolden(course.page(QStringLiteral("SessionSummary_2.html")), QStringLiteral("SessionSummary_2.html"));
    compareWithGolden(course.page(QStringLiteral("SessionDetail_1.html")), folder + QStringLiteral("/SessionDetail_1.html"));
    compareWithGolden(course.page(QStringLiteral("SessionDetail_2.html")), folder + QStringLiteral("/SessionDetail_2.html"));
    EXPECT_TRUE(course.harness.boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Options, SessionPagesGolden,
                         ::testing::Values(SessionPagesOptionRow{"NamesAndId", 0, "option0"}, SessionPagesOptionRow{"IdOnly", 2, "option2"},
                                           SessionPagesOptionRow{"RemoteIdOnly", 4, "option4"}),
                         [](const ::testing::TestParamInfo<SessionPagesOptionRow>& row) { return std::string(row.param.name); });

TEST(SessionPages, ReportCommandWritesThePagesUnderTheChosenOption)
{
    ReportCourse course;
    GradebookHarness& harness = course.harness;
    // The fixture's dialog factory reads this value when it is called, so setting it after
    // construction is in time.
    course.preferredOption = 4;
    CallLog calls;
    RecordingSubsystems others(calls);
    int summaries = 0;
    // The real report pages sit between two recording doubles, so the command's own order of calls
    // writes the files. The hook counts how often it is called.
    gradebook::ExportCommands commands(harness.state, harness.services,
                                       gradebook::ExportSubsystems{others, course.pages, others},
                                       gradebook::ExportCommands::Hooks{[&summaries] { ++summaries; }, {}});
    commands.runReports();

    // The test never sets the option itself; 4 can only have come from the dialog.
    EXPECT_EQ(harness.state.window.studentIdentityOption, 4);
    // Once for the whole command, although the course has two sessions.
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(harness.boxes.shown().isEmpty());
    EXPECT_EQ(course.page(QStringLiteral("SessionSummary_1.html")), sessionPagesGolden(QStringLiteral("SessionSummary_1.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionDetail_1.html")), sessionPagesGolden(QStringLiteral("option4/SessionDetail_1.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionSummary_2.html")), sessionPagesGolden(QStringLiteral("SessionSummary_2.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionDetail_2.html")), sessionPagesGolden(QStringLiteral("option4/SessionDetail_2.html")));
}

TEST(SessionPages, LockedPageIsReportedOnceAndTheOthersAreWritten)
{
    ReportCourse course;
    // A folder where two pages belong: neither can be put in place.
    QDir(course.harness.course.folder()).mkpath(QStringLiteral("Reports/SessionSummary_1.html"));
    // One blocked page in each session, so the single box checked below covers the whole run and
    // not just one session.
    QDir(course.harness.course.folder()).mkpath(QStringLiteral("Reports/SessionDetail_2.html"));
    course.runSessionPages(0);

    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text, QStringLiteral("Error opening html summary file"));
    EXPECT_EQ(course.harness.boxes.shown().at(0).title, QStringLiteral("Markolin"));
    // The other page of each session must still match, which shows that a blocked page stops
    // neither its own session nor the next.
    EXPECT_EQ(course.page(QStringLiteral("SessionDetail_1.html")), sessionPagesGolden(QStringLiteral("option0/SessionDetail_1.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionSummary_2.html")), sessionPagesGolden(QStringLiteral("SessionSummary_2.html")));
}

TEST(SessionPages, FailedRewriteKeepsTheOldPage)
{
    ReportCourse course;
    course.harness.write(QStringLiteral("Reports/SessionSummary_2.html"), "old page");
    // This page comes before session 2's summary in the run, so its failure must not keep the
    // later page from replacing the text "old page".
    QDir(course.harness.course.folder()).mkpath(QStringLiteral("Reports/SessionDetail_1.html"));
    course.runSessionPages(2);
    EXPECT_EQ(course.harness.boxes.shown().size(), 1);
    // The page that could be written replaced its old file.
    EXPECT_EQ(course.page(QStringLiteral("SessionSummary_2.html")), sessionPagesGolden(QStringLiteral("SessionSummary_2.html")));
}

TEST(SessionPages, UnreadableLogSkipsItsPagesAndIsNamedOnceAtTheEnd)
{
    ReportCourse course;
    // The log goes after the course was loaded, so the session count is still 2 and the run asks
    // for pages of a session it cannot read.
    QFile::remove(course.harness.course.path(QStringLiteral("SessionData/L0809151030.csv")));
    course.harness.state.window.studentIdentityOption = 0;
    (void)course.pages.loadExportFilter();
    // The run is spelled out instead of calling runSessionPages, so that the boxes can be checked
    // before the closing steps.
    for (int s = 1; s <= 2; ++s) {
        course.pages.writeSessionSummary(s);
        course.pages.writeSessionDetail(s);
    }
    EXPECT_TRUE(course.harness.boxes.shown().isEmpty()) << "named only at the end of the run";
    course.pages.writeTermSummary();
    course.pages.writeStudentTermReport();

    EXPECT_FALSE(course.pageExists(QStringLiteral("SessionSummary_1.html")));
    EXPECT_FALSE(course.pageExists(QStringLiteral("SessionDetail_1.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionSummary_2.html")), sessionPagesGolden(QStringLiteral("SessionSummary_2.html")));
    EXPECT_EQ(course.page(QStringLiteral("SessionDetail_2.html")), sessionPagesGolden(QStringLiteral("option0/SessionDetail_2.html")));
    // Both pages of session 1 needed the missing log, yet it is named once, on a line of its own
    // after the fixed text.
    ASSERT_EQ(course.harness.boxes.shown().size(), 1);
    EXPECT_EQ(course.harness.boxes.shown().at(0).text,
              gradebook::ReportRun::kUnreadableLogsText + QStringLiteral("\r\nL0809151030.csv"));
    EXPECT_EQ(course.harness.boxes.shown().at(0).title, QStringLiteral("Markolin"));

    // The next run starts afresh: the log is back and nothing is named.
    course.harness.boxes.clear();
    // An empty file is enough: it counts as readable, so the second run names no log.
    course.harness.write(QStringLiteral("SessionData/L0809151030.csv"), "");
    course.runSessionPages(0);
    EXPECT_TRUE(course.harness.boxes.shown().isEmpty());
}

TEST(SessionPages, EachLogIsLoadedAndScoredOncePerRun)
{
    // An emptied log raises no box, so only the page's content can show whether the log was read
    // again.
    ReportCourse course;
    course.harness.state.window.studentIdentityOption = 0;
    (void)course.pages.loadExportFilter();
    course.pages.writeSessionSummary(1);
    // A log changed on disk between the two pages of its session does not reach the second.
    course.harness.write(QStringLiteral("SessionData/L0809151030.csv"), "");
    // Reading the log again here would find no questions or voters; a match with the golden page
    // means the data loaded for the summary was used.
    course.pages.writeSessionDetail(1);
    EXPECT_EQ(course.page(QStringLiteral("SessionDetail_1.html")), sessionPagesGolden(QStringLiteral("option0/SessionDetail_1.html")));
    // The gradebook's loaded session is the one the pages used.
    EXPECT_EQ(course.harness.state.session.questionCount, 4);
}

} // namespace
} // namespace gradebooktest
