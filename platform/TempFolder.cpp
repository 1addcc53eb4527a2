/*
 * Makes a uniquely named folder, limits it to its owner and locks a file inside it. If the folder
 * cannot be made, no lock is taken and path stays empty.
 */
#include "platform/TempFolder.h"

#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace platform {

TempFolder::TempFolder()
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + kNamePrefix + QStringLiteral("XXXXXX")))
{
    if (!dir_->isValid())
        return;
    QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    lock_ = FileLock::create(QDir(dir_->path()).filePath(kLockName),
                             QByteArray::number(::getpid()) + '\n' + QFile::encodeName(program) + '\n' +
                                 QSysInfo::machineHostName().toUtf8() + '\n');
}

// Members are destroyed in reverse order of declaration, which would drop lock_ before dir_;
// removing the folder explicitly puts its end first.
TempFolder::~TempFolder()
{
    // Held while the folder goes: a start that looks in meanwhile leaves it to this process.
    dir_->remove();
    lock_.reset();
}

bool TempFolder::isValid() const
{
    return dir_->isValid();
}

QString TempFolder::path() const
{
    return dir_->isValid() ? dir_->path() : QString();
}

} // namespace platform
