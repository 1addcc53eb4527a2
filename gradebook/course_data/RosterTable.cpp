#include "gradebook/course_data/RosterTable.h"


#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <algorithm>

namespace gradebook {

RosterTable::RosterTable(platform::MessageBoxes* messages)
    : messages_(messages), slots_(static_cast<size_t>(kSlots))
{
}

int RosterTable::find(const QString& studentId) const
{
    const QString key = foundation::compareKey(studentId);
    if (key.isEmpty())
        return -1;
    return index_.value(key, -1);
}

void RosterTable::setStudentId(int slot, const QString& studentId)
{
    RosterRecord& record = slots_.at(static_cast<size_t>(slot));
    const QString oldKey = foundation::compareKey(record.studentId);
    record.studentId = studentId;
    const QString newKey = foundation::compareKey(studentId);
    if (oldKey == newKey)
        return;

    if (!oldKey.isEmpty() && index_.value(oldKey, -1) == slot) {
        // The old ID may still stand in a later slot; the lowest one answers for it now.
        index_.remove(oldKey);
        for (int s = slot + 1; s < kSlots; ++s) {
            if (foundation::compareKey(slots_[static_cast<size_t>(s)].studentId) == oldKey) {
                index_.insert(oldKey, s);
                break;
            }
        }
    }
    if (!newKey.isEmpty()) {
        // One look-up: a key the index did not hold grows it by one.
        const qsizetype before = index_.size();
        int& holder = index_[newKey];
        if (index_.size() != before || slot < holder)
            holder = slot;
    }
}

bool RosterTable::refuseWhenFull(const QString& studentId)
{
    if (rosterCount_ < kSlots)
        return false;
    if (messages_ && !fullReported_) {
        messages_->inform(QStringLiteral("The class roster is full: it holds %1 students. Student %2 and any further "
                                         "students were not added to the roster.")
                              .arg(kSlots)
                              .arg(foundation::trimBlanks(studentId)),
                          QString(), platform::MsgIcon::Exclamation);
    }
    fullReported_ = true;
    return true;
}

int RosterTable::findRosterStudent(const QString& studentId, bool add)
{
    int slot = find(studentId);
    if (slot >= 0 || !add || foundation::compareKey(studentId).isEmpty())
        return slot;
    if (refuseWhenFull(studentId))
        return -1;
    slot = rosterCount_;
    setStudentId(slot, studentId);
    ++rosterCount_;
    return slot;
}

void RosterTable::setRosterNames(const QString& studentId, const QString& firstName, const QString& lastName)
{
    if (foundation::compareKey(studentId).isEmpty())
        return;
    int slot = find(studentId);
    const bool added = slot < 0;
    if (added) {
        if (refuseWhenFull(studentId))
            return;
        slot = rosterCount_;
    }
    setStudentId(slot, studentId);
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    record.firstName = firstName;
    record.lastName = lastName;
    if (added)
        ++rosterCount_;
}

bool RosterTable::appendRosterEntry(const QString& studentId, const QString& firstName, const QString& lastName)
{
    if (rosterCount_ >= kSlots)
        return false;
    const int slot = rosterCount_;
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    if (record.studentId.isEmpty()) {
        // A reader stores a whole file this way into an emptied table: the index grows once,
        // and each ID is looked up once.
        if (slot == 0)
            index_.reserve(kSlots);
        record.studentId = studentId;
        if (const QString key = foundation::compareKey(studentId); !key.isEmpty()) {
            const qsizetype before = index_.size();
            int& holder = index_[key];
            if (index_.size() != before || slot < holder)
                holder = slot;
        }
    } else {
        setStudentId(slot, studentId);
    }
    record.firstName = firstName;
    record.lastName = lastName;
    ++rosterCount_;
    return true;
}

void RosterTable::setNamesAt(int slot, const QString& studentId, const QString& firstName, const QString& lastName)
{
    setStudentId(slot, studentId);
    RosterRecord& record = slots_.at(static_cast<size_t>(slot));
    record.firstName = firstName;
    record.lastName = lastName;
}

void RosterTable::setRosterRemote(const QString& studentId, const QString& remoteId, bool keep)
{
    const int slot = findRosterStudent(studentId, true);
    if (slot < 0)
        return;
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    if (keep && !foundation::trimBlanks(record.remoteId).isEmpty() && record.remoteId != remoteId)
        return;
    record.remoteId = remoteId;
}

RosterRecord RosterTable::getRosterRecord(const QString& studentId) const
{
    const int slot = find(studentId);
    if (slot < 0)
        return {};
    RosterRecord copy = slots_[static_cast<size_t>(slot)];
    return copy;
}

void RosterTable::setRosterCount(int count)
{
    rosterCount_ = std::clamp(count, 0, kSlots);
}

void RosterTable::clear()
{
    for (RosterRecord& record : slots_) {
        record.studentId.clear();
        record.remoteId.clear();
        record.firstName.clear();
        record.lastName.clear();
        record.matchScore = 0;
    }
    index_.clear();
    // A reader refills the table at once: room for every slot spares the index its rehashes.
    index_.reserve(kSlots);
    rosterCount_ = 0;
    fullReported_ = false;
}

void RosterTable::stripRosterQuotes()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        RosterRecord& record = slots_[static_cast<size_t>(slot)];
        if (record.studentId.contains(u'"'))
            setStudentId(slot, QString(record.studentId).remove(u'"'));
        record.firstName.remove(u'"');
        record.lastName.remove(u'"');
    }
}

} // namespace gradebook
