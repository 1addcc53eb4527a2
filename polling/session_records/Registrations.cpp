/*
 * Keeps two tables that pair students with remotes, one permanent and one for the running program,
 * and answers look-ups in both directions through hash indexes that hold the lowest slot of a key.
 * Look-ups ask the permanent table first. Permanent pairs fill slots 1 to count_ without gaps,
 * while session slots are judged by their contents, because sessionCount_ does not bound them.
 * Both assignments first ask getStudentForRemote whether the remote is taken. Permanent changes
 * only set a flag; the file is written when saveRemoteIdFile is called.
 */
#include "polling/session_records/Registrations.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/Logs.h"
#include "foundation/ParameterTable.h"
#include "foundation/Paths.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "platform/MessageBoxes.h"
#include "polling/session_records/RecordText.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace polling {

using foundation::FileResult;
using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using record_text::compareKey;
using record_text::trimBlanks;

namespace {

constexpr int kSlots = Registrations::kCapacity + 1; // slot 0 is never used
constexpr int kRemoteIdFields = 26;

void stripLeading(QString& text, QChar c)
{
    // Stopping one short of the end keeps the last character: "000" becomes "0". For an empty text
    // size() - 1 is -1, so the loop does not run.
    qsizetype i = 0;
    while (i < text.size() - 1 && text.at(i) == c)
        ++i;
    text.remove(0, i);
}

// A pair with only one blank field still holds its slot, and so does a pair of kVacated marks.
bool isFree(const RegistrationPair& pair)
{
    return trimBlanks(pair.student).isEmpty() && trimBlanks(pair.remoteId).isEmpty();
}

} // namespace

void stripLeadingZeros(QString& text)
{
    stripLeading(text, u'0');
}

void stripLeadingHash(QString& text)
{
    stripLeading(text, u'#');
}

Registrations::Registrations(platform::MessageBoxes& messages, const foundation::OpenCourse& openCourse,
                             foundation::Logs* logs, foundation::WholeFileSaver saver)
    : messages_(messages), openCourse_(openCourse), logs_(logs), saver_(std::move(saver)), pairs_(kSlots),
      sessionPairs_(kSlots)
{
    if (!saver_)
        saver_ = foundation::defaultWholeFileSaver();
}

// Not the opposite of isFree: a removed pair's slot is neither free for a new pair nor in use.
bool Registrations::sessionSlotInUse(int slot) const
{
    const RegistrationPair& pair = sessionPairs_[slot];
    return !isFree(pair) && !(pair.student == kVacated && pair.remoteId == kVacated);
}

int Registrations::lastSessionSlotInUse() const
{
    for (int slot = kCapacity; slot >= 1; --slot) {
        if (sessionSlotInUse(slot))
            return slot;
    }
    return 0;
}

void Registrations::rebuildIndex()
{
    firstSlotOf_.clear();
    for (int slot = 1; slot <= count_; ++slot) {
        const QString key = compareKey(pairs_[slot].remoteId);
        // insert would replace an existing entry, so this check keeps the lowest slot for a remote
        // that appears twice.
        if (!firstSlotOf_.contains(key))
            firstSlotOf_.insert(key, slot);
    }
    rebuildStudentIndex();
}

void Registrations::rebuildStudentIndex()
{
    firstSlotOfStudent_.clear();
    for (int slot = 1; slot <= count_; ++slot) {
        firstSlotOfStudent_.try_emplace(compareKey(pairs_[slot].student), slot);
    }
}

void Registrations::rebuildSessionIndex()
{
    firstSessionSlotOf_.clear();
    firstFreeSessionSlot_ = 0;
    for (int slot = 1; slot <= kCapacity; ++slot) {
        const RegistrationPair& pair = sessionPairs_[slot];
        if (firstFreeSessionSlot_ == 0 && isFree(pair))
            firstFreeSessionSlot_ = slot;
        const QString key = compareKey(pair.remoteId);
        if (!key.isEmpty() && !firstSessionSlotOf_.contains(key))
            firstSessionSlotOf_.insert(key, slot);
    }
    firstSessionSlotOfStudent_.clear();
    for (int slot = 1; slot <= kCapacity; ++slot) {
        if (sessionSlotInUse(slot))
            firstSessionSlotOfStudent_.try_emplace(compareKey(sessionPairs_[slot].student), slot);
    }
}

