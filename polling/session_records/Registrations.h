#pragma once

#include "foundation/FileResult.h"
#include "foundation/OpenCourse.h"
#include "foundation/SaveFile.h"

#include <QHash>
#include <QList>
#include <QString>

#include <unordered_map>

namespace foundation {
class Logs;
}
namespace platform {
class MessageBoxes;
}

namespace polling {

// One remote bound to one roster student.
struct RegistrationPair {
    QString student;
    QString remoteId;
    bool operator==(const RegistrationPair&) const = default;
};

// Removes leading "0" characters; the last character always stays.
void stripLeadingZeros(QString& text);
// Removes leading "#" characters; the last character always stays.
void stripLeadingHash(QString& text);

// The polling program's two registration tables: the course's permanent pairs, kept in
// SessionData/RemoteID.csv, and the pairs that hold only while the program runs (lent
// clickers, names read back from a resumed session log). Both tables have slots 0 to 4000,
// slot 0 never used. Look-ups by remote compare trimmed and upper-cased texts; removals
// compare exactly.
class Registrations {
public:
    static constexpr int kCapacity = 4000;
    // The mark left in a session slot whose pair was removed; such a slot is not free again.
    static inline const QString kVacated = QStringLiteral("??");

    Registrations(platform::MessageBoxes& messages, const foundation::OpenCourse& openCourse,
                  foundation::Logs* logs = nullptr, foundation::WholeFileSaver saver = {});

    // The permanent table. Slots above registrationCount may hold older contents.
    [[nodiscard]] const QList<RegistrationPair>& registrationPairs() const { return pairs_; }
    [[nodiscard]] int registrationCount() const { return count_; }
    // The session table: a slot is free when both its fields are blank.
    [[nodiscard]] const QList<RegistrationPair>& sessionRegistrationPairs() const { return sessionPairs_; }
    [[nodiscard]] int sessionRegistrationCount() const { return sessionCount_; }
    // Where the last successful getStudentForRemote found its pair: false the permanent table,
    // true the session table.
    [[nodiscard]] bool sessionPairFound() const { return sessionPairFound_; }

    // The roll-call window's view of the permanent table: whether it must be written, and
    // how many pairs it holds after the last permanent change.
    [[nodiscard]] bool updateClickerIdFile() const { return updateFile_; }
    void setUpdateClickerIdFile(bool value) { updateFile_ = value; }
    [[nodiscard]] int registeredCount() const { return registeredCount_; }
    void setRegisteredCount(int count) { registeredCount_ = count; }

    void setRemoteIdFilePath(const QString& path) { remoteIdFilePath_ = path; }
    [[nodiscard]] const QString& remoteIdFilePath() const { return remoteIdFilePath_; }

    // Replaces the permanent table with the file's pairs; the session pairs stay. A remote
    // that the file gives to a second student stays with the first. A missing or unreadable
    // file leaves what was read so far; so does one that is no file of the open course.
    void loadRemoteIdFile(const QString& path);
    // Writes the permanent table when it changed in this run; a failure is shown and returned.
    foundation::FileResult saveRemoteIdFile();

    // Binds a remote to a student for good; refused with a message when the remote is not a
    // remote's ID text, is taken, or the table is full.
    bool assignRemote(const QString& remote, const QString& student);
    // Binds a remote for this run only; refused with a message when the remote is taken or
    // the session table is full.
    bool assignRemoteForSession(const QString& remote, const QString& student);
    // Removes the pair with exactly this remote, from the permanent table first.
    void unassignRemote(const QString& remote);

    // The remote's student, or the remote text itself when it belongs to nobody.
    [[nodiscard]] QString getStudentForRemote(const QString& remote);
    // The student's remote, or "Not Registered".
    [[nodiscard]] QString getRemoteForStudent(const QString& student) const;
    // The same for a student already in the look-up form of foundation::compareKey: the roll
    // call keeps its students' keys and asks for each of them in turn.
    [[nodiscard]] QString getRemoteForStudentKey(const QString& studentKey) const;

private:
    [[nodiscard]] bool sessionSlotInUse(int slot) const;
    [[nodiscard]] int lastSessionSlotInUse() const;
    void rebuildIndex();
    void rebuildSessionIndex();
    void rebuildStudentIndex();

    platform::MessageBoxes& messages_;
    const foundation::OpenCourse& openCourse_;
    foundation::Logs* logs_;
    foundation::WholeFileSaver saver_;

    QList<RegistrationPair> pairs_;        // slots 0..4000
    int count_ = 0;
    QList<RegistrationPair> sessionPairs_; // slots 0..4000
    int sessionCount_ = 0;
    bool sessionPairFound_ = false;
    bool updateFile_ = false;
    int registeredCount_ = 0;
    QString remoteIdFilePath_;
    // The first permanent slot of each remote (key: trimmed, upper-cased remote); a remote is
    // looked up for every vote, and a file of 4000 lines checks each new line against it.
    QHash<QString, int> firstSlotOf_;
    // The same for the session table: the first session slot of each remote, vacated slots
    // ("??") included, as a look-up going through the slots in order would find them.
    QHash<QString, int> firstSessionSlotOf_;
    // The first permanent slot, and the first session slot in use, of each student (key:
    // trimmed, upper-cased student): the roll call asks for every roster student in turn while
    // looking for the next one without a remote.
    struct KeyHash {
        // Unseeded: a seeded QHash look-up costs several times as much, and these keys come
        // from the course's own files.
        size_t operator()(const QString& key) const noexcept { return qHash(key, 0); }
    };
    std::unordered_map<QString, int, KeyHash> firstSlotOfStudent_;
    std::unordered_map<QString, int, KeyHash> firstSessionSlotOfStudent_;
    // The first free session slot, 0 when none is left; every slot before it is taken.
    int firstFreeSessionSlot_ = 1;
};

} // namespace polling
