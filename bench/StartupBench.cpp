// The polling program's start-up as the instructor sees it: from launch to its first window
// mapped on the X display, beside a bare Qt Widgets program that shows one empty window. Goal:
// within 1.5 times the bare program, in the median of a few repetitions. A second yardstick
// shows a window like the first one (a heading, a list, a button) and nothing else: the floor
// for a first window with text. All three run as whole processes on the display named by
// DISPLAY (run it under xvfb-run); the data root is a temporary folder with a few courses, so
// the course list has something to list, and no receiver is named.
//
// A desktop session has a message bus, which every Qt program asks at start whether
// accessibility is on. Without one, the bus library forks a helper to launch a bus instead: a
// fork whose cost grows with the size of the program that forks, and which no start on a desktop
// pays. So when the environment names no session bus, the run starts one of its own
// (dbus-daemon) for all three programs, as a desktop session would; the counter session_bus
// says whether they had one.
//
//   xvfb-run -a build-rel/bench/startup_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Whether the programs start with a session bus (named by the environment or started here).
bool sessionBus = false;

// A session bus of the run's own, ended with the run.
class OwnSessionBus {
public:
    // Starts dbus-daemon and returns the address it listens on; empty when it cannot start.
    std::string start()
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
        const bool spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        std::string address;
        char c = 0;
        pollfd reading{output[0], POLLIN, 0};
        while (spawned && ::poll(&reading, 1, 5000) > 0 && ::read(output[0], &c, 1) == 1 && c != '\n')
            address += c;
        ::close(output[0]);
        if (!spawned)
            pid_ = 0;
        return address;
    }

    ~OwnSessionBus()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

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
        state.counters["session_bus"] = sessionBus ? 1 : 0;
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
    OwnSessionBus ownBus;
    const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    sessionBus = named != nullptr && *named != '\0';
    if (!sessionBus) {
        const std::string address = ownBus.start();
        sessionBus = !address.empty() && ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1) == 0;
        if (!sessionBus)
            std::fprintf(stderr, "startup_bench: no session bus and no dbus-daemon to start one; every program "
                                 "forks the bus library's launch helper at start, which a desktop does not\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(benchDisplay);
    std::error_code ignored;
    fs::remove_all(dataRoot(), ignored);
    return 0;
}
