#pragma once

#include <QString>

namespace gradebook {

class RosterTable;

// The roster names the general exports write. The roster's own index finds the student (the
// lowest slot whose ID matches without blanks or case), so a 4000-row export does not scan.

// The trimmed first name of the student; "" when the roster lacks the student or the name.
[[nodiscard]] QString getStudentFirstName(const RosterTable& roster, const QString& id);
// The trimmed last name; "" for a blank ID; the ID itself, unchanged, for a "#" row (a remote
// that belongs to no student).
[[nodiscard]] QString getStudentLastName(const RosterTable& roster, const QString& id);

} // namespace gradebook
