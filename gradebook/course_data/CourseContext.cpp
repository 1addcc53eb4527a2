/*
 * Builds paths to files in SessionData under courseFolder, so each result follows the folder set
 * at the time of the call.
 */
#include "gradebook/course_data/CourseContext.h"

#include "foundation/Paths.h"

namespace gradebook {

QString CourseContext::sessionDataPath(const QString& fileName) const
{
    return foundation::joinPath(courseFolder, QStringLiteral("SessionData/") + fileName);
}

QString CourseContext::remoteIdPath() const
{
    return sessionDataPath(QStringLiteral("RemoteID.csv"));
}

} // namespace gradebook
