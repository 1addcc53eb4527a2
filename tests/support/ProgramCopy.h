#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

namespace testsupport {

// A built program placed under its own name in a folder of the test's own, so that it reads the
// Resources the test writes beside it: a hard link where the file system allows one, else a copy.
// The path it stands at, or empty when neither could be made.
inline QString placeProgram(const QString& built, const QString& folder, const QString& name)
{
    const QString placed = QDir(folder).filePath(name);
    std::error_code linkFailed;
    std::filesystem::create_hard_link(QFile::encodeName(built).toStdString(), QFile::encodeName(placed).toStdString(),
                                      linkFailed);
    if (linkFailed && !QFile::copy(built, placed))
        return {};
    return placed;
}

} // namespace testsupport
