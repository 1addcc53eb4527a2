/*
 * Runs the main window's export, report and web-sync commands. Each command gives up when the
 * shared busy guard is up and otherwise holds it until it returns, even while its dialogs are
 * open. Exports choose their exporter from the CMS tag that the roster load left in the window
 * state, and an unknown tag leads to a question first. Reports ask for preferences, then write the
 * session pages and the term pages. A sync picks one of several windows, and each window that is
 * not cancelled has its new pairs saved and the sessions reloaded.
 */
#include "gradebook/main_window/ExportCommands.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/IniRead.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradeExporters.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/main_window/WebSyncWindows.h"

#include "foundation/ContextHelp.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <array>
#include <utility>

namespace gradebook {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

const QString ExportCommands::kProgramTitle = QStringLiteral("Markolin");
const QString ExportCommands::kConfirmExportAllTitle = QStringLiteral("Confirm General Export : UploadFile.csv");
const QString ExportCommands::kConfirmExportAllText =
    QStringLiteral("No default or Invalid output Format selected for export, Would you like to proceed with "
                   "general export for the selected session(s)");
const QString ExportCommands::kConfirmExportSelectedTitle = QStringLiteral("Confirm General Export : Markolin");
const QString ExportCommands::kConfirmExportSelectedText =
    QStringLiteral("No default or Invalid output Format selected for export, Do you want to proceed with general "
                   "export for the selected session(s)");
const QString ExportCommands::kNothingTickedText =
    QStringLiteral("Please select one or more sessions using the checkboxes next to the session titles.");
const QString ExportCommands::kMoodleRosterTitle = QStringLiteral("MoodleRoster Not found");
const QString ExportCommands::kReportsFolderTitle = QStringLiteral("Folder Not Found");
const QString ExportCommands::kReportsFolderText = QStringLiteral("Unable to create 'Reports' Folder access denied");
const QString ExportCommands::kPreferencesHeader =
    QStringLiteral("Please choose what student information you'd like to include in the HTML report(s):");
const QString ExportCommands::kPreferencesFooter =
    QStringLiteral("The Student Voting Data report contains your individual students' polling statistics, by "
                   "session and by question. Your customizations (chosen here) will affect how individual student "
                   "data will be displayed.  ");
const QString ExportCommands::kPreferencesCaption = QStringLiteral("HTML Report Display Preferences");
const QString ExportCommands::kPreferencesSubmit = QStringLiteral("Submit");
const QString ExportCommands::kConfirmSyncTitle = QStringLiteral("Confirm Sync");
const QString ExportCommands::kConfirmSyncText =
    QStringLiteral("We see that you are also using Zantavox's Lectorbridge, which integrates your local Zantavox "
                   "\r\ndesktop information with your campus course management system (CMS). We can now synchronize "
                   "your campus CMS \r\nroster/registration data from Markolin. Would you like us to synchronize "
                   "your campus roster and registration data now?\r\n\r\n Note: In order to save and synchronize "
                   "your registration data with your CMS successfully, you will need to exit and re-start "
                   "Markolin.");

namespace {

// Compared with cmsKey(), which is in upper case, so this must be too.
const QString kGeneralKey = QStringLiteral("GENERAL");

// The keys a course can carry after its roster load, and what each exports with. "WEBCT CE 4.1"
// stands for both Campus Edition settings.
const std::array<std::pair<QLatin1String, CmsExporter>, 11> kDispatchTable = {{
    {QLatin1String("GENERAL"), CmsExporter::General},
    {QLatin1String("WEB CT V"), CmsExporter::WebCtCe},
    {QLatin1String("WEB CT"), CmsExporter::WebCtCe},
    {QLatin1String("ANGEL"), CmsExporter::Angel},
    {QLatin1String("D2L"), CmsExporter::D2L},
    {QLatin1String("BB"), CmsExporter::Blackboard},
    {QLatin1String("BB73"), CmsExporter::Blackboard},
    {QLatin1String("BB80"), CmsExporter::Blackboard8},
    {QLatin1String("MOODLE"), CmsExporter::Moodle},
    {QLatin1String("SAKAI"), CmsExporter::Sakai},
    {QLatin1String("WEBCT CE 4.1"), CmsExporter::WebCtCe},
}};

// The option that labels students in the reports: the first of options 0, 1, 3 and 4 that is
// ticked, else 2 ("Student ID only").
int chosenIdentityOption(const ExportFilterDialog& dialog)
{
    // The order of this list decides when several are ticked: with 1 and 3 ticked the answer is 1.
    for (const int option : {0, 1, 3, 4}) {
        if (dialog.isOptionTicked(option))
            return option;
    }
    return 2;
}

QString sessionOfCount(const QString& lead, int session, int count)
{
    // Session 2 of 5 with the lead "Gathering Lecture Summary - " gives "Gathering Lecture Summary
    // - 2 Of 5".
    return lead + QString::number(session) + QStringLiteral(" Of ") + QString::number(count);
}

} // namespace

std::optional<CmsExporter> exporterForCms(const QString& cmsTag)
{
    // The table is in upper case, while tags may not be: the roster label's "WebCT CE 4.1" matches
    // only after this step.
    const QString key = cmsTag.trimmed().toUpper();
    for (const auto& [name, exporter] : kDispatchTable) {
        if (key == name)
            return exporter;
    }
    // No match is not treated as the general course here; the caller has to ask the user first.
    return std::nullopt;
}

ExportCommands::ExportCommands(GradebookState& state, GradebookServices& services, ExportSubsystems subsystems,
                               Hooks hooks)
    : state_(state),
      services_(services),
      subsystems_(subsystems),
      hooks_(std::move(hooks)),
      lectorbridge_(state.context, services.processes, services.messages)
{
}

QString ExportCommands::moodleRosterMissingText(const QString& courseFolder)
{
    return QStringLiteral("Please copy student Grade Book (Exported in Text File)from Moodle in '\r\n") + courseFolder +
           QStringLiteral("' folder and rename it to 'MoodleRoster.Txt' and then try again");
}

QString ExportCommands::cmsKey() const
{
    // The tag is read afresh at each call, so a course opened later is followed without any update
    // here.
    return state_.window.cmsTag.trimmed().toUpper();
}

void ExportCommands::exportFlagClicked(int column, bool ticked)
{
    if (state_.busy.isBusy())
        return;
    // Columns count from 0 and sessions from 1. On page 3, column 2 is session 6.
    const int session = state_.window.pageNumber + column + 1;
    // The session is used as an array index below, so anything outside 1 to the session limit is
    // dropped.
    if (session < 1 || session > CourseData::kSessions)
        return;
    state_.window.sessionExportFlags[static_cast<size_t>(session)] = ticked ? 1 : 0;
    // The grid may be unset; the flag is kept all the same.
    if (grid_)
        grid_->updateTable();
}

void ExportCommands::exportAll()
{
    if (state_.busy.isBusy())
        return;
    // The guard was down a moment ago, so this scope owns it and lowers it on every way out of the
    // command.
    const BusyGuard::Scope busy(state_.busy);
    // Set before the dispatch because the exporter calls have no parameter for it. It keeps its
    // value after the command, so each export command has to set it anew.
    state_.window.fullUpload = true;
    dispatchExport(kConfirmExportAllTitle, kConfirmExportAllText);
}

void ExportCommands::exportSelected()
{
    if (state_.busy.isBusy())
        return;
    const BusyGuard::Scope busy(state_.busy);
    state_.window.fullUpload = false;
    bool anyTicked = false;
    // The search stops at the first tick and looks only at sessions the course has; a flag left
    // above the session count does not matter.
    for (int s = 1; s <= state_.course.sessionCount && !anyTicked; ++s)
        anyTicked = state_.window.sessionExportFlags[static_cast<size_t>(s)] != 0;
    // This check comes before the CMS lookup, so without a tick neither an exporter nor the
    // question about a general export is reached.
    if (!anyTicked) {
        services_.messages.inform(kNothingTickedText, kProgramTitle, MsgIcon::Information);
        return;
    }
    dispatchExport(kConfirmExportSelectedTitle, kConfirmExportSelectedText);
}

void ExportCommands::dispatchExport(const QString& questionTitle, const QString& questionText)
{
    // A known system exports at once. The question appears only when the tag has no entry in the
    // table, and any answer but Yes exports nothing.
    if (const std::optional<CmsExporter> exporter = exporterForCms(cmsKey())) {
        runExporter(*exporter);
        return;
    }
    const MsgAnswer answer =
        services_.messages.show({questionText, questionTitle, MsgButtons::YesNo, MsgIcon::Question});
    if (answer == MsgAnswer::Yes)
        runExporter(CmsExporter::General);
}

void ExportCommands::runExporter(CmsExporter exporter)
{
    GradeExporters& exporters = subsystems_.exporters;
    // A new CmsExporter value needs its own case, since without one the switch would silently
    // export nothing for it.
    switch (exporter) {
    case CmsExporter::General:
        // Only the general export is told its target file; the other exporters are called without
        // a path.
        exporters.exportScores(foundation::joinPath(state_.context.courseFolder, QStringLiteral("UploadFile.csv")));
        break;
    case CmsExporter::WebCtCe:
        exporters.exportWebCtCeGrades();
        break;
    case CmsExporter::Angel:
        exporters.exportAngelGrades();
        break;
    case CmsExporter::D2L:
        exporters.exportD2LGrades();
        break;
    case CmsExporter::Blackboard:
        exporters.exportBlackboardGrades();
        break;
    case CmsExporter::Blackboard8:
        exporters.exportBlackboard8Grades();
        break;
    case CmsExporter::Moodle:
        // Moodle takes a detour through exportToMoodle, because its export needs a roster file in
        // the course folder.
        exportToMoodle();
        break;
    case CmsExporter::Sakai:
        exporters.exportSakaiGrades();
        break;
    }
}

void ExportCommands::exportToMoodle()
{
    const QString& folder = state_.context.courseFolder;
    // The name is asked for in the same spelling that the message below gives the user.
    if (foundation::fileExists(foundation::joinPath(folder, QStringLiteral("MoodleRoster.Txt")))) {
        subsystems_.exporters.exportMoodleGrades();
        return;
    }
    services_.messages.inform(moodleRosterMissingText(folder), kMoodleRosterTitle, MsgIcon::Information);
}

void ExportCommands::runReports()
{
    if (state_.busy.isBusy())
        return;
    const BusyGuard::Scope busy(state_.busy);
    // The folder is made before the preferences are shown, so a user whose folder cannot be
    // created is not asked for choices first.
    if (!foundation::ensureFolderExists(foundation::joinPath(state_.context.courseFolder, QStringLiteral("Reports")))) {
        services_.messages.inform(kReportsFolderText, kReportsFolderTitle, MsgIcon::Information);
        return;
    }

    ReportPages& pages = subsystems_.reports;
    {
        // The dialog belongs to this block and is destroyed at its end, before the progress
        // display appears.
        const std::unique_ptr<ExportFilterDialog> preferences = pages.loadExportFilter();
        preferences->setHeaderText(kPreferencesHeader);
        preferences->setFooterText(kPreferencesFooter);
        preferences->setWindowCaption(kPreferencesCaption);
        preferences->setExportCaption(kPreferencesSubmit);
        preferences->exec();
        // The option has to be read while the dialog still exists. It is stored before the cancel
        // test, so a cancelled dialog leaves its choice in the state as well.
        state_.window.studentIdentityOption = chosenIdentityOption(*preferences);
        if (preferences->cancelled())
            return;
    }

    ProgressSink& progress = services_.progress;
    progress.show();
    const int count = state_.course.sessionCount;
    // This pass only shows its messages; the session pages are written in the next loop.
    for (int s = 1; s <= count; ++s)
        progress.showProgressMessage(sessionOfCount(QStringLiteral("Checking Session Information - "), s, count));
    // Each session gets its summary and then its detail page. In a course without sessions both
    // loops are skipped, but the term pages below are still written.
    for (int s = 1; s <= count; ++s) {
        progress.showProgressMessage(sessionOfCount(QStringLiteral("Gathering Lecture Summary - "), s, count));
        pages.writeSessionSummary(s);
        pages.writeSessionDetail(s);
    }
    // Pending window events run here, so the user can click other commands; the busy guard is what
    // stops these from starting.
    services_.clock.processEvents();
    progress.showProgressMessage(QStringLiteral("Exporting Term Summary"));
    (void)progress.drawProgressBar(0, 3);
    services_.clock.processEvents();
    pages.writeTermSummary();
    pages.writeStudentTermReport();
    // The progress display goes away before the summary is shown. The guard stays up until the
    // hook returns.
    progress.unload();
    if (hooks_.showReportSummary)
        hooks_.showReportSummary();
}

void ExportCommands::syncWebRegistrations()
{
    if (state_.busy.isBusy())
        return;
    const BusyGuard::Scope busy(state_.busy);
    // One ClickerCheck.txt per run of the command: its first entry replaces the file.
    state_.webSync.openedConflictFile = false;

    // The general course fails the first test, so the Lectorbridge path is not even looked up for
    // it.
    if (cmsKey() != kGeneralKey && !lectorbridge_.path().isEmpty()) {
        const MsgAnswer answer = services_.messages.show(
            {kConfirmSyncText, kConfirmSyncTitle, MsgButtons::YesNo, MsgIcon::Question});
        // Yes ends the command whether or not the download starts, and no sync window opens. Any
        // other answer goes on to the ordinary sync below.
        if (answer == MsgAnswer::Yes) {
            (void)lectorbridge_.start(LectorbridgeCommand::Download);
            return;
        }
    }

    const QString webCode = state_.parameters.getParameter(QStringLiteral("webcode"), QString()).trimmed();
    // The bulk window needs three things: no web code, at least kBulkSyncRows unregistered rows,
    // and the setting switched on. The setting is read only when the first two hold.
    if (webCode.isEmpty() && countUnregisteredRows(state_.course) >= kBulkSyncRows) {
        QString useNewSync = readIniString(QStringLiteral("AppSettings"), QStringLiteral("UseNewWebSync"),
                                           services_.help.helpIndexPath());
        // Line feeds are removed wherever they stand, then outer blanks and letter case are
        // ignored, so " true" followed by a line feed counts as TRUE.
        useNewSync.remove(u'\n');
        if (useNewSync.trimmed().toUpper() == QLatin1String("TRUE")) {
            const std::unique_ptr<SyncWindow> bulk = subsystems_.webSync.loadBulkSync();
            bulk->exec();
            if (!bulk->cancelled())
                saveAndReload(*bulk);
            // The bulk sync replaces the two steps below, even when the user cancels it.
            return;
        }
    }

    {
        // The block destroys this window before the web voter sync can load its own.
        const std::unique_ptr<SyncWindow> remoteByRemote = subsystems_.webSync.loadRemoteSync();
        remoteByRemote->exec();
        if (!remoteByRemote->cancelled())
            saveAndReload(*remoteByRemote);
    }

    // A missing parameter counts as FALSE. This step does not depend on the window before it:
    // cancelling the remote sync still leads here.
    const QString webVoting =
        state_.parameters.getParameter(QStringLiteral("ENABLEWEBVOTING"), QStringLiteral("FALSE")).trimmed().toUpper();
    // An unset hook counts as no configuration, so the web voter sync is then skipped.
    if (webVoting == QLatin1String("TRUE") && hooks_.webVotingConfigExists && hooks_.webVotingConfigExists())
        runWebVoterSync();
}

void ExportCommands::runWebVoterSync()
{
    const std::unique_ptr<SyncWindow> webVoters = subsystems_.webSync.loadWebVoterSync();
    webVoters->exec();
    // Pairs are saved per window. When both syncs are confirmed, the sessions are loaded twice,
    // and the second save shares the conflict-file flag with the first, so its entries do not
    // start the file again.
    if (!webVoters->cancelled())
        saveAndReload(*webVoters);
}

void ExportCommands::saveAndReload(const SyncWindow& window)
{
    // The file is read again so that pairs the polling program wrote meanwhile stay; without
    // new pairs nothing is written. A failed save has shown its message; the reload and
    // redraw still follow.
    (void)state_.registrations.saveNewPairs(state_.context.remoteIdPath(), window.newPairs(),
                                            state_.webSync.openedConflictFile, ownedRemoteEntryText);
    // The load needs a grid to draw on, and this one stands in when none is set. It is declared
    // before the services that refer to it, so it outlives them.
    NullCourseGrid noWindow;
    CourseGridView& grid = grid_ ? *grid_ : noWindow;
    CourseServices course = state_.courseServices(services_.progress, services_.messages, grid);
    // The sessions are loaded after the save, so that they are worked out with the new pairs, and
    // the grid is redrawn last to show the result.
    loadCourseSessions(course);
    grid.updateTable();
}

} // namespace gradebook
