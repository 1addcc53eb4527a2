#pragma once

#include "polling/courses/RosterReaders.h"

#include "platform/MessageBoxes.h"

#include <QString>

namespace polling {

// The boxes a roster load may show. Texts stay as the instructors have always read them.
class RosterMessages {
public:
    static inline const QString kRosterDownloadText = QStringLiteral(
        "You do not have a Blackboard roster in your course folder. Before continuing, you should launch the "
        "Markolin application and download your course roster from Blackboard.");
    static inline const QString kAngelRosterDownloadText = QStringLiteral(
        "You do not have an ANGEL roster in your course folder. Before continuing, you should launch the "
        "Markolin application and download your course roster from ANGEL.");
    [[nodiscard]] static QString rosterPlacementText();

    // The system's name as the boxes write it ("WebCT Vista", "ANGEL" ...).
    [[nodiscard]] static QString systemName(RosterFormat format);

    // The missing-roster box of a course-management reader; its wording depends on whether the
    // course-management companion program is installed.
    [[nodiscard]] static platform::MessageRequest notFound(RosterFormat format, const QString& courseFolder,
                                                           bool lectorbridgeInstalled);
    // The Campus Edition box for a class.txt that gives no student; shown on every load.
    [[nodiscard]] static platform::MessageRequest unreadableClassList();
    // A roster file that exists and holds no student.
    [[nodiscard]] static platform::MessageRequest noStudents(RosterFormat format, const QString& path);
    // Rows left out because they could not be read: names the file and the first such row.
    [[nodiscard]] static platform::MessageRequest rowsLeftOut(RosterFormat format, const QString& path,
                                                              const RosterRead& read);
    // Roster.txt lines past the roster's 4000 students.
    [[nodiscard]] static platform::MessageRequest generalLinesLeftOut(const QString& path, int lines);
};

} // namespace polling
