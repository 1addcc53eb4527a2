#pragma once

#include "foundation/FileResult.h"

#include <QString>

#include <cstdint>

namespace platform {
class TempFolder;
}

namespace foundation {

// True when the path names a file whose length can be read, an empty file included; a
// folder or any failure gives false. The path is resolved without letter case.
[[nodiscard]] bool fileExists(const QString& path);

// True when the path names a folder; any failure, a missing path included, gives false.
[[nodiscard]] bool isDirectory(const QString& path);

// Creates every missing folder along the path in one go, a final separator or none. True
// when the folder exists afterwards, also when it existed before. Folders that exist in
// another letter case are used, not doubled.
[[nodiscard]] bool createFolderPath(const QString& path);
[[nodiscard]] bool ensureFolderExists(const QString& path);

// A new empty file in the program's private temporary folder, created so that no other
// file is taken over: the prefix's first three characters, hexadecimal digits and ".TMP".
// Returns its full path, or the empty text when no file could be made. The caller deletes
// the file once it is done with it.
[[nodiscard]] QString makeTempFileName(const platform::TempFolder& folder, const QString& prefix);

// Replaces the file with the text followed by CR LF, in Windows-1252.
FileResult writeTextFile(const QString& path, const QString& text);

// The free space of the file system that holds a folder. The clusters are a model of the file
// system's blocks in sectors of 512 bytes.
struct DriveSpaceInfo {
    std::int32_t sectorsPerCluster = 0;
    std::int32_t bytesPerSector = 0;
    std::int32_t freeClusters = 0;
    std::int32_t totalClusters = 0;
    double freeBytes = 0;
    bool operator==(const DriveSpaceInfo&) const = default;
};

// Fills the record; when the file system cannot be asked, the record keeps what it held.
void getProgramDriveSpace(const QString& folder, DriveSpaceInfo& info);

// The text after the last "\" or "/", not trimmed: the whole text when it has neither, the
// empty text when it ends with one or is empty.
[[nodiscard]] QString lastPathElement(const QString& text);

// The text before its first NUL character; the whole text when it has none.
[[nodiscard]] QString cutAtNul(const QString& text);

// A list item "ID (Last, First)" gives "ID": when the first "(" is the third character or
// later, the text before it trimmed of blanks; otherwise the text unchanged.
[[nodiscard]] QString textBeforeParen(const QString& text);

} // namespace foundation
