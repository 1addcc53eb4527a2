/*
 * Fills the students table of a course from its session logs and prepares what the grid shows. A
 * load picks the logs, has workers read and score them, and merges them in name order, one score
 * column per log that loads. Voters are matched to rows through an index of IDs, and a student met
 * twice in one session goes to the duplicate list. Roster students still without a row are then
 * appended, and the sort comes last because it moves rows away from their indexed numbers.
 */
#include "gradebook/course_data/CourseLoad.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionLogWorkers.h"
#include "gradebook/course_data/TextKeyIndex.h"

#include "foundation/Paths.h"
#include "foundation/Text.h"

#include "platform/MessageBoxes.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <numeric>

namespace gradebook {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The rows of the students table found by ID as a scan from row 1 would find them (the
// lowest row of a key answers), and the refusal of a row past the table's end.
class StudentRows {
    // The text a row is found by.
    struct IdOf {
        // The index is given row numbers and reads their text through this, so a row's ID must not
        // change or move while the index is in use.
        const CourseData& course;
        QStringView operator()(int r) const { return course.row(r).id; }
    };
    [[nodiscard]] IdOf idOf() const { return IdOf{course_}; }

public:
    // Indexes the rows already in the table, so a session can be merged into a course that is
    // loaded. The object must be dropped once the table is sorted.
    StudentRows(CourseData& course, platform::MessageBoxes& messages) : course_(course), messages_(messages)
    {
        index_.reserve(static_cast<size_t>(std::max(course_.studentCount, 0)));
        for (int r = 1; r <= course_.studentCount; ++r)
            (void)index_.insert(course_.row(r).id, r, idOf());
    }

    [[nodiscard]] int find(const QString& id) const { return index_.find(id, idOf()); }

    // A new, empty row at the end; -1 (after one message per load) when the table is full.
    int append(const QString& id, const QString& remote)
    {
        // Rows run from 1 to kRows, so a count equal to kRows means that the last one is taken.
        if (course_.studentCount >= CourseData::kRows) {
            if (!fullReported_) {
                messages_.inform(QStringLiteral("The students table is full: it holds %1 students and remotes. %2 "
                                                "and any further new students or remotes were left out of the table.")
                                     .arg(CourseData::kRows)
                                     .arg(id),
                                 QString(), platform::MsgIcon::Exclamation);
            }
            fullReported_ = true;
            return -1;
        }
        const int r = ++course_.studentCount;
        StudentRecord& record = course_.row(r);
        // The slot may still hold a record of an earlier load, since a load sets studentCount back
        // to 0 without resetting whole records. The ID must be set before the insert below, which
        // looks it up by row number.
        record = StudentRecord{};
        record.id = id;
        record.remote = remote;
        (void)index_.insert(id, r, idOf());
        return r;
    }

private:

    CourseData& course_;
    platform::MessageBoxes& messages_;
    TextKeyIndex index_;
    bool fullReported_ = false;
};

// Adds one session's voters to score column k. Column 0 holds the running total: 3 points in
// session 1 and 5 in session 2 leave 8 there. The result is true when at least one repeated voter
// with registered remotes was handed to the duplicate list.
bool mergeVoters(CourseServices& services, StudentRows& rows, int k, const std::vector<ScoredLogVoter>& voters)
{
    CourseData& course = services.course;
    bool listed = false;
    const size_t column = static_cast<size_t>(k);
    for (const ScoredLogVoter& voter : voters) {
        int r = rows.find(voter.id);
        if (r < 0) {
            r = rows.append(voter.id, voter.remote);
            // With a full table only voters without a row are left out; later voters who already
            // have one still get their scores.
            if (r < 0)
                continue;
            // An ID starting with # stands for a remote without a student, so there is no roster
            // entry to give the remote to.
            if (!voter.id.startsWith(u'#'))
                services.roster.setRosterRemote(voter.id, voter.remote, true);
        }
        StudentRecord& record = course.row(r);
        // The voted flag, not the score, tells whether the column is taken, because a voter may
        // have earned 0 points.
        if (!record.voted[column]) {
            record.score[column] = voter.total;
            record.voted[column] = true;
            record.score[0] += record.score[column];
            continue;
        }
        // A second voter line of the same student in this session: the first one counts.
        QString remotes = services.registrations.getStudentRemotes(voter.id);
        if (foundation::trimBlanks(remotes).isEmpty())
            continue;
        // Drops the empty last item of a list such as "A1,B2,", which would otherwise show in the
        // report.
        if (remotes.endsWith(u','))
            remotes.chop(1);
        // getSessionTitle reads the title and file name of column k, so both must be stored before
        // the merge.
        course.duplicateRegistrations.addDuplicateEntry(voter.id, remotes, getSessionTitle(course, k));
        listed = true;
    }
    return listed;
}

// Scores the session held in services.session and copies its voters, numbered from 1, into the
// form the log workers deliver, so that both ways of loading share mergeVoters.
bool mergeSession(CourseServices& services, StudentRows& rows, int k)
{
    scoreLoadedSession(services.session, services.parameters, services.awards);
    std::vector<ScoredLogVoter> voters;
    voters.reserve(static_cast<size_t>(std::max(0, services.session.voterCount)));
    for (int v = 1; v <= services.session.voterCount; ++v) {
        const VoterRecord& voter = services.session.voter(v);
        voters.push_back(ScoredLogVoter{voter.id, voter.remote, voter.points(0)});
    }
    return mergeVoters(services, rows, k, voters);
}

// Gives each roster student not yet in the table a row without scores. Since append also indexes
// the row, an ID that stands twice in the roster is found the second time and gets no second row.
void appendRosterRowsWithoutVotes(CourseServices& services, StudentRows& rows)
{
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const QString& id = services.roster.at(slot).studentId;
        if (foundation::trimBlanks(id).isEmpty() || rows.find(id) >= 0)
            continue;
        // A refusal means that the table is full, so no later slot could be added either.
        if (rows.append(id, QStringLiteral("Unregistered")) < 0)
            return;
    }
}

// The session logs of the folder: names of exactly 15 characters matching L*.csv without
// regard to case, in code order.
QStringList sessionLogNames(const QString& sessionData)
{
    const QDir folder(foundation::resolvePath(sessionData));
    QStringList names;
    const QStringList listed =
        folder.entryList(QStringList{QStringLiteral("L*.csv")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : listed) {
        // getSessionDate cuts the date out of fixed positions, as in L2403051410.csv, which has 15
        // characters.
        if (name.size() == 15)
            names.append(name);
    }
    // The year, month and day lead the name at fixed widths, so code order is also date order. The
    // numbering in getSessionTitle needs logs of one date side by side.
    std::sort(names.begin(), names.end());
    return names;
}

// Pads only: a text longer than the width stays whole, so callers cut it first.
QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, u' ');
}

} // namespace

