#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace platform {

TempFolder::TempFolder()
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zantavox-XXXXXX")))
{
    if (dir_->isValid()) {
        QFile::setPermissions(dir_->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TempFolder::~TempFolder() = default;

bool TempFolder::isValid() const
{
    return dir_->isValid();
}

QString TempFolder::path() const
{
    return dir_->isValid() ? dir_->path() : QString();
}

} // namespace platform
