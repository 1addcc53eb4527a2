/*
 * Writes the WebCT upload file from the class list and the course grid. An export command first
 * has WebCtRosterReader fill the shared roster, then hands the roster's count and a writing
 * callback to the export frame. The text is built from roster entries, not grid rows, so its lines
 * follow the class list, and each entry finds its scores by student ID. The roster must therefore
 * be loaded before the text is built.
 */
#include "gradebook/reports_export/WebCtGradeExporter.h"

#include "foundation/NumberText.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/UploadFields.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString WebCtGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in WebCT download file. Grades not exported");
const QString WebCtGradeExporter::kWroteText = QStringLiteral("Wrote upload file: UploadFile.csv");

WebCtGradeExporter::WebCtGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                       platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes), frame_(state, messages, processes)
{
}

QString WebCtGradeExporter::uploadPath() const
{
    return foundation::resolvePath(foundation::joinPath(state_.context.courseFolder, QStringLiteral("UploadFile.csv")));
}

// The reader's return value is not needed: the reading leaves its students in state_.roster, or
// sets the count there to 0 when it fails, and exportGrades takes the count from the roster.
void WebCtGradeExporter::exportWebCtCeGrades()
{
    // The class list may have changed since the course was opened.
    WebCtRosterReader(state_, messages_, processes_).loadWebCtCeRoster();
    exportGrades(WebCtLayout::CampusEdition);
}

void WebCtGradeExporter::exportWebCtCe6Grades()
{
    WebCtRosterReader(state_, messages_, processes_).loadWebCtCeRosterLines();
    exportGrades(WebCtLayout::CampusEdition6);
}

void WebCtGradeExporter::exportWebCtGrades()
{
    messages_.inform(kNoStudentsText);
}

void WebCtGradeExporter::exportGrades(WebCtLayout layout)
{
    // The text is built inside the callback, so the roster and the chosen sessions are read when
    // the frame calls it, not before.
    frame_.finishGradeUpload(
        state_.roster.rosterCount(), kNoStudentsText, [this, layout] { return writeUploadFile(uploadPath(), layout); },
        kWroteText);
}

QByteArray WebCtGradeExporter::uploadText(WebCtLayout layout)
{
    // This one list sets the columns of the header and of each line, which keeps them aligned;
    // session 0 is the total.
    const std::vector<int> sessions = frame_.selectedSessions(true);
    QString text = QStringLiteral("Last Name,First Name,User ID");
    for (const int k : sessions)
        text += u',' + uploadField(frame_.getExportSessionTitle(k));
    text += QLatin1String("\r\n");

    const GridRowIndex rows(state_.course, UnownedRemoteRows::Skipped);
    const bool campusEdition6 = layout == WebCtLayout::CampusEdition6;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& entry = state_.roster.at(slot);
        if (foundation::trimBlanks(entry.studentId).isEmpty())
            continue;
        const int r = rows.rowOf(entry.studentId);
        text += uploadField(entry.lastName) + u',' + uploadField(entry.firstName) +
                QLatin1String(",\"") + quotedUploadField(entry.studentId) + u'"';
        // A student without a grid row takes the other branch in both layouts, as there is no row
        // to read: sessions {0, 2} give ",0,".
        if (campusEdition6 && r != 0) {
            // Every score as it stands, voted or not.
            const StudentRecord& row = state_.course.row(r);
            for (const int k : sessions)
                text += u',' + foundation::numberTextWithZero(row.score[static_cast<size_t>(k)]);
        } else {
            appendScoreCells(text, state_.course, r, sessions);
        }
        if (campusEdition6)
            text += u' ';
        text += QLatin1String("\r\n");
    }
    return foundation::toAnsi(text);
}

foundation::FileResult WebCtGradeExporter::writeUploadFile(QIODevice& device, WebCtLayout layout)
{
    return GradeExportFrame::writeUploadFile(device, uploadText(layout));
}

bool WebCtGradeExporter::writeUploadFile(const QString& path, WebCtLayout layout)
{
    return frame_.saveUploadFile(path, uploadText(layout));
}

} // namespace gradebook
