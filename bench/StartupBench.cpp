// The polling program's start-up as the instructor sees it: from launch to its first window
// mapped on the X display, beside a bare Qt Widgets program that shows one empty window. Goal:
// within 1.5 times the bare program, in the median of a few repetitions. A second yardstick
// shows a window like the first one (a heading, a list, a button) and nothing else: the floor
// for a first window with text. All three run as whole processes on the display named by
// DISPLAY (run it under xvfb-run); the data root is a temporary folder with a few courses, so
// the course list has something to list, and no receiver is named.
//
//   xvfb-run -a build-rel/bench/startup_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The display of the whole run, opened once before any repetition: every repetition then
// measures on it, so none can find it gone (a display shared with other runs may end) and
// report no iterations beside others that ran all of theirs.
Display* benchDisplay = nullptr;

// A data root with three courses, made once.
const fs::path& dataRoot()
{
    static const fs::path root = [] {
        fs::path path = fs::temp_directory_path() / ("zv-startup-bench-" + std::to_string(::getpid()));
        for (const char* course : {"Biology 101", "Chemistry 210", "Physics 101-2-B"})
            fs::create_directories(path / "Classes" / course / "SessionData");
        return path;
    }();
    return root;
}

std::vector<std::string> programEnvironment()
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("ZANTAVOX_", 0) != 0)
            env.push_back(text);
    }
    env.push_back("ZANTAVOX_DATA_ROOT=" + dataRoot().string());
    return env;
}

// Seconds from the spawn of the program to the first ordinary top-level window it maps; -1 when
// it maps none within 20 s or cannot be started. The program is ended afterwards.
double secondsToFirstWindow(Display* display, const std::string& program)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True); // drops what earlier runs left

    std::vector<std::string> envText = programEnvironment();
    std::vector<char*> env;
    for (std::string& text : envText)
        env.push_back(text.data());
    env.push_back(nullptr);
    std::string programText = program;
    char* argv[] = {programText.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return -1;

    double seconds = -1;
    pollfd waiting{ConnectionNumber(display), POLLIN, 0};
    while (seconds < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.override_redirect == False) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        if (seconds >= 0)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            break;
        ::poll(&waiting, 1, 20);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seconds;
}

void StartUpToFirstWindow(benchmark::State& state)
{
    Display* display = benchDisplay;
    double bareTotal = 0;
    double listTotal = 0;
    double programTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        const double bare = secondsToFirstWindow(display, ZV_BARE_WINDOW);
        const double list = secondsToFirstWindow(display, ZV_BARE_LIST_WINDOW);
        const double program = secondsToFirstWindow(display, ZV_POLLING_PROGRAM);
        if (bare < 0 || list < 0 || program < 0) {
            state.SkipWithError("a program showed no window within 20 s");
            break;
        }
        state.SetIterationTime(program);
        bareTotal += bare;
        listTotal += list;
        programTotal += program;
        ++runs;
    }
    if (runs > 0) {
        state.counters["bare_ms"] = 1000 * bareTotal / runs;
        state.counters["list_ms"] = 1000 * listTotal / runs;
        state.counters["zantavox_ms"] = 1000 * programTotal / runs;
        state.counters["ratio"] = programTotal / bareTotal;
        state.counters["goal"] = 1.5;
        state.counters["ratio_to_list"] = programTotal / listTotal;
    }
}
BENCHMARK(StartUpToFirstWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchDisplay = XOpenDisplay(nullptr);
    if (benchDisplay == nullptr) {
        std::fprintf(stderr, "startup_bench: no X display; run it under xvfb-run\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(benchDisplay);
    std::error_code ignored;
    fs::remove_all(dataRoot(), ignored);
    return 0;
}
