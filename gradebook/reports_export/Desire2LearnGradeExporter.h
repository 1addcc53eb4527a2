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

class Desire2LearnRosterReader;
class GradeExportFrame;
struct GradebookState;

// The Desire2Learn grade upload (ExportD2LGrades): empties the roster and reads
// gradesexport.csv again, then writes UploadFile.csv in the course folder in the layout of a
// Desire2Learn grades import, one line per roster student who has a grid row, and starts
// Lectorbridge with "upload".
class Desire2LearnGradeExporter {
public:
    // The reader is the one the roster intake runs for Desire2Learn courses.
    Desire2LearnGradeExporter(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes,
                              Desire2LearnRosterReader& reader);

    void exportD2LGrades();

    // The file's bytes for the roster of the last read: the ID column's name, a
    // "<title> Points Grade" column per selected session (the term total first with Export
    // All) and "End-of-Line Indicator"; per student the ID ("#" in front when the file's IDs
    // had one), a cell per selected session in print form, and "#".
    [[nodiscard]] QByteArray uploadText(GradeExportFrame& frame) const;
    foundation::FileResult writeUpload(QIODevice& device, GradeExportFrame& frame) const;
    // Through a temporary file renamed over the old one; a failure is shown and keeps the old.
    bool saveUpload(const QString& path, GradeExportFrame& frame) const;

    // A session's column title: its title with "/" and "\" made "_", trimmed, and
    // " Points Grade"; the term total is "Total Points Grade".
    [[nodiscard]] QString columnTitle(int k) const;

    static const QString kUploadFileName;
    static const QString kNoStudentsText;
    static const QString kWroteText;

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    Desire2LearnRosterReader& reader_;
};

} // namespace gradebook
