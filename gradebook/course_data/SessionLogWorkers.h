#pragma once

#include "gradebook/course_data/SessionModel.h"

#include "foundation/SaveFile.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gradebook {

class CourseParameters;
class RegistrationTable;
struct RemoteChange;

// What the course table takes from one voter line of a scored log.
struct ScoredLogVoter {
    QString id;
    QString remote;
    double total = 0; // the voter's session total
};

// A participation award the scoring made, in the order it was first made.
struct ScoredLogAward {
    QString voterId;
    double points = 0;
};

// One session log read and scored on its own, without touching the course: what the ordered
// merge into the course table needs, and nothing of the log's cells, so that many logs in
// flight cost little memory.
struct ScoredLog {
    QString failure;    // why the log is left out of the course; empty when it merges
    QString title;      // the session's own title
    std::vector<ScoredLogVoter> voters;
    QString awardLog;   // the log name the awards are recorded under
    std::vector<ScoredLogAward> awards;
    bool endsPrefixRetries = false; // a voter line named a remote that clears retryRemotePrefixes
    std::size_t voterSlots = 0;     // the size the reader grew its voter table to
    std::unique_ptr<LoadedSession> session; // the whole session, for the log that stays loaded
    // After a rewrite: the written log as reading it from the disk gives it, when the bytes
    // were kept (see LogRewrite).
    std::unique_ptr<ScoredLog> rewritten;
};

// Logs already read and scored, by log name, that a course load takes instead of reading them.
using HeldLogs = std::map<QString, ScoredLog>;

struct SessionLogJob {
    QString path;
    bool keepSession = false; // hand the whole session back (the last log the load reads)
};

// The rewrite of every log of a job list for one remote change. Without a saver the log is
// written by foundation::saveWholeFile, which puts exactly the bytes built in the log's place:
// those bytes are then read back from memory as the load would read the file, so that the
// course table after the rewrite needs no second read of the disk; bytes equal to those the
// log held are not read again at all, as they give what the first read gave. A saver of the
// caller's may put anything in the log's place (a test's may fail, or write elsewhere), and
// may not be safe on several threads: its logs are not read back, and the caller runs them on
// one thread.
struct LogRewrite {
    const RemoteChange* change = nullptr;
    foundation::WholeFileSaver saver = {};
};

// Reads and scores one log into `scratch` (a session the caller keeps for the next log, so
// that its storage serves again) and returns what the merge needs.
[[nodiscard]] ScoredLog readAndScoreLog(const SessionLogJob& job, LoadedSession& scratch,
                                        const RegistrationTable& registrations, const CourseParameters& parameters);

// Reads and scores one log into `scratch` as readAndScoreLog does, with the failures named as
// the rewrite names them, then rewrites it. `failure` then tells why the log was not
// rewritten (unreadable, no questions, not written); the awards are those of the log before
// the rewrite; `session` is the session after the rewrite (as the writer leaves it); and
// `rewritten` the written log as a load would read it, when the rewrite holds it.
[[nodiscard]] ScoredLog readAndRewriteLog(const SessionLogJob& job, LoadedSession& scratch,
                                          const RegistrationTable& registrations, const CourseParameters& parameters,
                                          const LogRewrite& rewrite);

// Reads and scores a list of logs on worker threads and hands the results back in the list's
// order. The workers only read the registrations and the parameters, which nobody may change
// while the workers run; each has its own scratch session. At most `window` logs are read
// ahead of the one the caller waits for, so the memory stays bounded however many logs there
// are. With one worker, every log is read on the caller's thread when it asks for it.
class SessionLogWorkers {
public:
    SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                      const CourseParameters& parameters, int workerCount);
    // The same, each log rewritten after it is read (readAndRewriteLog). The saver is called
    // on the workers.
    SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                      const CourseParameters& parameters, int workerCount, LogRewrite rewrite);
    ~SessionLogWorkers();
    SessionLogWorkers(const SessionLogWorkers&) = delete;
    SessionLogWorkers& operator=(const SessionLogWorkers&) = delete;

    // The result of job i; jobs are taken once each, in order.
    [[nodiscard]] ScoredLog take(int i);

    // The cores this process may run on (foundation::usableCores), at least 1.
    [[nodiscard]] static int machineWorkers();

private:
    void work();
    [[nodiscard]] ScoredLog run(std::size_t job, LoadedSession& scratch) const;

    std::vector<SessionLogJob> jobs_;
    const RegistrationTable& registrations_;
    const CourseParameters& parameters_;
    LogRewrite rewrite_;
    std::size_t window_ = 1;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<ScoredLog>> results_;
    std::size_t nextJob_ = 0; // the next job a worker starts
    std::size_t taken_ = 0;   // the jobs the caller has taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;

    std::unique_ptr<LoadedSession> callerScratch_; // the single-worker run's session
};

} // namespace gradebook
