#include "gradebook/course_data/SessionLogWorkers.h"

#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/course_data/TextKeyIndex.h"

#include "foundation/FileResult.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "foundation/WorkerPool.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace gradebook {

namespace {

// Takes a log's awards as the scoring makes them, in voter order, and gives them back as a
// log's own award list would hand them over: each voter key once, with the first award made
// for it, in the order of the first voter line of that key.
class LogAwardCollector final : public ParticipationAwardSink {
public:
    void award(int voter, double points, const QString& logFileName) override
    {
        // An award list records nothing under a blank log name.
        if (foundation::trimBlanks(QStringView(logFileName)).isEmpty())
            return;
        made_.push_back(Made{voter, points});
    }

    [[nodiscard]] std::vector<ScoredLogAward> inVoterOrder(const LoadedSession& session) const
    {
        std::vector<ScoredLogAward> out;
        if (made_.empty())
            return out;
        const auto idOf = [&session](int v) { return QStringView(session.voter(v).id); };
        // Each voter line points at the first line of its key; that line holds the key's award.
        TextKeyIndex firstOfKey;
        firstOfKey.reserve(static_cast<size_t>(session.voterCount));
        std::vector<int> first(static_cast<size_t>(session.voterCount) + 1, 0);
        for (int v = 1; v <= session.voterCount; ++v)
            first[static_cast<size_t>(v)] = firstOfKey.insert(idOf(v), v, idOf);
        std::vector<const Made*> awardOf(static_cast<size_t>(session.voterCount) + 1, nullptr);
        for (const Made& made : made_) {
            const Made*& held = awardOf[static_cast<size_t>(first[static_cast<size_t>(made.voter)])];
            if (held == nullptr)
                held = &made;
        }
        out.reserve(made_.size());
        for (int v = 1; v <= session.voterCount; ++v) {
            if (const Made* made = awardOf[static_cast<size_t>(v)])
                out.push_back(ScoredLogAward{foundation::trimBlanks(session.voter(made->voter).id), made->points});
        }
        return out;
    }

private:
    struct Made {
        int voter = 0;
        double points = 0;
    };
    std::vector<Made> made_;
};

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
        LogAwardCollector made;
        scoreLoadedSession(scratch, parameters, made);
        log.voters.reserve(static_cast<size_t>(scratch.voterCount));
        for (int v = 1; v <= scratch.voterCount; ++v) {
            const VoterRecord& voter = scratch.voter(v);
            log.voters.push_back(ScoredLogVoter{voter.id, voter.remote, voter.points(0)});
        }
        log.awardLog = scratch.question(scratch.questionCount).logFileName;
        log.awards = made.inVoterOrder(scratch);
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
    return foundation::usableCores();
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
