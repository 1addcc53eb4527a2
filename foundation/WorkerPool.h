#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// The cores this process may run on: a program held to two cores of a larger machine gets two
// threads, not one per core of the machine, which would only take turns on the two.
[[nodiscard]] int usableCores();

// Threads of the machine's size, started once, on first use, that wait for work between
// uses: starting a team of threads for each file written costs more than a small file's whole
// write. Several threads may hand it work at once.
class WorkerPool {
public:
    WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // The one pool of the program.
    static WorkerPool& shared();

    [[nodiscard]] int size() const { return static_cast<int>(threads_.size()); }

    // Runs `task` on `copies` of the threads, as they come free. A task that starts late must
    // find what it works on still there.
    void post(const std::function<void()>& task, int copies);

    // Runs work(part, begin, end) over the ranges of 0..count split into `parts` (at most one
    // per thread of the pool and this one) and returns when all are done. This thread takes
    // ranges too, so the work goes on while every thread of the pool is busy elsewhere.
    void runInParts(int count, int parts, const std::function<void(int part, int begin, int end)>& work);

    // Runs work(worker, begin, end) over 0..count in ranges of `chunk` indices, taken in order
    // by this thread and up to `workers` - 1 threads of the pool as they come free, and
    // returns when all are done. A worker index (0..workers - 1, 0 for this thread) belongs to
    // one thread during the call, which may get several ranges under it. Threads that wake
    // late still find ranges left, so the work spreads even when waking costs as much as a
    // fixed part of it would.
    void runInChunks(int count, int chunk, int workers,
                     const std::function<void(int worker, int begin, int end)>& work);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::function<void()>> tasks_;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

} // namespace foundation
