/*
 * Reads the Desire2Learn roster again and writes the course's scores as a CSV that the same system
 * can import. exportD2LGrades empties the roster, lets the reader fill it and passes the count and
 * a save function to the frame, which finishes the upload. The text depends on what the reader
 * noted during that read, namely the ID column's name and whether IDs carried "#", so the read has
 * to come before uploadText.
 */
#include "gradebook/reports_export/Desire2LearnGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"
#include "gradebook/reports_export/GradeExportFrame.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/UploadFields.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString Desire2LearnGradeExporter::kUploadFileName = QStringLiteral("UploadFile.csv");
const QString Desire2LearnGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in Desire2Learn download file. Grades not exported");
const QString Desire2LearnGradeExporter::kWroteText = QStringLiteral("Wrote upload file: ");

Desire2LearnGradeExporter::Desire2LearnGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                                     platform::Processes& processes, Desire2LearnRosterReader& reader)
    : state_(state), messages_(messages), processes_(processes), reader_(reader)
{
}

QString Desire2LearnGradeExporter::columnTitle(int k) const
{
    // Session 0 stands for the term total. Slashes become underscores, so the title "Lab 1/2"
    // gives "Lab 1_2 Points Grade".
    QString title = k == 0 ? QStringLiteral("Total") : getSessionTitle(state_.course, k);
    title.replace(u'/', u'_').replace(u'\\', u'_');
    return foundation::trimBlanks(title) + QStringLiteral(" Points Grade");
}

QByteArray Desire2LearnGradeExporter::uploadText(GradeExportFrame& frame) const
{
    // The list may hold 0 for the total. Header and rows both walk this same list, which keeps
    // titles and cells aligned.
    const std::vector<int> sessions = frame.selectedSessions(true);
    const QString idColumnName = foundation::trimBlanks(reader_.idColumnName());
    // Without a noted ID column name the header says "username".
    QString head = idColumnName.isEmpty() ? QStringLiteral("username") : reader_.idColumnName();
    for (const int k : sessions)
        head += u',' + uploadField(columnTitle(k));
    head += QStringLiteral(",End-of-Line Indicator\r\n");
    QByteArray out = foundation::toAnsi(head);

    const CourseData& course = state_.course;
    const GridRowIndex rows(course);
    const bool hash = reader_.idHadHash();
    rows.forEachStudentWithRow(state_.roster, [&](const QString& id, int r) {
        // The "#" is put back before uploadField runs, so any quoting covers the whole ID.
        out += foundation::toAnsi(uploadField(hash ? QString(u'#' + id) : id));
        const StudentRecord& row = course.row(r);
        for (const int k : sessions) {
            out += ',';
            // The total is written for everyone. A session in which the student did not vote
            // leaves an empty cell rather than a zero, but its comma stays so that later cells
            // keep their column.
            if (k == 0 || row.voted[static_cast<size_t>(k)])
                foundation::appendFileNumber(out, row.score[static_cast<size_t>(k)]);
        }
        out += ",#\r\n";
    });
    return out;
}

foundation::FileResult Desire2LearnGradeExporter::writeUpload(QIODevice& device, GradeExportFrame& frame) const
{
    return GradeExportFrame::writeUploadFile(device, uploadText(frame));
}

bool Desire2LearnGradeExporter::saveUpload(const QString& path, GradeExportFrame& frame) const
{
    return frame.saveUploadFile(path, [this, &frame](QIODevice& device) { return writeUpload(device, frame); });
}

void Desire2LearnGradeExporter::exportD2LGrades()
{
    GradeExportFrame frame(state_, messages_, processes_);
    // The reader only adds students, so without this the entries of an earlier load would stay and
    // be exported as well.
    state_.roster.clear();
    const auto save = [this, &frame] {
        // Slot 0 of the titles is reset each time the file is saved; columnTitle uses its own
        // "Total" and does not depend on it.
        state_.course.sessionTitles[0] = QStringLiteral("Total");
        return saveUpload(foundation::joinPath(state_.context.courseFolder, kUploadFileName), frame);
    };
    // loadD2LRoster is an argument here, so it has finished before finishGradeUpload starts, and
    // save can rely on the reader's results.
    frame.finishGradeUpload(reader_.loadD2LRoster(), kNoStudentsText, save, kWroteText + kUploadFileName);
}

} // namespace gradebook
