// The gradebook's course data at full size: a course of 99 sessions x 4000 remotes x 40
// questions with 4000 registrations and a 4000-student roster, generated once into a private
// temporary folder that is removed when the program ends.
//
//   gradebook_bench                 the benchmarks (course load beside a plain read-and-split
//                                   pass, updateAllSessionFiles for one remote, scoring of one
//                                   1000-question x 4000-voter session, and the peak memory of
//                                   loading a small log with many short voter lines)
//   gradebook_bench --peak-rss      generates the course, loads it once on one worker (in a child
//                                   process) and once on every core, and prints the peak resident
//                                   memory of each and the heap the participation awards keep

#include "bench/GradebookBenchTables.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/CsvSplit.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionModel.h"
#include "gradebook/course_data/SessionLogWorkers.h"
#include "gradebook/course_data/SessionRewrite.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/UnregisteredStudents.h"
#include "gradebook/windows/GhostRemoteList.h"
#include "gradebook/windows/GhostRemotesPage.h"

#include "foundation/LineReader.h"
#include "foundation/SaveFile.h"

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace gradebookbench;

using Course = BenchCourseTables;

std::unique_ptr<Course> sharedCourse;

Course& course()
{
    if (!sharedCourse)
        sharedCourse = std::make_unique<Course>();
    return *sharedCourse;
}

// The resident memory of this process in kilobytes as /proc/self/status gives it: "VmRSS:"
// now, "VmHWM:" its peak since the last resetPeakResidentMemory(); -1 when it cannot be read.
long residentKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0)
            return std::atol(line.c_str() + keyLength);
    }
    return -1;
}

// Hands freed heap back to the system and makes the current resident size the new peak, so
// that the next peak is what the code measured after it needed.
bool resetPeakResidentMemory()
{
    malloc_trim(0);
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs == nullptr)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

constexpr int kWideLogVoterLines = 20000;

// A log that is small on disk and wide in questions: 1000 titles, then 20,000 voter lines that
// each answer the first question only (about 187 KB). Every voter line is kept, so what the
// load costs shows whether a voter pays for the questions it answered or for all of them.
QByteArray wideSparseLog()
{
    QByteArray out = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"\r\n";
    out += "Question,,";
    for (int q = 1; q <= 1000; ++q)
        out += ",T" + QByteArray::number(q) + ",,,,,";
    for (int v = 1; v <= kWideLogVoterLines; ++v)
        out += "\r\n1,,,A,,";
    return out;
}

