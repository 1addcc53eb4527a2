#include "foundation/WebVotingConfig.h"

#include "foundation/ContextHelp.h"
#include "foundation/Paths.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace foundation {

namespace {

const QString kResources = QStringLiteral("Resources");
const QString kFileName = QStringLiteral("web_voting_config.ini");

bool isWritableFolder(const QString& folder)
{
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// The source written whole into a private temporary file beside the copy and linked to the
// copy's name, so that no program ever reads half a file; when another program made the copy
// first, its copy stays.
void makeUserCopy(const QString& source, const QString& copy)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return;
    QTemporaryFile temporary(copy + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || !temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return;
    // A failed link (the other program's copy is there, or none can be made) leaves the path
    // as it is: without a file web voting is off.
    (void)::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(copy).constData());
}

} // namespace

QString webVotingConfigPath(const QString& programFolder, const QString& configHome)
{
    const QString resources = resolvePath(joinPath(programFolder, kResources));
    const QString programCopy = resolvePath(joinPath(resources, kFileName));
    if (isWritableFolder(resources) || configHome.isEmpty())
        return programCopy;

    const QString userFolder = QDir(configHome).filePath(QStringLiteral("zantavox"));
    if (!platform::ensurePrivateFolder(userFolder))
        return programCopy;
    const QString userCopy = QDir(userFolder).filePath(kFileName);
    if (QFileInfo(userCopy).exists() || QFileInfo(userCopy).isSymLink())
        return userCopy;

    const QString installed =
        resolvePath(joinPath(joinPath(helpFoldersFor(programFolder).shareFolder, kResources), kFileName));
    if (QFileInfo(installed).isFile())
        makeUserCopy(installed, userCopy);
    else if (QFileInfo(programCopy).isFile())
        makeUserCopy(programCopy, userCopy);
    return userCopy;
}

QString userConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::home().filePath(QStringLiteral(".config"));
}

} // namespace foundation
