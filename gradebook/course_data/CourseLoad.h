#pragma once

#include "gradebook/course_data/SessionLogWorkers.h"

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

struct CourseContext;
class CourseParameters;
struct LoadedSession;
class ParticipationAwardList;
class ProgressSink;
class RegistrationTable;
class RosterTable;

// One row of the students-by-sessions table: a registered student, an unregistered remote
// ("#" followed by the remote) or a roster student without votes (remote "Unregistered").
struct StudentRecord {
    static constexpr int kSessions = 99;

    QString id;
    QString remote;
    std::array<double, kSessions + 1> score{}; // 0: the term total; k: the row's total in session k
    std::array<bool, kSessions + 1> voted{};   // k: the row voted in session k; 0 unused

    bool operator==(const StudentRecord&) const = default;
};

struct DuplicateRegistrationRecord {
    QString studentId;
    QString remotes;  // comma list of the student's registered remotes
    QString sessions; // comma list of session display titles

    bool operator==(const DuplicateRegistrationRecord&) const = default;
};

// Students who voted through two registered remotes in one session, one entry per student
// (4001 at most), filled from the front.
class DuplicateRegistrationList {
public:
    static constexpr int kEntries = 4001;

    // A new student takes the next entry; a listed one gets the session title appended and
    // each remote it does not hold yet (a substring test without case).
    void addDuplicateEntry(const QString& studentId, const QString& remotes, const QString& sessionTitle);
    void clearDuplicateList();
    // The warning's rows: serial number padded to 10, the first 12 characters of the ID padded
    // to 20, the first 17 characters of the remotes (21 after the first row) padded to 29,
    // then the sessions; rows joined by CR LF.
    [[nodiscard]] QString formatDuplicateReport() const;

    [[nodiscard]] const std::vector<DuplicateRegistrationRecord>& entries() const { return entries_; }

private:
    std::vector<DuplicateRegistrationRecord> entries_;
    QHash<QString, int> index_; // student key -> entry
};

// The open course as the main window shows it: the students-by-sessions table, the session
// list and the duplicate registrations of the last load. Owned by the program's state object.
struct CourseData {
    static constexpr int kRows = 4000;
    static constexpr int kSessions = StudentRecord::kSessions;

    CourseData() : studentTable(static_cast<size_t>(kRows + 1)) {}

    std::vector<StudentRecord> studentTable; // rows 1..studentCount in use; row 0 unused
    int studentCount = 0;
    std::array<QString, kSessions + 1> sessionFileNames; // 1..sessionCount, L<yyMMddHHmm>.csv
    std::array<QString, kSessions + 1> sessionTitles;    // the sessions' own titles, may be blank
    int sessionCount = 0;
    DuplicateRegistrationList duplicateRegistrations;
    QString courseDisplayName;

    [[nodiscard]] StudentRecord& row(int r) { return studentTable[static_cast<size_t>(r)]; }
    [[nodiscard]] const StudentRecord& row(int r) const { return studentTable[static_cast<size_t>(r)]; }
};

// What the course load sets on the main window's grid.
struct GridPaging {
    int pageNumber = 0;
    std::optional<int> maxPages; // set when the course has more than four sessions
    // vscrlStudent: Min 0, this Max and LargeChange 5 when the rows do not fit; nothing means
    // the scroll bar is hidden.
    std::optional<int> studentScrollMax;

    bool operator==(const GridPaging&) const = default;
};

// The main window as the course load drives it (the window implements it; tests record it).
class CourseGridView {
public:
    virtual ~CourseGridView() = default;
    virtual void clearTable() = 0;
    virtual void updateTable() = 0;
    // cmbDisplayName.ListIndex: 0 "Last Name", 1 "Student ID".
    [[nodiscard]] virtual int displayNameIndex() const = 0;
    virtual void setPaging(const GridPaging& paging) = 0;
};

