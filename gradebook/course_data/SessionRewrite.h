#pragma once

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class QIODevice;

namespace gradebook {

struct LoadedSession;
class RegistrationTable;

// The gradebook's rewrite of a session log from the loaded, freshly scored session: the
// polling program's lines and columns with the gradebook's own spacing and number forms.
//
// A remote change concerns the voters whose remote is `remote` (trimmed, without case):
// with `deleteFlag` their lines are left out, and the response counts of the same rewrite
// already leave their votes out; with a non-empty `newOwner` their name field is emptied, so
// that the next load takes the student from the registrations. Callers that only rewrite
// pass "", "" and false.
//
// Writing changes the loaded session as the file says: a minReply of 0 becomes 1, minCorrect
// becomes 0, titles are cleaned (trimmed, upper-cased, "|Y", "DELETED :- '" and apostrophes
// removed), counts are recounted, and every voter's written total lands in points(0).

// One change for the rewrite: the remotes it concerns (compared trimmed, without case, as
// foundation::sameName compares) with their new owner or the delete flag. Several remotes
// deleted at once leave every log as deleting them one after the other would.
struct RemoteChange {
    RemoteChange(QStringList remotesChanged, QString owner, bool deleting);

    [[nodiscard]] bool concerns(const QString& voterRemote) const;

    QStringList remotes;
    QString newOwner;
    bool deleteFlag = false;

private:
    QSet<QString> keys_;
};

// The file's bytes (Windows-1252; lines joined by CR LF, none after the last).
[[nodiscard]] QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations,
                                          const QString& remote, const QString& newOwner, bool deleteFlag);
[[nodiscard]] QByteArray sessionFileBytes(LoadedSession& session, const RegistrationTable& registrations,
                                          const RemoteChange& change);

// Rewrites the log at `path` whole, through a temporary file and a rename, so a failed write
// keeps the old log. A session without questions is not written (that would empty the log).
foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const QString& remote, const QString& newOwner,
                                        bool deleteFlag, const foundation::WholeFileSaver& saver = {});
foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        const QString& path, const RemoteChange& change,
                                        const foundation::WholeFileSaver& saver = {});
// The same bytes to a device.
foundation::FileResult writeSessionFile(LoadedSession& session, const RegistrationTable& registrations,
                                        QIODevice& device, const QString& remote, const QString& newOwner,
                                        bool deleteFlag);

// Rewrites every session log of the course for one remote change, then reloads the course
// (twice unless `skipReload`; the second reload is then the caller's). Each log that could
// not be read or written, or is no course file any more, is named in one message, and "Lectures Updated Sucessfully" is
// shown only when every log was written. Returns the logs that were not rewritten.
QStringList updateAllSessionFiles(CourseServices& services, const QString& remote, const QString& newOwner,
                                  bool deleteFlag, bool skipReload);
// The same for a change of several remotes at once: each log is rewritten once, and the
// progress line names them all.
QStringList updateAllSessionFiles(CourseServices& services, const RemoteChange& change, bool skipReload);

} // namespace gradebook
