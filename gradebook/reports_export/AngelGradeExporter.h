#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct AngelHeader;
class AngelRosterReader;
class GradeExportFrame;
struct GradebookState;

// The ANGEL grade upload (ExportAngelGrades): reads gradebook.csv again, then writes
// UploadFile.csv in the course folder, one line per roster student in roster order, with the
// head the roster's header chose, and starts Lectorbridge with "upload".
class AngelGradeExporter {
public:
    // The reader is the one the roster intake runs for ANGEL courses: its header flags live
    // for the program run.
    AngelGradeExporter(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes,
                       AngelRosterReader& reader);

    void exportAngelGrades();

    // The file's bytes for the roster and header of the last read: the head, a "," and title
    // per selected session (the term total first with Export All), then per roster student
    // the quoted "last, first" name, the ANGEL user ID (three-column head only), the ID and
    // a cell per selected session.
    [[nodiscard]] QByteArray uploadText(GradeExportFrame& frame) const;
    foundation::FileResult writeUpload(QIODevice& device, GradeExportFrame& frame) const;
    // Through a temporary file renamed over the old one; a failure is shown and keeps the old.
    bool saveUpload(const QString& path, GradeExportFrame& frame) const;

    // "Name,Login Name", "Name,User ID,Login Name" or "Name,User ID".
    [[nodiscard]] static QString head(const AngelHeader& header);

    static const QString kUploadFileName;
    static const QString kNoStudentsText;
    static const QString kWroteText;

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    AngelRosterReader& reader_;
};

} // namespace gradebook
