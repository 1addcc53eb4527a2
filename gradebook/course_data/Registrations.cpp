/*
 * Holds the course's pairs of student and remote in memory and keeps the remote ID file in step
 * with them. Pairs fill the slots from 1 to count_ without gaps, and three hash indexes find them
 * by remote, by exact student text and by student compare key. Loading adds pairs through append,
 * reports a remote claimed by two students, and sets aside the raw lines that no longer fit so
 * that a save can write them back. Additions and removals change memory first, whereas
 * saveNewPairs merges into the file on disk and then reloads the table from it.
 */
#include "gradebook/course_data/Registrations.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/Ansi.h"
#include "foundation/FieldText.h"
#include "foundation/LineReader.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

namespace gradebook {

namespace {

const QString kVacated = QStringLiteral("??");

// Every key fits the index's buckets at most half full.
constexpr size_t kKeyBuckets = 8192;
// A probe ends at an empty bucket, so the buckets must never fill up.
static_assert(2 * RegistrationTable::kCapacity <= kKeyBuckets);

using KeyBuffer = QVarLengthArray<char16_t, 64>;

// remoteIdKey without a copy where it can: the compare key, then leading "#" and leading "0"
// characters dropped (each keeps the last character).
QStringView remoteKeyView(QStringView remote, KeyBuffer& buffer, QString& fallback)
{
    // The view may point into `buffer` or `fallback`, so both must outlive it and stay unchanged
    // while it is in use.
    QStringView key = foundation::compareKeyView(remote, buffer, fallback);
    // "#" goes first, then "0": "##0012" gives "12", and "000" gives "0" because the last
    // character stays. For an empty key the limit is -1 and neither loop runs.
    for (const char16_t lead : {u'#', u'0'}) {
        qsizetype first = 0;
        while (first < key.size() - 1 && key.at(first) == lead)
            ++first;
        key = key.sliced(first);
    }
    return key;
}

// One RemoteID.csv line as the table reads it: quotes dropped, split at commas; the remote
// normalised, the student without "#" and blanks. False for a line without a student field.
bool readPairLine(const QByteArray& raw, QString& remote, QString& student, QStringList& fields)
{
    // Works on the raw bytes of one line without its line end. `fields` belongs to the caller and
    // is reused from line to line.
    QString line = foundation::fromAnsi(raw);
    line.remove(u'"');
    if (splitCsvLine(line, fields) <= 0)
        return false;
    remote = remoteIdKey(fields.at(0));
    student = foundation::trimBlanks(fields.at(1));
    // Trimmed a second time because removing "#" can uncover blanks: "# Ann" becomes " Ann" and
    // then "Ann".
    student.remove(u'#');
    student = foundation::trimBlanks(student);
    return true;
}

// A pair in the file's line form: "#<remote>,"<student>"" and CR LF.
QByteArray pairLine(const RegistrationPair& pair)
{
    // Only the student is quoted here. The readers drop quotes before they split, so a line with
    // both fields quoted reads back the same.
    QByteArray bytes = "#";
    bytes += foundation::toAnsi(foundation::trimBlanks(pair.remoteId));
    bytes += ",\"";
    // The gradebook reads this file with its quotes removed, so a comma in the student would
    // start a new field there as well.
    bytes += foundation::toAnsi(foundation::trimBlanks(foundation::fieldText(pair.student, u',')));
    bytes += "\"\r\n";
    return bytes;
}

} // namespace

// A bucket holds a position in keys_, and -1 marks it as empty.
RegistrationTable::KeyIndex::KeyIndex() : buckets_(kKeyBuckets, -1) {}

void RegistrationTable::KeyIndex::clear()
{
    // Each insert of a new key fills a bucket and adds to keys_, so without keys the buckets are
    // already all -1 and need no refilling.
    if (keys_.empty())
        return;
    pool_.clear();
    keys_.clear();
    std::fill(buckets_.begin(), buckets_.end(), -1);
}

// Walks from the hash's own bucket to the next ones, wrapping at the end, until it meets the key
// or an empty bucket. The empty bucket is where the key would go. Single keys cannot simply be
// taken out, since a hole would cut off keys stored behind it; the index is cleared and rebuilt
// instead.
size_t RegistrationTable::KeyIndex::probe(QStringView key, size_t hash) const
{
    // Works as a remainder because the bucket count is a power of two: with 8192 buckets the mask
    // is 8191, and a hash of 8195 starts at bucket 3.
    const size_t mask = buckets_.size() - 1;
    for (size_t pos = hash & mask;; pos = (pos + 1) & mask) {
        const int at = buckets_[pos];
        if (at < 0)
            return pos;
        const Key& held = keys_[static_cast<size_t>(at)];
        // The hash is compared first, so the text is looked at only when the hashes agree. Keys
        // are held as offsets because the pool may move when it grows.
        if (held.hash == hash && QStringView(pool_.data() + held.offset, static_cast<qsizetype>(held.length)) == key)
            return pos;
    }
}

// For a new key the slot becomes both first and last. For a known key nothing is changed and the
// slots already held come back, so the caller must extend the chain itself. Use the reference
// before the next insert, which may make keys_ grow.
RegistrationTable::KeyIndex::Slots& RegistrationTable::KeyIndex::insert(QStringView key, int slot)
{
    const size_t hash = foundation::TextKeyHash{}(key);
    int& at = buckets_[probe(key, hash)];
    if (at < 0) {
        at = static_cast<int>(keys_.size());
        keys_.push_back(Key{pool_.size(), static_cast<size_t>(key.size()), hash, Slots{slot, slot}});
        // The characters are copied, so the caller may reuse the buffer behind `key` straight
        // away.
        pool_.insert(pool_.end(), key.utf16(), key.utf16() + key.size());
    }
    return keys_[static_cast<size_t>(at)].slots;
}

const RegistrationTable::KeyIndex::Slots* RegistrationTable::KeyIndex::find(QStringView key) const
{
    const int at = buckets_[probe(key, foundation::TextKeyHash{}(key))];
    return at < 0 ? nullptr : &keys_[static_cast<size_t>(at)].slots;
}

// Slot 0 is never filled, which leaves 0 free to mean the end of a student's chain in
// nextOfStudent_.
RegistrationTable::RegistrationTable(platform::MessageBoxes& messages, ProgressSink& progress,
                                     const CourseContext& context)
    : messages_(messages),
      progress_(progress),
      context_(context),
      slots_(static_cast<size_t>(kSlots)),
      nextOfStudent_(static_cast<size_t>(kSlots), 0)
{
}

void RegistrationTable::clear()
{
    for (RegistrationPair& pair : slots_)
        pair = {};
    count_ = 0;
    overflow_.clear();
    // The links in nextOfStudent_ may keep old values, because indexSlot resets a slot's link when
    // the slot is used again.
    byRemote_.clear();
    byStudentExact_.clear();
    byStudentKey_.clear();
}

void RegistrationTable::rebuildIndexes()
{
    byRemote_.clear();
    byStudentExact_.clear();
    byStudentKey_.clear();
    // In slot order, so that the first slot of each key is the one kept.
    for (int slot = 1; slot <= count_; ++slot)
        indexSlot(slot);
}

// Slots must be indexed in rising order, because the first one seen for a key answers the look-ups
// and later ones are chained behind it.
void RegistrationTable::indexSlot(int slot)
{
    const RegistrationPair& pair = slots_[static_cast<size_t>(slot)];
    KeyBuffer buffer;
    QString fallback;
    (void)byRemote_.insert(remoteKeyView(pair.remoteId, buffer, fallback), slot);
    (void)byStudentExact_.insert(pair.student, slot);
    // The buffer can serve a second key here because the remote's key was already copied into its
    // index.
    KeyIndex::Slots& same = byStudentKey_.insert(foundation::compareKeyView(pair.student, buffer, fallback), slot);
    nextOfStudent_[static_cast<size_t>(slot)] = 0;
    // For a new key, last is the slot itself and there is nothing to link. For a student in slots
    // 2, 5 and 9 the links run 2, 5, 9, 0.
    if (same.last != slot) {
        nextOfStudent_[static_cast<size_t>(same.last)] = slot;
        same.last = slot;
    }
}

// Does not check for room; the callers do so first.
void RegistrationTable::append(const RegistrationPair& pair)
{
    ++count_;
    slots_[static_cast<size_t>(count_)] = pair;
    indexSlot(count_);
}

bool RegistrationTable::refuseWhenFull(const QString& what)
{
    if (count_ < kCapacity)
        return false;
    messages_.inform(QStringLiteral("The registration table is full: it holds %1 registrations. %2 was not registered.")
                         .arg(kCapacity)
                         .arg(what),
                     QString(), platform::MsgIcon::Exclamation);
    return true;
}

// Only informs. The caller leaves the pair out, and the first owner keeps the remote.
void RegistrationTable::showConflict(const QString& remote, const QString& owner, const QString& student)
{
    const QStringList lines = {
        QStringLiteral("Error: The following Zantavox remote ID (clicker ID ") + remote +
            QStringLiteral(") and all accompanying votes/points have already been assigned to ") + owner +
            QStringLiteral("."),
        QStringLiteral("We cannot assign this same clicker ID to ") + student + QStringLiteral("."),
        QString(),
        QStringLiteral("Often, this can occur when a student is accidentally registered to the wrong clicker. "),
        QStringLiteral("Another possible cause for this error could be 2 students sharing the same Zantavox. "),
        QStringLiteral("Students can share Zantavox remotes as long as they are taking different classes/sections. "),
        QStringLiteral("They cannot share an Zantavox for the same class/section."),
        QString(),
        QStringLiteral("To resolve this problem,"),
        QStringLiteral("1. Find these two students(s) on the main screen of Markolin."),
        QStringLiteral("2. Click on the underlined students' names to view all clickers registered to each student."),
        QStringLiteral("3. Confirm the correct ID with the students and add or remove the incorrect clicker."),
        QString(),
        QStringLiteral("If you have questions or are unsure about how to proceed, contact ") + context_.helpDeskEmail +
            QStringLiteral(" for additional assistance."),
    };
    (void)messages_.show(platform::MessageRequest{lines.join(QStringLiteral("\r\n")),
                                                  QStringLiteral("Remote Assigned to more than one Student"),
                                                  platform::MsgButtons::Ok, platform::MsgIcon::Exclamation});
}

void RegistrationTable::loadRemoteIdFile(const QString& path)
{
    progress_.showProgressMessage(QStringLiteral("Reading Remote Id(s) .... Patience requested"));
    // Emptied before the file is looked at, so a missing or refused file leaves an empty table and
    // not the previous course's pairs.
    clear();

    // A file that is no course file reads as a missing one.
    QFile file(foundation::resolvePath(path));
    if (!mayReadCourseFile(path, context_.courseFolder) || !file.open(QIODevice::ReadOnly))
        return;

    foundation::WindowsLineReader reader(file);
    QByteArray raw;
    QStringList fields;
    int usableUnloaded = 0;
    while (reader.readLine(raw)) {
        // Once one line has been set aside, each later line follows it unread, usable or not, so
        // the tail of the file keeps its order and content. Only lines with a student field count
        // towards the message.
        if (!overflow_.isEmpty()) {
            overflow_.append(raw);
            QString rest = foundation::fromAnsi(raw);
            rest.remove(u'"');
            if (splitCsvLine(rest, fields) >= 1)
                ++usableUnloaded;
            continue;
        }

        QString remote;
        QString student;
        if (!readPairLine(raw, remote, student, fields))
            continue;

        // Reached only by a line that could be loaded, so lines without a student never start the
        // overflow.
        if (count_ >= kCapacity) {
            // The table is full: this line and the rest stay in the file as they are.
            overflow_.append(raw);
            ++usableUnloaded;
            continue;
        }

        // The owner is found as every look-up finds one, under the remote comparison: the
        // normalised remote is compared once more ("0#5" reads as "#5", which is remote 5).
        KeyBuffer buffer;
        QString fallback;
        const KeyIndex::Slots* holder = byRemote_.find(remoteKeyView(remote, buffer, fallback));
        // A remote without a holder takes the line's own student as owner, so the test below
        // passes. The comparison is exact: "Ann" and "ann" count as two students and lead to the
        // conflict message.
        const QString owner = holder == nullptr ? student : slots_[static_cast<size_t>(holder->first)].student;
        if (student == owner)
            append(RegistrationPair{student, remote});
        else
            showConflict(remote, owner, student);
    }
    file.close();

    progress_.showProgressMessage(QStringLiteral("Remote Id(s) file read sucessfully"));
    if (usableUnloaded > 0) {
        messages_.inform(QStringLiteral("The remote ID file %1 holds more registrations than Markolin can load (%2). "
                                        "%3 registration line(s) after the first %2 were not loaded; they are kept "
                                        "unchanged at the end of the file when it is saved.")
                             .arg(path)
                             .arg(kCapacity)
                             .arg(usableUnloaded),
                         QString(), platform::MsgIcon::Exclamation);
    }
}

foundation::FileResult RegistrationTable::writeRemoteIdFile(QIODevice& device) const
{
    QByteArray bytes;
    // The 24 bytes a line are only an estimate to save regrowing; longer lines still fit.
    bytes.reserve(static_cast<qsizetype>(count_ + overflow_.size()) * 24);
    for (int slot = 1; slot <= count_; ++slot)
        bytes += pairLine(slots_[static_cast<size_t>(slot)]);
    // These lines were stored without their line ends, so each gets CR LF again. They follow the
    // loaded pairs, as they did in the file.
    for (const QByteArray& line : overflow_) {
        bytes += line;
        bytes += "\r\n";
    }
    return foundation::writeAll(device, bytes);
}

// Replaces the file with what memory holds, including the lines set aside. The result starts as a
// failure so that a refused path runs into the same message as a failed write.
foundation::FileResult RegistrationTable::saveRemoteIdFile(const QString& path)
{
    foundation::FileResult result = foundation::FileResult::failure(kNotACourseFile);
    if (mayRewriteCourseFile(path, context_.courseFolder)) {
        result = foundation::saveWholeFile(path, [this](QIODevice& device) {
            progress_.showProgressMessage(QStringLiteral("Updating Remote File with new Information"));
            return writeRemoteIdFile(device);
        });
    }
    if (!result)
        showSaveFailure(path);
    return result;
}

void RegistrationTable::showSaveFailure(const QString& path)
{
    (void)messages_.show(platform::MessageRequest{QStringLiteral("Unable to write remote id file ") + path +
                                                      QStringLiteral(" new registrations not stored."),
                                                  QString(), platform::MsgButtons::Ok, platform::MsgIcon::None});
}

// Adds pairs to the file's present content and not to the table, so lines the table does not hold
// survive. Conflicting pairs are logged and counted without stopping the rest. `written` is set
// only after a successful save.
MergedSave RegistrationTable::saveNewPairs(const QString& path, const std::vector<RegistrationPair>& newPairs,
                                           bool& openedConflictFile, const OwnedRemoteText& ownedRemoteText,
                                           const foundation::WholeFileSaver& saver)
{
    MergedSave save;
    // Without new pairs the file is neither read nor written, and the table is not reloaded.
    if (newPairs.empty())
        return save;
    if (!mayRewriteCourseFile(path, context_.courseFolder)) {
        save.file = foundation::FileResult::failure(kNotACourseFile);
        showSaveFailure(path);
        return save;
    }

    // The file as it is now (a missing one is empty); only a file that is there but cannot be
    // read stops the save, since writing would lose its lines.
    QByteArray bytes;
    QFile file(foundation::resolvePath(path));
    if (file.exists()) {
        if (!mayReadCourseFile(path, context_.courseFolder) || !file.open(QIODevice::ReadOnly)) {
            save.file = foundation::FileResult::failure(file.errorString());
            showSaveFailure(path);
            return save;
        }
        bytes = file.readAll();
        file.close();
    }

    // Owners as the reloaded table will see them: the first line of a remote wins.
    QHash<QString, QString> owners;
    {
        // The buffer reads `bytes` in place, so it is confined to this block and gone before
        // `bytes` grows below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        foundation::WindowsLineReader reader(buffer);
        QByteArray raw;
        QString remote;
        QString student;
        QStringList fields;
        while (reader.readLine(raw)) {
            if (readPairLine(raw, remote, student, fields) && !owners.contains(remote))
                owners.insert(remote, student);
        }
    }

    // Without this, the first new line would be joined to an unfinished last line. An empty file
    // gets no blank line in front.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    QString key;
    QString student;
    QStringList fields;
    for (const RegistrationPair& pair : newPairs) {
        // Compared as the reload will read the line back, so that it never drops one written here.
        const QByteArray line = pairLine(pair);
        // The two characters cut off are the CR LF from pairLine, which a line reader would not
        // pass on either.
        if (!readPairLine(line.chopped(2), key, student, fields))
            continue;
        const auto owner = owners.constFind(key);
        // Only a different student is a conflict; the same student may claim the remote again.
        if (owner != owners.cend() && *owner != student) {
            logClickerConflict(context_, openedConflictFile, ownedRemoteText(pair.remoteId, *owner, pair.student));
            ++save.conflicts;
            continue;
        }
        // Later pairs of the same batch are checked against this one too: after remote 5 for Ann,
        // remote 5 for Bob is logged as a conflict.
        owners.insert(key, student);
        bytes += line;
    }

    // The writer refers to the local `bytes`, so the saver has to run it before it returns.
    save.file = saver(path, [this, &bytes](QIODevice& device) {
        progress_.showProgressMessage(QStringLiteral("Updating Remote File with new Information"));
        return foundation::writeAll(device, bytes);
    });
    if (!save.file) {
        showSaveFailure(path);
        return save;
    }
    save.written = true;
    // Brings slots and indexes in line with the saved file. The reload clears the table first, so
    // pairs that were only in memory are gone afterwards.
    loadRemoteIdFile(path);
    return save;
}

bool RegistrationTable::refuseInvalidRemote(const QString& remote)
{
    if (isValidRegistrationRemote(remote))
        return false;
    messages_.inform(QStringLiteral("Remote ") + remote +
                         QStringLiteral(" is not a valid remote ID. It was not registered."),
                     QString(), platform::MsgIcon::Exclamation);
    return true;
}

// The check for room comes first, so a refused call shows one message at most. The student is
// trimmed and the remote loses its leading "#", unlike in addRegistrationPair, which stores both
// as given. Neither of them saves the file.
bool RegistrationTable::addRemoteRegistration(const QString& remote, const QString& student)
{
    if (refuseWhenFull(QStringLiteral("Remote ") + remote) || refuseInvalidRemote(remote))
        return false;
    append(RegistrationPair{foundation::trimBlanks(student), stripLeadingHash(remote)});
    return true;
}

bool RegistrationTable::addRegistrationPair(const QString& student, const QString& remote)
{
    if (refuseWhenFull(QStringLiteral("Remote ") + remote) || refuseInvalidRemote(remote))
        return false;
    append(RegistrationPair{student, remote});
    return true;
}

// Refuses silently when the table is full and does not test the remote, so both matters are left
// to the caller.
bool RegistrationTable::appendSyncPair(const QString& student, const QString& remote)
{
    if (isFull())
        return false;
    append(RegistrationPair{student, remote});
    return true;
}

// Takes back the latest additions: with 12 pairs, truncateTo(10) drops slots 11 and 12. A negative
// count, or one not below the present count, changes nothing.
void RegistrationTable::truncateTo(int count)
{
    if (count < 0 || count >= count_)
        return;
    for (int slot = count + 1; slot <= count_; ++slot)
        slots_[static_cast<size_t>(slot)] = RegistrationPair{};
    count_ = count;
    // The chains may still lead to dropped slots, and the indexes cannot drop single keys.
    rebuildIndexes();
}

// Memory changes before the save, so after a failed save the pair is gone here but still in the
// file.
foundation::FileResult RegistrationTable::removeRemoteRegistration(const QString& remote, RosterTable& roster)
{
    forgetRemote(remote, roster);
    return saveRemoteIdFile(context_.remoteIdPath());
}

// Saves once after all removals, and also when the list is empty.
foundation::FileResult RegistrationTable::removeRemoteRegistrations(const QStringList& remotes, RosterTable& roster)
{
    for (const QString& remote : remotes)
        forgetRemote(remote, roster);
    return saveRemoteIdFile(context_.remoteIdPath());
}

void RegistrationTable::forgetRemote(const QString& remote, RosterTable& roster)
{
    progress_.showProgressMessage(QStringLiteral("Removing Remote ID from Memory"));

    const QString key = remoteIdKey(remote);
    // Closes the gaps in place and keeps the order, so the earliest remaining slot of a key still
    // wins. If slot 2 of 3 matches, slot 3 moves to 2 and the count becomes 2.
    int kept = 0;
    for (int slot = 1; slot <= count_; ++slot) {
        RegistrationPair& pair = slots_[static_cast<size_t>(slot)];
        if (remoteIdKey(pair.remoteId) == key)
            continue;
        ++kept;
        if (kept != slot)
            slots_[static_cast<size_t>(kept)] = pair;
    }
    for (int slot = kept + 1; slot <= count_; ++slot)
        slots_[static_cast<size_t>(slot)] = RegistrationPair{kVacated, kVacated};
    // When nothing matched, no slot moved and the indexes still hold.
    if (kept != count_) {
        count_ = kept;
        rebuildIndexes();
    }

    // Roster entries are compared in the padded display form.
    const QString padded = stripAndPadRemoteId(foundation::compareKey(remote));
    // Roster slots count from 0, unlike the slots here. The loop does not stop at a match, so each
    // roster entry with this remote is blanked, in memory only.
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const QString& stored = roster.at(slot).remoteId;
        if (!foundation::trimBlanks(stored).isEmpty() && stripAndPadRemoteId(foundation::compareKey(stored)) == padded)
            roster.setRemoteAt(slot, QString());
    }
}

