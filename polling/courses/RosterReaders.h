#pragma once

#include "polling/courses/ClassRoster.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace polling {

// The roster file layouts the course's CMS setting chooses between.
enum class RosterFormat { General, WebCtVista, Angel, Sakai, WebCtCe, WebCtCe6, D2L, Blackboard, Moodle };

// The layout for a CMS setting, compared trimmed and upper-cased; an unknown tag is General
// (read from the Roster.txt found when the course opened). `known` tells the two General cases
// apart.
[[nodiscard]] RosterFormat rosterFormatFor(const QString& cmsType, bool* known = nullptr);
// The file's name in the course folder.
[[nodiscard]] QString rosterFileName(RosterFormat format);

// What a reader took from a file's bytes (Windows-1252).
struct RosterRead {
    // In read order, at most the roster's 4000; Roster.txt's by upper-cased ID, a later equal
    // ID first. An entry may have an empty ID: it is counted but the sort drops it.
    std::vector<ClassRosterRecord> students;
    // Rows that could not be read (too few fields, no "(" in a combined name, past 4000): left
    // out, the others kept. For Roster.txt only the lines past 4000 students count here.
    int skippedRows = 0;
    int firstSkippedLine = 0; // 1-based line (or line-feed piece) of the first one
    QString firstSkippedRow;
};

// Both ways of cutting the file into rows are tried as each layout's rules say: the file's
// first CR-ended line cut at line feeds, and the file read line by line.
[[nodiscard]] RosterRead readRosterBytes(RosterFormat format, const QByteArray& bytes);

} // namespace polling
