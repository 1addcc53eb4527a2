#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace polling {

// One student of the open course's roster.
struct ClassRosterRecord {
    QString studentId; // the key of registrations, of the sort and of every list of students
    QString firstName;
    QString lastName;
    bool operator==(const ClassRosterRecord&) const = default;
};

// The open course's students, as the roster loading leaves them: entries 1 to count hold the
// students in display order, entry 0 is never filled by a reader, and an entry with an empty
// student ID is skipped by every user. Made once for the whole run.
struct ClassRoster {
    static constexpr int kCapacity = 4000;

    std::array<ClassRosterRecord, kCapacity + 1> entries{};
    qint16 count = 0;
};

} // namespace polling
