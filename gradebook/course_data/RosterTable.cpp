#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <algorithm>
#include <utility>

namespace gradebook {

namespace {

// Room for a student ID's key on the stack; a longer one spills to the heap.
using KeyBuffer = QVarLengthArray<char16_t, 64>;

// A student ID's compare key, worked out once per call and looked up without a copy. The view
// never points into the ID itself, so the ID may be moved away while the key is in use.
class StudentKey {
public:
    explicit StudentKey(QStringView studentId)
        : view_(foundation::compareKeyView(studentId, buffer_, fallback_)), hash_(foundation::TextKeyHash{}(view_))
    {
    }
    StudentKey(const StudentKey&) = delete;
    StudentKey& operator=(const StudentKey&) = delete;

    [[nodiscard]] QStringView view() const { return view_; }
    [[nodiscard]] size_t hash() const { return hash_; }
    [[nodiscard]] bool isEmpty() const { return view_.isEmpty(); }

private:
    KeyBuffer buffer_;
    QString fallback_;
    QStringView view_;
    size_t hash_;
};

// A text made blank; a buffer of its own stays for the next text.
void blank(QString& text)
{
    if (text.isDetached())
        text.resize(0);
    else
        text.clear();
}

// The text copied into `target`, into its own buffer when it has one big enough.
void assignKeepingBuffer(QString& target, QStringView text)
{
    if (text.isEmpty()) {
        blank(target);
        return;
    }
    if (!target.isDetached())
        target.clear();
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.data());
}

} // namespace

RosterTable::RosterTable(platform::MessageBoxes* messages)
    : messages_(messages),
      slots_(static_cast<size_t>(kSlots)),
      keys_(static_cast<size_t>(kSlots)),
      keyIsId_(static_cast<size_t>(kSlots), 1),
      hashes_(static_cast<size_t>(kSlots)),
      buckets_(kBuckets, -1)
{
}

QStringView RosterTable::keyAt(int slot) const
{
    return keyIsId_[size_t(slot)] ? QStringView(slots_[size_t(slot)].studentId) : QStringView(keys_[size_t(slot)]);
}

qsizetype RosterTable::bucketOf(QStringView key, size_t hash) const
{
    for (size_t pos = hash & kBucketMask;; pos = (pos + 1) & kBucketMask) {
        const int slot = buckets_[pos];
        if (slot < 0)
            return -1;
        if (hashes_[size_t(slot)] == hash && keyAt(slot) == key)
            return qsizetype(pos);
    }
}

int RosterTable::find(QStringView key, size_t hash) const
{
    if (key.isEmpty())
        return -1;
    const qsizetype pos = bucketOf(key, hash);
    return pos < 0 ? -1 : buckets_[size_t(pos)];
}

void RosterTable::eraseBucket(size_t pos)
{
    // Linear probing without tombstones: each later entry of the run that may sit in the hole
    // moves back into it, so that every look-up still meets its key before an empty bucket.
    size_t hole = pos;
    for (size_t next = (pos + 1) & kBucketMask; buckets_[next] >= 0; next = (next + 1) & kBucketMask) {
        const size_t home = hashes_[size_t(buckets_[next])] & kBucketMask;
        if (((next - home) & kBucketMask) >= ((next - hole) & kBucketMask)) {
            buckets_[hole] = buckets_[next];
            hole = next;
        }
    }
    buckets_[hole] = -1;
    --indexed_;
}

void RosterTable::unindex(int slot)
{
    const QStringView oldKey = keyAt(slot);
    const qsizetype pos = bucketOf(oldKey, hashes_[size_t(slot)]);
    if (pos < 0 || buckets_[size_t(pos)] != slot)
        return;
    // The old ID may still stand in a later slot; the lowest one answers for it now.
    for (int s = slot + 1; s < kSlots; ++s) {
        if (keyAt(s) == oldKey) {
            buckets_[size_t(pos)] = s;
            return;
        }
    }
    eraseBucket(size_t(pos));
}

void RosterTable::storeId(int slot, QString studentId, QStringView key)
{
    // Most IDs are their own key (trimmed, upper case): the slot's ID then answers for it. A
    // reader that keyed the ID may pass the ID's own characters as its key.
    const bool keyIsId = (key.data() == studentId.constData() && key.size() == studentId.size()) ||
                         key == QStringView(studentId);
    written(slot).studentId = std::move(studentId);
    keyIsId_[size_t(slot)] = keyIsId ? 1 : 0;
    if (keyIsId)
        blank(keys_[size_t(slot)]);
    else
        assignKeepingBuffer(keys_[size_t(slot)], key);
}

void RosterTable::storeId(int slot, QStringView studentId, QStringView key)
{
    // The key is worked out before the ID is copied, so it may stand in the slot's old ID.
    const bool keyIsId = key == studentId;
    if (!keyIsId)
        assignKeepingBuffer(keys_[size_t(slot)], key);
    assignKeepingBuffer(written(slot).studentId, studentId);
    keyIsId_[size_t(slot)] = keyIsId ? 1 : 0;
    if (keyIsId)
        blank(keys_[size_t(slot)]);
}

