// The gradebook's rewrite of one session log, without the disk: writeSessionFile of a loaded
// and scored session to a memory device, beside one write of the same finished bytes to the
// same device (the floor). Two sessions of 4000 voters: one log of the benchmark course
// (40 questions, read from its file) and a wide one of 1000 questions built in memory.
// The flush to disk is left out on both sides; the gradebook benchmark times the whole
// rewrite with it.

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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using namespace gradebookbench;

constexpr int kWideQuestions = gradebook::LoadedSession::kMaxQuestions;

// A course folder with the benchmark course's registrations, one of its logs loaded and
// scored, or the wide session.
struct RewriteCourse {
    explicit RewriteCourse(bool wide)
    {
        context.courseFolder = dir.path() + QStringLiteral("/Classes/Rewrite");
        QDir().mkpath(context.courseFolder + QStringLiteral("/SessionData"));
        QByteArray remoteIds;
        for (int n = 1; n <= kRemotes; ++n)
            remoteIds += "#" + remoteText(n) + ",\"S" + QByteArray::number(10000 + n) + "\"\r\n";
        (void)foundation::saveWholeFile(context.remoteIdPath(), remoteIds);
        registrations.loadRemoteIdFile(context.remoteIdPath());

        if (wide) {
            buildWideSession();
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

    void buildWideSession()
    {
        gradebook::LoadedSession& s = *session;
        s.scoringSettings = {-1, 1, 750, 0};
        s.questionCount = kWideQuestions;
        for (int q = 1; q <= kWideQuestions; ++q) {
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
            for (int q = 1; q <= kWideQuestions; ++q) {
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

RewriteCourse& course(bool wide)
{
    if (wide) {
        static RewriteCourse wideCourse(true);
        return wideCourse;
    }
    static RewriteCourse benchCourse(false);
    return benchCourse;
}

// Each write goes to a new, empty memory device, as each rewrite goes to a new file: both
// sides pay for the device's storage as a write to a RAM-backed folder pays for its pages.
void BM_WriteSessionFile(benchmark::State& state)
{
    RewriteCourse& c = course(state.range(0) != 0);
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
    state.SetBytesProcessed(state.iterations() * c.bytes.size());
    state.counters["questions"] = c.session->questionCount;
    state.counters["bytes"] = static_cast<double>(c.bytes.size());
    state.counters["fnv32"] = fnv32(c.bytes);
}

// The floor: the finished bytes of the same rewrite written to a new memory device in one call.
void BM_WriteSameBytesOnce(benchmark::State& state)
{
    RewriteCourse& c = course(state.range(0) != 0);
    for (auto _ : state) {
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        const foundation::FileResult result = foundation::writeAll(device, c.bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes.size());
    state.counters["questions"] = c.session->questionCount;
}

} // namespace

// Argument 0: a log of the benchmark course (40 questions); 1: the wide session (1000).
BENCHMARK(BM_WriteSessionFile)->ArgName("wide")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesOnce)->ArgName("wide")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