// When several slots hold the remote, the first one answers. An unknown remote gives an empty
// string.
QString RegistrationTable::getStudentOfRemote(const QString& remote) const
{
    KeyBuffer buffer;
    QString fallback;
    const KeyIndex::Slots* holder = byRemote_.find(remoteKeyView(remote, buffer, fallback));
    return holder == nullptr ? QString() : slots_[static_cast<size_t>(holder->first)].student;
}

// Matches the stored text exactly, letter case and blanks included, whereas getStudentRemotes goes
// by the compare key. An empty student gives an empty string and not "Not Registered".
QString RegistrationTable::getRemoteOfStudent(const QString& student) const
{
    if (student.isEmpty())
        return {};
    const KeyIndex::Slots* holder = byStudentExact_.find(student);
    return holder == nullptr ? QStringLiteral("Not Registered") : slots_[static_cast<size_t>(holder->first)].remoteId;
}

// Follows the student's chain in slot order and puts a comma after each remote, the last one
// included: "3A12BC,9F0011,". An unknown student gives an empty string.
QString RegistrationTable::getStudentRemotes(const QString& student) const
{
    QString list;
    KeyBuffer buffer;
    QString fallback;
    const KeyIndex::Slots* same = byStudentKey_.find(foundation::compareKeyView(student, buffer, fallback));
    if (same == nullptr)
        return list;
    for (int slot = same->first; slot != 0; slot = nextOfStudent_[static_cast<size_t>(slot)]) {
        const QString& remote = slots_[static_cast<size_t>(slot)].remoteId;
        if (list.contains(foundation::trimBlanks(remote), Qt::CaseInsensitive))
            continue;
        list += remote;
        list += u',';
    }
    return list;
}

