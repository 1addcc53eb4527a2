#include "gradebook/course_data/SessionLogWorkers.h"

#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"

#include "foundation/FileResult.h"
#include "foundation/Text.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace gradebook {

namespace {

// The awards of one scored log in the order the scoring first made them: the voter order of
// the log, each voter key once, with the text and points the award list kept.
std::vector<ScoredLogAward> awardsInVoterOrder(const LoadedSession& session, const ParticipationAwardList& made)
{
    std::vector<ScoredLogAward> out;
    if (made.size() == 0)
        return out;
    QHash<QString, ScoredLogAward> byVoter;
    for (const ParticipationAwardRecord& award : made.entries())
        byVoter.insert(foundation::compareKey(award.voterId), ScoredLogAward{award.voterId, award.points});
    out.reserve(byVoter.size());
    for (int v = 1; v <= session.voterCount && !byVoter.isEmpty(); ++v) {
        const auto found = byVoter.constFind(foundation::compareKey(session.voter(v).id));
        if (found == byVoter.constEnd())
            continue;
        out.push_back(*found);
        byVoter.erase(found);
    }
    return out;
}

} // namespace

ScoredLog readAndScoreLog(const SessionLogJob& job, LoadedSession& scratch, const RegistrationTable& registrations,
                          const CourseParameters& parameters)
{
    ScoredLog log;
    // The flag only ever falls; whether this log lowers it is what the merge needs.
    scratch.retryRemotePrefixes = true;
    const foundation::FileResult read = loadSessionFile(scratch, registrations, job.path);
    log.endsPrefixRetries = !scratch.retryRemotePrefixes;
    log.voterSlots = scratch.voterTable.size();
    if (!read) {
        log.failure = read.error;
    } else if (scratch.questionCount <= 0) {
        log.failure = QStringLiteral("no questions");
    } else {
        log.title = scratch.question(0).title;
        ParticipationAwardList made;
        scoreLoadedSession(scratch, parameters, made);
        log.voters.reserve(static_cast<size_t>(scratch.voterCount));
        for (int v = 1; v <= scratch.voterCount; ++v) {
            const VoterRecord& voter = scratch.voter(v);
            log.voters.push_back(ScoredLogVoter{voter.id, voter.remote, voter.points(0)});
        }
        log.awardLog = scratch.question(scratch.questionCount).logFileName;
        log.awards = awardsInVoterOrder(scratch, made);
    }
    if (job.keepSession) {
        log.session = std::make_unique<LoadedSession>();
        std::swap(*log.session, scratch);
    }
    return log;
}

int SessionLogWorkers::machineWorkers()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

SessionLogWorkers::SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                                     const CourseParameters& parameters, int workerCount)
    : jobs_(std::move(jobs)), registrations_(registrations), parameters_(parameters), results_(jobs_.size())
{
    const int workers = std::min(std::max(1, workerCount), static_cast<int>(jobs_.size()));
    if (workers <= 1) {
        callerScratch_ = std::make_unique<LoadedSession>();
        return;
    }
    // Every worker busy and one finished log waiting, no more: each log in flight holds a
    // whole session.
    window_ = static_cast<size_t>(workers) + 1;
    threads_.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w)
        threads_.emplace_back([this] { work(); });
}

SessionLogWorkers::~SessionLogWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void SessionLogWorkers::work()
{
    LoadedSession scratch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || nextJob_ >= jobs_.size() || nextJob_ < taken_ + window_; });
        if (stopping_ || nextJob_ >= jobs_.size())
            return;
        const size_t job = nextJob_++;
        lock.unlock();
        ScoredLog log = readAndScoreLog(jobs_[job], scratch, registrations_, parameters_);
        lock.lock();
        results_[job] = std::move(log);
        changed_.notify_all();
    }
}

ScoredLog SessionLogWorkers::take(int i)
{
    const auto job = static_cast<size_t>(i);
    if (threads_.empty()) {
        taken_ = job + 1;
        return readAndScoreLog(jobs_[job], *callerScratch_, registrations_, parameters_);
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return results_[job].has_value(); });
    ScoredLog log = std::move(*results_[job]);
    results_[job].reset();
    taken_ = job + 1;
    lock.unlock();
    changed_.notify_all();
    return log;
}

} // namespace gradebook
