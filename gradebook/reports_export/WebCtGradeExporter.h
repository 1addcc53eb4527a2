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

// The two WebCT upload layouts: Campus Edition's (rounded scores, an empty cell for a session
// the student missed) and the older Campus Edition 6 one (every score as it stands, a blank
// before each line end).
enum class WebCtLayout { CampusEdition, CampusEdition6 };

// The WebCT grade upload: class.txt read again, then UploadFile.csv in the course folder with
// "Last Name,First Name,User ID" and one column per exported session ("Total" first with
// Export All), one line per class-list student, and Lectorbridge started with "upload".
// A class-list student without a grid row (added after the course was opened) gets a line
// that lines up with the header: the names and ID, 0 as the total, empty session cells.
// One exporter serves one export: each session log is scored once for its column title.
class WebCtGradeExporter {
public:
    WebCtGradeExporter(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // ExportWebCtCeGrades: the exporter of every WebCT course.
    void exportWebCtCeGrades();
    // ExportWebCtCe6Grades: the exporter of the tag "WEBCT CE 6.1", which no course carries;
    // it reads the class list line by line only.
    void exportWebCtCe6Grades();
    // ExportWebCtGrades: writes nothing and says no students were found.
    void exportWebCtGrades();

    // The upload file of the roster as it stands, for the sessions the command chose.
    [[nodiscard]] QByteArray uploadText(WebCtLayout layout);
    foundation::FileResult writeUploadFile(QIODevice& device, WebCtLayout layout);
    // Through a temporary file renamed over the old one; on failure the frame's message.
    bool writeUploadFile(const QString& path, WebCtLayout layout);

    [[nodiscard]] GradeExportFrame& frame() { return frame_; }
    [[nodiscard]] QString uploadPath() const;

    static const QString kNoStudentsText;
    static const QString kWroteText;

private:
    void exportGrades(WebCtLayout layout);

    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    GradeExportFrame frame_;
};

} // namespace gradebook
