#pragma once

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct GradebookState;

// What every grade export shares: which sessions it covers, how an upload layout titles a
// session column, the points a session offers, a student's participation points in one
// session, whether Lectorbridge is installed, its two starts, and the writing of the upload
// file with the message a failed write shows. One frame serves one export (or one report
// run): the points of each log are scored once per frame.
class GradeExportFrame {
public:
    GradeExportFrame(GradebookState& state, platform::MessageBoxes& messages, platform::Processes& processes);

    // Export All takes every session, Export Selected the ticked ones (IsSessionSelected).
    [[nodiscard]] bool isSessionSelected(int k) const;
    // The session indexes an export writes, ascending: from 0 (the term total, which only
    // Export All takes) when the layout has a total column, else from 1, to the session count.
    [[nodiscard]] std::vector<int> selectedSessions(bool withTermTotal) const;

    // The column title of session k in the systems' upload layouts: the session's title, and
    // with Lectorbridge installed "|" and the points it offers (Quiz 3|7.5); index 0 is "Total".
    [[nodiscard]] QString getExportSessionTitle(int k);
    // The points a session offers: its maximum performance points plus its participation
    // points, scored from its log (which replaces the loaded session); 0 when the log is gone
    // or cannot be read.
    [[nodiscard]] double getSessionPoints(const QString& logFileName);
    // The participation points recorded for the student in that log by the scoring runs since
    // the awards were last cleared; 0 when none.
    [[nodiscard]] double getCachedSessionScore(const QString& studentId, const QString& logFileName) const;

    // Lectorbridge with its settings file beside it, in the program folder or its Resources/.
    [[nodiscard]] bool isIntegrationProgramInstalled() const;
    // Starts Lectorbridge (with its settings file) with "download"; nothing when it is not
    // installed.
    void startRosterDownload();
    // The last step of a system export, after its own confirmation box was closed: starts
    // Lectorbridge (the program alone counts here) with "upload". A start that fails is named
    // in a message.
    void startGradeUpload();

    // "The file <file> could not be saved. ..." with the help desk's address.
    [[nodiscard]] QString uploadSaveFailedText(const QString& fileName) const;

    // Writes an upload file's bytes to a device, reporting a failed write.
    static foundation::FileResult writeUploadFile(QIODevice& device, const QByteArray& bytes);
    // Writes the whole file through a temporary file renamed over the old one; on failure
    // shows uploadSaveFailedText for the path's file name in an OK box and keeps the old file.
    // True when the file was written.
    bool saveUploadFile(const QString& path, const foundation::DeviceWriter& writer);
    bool saveUploadFile(const QString& path, const QByteArray& bytes);

    // The common end of a system's grade upload, once its roster was read again: with no
    // roster student, the no-students message and nothing more; else the save (the export's
    // own, through this frame; a failure has shown its message and ends the export), the
    // confirmation and the start of Lectorbridge with "upload".
    void finishGradeUpload(int rosterFileCount, const QString& noStudentsText, const std::function<bool()>& save,
                           const QString& wroteText);

    // A test's saver in place of foundation::saveWholeFile.
    void setSaver(foundation::WholeFileSaver saver) { saver_ = std::move(saver); }

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    platform::Processes& processes_;
    foundation::WholeFileSaver saver_;
    QHash<QString, double> sessionPoints_; // log key -> points, scored once per frame
};

} // namespace gradebook
