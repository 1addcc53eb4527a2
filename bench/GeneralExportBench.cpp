// The general grade export at full size: the column-choice export of every session with every
// box ticked, on the gradebook benchmarks' course (99 sessions x 4000 students x 40 questions),
// beside the course load it is measured against (goal: within 1.5x the load).
//
//   general_export_bench    BM_CourseLoad, then BM_ColumnChoiceExportAllBoxes with its
//                           load_ratio counter

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/reports_export/ColumnChoiceExport.h"

#include "foundation/ContextHelp.h"

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Processes.h"
#include "platform/Screen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace gradebookbench;

class NoDesktop final : public platform::Desktop {
public:
    bool openUrl(const QString&) override { return false; }
    bool openFile(const QString&) override { return false; }
};

class NoScreen final : public platform::Screen {
public:
    [[nodiscard]] QSize size() const override { return {1920, 1080}; }
    [[nodiscard]] int logicalDpi() const override { return 96; }
    [[nodiscard]] QImage grab() const override { return {}; }
};

// Every box ticked, Export left by its button.
class AllBoxes final : public gradebook::ExportColumnsDialog {
public:
    void exec() override {}
    [[nodiscard]] gradebook::ExportColumnsChoice choice() const override
    {
        return gradebook::ExportColumnsChoice::Export;
    }
    [[nodiscard]] gradebook::ExportColumnOptions columns() const override
    {
        return gradebook::ExportColumnOptions::all(true);
    }
};

// The course with a roster of its 4000 students and Lectorbridge installed beside the program.
struct Program {
    Program()
    {
        state.dataRoot = dir.path();
        state.context.courseFolder = dir.path() + QStringLiteral("/Classes/Bench");
        state.context.appFolder = dir.path() + QStringLiteral("/app");
        QDir().mkpath(state.context.courseFolder + QStringLiteral("/SessionData"));
        QDir().mkpath(state.context.appFolder);
        for (const char* name : {"lectorbridge", "Lectorbridge.xml"}) {
            QFile file(state.context.appFolder + u'/' + QLatin1String(name));
            (void)file.open(QIODevice::WriteOnly);
        }
        (void)writeBenchCourse(state.context);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        for (int n = 1; n <= kRemotes; ++n)
            state.roster.setRosterNames(QStringLiteral("S%1").arg(10000 + n), QStringLiteral("First %1").arg(n),
                                        QStringLiteral("Last %1").arg(n % 997));
    }

    QTemporaryDir dir;
    SilentMessages messages;
    gradebook::NullProgress progress;
    NoDesktop desktop;
    platform::QtProcesses processes;
    NoScreen screen;
    platform::SystemClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    gradebook::GradebookState state{messages, progress};
    gradebook::GradebookServices services{messages, desktop, processes, screen, clock, help, progress};
};

std::unique_ptr<Program> sharedProgram;
double loadSeconds = 0; // the mean course load of this run

Program& program()
{
    if (!sharedProgram)
        sharedProgram = std::make_unique<Program>();
    return *sharedProgram;
}

void BM_CourseLoad(benchmark::State& state)
{
    Program& p = program();
    gradebook::NullCourseGrid grid;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gradebook::CourseServices services = p.state.courseServices(p.progress, p.messages, grid);
        gradebook::loadCourseSessions(services);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        p.state.awards.clearParticipationAwards();
    }
    loadSeconds = total / runs;
    state.counters["sessions"] = p.state.course.sessionCount;
    state.counters["rows"] = p.state.course.studentCount;
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Export All with every box ticked: every session loaded and scored again, every row built and
// the file written whole.
void BM_ColumnChoiceExportAllBoxes(benchmark::State& state)
{
    Program& p = program();
    if (p.state.course.sessionCount == 0) {
        gradebook::NullCourseGrid grid;
        gradebook::CourseServices services = p.state.courseServices(p.progress, p.messages, grid);
        gradebook::loadCourseSessions(services);
    }
    p.state.window.fullUpload = true;
    const QString target = p.state.context.courseFolder + QStringLiteral("/UploadFile.csv");
    gradebook::ColumnChoiceExport exporter(
        p.state, p.services,
        {[] { return std::make_unique<AllBoxes>(); }, [&target](const QString&, const QString&) { return target; }});
    p.messages.shown = 0;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QString path = target;
        exporter.exportUploadFile(path);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    if (p.messages.shown != runs)
        state.SkipWithError("the export did not complete");
    state.counters["load_ratio"] = loadSeconds > 0 ? total / runs / loadSeconds : 0;
    state.counters["file_MB"] = static_cast<double>(QFile(target).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ColumnChoiceExportAllBoxes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedProgram.reset(); // removes the generated course
    return 0;
}
