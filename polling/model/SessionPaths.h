#pragma once

#include <QString>

namespace polling {

// Paths of the open course's files that the welcome window finds each time it loads and that
// the roster, registration and question-list readers then use. A path left empty means that
// the file could not be opened when it was looked for: its reader treats it as no file.
struct SessionPaths {
    // <course>/SessionData/RemoteID.csv, whether or not it exists.
    QString remoteIdFilePath;
    // <course>/Roster.txt when it could be opened for reading, else empty.
    QString defaultRosterPath;
    // <course>/QuestionList.csv when it could be opened for reading, else empty.
    QString questionListPath;

    bool operator==(const SessionPaths&) const = default;
};

} // namespace polling