QString ownedRemoteEntryText(const QString& remote, const QString& owner, const QString& student)
{
    return QStringLiteral("Remote ") + remote + QStringLiteral(" is already registered to ") + owner +
           QStringLiteral("; the web registration sync would give it to ") + student +
           QStringLiteral(".\r\n-----------------------\r\n");
}

// The flag belongs to the caller and spans one run: the first entry replaces the file left by an
// earlier run, and later entries are appended. A path that may not be rewritten is skipped without
// a message.
void logClickerConflict(const CourseContext& context, bool& openedConflictFile, const QString& text)
{
    const QString path = context.sessionDataPath(QStringLiteral("ClickerCheck.txt"));
    if (!mayRewriteCourseFile(path, context.courseFolder))
        return;
    // Each line of the entry stands in the quoted field by the one rule for free text (a name
    // from the service may hold a quote); the entry's own line breaks are its form.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        line = foundation::fieldText(line);
    // The outer quotes make the whole entry one field, although it runs over several lines.
    const QByteArray entry = '"' + foundation::toAnsi(lines.join(QStringLiteral("\r\n"))) + "\"\r\n";
    if (!openedConflictFile) {
        // The flag is raised only after a successful save, so after a failure the next entry
        // starts the file anew.
        if (foundation::saveWholeFile(path, entry))
            openedConflictFile = true;
    } else {
        (void)foundation::appendToFile(path, entry);
    }
}

} // namespace gradebook
