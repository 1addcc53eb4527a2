#include "gradebook/reports_export/AngelD2lUpload.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseLoad.h"

#include "foundation/Ansi.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QFile>

#include <algorithm>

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

QString uploadField(const QString& text)
{
    for (const QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return u'"' + quotedUploadField(text) + u'"';
    }
    return text;
}

QString quotedUploadField(const QString& text)
{
    if (!text.contains(u'"'))
        return text;
    return QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\""));
}

StudentRowIndex::StudentRowIndex(const CourseData& course)
{
    const int last = std::min(course.studentCount, CourseData::kRows);
    rows_.reserve(last);
    for (int r = 1; r <= last; ++r) {
        const QString key = foundation::compareKey(course.row(r).id);
        // The first row of an ID answers for it, as a scan from row 1 would find it.
        if (!key.isEmpty() && !rows_.contains(key))
            rows_.insert(key, r);
    }
}

int StudentRowIndex::rowOf(const QString& studentId) const
{
    const QString key = foundation::compareKey(studentId);
    return key.isEmpty() ? 0 : rows_.value(key, 0);
}

} // namespace gradebook
