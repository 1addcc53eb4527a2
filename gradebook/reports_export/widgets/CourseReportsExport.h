#pragma once

#include "gradebook/main_window/GradeExporters.h"
#include "gradebook/reports_export/AngelGradeExporter.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/BlackboardGradeExporter.h"
#include "gradebook/reports_export/BlackboardRosterReader.h"
#include "gradebook/reports_export/Desire2LearnGradeExporter.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"
#include "gradebook/reports_export/GeneralGradeExporter.h"
#include "gradebook/reports_export/HtmlReportPages.h"
#include "gradebook/reports_export/MoodleGradeExporter.h"
#include "gradebook/reports_export/MoodleRosterReader.h"
#include "gradebook/reports_export/SakaiGradeExporter.h"
#include "gradebook/reports_export/SakaiRosterReader.h"
#include "gradebook/reports_export/WebCtGradeExporter.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include <functional>
#include <memory>

class QWidget;

namespace gradebook {

class CmsRosterIntake;
struct GradebookServices;
struct GradebookState;

// The reports and grade exports of an open course, as its main window's commands reach them:
// each system's roster reader registered with the roster intake, the grade exporters behind
// Export All and Export Selected, and the report pages with their preference dialog. A
// system's reader and exporter are one pair, since what the reader saw of the roster's header
// shapes the upload. The dialogs are owned by the window `owner` gives when they show.
class CourseReportsExport final : public GradeExporters {
public:
    CourseReportsExport(GradebookState& state, GradebookServices& services, CmsRosterIntake& intake,
                        std::function<QWidget*()> owner);
    ~CourseReportsExport() override;
    CourseReportsExport(const CourseReportsExport&) = delete;
    CourseReportsExport& operator=(const CourseReportsExport&) = delete;

    void exportScores(const QString& path) override;
    void exportWebCtCeGrades() override;
    void exportAngelGrades() override;
    void exportD2LGrades() override;
    void exportBlackboardGrades() override;
    void exportBlackboard8Grades() override;
    void exportSakaiGrades() override;
    void exportMoodleGrades() override;

    [[nodiscard]] ReportPages& reports() { return reports_; }

private:
    GradebookState& state_;
    GradebookServices& services_;
    std::function<QWidget*()> owner_;

    WebCtRosterReader webCtReader_;
    AngelRosterReader angelReader_;
    Desire2LearnRosterReader d2lReader_;
    BlackboardRosterReader blackboardReader_;
    MoodleRosterReader moodleReader_;
    SakaiRosterReader sakaiReader_;

    WebCtGradeExporter webCtExporter_;
    AngelGradeExporter angelExporter_;
    Desire2LearnGradeExporter d2lExporter_;
    BlackboardGradeExporter blackboardExporter_;
    MoodleGradeExporter moodleExporter_;
    SakaiGradeExporter sakaiExporter_;
    // Made at the first general export, so that its options dialog keeps its boxes from one
    // export to the next.
    std::unique_ptr<GeneralGradeExporter> general_;

    HtmlReportPages reports_;
};

} // namespace gradebook
