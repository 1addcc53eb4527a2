#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace foundation {

// One copy of a program per data root: a lock file there, held for the whole run. Only a
// living copy of the same program on this host keeps another copy out. Whatever else lies in
// the lock's place (an empty or garbled file left by a power loss, a lock written on another
// host or by a process that has ended or is another program, a folder) is taken over, with a
// debug line, so a start is never refused for ever by a file nobody holds.
class InstanceLock {
public:
    enum class Outcome {
        // The lock is this copy's until it is released or the process ends.
        Taken,
        // A living copy of this program on this host holds it.
        HeldByLivingCopy,
        // The data root cannot hold the lock (not writable, a folder with files in its place):
        // nothing shows another copy, so the start goes on without the lock.
        Unavailable,
    };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock when it is free or stale; once taken, later calls keep it.
    Outcome take();
    [[nodiscard]] bool isTaken() const;
    void release();

    // Why the lock at `path` may be taken over, in words for the debug line; nothing when a
    // living copy of this program on this host holds it.
    [[nodiscard]] static std::optional<QString> takeOverReason(const QString& path);

private:
    [[nodiscard]] bool removeStale() const;

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace foundation
