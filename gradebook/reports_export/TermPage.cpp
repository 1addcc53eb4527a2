/*
 * Supplies the term pages with a session's heading text and with links that climb out of the
 * course folder and back down into its Reports folder.
 */
#include "gradebook/reports_export/TermPage.h"

#include "gradebook/reports_export/HtmlText.h"

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/Text.h"

namespace gradebook {

QString termRowTitle(const CourseData& course, int session)
{
    const QString& title = course.sessionTitles[static_cast<size_t>(session)];
    return foundation::trimBlanks(title).isEmpty() ? QStringLiteral("Session %1").arg(session) : title;
}

QString reportsLink(const TermPage& page, const QString& fileName)
{
    // Only the folder name goes through urlPathSegment; fileName is appended unchanged, so callers
    // must pass one already fit for a link.
    return QStringLiteral("../") + urlPathSegment(page.courseFolderName) + QStringLiteral("/Reports/") + fileName;
}

} // namespace gradebook
