#pragma once

#include "foundation/Text.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct RosterRecord {
    QString studentId;  // the key; as the caller gave it (not trimmed)
    QString remoteId;   // the remote the course load last stored for the student; blank when none
    QString firstName;  // blank for IDs that the course load added
    QString lastName;
    qint16 matchScore = 0; // candidate score during the web registration sync
    QString angelUserId;   // filled by the ANGEL roster reader only

    bool operator==(const RosterRecord&) const = default;
};

// The course roster: slots 0..4000 and a next-free counter (rosterCount). Readers fill it
// from slot 0 or slot 1; the course load adds every student a session log names. IDs match
// when equal after trimming spaces and upper-casing; every search finds the lowest matching
// slot, as a scan from slot 0 would (the table keeps an index so the course load does not scan).
//
// A full table (rosterCount 4001) refuses a new student: nothing is stored and one message
// says so, the first time only until the table is emptied again.
class RosterTable {
public:
    static constexpr int kSlots = 4001;

    explicit RosterTable(platform::MessageBoxes* messages = nullptr);

    // The slot of the student; -1 when absent and not added (or when the table is full). With
    // `add`, an absent ID is stored unchanged in slot rosterCount, which then grows by one.
    // A blank ID is never found and never added.
    int findRosterStudent(const QString& studentId, bool add);
    // Stores the three texts unchanged in slot rosterCount, which then grows by one, for the
    // readers that store straight into the table (an equal or blank ID takes a slot of its
    // own). False when the table is full.
    bool appendRosterEntry(QString studentId, QString firstName, QString lastName);
    // Stores the three texts unchanged in the student's slot, or in a new one; returns the
    // slot (-1 for a blank ID or a full table).
    int setRosterNames(QString studentId, QString firstName, QString lastName);

    // A student ID's compare key (foundation::compareKeyView) and its hash (TextKeyHash), for
    // a reader that has worked them out already: a roster of thousands is keyed once, not once
    // per step.
    struct IdKey {
        QStringView key;
        size_t hash = 0;
    };
    [[nodiscard]] static IdKey idKey(QStringView compareKey) { return {compareKey, foundation::TextKeyHash{}(compareKey)}; }
    // As the forms above; `key` must be the ID's own.
    [[nodiscard]] int findRosterStudent(IdKey key) const { return find(key.key, key.hash); }
    int setRosterNames(QString studentId, QString firstName, QString lastName, IdKey key);
    // As above, the texts copied into the slot's own strings, whose buffers a table read again
    // reuses: a reader that reads thousands of students allocates nothing per student.
    int setRosterNames(QStringView studentId, QStringView firstName, QStringView lastName, IdKey key);
    // Stores the remote in the student's slot, adding the student when absent; with `keep`,
    // a non-blank remote that differs (exactly) from the new one stays.
    void setRosterRemote(const QString& studentId, const QString& remoteId, bool keep);
    // A copy of the student's entry; a blank record when the student is absent.
    [[nodiscard]] RosterRecord getRosterRecord(const QString& studentId) const;

    // Slot lookups for the readers, the grid and the web registration sync.
    [[nodiscard]] const RosterRecord& at(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
    void setRemoteAt(int slot, const QString& remoteId) { written(slot).remoteId = remoteId; }
    void setMatchScoreAt(int slot, qint16 score) { written(slot).matchScore = score; }
    void setAngelUserIdAt(int slot, const QString& id) { written(slot).angelUserId = id; }

    [[nodiscard]] int rosterCount() const { return rosterCount_; }
    // A reader that fills from slot 1 sets the counter to 1 after emptying the table.
    void setRosterCount(int count);
    // True when some slot holds a non-blank student ID.
    [[nodiscard]] bool hasStudents() const { return indexed_ > 0; }

    // What the roster readers do before a read: every slot's ID, remote, names and match
    // score become blank or 0 (the ANGEL user ID stays) and rosterCount becomes 0. The texts'
    // buffers stay for the next read to fill.
    void clear();
    // Every double quote out of each slot's student ID and names (StripRosterQuotes).
    void stripRosterQuotes();

private:
    // Every call works its ID's compare key and its hash out once and passes them down.
    [[nodiscard]] int find(QStringView key, size_t hash) const;
    template <typename Id> // a QString moved in, or a QStringView copied
    void placeStudentId(int slot, Id studentId, QStringView newKey, size_t hash);
    void storeId(int slot, QString studentId, QStringView key);
    void storeId(int slot, QStringView studentId, QStringView key);
    // The slot, counted among those clear() has to blank.
    RosterRecord& written(int slot)
    {
        RosterRecord& record = slots_.at(static_cast<size_t>(slot));
        written_ = std::max(written_, slot + 1);
        return record;
    }
    int addAtEnd(QString studentId, QStringView key, size_t hash);
    [[nodiscard]] QStringView keyAt(int slot) const;
    [[nodiscard]] qsizetype bucketOf(QStringView key, size_t hash) const;
    void unindex(int slot);
    void eraseBucket(size_t pos);
    [[nodiscard]] bool refuseWhenFull(const QString& studentId);

    platform::MessageBoxes* messages_;
    std::vector<RosterRecord> slots_;
    int rosterCount_ = 0;
    // The index: an open-addressed table (linear probing, at most half full) of slot numbers,
    // each the lowest slot holding its key. A reader fills the whole table at once, so the
    // index allocates nothing per student; each slot keeps its ID's compare key (the ID itself
    // when it is its own key) and hash.
    static constexpr size_t kBuckets = 8192;
    static constexpr size_t kBucketMask = kBuckets - 1;
    static_assert(kBuckets >= 2 * size_t(kSlots) && (kBuckets & kBucketMask) == 0);
    std::vector<QString> keys_;
    std::vector<unsigned char> keyIsId_;
    std::vector<size_t> hashes_;
    std::vector<int> buckets_;
    int indexed_ = 0;
    int written_ = 0; // slots from here on hold nothing clear() would blank
    bool fullReported_ = false;
};

} // namespace gradebook
