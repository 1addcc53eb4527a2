/*
 * Moves folder trees and merges one tree into another with POSIX calls, reporting a failure as the
 * path and the system's error text. A move tries a rename first, unless the strategy forbids it,
 * and falls back to copying the tree and then removing the source. A merge walks the source's
 * entries, hands names new to the destination to the same move, recurses where both sides are
 * folders, and replaces files and links. The helpers stop at the first error and leave partial
 * results in place; their callers do the cleaning up.
 */
#include "platform/FolderMove.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The error number comes in as an argument, so callers read errno before the string work here can
// change it.
QString reason(const QString& path, int error)
{
    return path + QStringLiteral(": ") + qt_error_string(error);
}

// Describes a link itself, so a link whose target is gone still counts as an existing entry. On
// false, errno holds the cause.
bool entryStatus(const QString& path, struct stat& status)
{
    return ::lstat(nativePath(path).constData(), &status) == 0;
}

// The names in a folder, "." and ".." left out; the folder itself is not followed when it is
// a link.
bool folderEntries(const QString& folder, std::vector<QString>& names, int& error)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // From here the stream owns the descriptor and closedir() closes it; only when this call fails
    // must it be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        error = errno;
        ::close(fd);
        return false;
    }
    // readdir() returns null both at the end and on an error. Only an errno cleared before each
    // call tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QStringLiteral(".") && name != QStringLiteral(".."))
            names.push_back(name);
        errno = 0;
    }
    // Saved before closedir() can overwrite it; 0 means the whole folder was read.
    error = errno;
    ::closedir(dir);
    return error == 0;
}

QString child(const QString& folder, const QString& name)
{
    return folder + u'/' + name;
}

FolderMoveResult copyFile(const QString& source, const QString& destination, mode_t mode)
{
    const int in = ::open(nativePath(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return FolderMoveResult::failure(reason(source, errno));
    // O_EXCL makes an entry that already exists fail the copy instead of being overwritten.
    const int out = ::open(nativePath(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return FolderMoveResult::failure(reason(destination, error));
    }
    char buffer[65536];
    FolderMoveResult result;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result = FolderMoveResult::failure(reason(source, errno));
            break;
        }
        if (got == 0)
            break;
        // A write may take fewer bytes than asked: if 4096 of 65536 go out, the next write starts
        // at offset 4096.
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                result = FolderMoveResult::failure(reason(destination, errno));
                break;
            }
            done += put;
        }
        // The break in the write loop leaves only that loop; this one ends the copying.
        if (!result)
            break;
    }
    // The source goes once the copy is complete: the copy must be on the disk by then.
    if (result && ::fsync(out) != 0)
        result = FolderMoveResult::failure(reason(destination, errno));
    ::close(in);
    // A close can still report a failed write. It runs whatever the result so far, but its error
    // is kept only if no earlier one is.
    if (::close(out) != 0 && result)
        result = FolderMoveResult::failure(reason(destination, errno));
    return result;
}

