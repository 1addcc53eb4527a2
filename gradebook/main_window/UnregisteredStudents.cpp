/*
 * Rebuilds the list of students without a registered remote in a single pass over the student
 * table. Each row is tested against two rules, and names and IDs are taken from the roster record,
 * not from the row. The listed set links the rules, so that a student added by the first is not
 * added again by the second.
 */
#include "gradebook/main_window/UnregisteredStudents.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/Text.h"

#include <QSet>

namespace gradebook {

void buildUnregisteredStudentList(UnregisteredStudentList& list, const CourseData& course,
                                  const RosterTable& roster, const RegistrationTable& registrations)
{
    list.entries.assign(static_cast<size_t>(UnregisteredStudentList::kEntries), UnregisteredStudentRecord{});
    int n = 0;
    QSet<QString> listed; // student IDs of the first rule, upper-cased

    // Once the list is full, further students are dropped silently. The position equals the
    // entry's index because n advances only after a write.
    const auto add = [&list, &n](const RosterRecord& record) {
        if (n >= UnregisteredStudentList::kEntries)
            return;
        UnregisteredStudentRecord& entry = list.entries[static_cast<size_t>(n)];
        entry.lastName = record.lastName;
        entry.firstName = record.firstName;
        entry.studentId = record.studentId;
        entry.position = n;
        ++n;
    };

    for (const StudentRecord& row : course.studentTable) {
        const QString id = foundation::trimBlanks(row.id);
        if (id.isEmpty())
            continue;
        if (foundation::compareKey(row.remote) == u"UNREGISTERED") {
            const RosterRecord record = roster.getRosterRecord(id);
            add(record);
            listed.insert(record.studentId.toUpper());
        }
        // A row that met the first rule arrives here too; its ID in listed then stops a second
        // entry.
        if (id.startsWith(u'#')
            || foundation::compareKey(registrations.getRemoteOfStudent(id)) != u"NOT REGISTERED")
            continue;
        const RosterRecord record = roster.getRosterRecord(id);
        if (foundation::trimBlanks(record.studentId).isEmpty() || listed.contains(record.studentId.toUpper()))
            continue;
        add(record);
    }
}

} // namespace gradebook
