#pragma once

#include "polling/courses/CoursesViews.h"

namespace foundation {
struct OpenCourse;
}
namespace platform {
class MessageBoxes;
}

namespace polling {

class Registrations;
struct SessionPaths;

// The roster loading of the open course, in its first form: the permanent registrations from
// RemoteID.csv. The class roster and its readers come with the course list's own work.
class RosterLoader final : public RosterLoading {
public:
    RosterLoader(platform::MessageBoxes& boxes, const foundation::OpenCourse& course, const SessionPaths& paths,
                 Registrations& registrations);

    void loadRoster() override;
    // Roster.txt.txt becomes Roster.txt, then class.txt.txt becomes class.txt. Only a regular
    // file of the course folder itself is renamed, never over an existing file; the first rename
    // that fails is reported and ends the step.
    void fixRosterFileNames() override;

    [[nodiscard]] static QString twoRosterFilesText();
    static inline const QString kWarningTitle = QStringLiteral("Warning!");
    static inline const QString kRenameErrorTitle = QStringLiteral("Error while renaming file : ");

private:
    // False when the rename failed (and was reported).
    bool fixFileName(const QString& doubled, const QString& proper);

    platform::MessageBoxes& boxes_;
    const foundation::OpenCourse& course_;
    const SessionPaths& paths_;
    Registrations& registrations_;
};

} // namespace polling
