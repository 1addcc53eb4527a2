/*
 * Turns the students table into a hash from compared ID to row, so a look-up costs one hash access
 * instead of a scan.
 */
#include "gradebook/reports_export/GridRowIndex.h"

#include "gradebook/course_data/CourseLoad.h"

#include "foundation/Text.h"

#include <algorithm>

namespace gradebook {

GridRowIndex::GridRowIndex(const CourseData& course, UnownedRemoteRows unowned)
{
    const int last = std::min(course.studentCount, CourseData::kRows);
    rows_.reserve(std::max(last, 0));
    for (int r = 1; r <= last; ++r) {
        const QString key = foundation::compareKey(course.row(r).id);
        if (key.isEmpty() || (unowned == UnownedRemoteRows::Skipped && key.startsWith(u'#')))
            continue;
        // With rows 3 and 7 holding equal keys, 3 stays; an unguarded insert would replace it with
        // 7.
        if (!rows_.contains(key))
            rows_.insert(key, r);
    }
}

int GridRowIndex::rowOf(const QString& studentId) const
{
    const QString key = foundation::compareKey(studentId);
    return key.isEmpty() ? 0 : rows_.value(key, 0);
}

} // namespace gradebook
