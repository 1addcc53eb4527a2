#pragma once

#include <QHash>
#include <QString>

namespace gradebook {

class RegistrationTable;
class RosterTable;

// GetReportStudentName over one report run: the label under which the pages show a student,
// by the run's StudentIdentityOption. Roster and registrations are indexed once when the run
// starts (first roster entry and first registration of a student win, as a scan from the top
// would find), so a page of 4000 students does not scan 4000 entries per row.
//
// Option: 0 last name, first name, student ID; 1 last name, student ID; 2 student ID (also
// any value outside 0..4); 3 last name, first name; 4 "#" and the student's first registered
// remote.
class StudentLabels {
public:
    StudentLabels(const RosterTable& roster, const RegistrationTable& registrations, int option);

    [[nodiscard]] int option() const { return option_; }
    // The label of a student ID as the students table holds it; "" for a blank ID. An ID the
    // roster lacks is labelled with itself (trimmed), except under option 4, which gives "".
    [[nodiscard]] QString getReportStudentName(const QString& id) const;

private:
    struct Entry {
        QString id;
        QString firstName;
        QString lastName;
    };
    [[nodiscard]] QString labelOf(const Entry& entry) const;

    int option_;
    QHash<QString, Entry> roster_;      // student key -> first roster entry
    QHash<QString, QString> remotes_;   // student key -> first registered remote, as shown
};

} // namespace gradebook
