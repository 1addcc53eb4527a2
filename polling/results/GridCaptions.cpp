/*
 * Turns voter slots into captions and writes them into a VoteGridModel. The first pass captions
 * all slots in the count; later ones can work from the differences: the session's identity
 * changes, the voter count and the cells the model reports as edited. The caller keeps the Sync
 * between calls, and it must stay with the same grid, since it records what that grid already
 * shows.
 */
#include "polling/results/GridCaptions.h"

#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "polling/model/SessionModel.h"
#include "polling/results/VoteGridModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"

#include <algorithm>

namespace polling {

GridCaptions::GridCaptions(const SessionModel& session, const CourseConfig& course, Registrations& registrations)
    : session_(session), course_(course), registrations_(registrations)
{
}

bool GridCaptions::showsStudentIds() const
{
    return course_.environment().k12Edition && !course_.acceptsUnregisteredVotes()
        && course_.settings().registrationAndExport.displayStudentId;
}

QString GridCaptions::cellCaptionForId(const QString& remoteText) const
{
    if (showsStudentIds())
        return registrations_.getStudentForRemote(remoteText);
    return foundation::padRemoteId(remoteText);
}

QString GridCaptions::slotCaption(int slot) const
{
    const SessionVoterRecord& voter = session_.sessionVoters(slot);
    const QString webId = foundation::trimBlanks(voter.webVoterId());
    if (!webId.isEmpty())
        return webId;
    return cellCaptionForId(foundation::formatRemoteId(voter.remoteId()));
}

std::vector<int> GridCaptions::updateValues(VoteGridModel& cells, Sync& sync) const
{
    const int last = std::min(session_.voterCount, VoteGridModel::kCells);
    const bool studentIds = showsStudentIds();
    const std::vector<int>& changes = session_.identityChanges();
    // Taken before any writing: this empties the list of earlier edits, so the one taken at the
    // end holds only this call's changes.
    const std::vector<int> edited = cells.takeEditedCells();
    const auto recaption = [&](int slot) {
        // An edited cell past the count is skipped here; the loop over new slots captions it once
        // the count reaches it.
        if (slot >= 1 && slot <= last)
            (void)cells.setCaption(slot, slotCaption(slot));
    };

    // A change list shorter than the position already seen cannot be continued from. The previous
    // studentIds flag counts too, because captions written as students must be replaced once the
    // setting goes off.
    if (!sync.done || studentIds || sync.studentIds || sync.identityChangesSeen > changes.size()) {
        for (int slot = 1; slot <= last; ++slot)
            recaption(slot);
    } else {
        for (std::size_t i = sync.identityChangesSeen; i < changes.size(); ++i)
            recaption(changes[i]);
        for (int slot = sync.voterCount + 1; slot <= last; ++slot)
            recaption(slot);
        for (const int cell : edited)
            recaption(cell);
    }
    sync = {.identityChangesSeen = changes.size(), .voterCount = last, .studentIds = studentIds, .done = true};
    return cells.takeEditedCells();
}

} // namespace polling
