#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A lock of the open file (flock), not of the process: a second open of the same file in this
// process is kept out like any other, and a started program gets no copy of the descriptor.
int lockRetryingInterrupts(int fd, int operation)
{
    int result = 0;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

FileLock::FileLock(int fd) : fd_(fd) {}

FileLock::~FileLock()
{
    ::close(fd_);
}

std::unique_ptr<FileLock> FileLock::create(const QString& path, const QByteArray& content)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    // Empty until it is held: another start that looks in meanwhile, and holds it for that
    // moment, finds nothing that names a run, and leaves it.
    std::unique_ptr<FileLock> lock(new FileLock(fd));
    if (lockRetryingInterrupts(fd, LOCK_EX) != 0) {
        ::unlink(QFile::encodeName(path).constData());
        return nullptr;
    }
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, static_cast<size_t>(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::unlink(QFile::encodeName(path).constData());
            return nullptr;
        }
        written += n;
    }
    return lock;
}

std::unique_ptr<FileLock> FileLock::takeFree(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<FileLock> lock(new FileLock(fd));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    if (lockRetryingInterrupts(fd, LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return lock;
}

QByteArray FileLock::content(qint64 limit) const
{
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(limit));
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + read, static_cast<size_t>(bytes.size() - read), read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        read += n;
    }
    bytes.truncate(read);
    return bytes;
}

} // namespace platform
