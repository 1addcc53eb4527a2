/*
 * Builds two lookup tables in the constructor, upper-cased student ID to roster entry and student
 * key to remote, which the const methods then only read. getReportStudentName finds the entry,
 * lets labelOf shape it by the option and decides what an absent entry or empty label gives.
 */
#include "gradebook/reports_export/StudentLabels.h"

#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

namespace gradebook {

StudentLabels::StudentLabels(const RosterTable& roster, const RegistrationTable& registrations, int option)
    : option_(option)
{
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& record = roster.at(slot);
        const QString id = foundation::trimBlanks(record.studentId);
        if (id.isEmpty())
            continue;
        const QString key = id.toUpper();
        if (!roster_.contains(key))
            roster_.insert(key, Entry{id, foundation::trimBlanks(record.firstName), foundation::trimBlanks(record.lastName)});
    }
    // Only option 4 shows remotes, so the other options leave remotes_ empty.
    if (option_ != 4)
        return;
    for (int slot = 1; slot <= registrations.registrationCount(); ++slot) {
        const RegistrationPair& pair = registrations.pairAt(slot);
        const QString key = foundation::compareKey(pair.student);
        if (key.isEmpty() || remotes_.contains(key))
            continue;
        QString remote = foundation::trimBlanks(pair.remoteId).toUpper();
        // The mark is taken out because labelOf puts one in front: "#1a2b" is kept as "1A2B" and
        // shown as "#1A2B".
        remote.remove(u'#');
        remotes_.insert(key, remote);
    }
}

QString StudentLabels::labelOf(const Entry& entry) const
{
    const QString separator = QStringLiteral(", ");
    switch (option_) {
    case 0:
        return entry.lastName + separator + entry.firstName + separator + entry.id;
    case 1:
        return entry.lastName + separator + entry.id;
    case 3:
        return entry.lastName + separator + entry.firstName;
    case 4: {
        // remotes_ is searched by the ID in upper case, so compareKey has to yield that same form
        // for a match.
        const auto remote = remotes_.constFind(entry.id.toUpper());
        return remote == remotes_.constEnd() ? QString() : u'#' + remote.value();
    }
    default:
        return entry.id;
    }
}

QString StudentLabels::getReportStudentName(const QString& id) const
{
    const QString trimmed = foundation::trimBlanks(id);
    if (trimmed.isEmpty())
        return {};
    const auto entry = roster_.constFind(trimmed.toUpper());
    if (entry != roster_.constEnd()) {
        const QString label = foundation::trimBlanks(labelOf(entry.value()));
        if (!label.isEmpty())
            return label;
    }
    // An unknown " x9 " comes back as "x9", trimmed but in its own case.
    return option_ == 4 ? QString() : trimmed;
}

} // namespace gradebook