// Keeps one entry per student, found by the compare key of the ID. A first call stores the texts
// as given; a later one appends the session title, so "Quiz 1" becomes "Quiz 1,Quiz 2", and adds
// remotes not yet in the text.
void DuplicateRegistrationList::addDuplicateEntry(const QString& studentId, const QString& remotes,
                                                  const QString& sessionTitle)
{
    const QString key = foundation::compareKey(studentId);
    if (key.isEmpty())
        return;
    const int found = index_.value(key, -1);
    if (found < 0) {
        // A full list takes no new student, but the entries already in it go on growing.
        if (static_cast<int>(entries_.size()) >= kEntries)
            return;
        // The position of the new entry is the size before push_back, so the index is written
        // first.
        index_.insert(key, static_cast<int>(entries_.size()));
        entries_.push_back(DuplicateRegistrationRecord{studentId, remotes, sessionTitle});
        return;
    }
    DuplicateRegistrationRecord& entry = entries_[static_cast<size_t>(found)];
    entry.sessions += u',' + sessionTitle;
    const QStringList parts = remotes.split(u',');
    for (const QString& part : parts) {
        if (!entry.remotes.contains(part, Qt::CaseInsensitive))
            entry.remotes += u',' + part;
    }
}

// Both must be emptied together, or the index would point at entries that are gone.
void DuplicateRegistrationList::clearDuplicateList()
{
    entries_.clear();
    index_.clear();
}