// Loads the wide, sparse log as a course of one session and reports the memory the load
// needed on top of the tables it fills (peak_MB; the goal is under 32 MB) and the peak of the
// whole process (process_peak_MB).
void BM_WideSparseLogPeakMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    SilentMessages messages;
    gradebook::NullProgress progress;
    gradebook::NullCourseGrid grid;
    gradebook::CourseContext context;
    context.courseFolder = dir.path() + QStringLiteral("/Classes/Wide");
    QDir().mkpath(context.courseFolder + QStringLiteral("/SessionData"));
    const QByteArray log = wideSparseLog();
    (void)foundation::saveWholeFile(context.sessionDataPath(QStringLiteral("L1009281430.csv")), log);

    double peakKilobytes = 0;
    double processPeakKilobytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Fresh tables each time, built before the measure starts: only the load counts.
            gradebook::CourseParameters parameters{progress};
            gradebook::RegistrationTable registrations{messages, progress, context};
            gradebook::RosterTable roster{&messages};
            auto session = std::make_unique<gradebook::LoadedSession>();
            gradebook::ParticipationAwardList awards;
            auto data = std::make_unique<gradebook::CourseData>();
            gradebook::CourseServices services{context, parameters, registrations, roster, *session,
                                               awards,  *data,      progress,      messages, grid};
            if (!resetPeakResidentMemory()) {
                state.SkipWithError("the peak resident memory cannot be reset");
                break;
            }
            const long before = residentKilobytes("VmRSS:");
            state.ResumeTiming();
            gradebook::loadCourseSessions(services);
            state.PauseTiming();
            const long peak = residentKilobytes("VmHWM:");
            // The first eight lines after the titles are read as the header's time, answer and
            // response lines.
            if (data->sessionCount != 1 || session->voterCount != kWideLogVoterLines - 8) {
                state.SkipWithError("the log did not load whole");
                break;
            }
            peakKilobytes = std::max(peakKilobytes, static_cast<double>(peak - before));
            processPeakKilobytes = std::max(processPeakKilobytes, static_cast<double>(peak));
        }
        state.ResumeTiming();
    }
    state.counters["log_KB"] = static_cast<double>(log.size()) / 1024.0;
    state.counters["peak_MB"] = peakKilobytes / 1024.0;
    state.counters["process_peak_MB"] = processPeakKilobytes / 1024.0;
}
// Registered first, so that it runs before the full-size course is generated.
BENCHMARK(BM_WideSparseLogPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor the course load is measured against: every line of every log read and split,
// nothing parsed.
void BM_ReadAndSplitOnly(benchmark::State& state)
{
    Course& c = course();
    QStringList fields;
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString& name : c.names) {
            QFile file(c.context.sessionDataPath(name));
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("cannot open a log");
            foundation::WindowsLineReader reader(file);
            QString line;
            while (reader.readLine(line))
                total += gradebook::splitCsvLine(line, fields);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadAndSplitOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole course load with the logs read and scored on `workers` threads: one, and every
// core of the machine.
void BM_CourseLoad(benchmark::State& state)
{
    Course& c = course();
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gradebook::loadCourseSessions(c.services, workers);
        c.awards.clearParticipationAwards();
    }
    state.counters["sessions"] = c.data.sessionCount;
    state.counters["rows"] = c.data.studentCount;
}
BENCHMARK(BM_CourseLoad)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(std::max(1, static_cast<int>(std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One remote given to another student: every log is loaded, scored and rewritten, then the
// course is loaded once (the caller's second reload is left out).
void BM_UpdateAllSessionFiles(benchmark::State& state)
{
    Course& c = course();
    gradebook::loadCourseSessions(c.services);
    const QString remote = gradebook::remoteIdKey(QString::fromLatin1(remoteText(17)));
    for (auto _ : state) {
        const QStringList failed = gradebook::updateAllSessionFiles(c.services, remote, QStringLiteral("S10018"), false, true);
        if (!failed.isEmpty())
            state.SkipWithError("a log was not written");
        c.awards.clearParticipationAwards();
    }
}
BENCHMARK(BM_UpdateAllSessionFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

// One session of 1000 questions and 4000 voters, built in memory.
void BM_ScoreLoadedSession(benchmark::State& state)
{
    gradebook::NullProgress progress;
    gradebook::CourseParameters parameters(progress);
    gradebook::ParticipationAwardList awards;
    auto session = std::make_unique<gradebook::LoadedSession>();
    session->scoringSettings = {25, 1, 750, 1};
    session->questionCount = gradebook::LoadedSession::kMaxQuestions;
    for (int q = 1; q <= session->questionCount; ++q) {
        gradebook::QuestionRecord& row = session->question(q);
        row.title = QStringLiteral("Question %1").arg(q);
        row.logFileName = QStringLiteral("L1009281430.csv");
        row.points = {0, 0.5, 0.5, 1.5, 0.5, 0.5, 0};
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> answer(0, 7);
    for (int v = 1; v <= kRemotes; ++v) {
        gradebook::VoterRecord& voter = session->prepareVoter(v);
        voter.id = QStringLiteral("S%1").arg(10000 + v);
        voter.remote = QString::fromLatin1(remoteText(v));
        for (int q = 1; q <= session->questionCount; ++q)
            voter.question(q).answer = static_cast<gradebook::AnswerCode>(q % 50 == 0 ? 7 : answer(random) % 7);
    }
    session->voterCount = kRemotes;

    for (auto _ : state) {
        gradebook::scoreLoadedSession(*session, parameters, awards);
        benchmark::DoNotOptimize(session->question(0).average);
    }
}
BENCHMARK(BM_ScoreLoadedSession)->Unit(benchmark::kMillisecond);

// The unregistered remotes window's list on the loaded course with a quarter of its 4000 rows
// turned into unregistered remotes ("#" rows), beside the course load.
void BM_LoadGhostRemotes(benchmark::State& state)
{
    Course& c = course();
    gradebook::loadCourseSessions(c.services);
    auto data = std::make_unique<gradebook::CourseData>(c.data);
    for (int r = 1; r <= data->studentCount; r += 4)
        data->row(r).id = u'#' + gradebook::stripLeadingZeros(QString::fromLatin1(remoteText(r)));
    gradebook::GhostRemoteList list;
    for (auto _ : state) {
        list.loadGhostRemotes(*data);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["remotes"] = list.count();
}
BENCHMARK(BM_LoadGhostRemotes)->Unit(benchmark::kMicrosecond);

// What the "$" button does before its window shows: the unregistered students rebuilt from the
// table (a quarter of the rows roster students without votes, a quarter unregistered remotes)
// and the window's list of unregistered remotes, beside the course load.
void BM_BuildUnregisteredStudentsAndLoadGhostRemotes(benchmark::State& state)
{
    Course& c = course();
    gradebook::loadCourseSessions(c.services);
    auto data = std::make_unique<gradebook::CourseData>(c.data);
    for (int r = 1; r <= data->studentCount; r += 4) {
        data->row(r).id = u'#' + gradebook::stripLeadingZeros(QString::fromLatin1(remoteText(r)));
        if (r + 1 <= data->studentCount)
            data->row(r + 1).remote = QStringLiteral("Unregistered");
    }
    auto students = std::make_unique<gradebook::UnregisteredStudentList>();
    gradebook::GhostRemoteList list;
    for (auto _ : state) {
        gradebook::buildUnregisteredStudentList(*students, *data, c.roster, c.registrations);
        list.loadGhostRemotes(*data);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["remotes"] = list.count();
}
BENCHMARK(BM_BuildUnregisteredStudentsAndLoadGhostRemotes)->Unit(benchmark::kMicrosecond);

class IdleClock final : public platform::Clock {
public:
    [[nodiscard]] QDateTime now() const override { return {}; }
    [[nodiscard]] quint32 tickCount() const override { return 0; }
    void processEvents() override {}
    void waitUpTo(int) override {}
};

// The whole deletion of ticked remotes as the unregistered remotes window runs it: the
// registrations, every log rewritten once without their lines, the course reloaded. Each
// iteration deletes remotes that earlier ones left.
void deleteTickedRemotes(benchmark::State& state, int ticked)
{
    Course& c = course();
    static int nextRemote = 1;
    gradebook::GradebookState gradebookState(c.messages, c.progress);
    gradebookState.context = c.context;
    gradebookState.registrations.loadRemoteIdFile(c.context.remoteIdPath());
    IdleClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        gradebook::GhostRemotesPage page({gradebookState, c.messages, clock, c.progress, c.grid});
        for (int i = 0; i < ticked; ++i) {
            gradebook::GhostRemoteRecord& entry = page.list().at(i);
            entry.remote = QString::fromLatin1(remoteText(nextRemote++));
            entry.selected = true;
        }
        state.ResumeTiming();
        if (page.deleteTickedRemotes() != ticked)
            state.SkipWithError("the remotes were not deleted");
        gradebookState.awards.clearParticipationAwards();
    }
    state.counters["remotes"] = ticked;
}
void BM_DeleteOneTickedRemote(benchmark::State& state)
{
    deleteTickedRemotes(state, 1);
}
void BM_DeleteTwentyTickedRemotes(benchmark::State& state)
{
    deleteTickedRemotes(state, 20);
}
BENCHMARK(BM_DeleteOneTickedRemote)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DeleteTwentyTickedRemotes)->Unit(benchmark::kMillisecond)->Iterations(2);

long peakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The heap in use over every malloc arena, in kilobytes.
long heapInUseKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// The peak resident memory of a load on one worker, measured in a child process that starts
// from the generated course, so that the load on every core that follows in this process is
// measured from the same start. -1 when it cannot be measured.
long oneWorkerPeakKilobytes(Course& c)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        long peak = -1;
        if (resetPeakResidentMemory()) {
            gradebook::loadCourseSessions(c.services, 1);
            peak = residentKilobytes("VmHWM:");
        }
        const bool written = write(pipeEnds[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
        _exit(written ? 0 : 1); // the parent removes the course
    }
    close(pipeEnds[1]);
    long peak = -1;
    if (child < 0 || read(pipeEnds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak))
        peak = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return peak;
}

// The course load's peak resident memory on one worker and on every core, and the heap the
// participation awards of the whole course keep.
void printPeakResidentMemory()
{
    Course& c = course();
    const long beforeLoad = peakRssKilobytes();
    const long oneWorker = oneWorkerPeakKilobytes(c);
    gradebook::loadCourseSessions(c.services);
    const long allCores = peakRssKilobytes();
    const int awardCount = c.awards.size();
    const long withAwards = heapInUseKilobytes();
    c.awards.clearParticipationAwards();
    const long awardHeap = withAwards - heapInUseKilobytes();
    std::printf("sessions %d, rows %d\npeak RSS before the load %ld KB, after the load %ld KB (%d workers)\n"
                "peak RSS of the load on one worker %ld KB\nparticipation awards %d, their heap %ld KB\n",
                c.data.sessionCount, c.data.studentCount, beforeLoad, allCores,
                gradebook::SessionLogWorkers::machineWorkers(), oneWorker, awardCount, awardHeap);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--peak-rss") == 0) {
        printPeakResidentMemory();
        sharedCourse.reset();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the generated course (about half a gigabyte).
    sharedCourse.reset();
    return 0;
}
