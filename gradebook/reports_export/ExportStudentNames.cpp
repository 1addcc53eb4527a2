/*
 * Fetches a student's trimmed names from the roster by ID.
 */
#include "gradebook/reports_export/ExportStudentNames.h"

#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

namespace gradebook {

QString getStudentFirstName(const RosterTable& roster, const QString& id)
{
    return foundation::trimBlanks(roster.getRosterRecord(id).firstName);
}

QString getStudentLastName(const RosterTable& roster, const QString& id)
{
    const QString trimmed = foundation::trimBlanks(id);
    if (trimmed.isEmpty())
        return {};
    // Decided before the roster lookup, so such a row still shows its ID; the first name has no
    // such case and always asks the roster.
    if (trimmed.startsWith(u'#'))
        return id;
    return foundation::trimBlanks(roster.getRosterRecord(id).lastName);
}

} // namespace gradebook