// Copies an entry without following any link; a link is made anew with the same target.
FolderMoveResult copyTree(const QString& source, const QString& destination)
{
    struct stat status {};
    if (!entryStatus(source, status))
        return FolderMoveResult::failure(reason(source, errno));
    if (S_ISLNK(status.st_mode)) {
        // One byte more than the reported length: a 10-byte target gets 11 bytes, leaving room for
        // the terminator. A target that fills the buffer may have been cut short, so it is refused
        // below. A reported size of 0 gets 4096 bytes.
        std::vector<char> target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 4095) + 1);
        const ssize_t length = ::readlink(nativePath(source).constData(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size())
            return FolderMoveResult::failure(reason(source, length < 0 ? errno : ENAMETOOLONG));
        target[static_cast<size_t>(length)] = '\0';
        if (::symlink(target.data(), nativePath(destination).constData()) != 0)
            return FolderMoveResult::failure(reason(destination, errno));
        return FolderMoveResult::success();
    }
    if (S_ISREG(status.st_mode))
        return copyFile(source, destination, status.st_mode);
    // Pipes, sockets and devices are not copied; one of them anywhere in the tree fails the whole
    // copy.
    if (!S_ISDIR(status.st_mode))
        return FolderMoveResult::failure(reason(source, ENOTSUP));

    // Writable by the owner while it is filled: with a source mode such as 0555 set at once, an
    // ordinary user could not create the entries inside.
    if (::mkdir(nativePath(destination).constData(), 0700) != 0)
        return FolderMoveResult::failure(reason(destination, errno));
    std::vector<QString> names;
    int error = 0;
    if (!folderEntries(source, names, error))
        return FolderMoveResult::failure(reason(source, error));
    for (const QString& name : names) {
        if (FolderMoveResult copied = copyTree(child(source, name), child(destination, name)); !copied)
            return copied;
    }
    // The source's own mode goes on last, once nothing more has to be created in the folder.
    if (::chmod(nativePath(destination).constData(), status.st_mode & 07777) != 0)
        return FolderMoveResult::failure(reason(destination, errno));
    return FolderMoveResult::success();
}

// Removes an entry; a link is removed itself, never what it points to.
FolderMoveResult removeTree(const QString& path)
{
    struct stat status {};
    // An entry that is already absent counts as removed, so a copy that failed before making
    // anything can be taken back with the same call.
    if (!entryStatus(path, status))
        return errno == ENOENT ? FolderMoveResult::success() : FolderMoveResult::failure(reason(path, errno));
    if (!S_ISDIR(status.st_mode)) {
        if (::unlink(nativePath(path).constData()) != 0)
            return FolderMoveResult::failure(reason(path, errno));
        return FolderMoveResult::success();
    }
    std::vector<QString> names;
    int error = 0;
    if (!folderEntries(path, names, error))
        return FolderMoveResult::failure(reason(path, error));
    // Children go first, because rmdir() accepts only an empty folder.
    for (const QString& name : names) {
        if (FolderMoveResult removed = removeTree(child(path, name)); !removed)
            return removed;
    }
    if (::rmdir(nativePath(path).constData()) != 0)
        return FolderMoveResult::failure(reason(path, errno));
    return FolderMoveResult::success();
}

// The status must come from entryStatus(): a link to a folder is then not a folder here, so it is
// never descended into.
bool isRealFolder(const struct stat& status)
{
    return S_ISDIR(status.st_mode);
}

} // namespace

FolderMoveResult SystemFolderMove::moveEntry(const QString& source, const QString& destination)
{
    struct stat status {};
    // Checked first because a rename would silently replace an existing file or empty folder.
    if (entryStatus(destination, status))
        return FolderMoveResult::failure(reason(destination, EEXIST));
    if (strategy_ == Strategy::RenameFirst) {
        if (::rename(nativePath(source).constData(), nativePath(destination).constData()) == 0)
            return FolderMoveResult::success();
        // Only a move between file systems goes on to the copy; any other rename error is final.
        if (errno != EXDEV)
            return FolderMoveResult::failure(reason(source, errno));
    }
    // Another file system: the whole copy first, so that a failure can take it back and leave
    // the source as it was.
    if (FolderMoveResult copied = copyTree(source, destination); !copied) {
        (void)removeTree(destination);
        // The result of the clean-up is dropped, so that the caller learns why the copy failed.
        return copied;
    }
    // From here on the copy is kept even on failure: the source may already be partly removed, and
    // the copy is then the only complete tree.
    if (FolderMoveResult removed = removeTree(source); !removed) {
        return FolderMoveResult::failure(
            QStringLiteral("The copy at ") + destination +
            QStringLiteral(" is complete, but the folder it was copied from could not be removed: ") + removed.error);
    }
    return FolderMoveResult::success();
}

