// The ANGEL and Desire2Learn roster readers and grade uploads at full size, on the gradebook
// benchmarks' course (99 sessions x 4000 students x 40 questions), with Lectorbridge installed
// (its program and settings file in the program folder, started through a process double).
//
//   BM_CourseLoad                    the course load the exports are measured against
//   BM_AngelExport, BM_D2LExport     Export All: goal within 1.5x the course load
//   BM_ReadAndSplit/<file>/<lf>      a plain read of the roster file, cut into lines and fields
//   BM_AngelRoster/<lf>, BM_D2LRoster/<lf>
//                                    the reader on the same 4000 students: goal within 2x that
//                                    read (lf 1: lines end in bare line feeds, 0: in CR LF)

#include "bench/ExportBench.h"

#include "gradebook/reports_export/AngelGradeExporter.h"
#include "gradebook/reports_export/AngelRosterReader.h"
#include "gradebook/reports_export/Desire2LearnGradeExporter.h"
#include "gradebook/reports_export/Desire2LearnRosterReader.h"

#include "foundation/RosterFiles.h"

#include <memory>

namespace {

using namespace gradebookbench;

QByteArray angelRoster(const char* lineEnd)
{
    QByteArray file = QByteArray("\"Name\",\"User ID\",\"Login Name\",\"Overall\",\"Quiz 1\"") + lineEnd;
    for (int n = 1; n <= kRemotes; ++n) {
        file += "\"Last " + QByteArray::number(n % 997) + ", First " + QByteArray::number(n) + "\",u" +
                QByteArray::number(n) + ",S" + QByteArray::number(10000 + n) + ",88,8" + lineEnd;
    }
    return file;
}

QByteArray d2lRoster(const char* lineEnd)
{
    QByteArray file = QByteArray("OrgDefinedID,Username,Last Name,First Name,Quiz 1 Points Grade,End-of-Line Indicator") +
                      lineEnd;
    for (int n = 1; n <= kRemotes; ++n) {
        file += "#" + QByteArray::number(n) + ",S" + QByteArray::number(10000 + n) + ",Last " +
                QByteArray::number(n % 997) + ",First " + QByteArray::number(n) + ",8,#" + lineEnd;
    }
    return file;
}

std::unique_ptr<ExportBenchCourse> sharedCourse;

ExportBenchCourse& course()
{
    if (!sharedCourse) {
        sharedCourse = std::make_unique<ExportBenchCourse>();
        sharedCourse->load();
        sharedCourse->state.window.fullUpload = true;
    }
    return *sharedCourse;
}

void BM_CourseLoad(benchmark::State& state)
{
    ExportBenchCourse& c = course();
    timeCourseLoad(state, c);
    if (c.state.course.row(1).id.startsWith(u'#'))
        state.SkipWithError("the remotes are not registered to the students");
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AngelExport(benchmark::State& state)
{
    ExportBenchCourse& c = course();
    (void)foundation::saveWholeFile(c.path(QStringLiteral("gradebook.csv")), angelRoster("\r\n"));
    gradebook::AngelRosterReader reader(c.state, c.messages, c.processes);
    gradebook::AngelGradeExporter exporter(c.state, c.messages, c.processes, reader);
    for (auto _ : state)
        exporter.exportAngelGrades();
    state.counters["upload_KB"] = double(QFile(c.path(QStringLiteral("UploadFile.csv"))).size()) / 1024.0;
    if (c.processes.started == 0)
        state.SkipWithError("the upload was not started");
}
BENCHMARK(BM_AngelExport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_D2LExport(benchmark::State& state)
{
    ExportBenchCourse& c = course();
    (void)foundation::saveWholeFile(c.path(QStringLiteral("gradesexport.csv")), d2lRoster("\r\n"));
    gradebook::Desire2LearnRosterReader reader(c.state, c.messages, c.processes);
    gradebook::Desire2LearnGradeExporter exporter(c.state, c.messages, c.processes, reader);
    for (auto _ : state)
        exporter.exportD2LGrades();
    if (c.processes.started == 0)
        state.SkipWithError("the upload was not started");
    state.counters["upload_KB"] = double(QFile(c.path(QStringLiteral("UploadFile.csv"))).size()) / 1024.0;
}
BENCHMARK(BM_D2LExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The roster files live in a course of their own: the readers need no session.
struct RosterFiles : ExportBenchCourse {
    RosterFiles()
    {
        QDir(dir.path()).mkpath(QStringLiteral("lf"));
        QDir(dir.path()).mkpath(QStringLiteral("crlf"));
        for (const bool lf : {false, true}) {
            (void)foundation::saveWholeFile(angelPath(lf), angelRoster(lf ? "\n" : "\r\n"));
            (void)foundation::saveWholeFile(d2lPath(lf), d2lRoster(lf ? "\n" : "\r\n"));
        }
    }
    [[nodiscard]] QString angelPath(bool lf) const { return dir.path() + (lf ? "/lf/gradebook.csv" : "/crlf/gradebook.csv"); }
    [[nodiscard]] QString d2lPath(bool lf) const
    {
        return dir.path() + (lf ? "/lf/gradesexport.csv" : "/crlf/gradesexport.csv");
    }
    void enter(bool lf) { state.context.courseFolder = dir.path() + (lf ? "/lf" : "/crlf"); }
};

RosterFiles& rosterFiles()
{
    static RosterFiles files;
    return files;
}

// The floor: the file read, decoded, cut into lines and each line cut at commas.
void BM_ReadAndSplit(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(1) != 0;
    timeReadAndSplit(state, state.range(0) == 0 ? files.angelPath(lf) : files.d2lPath(lf));
}
BENCHMARK(BM_ReadAndSplit)->ArgNames({"d2l", "lf"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_AngelRoster(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    files.enter(state.range(0) != 0);
    gradebook::AngelRosterReader reader(files.state, files.messages, files.processes);
    int count = 0;
    for (auto _ : state)
        count = reader.loadAngelRoster();
    if (count != kRemotes + 1)
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_AngelRoster)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_D2LRoster(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    files.enter(state.range(0) != 0);
    gradebook::Desire2LearnRosterReader reader(files.state, files.messages, files.processes);
    int count = 0;
    for (auto _ : state) {
        files.state.roster.clear();
        count = reader.loadD2LRoster();
    }
    if (count != kRemotes)
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_D2LRoster)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Where a reader's time goes: the shared Desire2Learn reading of the same text alone (the
// roster table's own storing is blackboard_bench's BM_RosterTableStoreOnly).
void BM_D2LRowsOnly(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(0) != 0;
    QFile file(files.d2lPath(lf));
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot open the roster");
    const QString text = foundation::fromAnsi(file.readAll());
    for (auto _ : state) {
        const foundation::RosterRows rows =
            lf ? foundation::readDesire2LearnFirstLine(text) : foundation::readDesire2LearnLines(text);
        benchmark::DoNotOptimize(rows.students.data());
    }
}
BENCHMARK(BM_D2LRowsOnly)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// The generated course (about half a gigabyte) goes with its folder when the program ends.
BENCHMARK_MAIN();
