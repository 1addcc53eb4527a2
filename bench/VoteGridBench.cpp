// The vote grid under load, each figure against a goal given as a ratio:
// - the receiver tick's largest burst into a 4000-remote session with the real grid (loaded,
//   shown, offscreen) within 2x of the same tick with the indexed double;
// - per vote, the receiver's look-up and the web-vote merge (captions, look-up, colour) at 4000
//   voters within 2x of the same at 400;
// - a page turn and a relayout at 4000 voters within 2x of the same at 30.
// Every case lets the window paint what it was asked to, as the event loop would.
#include "bench/RunningPoll.h"

#include "platform/Clock.h"
#include "platform/Screen.h"
#include "polling/results/widgets/VoteGridWidget.h"
#include "polling/results/widgets/VoteGridWindow.h"
#include "polling/session_window/LoadedWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// The fixed size and density keep the grid's surroundings the same on whatever machine runs the
// bench. A caller of grab() gets a null image.
class BenchScreen final : public platform::Screen {
public:
    [[nodiscard]] QSize size() const override { return {1920, 1080}; }
    [[nodiscard]] int logicalDpi() const override { return 96; }
    [[nodiscard]] QImage grab() const override { return {}; }
    [[nodiscard]] bool translucentWindows() const override { return true; }
};

// Handles the events already posted, paint requests among them, and returns when none is left.
// Without it inside a timed loop, requests would merge or wait, and the cost of painting would
// drop out of the figure.
void letWindowsPaint()
{
    QCoreApplication::processEvents();
}

// --- The receiver tick ---

void runTicks(benchmark::State& state, bench::RunningPoll& running)
{
    for (auto _ : state) {
        running.tick.onTick();
        letWindowsPaint();
        // The library picks the number of iterations, so a long run can reach kLastEntry; the
        // statistics start again there.
        if (running.ticks.count >= polling::TickStatistics::kLastEntry)
            running.ticks.reset(0);
    }
    // Set once after the loop: a plain counter is reported as it stands, not divided by the
    // iterations.
    state.counters["votes_per_tick"] = bench::kReportsPerBurst * bench::kVotesPerReport;
}

void BM_TickIndexedDouble(benchmark::State& state)
{
    // No grid factory is passed, so the session keeps its double. This run is the reference that
    // main divides the real grid's time by.
    bench::RunningPoll running(false, false);
    runTicks(state, running);
}

void BM_TickRealGrid(benchmark::State& state)
{
    // The screen and the window list are declared before the poll, so they are destroyed after it
    // and outlive the window that is given them.
    BenchScreen screen;
    polling::LoadedWindows loaded;
    bench::RunningPoll running(false, false, [&](bench::RunningPoll& poll) {
        return std::make_unique<polling::VoteGridWindow>(
            polling::VoteGridWindow::Services{.state = poll.pollState,
                                              .session = poll.model,
                                              .course = poll.config,
                                              .registrations = poll.registrations,
                                              .screen = screen,
                                              .clock = poll.clock,
                                              .loadedWindows = &loaded});
    });
    // Showing and painting once before the loop keeps the window's first paint out of the timed
    // ticks.
    running.grid.setVisible(true);
    letWindowsPaint();
    runTicks(state, running);
    // Closes the window while the poll, the screen and the window list it was given still exist.
    running.grid.unload();
}

BENCHMARK(BM_TickIndexedDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickRealGrid)->Unit(benchmark::kMillisecond);

// --- Per vote, at 400 and 4000 voters ---

// A session of `voters` remotes whose cells the grid, shown, has captioned.
struct GridSession {
    // The identities and the voter count go into the model before updateValues() captions the
    // cells from it. The texts kept in captions are the ones the loops later write or look up, so
    // they must be built the way the grid builds its own.
    explicit GridSession(int voters) : config({}, openCourse)
    {
        config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
        config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
        for (int slot = 1; slot <= voters; ++slot) {
            model.setVoterIdentity(slot, remoteOf(slot));
            captions.push_back(foundation::padRemoteId(foundation::formatRemoteId(remoteOf(slot))));
        }
        model.voterCount = voters;
        grid.setVisible(true);
        grid.updateValues();
        letWindowsPaint();
    }
    ~GridSession() { grid.unload(); }
    // Slots count from 1, so slot 1 is remote 0x100001 and its text is captions[0].
    static qint32 remoteOf(int slot) { return 0x100000 + slot; }

    // The order of the members matters: openCourse is built before config and registrations, which
    // take it, and the grid comes last because its services name the members above it. Destruction
    // runs the other way, so the grid goes first.
    platform::SystemClock clock;
    BenchScreen screen;
    bench::NoBoxes boxes;
    foundation::OpenCourse openCourse;
    polling::PollState pollState;
    polling::SessionModel model;
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, openCourse};
    std::vector<QString> captions; // slot - 1
    polling::VoteGridWindow grid{{.state = pollState,
                                  .session = model,
                                  .course = config,
                                  .registrations = registrations,
                                  .screen = screen,
                                  .clock = clock}};
};

// The voters vote in a fixed spread over the whole class.
int nextVoter(int& step, int voters)
{
    // 7919 is prime and divides neither 400 nor 4000, so each voter comes up once before one
    // repeats. With 400 voters, step 0 becomes 319 (voter 320), then 8238 % 400 = 238 (voter 239).
    step = (step + 7919) % voters;
    return step + 1;
}

