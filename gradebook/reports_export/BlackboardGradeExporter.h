#pragma once

#include "gradebook/reports_export/BlackboardRosterReader.h"

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QString>

class QIODevice;

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;
class GradeExportFrame;

// The Blackboard grade upload: reads gb_export.csv again, writes UploadFile.csv in the
// course folder in the layout of the course's Blackboard generation, one line per roster
// student who has a row in the grid (in the roster file's order) and one column per exported
// session, then starts Lectorbridge with "upload".
//
// Version 6 - 7.3 writes each student's name columns back as the roster file gave them and
// the stored score of every exported session; Version 8 writes last name, first name and
// user name, and leaves a session the student did not vote in empty (the total always has
// its figure). Fields are written as the layout gives them; only a column title that would
// split the line is quoted, and a quoted field gets its inner quotes doubled.
class BlackboardGradeExporter {
public:
    BlackboardGradeExporter(GradebookState& state, BlackboardRosterReader& reader, platform::MessageBoxes& messages,
                            platform::Processes& processes);

    // For the CMS tags "BB" and "BB73".
    void exportBlackboardGrades();
    // For the CMS tag "BB80".
    void exportBlackboard8Grades();

    // The upload file in the layout, for the roster as it stands and the sessions the frame
    // selects (column titles from the frame): onto a device, or into a file through a
    // temporary file (a failure shows the frame's message and keeps the old file).
    foundation::FileResult writeUploadFile(QIODevice& device, BlackboardLayout layout, GradeExportFrame& frame);
    bool writeUploadFile(const QString& path, BlackboardLayout layout, GradeExportFrame& frame);

    // A roster student's Version 8 name fields between the outer quotes: last name, '","',
    // first name, '","', student ID; the ID itself when the roster does not hold it.
    [[nodiscard]] QString quoteRosterNames(const QString& studentId) const;

    // A test's saver for the upload file in place of foundation::saveWholeFile.
    void setSaver(foundation::WholeFileSaver saver) { saver_ = std::move(saver); }

    static const QString kUploadFileName;
    static const QString kNoStudentsText;

private:
    void exportGrades(BlackboardLayout layout);
    [[nodiscard]] QByteArray uploadFileBytes(BlackboardLayout layout, GradeExportFrame& frame);

    GradebookState& state_;
    BlackboardRosterReader& reader_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    foundation::WholeFileSaver saver_; // empty: the frame's own
};

} // namespace gradebook
