/*
 * Collects the students of one reading in the caller's RosterRows, where each row offered is
 * stored, passed over for a blank ID, or counted as skipped with details kept for the first such
 * row.
 */
#include "foundation/RosterRowSink.h"

#include "foundation/Text.h"

#include <algorithm>

namespace foundation {

void RosterRowSink::reserve(qsizetype rows)
{
    // Callers pass the line count less one, which is -1 for an empty file; a cast without the
    // clamp would ask for a huge size.
    rows_.students.reserve(size_t(std::clamp<qsizetype>(rows, 0, kRosterCapacity)));
}

void RosterRowSink::store(QStringView lastName, QStringView firstName, QStringView studentId, qsizetype line,
                          QStringView row)
{
    if (full()) {
        skip(line, row);
        return;
    }
    rows_.students.push_back(
        {trimBlanks(studentId).toString(), trimBlanks(firstName).toString(), trimBlanks(lastName).toString()});
}

void RosterRowSink::storeStudent(RosterStudent student, qsizetype line, QStringView row)
{
    if (full()) {
        skip(line, row);
        return;
    }
    rows_.students.push_back(std::move(student));
}

void RosterRowSink::storeColumns(const RosterFields& fields, const RosterColumns& columns, QStringView row,
                                 qsizetype line)
{
    if (!rowReaches(fields, columns.studentId) || !rowReaches(fields, columns.lastName) ||
        !rowReaches(fields, columns.firstName)) {
        skip(line, row);
        return;
    }
    // A blank ID ends here without a call to skip(), so the row leaves no trace in the counts.
    if (trimBlanks(rosterField(fields, columns.studentId)).isEmpty())
        return;
    store(rosterField(fields, columns.lastName), rosterField(fields, columns.firstName),
          rosterField(fields, columns.studentId), line, row);
}

void RosterRowSink::skip(qsizetype line, QStringView row)
{
    // The old count is tested, so later skips only raise it.
    if (rows_.skippedRows++ == 0) {
        rows_.firstSkippedLine = int(line + 1);
        rows_.firstSkippedRow = row.toString();
        rows_.studentsBeforeFirstSkip = int(rows_.students.size());
    }
}

} // namespace foundation
