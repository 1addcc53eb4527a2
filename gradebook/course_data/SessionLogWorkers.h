#pragma once

#include "gradebook/course_data/SessionModel.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gradebook {

class CourseParameters;
class RegistrationTable;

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
};

struct SessionLogJob {
    QString path;
    bool keepSession = false; // hand the whole session back (the last log the load reads)
};

// Reads and scores one log into `scratch` (a session the caller keeps for the next log, so
// that its storage serves again) and returns what the merge needs.
[[nodiscard]] ScoredLog readAndScoreLog(const SessionLogJob& job, LoadedSession& scratch,
                                        const RegistrationTable& registrations, const CourseParameters& parameters);

// Reads and scores a list of logs on worker threads and hands the results back in the list's
// order. The workers only read the registrations and the parameters, which nobody may change
// while the workers run; each has its own scratch session. At most `window` logs are read
// ahead of the one the caller waits for, so the memory stays bounded however many logs there
// are. With one worker, every log is read on the caller's thread when it asks for it.
class SessionLogWorkers {
public:
    SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                      const CourseParameters& parameters, int workerCount);
    ~SessionLogWorkers();
    SessionLogWorkers(const SessionLogWorkers&) = delete;
    SessionLogWorkers& operator=(const SessionLogWorkers&) = delete;

    // The result of job i; jobs are taken once each, in order.
    [[nodiscard]] ScoredLog take(int i);

    // The machine's number of cores, at least 1.
    [[nodiscard]] static int machineWorkers();

private:
    void work();

    std::vector<SessionLogJob> jobs_;
    const RegistrationTable& registrations_;
    const CourseParameters& parameters_;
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
