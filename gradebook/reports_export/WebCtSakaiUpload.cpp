/*
 * Maps student IDs to grid rows for upload files and quotes the fields of their lines. The map is
 * filled once, so rows changed later are not seen.
 */
#include "gradebook/reports_export/WebCtSakaiUpload.h"

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/Text.h"

namespace gradebook {

WebCtSakaiUpload::WebCtSakaiUpload(const CourseData& course)
{
    const int last = std::min(course.studentCount, CourseData::kRows);
    rows_.reserve(last);
    for (int r = 1; r <= last; ++r) {
        const QString key = foundation::compareKey(course.row(r).id);
        // A blank ID must stay out, or a student without an ID would match a blank row.
        if (key.isEmpty() || key.startsWith(u'#'))
            continue;
        // The first row wins: with the same ID in rows 3 and 7, gridRow gives 3.
        if (!rows_.contains(key))
            rows_.insert(key, r);
    }
}

int WebCtSakaiUpload::gridRow(const QString& studentId) const
{
    return rows_.value(foundation::compareKey(studentId), 0);
}

QString WebCtSakaiUpload::lineField(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return u'"' + quotedText(text) + u'"';
    }
    return text;
}

QString WebCtSakaiUpload::quotedText(const QString& text)
{
    if (!text.contains(u'"'))
        return text;
    return QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\""));
}

} // namespace gradebook