void Registrations::loadRemoteIdFile(const QString& path)
{
    // Emptied before the path is checked, so a load that fails leaves no permanent pair to be
    // found. The old texts stay in pairs_, but the look-ups no longer reach them.
    count_ = 0;
    sessionCount_ = 0;
    firstSlotOf_.clear();
    firstSlotOfStudent_.clear();

    const QString resolved = foundation::resolvePath(path);
    if (!foundation::isCourseFile(resolved, openCourse_.folder)) {
        if (logs_ && QFileInfo::exists(resolved))
            logs_->debugAbove(foundation::Logs::kErrors, record_text::notACourseFileText(resolved));
        return;
    }
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        return;
    foundation::WindowsLineReader reader(file);
    QStringList fields(kRemoteIdFields);
    QString line;
    bool lookedUp = false;
    while (count_ < kCapacity && reader.readLine(line)) {
        if (foundation::splitCsvLine(line, fields) < 1)
            continue;
        QString remote = compareKey(fields[0]);
        // The order matters: "#00a1b2" was upper-cased to "#00A1B2", now loses its "#", then its
        // zeros, and is stored as "A1B2". Stripped first, the zeros would be hidden behind the
        // "#".
        stripLeadingHash(remote);
        stripLeadingZeros(remote);
        const QString student = trimBlanks(fields[1]);
        const int slot = count_ + 1;
        lookedUp = true;

        const auto earlier = firstSlotOf_.constFind(compareKey(remote));
        // Names are compared exactly, so another spelling counts as another student. If A1B2 is
        // given to P, P and Q in turn, the lines for P fill slots 1 and 2, the index stays at slot
        // 1, and Q is refused without raising count_.
        if (earlier != firstSlotOf_.cend() && pairs_[*earlier].student != student) {
            if (logs_)
                logs_->debugAbove(foundation::Logs::kErrors,
                                  QStringLiteral("Error: Remote ID ") + remote + QStringLiteral(" already assigned to ")
                                      + pairs_[*earlier].student + QStringLiteral(". Unable to assign to ") + student);
            pairs_[slot] = RegistrationPair{};
            continue;
        }
        pairs_[slot] = RegistrationPair{student, remote};
        count_ = slot;
        if (earlier == firstSlotOf_.cend())
            firstSlotOf_.insert(compareKey(remote), slot);
    }
    // The loop reads only the remote index, so the student index is built once at the end.
    rebuildStudentIndex();
    // Each line was looked up among the permanent pairs, where it found itself at the latest.
    if (lookedUp)
        sessionPairFound_ = false;
}

FileResult Registrations::saveRemoteIdFile()
{
    if (!updateFile_)
        return FileResult::success();
    // The whole text is built before the saver is called. Student P with remote A1B2 gives the
    // line #A1B2,"P" ended by CR LF; the loader strips the "#" again.
    QByteArray bytes;
    for (int slot = 1; slot <= count_; ++slot) {
        const RegistrationPair& pair = pairs_[slot];
        // The student is typed text; the remote was checked when it was assigned, but one read
        // from the file stands as it was read, so it gets the separator rule of its field.
        bytes += foundation::toAnsi(u'#' + foundation::fieldText(pair.remoteId, u',') + QStringLiteral(",\"")
                                    + foundation::fieldText(pair.student) + u'"')
                 + QByteArrayLiteral("\r\n");
    }
    const FileResult result =
        saver_(remoteIdFilePath_, [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); });
    // The flag stays set, so the next call tries again.
    if (!result.ok)
        messages_.inform(QStringLiteral("Unable to write remote id file ") + remoteIdFilePath_
                         + QStringLiteral(" new registrations not stored."));
    return result;
}

bool Registrations::assignRemote(const QString& remote, const QString& student)
{
    // Only a remote's own ID text is stored for good: any other text would go into
    // RemoteID.csv as it stands and come back as another remote, or as another pair.
    if (!foundation::isValidRemoteId(remote, logs_)) {
        messages_.inform(QStringLiteral("Sorry, remote ") + remote + QStringLiteral(" is not a valid remote ID."),
                         QString(), MsgIcon::Exclamation);
        return false;
    }
    // A remote that belongs to nobody comes back exactly as passed in, so a different text is its
    // owner. A session pair counts too: a lent remote must be unassigned before it can be
    // registered for good.
    const QString owner = getStudentForRemote(remote);
    if (owner != remote) {
        (void)messages_.show(MessageRequest{QStringLiteral("Sorry, remote ") + remote
                                                + QStringLiteral(" already assigned to ") + owner,
                                            QStringLiteral("Remote already assigned"), MsgButtons::Ok,
                                            MsgIcon::Exclamation});
        return false;
    }
    if (count_ >= kCapacity) {
        messages_.inform(QStringLiteral("Sorry, remote ") + remote + QStringLiteral(" not assigned to ") + student
                             + QStringLiteral(". The course already has 4000 registered remotes."),
                         QString(), MsgIcon::Exclamation);
        return false;
    }
    const int slot = count_ + 1;
    // Stored in upper case; unassignRemote compares exactly and needs this form.
    pairs_[slot] = RegistrationPair{student, remote.toUpper()};
    count_ = slot;
    if (!firstSlotOf_.contains(compareKey(remote)))
        firstSlotOf_.insert(compareKey(remote), slot);
    // A student who already has a permanent remote keeps the earlier slot here, so
    // getRemoteForStudent still gives the first one.
    firstSlotOfStudent_.try_emplace(compareKey(student), slot);
    registeredCount_ = count_;
    updateFile_ = true;
    return true;
}