// Writes one line per entry, numbered from 1. The sessions come last and uncut, as no column
// follows them.
QString DuplicateRegistrationList::formatDuplicateReport() const
{
    QStringList rows;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DuplicateRegistrationRecord& entry = entries_[i];
        // The remotes are cut to 17 characters in the first row and to 21 in the others; the ID is
        // cut to 12 in every row.
        rows.append(padRight(QString::number(i + 1), kDuplicateSerialWidth) +
                    padRight(entry.studentId.left(12), kDuplicateIdWidth) +
                    padRight(entry.remotes.left(i == 0 ? 17 : 21), kDuplicateRemotesWidth) + entry.sessions);
    }
    return rows.join(kCrLf);
}

// Gives the start of each column as the sum of the widths before it. These are the widths
// formatDuplicateReport pads to, so the two must change together.
QList<int> duplicateWarningColumns()
{
    return {0, kDuplicateSerialWidth, kDuplicateSerialWidth + kDuplicateIdWidth,
            kDuplicateSerialWidth + kDuplicateIdWidth + kDuplicateRemotesWidth};
}

QString duplicateWarningText(const QString& helpDeskEmail, const QString& report)
{
    const QStringList lines = {
        QStringLiteral("Warning! The student(s) below appear to be registered to multiple remotes used in the "
                       "following session (also listed)."),
        QStringLiteral("Often, this occurs when a student is inadvertently registered to the wrong clicker."),
        QString(),
        QStringLiteral("To resolve this problem:"),
        QStringLiteral("1.Find the below listed student(s) on the main screen of Markolin."),
        QStringLiteral("2.Click on the student's name to view all clickers registered to that student."),
        QStringLiteral("3.Confirm the correct ID with the student, and remove the incorrect clicker ID."),
        QString(),
        QStringLiteral("If you have questions or are unsure about how to proceed, contact ") + helpDeskEmail +
            QStringLiteral(" for additional assistance."),
        QString(),
        QStringLiteral("SrNo   StudentID          Registered Clicker(s)             Affected Session(s)"),
        report,
    };
    return lines.join(kCrLf);
}

bool mergeSessionScores(CourseServices& services, int k)
{
    // Column 0 holds the totals, so it is refused as a session.
    if (k < 1 || k > CourseData::kSessions)
        return false;
    StudentRows rows(services.course, services.messages);
    return mergeSession(services, rows, k);
}

// Indexes the table afresh, so it may also be called after a sort has moved the rows.
void addUnregisteredRosterRows(CourseServices& services, int /*sessionCount*/)
{
    // New rows start with every score 0 and no votes, whatever the session count.
    StudentRows rows(services.course, services.messages);
    appendRosterRowsWithoutVotes(services, rows);
}

