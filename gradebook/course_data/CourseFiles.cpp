/*
 * Tests whether a path may be read or rewritten as a course file; both tests resolve the path
 * first, but they differ on links to nothing.
 */
#include "gradebook/course_data/CourseFiles.h"

#include "foundation/Paths.h"

#include <QFileInfo>

namespace gradebook {

bool mayReadCourseFile(const QString& path, const QString& courseFolder)
{
    const QString resolved = foundation::resolvePath(path);
    // exists() follows links.
    return !QFileInfo::exists(resolved) || foundation::isCourseFile(resolved, courseFolder);
}

bool mayRewriteCourseFile(const QString& path, const QString& courseFolder)
{
    const QString resolved = foundation::resolvePath(path);
    const QFileInfo entry(resolved);
    // A link to nothing fails exists(), so isSymLink() is what stops it here.
    if (!entry.exists() && !entry.isSymLink())
        return true;
    return foundation::isCourseFile(resolved, courseFolder);
}

} // namespace gradebook
