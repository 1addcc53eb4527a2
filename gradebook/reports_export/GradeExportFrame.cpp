/*
 * Carries the steps around a grade upload: which sessions go out, what their column titles say,
 * how the file is saved and when Lectorbridge is started. A title may need the session's points,
 * which are found by loading and scoring its log file once and are then kept in sessionPoints_.
 * That work runs in the session held by state_, which other code can see. finishGradeUpload ties
 * the end together: it checks the roster count, saves, reports and only then starts the upload.
 */
#include "gradebook/reports_export/GradeExportFrame.h"

#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/Lectorbridge.h"
#include "gradebook/reports_export/ExportNumbers.h"

#include "foundation/Companions.h"
#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QFileInfo>

namespace gradebook {

GradeExportFrame::GradeExportFrame(GradebookState& state, platform::MessageBoxes& messages,
                                   platform::Processes& processes)
    : state_(state), messages_(messages), processes_(processes), saver_(foundation::defaultWholeFileSaver())
{
}

bool GradeExportFrame::isSessionSelected(int k) const
{
    // A full upload overrides the flags, so every index passes here, even one out of range;
    // callers bound k themselves.
    if (state_.window.fullUpload)
        return true;
    // The flag list may be shorter than the session count; a session without a flag counts as not
    // selected.
    return k >= 0 && k < int(state_.window.sessionExportFlags.size()) &&
           state_.window.sessionExportFlags[static_cast<size_t>(k)] != 0;
}

std::vector<int> GradeExportFrame::selectedSessions(bool withTermTotal) const
{
    std::vector<int> sessions;
    const int last = std::min(state_.course.sessionCount, CourseData::kSessions);
    // Index 0 stands for the term total and sessions start at 1. A full upload of three sessions
    // gives 0, 1, 2, 3 with the total and 1, 2, 3 without.
    for (int k = withTermTotal ? 0 : 1; k <= last; ++k) {
        if (isSessionSelected(k))
            sessions.push_back(k);
    }
    return sessions;
}

QString GradeExportFrame::getExportSessionTitle(int k)
{
    if (k == 0)
        return QStringLiteral("Total");
    if (k < 0 || k > CourseData::kSessions)
        return {};
    const QString title = getSessionTitle(state_.course, k);
    // Lectorbridge reads the points from the title; without it the title stands alone.
    if (!isIntegrationProgramInstalled())
        return title;
    const QString& logFileName = state_.course.sessionFileNames[static_cast<size_t>(k)];
    const double points = foundation::trimBlanks(logFileName).isEmpty() ? 0.0 : getSessionPoints(logFileName);
    // A session "Week 1" with 2 participation points and a maximum of 10.5 becomes "Week 1|12.5".
    // A blank log file name gives "|0".
    return title + u'|' + centsHalfEvenText(points);
}

double GradeExportFrame::getSessionPoints(const QString& logFileName)
{
    // The compare key lets spellings of one file name that differ only in case or outer blanks
    // share an entry.
    const QString key = foundation::compareKey(logFileName);
    if (const auto known = sessionPoints_.constFind(key); known != sessionPoints_.constEnd())
        return *known;
    double points = 0;
    const QString path = state_.context.sessionDataPath(foundation::trimBlanks(logFileName));
    if (foundation::fileExists(path) && foundation::isCourseFile(path, state_.context.courseFolder)) {
        // This loads into the shared state_.session, so a first lookup replaces what was there,
        // while a cached one leaves it alone.
        if (loadSessionFile(state_.session, state_.registrations, path)) {
            scoreLoadedSession(state_.session, state_.parameters, state_.awards);
            points = state_.session.scoringSettings.participation + state_.session.question(0).maxPoints;
        }
    }
    // A zero from a missing or unreadable file is stored too, so that file is not tried again
    // while the entry stands.
    sessionPoints_.insert(key, points);
    return points;
}

double GradeExportFrame::getCachedSessionScore(const QString& studentId, const QString& logFileName) const
{
    // A student with no stored award and one with an award of zero look the same to the caller.
    return state_.awards.find(studentId, logFileName).value_or(0.0);
}

bool GradeExportFrame::isIntegrationProgramInstalled() const
{
    return foundation::isLectorbridgeInstalled(state_.context.appFolder,
                                               foundation::LectorbridgeFiles::ProgramAndSettings);
}

void GradeExportFrame::startRosterDownload()
{
    Lectorbridge(state_.context, processes_, messages_)
        .start(LectorbridgeCommand::Download, foundation::LectorbridgeFiles::ProgramAndSettings);
}

void GradeExportFrame::startGradeUpload()
{
    // Asks for the program alone, where the download and the title check ask for its settings as
    // well.
    Lectorbridge(state_.context, processes_, messages_)
        .start(LectorbridgeCommand::Upload, foundation::LectorbridgeFiles::Program);
}

void GradeExportFrame::finishGradeUpload(int rosterFileCount, const QString& noStudentsText,
                                         const std::function<bool()>& save, const QString& wroteText)
{
    if (rosterFileCount < 1) {
        messages_.inform(noStudentsText);
        return;
    }
    // Stops without a message of its own, since saveUploadFile already tells the user; the upload
    // must not start on a file that was not written.
    if (!save())
        return;
    messages_.inform(wroteText);
    startGradeUpload();
}

QString GradeExportFrame::uploadSaveFailedText(const QString& fileName) const
{
    return QStringLiteral("The file ") + fileName +
           QStringLiteral(" could not be saved. Please confirm that you have write access to the location where you "
                          "are saving the file. \r\nIf you continue to have problems, please contact your system "
                          "administrator or ") +
           state_.context.helpDeskEmail + u'.';
}

foundation::FileResult GradeExportFrame::writeUploadFile(QIODevice& device, const QByteArray& bytes)
{
    return foundation::writeAll(device, bytes);
}

bool GradeExportFrame::saveUploadFile(const QString& path, const foundation::DeviceWriter& writer)
{
    if (saver_(path, writer))
        return true;
    messages_.inform(uploadSaveFailedText(QFileInfo(path).fileName()));
    return false;
}

bool GradeExportFrame::saveUploadFile(const QString& path, const QByteArray& bytes)
{
    // The lambda holds bytes by reference, so saver_ has to run the writer before it returns.
    return saveUploadFile(path, [&bytes](QIODevice& device) { return writeUploadFile(device, bytes); });
}

} // namespace gradebook
