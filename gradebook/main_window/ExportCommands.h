#pragma once

#include "gradebook/main_window/Lectorbridge.h"

#include <QString>

#include <functional>
#include <optional>

namespace gradebook {

class CourseGridView;
struct GradebookServices;
struct GradebookState;
class GradeExporters;
class ReportPages;
class SyncWindow;
class WebSyncWindows;

// The exporter that a course-management system's key chooses.
enum class CmsExporter { General, WebCtCe, Angel, D2L, Blackboard, Blackboard8, Moodle, Sakai };

// The main window's dispatch table: the key is lblCMS's tag, trimmed and upper-cased here.
// Nothing for a key the table does not hold (a blank one included). Both layouts use it.
[[nodiscard]] std::optional<CmsExporter> exporterForCms(const QString& cmsTag);

// What the exports, the report run and the web registration sync need of the subsystems that
// write grade files, report pages and look registrations up.
struct ExportSubsystems {
    GradeExporters& exporters;
    ReportPages& reports;
    WebSyncWindows& webSync;
};

// The main window's commands that turn the course into files and bring its registrations up
// to date: the export ticks, Export All, Export Selected, Run / Update HTML Reports and
// Synchronize Student Web Registrations. Both layouts behave as the normal one. While one of
// them (or any other long step) runs, the busy guard is up and every command here does nothing.
class ExportCommands {
public:
    struct Hooks {
        // FrmReportSummay over the main window, shown modally and unloaded when it closes.
        std::function<void()> showReportSummary;
        // The installation's web_voting_config.ini exists (WebVotingConfigExists).
        std::function<bool()> webVotingConfigExists;
    };

    ExportCommands(GradebookState& state, GradebookServices& services, ExportSubsystems subsystems, Hooks hooks);

    // The open main window, which the sync reloads into and redraws; none (nullptr) after it
    // closed. Until one is set, nothing is drawn.
    void setGridView(CourseGridView* grid) { grid_ = grid; }

    // chkExport(column) clicked: ticks or unticks session nPageNo + column + 1, then redraws.
    void exportFlagClicked(int column, bool ticked);
    void exportAll();
    void exportSelected();
    // RunHtmlReports.
    void runReports();
    // The click of lblSyncWebRegn, with the hidden cmdNimbuvoSync step after it.
    void syncWebRegistrations();

    // Texts of the commands' own messages.
    static const QString kProgramTitle;
    static const QString kConfirmExportAllTitle;
    static const QString kConfirmExportAllText;
    static const QString kConfirmExportSelectedTitle;
    static const QString kConfirmExportSelectedText;
    static const QString kNothingTickedText;
    static const QString kMoodleRosterTitle;
    static const QString kReportsFolderTitle;
    static const QString kReportsFolderText;
    static const QString kPreferencesHeader;
    static const QString kPreferencesFooter;
    static const QString kPreferencesCaption;
    static const QString kPreferencesSubmit;
    static const QString kConfirmSyncTitle;
    static const QString kConfirmSyncText;
    static constexpr int kBulkSyncRows = 20;

    // "Please copy student Grade Book ..." naming the course folder on its second line.
    [[nodiscard]] static QString moodleRosterMissingText(const QString& courseFolder);

private:
    // Export All and Export Selected after their own first steps; the question's title and
    // text for a key the table does not hold.
    void dispatchExport(const QString& questionTitle, const QString& questionText);
    void runExporter(CmsExporter exporter);
    void exportToMoodle();
    void runWebVoterSync();
    // After a sync window that was not cancelled: its new pairs added to RemoteID.csv as the
    // file now stands, the course reload, the grid.
    void saveAndReload(const SyncWindow& window);
    [[nodiscard]] QString cmsKey() const;

    GradebookState& state_;
    GradebookServices& services_;
    ExportSubsystems subsystems_;
    Hooks hooks_;
    Lectorbridge lectorbridge_;
    CourseGridView* grid_ = nullptr;
};

} // namespace gradebook
