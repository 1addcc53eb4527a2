#pragma once

// A suite's watch over its time limit. The test run gives each suite a limit (ZV_SUITE_LIMIT_S,
// in seconds, the one its ctest entry or its `timeout` command holds it to) and shows a passing
// suite's output only when it fails, briefly: a suite stopped for its time would otherwise say
// nothing of where the time went. So, shortly before the limit, and again when it is stopped
// (SIGTERM, as `timeout` stops it), the suite prints on standard error which test it is in,
// what that test is waiting on (tests/main/RunningWaits.h) and the tests it has finished with
// their times, slowest first.

#include "tests/main/RunningWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tests {

namespace timelimit {

using Clock = std::chrono::steady_clock;

struct State {
    std::mutex mutex;
    Clock::time_point started = Clock::now();
    std::string running;
    Clock::time_point runningSince;
    std::vector<std::pair<std::string, double>> finished;
    int limitSeconds = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    pid_t watched = 0;
};

// Never destroyed: the watch may report while the process ends.
inline State& state()
{
    static State* const s = new State;
    return *s;
}

inline double secondsSince(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

inline std::string report(const char* why)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    char line[256];
    std::string text;
    std::snprintf(line, sizeof line, "\n=== %s %s: it has run %.0f s", program_invocation_short_name, why,
                  secondsSince(s.started));
    text += line;
    if (s.limitSeconds > 0) {
        std::snprintf(line, sizeof line, " of its %d s", s.limitSeconds);
        text += line;
    }
    text += ".\n";
    if (s.running.empty()) {
        text += "No test is running.\n";
    } else {
        std::snprintf(line, sizeof line, " (running for %.1f s)", secondsSince(s.runningSince));
        text += "In test " + s.running + line + ", ";
        const std::string waits = RunningWaits::instance().describe();
        text += waits.empty() ? std::string("waiting on nothing the test support knows of (a step of its own).\n")
                              : "waiting " + waits + ".\n";
    }
    std::vector<std::pair<std::string, double>> done = s.finished;
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    double total = 0;
    for (const auto& test : done)
        total += test.second;
    std::snprintf(line, sizeof line, "Tests finished: %zu, in %.1f s", done.size(), total);
    text += line;
    for (std::size_t i = 0; i < done.size(); ++i) {
        if (i == 10) {
            text += ", ...";
            break;
        }
        std::snprintf(line, sizeof line, " %.1f s", done[i].second);
        text += (i == 0 ? "; slowest first: " : ", ") + done[i].first + line;
    }
    text += "\n===\n";
    return text;
}

inline void print(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

inline void onTerminate(int)
{
    // A child forked without a new program has no watch: it ends as it would have.
    if (::getpid() != state().watched) {
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
        return;
    }
    const int saved = errno;
    const char byte = 't';
    [[maybe_unused]] const ssize_t written = ::write(state().wakeWrite, &byte, 1);
    errno = saved;
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        State& s = state();
        const std::lock_guard lock(s.mutex);
        s.running = std::string(info.test_suite_name()) + '.' + info.name();
        s.runningSince = Clock::now();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        State& s = state();
        const std::lock_guard lock(s.mutex);
        s.finished.emplace_back(s.running, secondsSince(s.runningSince));
        s.running.clear();
    }
};

inline void watch()
{
    State& s = state();
    bool warned = false;
    for (;;) {
        int timeoutMs = -1;
        if (s.limitSeconds > 0 && !warned) {
            // A tenth of the limit before it, and at least five seconds.
            const double warnAt = std::min(0.9 * s.limitSeconds, s.limitSeconds - 5.0);
            timeoutMs = std::max(0, static_cast<int>((warnAt - secondsSince(s.started)) * 1000));
        }
        pollfd wake{s.wakeRead, POLLIN, 0};
        const int ready = ::poll(&wake, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            print(report("nears its time limit"));
            warned = true;
            continue;
        }
        print(report("was stopped (SIGTERM), as its time limit stops it"));
        std::signal(SIGTERM, SIG_DFL);
        ::kill(::getpid(), SIGTERM);
        return;
    }
}

} // namespace timelimit

// Called by the test mains once GoogleTest has its arguments.
inline void watchTimeLimit()
{
    timelimit::State& s = timelimit::state();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    s.wakeRead = fds[0];
    s.wakeWrite = fds[1];
    s.watched = ::getpid();
    s.limitSeconds = std::max(0, std::atoi(std::getenv("ZV_SUITE_LIMIT_S") != nullptr ? std::getenv("ZV_SUITE_LIMIT_S") : "0"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new timelimit::Listener);
    struct sigaction action {};
    action.sa_handler = timelimit::onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    std::thread(timelimit::watch).detach();
}

} // namespace tests
