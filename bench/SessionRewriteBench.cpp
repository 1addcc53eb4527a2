// The gradebook's rewrite of one session log, without the disk's flush: writeSessionFile of a
// loaded and scored session beside one write of the same finished bytes to the same kind of
// device (the floor). Sessions of 4000 voters: one log of the benchmark course (40 questions,
// read from its file) and wide ones of 100 and 1000 questions built in memory.
// Two devices: a memory device, and a file replaced whole in a RAM-backed folder, as the
// gradebook replaces its logs; there the flush costs nothing, and the folder sync is left
// out on both sides. The flush itself is timed apart, on the disk: the gradebook benchmark
// times the whole rewrite with it.

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "foundation/SaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

using namespace gradebookbench;

constexpr int kCourseQuestions = 40;

// A RAM-backed folder where there is one, else the temporary folder.
QString ramFolder()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.absoluteFilePath() : QDir::tempPath();
}

// A course folder with the benchmark course's registrations, one of its logs loaded and
// scored, or a wide session of `questions` questions.
struct RewriteCourse {
    explicit RewriteCourse(int questions)
    {
        context.courseFolder = dir.path() + QStringLiteral("/Classes/Rewrite");
        QDir().mkpath(context.courseFolder + QStringLiteral("/SessionData"));
        QByteArray remoteIds;
        for (int n = 1; n <= kRemotes; ++n)
            remoteIds += "#" + remoteText(n) + ",\"S" + QByteArray::number(10000 + n) + "\"\r\n";
        (void)foundation::saveWholeFile(context.remoteIdPath(), remoteIds);
        registrations.loadRemoteIdFile(context.remoteIdPath());

        if (questions != kCourseQuestions) {
            buildWideSession(questions);
        } else {
            std::mt19937 random(20100928);
            const QString path = context.sessionDataPath(QStringLiteral("L1000000001.csv"));
            (void)foundation::saveWholeFile(path, sessionLog(random));
            (void)gradebook::loadSessionFile(*session, registrations, path);
        }
        gradebook::scoreLoadedSession(*session, parameters, awards);
        // The rewrite changes the session as the file says (titles cleaned, rules normalised,
        // totals rescored); after one write every later write of it gives the same bytes.
        bytes = gradebook::sessionFileBytes(*session, registrations, QString(), QString(), false);
    }

    void buildWideSession(int questions)
    {
        gradebook::LoadedSession& s = *session;
        s.scoringSettings = {-1, 1, 750, 0};
        s.questionCount = questions;
        for (int q = 1; q <= questions; ++q) {
            gradebook::QuestionRecord& row = s.question(q);
            row.title = QStringLiteral("Question %1").arg(q);
            row.startTime = QStringLiteral("09:30:05");
            row.stopTime = QStringLiteral("09:31:10");
            row.correctAnswer = static_cast<qint16>(q % 5 + 1);
            for (int letter = 1; letter <= 5; ++letter)
                row.points[static_cast<size_t>(letter)] = letter == row.correctAnswer ? 1.5 : 0.5;
            row.logFileName = QStringLiteral("L1000000002.csv");
        }
        std::mt19937 random(7);
        std::uniform_int_distribution<int> answer(0, 5);
        std::uniform_int_distribution<int> millis(1000, 59999);
        for (int v = 1; v <= kRemotes; ++v) {
            gradebook::VoterRecord& voter = s.prepareVoter(v);
            voter.remote = QString::fromLatin1(remoteText(v));
            voter.id = QStringLiteral("S%1").arg(10000 + v);
            for (int q = 1; q <= questions; ++q) {
                gradebook::VoterQuestion& cell = voter.question(q);
                const int a = answer(random);
                cell.answer = static_cast<gradebook::AnswerCode>(a == 0 ? gradebook::kNoAnswer : a);
                cell.firstResponse = cell.answer;
                cell.attempts = 1;
                cell.finalAnswerTime = millis(random) / 1000.0;
                cell.firstResponseTime = cell.finalAnswerTime;
            }
        }
        s.voterCount = kRemotes;
    }

    QTemporaryDir dir;
    QTemporaryDir ramDir{ramFolder() + QStringLiteral("/session_rewrite_bench-XXXXXX")};
    SilentMessages messages;
    gradebook::NullProgress progress;
    gradebook::CourseContext context;
    gradebook::CourseParameters parameters{progress};
    gradebook::RegistrationTable registrations{messages, progress, context};
    std::unique_ptr<gradebook::LoadedSession> session = std::make_unique<gradebook::LoadedSession>();
    gradebook::ParticipationAwardList awards;
    QByteArray bytes;
};

