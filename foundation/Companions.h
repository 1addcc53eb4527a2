#pragma once

#include <QString>

namespace foundation {

// Lectorbridge, the companion that uploads grades to the course-management systems and whose
// presence changes how both programs treat rosters and remotes: the executable "lectorbridge",
// its name matched without letter case, in the program's folder or else in its Resources/.
// Its path, or "" when it is not installed. Some callers count it as installed only with its
// settings file "Lectorbridge.xml" (any letter case) beside it in the same folder; a folder
// that lacks it is passed over for the next one.
enum class LectorbridgeFiles { Program, ProgramAndSettings };
[[nodiscard]] QString lectorbridgePath(const QString& programFolder,
                                       LectorbridgeFiles files = LectorbridgeFiles::Program);
[[nodiscard]] bool isLectorbridgeInstalled(const QString& programFolder,
                                           LectorbridgeFiles files = LectorbridgeFiles::Program);

// The web link, the companion that fetches web votes and sends a satellite's votes without
// holding up the command bar: the executable "wexlink" beside the program. Its path, or ""
// when it is not installed.
[[nodiscard]] QString wexlinkPath(const QString& programFolder);

} // namespace foundation