// A grid that shows nothing, for runs without a window; its order is "Last Name".
class NullCourseGrid final : public CourseGridView {
public:
    void clearTable() override {}
    void updateTable() override {}
    [[nodiscard]] int displayNameIndex() const override { return 0; }
    void setPaging(const GridPaging&) override {}
};

// Everything the course load, the scoring and the log rewrite work on, handed in by the
// program's state object.
struct CourseServices {
    const CourseContext& context;
    CourseParameters& parameters;
    RegistrationTable& registrations;
    RosterTable& roster;
    LoadedSession& session;
    ParticipationAwardList& awards;
    CourseData& course;
    ProgressSink& progress;
    platform::MessageBoxes& messages;
    CourseGridView& grid;
    foundation::WholeFileSaver saver = {}; // foundation::saveWholeFile unless a test gives one
};

// Rebuilds the students-by-sessions table from every session log of the course's
// SessionData folder (names L*.csv of exactly 15 characters, at most 99, in name order),
// adds the roster students without votes, sorts the rows and redraws the grid. Warns about
// students who voted through two registered remotes in one session, and names in one message
// the logs that could not be read, hold no questions or are no course files (a link out of
// the course folder, say). Leaves the last log loaded.
void loadCourseSessions(CourseServices& services);
// The same with the logs read and scored on `workerCount` threads (the one above uses every
// core; 1 reads them all on the calling thread). The result is the same whatever the count.
void loadCourseSessions(CourseServices& services, int workerCount);
// The same, a log the caller already holds as reading it would give it (a ScoredLog from
// readAndScoreLog, under its name) taken from `held` instead of being read. The log that stays
// loaded is read unless its held result carries its session.
void loadCourseSessions(CourseServices& services, int workerCount, HeldLogs& held);

// Scores the loaded session and merges it as column k. A row is found by its ID (trimmed,
// without case); a voter without a row gets a new one. A second voter line of one row in the
// session adds nothing and is listed as a duplicate when the student has registered remotes.
// Returns true when a duplicate was listed.
bool mergeSessionScores(CourseServices& services, int k);

// A row for every roster student that has none, with remote "Unregistered" and no votes.
void addUnregisteredRosterRows(CourseServices& services, int sessionCount);

// Sorts rows 1..studentCount: students before "#" rows; "#" rows (and every row in "Student
// ID" order, index 1) by ID in code order; students in "Last Name" order (index 0) by
// LASTNAME  FIRSTNAME STUDENTID from the roster, blanks inside names turned into "_".
void sortStudents(CourseData& course, const RosterTable& roster, int displayNameIndex);

// Blanks the rows of the previous load (id, scores and votes; remote stays).
void clearSessionScores(CourseData& course);

// "MM/DD/20YY" from a log name L<yyMMddHHmm>.csv.
[[nodiscard]] QString getSessionDate(const QString& logFileName);
// The session's own title, else its date, with "-n" for the n-th session of that date.
[[nodiscard]] QString getSessionTitle(const CourseData& course, int k);
// The course parameter CourseName, else the last part of the course folder.
void getCourseName(CourseData& course, const CourseParameters& parameters, const CourseContext& context);

// Rows 0..4000 with a non-blank ID whose first character is "#".
[[nodiscard]] int countUnregisteredRows(const CourseData& course);
// Rows 0..4000 with a non-blank ID.
[[nodiscard]] int countStudentRows(const CourseData& course);

// The lines of the duplicate warning above its rows.
[[nodiscard]] QString duplicateWarningText(const QString& helpDeskEmail, const QString& report);
// The warning's table, its heading and its rows, begins on this line of the text (from 0).
inline constexpr int kDuplicateWarningTableLine = 10;
// Where the warning's rows start their columns (serial number, student ID, remotes, sessions):
// each field is padded to the next.
inline constexpr int kDuplicateSerialWidth = 10;
inline constexpr int kDuplicateIdWidth = 20;
inline constexpr int kDuplicateRemotesWidth = 29;
[[nodiscard]] QList<int> duplicateWarningColumns();

} // namespace gradebook
