#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

namespace platform {

TempFolder::TempFolder()
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + kNamePrefix + QStringLiteral("XXXXXX")))
{
    if (!dir_->isValid())
        return;
    QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    lock_ = std::make_unique<QLockFile>(QDir(dir_->path()).filePath(kLockName));
    // Held for the whole run, however long: age alone never makes it stale.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        lock_.reset();
}

TempFolder::~TempFolder()
{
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
