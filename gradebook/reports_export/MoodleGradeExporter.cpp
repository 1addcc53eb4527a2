#include "gradebook/reports_export/MoodleGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/GradeExportFrame.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/MoodleRosterReader.h"
#include "gradebook/reports_export/UploadFields.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString MoodleGradeExporter::kUploadFileName = QStringLiteral("MoodleUpload.xls");
const QString MoodleGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in Moodle download file. Grades not exported");
const QString MoodleGradeExporter::kWroteText = QStringLiteral("Wrote upload file: ");

namespace {

const QString kLineEnd = QStringLiteral(" \r\n");

// A number cell: two decimals, ties to the even digit, shortest form, and one blank after it.
void appendNumberCell(QString& line, double value)
{
    line += u'\t';
    line += centsHalfEvenText(value);
    line += u' ';
}

} // namespace

MoodleGradeExporter::MoodleGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                         platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes)
{
}

QString MoodleGradeExporter::layoutField(const QString& text)
{
    // Not the comma layouts' uploadField: here a comma splits nothing. A double quote does: a
    // tab-separated reader takes a field that starts with one as quoted and reads on across
    // the tabs and lines to its mate.
    for (const QChar c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'"')
            return u'"' + quotedUploadField(text) + u'"';
    }
    return text;
}

QByteArray MoodleGradeExporter::uploadBytes(GradeExportFrame& frame)
{
    const std::vector<int> sessions = frame.selectedSessions(true);
    // The titles first: with Lectorbridge installed each one loads and scores its session.
    state_.course.sessionTitles[0] = QStringLiteral("Total");
    QString text = QStringLiteral("First name\tSurname\tID number");
    for (const int k : sessions) {
        text += u'\t';
        text += layoutField(frame.getExportSessionTitle(k));
    }
    text += kLineEnd;

    const CourseData& course = state_.course;
    const GridRowIndex rows(course);

    QString line;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& entry = state_.roster.at(slot);
        const int r = rows.rowOf(entry.studentId);
        // Entries past the last student are blank; a student without a row and without a first
        // name has nothing to go by.
        if (r == 0 && foundation::trimBlanks(entry.firstName).isEmpty())
            continue;
        line.clear();
        line += layoutField(entry.firstName);
        line += u'\t';
        line += layoutField(entry.lastName);
        line += u'\t';
        line += layoutField(entry.studentId);
        for (const int k : sessions) {
            const size_t column = static_cast<size_t>(k);
            if (r == 0) {
                // A student the course has no row for (added to the roster since the course
                // was loaded): 0 as the total, the sessions empty.
                if (k == 0)
                    appendNumberCell(line, 0.0);
                else
                    line += u'\t';
            } else if (k == 0 || course.row(r).voted[column]) {
                appendNumberCell(line, course.row(r).score[column]);
            } else {
                line += u'\t';
            }
        }
        line += kLineEnd;
        text += line;
    }
    return foundation::toAnsi(text);
}

foundation::FileResult MoodleGradeExporter::writeUpload(QIODevice& device, GradeExportFrame& frame)
{
    return GradeExportFrame::writeUploadFile(device, uploadBytes(frame));
}

bool MoodleGradeExporter::writeUpload(const QString& path, GradeExportFrame& frame)
{
    const QByteArray bytes = uploadBytes(frame);
    return frame.saveUploadFile(path, bytes);
}

void MoodleGradeExporter::exportMoodleGrades()
{
    const int rosterFileCount = MoodleRosterReader(state_, messages_, processes_).importMoodleRoster();
    GradeExportFrame frame(state_, messages_, processes_);
    const auto save = [this, &frame] {
        return writeUpload(foundation::joinPath(state_.context.courseFolder, kUploadFileName), frame);
    };
    frame.finishGradeUpload(rosterFileCount, kNoStudentsText, save, kWroteText + kUploadFileName);
}

} // namespace gradebook