// One iteration is one vote: find the cell by the remote's number, write its caption, then colour
// it from the colour it has now. The answer, 1 + voter % 5, stays within 1 to 5 and is the same at
// each visit of a voter; voter 239 gives 5.
void BM_ProcessVoteLookup(benchmark::State& state)
{
    const int voters = static_cast<int>(state.range(0));
    GridSession session(voters);
    int step = 0;
    for (auto _ : state) {
        const int voter = nextVoter(step, voters);
        const int cell = session.grid.getCellId(GridSession::remoteOf(voter));
        (void)session.grid.setCellCaption(cell, session.captions[static_cast<std::size_t>(voter - 1)]);
        (void)session.grid.setCellBackColor(cell, polling::VoteGridModel::colorAfterVote(
                                                      session.grid.cellBackColor(cell), 1 + voter % 5, true));
        letWindowsPaint();
    }
}

void BM_WebMerge(benchmark::State& state)
{
    const int voters = static_cast<int>(state.range(0));
    GridSession session(voters);
    int step = 0;
    for (auto _ : state) {
        const int voter = nextVoter(step, voters);
        // The update of the captions is timed with each vote, so a cost that grows with the class
        // would show in the 4000 / 400 ratio.
        session.grid.updateValues();
        // Here the key is the caption text, not the remote's number as in BM_ProcessVoteLookup.
        const int cell = session.grid.getCellIdWeb(session.captions[static_cast<std::size_t>(voter - 1)]);
        (void)session.grid.setCellBackColor(cell, polling::VoteGridModel::colorAfterVote(
                                                      session.grid.cellBackColor(cell), 1 + voter % 5, false));
        letWindowsPaint();
    }
}

// Each Arg becomes a suffix of the run's name, such as BM_WebMerge/4000. The ratios in main look
// the runs up by these exact names.
BENCHMARK(BM_ProcessVoteLookup)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WebMerge)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

// --- Page turns and relayouts, at 30 and 4000 voters ---

void BM_PageTurn(benchmark::State& state)
{
    GridSession session(static_cast<int>(state.range(0)));
    polling::VoteGridWidget& widget = *session.grid.widget();
    // The buttons are found by object name, so these names must match the ones the widget gives
    // them.
    auto* next = widget.findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* previous = widget.findChild<QPushButton*>(QStringLiteral("cmdPrev"));
    for (auto _ : state) {
        next->click();
        // repaint() paints at once instead of leaving a request for the event loop. An iteration
        // therefore times two clicks and two paints.
        widget.repaint();
        previous->click();
        widget.repaint();
    }
}

void BM_Relayout(benchmark::State& state)
{
    GridSession session(static_cast<int>(state.range(0)));
    polling::VoteGridWidget& widget = *session.grid.widget();
    const QSize small(680, 300);
    const QSize large(900, 560);
    bool grow = true;
    for (auto _ : state) {
        // The size has to differ from the current one each time, as Qt sends no resize event for
        // an unchanged size. The first iteration goes to 900 x 560, the second to 680 x 300.
        widget.resize(grow ? large : small);
        grow = !grow;
        letWindowsPaint();
        widget.repaint();
    }
    // Read after the last resize, so it belongs to the large size after an odd number of
    // iterations and to the small one after an even number.
    state.counters["rows"] = widget.cells().rows();
}

BENCHMARK(BM_PageTurn)->Arg(30)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Relayout)->Arg(30)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration, so the ratios can be printed after the runs.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as mean and median are left out, and a later run of the same name
            // replaces an earlier one. The time is in the benchmark's own unit, so two runs that
            // are compared must be registered with the same Unit.
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void printRatio(const char* what, const std::string& measured, const std::string& reference, double goal) const
    {
        const auto m = seconds_.find(measured);
        const auto r = seconds_.find(reference);
        // A run that a command-line filter left out has no entry, and its ratio is then not
        // printed. The last test keeps the division off zero.
        if (m == seconds_.end() || r == seconds_.end() || r->second <= 0)
            return;
        // For example, 3.0 ms against 2.0 ms prints 1.50x and meets a goal of 2.0; a ratio equal
        // to the goal also meets it.
        const double ratio = m->second / r->second;
        std::printf("%-44s %6.2fx  (goal <= %.1fx: %s)\n", what, ratio, goal, ratio <= goal ? "met" : "MISSED");
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform plugin when it is constructed, so the variable must be set
    // before. A value from the caller's environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios against their goals:\n");
    reporter.printRatio("tick with the real grid / with the double", "BM_TickRealGrid", "BM_TickIndexedDouble", 2.0);
    reporter.printRatio("receiver look-up per vote, 4000 / 400", "BM_ProcessVoteLookup/4000", "BM_ProcessVoteLookup/400",
                        2.0);
    reporter.printRatio("web merge per vote, 4000 / 400", "BM_WebMerge/4000", "BM_WebMerge/400", 2.0);
    reporter.printRatio("page turn, 4000 / 30 voters", "BM_PageTurn/4000", "BM_PageTurn/30", 2.0);
    reporter.printRatio("relayout, 4000 / 30 voters", "BM_Relayout/4000", "BM_Relayout/30", 2.0);
    benchmark::Shutdown();
    // A missed goal shows only in the printed lines; the exit code is 0 either way.
    return 0;
}
