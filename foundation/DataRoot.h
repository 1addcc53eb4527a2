#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {

// Where both programs find Classes/, and the command-line word DEBUG that switches them to the
// developer's data folder. One rule and one pair of settings serve both programs, so that a
// developer's DEBUG run of either opens the same courses.
struct DataRootEnvironment {
    // The data root's override, for tests, demos and installations that keep their courses
    // elsewhere; it wins over the program's folder.
    static inline const QString kDataRootVariable = QStringLiteral("ZANTAVOX_DATA_ROOT");
    // The developer data root that DEBUG switches to is an environment value, so that no
    // developer's folder is built into the programs. Without it DEBUG keeps the usual data root.
    static inline const QString kDeveloperDataRootVariable = QStringLiteral("ZANTAVOX_DEVELOPER_DATA_ROOT");
    // The data root's folder in the user's data folder.
    static inline const QString kUserDataRootName = QStringLiteral("zantavox");

    // The folder of the running program.
    QString programFolder;
    // The per-user data folder ($XDG_DATA_HOME, see userDataHome()), which holds the usual
    // data root.
    QString userDataFolder;
    // An environment value by name; empty when it is not set.
    std::function<QString(const QString&)> environmentValue;

    // The developer data root under DEBUG when it is set; else the override; else the
    // program's folder when it already holds Classes/ and can be written (an installation that
    // keeps its courses beside the program); else <user data>/zantavox. A build folder without
    // Classes/ is never the data root, so deleting a build loses no course.
    [[nodiscard]] QString dataRoot(bool debugCommandLine) const;
};

// The user's data folder by the desktop's rule: $XDG_DATA_HOME when it names an absolute path,
// else $HOME/.local/share (the home folder of the account when HOME is not set).
[[nodiscard]] QString userDataHome(const std::function<QString(const QString&)>& environmentValue);

// The command line after the program's name (argv[0] first in `arguments`), trimmed and in any
// letter case, is exactly the word DEBUG; a second word spoils it.
[[nodiscard]] bool isDebugCommandLine(const QStringList& arguments);

} // namespace foundation
