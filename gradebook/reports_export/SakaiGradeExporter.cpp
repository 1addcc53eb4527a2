/*
 * Turns the course's scores into a comma-separated upload file for Sakai. exportSakaiGrades
 * empties and reloads the roster, then leaves the rest to the frame, which gets the reader's count
 * and a callback that builds and saves the file. uploadText makes the whole text in memory, first
 * the header and then the student rows, and both writeUploadFile overloads pass on its bytes. The
 * roster must be loaded before uploadText runs, since names and rows are taken from it.
 */
#include "gradebook/reports_export/SakaiGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ExportNumbers.h"
#include "gradebook/reports_export/GridRowIndex.h"
#include "gradebook/reports_export/SakaiRosterReader.h"
#include "gradebook/reports_export/UploadFields.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

const QString SakaiGradeExporter::kNoStudentsText =
    QStringLiteral("No students found in Sakai download file. Grades not exported");
const QString SakaiGradeExporter::kWroteText = QStringLiteral("Wrote upload file: UploadFile.csv");

SakaiGradeExporter::SakaiGradeExporter(GradebookState& state, platform::MessageBoxes& messages,
                                       platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes), frame_(state, messages, processes)
{
}

QString SakaiGradeExporter::uploadPath() const
{
    return foundation::resolvePath(foundation::joinPath(state_.context.courseFolder, QStringLiteral("UploadFile.csv")));
}

void SakaiGradeExporter::exportSakaiGrades()
{
    // The upload follows the roster file of the moment.
    state_.roster.clear();
    // The roster is read while the arguments are evaluated, so it is in place before the frame can
    // call the lambda.
    frame_.finishGradeUpload(SakaiRosterReader(state_, messages_, processes_).loadSakaiRoster(), kNoStudentsText,
                             [this] { return writeUploadFile(uploadPath()); }, kWroteText);
}

QString SakaiGradeExporter::quoteSakaiName(const QString& studentId) const
{
    // The lookup gives back a record in every case; a blank ID in it marks a student the roster
    // does not hold.
    const RosterRecord entry = state_.roster.getRosterRecord(studentId);
    if (foundation::trimBlanks(entry.studentId).isEmpty())
        return studentId;
    // The quote opened here is closed by uploadText, so first name Ann and last name Lee give
    // "Ann,Lee with the end quote still to come. Both names share one quoted field, hence the
    // escaping of each part without quotes of its own.
    return u'"' + quotedUploadField(entry.firstName) + u',' + quotedUploadField(entry.lastName);
}

QByteArray SakaiGradeExporter::uploadText()
{
    const std::vector<int> sessions = frame_.selectedSessions(true);
    std::vector<double> points;
    points.reserve(sessions.size());
    double total = 0;
    // Points are gathered before the header is begun, because the cumulative title may need the
    // total of all sessions: 10 and 5 give 15. A blank log name counts 0 but still takes its
    // place, so points[i] belongs to sessions[i].
    for (const int k : sessions) {
        const QString& logFileName = state_.course.sessionFileNames[static_cast<size_t>(k)];
        points.push_back(foundation::trimBlanks(logFileName).isEmpty() ? 0.0 : frame_.getSessionPoints(logFileName));
        total += points.back();
    }
    const bool installed = frame_.isIntegrationProgramInstalled();

    QString text = QStringLiteral("Student ID,Student Name");
    for (size_t i = 0; i < sessions.size(); ++i) {
        const int k = sessions[i];
        QString title;
        // Session 0 stands for the cumulative column; its title carries the total only when the
        // integration program is not installed.
        if (k == 0)
            title = installed ? QStringLiteral("Cumulative")
                              : QStringLiteral("Cumulative [") + centsHalfEvenText(total) + u']';
        else if (installed)
            title = getSessionTitle(state_.course, k) + u'|' + centsHalfEvenText(points[i]);
        else
            title = getSessionTitle(state_.course, k) + QLatin1String(" [") + centsHalfEvenText(points[i]) + u']';
        text += u',' + uploadField(title);
    }
    text += QLatin1String("\r\n");

    const GridRowIndex rows(state_.course, UnownedRemoteRows::Skipped);
    rows.forEachStudentWithRow(state_.roster, [&](const QString& id, int r) {
        text += uploadField(id) + u',' + quoteSakaiName(id) + u'"';
        // Given the same session list as the header, so that the score cells fall under their
        // titles.
        appendScoreCells(text, state_.course, r, sessions);
        text += QLatin1String("\r\n");
    });
    return foundation::toAnsi(text);
}

foundation::FileResult SakaiGradeExporter::writeUploadFile(QIODevice& device)
{
    return GradeExportFrame::writeUploadFile(device, uploadText());
}

bool SakaiGradeExporter::writeUploadFile(const QString& path)
{
    return frame_.saveUploadFile(path, uploadText());
}

} // namespace gradebook
