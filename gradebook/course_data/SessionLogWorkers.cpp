#include "gradebook/course_data/SessionLogWorkers.h"

#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "foundation/FileResult.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QBuffer>
#include <QFile>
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

namespace {

// What the merge needs of a log just read into `scratch`, whose retryRemotePrefixes was raised
// before the read.
ScoredLog scoreReadLog(const foundation::FileResult& read, LoadedSession& scratch, const CourseParameters& parameters,
                       bool keepSession)
{
    ScoredLog log;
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
    if (keepSession) {
        log.session = std::make_unique<LoadedSession>();
        std::swap(*log.session, scratch);
    }
    return log;
}

// The written bytes read as loadSessionFile reads the file at `path` that holds them.
ScoredLog scoreWrittenBytes(QByteArray& bytes, const QString& path, LoadedSession& scratch,
                            const RegistrationTable& registrations, const CourseParameters& parameters)
{
    QBuffer device(&bytes);
    (void)device.open(QIODevice::ReadOnly);
    scratch.retryRemotePrefixes = true;
    scratch.voterCount = 0;
    loadSessionFile(scratch, registrations, device, path);
    return scoreReadLog(foundation::FileResult::success(), scratch, parameters, false);
}

// Reads the log as loadSessionFile does, its bytes kept in `bytes`.
foundation::FileResult readLogKeepingBytes(LoadedSession& scratch, const RegistrationTable& registrations,
                                           const QString& path, QByteArray& bytes)
{
    QFile file(foundation::resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return loadSessionFile(scratch, registrations, path); // fails as the reader reports it
    bytes = file.readAll();
    file.close();
    QBuffer device(&bytes);
    (void)device.open(QIODevice::ReadOnly);
    scratch.voterCount = 0;
    loadSessionFile(scratch, registrations, device, path);
    return foundation::FileResult::success();
}

} // namespace

ScoredLog readAndScoreLog(const SessionLogJob& job, LoadedSession& scratch, const RegistrationTable& registrations,
                          const CourseParameters& parameters)
{
    // The flag only ever falls; whether this log lowers it is what the merge needs.
    scratch.retryRemotePrefixes = true;
    const foundation::FileResult read = loadSessionFile(scratch, registrations, job.path);
    return scoreReadLog(read, scratch, parameters, job.keepSession);
}

ScoredLog readAndRewriteLog(const SessionLogJob& job, LoadedSession& scratch, const RegistrationTable& registrations,
                            const CourseParameters& parameters, const LogRewrite& rewrite)
{
    // Without a saver of the caller's, the written bytes are what the log holds afterwards:
    // they are read back from memory, and not at all when they are the bytes the log held.
    const bool holdWritten = !rewrite.saver;
    QByteArray before;
    scratch.retryRemotePrefixes = true;
    foundation::FileResult result = holdWritten ? readLogKeepingBytes(scratch, registrations, job.path, before)
                                                : loadSessionFile(scratch, registrations, job.path);
    // The awards are those of the log as it was read: the writer changes the voters.
    ScoredLog asRead = scoreReadLog(result, scratch, parameters, false);
    ScoredLog log;
    log.endsPrefixRetries = asRead.endsPrefixRetries;
    log.voterSlots = asRead.voterSlots;
    log.awardLog = asRead.awardLog;
    log.awards = asRead.awards;
    if (result && scratch.questionCount <= 0)
        result = foundation::FileResult::failure(QStringLiteral("no questions could be read"));
    QByteArray written;
    if (result) {
        if (holdWritten) {
            written = sessionFileBytes(scratch, registrations, *rewrite.change);
            result = foundation::saveWholeFile(job.path, written);
        } else {
            result = writeSessionFile(scratch, registrations, job.path, *rewrite.change, rewrite.saver);
        }
    }
    if (!result)
        log.failure = result.error;
    if (job.keepSession) {
        log.session = std::make_unique<LoadedSession>();
        std::swap(*log.session, scratch);
    }
    if (result && holdWritten) {
        log.rewritten = written == before
                            ? std::make_unique<ScoredLog>(std::move(asRead))
                            : std::make_unique<ScoredLog>(scoreWrittenBytes(written, job.path, scratch, registrations,
                                                                            parameters));
    }
    return log;
}

int SessionLogWorkers::machineWorkers()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

SessionLogWorkers::SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                                     const CourseParameters& parameters, int workerCount)
    : SessionLogWorkers(std::move(jobs), registrations, parameters, workerCount, LogRewrite{})
{
}

SessionLogWorkers::SessionLogWorkers(std::vector<SessionLogJob> jobs, const RegistrationTable& registrations,
                                     const CourseParameters& parameters, int workerCount, LogRewrite rewrite)
    : jobs_(std::move(jobs)), registrations_(registrations), parameters_(parameters), rewrite_(std::move(rewrite)),
      results_(jobs_.size())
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
        ScoredLog log = run(job, scratch);
        lock.lock();
        results_[job] = std::move(log);
        changed_.notify_all();
    }
}

ScoredLog SessionLogWorkers::run(size_t job, LoadedSession& scratch) const
{
    if (rewrite_.change != nullptr)
        return readAndRewriteLog(jobs_[job], scratch, registrations_, parameters_, rewrite_);
    return readAndScoreLog(jobs_[job], scratch, registrations_, parameters_);
}

ScoredLog SessionLogWorkers::take(int i)
{
    const auto job = static_cast<size_t>(i);
    if (threads_.empty()) {
        taken_ = job + 1;
        return run(job, *callerScratch_);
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
