// The WebCT and Sakai roster readers and grade exporters at full size.
//
//   webct_sakai_bench   each roster reader on a 4000-student file beside a plain read-and-split
//                       of the same file (goal: within 2x), and each exporter with Lectorbridge
//                       installed on the 99 sessions x 4000 students x 40 questions course
//                       beside that course's load (goal: within 1.5x)

#include "bench/ExportBench.h"

#include "gradebook/reports_export/SakaiGradeExporter.h"
#include "gradebook/reports_export/SakaiRosterReader.h"
#include "gradebook/reports_export/WebCtGradeExporter.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include <memory>

namespace {

using namespace gradebookbench;

// The class list and the Sakai gradebook file of the course's 4000 students.
QByteArray classList()
{
    QByteArray text = "Last Name,First Name,User ID,Email\n";
    for (int n = 1; n <= kRemotes; ++n)
        text += "Last " + QByteArray::number(n % 997) + ",First " + QByteArray::number(n) + ",S" +
                QByteArray::number(10000 + n) + ",s" + QByteArray::number(n) + "@example.edu\n";
    return text;
}

QByteArray sakaiGradebook()
{
    QByteArray text = "Student ID,Student Name,Quiz 1,Quiz 2\r\n";
    for (int n = 1; n <= kRemotes; ++n)
        text += "S" + QByteArray::number(10000 + n) + ",\"Last " + QByteArray::number(n % 997) + ", First " +
                QByteArray::number(n) + "\",8,7.5\r\n";
    return text;
}

struct Bench : ExportBenchCourse {
    Bench()
    {
        (void)foundation::saveWholeFile(path(QStringLiteral("class.txt")), classList());
        (void)foundation::saveWholeFile(path(QStringLiteral("sakaigradebook.csv")), sakaiGradebook());
    }
};

std::unique_ptr<Bench> shared;

Bench& bench()
{
    if (!shared)
        shared = std::make_unique<Bench>();
    return *shared;
}

void BM_ClassListReadAndSplit(benchmark::State& state)
{
    timeReadAndSplit(state, bench().path(QStringLiteral("class.txt")));
}
BENCHMARK(BM_ClassListReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_WebCtRosterReader(benchmark::State& state)
{
    Bench& b = bench();
    gradebook::WebCtRosterReader reader(b.state, b.messages, b.processes);
    int count = 0;
    for (auto _ : state)
        count = reader.loadWebCtCeRoster(); // it empties the roster itself
    if (count != kRemotes)
        state.SkipWithError("the class list was not read whole");
}
BENCHMARK(BM_WebCtRosterReader)->Unit(benchmark::kMillisecond);

void BM_SakaiGradebookReadAndSplit(benchmark::State& state)
{
    timeReadAndSplit(state, bench().path(QStringLiteral("sakaigradebook.csv")));
}
BENCHMARK(BM_SakaiGradebookReadAndSplit)->Unit(benchmark::kMillisecond);

void BM_SakaiRosterReader(benchmark::State& state)
{
    Bench& b = bench();
    gradebook::SakaiRosterReader reader(b.state, b.messages, b.processes);
    int count = 0;
    for (auto _ : state) {
        b.state.roster.clear(); // as the intake and the exporter do first
        count = reader.loadSakaiRoster();
    }
    if (count != kRemotes + 1)
        state.SkipWithError("the Sakai file was not read whole");
}
BENCHMARK(BM_SakaiRosterReader)->Unit(benchmark::kMillisecond);

// The course load the exporters are measured against.
void BM_CourseLoad(benchmark::State& state)
{
    timeCourseLoad(state, bench());
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Export All with Lectorbridge installed: the roster read again, every session scored for its
// column title, the file written and the upload started.
template <typename Export>
void exportAll(benchmark::State& state, Export run)
{
    Bench& b = bench();
    b.load();
    b.state.window.fullUpload = true;
    const QString upload = b.state.context.courseFolder + QStringLiteral("/UploadFile.csv");
    for (auto _ : state) {
        run(b);
        b.state.awards.clearParticipationAwards();
    }
    state.counters["file_KB"] = double(QFile(upload).size()) / 1024.0;
    if (b.processes.started == 0)
        state.SkipWithError("the upload was not started");
}

void BM_WebCtExportAll(benchmark::State& state)
{
    exportAll(state, [](Bench& b) {
        gradebook::WebCtGradeExporter(b.state, b.messages, b.processes).exportWebCtCeGrades();
    });
}
BENCHMARK(BM_WebCtExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SakaiExportAll(benchmark::State& state)
{
    exportAll(state, [](Bench& b) {
        gradebook::SakaiGradeExporter(b.state, b.messages, b.processes).exportSakaiGrades();
    });
}
BENCHMARK(BM_SakaiExportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