FolderMoveResult SystemFolderMove::moveFolder(const QString& source, const QString& destination)
{
    struct stat status {};
    if (!entryStatus(source, status))
        return FolderMoveResult::failure(reason(source, errno));
    if (!isRealFolder(status))
        return FolderMoveResult::failure(reason(source, ENOTDIR));
    return moveEntry(source, destination);
}

FolderMoveResult SystemFolderMove::mergeFolder(const QString& source, const QString& destination)
{
    struct stat sourceStatus {};
    struct stat destinationStatus {};
    if (!entryStatus(source, sourceStatus))
        return FolderMoveResult::failure(reason(source, errno));
    if (!isRealFolder(sourceStatus))
        return FolderMoveResult::failure(reason(source, ENOTDIR));
    if (!entryStatus(destination, destinationStatus))
        return FolderMoveResult::failure(reason(destination, errno));
    if (!isRealFolder(destinationStatus))
        return FolderMoveResult::failure(reason(destination, ENOTDIR));

    // The names are all read before anything moves, so moving entries out does not disturb the
    // listing.
    std::vector<QString> names;
    int error = 0;
    if (!folderEntries(source, names, error))
        return FolderMoveResult::failure(reason(source, error));
    for (const QString& name : names) {
        const QString from = child(source, name);
        const QString to = child(destination, name);
        struct stat fromStatus {};
        struct stat toStatus {};
        if (!entryStatus(from, fromStatus))
            return FolderMoveResult::failure(reason(from, errno));
        if (!entryStatus(to, toStatus)) {
            if (FolderMoveResult moved = moveEntry(from, to); !moved)
                return moved;
            continue;
        }
        if (isRealFolder(fromStatus) && isRealFolder(toStatus)) {
            // The inner call also removes the emptied subfolder, which the final rmdir() of this
            // level depends on.
            if (FolderMoveResult merged = mergeFolder(from, to); !merged)
                return merged;
            continue;
        }
        // Both being folders was handled above, so here exactly one is: a folder never replaces a
        // file, nor a file a folder.
        if (isRealFolder(fromStatus) || isRealFolder(toStatus))
            return FolderMoveResult::failure(reason(to, isRealFolder(toStatus) ? EISDIR : ENOTDIR));
        // A file or link replaces the one of the same name; a rename does so in one step.
        if (strategy_ == Strategy::RenameFirst &&
            ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0)
            continue;
        // errno is still that of the rename above, which was tried and failed if the strategy is
        // RenameFirst. CopyThenRemove skips both tests and goes straight to the copy.
        if (strategy_ == Strategy::RenameFirst && errno != EXDEV)
            return FolderMoveResult::failure(reason(from, errno));
        // A name of our own beside the target, so that no entry of the folder is taken over.
        QString staging;
        struct stat taken {};
        // The empty name forces a first pass; for a target a.txt it tries a.txt.zv-move-0, then
        // a.txt.zv-move-1, until one is free.
        for (int n = 0; staging.isEmpty() || entryStatus(staging, taken); ++n)
            staging = to + QStringLiteral(".zv-move-") + QString::number(n);
        // The old target stays untouched until the copy beside it is complete; the rename below
        // then swaps it in.
        if (FolderMoveResult copied = copyTree(from, staging); !copied) {
            (void)removeTree(staging);
            return copied;
        }
        if (::rename(nativePath(staging).constData(), nativePath(to).constData()) != 0) {
            // Kept aside because removing the staged copy makes system calls that can change
            // errno.
            const int renameError = errno;
            (void)removeTree(staging);
            return FolderMoveResult::failure(reason(to, renameError));
        }
        if (FolderMoveResult removed = removeTree(from); !removed)
            return removed;
    }
    // Fails if an entry has appeared in the source since its names were read, rather than deleting
    // something that was not moved.
    if (::rmdir(nativePath(source).constData()) != 0)
        return FolderMoveResult::failure(reason(source, errno));
    return FolderMoveResult::success();
}

} // namespace platform
