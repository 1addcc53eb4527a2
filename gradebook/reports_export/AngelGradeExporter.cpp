/*
 * Builds the ANGEL upload from the course's scores and has it saved. An export reads the roster
 * file anew, which refills the shared roster and sets the reader's header flags; uploadText then
 * follows both, so it must come after a read. GradeExportFrame supplies the session choice and the
 * saving.
 */
#include "gradebook/reports_export/AngelGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/GradeExportFrame.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/UploadFields.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString AngelGradeExporter::kUploadFileName = QStringLiteral("UploadFile.csv");
const QString AngelGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in angel download file. Grades not exported");
const QString AngelGradeExporter::kWroteText = QStringLiteral("Wrote data to file ");

AngelGradeExporter::AngelGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                       platform::Processes& processes, AngelRosterReader& reader)
    : state_(state), messages_(messages), processes_(processes), reader_(reader)
{
}

QString AngelGradeExporter::head(const AngelHeader& header)
{
    // For a roster header "Name,User ID,Login Name" the reader's search sets both flags at User
    // ID, then Login Name clears idIsUserId alone: three columns. In the reverse order User ID
    // comes last and this two-column head is chosen.
    if (header.idIsUserId)
        return QStringLiteral("Name,User ID");
    return header.userIdSeen ? QStringLiteral("Name,User ID,Login Name") : QStringLiteral("Name,Login Name");
}

QByteArray AngelGradeExporter::uploadText(GradeExportFrame& frame) const
{
    const AngelHeader& header = reader_.header();
    // Must agree with the cases in head(), or the rows would have more or fewer ID cells than the
    // head has columns.
    const bool withUserId = !header.idIsUserId && header.userIdSeen;
    const std::vector<int> sessions = frame.selectedSessions(true);

    QString text = head(header);
    for (const int k : sessions)
        text += u',' + uploadField(frame.getExportSessionTitle(k));
    text += QStringLiteral("\r\n");

    const CourseData& course = state_.course;
    const GridRowIndex rows(course);
    const RosterTable& roster = state_.roster;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& student = roster.at(slot);
        const QString id = foundation::trimBlanks(student.studentId);
        if (id.isEmpty())
            continue;
        text += u'"' + quotedUploadField(student.lastName) + QStringLiteral(", ") +
                quotedUploadField(student.firstName) + u'"';
        if (withUserId)
            text += u',' + uploadField(student.angelUserId);
        text += u',' + uploadField(id);
        // The row is passed on untested: a roster student whom the grid does not hold still gets a
        // line, unlike in the Blackboard upload.
        appendScoreCells(text, course, rows.rowOf(id), sessions);
        text += QStringLiteral("\r\n");
    }
    return foundation::toAnsi(text);
}

foundation::FileResult AngelGradeExporter::writeUpload(QIODevice& device, GradeExportFrame& frame) const
{
    return GradeExportFrame::writeUploadFile(device, uploadText(frame));
}

bool AngelGradeExporter::saveUpload(const QString& path, GradeExportFrame& frame) const
{
    return frame.saveUploadFile(path, [this, &frame](QIODevice& device) { return writeUpload(device, frame); });
}

void AngelGradeExporter::exportAngelGrades()
{
    GradeExportFrame frame(state_, messages_, processes_);
    const auto save = [this, &frame] {
        // Set before uploadText asks for the titles, as it does not set entry 0 itself.
        state_.course.sessionTitles[0] = QStringLiteral("Total");
        return saveUpload(foundation::joinPath(state_.context.courseFolder, kUploadFileName), frame);
    };
    // The read is an argument, so it has ended before the frame can call save. It returns 1 plus
    // the student lines stored, 26 for 25, or 0 after a failure.
    frame.finishGradeUpload(reader_.loadAngelRoster(), kNoStudentsText, save, kWroteText + kUploadFileName);
}

} // namespace gradebook
