#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

// A lock the system keeps on a file for as long as the object lives, and lets go of when the
// process ends, however it ends (a kill too). Programs the process starts are not handed it.
// Whether a file is so held tells whether whoever made it still runs: the process id written in
// a file may since have been given to another process, the lock cannot have been.
class FileLock {
public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Makes the file at `path` with `content` in it, held from before the content is written;
    // nothing when the file exists already or cannot be made.
    [[nodiscard]] static std::unique_ptr<FileLock> create(const QString& path, const QByteArray& content);
    // Takes the lock of the file at `path` when no process holds it. Nothing when a process
    // holds it, when it is no plain file (a link is not followed), or when the system cannot
    // tell (a file system without locks): none of them shows a run that has ended.
    [[nodiscard]] static std::unique_ptr<FileLock> takeFree(const QString& path);

    // The first `limit` bytes of the file.
    [[nodiscard]] QByteArray content(qint64 limit) const;

private:
    explicit FileLock(int fd);

    int fd_;
};

} // namespace platform
