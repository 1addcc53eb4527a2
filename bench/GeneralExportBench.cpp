// The general roster and grade export at full size: the general roster reader on a
// 4000-student Roster.txt beside a plain read-and-split of the same file (goal: within 2x),
// and the column-choice export of every session with every box ticked, on the gradebook
// benchmarks' course (99 sessions x 4000 students x 40 questions), beside the course load it is
// measured against (goal: within 1.5x the load).
//
//   general_export_bench    BM_GeneralRosterReadAndSplit, BM_GeneralRoster/<lf>, BM_CourseLoad,
//                           then BM_ColumnChoiceExportAllBoxes with its load_ratio counter

#include "bench/ExportBench.h"

#include "gradebook/reports_export/ColumnChoiceExport.h"
#include "gradebook/reports_export/GeneralRosterReader.h"

#include "foundation/ContextHelp.h"

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Screen.h"

#include <QImage>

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
    [[nodiscard]] bool translucentWindows() const override { return true; }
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
struct Program : ExportBenchCourse {
    Program()
    {
        writeCourse();
        fillRoster();
    }

    NoDesktop desktop;
    NoScreen screen;
    platform::SystemClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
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

// Roster.txt of the course's 4000 students under a comment line.
QByteArray generalRoster(const char* lineEnd)
{
    QByteArray text = QByteArray("! last name, first name, student ID") + lineEnd;
    for (int n = 1; n <= kRemotes; ++n)
        text += "Last " + QByteArray::number(n % 997) + ", First " + QByteArray::number(n) + ", S" +
                QByteArray::number(10000 + n) + lineEnd;
    return text;
}

// The roster files need no course: a folder of their own, one per line end.
struct RosterFiles : ExportBenchCourse {
    RosterFiles()
    {
        for (const bool lf : {false, true}) {
            QDir().mkpath(folder(lf));
            (void)foundation::saveWholeFile(rosterPath(lf), generalRoster(lf ? "\n" : "\r\n"));
        }
    }
    [[nodiscard]] QString folder(bool lf) const
    {
        return base + (lf ? QStringLiteral("/lf") : QStringLiteral("/crlf"));
    }
    [[nodiscard]] QString rosterPath(bool lf) const { return folder(lf) + QStringLiteral("/Roster.txt"); }

    const QString base = state.context.courseFolder;
};

RosterFiles& rosterFiles()
{
    static RosterFiles files;
    return files;
}

void BM_GeneralRosterReadAndSplit(benchmark::State& state)
{
    timeReadAndSplit(state, rosterFiles().rosterPath(state.range(0) != 0));
}
BENCHMARK(BM_GeneralRosterReadAndSplit)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GeneralRoster(benchmark::State& state)
{
    RosterFiles& files = rosterFiles();
    const bool lf = state.range(0) != 0;
    files.state.context.courseFolder = files.folder(lf);
    gradebook::GeneralRosterReader reader(files.state.roster, files.state.context, files.messages, {});
    int count = 0;
    for (auto _ : state) {
        files.state.roster.clear(); // as the roster intake does first
        count = reader.loadGeneralRoster(files.rosterPath(lf));
    }
    state.counters["students"] = count;
    if (count != kRemotes || files.messages.shown != 0)
        state.SkipWithError("the roster was not read whole");
}
BENCHMARK(BM_GeneralRoster)->ArgName("lf")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CourseLoad(benchmark::State& state)
{
    loadSeconds = timeCourseLoad(state, program());
}
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Export All with every box ticked: every session loaded and scored again, every row built and
// the file written whole.
void BM_ColumnChoiceExportAllBoxes(benchmark::State& state)
{
    Program& p = program();
    if (p.state.course.sessionCount == 0)
        p.load();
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

// The generated course (about half a gigabyte) goes with its folder when the program ends.
BENCHMARK_MAIN();
