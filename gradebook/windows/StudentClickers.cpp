/*
 * Shows the clickers of one grid row and carries out the changes to them: adding one,
 * unregistering one, or deleting the votes of one from the session logs. activate() builds the
 * view from the row and the registrations, and the later commands read the selection and clicker
 * ID kept in that view, so it has to run first. Each change first checks the shared busy flag,
 * then holds it, hides the dialog and ends in rewriteLogs(), which hands the work to the course
 * engine. The registrations are changed before the logs are rewritten. The returned outcome tells
 * the window whether to close, stay or ask for the ID again.
 */
#include "gradebook/windows/StudentClickers.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/GradebookState.h"

#include "foundation/RemoteId.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"

namespace gradebook {

namespace {

const QString kTitle = QStringLiteral("Markolin");
// activate() hides the save button by comparing its caption with ADD CLICKER in upper case, so
// rewording this constant means changing that comparison too.
const QString kAddCaption = QStringLiteral("Add Clicker");
const QString kRemoveCaption = QStringLiteral("Remove Clicker");
const QString kUnregisterCaption = QStringLiteral("Unregister Clicker");
constexpr int kListEntries = 100;
constexpr int kNameLength = 20;

} // namespace

QStringList clickerListEntries(const QString& studentRemotes)
{
    // The text ends with a comma, so its last piece is empty; an empty remote never enters it.
    const QStringList remotes = studentRemotes.split(u',', Qt::SkipEmptyParts);
    if (remotes.size() <= kListEntries)
        return remotes;
    // With 103 remotes the first 99 stay single and the hundredth entry holds the remaining four,
    // joined with colons, so that last entry is then not a single remote ID.
    QStringList entries = remotes.mid(0, kListEntries - 1);
    entries.append(remotes.mid(kListEntries - 1).join(u':'));
    return entries;
}

QString clickerNameCaption(const RosterRecord& record)
{
    if (foundation::trimBlanks(record.lastName).isEmpty())
        return {};
    // The cut applies to the joined text, so the comma and blank count towards the 20 characters
    // and a long last name can push out the first name entirely.
    return (record.lastName + QStringLiteral(", ") + record.firstName).left(kNameLength);
}

int filterClickerIdKey(int key)
{
    const bool hexLetter = (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
    const bool digit = key >= '0' && key <= '9';
    // 8 and 13 are the control codes of Backspace and Enter; without them the filter would block
    // correcting and confirming the entry.
    return hexLetter || digit || key == 8 || key == 13 ? key : 0;
}

bool isValidNewClickerId(const QString& typed)
{
    // Blanks are trimmed first, since zeros behind a leading blank would not be at the start of
    // the text for stripLeadingZeros.
    return foundation::isValidRemoteId(stripLeadingZeros(foundation::trimBlanks(typed)));
}

QString alreadyRegisteredText(const QString& remote, const QString& owner)
{
    return QStringLiteral("Clicker ") + remote + QStringLiteral(" is already registered to ") + owner +
           QStringLiteral(". It was not added.");
}

QString deleteClickerLogsQuestion()
{
    return QStringLiteral("You are about to delete all of the voting data for the selected clicker ID(s).  This "
                          "data, which includes votes \r\n"
                          "recorded when the clicker was loaned, will be permanently deleted and cannot be "
                          "retrieved. We suggest \r\n"
                          "that you ensure that you have never loaned these clickers to any students, and that "
                          "all of your \r\n"
                          "students are registered before proceeding.");
}

// The state, message boxes, progress sink and grid are kept as references, so they must outlive
// this object; the input and hooks are owned.
StudentClickers::StudentClickers(GradebookState& state, platform::MessageBoxes& messages, ProgressSink& progress,
                                 CourseGridView& grid, StudentClickersInput input, Hooks hooks)
    : state_(state), messages_(messages), progress_(progress), grid_(grid), input_(std::move(input)), hooks_(std::move(hooks))
{
}

bool StudentClickers::isUnregisteredRow() const
{
    // A studentId made only of blanks counts as missing too, and this test alone decides which of
    // the two layouts activate() builds.
    return foundation::trimBlanks(input_.studentId).isEmpty();
}

const StudentClickersView& StudentClickers::activate()
{
    // Starting from a default view resets every flag and the selection, so each branch below sets
    // only what it needs to show.
    StudentClickersView view;
    // The caption of the previous view survives only on a row without a student ID, because the
    // student branch overwrites it.
    view.saveCaption = view_.saveCaption.isEmpty() ? kRemoveCaption : view_.saveCaption;
    view.clickerId = input_.remote;

    if (!isUnregisteredRow()) {
        const QString& studentId = input_.studentId;
        view.studentIdCaption = studentId;
        view.listShown = true;
        view.saveShown = true;
        view.saveEnabled = true;
        view.listCaption = QStringLiteral("Registered Clickers");
        // The record is asked for only when the roster holds the student; otherwise the name
        // caption stays blank while the clickers are still listed.
        if (state_.roster.findRosterStudent(studentId, false) >= 0)
            view.nameCaption = clickerNameCaption(state_.roster.getRosterRecord(studentId));
        view.saveCaption = kAddCaption;
        view.clickerId.clear();
        view.remotes = clickerListEntries(state_.registrations.getStudentRemotes(studentId));
        // The first remote is preselected so that unregisterClicker() has a target at once. A
        // student with no remotes keeps the Add caption and selection -1, which hides the save
        // button below.
        if (!view.remotes.isEmpty()) {
            view.clickerId = view.remotes.first();
            view.selected = 0;
            view.saveCaption = kRemoveCaption;
        }
        view.addEnabled = true;
        view.newClickerShown = true;
        view.newClickerEnabled = true;
    } else {
        view.removeShown = true;
        view.removeEnabled = true;
        view.clickerIdShown = true;
        view.studentIdCaption = QStringLiteral("Unregistered");
        view.listCaption = QStringLiteral("Unregistered Clicker");
    }
    if (foundation::trimBlanks(view.saveCaption).toUpper() == QLatin1String("ADD CLICKER"))
        view.saveShown = false;
    view_ = view;
    return view_;
}

void StudentClickers::selectRemote(int index)
{
    // An index outside the list becomes -1, the value unregisterClicker() refuses. Only the
    // selection and the caption change here; clickerId keeps what activate() gave it.
    view_.selected = index >= 0 && index < view_.remotes.size() ? index : -1;
    view_.saveCaption = view_.selected >= 0 ? kUnregisterCaption : kAddCaption;
}

ClickersOutcome StudentClickers::addClicker(const QString& typed)
{
    if (state_.busy.isBusy())
        return ClickersOutcome::Ignored;
    platform::MessageBoxes& messages = messages_;
    const QString remote = foundation::trimBlanks(typed);
    if (remote.isEmpty()) {
        messages.inform(QStringLiteral("New clicker id cannot be blank"), QStringLiteral("New Clicker Id Required"),
                        platform::MsgIcon::Information);
        return ClickersOutcome::RetypeClicker;
    }
    if (!isValidNewClickerId(remote)) {
        messages.inform(QStringLiteral("Invalid Remote ID"), kTitle, platform::MsgIcon::Information);
        return ClickersOutcome::RetypeClicker;
    }
    // One remote belongs to one student: a second pair would be dropped with a warning at the
    // next course open, while its votes kept going to the first owner meanwhile.
    if (const QString owner = state_.registrations.getStudentOfRemote(remote); !owner.isEmpty()) {
        messages.inform(alreadyRegisteredText(remote, owner), kTitle, platform::MsgIcon::Exclamation);
        return ClickersOutcome::RetypeClicker;
    }

    // The flag is taken only after all checks have passed, and the scope releases it on every
    // return below, including the early one.
    BusyGuard::Scope busy(state_.busy);
    if (hooks_.hideDialog)
        hooks_.hideDialog();
    ProgressSink& progress = progress_;
    progress.show();
    // When the registration is refused, neither the remote ID file nor any log is touched, but the
    // dialog still closes.
    if (!state_.registrations.addRemoteRegistration(remote, input_.studentId)) {
        progress.unload();
        return ClickersOutcome::Closed;
    }
    progress.showProgressMessage(QStringLiteral("Saving Remote ID"));
    (void)state_.registrations.saveRemoteIdFile(state_.context.remoteIdPath());
    progress.showProgressMessage(QStringLiteral("Updating Lectures..."));
    // The logs name the remote just added, in the form the log reader keeps a voter's remote.
    (void)rewriteLogs(remoteIdKey(remote), input_.studentId, false);
    progress.unload();
    return ClickersOutcome::Closed;
}

ClickersOutcome StudentClickers::unregisterClicker()
{
    if (state_.busy.isBusy())
        return ClickersOutcome::Ignored;
    // This covers an empty list as well as a cleared selection, and it keeps the at() below within
    // range.
    if (view_.selected < 0 || view_.selected >= view_.remotes.size())
        return ClickersOutcome::StaysOpen;
    // A copy is taken because the remote is still needed for the message and the log rewrite after
    // the registration has been removed.
    const QString remote = view_.remotes.at(view_.selected);
    if (foundation::trimBlanks(remote).isEmpty())
        return ClickersOutcome::StaysOpen;
    const platform::MsgAnswer answer = messages_.show(platform::MessageRequest{
        QStringLiteral("Are you sure you want to unregister the selected clicker? This may take several minutes"),
        QStringLiteral("Unregister Clicker"), platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation,
        platform::MsgAnswer::No});
    // Any answer other than Yes leaves the registrations and logs untouched and the dialog open.
    if (answer != platform::MsgAnswer::Yes)
        return ClickersOutcome::StaysOpen;

    BusyGuard::Scope busy(state_.busy);
    if (hooks_.hideDialog)
        hooks_.hideDialog();
    ProgressSink& progress = progress_;
    progress.show();
    progress.showProgressMessage(QStringLiteral("Deleting Remote Id :- '") + remote + u'\'');
    (void)state_.registrations.removeRemoteRegistration(remote, state_.roster);
    progress.showProgressMessage(QStringLiteral("Updating Lectures..."));
    // The logs name the remote that was unregistered, not the first one of the list.
    (void)rewriteLogs(remoteIdKey(remote), input_.studentId, false);
    return ClickersOutcome::Closed;
}

ClickersOutcome StudentClickers::deleteClickerLogs()
{
    if (state_.busy.isBusy())
        return ClickersOutcome::Ignored;
    const platform::MsgAnswer answer = messages_.show(
        platform::MessageRequest{deleteClickerLogsQuestion(), QStringLiteral("Markolin|Confirm delete clicker log(s)"),
                                 platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation, platform::MsgAnswer::No});
    // Declining closes the dialog here, unlike in unregisterClicker(), where it stays open.
    if (answer != platform::MsgAnswer::Yes)
        return ClickersOutcome::Closed;

    BusyGuard::Scope busy(state_.busy);
    if (hooks_.hideDialog)
        hooks_.hideDialog();
    // On a row without a student ID this is the row's own remote, copied into the view by
    // activate(); no list selection is involved.
    const QString remote = view_.clickerId;
    // A log that kept the remote's votes has been named already; claiming the deletion would
    // then be false.
    if (rewriteLogs(remote, QString(), true).isEmpty())
        messages_.inform(QStringLiteral("Clicker ") + remote + QStringLiteral(" was deleted from the log files."),
                                  kTitle, platform::MsgIcon::None);
    return ClickersOutcome::Closed;
}

ClickersOutcome StudentClickers::cancel()
{
    // While a long operation runs, Cancel is ignored as well, so the dialog does not report itself
    // closed in the middle of a change.
    return state_.busy.isBusy() ? ClickersOutcome::Ignored : ClickersOutcome::Closed;
}

QStringList StudentClickers::rewriteLogs(const QString& remote, const QString& newOwner, bool deleteFlag)
{
    CourseServices course = state_.courseServices(progress_, messages_, grid_);
    // An empty hook must not replace the engine's saver, so the override is made only when one was
    // given.
    if (hooks_.saver)
        course.saver = hooks_.saver;
    // An empty result means that no log kept its old content; deleteClickerLogs() relies on this
    // before it reports success. An empty newOwner goes together with deleteFlag true.
    return updateAllSessionFiles(course, remote, newOwner, deleteFlag, false);
}

} // namespace gradebook
