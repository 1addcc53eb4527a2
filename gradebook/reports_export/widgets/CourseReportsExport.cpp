/*
 * Ties the roster readers, grade exporters and report pages of one course to the same state and
 * services. Construction registers a reader for each system with the roster intake, and the export
 * commands then pass straight to their exporters. The general exporter is the exception, being
 * made on first use. Callbacks given out here refer back to this object, so it must outlive their
 * use.
 */
#include "gradebook/reports_export/widgets/CourseReportsExport.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/widgets/ExportFilterWindow.h"
#include "gradebook/reports_export/widgets/GeneralExportWindows.h"

namespace gradebook {

// Members are built in the order the class declares them, whatever the order here, so the readers
// must stay declared above the exporters. The Angel, Desire2Learn and Blackboard exporters are
// handed the same reader objects that the intake calls.
CourseReportsExport::CourseReportsExport(GradebookState& state, GradebookServices& services, CmsRosterIntake& intake,
                                         std::function<QWidget*()> owner)
    : state_(state),
      services_(services),
      owner_(std::move(owner)),
      webCtReader_(state, services.messages, services.processes),
      angelReader_(state, services.messages, services.processes),
      d2lReader_(state, services.messages, services.processes),
      blackboardReader_(state, services.messages, services.processes),
      moodleReader_(state, services.messages, services.processes),
      sakaiReader_(state, services.messages, services.processes),
      webCtExporter_(state, services.messages, services.processes),
      angelExporter_(state, services.messages, services.processes, angelReader_),
      d2lExporter_(state, services.messages, services.processes, d2lReader_),
      blackboardExporter_(state, blackboardReader_, services.messages, services.processes),
      moodleExporter_(state, services.messages, services.processes),
      sakaiExporter_(state, services.messages, services.processes),
      reports_(state, services.messages, services.progress, [this] {
          // Runs when the report pages ask for the window, so the debug mode and the owner are
          // those of that moment; without an owner function the window gets no parent.
          return loadExportFilterWindow(state_.debugMode, owner_ ? owner_() : nullptr);
      })
{
    // Each callback holds this object's address, not a copy of the reader, so the intake must not
    // call one after this object is destroyed.
    intake.setReader(RosterSystem::WebCt, [this] { return webCtReader_.loadWebCtCeRoster(); });
    intake.setReader(RosterSystem::Angel, [this] { return angelReader_.loadAngelRoster(); });
    intake.setReader(RosterSystem::Desire2Learn, [this] { return d2lReader_.loadD2LRoster(); });
    intake.setReader(RosterSystem::Blackboard, [this] { return blackboardReader_.loadBlackboardRoster(); });
    intake.setReader(RosterSystem::Moodle, [this] { return moodleReader_.importMoodleRoster(); });
    intake.setReader(RosterSystem::Sakai, [this] { return sakaiReader_.loadSakaiRoster(); });
}

CourseReportsExport::~CourseReportsExport() = default;

void CourseReportsExport::exportScores(const QString& path)
{
    if (!general_) {
        // The windows get a copy of the owner function, not a widget, so the owner need not be
        // known yet.
        general_ = std::make_unique<GeneralGradeExporter>(
            state_, services_,
            generalExportWindows(services_.messages, services_.help, state_.debugMode, owner_));
    }
    general_->exportScores(path);
}

void CourseReportsExport::exportWebCtCeGrades() { webCtExporter_.exportWebCtCeGrades(); }
void CourseReportsExport::exportAngelGrades() { angelExporter_.exportAngelGrades(); }
void CourseReportsExport::exportD2LGrades() { d2lExporter_.exportD2LGrades(); }
// Both Blackboard commands go through one exporter and so share its reader.
void CourseReportsExport::exportBlackboardGrades() { blackboardExporter_.exportBlackboardGrades(); }
void CourseReportsExport::exportBlackboard8Grades() { blackboardExporter_.exportBlackboard8Grades(); }
void CourseReportsExport::exportSakaiGrades() { sakaiExporter_.exportSakaiGrades(); }
void CourseReportsExport::exportMoodleGrades() { moodleExporter_.exportMoodleGrades(); }

} // namespace gradebook