// Puts students before remotes, whose IDs start with #. Students go by name, or by ID when
// displayNameIndex is 1; remotes always go by ID. Row numbers held from before the call no longer
// fit afterwards.
void sortStudents(CourseData& course, const RosterTable& roster, int displayNameIndex)
{
    const int count = course.studentCount;
    const bool byLastName = displayNameIndex != 1;

    // Keys are numbered like the rows, from 1, so place 0 stays unused. The keys of remotes stay
    // empty, because the comparison uses their IDs.
    std::vector<QString> keys(static_cast<size_t>(count) + 1);
    if (byLastName) {
        for (int r = 1; r <= count; ++r) {
            const QString& id = course.row(r).id;
            if (id.startsWith(u'#'))
                continue;
            const RosterRecord entry = roster.getRosterRecord(id);
            QString last = foundation::trimBlanks(entry.lastName);
            QString first = foundation::trimBlanks(entry.firstName);
            // Blanks inside a name become underscores so that the two blanks after the last name
            // sort lower than any longer name: "LEE  ZOE" comes before "LEE_ROY  ANN".
            last.replace(u' ', u'_');
            first.replace(u' ', u'_');
            keys[static_cast<size_t>(r)] = (last + QStringLiteral("  ") + first + u' ' + entry.studentId).toUpper();
        }
    }

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    // Only row numbers are sorted, so the keys and IDs read here stay in place meanwhile. Rows
    // that compare equal keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString& idA = course.row(a).id;
        const QString& idB = course.row(b).id;
        const bool remoteA = idA.startsWith(u'#');
        const bool remoteB = idB.startsWith(u'#');
        if (remoteA != remoteB)
            return !remoteA;
        if (remoteA || !byLastName)
            return idA < idB;
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });

    // The rows pass through a second vector because moving them straight to their new places would
    // overwrite rows not yet moved.
    std::vector<StudentRecord> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (const int r : order)
        sorted.push_back(std::move(course.row(r)));
    for (int place = 1; place <= count; ++place)
        course.row(place) = std::move(sorted[static_cast<size_t>(place - 1)]);
}

// Reaches only rows up to studentCount, so a load must call it before setting that count to 0. The
// IDs have to go because countStudentRows and countUnregisteredRows scan the whole table, where
// old ones would still be counted.
void clearSessionScores(CourseData& course)
{
    for (int r = 1; r <= course.studentCount; ++r) {
        StudentRecord& record = course.row(r);
        record.id.clear();
        record.score.fill(0);
        record.voted.fill(false);
    }
}

// Takes year, month and day from positions 1, 3 and 5 of the name: L2403051410.csv gives
// 03/05/2024. Nothing is checked, and an empty name gives "//20".
QString getSessionDate(const QString& logFileName)
{
    return logFileName.mid(3, 2) + u'/' + logFileName.mid(5, 2) + QStringLiteral("/20") + logFileName.mid(1, 2);
}

// A title that is not blank wins; otherwise the session is named by its date. The third log in a
// row dated 03/05/2024 becomes "03/05/2024-3", while the first has no number. Titled logs of that
// date count too.
QString getSessionTitle(const CourseData& course, int k)
{
    if (k < 0 || k > CourseData::kSessions)
        return {};
    const QString& title = course.sessionTitles[static_cast<size_t>(k)];
    if (!foundation::trimBlanks(title).isEmpty())
        return title;
    const QString date = getSessionDate(course.sessionFileNames[static_cast<size_t>(k)]);
    int n = 1;
    // Stops at column 1, as column 0 holds no session.
    while (k - n >= 1 && getSessionDate(course.sessionFileNames[static_cast<size_t>(k - n)]) == date)
        ++n;
    return n == 1 ? date : date + u'-' + QString::number(n);
}

void getCourseName(CourseData& course, const CourseParameters& parameters, const CourseContext& context)
{
    course.courseDisplayName = parameters.getParameter(CourseParameters::kCourseName, QString());
    if (!foundation::trimBlanks(course.courseDisplayName).isEmpty())
        return;
    const QString& folder = context.courseFolder;
    // Either kind of slash may separate folders. Without one, cut is -1 and the whole text becomes
    // the name.
    const qsizetype cut = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    course.courseDisplayName = folder.mid(cut + 1);
}

// Scans the whole table and not just studentCount rows, so unused rows must have an empty ID.
int countUnregisteredRows(const CourseData& course)
{
    int n = 0;
    for (const StudentRecord& record : course.studentTable) {
        if (!foundation::trimBlanks(record.id).isEmpty() && record.id.startsWith(u'#'))
            ++n;
    }
    return n;
}

int countStudentRows(const CourseData& course)
{
    int n = 0;
    for (const StudentRecord& record : course.studentTable) {
        if (!foundation::trimBlanks(record.id).isEmpty())
            ++n;
    }
    return n;
}

void loadCourseSessions(CourseServices& services)
{
    loadCourseSessions(services, SessionLogWorkers::machineWorkers());
}

