/*
 * Ties a row of the students table to a student and a remote, and keeps that row in step with the
 * registration table. Each successful bindRow appends one pair and one journal entry; undo plays
 * the journal back and cuts the table to its former length, while newPairs reads the added tail.
 * Both rely on firstNewSlot_, so pairs appended by other code during a binder's life would count
 * as its own.
 */
#include "gradebook/web_sync/SyncBinder.h"

#include "foundation/Text.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"

namespace gradebook {

// Pair slots count from 1: with 10 pairs held, the first new slot is 11 and undo cuts back to 10.
SyncBinder::SyncBinder(WebSyncServices& services)
    : services_(services), firstNewSlot_(services.registrations.registrationCount() + 1)
{
}

BindResult SyncBinder::bindRow(int row, const QString& student, const QString& remote)
{
    if (row < 0 || row > CourseData::kRows || !isQueryableRemote(remote))
        return {BindOutcome::InvalidRemote, {}};

    RegistrationTable& table = services_.registrations;
    const QString owner = table.getStudentOfRemote(remote);
    if (!owner.isEmpty() && foundation::compareKey(owner) != foundation::compareKey(student)) {
        ++conflicts_;
        logClickerConflict(services_.context, services_.memory.openedConflictFile,
                           ownedRemoteEntryText(remote, owner, student));
        return {BindOutcome::OwnedByOther, owner};
    }
    if (!table.appendSyncPair(student, remote)) {
        ++tableFull_;
        return {BindOutcome::TableFull, {}};
    }

    StudentRecord& record = services_.course.row(row);
    // The former values are copied before the row is overwritten, since undo has no other source
    // for them.
    journal_.push_back({row, record.id, record.remote});
    record.id = student;
    record.remote = remote;
    return {BindOutcome::Bound, {}};
}

void SyncBinder::undo()
{
    // The order matters for a row bound twice: its oldest entry is applied last and restores the
    // original values.
    for (auto change = journal_.rbegin(); change != journal_.rend(); ++change) {
        StudentRecord& record = services_.course.row(change->row);
        record.id = change->formerId;
        record.remote = change->formerRemote;
    }
    journal_.clear();
    services_.registrations.truncateTo(firstNewSlot_ - 1);
}

std::vector<RegistrationPair> SyncBinder::newPairs() const
{
    std::vector<RegistrationPair> pairs;
    const RegistrationTable& table = services_.registrations;
    for (int slot = firstNewSlot_; slot <= table.registrationCount(); ++slot)
        pairs.push_back(table.pairAt(slot));
    return pairs;
}

void SyncBinder::addCountsTo(SyncEndCounts& counts) const
{
    counts.conflicts += conflicts_;
    counts.tableFull += tableFull_;
}

} // namespace gradebook
