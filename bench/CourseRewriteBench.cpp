// The rewrite of every session log after a remote change, on the benchmark course (99 logs x
// 4000 remotes x 40 questions), beside the I/O it cannot do without:
//
//   BM_RewriteIoFloor                   every log read whole, its bytes written whole to a
//                                       temporary file in the same folder, flushed to the disk
//                                       (fsync) and renamed over the log: nothing else
//   BM_UpdateAllSessionFilesFirstPass   updateAllSessionFiles for one remote given to another
//                                       student, the caller's second reload left out, on logs
//                                       in the polling program's form (written afresh before
//                                       each run, untimed)
//   BM_UpdateAllSessionFiles            the same on logs the gradebook has rewritten before, as
//                                       the gradebook benchmark runs it
//   BM_UpdateAllSessionFilesWithReload  the same with the second reload
//
// Compare ratios measured in one run: the machine may be busy, and the flush's cost depends on
// the disk.

#include "bench/ByteFloor.h"
#include "bench/GradebookBenchTables.h"

#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/SessionRewrite.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gradebookbench;
using bytefloor::readWholeFile;

struct Course : BenchCourseTables {
    Course()
    {
        for (const QString& name : names)
            paths.push_back(context.sessionDataPath(name).toStdString());
        gradebook::loadCourseSessions(services);
    }

    std::vector<std::string> paths;
};

std::unique_ptr<Course> sharedCourse;

Course& course()
{
    if (!sharedCourse)
        sharedCourse = std::make_unique<Course>();
    return *sharedCourse;
}

// The bytes to a temporary file beside `path`, flushed, then renamed over it.
bool replaceWholeFile(const std::string& path, const std::vector<char>& bytes)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            break;
        done += static_cast<size_t>(put);
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return done == bytes.size() && flushed && ::rename(temporary.c_str(), path.c_str()) == 0;
}

void BM_RewriteIoFloor(benchmark::State& state)
{
    Course& c = course();
    std::vector<char> buffer;
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& path : c.paths) {
            if (!readWholeFile(path, buffer) || !replaceWholeFile(path, buffer)) {
                state.SkipWithError("a log could not be rewritten");
                return;
            }
            bytes += buffer.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["logs"] = static_cast<double>(c.paths.size());
}

void updateAll(benchmark::State& state, bool skipReload)
{
    Course& c = course();
    const QString remote = gradebook::remoteIdKey(QString::fromLatin1(remoteText(17)));
    for (auto _ : state) {
        const QStringList failed =
            gradebook::updateAllSessionFiles(c.services, remote, QStringLiteral("S10018"), false, skipReload);
        if (!failed.isEmpty())
            state.SkipWithError("a log was not written");
        c.awards.clearParticipationAwards();
    }
    state.counters["sessions"] = c.data.sessionCount;
}

void BM_UpdateAllSessionFilesFirstPass(benchmark::State& state)
{
    Course& c = course();
    const QString remote = gradebook::remoteIdKey(QString::fromLatin1(remoteText(17)));
    for (auto _ : state) {
        state.PauseTiming();
        (void)writeBenchCourse(c.context);
        c.resetTables();
        gradebook::loadCourseSessions(c.services);
        c.awards.clearParticipationAwards();
        state.ResumeTiming();
        const QStringList failed = gradebook::updateAllSessionFiles(c.services, remote, QStringLiteral("S10018"), false, true);
        if (!failed.isEmpty())
            state.SkipWithError("a log was not written");
    }
    c.awards.clearParticipationAwards();
    state.counters["sessions"] = c.data.sessionCount;
}

void BM_UpdateAllSessionFiles(benchmark::State& state)
{
    updateAll(state, true);
}

void BM_UpdateAllSessionFilesWithReload(benchmark::State& state)
{
    updateAll(state, false);
}

BENCHMARK(BM_RewriteIoFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_UpdateAllSessionFilesFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_UpdateAllSessionFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_UpdateAllSessionFilesWithReload)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedCourse.reset(); // removes the generated course (about half a gigabyte)
    return 0;
}