void loadCourseSessions(CourseServices& services, int workerCount)
{
    HeldLogs none;
    loadCourseSessions(services, workerCount, none);
}

// Loads the course anew. Logs in held that are still listed and readable are used instead of being
// read again; their contents are moved out, so the caller must not use those entries afterwards.
void loadCourseSessions(CourseServices& services, int workerCount, HeldLogs& held)
{
    CourseData& course = services.course;
    course.duplicateRegistrations.clearDuplicateList();
    bool duplicates = false;
    WaitCursorScope cursor(services.progress);

    // Must run while studentCount still gives the rows of the previous load.
    clearSessionScores(course);
    services.grid.clearTable();

    QStringList names = sessionLogNames(foundation::joinPath(services.context.courseFolder, QStringLiteral("SessionData")));
    // With more logs than the table has sessions, the earliest 99 by name (by start time) load.
    if (names.size() > CourseData::kSessions) {
        services.messages.inform(QStringLiteral("Too many log files, only able to load the first 99"));
        names.resize(CourseData::kSessions);
    }

    // During the loop sessionCount is the next free column, not the number loaded; it is lowered
    // by one afterwards.
    course.sessionCount = 1;
    course.studentCount = 0;
    StudentRows rows(course, services.messages);

    // Which logs are read is settled first, so that the one read last, whose session stays
    // loaded, is known before the workers start. The listing also gives links; one that leads
    // out of the course is no course log.
    const int n = static_cast<int>(names.size());
    std::vector<char> readable(static_cast<size_t>(n), 0);
    int lastReadable = -1;
    for (int i = 0; i < n; ++i) {
        if (mayReadCourseFile(services.context.sessionDataPath(names.at(i)), services.context.courseFolder)) {
            readable[static_cast<size_t>(i)] = 1;
            lastReadable = i;
        }
    }
    std::vector<int> jobOf(static_cast<size_t>(n), -1);
    std::vector<ScoredLog*> heldOf(static_cast<size_t>(n), nullptr);
    std::vector<SessionLogJob> jobs;
    for (int i = 0; i < n; ++i) {
        if (!readable[static_cast<size_t>(i)])
            continue;
        const auto found = held.find(names.at(i));
        // The last readable log must bring its session, which stays loaded after the call. If it
        // is held without one, it is read again.
        if (found != held.end() && (i != lastReadable || found->second.session)) {
            heldOf[static_cast<size_t>(i)] = &found->second;
            continue;
        }
        // A job's number is its place in the list, and the merge loop uses it to take the matching
        // result.
        jobOf[static_cast<size_t>(i)] = static_cast<int>(jobs.size());
        jobs.push_back(SessionLogJob{services.context.sessionDataPath(names.at(i)), i == lastReadable});
    }
    // Saved now because services.session is replaced as a whole after the loop.
    const bool initialRetry = services.session.retryRemotePrefixes;
    size_t voterSlots = services.session.voterTable.size();
    bool prefixRetriesEnded = false;
    std::unique_ptr<LoadedSession> lastRead;

    // Logs are read and scored on every core; the merge into the table, the messages and the
    // progress stay here, in the logs' order, as a load one log after another gives them.
    SessionLogWorkers workers(std::move(jobs), services.registrations, services.parameters, workerCount);

    services.progress.show();
    services.progress.showProgressMessage(QStringLiteral("Loading Session Data"));
    QStringList notLoaded;
    for (int i = 1; i <= n; ++i) {
        const QString& name = names.at(i - 1);
        services.progress.showProgressMessage(QStringLiteral("Loading Session Data in Memory - %1 Of %2").arg(i).arg(n));
        (void)services.progress.drawProgressBar(i, n);

        if (!readable[static_cast<size_t>(i - 1)]) {
            notLoaded.append(name + QStringLiteral(" (") + kNotACourseFile + u')');
            continue;
        }
        ScoredLog* const heldLog = heldOf[static_cast<size_t>(i - 1)];
        ScoredLog log = heldLog != nullptr ? std::move(*heldLog) : workers.take(jobOf[static_cast<size_t>(i - 1)]);
        // Counted before the failure test, so a log that fails can still widen the voter table or
        // end the prefix retries.
        voterSlots = std::max(voterSlots, log.voterSlots);
        prefixRetriesEnded = prefixRetriesEnded || log.endsPrefixRetries;
        // Held logs may bring a session too, so a later one replaces an earlier one. A session
        // that comes with a failed log is kept as well.
        if (log.session)
            lastRead = std::move(log.session);
        // A failed log uses up no column: if the second of three fails, the third goes into column
        // 2.
        if (!log.failure.isEmpty()) {
            notLoaded.append(name + QStringLiteral(" (") + log.failure + u')');
            continue;
        }
        const int k = course.sessionCount;
        // Name and title go in before mergeVoters, which needs them to name the session of a
        // repeated voter.
        course.sessionFileNames[static_cast<size_t>(k)] = name;
        course.sessionTitles[static_cast<size_t>(k)] = log.title;
        for (const ScoredLogAward& award : log.awards)
            services.awards.record(award.voterId, award.points, log.awardLog);
        if (mergeVoters(services, rows, k, log.voters))
            duplicates = true;
        ++course.sessionCount;
    }
    if (lastRead) {
        // The session as reading the logs one after another into it leaves it: the last log,
        // its voter table as wide as the widest log grew it.
        services.session = std::move(*lastRead);
        // Retrying stays on only if it was on before the load and no log ended it.
        services.session.retryRemotePrefixes = initialRetry && !prefixRetriesEnded;
        if (services.session.voterTable.size() < voterSlots)
            services.session.voterTable.resize(voterSlots);
    }
    // After two loaded logs the count stands at 3 and becomes 2; with none loaded it becomes 0.
    --course.sessionCount;
    // Clears the names and titles that a previous load with more sessions left in the higher
    // columns.
    for (int k = course.sessionCount + 1; k <= CourseData::kSessions; ++k) {
        course.sessionFileNames[static_cast<size_t>(k)].clear();
        course.sessionTitles[static_cast<size_t>(k)].clear();
    }
    (void)services.progress.drawProgressBar(n, n);

    services.progress.showProgressMessage(QStringLiteral("Adding Unregistered Students.."));
    // Runs after the last merge, since only then is it known which roster students have no row.
    appendRosterRowsWithoutVotes(services, rows);

    GridPaging paging;
    // Seven sessions give 7 pages and page number 3; with four or fewer the defaults stay.
    if (course.sessionCount > 4) {
        paging.maxPages = course.sessionCount;
        paging.pageNumber = course.sessionCount - 4;
    }
    // Ten students give a scroll maximum of 4, and six give 0.
    if (course.studentCount + 1 > 6)
        paging.studentScrollMax = course.studentCount - 6;
    services.grid.setPaging(paging);

    services.progress.showProgressMessage(QStringLiteral("Sorting Data"));
    // From here on the index in rows no longer matches the table and must not be used.
    sortStudents(course, services.roster, services.grid.displayNameIndex());

    if (duplicates) {
        // The heading's captions are spaced their own way; the box shows them over the rows'
        // columns.
        (void)services.messages.show(platform::MessageRequest{
            duplicateWarningText(services.context.helpDeskEmail, course.duplicateRegistrations.formatDuplicateReport()),
            QStringLiteral("Warning - Multiple clickers Registered with one Student"), platform::MsgButtons::Ok,
            platform::MsgIcon::Exclamation, std::nullopt, kDuplicateWarningTableLine, duplicateWarningColumns()});
    }

    services.grid.updateTable();
    services.progress.showProgressMessage(QString());
    services.progress.unload();

    // Lists each log left out with its reason, once the table is drawn and the progress display is
    // unloaded.
    if (!notLoaded.isEmpty()) {
        services.messages.inform(QStringLiteral("These session logs could not be loaded and are left out of the "
                                                "course:") +
                                     kCrLf + notLoaded.join(kCrLf),
                                 QString(), platform::MsgIcon::Exclamation);
    }
}

} // namespace gradebook
