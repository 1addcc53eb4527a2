#pragma once

#include <QString>

#include <memory>

class QLockFile;
class QTemporaryDir;

namespace platform {

// A folder of the program's own for temporary files, readable by this user only (0700),
// removed with everything in it when the object goes. It holds a lock file naming this process
// for as long as the folder lives, so that a later start can tell the folder of a run that was
// killed (and could not remove it) from the folder of a copy that still runs.
class TempFolder {
public:
    // The folder is <temporary root>/zantavox-XXXXXX; its lock is kLockName in it.
    static inline const QString kNamePrefix = QStringLiteral("zantavox-");
    static inline const QString kLockName = QStringLiteral("run.lock");

    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] bool isValid() const;
    [[nodiscard]] QString path() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    // Released before the folder goes.
    std::unique_ptr<QLockFile> lock_;
};

} // namespace platform
