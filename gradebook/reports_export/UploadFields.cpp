/*
 * Builds the pieces of a comma-separated upload line: text fields, quoted only where a comma,
 * quote or line break would split the line, and one score cell per session.
 */
#include "gradebook/reports_export/UploadFields.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/reports_export/ExportNumbers.h"

namespace gradebook {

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

void appendScoreCells(QString& line, const CourseData& course, int r, const std::vector<int>& sessions)
{
    for (const int k : sessions) {
        line += u',';
        // Row 0 stands for no grid row, so no course row is read: sessions {0, 1, 2} give ",0,,",
        // the same three commas as in the head.
        if (r == 0) {
            if (k == 0)
                line += u'0';
            continue;
        }
        const StudentRecord& row = course.row(r);
        const size_t at = static_cast<size_t>(k);
        if (k == 0 || row.voted[at])
            line += centsHalfEvenText(row.score[at]);
    }
}

} // namespace gradebook
