#include "gradebook/reports_export/BlackboardGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/GradeExportFrame.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QIODevice>

#include <algorithm>
#include <unordered_map>

namespace gradebook {

const QString BlackboardGradeExporter::kUploadFileName = QStringLiteral("UploadFile.csv");
const QString BlackboardGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in Black Board download file. Grades not exported");

namespace {

// A field the layout does not quote: put in quotes only when it would otherwise split the
// line or open a quoted field.
void appendPlainField(QString& line, const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n')) {
        line += text;
        return;
    }
    line += u'"';
    line += QString(text).replace(u'"', QStringLiteral("\"\""));
    line += u'"';
}

// The inside of a field the layout quotes: its quotes doubled.
void appendQuotedInner(QString& line, const QString& text)
{
    if (!text.contains(u'"')) {
        line += text;
        return;
    }
    line += QString(text).replace(u'"', QStringLiteral("\"\""));
}

} // namespace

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
    if (saver_)
        frame.setSaver(saver_);
    // The upload follows the roster file as it is now, not as the course opened with it.
    state_.roster.clear();
    if (reader_.loadBlackboardRoster() < 1) {
        messages_.inform(kNoStudentsText);
        return;
    }
    if (!writeUploadFile(foundation::joinPath(state_.context.courseFolder, kUploadFileName), layout, frame))
        return;
    messages_.inform(QStringLiteral("Wrote upload file: ") + kUploadFileName);
    frame.startGradeUpload();
}

QString BlackboardGradeExporter::quoteRosterNames(const QString& studentId) const
{
    const int slot = state_.roster.findRosterStudent(studentId, false);
    if (slot < 0)
        return studentId;
    const RosterRecord& entry = state_.roster.at(slot);
    QString names;
    appendQuotedInner(names, entry.lastName);
    names += QStringLiteral("\",\"");
    appendQuotedInner(names, entry.firstName);
    names += QStringLiteral("\",\"");
    appendQuotedInner(names, entry.studentId);
    return names;
}

QByteArray BlackboardGradeExporter::uploadFileBytes(BlackboardLayout layout, GradeExportFrame& frame)
{
    const std::vector<int> sessions = frame.selectedSessions(true);
    state_.course.sessionTitles[0] = QStringLiteral("Total");

    QString text;
    if (layout == BlackboardLayout::Version8) {
        text += QStringLiteral("\"Last Name\",\"First Name\",\"Username\"");
    } else {
        text += u'"';
        appendQuotedInner(text, reader_.headerNameColumns());
        text += u'"';
    }
    for (const int k : sessions) {
        text += u',';
        appendPlainField(text, frame.getExportSessionTitle(k));
    }
    text += QStringLiteral("\r\n");

    // The grid row of each student ID, the first row of an ID winning as a scan from row 1
    // would find it.
    const CourseData& course = state_.course;
    std::unordered_map<QString, int, foundation::TextKeyHash, foundation::TextKeyEqual> rowOfId;
    rowOfId.reserve(size_t(std::max(course.studentCount, 0)));
    for (int m = 1; m <= std::min(course.studentCount, CourseData::kRows); ++m)
        rowOfId.try_emplace(foundation::compareKey(course.row(m).id), m);

    text.reserve(text.size() + qsizetype(state_.roster.rosterCount()) * qsizetype(24 + 6 * sessions.size()));
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const QString id = foundation::trimBlanks(state_.roster.at(slot).studentId);
        if (id.isEmpty())
            continue;
        const auto found = rowOfId.find(id.toUpper());
        // A roster student the grid does not hold gets no line.
        if (found == rowOfId.end())
            continue;
        const StudentRecord& row = course.row(found->second);
        text += u'"';
        if (layout == BlackboardLayout::Version8)
            text += quoteRosterNames(id);
        else
            appendQuotedInner(text, reader_.getBlackboardNameColumns(id));
        text += u'"';
        for (const int k : sessions) {
            text += QStringLiteral(",\"");
            const bool written = layout == BlackboardLayout::Version6To73 || k == 0 || row.voted[size_t(k)];
            if (written)
                text += centsHalfEvenText(row.score[size_t(k)]);
            text += u'"';
        }
        text += QStringLiteral("\r\n");
    }
    return foundation::toAnsi(text);
}

foundation::FileResult BlackboardGradeExporter::writeUploadFile(QIODevice& device, BlackboardLayout layout,
                                                                GradeExportFrame& frame)
{
    return GradeExportFrame::writeUploadFile(device, uploadFileBytes(layout, frame));
}

bool BlackboardGradeExporter::writeUploadFile(const QString& path, BlackboardLayout layout, GradeExportFrame& frame)
{
    return frame.saveUploadFile(path, uploadFileBytes(layout, frame));
}

} // namespace gradebook
