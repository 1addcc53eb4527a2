// The session log is rewritten after every question, so its cost at full size matters: 4000
// remotes with 100 and with 1000 questions, set against writing the same bytes in one call.
// On a disk both sides wait for the flush, which hides the writer's own cost; so the write is
// also timed into memory (a QBuffer) and into a RAM-backed folder (/dev/shm, when present),
// each beside one write of the same bytes to the same kind of target.
#include "foundation/ParameterTable.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "platform/MessageBoxes.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TickStatistics.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/web_voting/WebVotingHooks.h"

#include "bench/BenchDoubles.h"
#include "bench/GeneratedPollingSession.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A full session of generated votes, with the writer also over memory and a RAM folder.
struct FullSession : bench::GeneratedSession {
    explicit FullSession(int questions) : GeneratedSession(questions) {}

    // The same writer over a memory device: the saver hands it a buffer whose storage is kept
    // from one write to the next, as a file's pages would be.
    QByteArray memory;
    polling::SessionLogWriter memoryWriter{{model, config, registrations, correctAnswers, parameters, ticks, web, boxes,
                                            openCourse, state, nullptr,
                                            [this](const QString&, const foundation::DeviceWriter& write) {
                                                return writeToMemory(memory, write);
                                            }}};

    // The same writer into a folder in RAM, through the normal save.
    QTemporaryDir ramDir{QStringLiteral("/dev/shm/zv-session-log-XXXXXX")};
    foundation::OpenCourse ramCourse = ramCourseIn(ramDir);
    polling::SessionLogWriter ramWriter{
        {model, config, registrations, correctAnswers, parameters, ticks, web, boxes, ramCourse, state, nullptr, {}}};

    static foundation::FileResult writeToMemory(QByteArray& storage, const foundation::DeviceWriter& write)
    {
        QBuffer buffer(&storage);
        if (!buffer.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return foundation::FileResult::failure(buffer.errorString());
        return write(buffer);
    }

    static foundation::OpenCourse ramCourseIn(const QTemporaryDir& folder)
    {
        foundation::OpenCourse course;
        if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && folder.isValid()) {
            course.folder = folder.path();
            QDir(folder.path()).mkpath(QStringLiteral("SessionData"));
        }
        return course;
    }
};

FullSession& session(int questions)
{
    if (questions == 100) {
        static FullSession hundred(100);
        return hundred;
    }
    static FullSession thousand(1000);
    return thousand;
}

void BM_WriteSessionLog(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.writer.writeSessionLog());
    state.SetBytesProcessed(state.iterations() * QFileInfo(s.writer.sessionLogPath()).size());
}

// The floor: the finished bytes of the same log written with one call.
void BM_WriteSameBytesInOneCall(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    if (!s.writer.writeSessionLog()) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    QFile file(s.writer.sessionLogPath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no session log");
        return;
    }
    const QByteArray bytes = file.readAll();
    const QString copy = QDir(s.dir.path()).filePath(QStringLiteral("SessionData/copy.csv"));
    for (auto _ : state) {
        const foundation::FileResult result = foundation::saveWholeFile(copy, bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The finished bytes of the log, as the writer gives them.
QByteArray logBytes(FullSession& s)
{
    if (!s.memoryWriter.writeSessionLog())
        return {};
    return s.memory;
}

void BM_WriteSessionLogToMemory(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.memoryWriter.writeSessionLog());
    state.SetBytesProcessed(state.iterations() * s.memory.size());
}

// The floor in memory: the same bytes written to the same kind of device with one call.
void BM_WriteSameBytesToMemoryInOneCall(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    const QByteArray bytes = logBytes(s);
    if (bytes.isEmpty()) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    QByteArray storage;
    for (auto _ : state) {
        const foundation::FileResult result = FullSession::writeToMemory(
            storage, [&bytes](QIODevice& device) { return foundation::writeAll(device, bytes); });
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteSessionLogToRamFolder(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    if (s.ramCourse.folder.isEmpty()) {
        state.SkipWithError("no RAM-backed folder (/dev/shm)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ramWriter.writeSessionLog());
    state.SetBytesProcessed(state.iterations() * QFileInfo(s.ramWriter.sessionLogPath()).size());
}

// The floor in RAM: the same bytes saved beside the log with one call.
void BM_WriteSameBytesToRamFolderInOneCall(benchmark::State& state)
{
    FullSession& s = session(static_cast<int>(state.range(0)));
    if (s.ramCourse.folder.isEmpty()) {
        state.SkipWithError("no RAM-backed folder (/dev/shm)");
        return;
    }
    const QByteArray bytes = logBytes(s);
    if (bytes.isEmpty()) {
        state.SkipWithError("the session log could not be written");
        return;
    }
    const QString copy = QDir(s.ramDir.path()).filePath(QStringLiteral("SessionData/copy.csv"));
    for (auto _ : state) {
        const foundation::FileResult result = foundation::saveWholeFile(copy, bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_WriteSessionLog)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesInOneCall)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSessionLogToMemory)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesToMemoryInOneCall)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSessionLogToRamFolder)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesToRamFolderInOneCall)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
