/*
 * Builds the course folder on disk and resolves names through path(), so writes, reads and
 * existence checks agree on where a file lies.
 */
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempCourse::TempCourse(const QString& courseName)
{
    folder_ = QDir(dir_.path()).filePath(QStringLiteral("Classes/") + courseName);
    // mkpath also makes missing parents, so the first pass creates Classes and the course folder.
    for (const char* sub : {"SessionData", "Reports", "Images"})
        QDir().mkpath(QDir(folder_).filePath(QString::fromLatin1(sub)));
}

QString TempCourse::path(const QString& relative) const
{
    QString rel = relative;
    // Outside Windows a backslash is an ordinary name character; Reports\a.txt becomes
    // Reports/a.txt.
    rel.replace(u'\\', u'/');
    return QDir(folder_).filePath(rel);
}

void TempCourse::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = path(relative);
    // Opening a file creates no folders.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray TempCourse::read(const QString& relative) const
{
    QFile file(path(relative));
    // A missing file reads like an empty one; exists() tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempCourse::exists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

} // namespace testsupport
