#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

class GradeExportFrame;
struct GradebookState;

// The Moodle upload, MoodleUpload.xls in the course folder: despite its name a tab-separated
// text that Lectorbridge uploads. It reads MoodleRoster.txt afresh and writes one line per
// roster student, the e-mail address under "ID number", then a cell per chosen session (the
// term total first with Export All). Every line ends in a blank before its CR LF.
class MoodleGradeExporter {
public:
    MoodleGradeExporter(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // ExportMoodleGrades: reads the roster again, writes the file, says so and starts
    // Lectorbridge with "upload". Refuses an empty roster, and reports a failed write
    // (keeping the old file, starting nothing).
    void exportMoodleGrades();

    // The file's header and lines for the roster as it stands. The column titles load and
    // score their sessions through the frame (with Lectorbridge installed).
    [[nodiscard]] QByteArray uploadBytes(GradeExportFrame& frame);
    // The file written to a device; the path form through a temporary file renamed over the
    // old one, with the frame's message on failure.
    [[nodiscard]] foundation::FileResult writeUpload(QIODevice& device, GradeExportFrame& frame);
    bool writeUpload(const QString& path, GradeExportFrame& frame);

    // One text field of the layout: as it is, unless it holds a tab, a line break or a double
    // quote, which would split the line or join it to the next; then in double quotes, its
    // quotes doubled.
    [[nodiscard]] static QString layoutField(const QString& text);

    static const QString kUploadFileName;
    static const QString kNoStudentsText;
    static const QString kWroteText;

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
};

} // namespace gradebook
