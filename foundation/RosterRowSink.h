#pragma once

#include "foundation/RosterRows.h"

namespace foundation {

// Stores a reading's rows up to the roster capacity and notes the first row it cannot read;
// a row past the capacity is left out like a bad one.
class RosterRowSink {
public:
    explicit RosterRowSink(RosterRows& rows) : rows_(rows) {}

    [[nodiscard]] bool full() const { return rows_.students.size() >= size_t(kRosterCapacity); }
    // Room for the students of this many rows, up to the capacity: the list is not moved as
    // it grows.
    void reserve(qsizetype rows);

    // Each text trimmed of blanks.
    void store(QStringView lastName, QStringView firstName, QStringView studentId, qsizetype line, QStringView row);
    // As it stands.
    void storeStudent(RosterStudent student, qsizetype line, QStringView row);
    // The row's named columns: one it does not reach leaves the row out; a blank ID skips it.
    void storeColumns(const RosterFields& fields, const RosterColumns& columns, QStringView row, qsizetype line);
    // `line` is 0-based.
    void skip(qsizetype line, QStringView row);

    // Buffers for a row's cleaned copy, reused from row to row.
    QString& quoteScratch() { return quoteScratch_; }
    QString& markScratch() { return markScratch_; }

private:
    RosterRows& rows_;
    QString quoteScratch_;
    QString markScratch_;
};

} // namespace foundation
