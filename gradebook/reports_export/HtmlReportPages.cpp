/*
 * Builds the HTML report pages of one run and saves them in the course folder or its Reports
 * subfolder. A page method fills a ReportFile from the shared gradebook state and hands it to
 * savePage, which notes a failed write on the run and lets the following pages go on. Session
 * pages first load their session into that state, while term pages pull their figures from the run
 * through callbacks. The student term report has to come last, because it closes the run.
 */
#include "gradebook/reports_export/HtmlReportPages.h"

#include "gradebook/reports_export/ReportFile.h"
#include "gradebook/reports_export/SessionDetailPage.h"
#include "gradebook/reports_export/SessionSummaryPage.h"
#include "gradebook/reports_export/StudentTermReportPage.h"
#include "gradebook/reports_export/TermPage.h"
#include "gradebook/reports_export/TermSummaryPage.h"

#include "gradebook/course_data/Progress.h"

#include "gradebook/main_window/GradebookState.h"

#include "foundation/Paths.h"

namespace gradebook {

HtmlReportPages::HtmlReportPages(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress,
                                 ExportFilterLoader loadFilter, foundation::WholeFileSaver save)
    : state_(state), messages_(messages), progress_(progress), loadFilter_(std::move(loadFilter)),
      save_(std::move(save))
{
}

std::unique_ptr<ExportFilterDialog> HtmlReportPages::loadExportFilter()
{
    // The command loads the dialog once per run, before any page: the previous run is over.
    run_.reset();
    // No run is begun here; the first page that needs one begins it through run().
    return loadFilter_ ? loadFilter_() : nullptr;
}

void HtmlReportPages::beginRun()
{
    run_ = std::make_unique<ReportRun>(
        ReportRun::Services{state_.context, state_.parameters, state_.registrations, state_.roster, state_.session,
                            state_.awards, messages_},
        state_.window.studentIdentityOption);
}

void HtmlReportPages::endRun()
{
    // finish() needs the run alive, so it comes before the reset; with no run in progress, a
    // further call does nothing.
    if (run_)
        run_->finish();
    run_.reset();
}

ReportRun& HtmlReportPages::run()
{
    if (!run_)
        beginRun();
    return *run_;
}

bool HtmlReportPages::prepareSession(int session)
{
    // Session 0 is refused along with numbers past sessionCount, so a file name is looked up only
    // for a session the course counts.
    if (session < 1 || session > state_.course.sessionCount)
        return false;
    return run().loadScoredSession(session, state_.course.sessionFileNames[static_cast<size_t>(session)]);
}

void HtmlReportPages::savePage(const ReportFile& file, const QString& path)
{
    const auto writer = [&file](QIODevice& device) { return file.writeTo(device); };
    if (!(save_ ? save_(path, writer) : file.save(path)))
        run().pageFailed();
}

void HtmlReportPages::writeSessionSummary(int session)
{
    // The page is built from state_.session, so the load has to come first; when it fails, no page
    // is saved.
    if (!prepareSession(session))
        return;
    ReportFile file;
    gradebook::writeSessionSummary(file, SessionPage{state_.session, state_.course, session});
    savePage(file, foundation::joinPath(state_.context.courseFolder,
                                        QStringLiteral("Reports/SessionSummary_%1.html").arg(session)));
}

void HtmlReportPages::writeSessionDetail(int session)
{
    if (!prepareSession(session))
        return;
    ReportFile file;
    gradebook::writeSessionDetail(file, SessionPage{state_.session, state_.course, session}, run().labels());
    savePage(file, foundation::joinPath(state_.context.courseFolder,
                                        QStringLiteral("Reports/SessionDetail_%1.html").arg(session)));
}

TermPage HtmlReportPages::termPage()
{
    ReportRun& current = run();
    const CourseData& course = state_.course;
    // The callbacks hold the run by reference, so a TermPage must not be used after endRun. The
    // spelled-out return type hands the run's figures on by reference, where a deduced one would
    // copy them.
    return TermPage{course, state_.courseFolderName,
                    [&current, &course](int session) -> const SessionFigures& {
                        return current.sessionFigures(session, course.sessionFileNames[static_cast<size_t>(session)]);
                    },
                    [this](int value, int maximum, const QString& text) {
                        progress_.showProgressMessage(text);
                        (void)progress_.drawProgressBar(value, maximum);
                    }};
}

void HtmlReportPages::writeTermSummary()
{
    const TermPage page = termPage();
    {
        ReportFile file;
        gradebook::writeTermSummary(file, page);
        savePage(file, foundation::joinPath(state_.context.courseFolder,
                                            QStringLiteral("Term_Session Summary and Review.html")));
    }
    // Written even when the term summary could not be.
    ReportFile file;
    gradebook::writeStudentVotingData(file, page);
    savePage(file, foundation::joinPath(state_.context.courseFolder, QStringLiteral("Student Voting Data.html")));
}

void HtmlReportPages::writeStudentTermReport()
{
    {
        ReportFile file;
        // Both arguments reach the same run: whichever is evaluated first begins it if there is
        // none.
        gradebook::writeStudentTermReport(file, termPage(), run().labels());
        savePage(file, foundation::joinPath(state_.context.courseFolder, QStringLiteral("Reports/StudentTermReport.html")));
    }
    // The last page of a run.
    endRun();
}

} // namespace gradebook
