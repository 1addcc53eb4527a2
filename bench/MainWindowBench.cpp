// The gradebook's main window on the benchmarks' full-size course (99 sessions x 4000
// students, bench/GradebookBenchCourse.h), each measure beside the course load of the same
// run:
//   BM_CourseLoad                 the course load alone (loadCourseSessions), the yardstick
//   BM_MainWindowCourseOpen       the window built and its whole course open (goal: within
//                                 1.25x the load)
//   BM_UpdateTableLastPage        one redraw of the last page of sessions and rows (goal:
//                                 under 1/1000 of the load)
//   BM_ResortByDisplayName        a new choice in cmbDisplayName: sort and redraw (goal:
//                                 under 1/50 of the load)
// Each measure reports load_ratio, its mean time over the load's. Runs offscreen.

#include "bench/GradebookBenchCourse.h"

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/CmsRosterLoader.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/MainWindowActions.h"
#include "gradebook/main_window/widgets/MainWindow.h"

#include "foundation/ContextHelp.h"

#include "platform/Clock.h"
#include "platform/Processes.h"
#include "platform/widgets/QtDesktop.h"
#include "platform/widgets/QtScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace gradebookbench;

// The roster the course's students come from, as the roster readers would fill it.
class BenchRosterLoader final : public gradebook::CmsRosterLoader {
public:
    explicit BenchRosterLoader(gradebook::RosterTable& roster) : roster_(roster) {}
    // The path argument is ignored and the same roster is made on each call. Last names repeat
    // every 997 students, so students 1, 998 and 1995 are all "Last 1" and a sort by name meets
    // ties that only the first name or the ID can break.
    void loadCmsRoster(const QString&, gradebook::MainWindowState& window) override
    {
        window.cmsCaption = QStringLiteral("General");
        window.cmsTag = QStringLiteral("GENERAL");
        roster_.clear();
        for (int n = 1; n <= kRemotes; ++n)
            roster_.setRosterNames(QStringLiteral("S%1").arg(10000 + n), QStringLiteral("First %1").arg(n),
                                   QStringLiteral("Last %1").arg(n % 997));
    }

private:
    gradebook::RosterTable& roster_;
};

// Every measure does nothing of its own in its actions.
class NoActions final : public gradebook::MainWindowActions {
public:
    void setScores(int) override {}
    void editStudent(int) override {}
    void viewUnregistered() override {}
    std::optional<QString> editSession(int) override { return std::nullopt; }
    void exportFlagClicked(int, bool) override {}
    void exportAll() override {}
    void exportSelected() override {}
    void runReports() override {}
    void syncWebRegistrations() override {}
    void help(const QString&) override {}
    void exitProgram() override {}
    void returnToChooser() override {}
};

// The program's state and seams over the generated course.
struct Program {
    // The body runs once all members exist, so dir already names a real folder here. The
    // SessionData folder is made before writeBenchCourse is called on the course folder.
    Program()
    {
        state.dataRoot = dir.path();
        state.context.courseFolder = dir.path() + QStringLiteral("/Classes/Bench");
        QDir().mkpath(state.context.courseFolder + QStringLiteral("/SessionData"));
        (void)writeBenchCourse(state.context);
    }

    // Declaration order matters from here on: members are built top down and destroyed in reverse.
    // State takes messages and progress, help takes desktop, services takes most of the others,
    // and roster binds to state.roster, so each must stand below what it refers to.
    QTemporaryDir dir;
    SilentMessages messages;
    gradebook::NullProgress progress;
    platform::QtDesktop desktop;
    platform::QtProcesses processes;
    platform::QtScreen screen;
    platform::SystemClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    gradebook::GradebookState state{messages, progress};
    gradebook::GradebookServices services{messages, desktop, processes, screen, clock, help, progress};
    BenchRosterLoader roster{state.roster};
    NoActions actions;
};

// One program serves every measure, so the course is written once and whatever a measure leaves in
// the state is met by the next.
std::unique_ptr<Program> sharedProgram;
// Stays 0 until BM_CourseLoad has finished.
double loadSeconds = 0; // the mean course load of this run

Program& program()
{
    if (!sharedProgram)
        sharedProgram = std::make_unique<Program>();
    return *sharedProgram;
}

