#pragma once

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>

#include <vector>

namespace platform {
class Clock;
class MessageBoxes;
}

namespace gradebook {

struct CourseContext;
class RosterTable;

struct RegistrationWorkRecord {
    QString student;       // trimmed
    QString remote;        // in the alias step always "#" followed by the remote
    bool inRoster = false; // prune step only

    bool operator==(const RegistrationWorkRecord&) const = default;
};

// The name of the day's backup of RemoteID.csv: the path with "RemoteID.csv" (any letter
// case) replaced by "RemoteID_Copy_<date>.csv", where <date> is the locale's short date with
// a four-digit year and every "/", " " and ":" turned into "_" (9/28/2010 -> 9_28_2010).
[[nodiscard]] QString remoteIdBackupPath(const QString& remoteIdPath, const QDate& date,
                                         const QLocale& locale = QLocale());

// The two tidying steps that run on RemoteID.csv when a course opens, after the roster is
// read and before the registrations are loaded. Both work on a scratch list of 10001 entries
// and rewrite the file whole (through a temporary file) in the quoted line form
// "#<remote>","<student>" after a once-a-day backup copy. A RemoteID.csv that is no course
// file is left alone, and neither the copy nor the rewrite follows a link out of the course.
class RegistrationUpkeep {
public:
    static constexpr int kWorkListSlots = 10001;

    RegistrationUpkeep(platform::MessageBoxes& messages, platform::Clock& clock, const RosterTable& roster,
                       const CourseContext& context);

    // Registrations of students who are no longer in the roster: asks, and on Yes backs the
    // file up and keeps only the roster students' lines. Does nothing while the roster is
    // empty, so a missing roster file cannot empty the registrations.
    void pruneRemovedStudents(const QString& path);
    // When Lectorbridge is installed: every registered remote beginning with 3 or 9 gets a
    // second registration for the same student under the alias that begins with 1.
    void addAliasRegistrations(const QString& path);

    // True when a roster slot holds the student (trimmed, without case); otherwise sets
    // rosterChanged.
    bool isStudentInRoster(const QString& studentId);
    // Blanks student and remote of every entry (inRoster stays).
    void clearRegistrationWorkList();
    // True when an entry with both fields filled holds the remote ("#" removed, upper case).
    [[nodiscard]] bool isRemoteInWorkList(const QString& remote) const;
    // Fills the first free entry with "#" + the remote (without "#", trimmed) and the
    // trimmed student. A full list refuses with a message and returns false.
    bool addToWorkList(const QString& student, const QString& remote);

    [[nodiscard]] bool rosterChanged() const { return rosterChanged_; }
    [[nodiscard]] const RegistrationWorkRecord& workAt(int entry) const { return work_.at(static_cast<size_t>(entry)); }

private:
    void setEntry(int entry, const QString& student, const QString& remote);
    // The first entry from `from` on with both fields blank; kWorkListSlots when none is.
    [[nodiscard]] int nextFree(int from) const;
    // Reads the file into the work list from entry 0; false (after a message) when the file
    // has more usable lines than the list has entries. `fill` stores one line's two fields.
    template <typename Fill>
    bool readIntoWorkList(const QString& path, Fill fill);
    // Backs the file up (once a day) and rewrites it from the entries `keep` accepts.
    template <typename Keep>
    bool rewrite(const QString& path, Keep keep);

    platform::MessageBoxes& messages_;
    platform::Clock& clock_;
    const RosterTable& roster_;
    const CourseContext& context_;
    std::vector<RegistrationWorkRecord> work_;
    QHash<QString, int> filledRemotes_; // remote key of each entry with both fields filled -> count
    int firstFree_ = 0;                 // no entry below this one is free
    bool rosterChanged_ = false;
    bool fullReported_ = false;
};

} // namespace gradebook
