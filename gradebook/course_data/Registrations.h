#pragma once

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class QIODevice;

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct CourseContext;
class ProgressSink;
class RosterTable;

// One registration: a remote bound to a student.
struct RegistrationPair {
    QString student;
    // Normalised (upper case, no leading "#" or "0") when read from RemoteID.csv; as the
    // adding code stored it otherwise.
    QString remoteId;

    bool operator==(const RegistrationPair&) const = default;
};

// The ClickerCheck.txt entry for a pair that a save does not store because the file gives its
// remote to `owner`.
using OwnedRemoteText = std::function<QString(const QString& remote, const QString& owner, const QString& student)>;
// The web registration sync's entry: "Remote <remote> is already registered to <owner>; the
// web registration sync would give it to <student>." CR LF, then the dashed line and CR LF.
[[nodiscard]] QString ownedRemoteEntryText(const QString& remote, const QString& owner, const QString& student);

// What the save after a sync did.
struct MergedSave {
    foundation::FileResult file;
    bool written = false;
    // New pairs left out because the file gives their remote to another student.
    int conflicts = 0;
};

// The gradebook's copy of the course's permanent registrations (RemoteID.csv), with the
// look-ups that turn remotes into students. Pairs sit in slots 1..registrationCount in file
// order followed by pairs added since; slot 0 is never used. Look-ups give the result of a
// scan from slot 1 (first match wins) through indexes kept beside the slots.
//
// This is the gradebook's table; the polling program keeps its own (polling::) with
// different reading rules, and neither calls the other.
class RegistrationTable {
public:
    static constexpr int kCapacity = 4000;
    static constexpr int kSlots = kCapacity + 1;

    // The context's course folder names the file that removeRemoteRegistration saves, and its
    // help-desk address stands in the conflict warning. All three are kept by reference.
    RegistrationTable(platform::MessageBoxes& messages, ProgressSink& progress, const CourseContext& context);

    // Rebuilds the table from RemoteID.csv (a missing file leaves it empty, silently). Each
    // line loses its double quotes and is split at commas; a line without a student field is
    // skipped; the remote is normalised and the student loses every "#". A line whose remote
    // already belongs to another student (compared exactly) is dropped with the conflict
    // warning. Once 4000 pairs are held the rest of the file is not loaded: one message says
    // so, and those lines are written back unchanged after the pairs at the next save. A file
    // that mayReadCourseFile refuses (a link out of the course) counts as missing.
    void loadRemoteIdFile(const QString& path);

    // Replaces the file whole with "#<remote>,"<student>"" lines (both trimmed), CR LF each.
    // The student is a typed text and goes into its field by foundation::fieldText, so that it
    // can neither close its quotes nor start a line; the remote was checked when it was added
    // (or read from the file, whose reader leaves it no comma, quote or line break).
    // A failure, or a path where a save would write outside the course (mayRewriteCourseFile),
    // keeps the old file and shows "Unable to write remote id file <path> new registrations not
    // stored."; the table is unchanged either way.
    foundation::FileResult saveRemoteIdFile(const QString& path);
    // The save after a web registration sync, which may have run while the polling program
    // wrote RemoteID.csv: the file is read again and its lines are kept byte for byte (a last
    // line without its end gets CR LF), then each new pair follows in saveRemoteIdFile's line
    // form, unless the file (or a pair added before it) already gives its remote to another
    // student, the students compared as loadRemoteIdFile compares them (so that the reload
    // never drops a line written here): that pair is logged to ClickerCheck.txt with
    // ownedRemoteText's entry and counted. The file is replaced through a temporary file; no new pairs, no write. After a
    // write the table is loaded from the file. A failure keeps the old file and the table and
    // shows saveRemoteIdFile's message.
    MergedSave saveNewPairs(const QString& path, const std::vector<RegistrationPair>& newPairs,
                            bool& openedConflictFile, const OwnedRemoteText& ownedRemoteText,
                            const foundation::WholeFileSaver& saver = foundation::defaultWholeFileSaver());
    // The file's bytes, for a device (tests pass a failing one).
    foundation::FileResult writeRemoteIdFile(QIODevice& device) const;

