#pragma once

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
// ("#" followed by the remote) or a roster student without votes (Remote "Unregistered").
struct StudentRecord {
    static constexpr int kSessions = 99;

    QString ID;
    QString Remote;
    std::array<double, kSessions + 1> Score{}; // 0: the term total; k: the row's total in session k
    std::array<bool, kSessions + 1> Voted{};   // k: the row voted in session k; 0 unused

    bool operator==(const StudentRecord&) const = default;
};

struct DuplicateRegistrationRecord {
    QString StudentID;
    QString Remotes;  // comma list of the student's registered remotes
    QString Sessions; // comma list of session display titles

    bool operator==(const DuplicateRegistrationRecord&) const = default;
};

// Students who voted through two registered remotes in one session, one entry per student
// (4001 at most), filled from the front.
class DuplicateRegistrationList {
public:
    static constexpr int kEntries = 4001;

    // A new student takes the next entry; a listed one gets the session title appended and
    // each remote it does not hold yet (a substring test without case).
    void AddDuplicateEntry(const QString& studentId, const QString& remotes, const QString& sessionTitle);
    void ClearDuplicateList();
    // The warning's rows: serial number padded to 10, the first 12 characters of the ID padded
    // to 20, the first 17 characters of the remotes (21 after the first row) padded to 29,
    // then the sessions; rows joined by CR LF.
    [[nodiscard]] QString FormatDuplicateReport() const;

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

    CourseData() : StudentTable(static_cast<size_t>(kRows + 1)) {}

    std::vector<StudentRecord> StudentTable; // rows 1..StudentCount in use; row 0 unused
    int StudentCount = 0;
    std::array<QString, kSessions + 1> SessionFileNames; // 1..SessionCount, L<yyMMddHHmm>.csv
    std::array<QString, kSessions + 1> SessionTitles;    // the sessions' own titles, may be blank
    int SessionCount = 0;
    DuplicateRegistrationList DuplicateRegistrations;
    QString CourseDisplayName;

    [[nodiscard]] StudentRecord& row(int r) { return StudentTable[static_cast<size_t>(r)]; }
    [[nodiscard]] const StudentRecord& row(int r) const { return StudentTable[static_cast<size_t>(r)]; }
};

// What the course load sets on the main window's grid.
struct GridPaging {
    int nPageNo = 0;
    std::optional<int> nMaxPages; // set when the course has more than four sessions
    // vscrlStudent: Min 0, this Max and LargeChange 5 when the rows do not fit; nothing means
    // the scroll bar is hidden.
    std::optional<int> studentScrollMax;

    bool operator==(const GridPaging&) const = default;
};

// The main window as the course load drives it (the window implements it; tests record it).
class CourseGridView {
public:
    virtual ~CourseGridView() = default;
    virtual void ClearTable() = 0;
    virtual void UpdateTable() = 0;
    // cmbDisplayName.ListIndex: 0 "Last Name", 1 "Student ID".
    [[nodiscard]] virtual int DisplayNameIndex() const = 0;
    virtual void SetPaging(const GridPaging& paging) = 0;
};

// A grid that shows nothing, for runs without a window; its order is "Last Name".
class NullCourseGrid final : public CourseGridView {
public:
    void ClearTable() override {}
    void UpdateTable() override {}
    [[nodiscard]] int DisplayNameIndex() const override { return 0; }
    void SetPaging(const GridPaging&) override {}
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
    foundation::WholeFileSaver saver = {}; // foundation::SaveWholeFile unless a test gives one
};

// Rebuilds the students-by-sessions table from every session log of the course's
// SessionData folder (names L*.csv of exactly 15 characters, at most 99, in name order),
// adds the roster students without votes, sorts the rows and redraws the grid. Warns about
// students who voted through two registered remotes in one session, and names in one message
// the logs that could not be read or hold no questions. Leaves the last log loaded.
void LoadCourseSessions(CourseServices& services);

// Scores the loaded session and merges it as column k. A row is found by its ID (trimmed,
// without case); a voter without a row gets a new one. A second voter line of one row in the
// session adds nothing and is listed as a duplicate when the student has registered remotes.
// Returns true when a duplicate was listed.
bool MergeSessionScores(CourseServices& services, int k);

// A row for every roster student that has none, with Remote "Unregistered" and no votes.
void AddUnregisteredRosterRows(CourseServices& services, int sessionCount);

// Sorts rows 1..StudentCount: students before "#" rows; "#" rows (and every row in "Student
// ID" order, index 1) by ID in code order; students in "Last Name" order (index 0) by
// LASTNAME  FIRSTNAME STUDENTID from the roster, blanks inside names turned into "_".
void SortStudents(CourseData& course, const RosterTable& roster, int displayNameIndex);

// Blanks the rows of the previous load (ID, scores and votes; Remote stays).
void ClearSessionScores(CourseData& course);

// "MM/DD/20YY" from a log name L<yyMMddHHmm>.csv.
[[nodiscard]] QString GetSessionDate(const QString& logFileName);
// The session's own title, else its date, with "-n" for the n-th session of that date.
[[nodiscard]] QString GetSessionTitle(const CourseData& course, int k);
// The course parameter CourseName, else the last part of the course folder.
void GetCourseName(CourseData& course, const CourseParameters& parameters, const CourseContext& context);

// Rows 0..4000 with a non-blank ID whose first character is "#".
[[nodiscard]] int CountUnregisteredRows(const CourseData& course);
// Rows 0..4000 with a non-blank ID.
[[nodiscard]] int CountStudentRows(const CourseData& course);

// The lines of the duplicate warning above its rows.
[[nodiscard]] QString DuplicateWarningText(const QString& helpDeskEmail, const QString& report);

} // namespace gradebook
