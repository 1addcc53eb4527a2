#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace platform {

class FileLock;

// A folder of the program's own for temporary files, readable by this user only (0700),
// removed with everything in it when the object goes. For as long as the folder lives this
// process holds a lock on a file in it (naming the process, its program and its host for a
// person who looks), so that a later start can tell the folder of a run that was killed (and
// could not remove it) from the folder of a process that still runs, of whatever program.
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
    // Let go of once the folder has gone.
    std::unique_ptr<FileLock> lock_;
};

} // namespace platform
