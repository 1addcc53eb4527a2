/*
 * Walks the students table, asks the web-voting service about unregistered rows with a
 * 12-character ID and binds them to roster students. A reply whose student ID is in the roster is
 * settled at once; one that fits by name alone stops the walk in Stage::Choosing. From there
 * accept, ignore or ignoreAll steps currentRow_ on and calls syncWebRemotes again, so the walk's
 * position lives in members and not in the loop. Window events run between steps and may call
 * cancel, which is why the walk looks at exit_ after them.
 */
#include "gradebook/web_sync/WebVoterPass.h"

#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "gradebook/web_sync/WebVoterService.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

namespace gradebook {

const QString WebVoterPass::kReadyText =
    QStringLiteral("To synchronize Markolin with online Nimbuvo registrations, click 'Start'");
const QString WebVoterPass::kCommunicatingText = QStringLiteral("Communicating......!");
const QString WebVoterPass::kSelectStudentText =
    QStringLiteral("Please select a student from the roster and then try again");
const QString WebVoterPass::kNoRecordsText = QStringLiteral("No records found/updated...!");
const QString WebVoterPass::kFinishedWithoutRecordsText =
    QStringLiteral("Process Completed......! Click 'Cancel' to close the screen.");
const QString WebVoterPass::kFinishedWithRecordsText =
    QStringLiteral("Process Completed......! Click 'Done' to Refresh the data with latest changes.");

namespace {

constexpr int kWebVoterIdLength = 12;

bool isUnregisteredRow(const QString& id)
{
    return foundation::trimBlanks(id).startsWith(u'#');
}

QString requestingText(const QString& id)
{
    return QStringLiteral("Communicating......! - {Requesting information for '") + id + QStringLiteral("'}");
}

QString processingText(int visited, int total)
{
    return QStringLiteral("Processing... {") + QString::number(visited) + QStringLiteral(" Of ") +
           QString::number(total) + u'}';
}

QString choiceText(const QString& id, const QString& studentId)
{
    return QStringLiteral("The remote ") + id + QStringLiteral(" has been registered on the web to ") + studentId +
           QStringLiteral(" and matches the students in the right box who are in your roster. Choose a name from "
                          "the roster and press ") +
           QStringLiteral("Accept to load web registration information into your roster.");
}

QString recordsText(int count)
{
    return QString::number(count) + QStringLiteral(" Record(s) found/updated sucessfully...!");
}

} // namespace

WebVoterPass::WebVoterPass(WebSyncServices& services, SyncBinder& binder) : services_(services), binder_(binder) {}

int WebVoterPass::countSyncCandidates(const CourseData& course)
{
    int count = 0;
    // Row kRows is itself part of the table, hence "<=". Rows with an ID of another length count
    // too, just as the walk counts them in visited_.
    for (int row = 0; row <= CourseData::kRows; ++row)
        count += isUnregisteredRow(course.row(row).id) ? 1 : 0;
    return count;
}

bool WebVoterPass::letEventsRun()
{
    if (changed_)
        changed_();
    // A cancel may run inside this call. On false the caller has to return at once, since the
    // bindings may already have been taken back.
    services_.clock.processEvents();
    return !exit_;
}

// Serves both to start and to resume. currentRow_ is not reset here, so a resumed pass goes on
// where it stopped, while visited_ starts at 1 again and the total is counted afresh.
void WebVoterPass::syncWebRemotes()
{
    if (exit_)
        return;
    webItem_.clear();
    webTag_.clear();
    candidates_.clear();
    stage_ = Stage::Running;
    visited_ = 1;
    detail_ = kCommunicatingText;
    // A Cancel pressed while these events run stands: the pass stops rather than clearing it.
    if (!letEventsRun())
        return;
    const int total = countSyncCandidates(services_.course);

    for (; currentRow_ <= CourseData::kRows; ++currentRow_) {
        const QString rowId = foundation::trimBlanks(services_.course.row(currentRow_).id);
        if (!rowId.startsWith(u'#'))
            continue;
        message_ = processingText(visited_, total);
        if (!letEventsRun())
            return;

        // Takes out every "#", not just the leading one. "#ab12cd34ef56" is asked about as
        // "AB12CD34EF56"; an eight-character remote is passed over and merely counted.
        const QString id = rowId.toUpper().remove(u'#');
        // An ID holding characters that are not unreserved in a URL is never sent.
        if (id.size() == kWebVoterIdLength && isUnreservedInUrl(id)) {
            detail_ = requestingText(id);
            if (!letEventsRun())
                return;
            // Both describe a single row. Left over from the row before, they could open a choice
            // with the wrong students or suppress one that is due.
            rowBound_ = false;
            candidates_.clear();
            const WebVoterReply reply = services_.webVoters.webSync(id);
            if (!reply.answered) {
                // A single failure moves on to the next row. The third in a row ends the pass
                // through finish, which keeps the bindings made so far and reports the failures.
                failures_.unanswered();
                if (failures_.siteDown()) {
                    finish();
                    return;
                }
            } else {
                failures_.answered();
                if (reply.known)
                    matchWebRemoteStudent(reply.firstName, reply.lastName, reply.studentId, id, currentRow_);
            }
            if (!candidates_.empty() && !rowBound_ && !ignoreAll_) {
                // The texts and the stage are set before letEventsRun, because changed_ and the
                // events it lets run must find the choice complete. The return skips the loop's
                // increment, so currentRow_ still names the row that accept will bind.
                webTag_ = id;
                webItem_ = reply.lastName + u',' + reply.firstName + QStringLiteral(" (") + reply.studentId + u')';
                detail_ = choiceText(id, reply.studentId);
                stage_ = Stage::Choosing;
                (void)letEventsRun();
                return;
            }
        }
        ++visited_;
    }
    finish();
}

void WebVoterPass::matchWebRemoteStudent(const QString& firstName, const QString& lastName,
                                         const QString& studentId, const QString& webVoterId, int row)
{
    RosterTable& roster = services_.roster;
    // A blank student ID is not searched for and goes straight to the comparison by name.
    const int slot = foundation::trimBlanks(studentId).isEmpty() ? -1 : roster.findRosterStudent(studentId, false);
    if (slot >= 0) {
        // Settled by the student ID: a refused binding (the remote is another student's, the
        // table is full) offers no choice either, since every choice would be refused too.
        // The binding takes the roster's spelling of the ID, as a chosen candidate does: the
        // course matches IDs by their exact letters.
        bind(row, foundation::trimBlanks(roster.at(slot).studentId), webVoterId);
        return;
    }
    if (ignoreAll_ || rowBound_)
        return;

    for (int index = 0; index < RosterTable::kSlots; ++index) {
        const RosterRecord& entry = roster.at(index);
        if (foundation::trimBlanks(entry.studentId).isEmpty())
            continue;
        // One equal name is enough to be offered. The roster index is kept with the text so that
        // accept can find the entry again.
        if (foundation::sameName(entry.lastName, lastName) || foundation::sameName(entry.firstName, firstName))
            candidates_.push_back(
                {entry.lastName + u',' + entry.firstName + QStringLiteral(" (") + entry.studentId + u')', index});
    }
}

void WebVoterPass::bind(int row, const QString& studentId, const QString& webVoterId)
{
    // A refused binding leaves the row unbound and the record count as it was; the binder counts
    // conflicts and a full table itself, and finish reports them.
    if (binder_.bindRow(row, studentId, webVoterId).bound()) {
        rowBound_ = true;
        ++recordsUpdated_;
    }
}

void WebVoterPass::accept(int candidate)
{
    if (stage_ != Stage::Choosing || exit_)
        return;
    // An invalid selection changes neither the stage nor the row, so the user can pick again from
    // the same list.
    if (candidate < 0 || candidate >= static_cast<int>(candidates_.size()) ||
        foundation::trimBlanks(webTag_).isEmpty()) {
        services_.messages.inform(kSelectStudentText, services_.programTitle);
        return;
    }
    // The item's own roster entry, not a search by the ID in its text: two entries may share
    // an ID, and an ID may hold parentheses.
    const QString chosen = foundation::trimBlanks(services_.roster.at(candidates_[candidate].rosterIndex).studentId);
    if (!chosen.isEmpty())
        bind(currentRow_, chosen, foundation::trimBlanks(webTag_));
    // Steps on even when the ID was blank or the binder refused, since the unchanged row would
    // otherwise bring up the same choice again.
    ++currentRow_;
    syncWebRemotes();
}

void WebVoterPass::ignore()
{
    if (stage_ != Stage::Choosing || exit_)
        return;
    ++currentRow_;
    ignoreAll_ = false;
    syncWebRemotes();
}

void WebVoterPass::ignoreAll()
{
    if (stage_ != Stage::Choosing || exit_)
        return;
    ++currentRow_;
    // Set before resuming, so that later replies bind by student ID alone and name matches are no
    // longer collected.
    ignoreAll_ = true;
    syncWebRemotes();
}

void WebVoterPass::cancel()
{
    // A pass waiting in letEventsRun gets false back and stops. The flag stays set, so accept,
    // ignore, ignoreAll and syncWebRemotes do nothing until done clears it.
    exit_ = true;
    binder_.undo();
}

void WebVoterPass::done()
{
    exit_ = false;
}

void WebVoterPass::finish()
{
    webItem_.clear();
    webTag_.clear();
    candidates_.clear();
    // Starts from zero and gathers from both sources: failed requests from failures_, conflicts
    // and a full table from the binder.
    SyncEndCounts counts;
    failures_.addCountsTo(counts);
    binder_.addCountsTo(counts);
    const bool anyRecords = recordsUpdated_ >= 1;
    detail_ = anyRecords ? kFinishedWithRecordsText : kFinishedWithoutRecordsText;
    message_ = withSyncEndNotes(anyRecords ? recordsText(recordsUpdated_) : kNoRecordsText, counts);
    // Set before changed_ is called, so that whoever is notified finds the final texts together
    // with the finished stage. Unlike letEventsRun, this runs no pending events.
    stage_ = Stage::Finished;
    if (changed_)
        changed_();
}

} // namespace gradebook
