#pragma once

#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/ReportRun.h"

#include "foundation/SaveFile.h"

#include <functional>
#include <memory>

namespace gradebook {

struct GradebookState;
class ProgressSink;
class ReportFile;
struct TermPage;

// The report run's pages as the main window's command calls them (ReportPages). A run starts
// when the command loads the display-preference dialog and ends after its last page: then
// one message names the session logs that could not be read. Each page goes to a temporary
// file renamed over the old page; a page that cannot be written keeps the old one, and the
// first such page of a run says "Error opening html summary file".
//
// The term pages read each session's figures from the run, so a run loads and scores every
// log once; they report their steps on the progress window.
class HtmlReportPages final : public ReportPages {
public:
    // frmGeneralExportFilter, built by its own window code.
    using ExportFilterLoader = std::function<std::unique_ptr<ExportFilterDialog>()>;

    // `save` writes each page; left empty, a page takes the safe save (a benchmark puts in one
    // that does not wait for the disk, to time that wait apart).
    HtmlReportPages(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress,
                    ExportFilterLoader loadFilter, foundation::WholeFileSaver save = {});

    [[nodiscard]] std::unique_ptr<ExportFilterDialog> loadExportFilter() override;
    void writeSessionSummary(int session) override;
    void writeSessionDetail(int session) override;
    void writeTermSummary() override;
    void writeStudentTermReport() override;

    // The run's start and end, for callers that drive the pages without the command: the
    // start takes the state's studentIdentityOption, the end shows the unreadable logs.
    void beginRun();
    void endRun();

private:
    // The run in progress; one is begun when a page comes without it.
    ReportRun& run();
    // Loads and scores the session for its page; false when its log could not be read.
    [[nodiscard]] bool prepareSession(int session);
    void savePage(const ReportFile& file, const QString& path);
    [[nodiscard]] TermPage termPage();

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    ProgressSink& progress_;
    ExportFilterLoader loadFilter_;
    foundation::WholeFileSaver save_;
    std::unique_ptr<ReportRun> run_;
};

} // namespace gradebook