// Takes seconds per run, not a total: 2.4 s against a load of 2 s gives 1.2. When a filter leaves
// out BM_CourseLoad there is no yardstick, and the ratio is reported as 0 instead of dividing by
// zero.
void reportRatio(benchmark::State& state, double seconds)
{
    state.counters["load_ratio"] = loadSeconds > 0 ? seconds / loadSeconds : 0;
}

// The roster loader is set before openCourse, so that the opening finds the generated roster.
std::unique_ptr<gradebook::MainWindow> openWindow(Program& p)
{
    auto window = std::make_unique<gradebook::MainWindow>(p.state, p.services, p.actions, gradebook::MainLayout::Normal);
    window->setProgramVersion({5, 5, 0});
    window->setRosterLoader(p.roster);
    window->openCourse();
    return window;
}

void BM_CourseLoad(benchmark::State& state)
{
    Program& p = program();
    gradebook::MainWindowState window;
    // Roster and registrations are filled once, outside the loop, so the yardstick holds the
    // session load alone. The local window state only receives the caption and tag.
    p.roster.loadCmsRoster(QString(), window);
    p.state.registrations.loadRemoteIdFile(p.state.context.remoteIdPath());
    gradebook::NullCourseGrid grid;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // Timed by hand because the later measures need the mean as a number, which the benchmark
        // library does not hand back to the function. The clock is read before the awards are
        // cleared, so clearing stays out of load_ratio.
        const auto start = std::chrono::steady_clock::now();
        gradebook::CourseServices services = p.state.courseServices(p.progress, p.messages, grid);
        gradebook::loadCourseSessions(services);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        // Empties the awards so that the next load does not start with those of this one.
        p.state.awards.clearParticipationAwards();
    }
    loadSeconds = total / runs;
    state.counters["sessions"] = p.state.course.sessionCount;
    state.counters["rows"] = p.state.course.studentCount;
}
// Registered first because benchmarks run in the order of registration by default, and the other
// three divide by its result.
BENCHMARK(BM_CourseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MainWindowCourseOpen(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<gradebook::MainWindow> window = openWindow(p);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        // Destroyed by hand while the timing is paused; left to the end of the scope, the teardown
        // would count in the library's time.
        window.reset();
        p.state.awards.clearParticipationAwards();
        state.ResumeTiming();
    }
    reportRatio(state, total / runs);
}
BENCHMARK(BM_MainWindowCourseOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateTableLastPage(benchmark::State& state)
{
    Program& p = program();
    std::unique_ptr<gradebook::MainWindow> window = openWindow(p);
    // Found by its Qt object name, which must match the one the window gives the scroll bar.
    auto* rows = window->findChild<QScrollBar*>(QStringLiteral("vscrlStudent"));
    // Scrolled before the clock starts, so any redraw the move sets off is not counted.
    rows->setValue(rows->maximum());
    const auto start = std::chrono::steady_clock::now();
    int64_t runs = 0;
    for (auto _ : state) {
        window->updateTable();
        ++runs;
    }
    // The library chooses the number of runs here, so the mean is taken over the counted ones:
    // 2000 redraws in 1 s are 0.0005 s each.
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    reportRatio(state, each);
    state.counters["page"] = p.state.window.pageNumber;
}
BENCHMARK(BM_UpdateTableLastPage)->Unit(benchmark::kMicrosecond);

void BM_ResortByDisplayName(benchmark::State& state)
{
    Program& p = program();
    std::unique_ptr<gradebook::MainWindow> window = openWindow(p);
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("cmbDisplayName"));
    const auto start = std::chrono::steady_clock::now();
    int64_t runs = 0;
    for (auto _ : state) {
        // Flips between entries 0 and 1, since setting the current index again would signal no
        // change and nothing would be sorted. This relies on the box standing at 0 or 1 at the
        // start.
        choice->setCurrentIndex(1 - choice->currentIndex());
        ++runs;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
    reportRatio(state, each);
}
BENCHMARK(BM_ResortByDisplayName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, as that is when Qt picks its platform plugin. A value
    // already in the environment is kept, so the run can be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argv first, then the benchmark library takes its own;
    // whatever is left is unknown and ends the run before a course is written.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released while the QApplication still lives; as a global it would otherwise outlast app, and
    // its Qt members with it.
    sharedProgram.reset();
    return 0;
}
