/*
 * Builds the Blackboard upload in one of two layouts and has it saved. Both exports empty the
 * shared roster, let the reader fill it from the roster file, and hand the frame a save step that
 * builds the text from roster, reader and course. The layouts differ in where the name columns
 * come from, the roster entries for version 8 and the reader for the older one, and in which score
 * cells may stay empty.
 */
#include "gradebook/reports_export/BlackboardGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/GradeExportFrame.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/UploadFields.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QIODevice>

namespace gradebook {

// The ANGEL export uses the same name in the same folder, so the later export of the two replaces
// the file.
const QString BlackboardGradeExporter::kUploadFileName = QStringLiteral("UploadFile.csv");
const QString BlackboardGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in Black Board download file. Grades not exported");

BlackboardGradeExporter::BlackboardGradeExporter(GradebookState& state, BlackboardRosterReader& reader,
                                                 platform::MessageBoxes& messages, platform::Processes& processes)
    : state_(state), reader_(reader), messages_(messages), processes_(processes)
{
}

void BlackboardGradeExporter::exportBlackboardGrades()
{
    exportGrades(BlackboardLayout::Version6To73);
}

void BlackboardGradeExporter::exportBlackboard8Grades()
{
    exportGrades(BlackboardLayout::Version8);
}

void BlackboardGradeExporter::exportGrades(BlackboardLayout layout)
{
    GradeExportFrame frame(state_, messages_, processes_);
    // Without a saver set here the frame keeps the one it starts with.
    if (saver_)
        frame.setSaver(saver_);
    // The upload follows the roster file as it is now, not as the course opened with it.
    state_.roster.clear();
    // Holds the local frame by reference, so it must not be kept or run after this function
    // returns.
    const auto save = [this, layout, &frame] {
        return writeUploadFile(foundation::joinPath(state_.context.courseFolder, kUploadFileName), layout, frame);
    };
    frame.finishGradeUpload(reader_.loadBlackboardRoster(), kNoStudentsText, save,
                            QStringLiteral("Wrote upload file: ") + kUploadFileName);
}

// Gives the inside of the three name cells, without the outermost quotes, which the caller adds:
// Doe, Ann and adoe come back as Doe","Ann","adoe. An ID that the roster does not hold comes back
// alone.
QString BlackboardGradeExporter::quoteRosterNames(const QString& studentId) const
{
    const int slot = state_.roster.findRosterStudent(studentId, false);
    if (slot < 0)
        return studentId;
    const RosterRecord& entry = state_.roster.at(slot);
    return quotedUploadField(entry.lastName) + QStringLiteral("\",\"") + quotedUploadField(entry.firstName) +
           QStringLiteral("\",\"") + quotedUploadField(entry.studentId);
}

QByteArray BlackboardGradeExporter::uploadFileBytes(BlackboardLayout layout, GradeExportFrame& frame)
{
    const std::vector<int> sessions = frame.selectedSessions(true);
    // Must come before the loop that fetches the titles. The new title stays in the course after
    // the export.
    state_.course.sessionTitles[0] = QStringLiteral("Total");

    QString text = layout == BlackboardLayout::Version8
                       ? QStringLiteral("\"Last Name\",\"First Name\",\"Username\"")
                       : QString(u'"' + quotedUploadField(reader_.headerNameColumns()) + u'"');
    for (const int k : sessions)
        text += u',' + uploadField(frame.getExportSessionTitle(k));
    text += QStringLiteral("\r\n");

    const CourseData& course = state_.course;
    const GridRowIndex rows(course);
    // Only an estimate to spare regrowth: a roster count of 30 with 10 sessions reserves 30 * (24
    // + 60) = 2520 characters beyond the head.
    text.reserve(text.size() + qsizetype(state_.roster.rosterCount()) * qsizetype(24 + 6 * sessions.size()));
    // A roster student the grid does not hold gets no line.
    rows.forEachStudentWithRow(state_.roster, [&](const QString& id, int r) {
        const StudentRecord& row = course.row(r);
        text += u'"';
        if (layout == BlackboardLayout::Version8)
            text += quoteRosterNames(id);
        else
            text += quotedUploadField(reader_.getBlackboardNameColumns(id));
        text += u'"';
        for (const int k : sessions) {
            text += QStringLiteral(",\"");
            // Version 8 leaves the cell as "" where the student has no vote in the session, which
            // keeps it apart from a score of 0. Session 0, the total, has its score written
            // regardless, and the older layout writes every score.
            const bool written = layout == BlackboardLayout::Version6To73 || k == 0 || row.voted[size_t(k)];
            if (written)
                text += centsHalfEvenText(row.score[size_t(k)]);
            text += u'"';
        }
        text += QStringLiteral("\r\n");
    });
    return foundation::toAnsi(text);
}

foundation::FileResult BlackboardGradeExporter::writeUploadFile(QIODevice& device, BlackboardLayout layout,
                                                                GradeExportFrame& frame)
{
    return GradeExportFrame::writeUploadFile(device, uploadFileBytes(layout, frame));
}

bool BlackboardGradeExporter::writeUploadFile(const QString& path, BlackboardLayout layout, GradeExportFrame& frame)
{
    // The bytes are complete before the frame is asked to save, whereas the ANGEL export builds
    // them inside its write callback.
    return frame.saveUploadFile(path, uploadFileBytes(layout, frame));
}

} // namespace gradebook