// A hash of the written bytes, so that runs of different versions of the writer show whether
// their output is the same.
double fnv32(const QByteArray& bytes)
{
    quint32 hash = 2166136261u;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

RewriteCourse& course(int questions)
{
    static std::map<int, std::unique_ptr<RewriteCourse>> courses;
    std::unique_ptr<RewriteCourse>& held = courses[questions];
    if (!held)
        held = std::make_unique<RewriteCourse>(questions);
    return *held;
}

void setCounters(benchmark::State& state, const RewriteCourse& c)
{
    state.SetBytesProcessed(state.iterations() * c.bytes.size());
    state.counters["bytes"] = static_cast<double>(c.bytes.size());
}

// The whole-file replacement the gradebook does, but for the folder sync; in a RAM-backed
// folder the file's flush is free.
foundation::FileResult saveWithoutFolderSync(const QString& path, const foundation::DeviceWriter& writer)
{
    return foundation::saveWholeFile(path, writer, [](const QString&) { return foundation::FileResult{}; });
}

// Each write goes to a new, empty memory device, as each rewrite goes to a new file. Below the
// allocator's large-block threshold (some 32 MB) both sides get memory that earlier rounds
// already touched, so the floor is a bare copy; a file in a RAM-backed folder gets new pages
// on every write.
void BM_WriteSessionFile(benchmark::State& state)
{
    RewriteCourse& c = course(static_cast<int>(state.range(0)));
    {
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        (void)gradebook::writeSessionFile(*c.session, c.registrations, device, QString(), QString(), false);
        if (device.data() != c.bytes) {
            state.SkipWithError("the device got other bytes than the whole-buffer rewrite");
            return;
        }
    }
    bool same = true;
    for (auto _ : state) {
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        const foundation::FileResult result =
            gradebook::writeSessionFile(*c.session, c.registrations, device, QString(), QString(), false);
        if (!result)
            state.SkipWithError("the session could not be written");
        same = same && device.data().size() == c.bytes.size();
    }
    if (!same)
        state.SkipWithError("the rewrite's bytes changed between writes");
    setCounters(state, c);
    state.counters["fnv32"] = fnv32(c.bytes);
}

// The floor: the finished bytes of the same rewrite written to a new memory device in one call.
void BM_WriteSameBytesOnce(benchmark::State& state)
{
    RewriteCourse& c = course(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        const foundation::FileResult result = foundation::writeAll(device, c.bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    setCounters(state, c);
}

// The rewrite of a log in a RAM-backed folder: a temporary file filled, flushed (for free) and
// renamed over the log.
void BM_WriteSessionFileToRamFolder(benchmark::State& state)
{
    RewriteCourse& c = course(static_cast<int>(state.range(0)));
    const QString path = c.ramDir.filePath(QStringLiteral("L1000000001.csv"));
    const gradebook::RemoteChange noChange({QString()}, QString(), false);
    (void)gradebook::writeSessionFile(*c.session, c.registrations, path, noChange, saveWithoutFolderSync);
    if (QFileInfo(path).size() != c.bytes.size()) {
        state.SkipWithError("the file got other bytes than the whole-buffer rewrite");
        return;
    }
    for (auto _ : state) {
        if (!gradebook::writeSessionFile(*c.session, c.registrations, path, noChange, saveWithoutFolderSync))
            state.SkipWithError("the session could not be written");
    }
    setCounters(state, c);
    state.SetLabel(ramFolder().toStdString());
}

// The floor: the finished bytes replacing the same file in one write.
void BM_WriteSameBytesToRamFolder(benchmark::State& state)
{
    RewriteCourse& c = course(static_cast<int>(state.range(0)));
    const QString path = c.ramDir.filePath(QStringLiteral("L1000000001.csv"));
    for (auto _ : state) {
        const foundation::FileResult result = saveWithoutFolderSync(
            path, [&c](QIODevice& device) { return foundation::writeAll(device, c.bytes); });
        benchmark::DoNotOptimize(result.ok);
    }
    setCounters(state, c);
    state.SetLabel(ramFolder().toStdString());
}

// The flush, timed apart: the same bytes replacing a file on the disk with the file's and the
// folder's sync, as every rewrite ends.
void BM_SaveSameBytesWithFlush(benchmark::State& state)
{
    RewriteCourse& c = course(static_cast<int>(state.range(0)));
    const QString path = c.context.sessionDataPath(QStringLiteral("L1000000003.csv"));
    for (auto _ : state) {
        const foundation::FileResult result = foundation::saveWholeFile(path, c.bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    setCounters(state, c);
}

} // namespace

// Argument: the session's questions (40: a log of the benchmark course; 100 and 1000: wide
// sessions built in memory).
BENCHMARK(BM_WriteSessionFile)->ArgName("questions")->Arg(40)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesOnce)->ArgName("questions")->Arg(40)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSessionFileToRamFolder)
    ->ArgName("questions")
    ->Arg(40)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesToRamFolder)
    ->ArgName("questions")
    ->Arg(40)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSameBytesWithFlush)->ArgName("questions")->Arg(40)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