template <typename Id>
void RosterTable::placeStudentId(int slot, Id studentId, QStringView newKey, size_t hash)
{
    const QStringView oldKey = keyAt(slot);
    if (oldKey == newKey) {
        storeId(slot, std::move(studentId), newKey);
        return;
    }
    if (!oldKey.isEmpty())
        unindex(slot);
    storeId(slot, std::move(studentId), newKey);
    if (newKey.isEmpty())
        return;
    hashes_[size_t(slot)] = hash;
    size_t pos = hash & kBucketMask;
    for (; buckets_[pos] >= 0; pos = (pos + 1) & kBucketMask) {
        const int holder = buckets_[pos];
        if (holder != slot && hashes_[size_t(holder)] == hash && keyAt(holder) == newKey) {
            buckets_[pos] = std::min(holder, slot);
            return;
        }
    }
    buckets_[pos] = slot;
    ++indexed_;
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

int RosterTable::addAtEnd(QString studentId, QStringView key, size_t hash)
{
    if (refuseWhenFull(studentId))
        return -1;
    const int slot = rosterCount_;
    placeStudentId(slot, std::move(studentId), key, hash);
    ++rosterCount_;
    return slot;
}

int RosterTable::findRosterStudent(const QString& studentId, bool add)
{
    const StudentKey key(studentId);
    const int slot = find(key.view(), key.hash());
    if (slot >= 0 || !add || key.isEmpty())
        return slot;
    return addAtEnd(studentId, key.view(), key.hash());
}

int RosterTable::setRosterNames(QString studentId, QString firstName, QString lastName)
{
    const StudentKey key(studentId);
    return setRosterNames(std::move(studentId), std::move(firstName), std::move(lastName), {key.view(), key.hash()});
}

int RosterTable::setRosterNames(QString studentId, QString firstName, QString lastName, IdKey key)
{
    if (key.key.isEmpty())
        return -1;
    int slot = find(key.key, key.hash);
    if (slot >= 0)
        storeId(slot, std::move(studentId), key.key); // same key: the index stands
    else if ((slot = addAtEnd(std::move(studentId), key.key, key.hash)) < 0)
        return -1;
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    record.firstName = std::move(firstName);
    record.lastName = std::move(lastName);
    return slot;
}

int RosterTable::setRosterNames(QStringView studentId, QStringView firstName, QStringView lastName, IdKey key)
{
    if (key.key.isEmpty())
        return -1;
    int slot = find(key.key, key.hash);
    if (slot >= 0) {
        storeId(slot, studentId, key.key); // same key: the index stands
    } else {
        if (rosterCount_ >= kSlots && refuseWhenFull(studentId.toString()))
            return -1;
        slot = rosterCount_;
        placeStudentId(slot, studentId, key.key, key.hash);
        ++rosterCount_;
    }
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    assignKeepingBuffer(record.firstName, firstName);
    assignKeepingBuffer(record.lastName, lastName);
    return slot;
}

bool RosterTable::appendRosterEntry(QString studentId, QString firstName, QString lastName)
{
    if (rosterCount_ >= kSlots)
        return false;
    const int slot = rosterCount_;
    const StudentKey key(studentId);
    placeStudentId(slot, std::move(studentId), key.view(), key.hash());
    RosterRecord& record = slots_[static_cast<size_t>(slot)];
    record.firstName = std::move(firstName);
    record.lastName = std::move(lastName);
    ++rosterCount_;
    return true;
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
    const StudentKey key(studentId);
    const int slot = find(key.view(), key.hash());
    if (slot < 0)
        return {};
    return slots_[static_cast<size_t>(slot)];
}

void RosterTable::setRosterCount(int count)
{
    rosterCount_ = std::clamp(count, 0, kSlots);
}

void RosterTable::clear()
{
    for (size_t slot = 0; slot < size_t(written_); ++slot) {
        RosterRecord& record = slots_[slot];
        blank(record.studentId);
        blank(record.remoteId);
        blank(record.firstName);
        blank(record.lastName);
        record.matchScore = 0;
        blank(keys_[slot]);
        keyIsId_[slot] = 1;
    }
    written_ = 0;
    std::fill(buckets_.begin(), buckets_.end(), -1);
    indexed_ = 0;
    rosterCount_ = 0;
    fullReported_ = false;
}

void RosterTable::stripRosterQuotes()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        RosterRecord& record = slots_[static_cast<size_t>(slot)];
        if (record.studentId.contains(u'"')) {
            QString unquoted = QString(record.studentId).remove(u'"');
            const StudentKey key(unquoted);
            placeStudentId(slot, std::move(unquoted), key.view(), key.hash());
        }
        record.firstName.remove(u'"');
        record.lastName.remove(u'"');
    }
}

} // namespace gradebook
