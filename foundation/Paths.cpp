/*
 * Finds course files whose spelling differs from the disk in letter case. resolvePath walks a path
 * from its start, and each component is looked up in the folder resolved so far, with
 * matchInFolder as the fallback. isCourseFile resolves both its paths this way before comparing
 * their canonical forms. joinPath works on the text alone and leaves the lookup to resolvePath.
 */
#include "foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace foundation {

namespace {

QString matchInFolder(const QString& folder, const QString& name)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString resolvePath(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const QString clean = QDir::cleanPath(path);
    const bool absolute = clean.startsWith(u'/');
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);

    QString current = absolute ? QStringLiteral("/") : QString();
    bool missing = false;
    for (const QString& part : parts) {
        QString next;
        // After the first missing component nothing below can exist, so the rest is appended
        // unchecked: with only /c/SessionData on disk, /c/sessiondata/new/A.csv gives
        // /c/SessionData/new/A.csv.
        if (!missing && part != u".." && part != u".") {
            const QString exact = current.isEmpty() ? part : QDir(current).filePath(part);
            if (QFileInfo::exists(exact)) {
                next = exact;
            } else {
                const QString found = matchInFolder(current, part);
                if (found.isEmpty()) {
                    missing = true;
                    next = exact;
                } else {
                    next = current.isEmpty() ? found : QDir(current).filePath(found);
                }
            }
        } else {
            next = current.isEmpty() ? part : QDir(current).filePath(part);
        }
        current = next;
    }
    return current;
}

bool isCourseFile(const QString& path, const QString& courseFolder)
{
    const QFileInfo file(resolvePath(path));
    if (!file.exists() || !file.isFile())
        return false;
    const QString real = file.canonicalFilePath();
    const QString folder = QFileInfo(resolvePath(courseFolder)).canonicalFilePath();
    // An empty folder would make the prefix below a bare "/", which every absolute path starts
    // with.
    if (real.isEmpty() || folder.isEmpty())
        return false;
    // The added slash keeps /data/math2/a.csv out of the course /data/math.
    return real.startsWith(folder + u'/');
}

QString joinPath(const QString& folder, const QString& relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    // QDir::filePath returns an absolute name unchanged, so a leading slash would drop the folder.
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    if (folder.isEmpty())
        return rel;
    return QDir(folder).filePath(rel);
}

} // namespace foundation
