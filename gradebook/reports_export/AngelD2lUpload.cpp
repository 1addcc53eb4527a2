#include "gradebook/reports_export/AngelD2lUpload.h"

#include "gradebook/course_data/CourseFiles.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"

#include <QFile>

namespace gradebook {

std::optional<QString> readRosterFileText(const QString& path, const QString& courseFolder)
{
    // A roster that is no file inside the course (a link out of it, a folder) counts as
    // missing, like one that cannot be opened.
    if (!mayReadCourseFile(path, courseFolder))
        return std::nullopt;
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return foundation::fromAnsi(bytes);
}

} // namespace gradebook
