/*
 * Backs the dialog that ties a remote to a student, and starts roll call. Students are offered as
 * "ID (Last, First)" lines, and the chosen line is cut back to its ID before the pair goes to the
 * registrations, either for this session or to be saved. Key and text filters limit what can be
 * typed, but the remote ID is checked again on closing. Roll call is started through shared poll
 * flags and the roll-call window.
 */
#include "polling/courses/RemoteIdEntry.h"

#include "foundation/FileHelpers.h"
#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "foundation/ScreenHelpers.h"
#include "foundation/Text.h"
#include "platform/MessageBoxes.h"
#include "polling/courses/ClassRoster.h"
#include "polling/courses/CoursesViews.h"
#include "polling/model/PollState.h"
#include "polling/session_records/Registrations.h"

#include <algorithm>

namespace polling {

namespace {

// The title of the boxes that carry the program's own name.
const QString kProgramTitle = QStringLiteral("Zantavox");

} // namespace

RemoteIdEntry::RemoteIdEntry(Services services, Hooks hooks) : s_(services), hooks_(std::move(hooks))
{
}

QString RemoteIdEntry::studentItem(const ClassRosterRecord& record)
{
    using foundation::trimBlanks;
    return trimBlanks(record.studentId) + QStringLiteral(" (") + trimBlanks(record.lastName) + QStringLiteral(", ")
           + trimBlanks(record.firstName) + u')';
}

// The count is clamped to the capacity and the loop includes its upper end, so a count of 3 looks
// at entries 0 to 3. Entries with a blank ID are skipped, which covers an unused entry 0.
QStringList RemoteIdEntry::studentItems(const ClassRoster& roster)
{
    QStringList items;
    const int last = std::clamp<int>(roster.count, 0, ClassRoster::kCapacity);
    for (int i = 0; i <= last; ++i) {
        const ClassRosterRecord& record = roster.entries[static_cast<std::size_t>(i)];
        if (!foundation::trimBlanks(record.studentId).isEmpty())
            items << studentItem(record);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

// Reverses studentItem: "S0000001 (Sample, Jane)" gives back the part before the parenthesis. An
// ID that itself contains "(" would be cut there.
QString RemoteIdEntry::studentOfChoice(const QString& studentText)
{
    return foundation::textBeforeParen(studentText);
}

// Codes 8 and 13 are Backspace and Enter, which must pass for editing to work. Lower-case letters
// are folded first: 'f' is 102, becomes 70, which is 'F', and is accepted; 'g' becomes 71 and is
// not.
bool RemoteIdEntry::acceptsRemoteIdKey(int code)
{
    if (code == 8 || code == 13)
        return true;
    if (code >= '0' && code <= '9')
        return true;
    const int upper = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    return upper >= 'A' && upper <= 'F';
}

QString RemoteIdEntry::filterStudentText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'"' || c.category() == QChar::Other_Control)
            continue;
        kept += c;
    }
    return kept;
}

void RemoteIdEntry::chooseRegister(int index)
{
    loan_ = index == 0;
}

// Zeros are stripped before the check, so validation and assignment see the same short form. The
// loan choice is stored first and holds even if the ID is then refused.
RemoteIdEntry::SetResult RemoteIdEntry::setAndClose(const QString& remoteText, const QString& studentText,
                                                    int registerIndex)
{
    chooseRegister(registerIndex);
    QString remote = foundation::trimBlanks(remoteText);
    stripLeadingZeros(remote);
    if (!foundation::isValidRemoteId(remote)) {
        (void)s_.boxes.show({QStringLiteral("Not a valid Remote ID ") + QStringLiteral("\r\n")
                                 + QStringLiteral(" Please check ID on remote and try again, or cancel."),
                             kProgramTitle, platform::MsgButtons::Ok, platform::MsgIcon::None});
        return SetResult::InvalidRemote;
    }
    // Nothing to pair is not an error: the dialog closes and no registration changes.
    if (remote.isEmpty() || studentText.isEmpty())
        return SetResult::Closed;

    const QString student = studentOfChoice(studentText);
    // A loan is bound for the session and returns here, so it does not reach the file save below.
    if (loan_)
        return s_.registrations.assignRemoteForSession(remote, student) ? SetResult::Closed : SetResult::Refused;
    if (!s_.registrations.assignRemote(remote, student))
        return SetResult::Refused;
    // A write that fails has said so; the pair stays bound for this run all the same.
    (void)s_.registrations.saveRemoteIdFile();
    return SetResult::Closed;
}

// Only answers and informs; starting is left to startRollCall, which does not repeat this check.
bool RemoteIdEntry::rollCallAllowed()
{
    if (foundation::checkScreenResolution(s_.screen).largeEnough)
        return true;
    (void)s_.boxes.show(
        {QStringLiteral("You current screen resolution is less than the minimum requirement (1024x768). Certain "
                        "items on the screen may be unreadable.")
             + QStringLiteral("\r\n") + QStringLiteral("Please set the screen resolution to at least 1024x768 and try again."),
         QStringLiteral("Please check your screen resolution"), platform::MsgButtons::Ok,
         platform::MsgIcon::Information});
    return false;
}

// The unload has to come first, or it would discard the timer setting made below. The flags, timer
// and scroll step are in place before the window appears.
void RemoteIdEntry::startRollCall()
{
    // A fresh window, so that no row of an earlier roll call is left.
    s_.rollCall.unload();
    s_.state.baseStartRequested = true;
    s_.state.registering = true;
    s_.rollCall.setScrollTimerEnabled(true);
    if (hooks_.setScrollStep)
        hooks_.setScrollStep(foundation::loadScrollingSpeed(s_.course.folder));
    // The roll-call window makes itself top-most when it is shown.
    s_.rollCall.setVisible(true);
}

} // namespace polling
