/*
 * Carries out the actions of the unregistered remotes window: listing, ticking, exporting and
 * deleting. load() fills the list from the course in memory, and the other actions work on that
 * list. Deletion is split into checkTicked(), confirmDelete() and deleteTickedRemotes(), which the
 * caller runs in that order, since the last one asks nothing itself. The shared busy guard ties
 * the actions together: export and deletion hold it while they work, and actions asked for
 * meanwhile are refused.
 */
#include "gradebook/windows/GhostRemotesPage.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/Paths.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

namespace gradebook {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

const QString GhostRemotesPage::kProgramTitle = QStringLiteral("Markolin");
const QString GhostRemotesPage::kExportFileName = QStringLiteral("Unregistered_remotes.csv");
const QString GhostRemotesPage::kNothingTickedText =
    QStringLiteral("Please select a remote ID to delete and then try again");
const QString GhostRemotesPage::kConfirmTitle = QStringLiteral("Markolin|Confirm delete clicker log(s)");
const QString GhostRemotesPage::kConfirmText = QStringLiteral(
    "You are about to delete all of the voting data for the selected clicker ID(s).  This data, which includes votes "
    "\r\nrecorded when the clicker was loaned, will be permanently deleted and cannot be retrieved. We suggest "
    "\r\nthat you ensure that you have never loaned these clickers to any students, and that all of your "
    "\r\nstudents are registered before proceeding.");
const QString GhostRemotesPage::kProcessingCaption =
    QStringLiteral("Processing Request, this might take several minutes depending on the size of your session data "
                   "folder .... Please Stand By....");
const QString GhostRemotesPage::kReloadCaption =
    QStringLiteral("This might take several minutes, depending on the size of your session data folder.... Please "
                   "Stand By.....");

QString exportFailureText(const QString& why)
{
    return QStringLiteral("The following error occured while writing to file: '") + why + u'\'';
}

GhostRemotesPage::GhostRemotesPage(Services services) : services_(std::move(services)) {}

// Builds the list anew, so ticks set before are lost. The state of the students tab is read at the
// same moment and does not follow later changes by itself.
void GhostRemotesPage::load()
{
    studentsTabEnabled_ = services_.state.unregisteredStudents.holdsStudent();
    list_.loadGhostRemotes(services_.state.course);
}

bool GhostRemotesPage::isBusy() const
{
    return services_.state.busy.isBusy();
}

// The result tells whether the request was carried out, not whether the remote is ticked:
// unticking a listed remote also returns true. The range is tested before at(), which would throw
// on a bad index.
bool GhostRemotesPage::setRemoteSelected(int serial, bool ticked)
{
    if (isBusy() || serial < 0 || serial >= GhostRemoteList::kEntries || list_.at(serial).isBlank())
        return false;
    list_.setRemoteSelected(serial, ticked);
    return true;
}

void GhostRemotesPage::selectAllRemotes(bool selected)
{
    if (!isBusy())
        list_.selectAllRemotes(selected);
}

bool GhostRemotesPage::exportList()
{
    if (isBusy())
        return false;
    // Held until the function returns, so it also covers the message boxes below; another action
    // started while one is open is turned away.
    BusyGuard::Scope busy(services_.state.busy);
    const QString path = foundation::joinPath(services_.state.context.courseFolder, kExportFileName);
    const QByteArray bytes = list_.exportBytes();
    // A saver in the services replaces the normal whole-file save. Its lambda refers to the local
    // bytes, so it must be called before this function returns.
    const foundation::FileResult result =
        services_.saver ? services_.saver(path, [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); })
                        : foundation::saveWholeFile(path, bytes);
    if (!result) {
        services_.messages.inform(exportFailureText(result.error), kProgramTitle);
        return false;
    }
    services_.messages.inform(QStringLiteral("Exported sucessfully ") + path, kProgramTitle);
    return true;
}

// A busy page returns false without a message; an idle one with nothing ticked explains why.
bool GhostRemotesPage::checkTicked()
{
    if (isBusy())
        return false;
    if (list_.anyTicked())
        return true;
    services_.messages.inform(kNothingTickedText, kProgramTitle, MsgIcon::Information);
    return false;
}

// Any answer other than Ok counts as a refusal.
bool GhostRemotesPage::confirmDelete()
{
    if (isBusy())
        return false;
    return services_.messages.show(
               {kConfirmText, kConfirmTitle, MsgButtons::OkCancel, MsgIcon::Exclamation, MsgAnswer::Cancel}) ==
           MsgAnswer::Ok;
}

// Returns the number of remotes passed on for deletion, not of files or rows changed; 0 means busy
// or nothing ticked. list_ is not rebuilt here, so it shows the deleted remotes until the next
// load().
int GhostRemotesPage::deleteTickedRemotes()
{
    if (isBusy())
        return 0;
    const QStringList remotes = list_.tickedRemotes();
    if (remotes.isEmpty())
        return 0;
    // Taken before the first processEvents(), which can deliver clicks that lead back into this
    // page; isBusy() then stops a second deletion.
    BusyGuard::Scope busy(services_.state.busy);
    GradebookState& state = services_.state;
    CourseServices course = state.courseServices(services_.progress, services_.messages, services_.grid);
    if (services_.saver)
        course.saver = services_.saver;

    // Event processing on both sides of the caption change lets the window show it before the long
    // work blocks the event loop.
    services_.clock.processEvents();
    services_.progress.setCaption(kProcessingCaption);
    services_.clock.processEvents();

    // Deleting the remotes one after the other would save RemoteID.csv and rewrite every log
    // once per remote; together each file is written once, with the same result.
    (void)state.registrations.removeRemoteRegistrations(remotes, state.roster);
    (void)updateAllSessionFiles(course, RemoteChange(remotes, QString(), true), true);

    services_.clock.processEvents();
    services_.progress.setCaption(kReloadCaption);
    services_.clock.processEvents();
    // The reload comes after the session files are rewritten, so the course in memory is read from
    // their new contents.
    loadCourseSessions(course);
    // Adds up over repeated deletions: 2 remotes and then 3 leave 5 here, while the calls return 2
    // and 3.
    deleted_ += static_cast<int>(remotes.size());
    return static_cast<int>(remotes.size());
}

// Reads the flag and clears it, so one closing is reported once: the first call after it returns
// false, the next returns true unless the flag is set again.
bool GhostRemotesPage::returnFromStudents()
{
    const bool closed = studentsWindowClosed;
    studentsWindowClosed = false;
    return !closed;
}

} // namespace gradebook
