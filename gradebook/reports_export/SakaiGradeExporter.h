#pragma once

#include "gradebook/reports_export/GradeExportFrame.h"

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// The Sakai grade upload: the roster emptied and sakaigradebook.csv read again, then
// UploadFile.csv in the course folder with "Student ID,Student Name", a "Cumulative" column
// with Export All and one column per exported session whose title carries its points ("|"
// with Lectorbridge installed, in brackets without it), one line per roster student who has
// a grid row, and Lectorbridge started with "upload". One exporter serves one export: each
// session log is scored once.
class SakaiGradeExporter {
public:
    SakaiGradeExporter(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // ExportSakaiGrades.
    void exportSakaiGrades();

    // The upload file of the roster as it stands, for the sessions the command chose.
    [[nodiscard]] QByteArray uploadText();
    foundation::FileResult writeUploadFile(QIODevice& device);
    // Through a temporary file renamed over the old one; on failure the frame's message.
    bool writeUploadFile(const QString& path);

    // QuoteSakaiName: a double quote, the roster student's first name, "," and the last name
    // (the layout closes the quote); the ID itself when the roster does not hold it.
    [[nodiscard]] QString quoteSakaiName(const QString& studentId) const;

    [[nodiscard]] GradeExportFrame& frame() { return frame_; }
    [[nodiscard]] QString uploadPath() const;

    static const QString kNoStudentsText;
    static const QString kWroteText;

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    GradeExportFrame frame_;
};

} // namespace gradebook
