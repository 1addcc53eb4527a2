#pragma once

// What a suite's test is waiting on right now, for the report its time-limit watch gives
// (tests/main/TimeLimitWatch.h) when a suite nears its limit or is stopped for its time. A wait
// of the test support opens a WaitScope with what it waits on and the place it was called from;
// waits inside waits stand under it. Header only, so that every support library can use it
// without a link order of its own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tests {

// The caller's place, taken where the default argument is used: a wait declared with
// `tests::Where where = {}` records the line that called it.
struct Where {
    const char* file;
    int line;
    Where(const char* file_ = __builtin_FILE(), int line_ = __builtin_LINE()) : file(file_), line(line_) {}
};

class RunningWaits {
public:
    using Clock = std::chrono::steady_clock;

    static RunningWaits& instance()
    {
        static RunningWaits waits;
        return waits;
    }

    std::size_t open(std::string what, Where where)
    {
        const std::lock_guard lock(mutex_);
        const std::size_t id = ++lastId_;
        waits_.push_back({id, std::move(what), where, Clock::now()});
        return id;
    }

    void close(std::size_t id)
    {
        const std::lock_guard lock(mutex_);
        waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [id](const Wait& w) { return w.id == id; }),
                     waits_.end());
    }

    // The waits open now, outermost first, each with how long it has waited; empty when none.
    [[nodiscard]] std::string describe() const
    {
        const std::lock_guard lock(mutex_);
        std::string text;
        const Clock::time_point now = Clock::now();
        for (const Wait& w : waits_) {
            const double seconds = std::chrono::duration<double>(now - w.since).count();
            char head[64];
            std::snprintf(head, sizeof head, "%s%.1f s on ", text.empty() ? "" : "\n    within it, ", seconds);
            text += head + w.what + " (" + baseName(w.where.file) + ':' + std::to_string(w.where.line) + ')';
        }
        return text;
    }

private:
    struct Wait {
        std::size_t id;
        std::string what;
        Where where;
        Clock::time_point since;
    };

    static std::string baseName(const char* path)
    {
        const std::string text(path);
        const std::size_t slash = text.find_last_of('/');
        return slash == std::string::npos ? text : text.substr(slash + 1);
    }

    mutable std::mutex mutex_;
    std::vector<Wait> waits_;
    std::size_t lastId_ = 0;
};

// One wait, from its start to its end.
class WaitScope {
public:
    explicit WaitScope(std::string what, Where where = {}) : id_(RunningWaits::instance().open(std::move(what), where)) {}
    ~WaitScope() { RunningWaits::instance().close(id_); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    std::size_t id_;
};

} // namespace tests
