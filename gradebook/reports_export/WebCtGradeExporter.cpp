#include "gradebook/reports_export/WebCtGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/WebCtRosterReader.h"
#include "gradebook/reports_export/WebCtSakaiUpload.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString WebCtGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in WebCT download file. Grades not exported");
const QString WebCtGradeExporter::kWroteText = QStringLiteral("Wrote upload file: UploadFile.csv");

namespace {

// A score as it stands, in the runtime's text with a "0" before a bare point.
QString plainScore(double value)
{
    QString text = foundation::numberText(value);
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, u'0');
    return text;
}

} // namespace

WebCtGradeExporter::WebCtGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                       platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes), frame_(state, messages, processes)
{
}

QString WebCtGradeExporter::uploadPath() const
{
    return foundation::resolvePath(foundation::joinPath(state_.context.courseFolder, QStringLiteral("UploadFile.csv")));
}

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
    if (state_.roster.rosterCount() < 1) {
        messages_.inform(kNoStudentsText);
        return;
    }
    if (!writeUploadFile(uploadPath(), layout))
        return;
    messages_.inform(kWroteText);
    frame_.startGradeUpload();
}

QByteArray WebCtGradeExporter::uploadText(WebCtLayout layout)
{
    const std::vector<int> sessions = frame_.selectedSessions(true);
    QString text = QStringLiteral("Last Name,First Name,User ID");
    for (const int k : sessions)
        text += u',' + WebCtSakaiUpload::lineField(frame_.getExportSessionTitle(k));
    text += QLatin1String("\r\n");

    const WebCtSakaiUpload rows(state_.course);
    const bool campusEdition6 = layout == WebCtLayout::CampusEdition6;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& entry = state_.roster.at(slot);
        if (foundation::trimBlanks(entry.studentId).isEmpty())
            continue;
        const int r = rows.gridRow(entry.studentId);
        text += WebCtSakaiUpload::lineField(entry.lastName) + u',' + WebCtSakaiUpload::lineField(entry.firstName) +
                QLatin1String(",\"") + WebCtSakaiUpload::quotedText(entry.studentId) + u'"';
        for (const int k : sessions) {
            text += u',';
            if (r == 0) {
                if (k == 0)
                    text += u'0';
                continue;
            }
            const StudentRecord& row = state_.course.row(r);
            const size_t at = static_cast<size_t>(k);
            if (campusEdition6)
                text += plainScore(row.score[at]);
            else if (k == 0 || row.voted[at])
                text += centsHalfEvenText(row.score[at]);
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
