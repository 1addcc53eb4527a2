#pragma once

#include "polling/courses/ClassRoster.h"

#include <QString>

namespace polling {

// The order the roll call shows its students in, from the course's CLASSREGISTRATION text.
enum class RosterOrder { ByName, ById };

// "0" and "2" (and any text whose number reads 0, the empty text included) give name order;
// any other number gives ID order.
[[nodiscard]] RosterOrder rosterOrderFor(const QString& displayMode);

// Empties every field of every entry; the count stays.
void clearRoster(ClassRoster& roster);
// Takes every double quote out of every field of every entry.
void stripRosterQuotes(ClassRoster& roster);
// Puts the students (entries with a non-blank ID) in entries 1, 2, 3 ... in display order and
// empties the rest; the count stays. Name order sorts by last name, first name, ID; ID order by
// ID, last name, first name; both without regard to letter case, and students whose keys are
// equal keep their order. Every field comes back as it was stored.
void sortRoster(ClassRoster& roster, RosterOrder order);

} // namespace polling
