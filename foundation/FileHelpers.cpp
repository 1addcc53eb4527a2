/*
 * Small helpers for files, folders, drive space and file-name texts. The path checks resolve their
 * path through resolvePath() before they touch the disk, and they treat an empty path as failure.
 * The text helpers at the end work on the string alone and never look at the disk.
 */
#include "foundation/FileHelpers.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <algorithm>
#include <limits>

namespace foundation {

namespace {

constexpr int kHighestTempNumber = 0xFFFF;
constexpr std::int32_t kBytesPerSector = 512;

std::int32_t clampToInt32(qint64 value)
{
    // Negative sizes become 0 and huge ones stop at 2,147,483,647 instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<qint64>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(resolvePath(path));
    // Anything that exists and is no folder counts, not just regular files.
    return info.exists() && !info.isDir();
}

bool isDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(resolvePath(path)).isDir();
}

bool createFolderPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = resolvePath(path);
    return QDir().mkpath(resolved) && QFileInfo(resolved).isDir();
}

bool ensureFolderExists(const QString& path)
{
    return createFolderPath(path);
}

// Creates the file, empty and open to its owner alone, and returns its path; the name is thus
// taken before the caller writes to it. Empty when the folder is not valid, a file cannot be
// created or the numbers run out.
QString makeTempFileName(const platform::TempFolder& folder, const QString& prefix)
{
    if (!folder.isValid())
        return {};
    // The name must stay inside the private folder whatever the prefix holds.
    QString stem = prefix.left(3);
    stem.replace(u'/', u'_');
    stem.replace(QChar(0), u'_');

    const QDir dir(folder.path());
    // The upper bound is exclusive, so the start lies in 1 to 0xFFFF.
    int number = static_cast<int>(QRandomGenerator::global()->bounded(1, kHighestTempNumber + 1));
    for (int tries = 0; tries < kHighestTempNumber; ++tries) {
        const QString name = dir.filePath(stem + QString::number(number, 16).toUpper() + QStringLiteral(".TMP"));
        QFile file(name);
        // NewOnly makes the test for a free name and the creation one step, so two programs cannot
        // both get the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return name;
        if (!QFileInfo::exists(name))
            return {}; // not a name already taken: the folder itself fails
        // Steps up by one and wraps from 0xFFFF to 1, so the loop tries each number once.
        number = number % kHighestTempNumber + 1;
    }
    return {};
}

FileResult writeTextFile(const QString& path, const QString& text)
{
    // The line end is added even to an empty text, which gives a file of two bytes.
    return saveWholeFile(path, toAnsi(text) + QByteArrayLiteral("\r\n"));
}

void getProgramDriveSpace(const QString& folder, DriveSpaceInfo& info)
{
    // On this and the next early return, info keeps what the caller put in it.
    if (folder.isEmpty())
        return;
    const QStorageInfo storage(resolvePath(folder));
    if (!storage.isValid() || !storage.isReady())
        return;
    // A block size below one sector is raised to 512, which keeps the divisor below from being
    // zero. A block of 4096 bytes gives 8 sectors per cluster.
    const qint64 blockSize = std::max<qint64>(storage.blockSize(), kBytesPerSector);
    const std::int32_t sectorsPerCluster = clampToInt32(blockSize / kBytesPerSector);
    const qint64 clusterBytes = qint64(sectorsPerCluster) * kBytesPerSector;

    info.sectorsPerCluster = sectorsPerCluster;
    info.bytesPerSector = kBytesPerSector;
    info.freeClusters = clampToInt32(storage.bytesAvailable() / clusterBytes);
    info.totalClusters = clampToInt32(storage.bytesTotal() / clusterBytes);
    // The cluster size in 64 bits: large clusters must not overflow and lose the free space.
    info.freeBytes = double(info.freeClusters) * double(clusterBytes);
}

QString lastPathElement(const QString& text)
{
    // The later of the two separators wins: "a/b\c" gives "c". A text that ends in a separator
    // gives an empty name.
    const qsizetype slash = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

QString cutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString textBeforeParen(const QString& text)
{
    const qsizetype paren = text.indexOf(u'(');
    // A parenthesis that is missing or among the first two characters leaves the text whole, as in
    // "A(1)"; "Algebra (2)" gives "Algebra".
    if (paren < 2)
        return text;
    qsizetype from = 0;
    qsizetype to = paren;
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace foundation
