// The Blackboard roster and grade upload at full size: a 4000-student gb_export.csv in both
// layouts, and the uploads of the 99 sessions x 4000 students x 40 questions course with
// Lectorbridge installed (so every column title scores its log for the points).
//
// Goals: the roster reader within 2x a plain read-and-split of the same file
// (BM_RosterReadAndSplitVersion8/6); each exporter within 1.5x the course load (BM_CourseLoad).
// BM_BlackboardRosterParseOnly and BM_RosterTableStoreOnly split the reader's time into its
// own parsing and the roster table's storing, which every roster reader pays alike.

#include "bench/ExportBench.h"

#include "gradebook/reports_export/BlackboardGradeExporter.h"
#include "gradebook/reports_export/BlackboardRosterReader.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace gradebookbench;

QByteArray rosterFile(gradebook::BlackboardLayout layout)
{
    QByteArray bytes = layout == gradebook::BlackboardLayout::Version8
                           ? "\"Last Name\",\"First Name\",\"Username\",\"Student ID\",\"Quiz 1 [Total Pts: 10]\"\r\n"
                           : "\"Last Name, First Name (Username)\",\"Quiz 1 [Total Pts: 10]\"\r\n";
    for (int n = 1; n <= kRemotes; ++n) {
        const QByteArray number = QByteArray::number(10000 + n);
        if (layout == gradebook::BlackboardLayout::Version8)
            bytes += "\"Last " + number + "\",\"First " + number + "\",\"S" + number + "\",\"" + number + "\",\"7\"\r\n";
        else
            bytes += "\"Last " + number + ", First " + number + " (S" + number + ")\",\"7\"\r\n";
    }
    return bytes;
}

struct Bench : ExportBenchCourse {
    void useRoster(gradebook::BlackboardLayout layout)
    {
        (void)foundation::saveWholeFile(rosterPath(), rosterFile(layout));
    }
    [[nodiscard]] QString rosterPath() const { return path(QStringLiteral("gb_export.csv")); }

    gradebook::BlackboardRosterReader reader{state, messages, processes};
    gradebook::BlackboardGradeExporter exporter{state, reader, messages, processes};
};

std::unique_ptr<Bench> shared;
std::unique_ptr<Bench> sharedRosterOnly;

// The course is generated once, for the benchmarks that need it.
Bench& bench()
{
    if (!shared) {
        shared = std::make_unique<Bench>();
        shared->load();
        shared->state.window.fullUpload = true;
    }
    return *shared;
}

Bench& rosterBench()
{
    if (!sharedRosterOnly)
        sharedRosterOnly = std::make_unique<Bench>();
    return *sharedRosterOnly;
}

void readAndSplit(benchmark::State& state, gradebook::BlackboardLayout layout)
{
    Bench& b = rosterBench();
    b.useRoster(layout);
    timeReadAndSplit(state, b.rosterPath());
}
void BM_RosterReadAndSplitVersion8(benchmark::State& state)
{
    readAndSplit(state, gradebook::BlackboardLayout::Version8);
}
void BM_RosterReadAndSplitVersion6(benchmark::State& state)
{
    readAndSplit(state, gradebook::BlackboardLayout::Version6To73);
}
BENCHMARK(BM_RosterReadAndSplitVersion8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RosterReadAndSplitVersion6)->Unit(benchmark::kMicrosecond);

// What any roster reader pays to store 4000 students in the roster table, beside the floor.
void BM_RosterTableStoreOnly(benchmark::State& state)
{
    Bench& b = rosterBench();
    std::vector<std::array<QString, 3>> students;
    for (int n = 1; n <= kRemotes; ++n) {
        const QString number = QString::number(10000 + n);
        students.push_back({u'S' + number, QStringLiteral("First ") + number, QStringLiteral("Last ") + number});
    }
    for (auto _ : state) {
        b.state.roster.clear();
        for (const auto& [id, first, last] : students)
            b.state.roster.setRosterNames(id, first, last);
    }
}
BENCHMARK(BM_RosterTableStoreOnly)->Unit(benchmark::kMicrosecond);

// The reader's own share: the file's bytes parsed, nothing stored.
void BM_BlackboardRosterParseOnly(benchmark::State& state)
{
    Bench& b = rosterBench();
    b.useRoster(gradebook::BlackboardLayout::Version8);
    QFile file(b.rosterPath());
    (void)file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    gradebook::BlackboardRosterRead read;
    for (auto _ : state) {
        gradebook::BlackboardRosterReader::readJoinedText(text, read);
        if (read.outcome == gradebook::BlackboardRosterRead::Outcome::Nobody)
            gradebook::BlackboardRosterReader::readLines(text, read);
        benchmark::DoNotOptimize(read.students.size());
    }
}
BENCHMARK(BM_BlackboardRosterParseOnly)->Unit(benchmark::kMicrosecond);

void rosterRead(benchmark::State& state, gradebook::BlackboardLayout layout)
{
    Bench& b = rosterBench();
    b.useRoster(layout);
    for (auto _ : state) {
        b.state.roster.clear();
        if (b.reader.loadBlackboardRoster() != kRemotes + 1)
            state.SkipWithError("the roster was not read");
    }
}
void BM_BlackboardRosterVersion8(benchmark::State& state)
{
    rosterRead(state, gradebook::BlackboardLayout::Version8);
}
void BM_BlackboardRosterVersion6(benchmark::State& state)
{
    rosterRead(state, gradebook::BlackboardLayout::Version6To73);
}
BENCHMARK(BM_BlackboardRosterVersion8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlackboardRosterVersion6)->Unit(benchmark::kMicrosecond);

// The exporters' goal is measured against this.
void BM_CourseLoad(benchmark::State& state)
{
    timeCourseLoad(state, bench());
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void exportAll(benchmark::State& state, gradebook::BlackboardLayout layout)
{
    Bench& b = bench();
    b.useRoster(layout);
    for (auto _ : state) {
        const int shown = b.messages.shown;
        if (layout == gradebook::BlackboardLayout::Version8)
            b.exporter.exportBlackboard8Grades();
        else
            b.exporter.exportBlackboardGrades();
        if (b.messages.shown != shown + 1)
            state.SkipWithError("the export did not end with its confirmation");
    }
    QFile upload(b.state.context.courseFolder + QStringLiteral("/UploadFile.csv"));
    state.counters["bytes"] = double(upload.size());
}
void BM_ExportBlackboardGrades(benchmark::State& state)
{
    exportAll(state, gradebook::BlackboardLayout::Version6To73);
}
void BM_ExportBlackboard8Grades(benchmark::State& state)
{
    exportAll(state, gradebook::BlackboardLayout::Version8);
}
BENCHMARK(BM_ExportBlackboardGrades)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportBlackboard8Grades)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
