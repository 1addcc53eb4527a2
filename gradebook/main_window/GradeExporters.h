#pragma once

#include <QString>

namespace gradebook {

// The grade exports of the course-management systems and the general CSV export, as the main
// window's Export All and Export Selected commands start them. Each reads MainWindowState's
// fullUpload and sessionExportFlags to choose its sessions, writes its file, shows its own
// messages and, where its system asks for it, starts Lectorbridge with "upload". None returns
// a result: the command ends when the exporter returns.
class GradeExporters {
public:
    virtual ~GradeExporters() = default;

    // The general export (ExportScores) into `path`, <course>/UploadFile.csv, offered as the
    // default file; its identity and score columns are chosen in its own dialogs.
    virtual void exportScores(const QString& path) = 0;
    // WebCT Campus Edition (and the WebCT keys): class.txt -> UploadFile.csv.
    virtual void exportWebCtCeGrades() = 0;
    // ANGEL: gradebook.csv -> UploadFile.csv.
    virtual void exportAngelGrades() = 0;
    // Desire2Learn: gradesexport.csv -> UploadFile.csv.
    virtual void exportD2LGrades() = 0;
    // Blackboard 6 to 7.3: gb_export.csv -> UploadFile.csv.
    virtual void exportBlackboardGrades() = 0;
    // Blackboard 8: gb_export.csv -> UploadFile.csv.
    virtual void exportBlackboard8Grades() = 0;
    // Sakai: sakaigradebook.csv -> UploadFile.csv.
    virtual void exportSakaiGrades() = 0;
    // Moodle: MoodleRoster.Txt -> MoodleUpload.xls (tab-separated text). The commands call it
    // only when the course folder holds MoodleRoster.Txt.
    virtual void exportMoodleGrades() = 0;
};

} // namespace gradebook