    // Appends (remote without leading "#", student trimmed) with no check for duplicates; the
    // caller saves. A full table, or a remote that isValidRegistrationRemote refuses, is
    // refused with a message and gives false.
    bool addRemoteRegistration(const QString& remote, const QString& student);
    // The web registration sync's append: both texts as given, no check for duplicates;
    // refused as addRemoteRegistration refuses.
    bool addRegistrationPair(const QString& student, const QString& remote);
    // The sync binder's append, after its own checks: both texts as given, no message; false
    // (nothing stored) when the table is full.
    bool appendSyncPair(const QString& student, const QString& remote);
    // Drops the pairs above `count` (a sync taking its bindings back).
    void truncateTo(int count);
    [[nodiscard]] bool isFull() const { return count_ >= kCapacity; }

    // Removes every pair of the remote (compared as remote IDs), blanks each roster remote
    // that is the same remote in its padded display form, and saves the course's
    // RemoteID.csv. Vacated slots above the count hold "??" in both fields.
    foundation::FileResult removeRemoteRegistration(const QString& remote, RosterTable& roster);
    // The same for several remotes, in order, with one save of RemoteID.csv at the end.
    foundation::FileResult removeRemoteRegistrations(const QStringList& remotes, RosterTable& roster);

    // The student of the first pair holding the remote (compared as remote IDs); "" when none.
    [[nodiscard]] QString getStudentOfRemote(const QString& remote) const;
    // The remote of the first pair whose student is exactly `student`; "Not Registered" when
    // none; "" for an empty student.
    [[nodiscard]] QString getRemoteOfStudent(const QString& student) const;
    // Every remote of the student (compared trimmed, without case), each followed by ",";
    // a remote already in the list (a substring test without case) is not repeated.
    [[nodiscard]] QString getStudentRemotes(const QString& student) const;

    [[nodiscard]] int registrationCount() const { return count_; }
    // Slots 0..4000.
    [[nodiscard]] const RegistrationPair& pairAt(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
    // Lines of the file that did not fit the table at the last load.
    [[nodiscard]] const QByteArrayList& unloadedLines() const { return overflow_; }

    void clear();

private:
    // Keys -> the first slot that gave them (and the last, for chains of slots): an
    // open-addressed table (linear probing, at most half full) whose keys sit in one character
    // pool. A table never holds more keys than pairs, so it never grows, and a sync's thousands
    // of appends allocate nothing per pair.
    class KeyIndex {
    public:
        struct Slots {
            int first = 0;
            int last = 0;
        };

        KeyIndex();
        void clear();
        // The key's slots; a new key starts as {slot, slot}, a known one is left as it is.
        Slots& insert(QStringView key, int slot);
        [[nodiscard]] const Slots* find(QStringView key) const;

    private:
        struct Key {
            size_t offset = 0;
            size_t length = 0;
            size_t hash = 0;
            Slots slots;
        };
        [[nodiscard]] size_t probe(QStringView key, size_t hash) const;

        std::vector<char16_t> pool_;
        std::vector<Key> keys_;
        std::vector<int> buckets_;
    };

    void append(const RegistrationPair& pair);
    // Enters the pair in the slot (the highest indexed) into every index.
    void indexSlot(int slot);
    // Removes the remote's pairs and roster remotes in memory.
    void forgetRemote(const QString& remote, RosterTable& roster);
    void rebuildIndexes();
    [[nodiscard]] bool refuseWhenFull(const QString& what);
    [[nodiscard]] bool refuseInvalidRemote(const QString& remote);
    void showConflict(const QString& remote, const QString& owner, const QString& student);
    void showSaveFailure(const QString& path);

    platform::MessageBoxes& messages_;
    ProgressSink& progress_;
    const CourseContext& context_;
    std::vector<RegistrationPair> slots_;
    int count_ = 0;
    QByteArrayList overflow_;
    KeyIndex byRemote_;        // remote key -> first slot
    KeyIndex byStudentExact_;  // student text -> first slot
    KeyIndex byStudentKey_;    // student key -> first and last slot, chained by nextOfStudent_
    std::vector<int> nextOfStudent_; // slot -> the next slot of the same student key (0: none)
};

// Writes one entry (the text between double quotes, then CR LF) to the course's
// SessionData/ClickerCheck.txt: the first entry of a web registration sync replaces the file
// and sets `openedConflictFile`; later entries are appended. Failures are silent, and so is a
// file that is a link out of the course, which is left alone.
void logClickerConflict(const CourseContext& context, bool& openedConflictFile, const QString& text);

} // namespace gradebook
