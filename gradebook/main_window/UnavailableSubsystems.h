#pragma once

#include "gradebook/main_window/GradeExporters.h"
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/main_window/WebSyncWindows.h"

#include <QString>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct MainWindowState;

// Stands in for the grade exports, the report pages and the web registration sync windows
// until they are built: every command that reaches them says, in one box titled "Markolin",
// that it is not available yet, and nothing is written or changed.
// - An exporter names the command that ran it (Export All or Export Selected, which fullUpload
//   tells apart).
// - The report run's display-preference dialog gives the answer and closes as Cancel, so the
//   run stops before the progress window; the page writers are never reached.
// - The two registration lookups give the answer and close as cancelled; the web-voter sync
//   that may follow them closes silently, the command having answered already.
class UnavailableSubsystems final : public GradeExporters, public ReportPages, public WebSyncWindows {
public:
    static const QString kExportAllText;
    static const QString kExportSelectedText;
    static const QString kReportsText;
    static const QString kSyncText;

    UnavailableSubsystems(platform::MessageBoxes& messages, const MainWindowState& window);

    void exportScores(const QString& path) override;
    void exportWebCtCeGrades() override;
    void exportAngelGrades() override;
    void exportD2LGrades() override;
    void exportBlackboardGrades() override;
    void exportBlackboard8Grades() override;
    void exportSakaiGrades() override;
    void exportMoodleGrades() override;

    [[nodiscard]] std::unique_ptr<ExportFilterDialog> loadExportFilter() override;
    void writeSessionSummary(int session) override;
    void writeSessionDetail(int session) override;
    void writeTermSummary() override;
    void writeStudentTermReport() override;

    [[nodiscard]] std::unique_ptr<SyncWindow> loadBulkSync() override;
    [[nodiscard]] std::unique_ptr<SyncWindow> loadRemoteSync() override;
    [[nodiscard]] std::unique_ptr<SyncWindow> loadWebVoterSync() override;

private:
    void answerExport();

    platform::MessageBoxes& messages_;
    const MainWindowState& window_;
};

} // namespace gradebook
