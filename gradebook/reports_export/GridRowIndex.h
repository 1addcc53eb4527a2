#pragma once

#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

#include <QHash>
#include <QString>

namespace gradebook {

struct CourseData;

// Whether the grid rows of remotes that belong to nobody ("#" IDs) can be found. ANGEL,
// Desire2Learn, Blackboard and Moodle look every roster ID up as it stands, so a roster ID
// that happens to read "#1A2B3C" finds that remote's row; WebCT and Sakai never carry such a
// row in an upload, so for them a "#" ID finds nothing (WebCT then writes the student's empty
// line, Sakai no line).
enum class UnownedRemoteRows { Found, Skipped };

// The look-up of a roster student's grid row: the first row 1..studentCount of the students
// table whose ID equals the student's, trimmed and without regard to case, as a scan from row
// 1 would find it. Built once per export so that a roster of 4000 does not scan the table once
// per student. A blank ID never finds a row.
class GridRowIndex {
public:
    explicit GridRowIndex(const CourseData& course, UnownedRemoteRows unowned = UnownedRemoteRows::Found);

    // The row, or 0 when the student has none.
    [[nodiscard]] int rowOf(const QString& studentId) const;

    // Calls visit(id, row) for each roster student, in slot order, whose ID (trimmed) finds a
    // grid row: the students of the layouts that write no line for a student without one.
    template <typename Visit>
    void forEachStudentWithRow(const RosterTable& roster, Visit visit) const
    {
        for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
            const QString id = foundation::trimBlanks(roster.at(slot).studentId);
            if (id.isEmpty())
                continue;
            if (const int r = rowOf(id); r != 0)
                visit(id, r);
        }
    }

private:
    QHash<QString, int> rows_; // student key -> first row
};

} // namespace gradebook
