/*
 * Chooses the folder that holds the courses, from the environment, the program's folder and the
 * user's data folder. The command-line test supplies the flag that dataRoot() takes, and
 * userDataHome() computes a per-user folder of the kind it falls back on.
 */
#include "foundation/DataRoot.h"

#include "foundation/FileHelpers.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace foundation {

namespace {

QString valueOf(const std::function<QString(const QString&)>& environmentValue, const QString& name)
{
    // Calling an empty std::function would throw, so a missing lookup counts as an unset variable.
    return environmentValue ? environmentValue(name) : QString();
}

} // namespace

QString DataRootEnvironment::dataRoot(bool debugCommandLine) const
{
    if (debugCommandLine) {
        const QString developer = valueOf(environmentValue, kDeveloperDataRootVariable);
        if (!developer.isEmpty())
            return developer;
    }
    const QString override = valueOf(environmentValue, kDataRootVariable);
    if (!override.isEmpty())
        return override;
    if (!programFolder.isEmpty() && isDirectory(joinPath(programFolder, QStringLiteral("Classes")))
        && QFileInfo(programFolder).isWritable())
        return programFolder;
    return joinPath(userDataFolder, kUserDataRootName);
}

QString userDataHome(const std::function<QString(const QString&)>& environmentValue)
{
    const QString xdg = valueOf(environmentValue, QStringLiteral("XDG_DATA_HOME"));
    // A relative value is ignored, as it would shift with the current directory.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    QString home = valueOf(environmentValue, QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();
    return QDir(home).filePath(QStringLiteral(".local/share"));
}

bool isDebugCommandLine(const QStringList& arguments)
{
    // {"prog", "debug"} gives "DEBUG" and matches; {"prog", "debug", "x"} gives "DEBUG X" and does
    // not.
    return arguments.mid(1).join(u' ').trimmed().toUpper() == QStringLiteral("DEBUG");
}

} // namespace foundation
