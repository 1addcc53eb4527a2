#pragma once

#include <QHash>
#include <QString>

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
    bool appendRosterEntry(const QString& studentId, const QString& firstName, const QString& lastName);
    // Stores the three texts unchanged in the student's slot, or in a new one.
    void setRosterNames(const QString& studentId, const QString& firstName, const QString& lastName);
    // Stores the three texts straight into the slot, as the readers that fill the table in
    // file order do: an ID met twice takes two slots. rosterCount is left to the caller.
    void setNamesAt(int slot, const QString& studentId, const QString& firstName, const QString& lastName);
    // Stores the remote in the student's slot, adding the student when absent; with `keep`,
    // a non-blank remote that differs (exactly) from the new one stays.
    void setRosterRemote(const QString& studentId, const QString& remoteId, bool keep);
    // A copy of the student's entry; a blank record when the student is absent.
    [[nodiscard]] RosterRecord getRosterRecord(const QString& studentId) const;

    // Slot lookups for the readers, the grid and the web registration sync.
    [[nodiscard]] const RosterRecord& at(int slot) const { return slots_.at(static_cast<size_t>(slot)); }
    void setRemoteAt(int slot, const QString& remoteId) { slots_.at(static_cast<size_t>(slot)).remoteId = remoteId; }
    void setMatchScoreAt(int slot, qint16 score) { slots_.at(static_cast<size_t>(slot)).matchScore = score; }
    void setAngelUserIdAt(int slot, const QString& id) { slots_.at(static_cast<size_t>(slot)).angelUserId = id; }

    [[nodiscard]] int rosterCount() const { return rosterCount_; }
    // A reader that fills from slot 1 sets the counter to 1 after emptying the table.
    void setRosterCount(int count);
    // True when some slot holds a non-blank student ID.
    [[nodiscard]] bool hasStudents() const { return !index_.isEmpty(); }

    // What the roster readers do before a read: every slot's ID, remote, names and match
    // score become blank or 0 (the ANGEL user ID stays) and rosterCount becomes 0.
    void clear();
    // Every double quote out of each slot's student ID and names (StripRosterQuotes).
    void stripRosterQuotes();

private:
    [[nodiscard]] int find(const QString& studentId) const;
    void setStudentId(int slot, const QString& studentId);
    [[nodiscard]] bool refuseWhenFull(const QString& studentId);

    platform::MessageBoxes* messages_;
    std::vector<RosterRecord> slots_;
    int rosterCount_ = 0;
    QHash<QString, int> index_; // student key -> lowest slot holding it
    bool fullReported_ = false;
};

} // namespace gradebook
