/*
 * Registers a remote to a student on behalf of the conflict dialog, unless another student already
 * owns it. The registration table decides the rest, and the main window's update flag is raised
 * only after a pair went in.
 */
#include "gradebook/web_sync/RegistrationConflict.h"

#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

namespace gradebook {

RegistrationConflict::RegistrationConflict(RegistrationTable& registrations, platform::MessageBoxes& messages,
                                           bool& needToUpdate, QString programTitle)
    : registrations_(registrations), messages_(messages), needToUpdate_(needToUpdate),
      programTitle_(std::move(programTitle))
{
}

QStringList RegistrationConflict::rosterItems(const RosterTable& roster)
{
    QStringList items;
    items.reserve(RosterTable::kSlots - 1);
    // Slot 0 is left out, so a list index is one less than its slot.
    for (int slot = 1; slot < RosterTable::kSlots; ++slot)
        items.append(foundation::trimBlanks(roster.at(slot).studentId));
    return items;
}

bool RegistrationConflict::registerRemote(const QString& remote, const QString& student)
{
    // A remote belongs to one student: a second one would make the reload drop one of them.
    const QString owner = registrations_.getStudentOfRemote(remote);
    // Both sides are compared by key, so registering a remote again to its present owner is no
    // conflict and goes on to the table.
    if (!owner.isEmpty() && foundation::compareKey(owner) != foundation::compareKey(foundation::trimBlanks(student))) {
        messages_.inform(QStringLiteral("Remote ") + remote + QStringLiteral(" is already registered to ") + owner +
                             QStringLiteral("."),
                         programTitle_, platform::MsgIcon::Exclamation);
        return false;
    }
    // The table has refused the pair, so needToUpdate_ keeps its value.
    if (!registrations_.addRemoteRegistration(remote, student))
        return false;
    needToUpdate_ = true;
    return true;
}

} // namespace gradebook