bool Registrations::assignRemoteForSession(const QString& remote, const QString& student)
{
    const QString owner = getStudentForRemote(remote);
    if (owner != remote) {
        messages_.inform(QStringLiteral("Sorry remote ") + remote + QStringLiteral(" already assigned to ") + owner);
        return false;
    }
    // Taken slots run from 1 without a gap, so this is the one after the last taken slot. Vacated
    // slots count as taken: a removal makes no room for a new pair.
    const int freeSlot = firstFreeSessionSlot_;
    if (freeSlot == 0) {
        messages_.inform(QStringLiteral("Sorry remote ") + remote + QStringLiteral(" not assigned to ") + student
                             + QStringLiteral(". The session already has 4000 assigned remotes."),
                         QString(), MsgIcon::Exclamation);
        return false;
    }
    ++sessionCount_;
    sessionPairs_[freeSlot] = RegistrationPair{student, compareKey(remote)};
    const QString key = compareKey(sessionPairs_[freeSlot].remoteId);
    if (!key.isEmpty()) {
        const auto earlier = firstSessionSlotOf_.constFind(key);
        if (earlier == firstSessionSlotOf_.cend() || *earlier > freeSlot)
            firstSessionSlotOf_.insert(key, freeSlot);
    }
    if (sessionSlotInUse(freeSlot)) {
        const auto [earlier, added] = firstSessionSlotOfStudent_.try_emplace(compareKey(student), freeSlot);
        if (!added && earlier->second > freeSlot)
            earlier->second = freeSlot;
    }
    // A pair of two blanks leaves its slot free.
    firstFreeSessionSlot_ = 0;
    // Slots below freeSlot are known to be taken, so the search starts here.
    for (int slot = freeSlot; slot <= kCapacity; ++slot) {
        if (isFree(sessionPairs_[slot])) {
            firstFreeSessionSlot_ = slot;
            break;
        }
    }
    return true;
}

void Registrations::unassignRemote(const QString& remote)
{
    for (int slot = 1; slot <= count_; ++slot) {
        if (pairs_[slot].remoteId != remote)
            continue;
        // The later pairs move down to keep slots 1 to count_ without a gap. With three pairs and
        // slot 1 removed, slots 2 and 3 move to 1 and 2, slot 3 gets the mark and count_ becomes
        // 2.
        for (int later = slot; later < count_; ++later)
            pairs_[later] = pairs_[later + 1];
        pairs_[count_] = RegistrationPair{kVacated, kVacated};
        --count_;
        updateFile_ = true;
        rebuildIndex();
        registeredCount_ = count_;
        return;
    }

    // Every session slot in use is searched, also those beyond the count, which a reload of
    // RemoteID.csv or an earlier removal leaves standing.
    for (int slot = 1; slot <= kCapacity; ++slot) {
        if (!sessionSlotInUse(slot) || sessionPairs_[slot].remoteId != remote)
            continue;
        // Shifting up to the last slot in use, not to sessionCount_, also moves pairs that the
        // count no longer covers.
        const int last = lastSessionSlotInUse();
        for (int later = slot; later < last; ++later)
            sessionPairs_[later] = sessionPairs_[later + 1];
        sessionPairs_[last] = RegistrationPair{kVacated, kVacated};
        // Rare (a lent remote taken back): the moved slots are indexed afresh.
        rebuildSessionIndex();
        // loadRemoteIdFile sets the count to 0 while the pairs stay, so removing one of them must
        // not take it below 0.
        sessionCount_ = qMax(0, sessionCount_ - 1);
        registeredCount_ = count_;
        return;
    }

    // The searches above compare exactly, but this look-up ignores case: for "a1b2" with "A1B2"
    // stored it still names the student. Otherwise it repeats the remote.
    messages_.inform(QStringLiteral("Remote ") + remote + QStringLiteral(" NOT assigned ") + getStudentForRemote(remote));
    registeredCount_ = count_;
}

// A match records its table in sessionPairFound_; without one the flag keeps its old value. The
// unmatched text is returned as given, not in look-up form, because the assigning methods compare
// it with their argument.
QString Registrations::getStudentForRemote(const QString& remote)
{
    const QString key = compareKey(remote);
    const auto permanent = firstSlotOf_.constFind(key);
    if (permanent != firstSlotOf_.cend()) {
        sessionPairFound_ = false;
        return pairs_[*permanent].student;
    }
    const auto session = firstSessionSlotOf_.constFind(key);
    if (session == firstSessionSlotOf_.cend())
        return remote;
    sessionPairFound_ = true;
    return sessionPairs_[*session].student;
}

QString Registrations::getRemoteForStudent(const QString& student) const
{
    return getRemoteForStudentKey(compareKey(student));
}

// Leaves sessionPairFound_ alone. The key is used as it is, so a name that did not go through
// compareKey may miss its entry.
QString Registrations::getRemoteForStudentKey(const QString& key) const
{
    if (const auto permanent = firstSlotOfStudent_.find(key); permanent != firstSlotOfStudent_.end())
        return pairs_[permanent->second].remoteId;
    if (const auto session = firstSessionSlotOfStudent_.find(key); session != firstSessionSlotOfStudent_.end())
        return sessionPairs_[session->second].remoteId;
    return QStringLiteral("Not Registered");
}

} // namespace polling
