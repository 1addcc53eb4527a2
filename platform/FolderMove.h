#pragma once

#include <QString>

namespace platform {

// The outcome of a folder move: success, or the reason it failed.
struct [[nodiscard]] FolderMoveResult {
    bool ok = true;
    QString error;

    static FolderMoveResult success() { return {}; }
    static FolderMoveResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
    bool operator==(const FolderMoveResult&) const = default;
};

// Moves course folders (a renamed course, a deleted one). Symbolic links are never followed:
// a link inside a moved folder arrives as the same link, and nothing it points to is read,
// changed or removed.
class FolderMove {
public:
    virtual ~FolderMove() = default;

    // Moves the folder `source` to the path `destination`, which must not exist yet. A move
    // that fails leaves the source where it was and makes nothing at the destination, except
    // when the old folder cannot be removed after a complete copy: then both are there and the
    // reason says so.
    virtual FolderMoveResult moveFolder(const QString& source, const QString& destination) = 0;

    // Moves every entry of the folder `source` into the existing folder `destination`: folders
    // of the same name are merged in turn, and a file or link of the same name is replaced.
    // The emptied source is removed. A failure stops the merge where it was.
    virtual FolderMoveResult mergeFolder(const QString& source, const QString& destination) = 0;
};

// The move on Linux: a rename within one file system; across file systems a copy of the whole
// tree (files, folders and links as links) that is removed again when it fails, and then the
// removal of the source.
class SystemFolderMove final : public FolderMove {
public:
    // CopyThenRemove takes the path a move across file systems takes, also within one.
    enum class Strategy { RenameFirst, CopyThenRemove };
    explicit SystemFolderMove(Strategy strategy = Strategy::RenameFirst) : strategy_(strategy) {}

    FolderMoveResult moveFolder(const QString& source, const QString& destination) override;
    FolderMoveResult mergeFolder(const QString& source, const QString& destination) override;

private:
    // Moves one entry (folder, file or link) to a path that does not exist.
    FolderMoveResult moveEntry(const QString& source, const QString& destination);
    Strategy strategy_;
};

} // namespace platform
