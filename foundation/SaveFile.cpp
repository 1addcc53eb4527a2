#include "foundation/SaveFile.h"

#include "foundation/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

FileResult systemFailure(int error)
{
    return FileResult::failure(qt_error_string(error));
}

// A file being written beside the one it will replace. It has no name while that is possible
// (O_TMPFILE), so that a process killed while writing leaves nothing behind; it gets one just
// before the rename. Where the file system cannot do that, it is named from the start.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.isEmpty())
            ::unlink(name_.constData());
    }

    // Opens the file in `folder`; `stem` is the name that later names are made from.
    FileResult open(const QByteArray& folder, const QByteArray& stem)
    {
        stem_ = stem;
        fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            // Naming it later goes through /proc; without /proc it is named now.
            if (::access(procPath().constData(), F_OK) == 0)
                return FileResult::success();
            ::close(fd_);
            fd_ = -1;
        }
        return createNamed();
    }

    [[nodiscard]] int fd() const { return fd_; }

    // Gives the written file a name in its folder, unless it has one.
    FileResult name()
    {
        if (!name_.isEmpty())
            return FileResult::success();
        for (int tries = 0; tries < kTries; ++tries) {
            const QByteArray candidate = candidateName();
            if (::linkat(AT_FDCWD, procPath().constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
                name_ = candidate;
                return FileResult::success();
            }
            if (errno != EEXIST)
                return systemFailure(errno);
        }
        return systemFailure(EEXIST);
    }

    // Renames the file onto `target`, replacing whatever stands there, a link included.
    FileResult renameOnto(const QByteArray& target)
    {
        if (::rename(name_.constData(), target.constData()) != 0)
            return systemFailure(errno);
        name_.clear();
        return FileResult::success();
    }

    FileResult close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return systemFailure(errno);
        return FileResult::success();
    }

private:
    static constexpr int kTries = 100;

    [[nodiscard]] QByteArray procPath() const { return "/proc/self/fd/" + QByteArray::number(fd_); }

    [[nodiscard]] QByteArray candidateName() const
    {
        static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QByteArray suffix(6, '0');
        for (char& c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters) - 1)];
        return stem_ + '.' + suffix;
    }

    FileResult createNamed()
    {
        for (int tries = 0; tries < kTries; ++tries) {
            const QByteArray candidate = candidateName();
            fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                name_ = candidate;
                return FileResult::success();
            }
            if (errno != EEXIST)
                return systemFailure(errno);
        }
        return systemFailure(EEXIST);
    }

    QByteArray stem_;
    QByteArray name_; // empty while the file has no name
    int fd_ = -1;
};

} // namespace

FileResult writeAll(QIODevice& device, const QByteArray& bytes)
{
    qint64 taken = 0;
    return writeAll(device, QByteArrayView(bytes), taken);
}

FileResult writeAll(QIODevice& device, QByteArrayView bytes, qint64& taken)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return FileResult::failure(device.errorString());
        done += n;
        taken += n;
    }
    return FileResult::success();
}

FileResult syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return synced == 0 ? FileResult::success() : systemFailure(error);
}

FileResult saveWholeFile(const QString& path, const DeviceWriter& writer)
{
    return saveWholeFile(path, writer, syncFolder);
}

FileResult saveWholeFile(const QString& path, const DeviceWriter& writer, const FolderSync& sync)
{
    const QFileInfo target(resolvePath(path));
    const QString folder = target.absolutePath();
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());

    TemporaryFile temporary;
    if (FileResult opened = temporary.open(QFile::encodeName(folder), targetName); !opened.ok)
        return opened;
    // A file that is replaced keeps its mode; what stands there otherwise (nothing, or a link)
    // gives none, and the new file has the mode of any new file.
    struct stat old {};
    if (::lstat(targetName.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(temporary.fd(), old.st_mode & 07777) != 0)
        return systemFailure(errno);

    {
        QFile file;
        if (!file.open(temporary.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return FileResult::failure(file.errorString());
        FileResult written = writer(file);
        // QFile buffers: the last bytes may still be refused (disk full, file-size limit), and
        // that must be known while the old file can still be kept.
        if (written.ok && !file.flush())
            written = FileResult::failure(file.errorString());
        if (!written.ok)
            return written;
    }
    if (::fsync(temporary.fd()) != 0)
        return systemFailure(errno);
    if (FileResult named = temporary.name(); !named.ok)
        return named;
    if (FileResult closed = temporary.close(); !closed.ok)
        return closed;
    if (FileResult renamed = temporary.renameOnto(targetName); !renamed.ok)
        return renamed;
    return sync(folder);
}

FileResult saveWholeFile(const QString& path, const QByteArray& bytes)
{
    return saveWholeFile(path, [&bytes](QIODevice& device) { return writeAll(device, bytes); });
}

WholeFileSaver defaultWholeFileSaver()
{
    return [](const QString& path, const DeviceWriter& writer) { return saveWholeFile(path, writer); };
}

FileResult appendToFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(resolvePath(path)).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemFailure(errno);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileResult::failure(file.errorString());
    }
    FileResult result = writeAll(file, bytes);
    file.close();
    if (result.ok && file.error() != QFileDevice::NoError)
        return FileResult::failure(file.errorString());
    return result;
}

} // namespace foundation
