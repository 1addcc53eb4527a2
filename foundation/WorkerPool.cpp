#include "foundation/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <sched.h>

namespace foundation {

int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0)
            return count;
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool()
{
    const int size = usableCores();
    threads_.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

WorkerPool& WorkerPool::shared()
{
    static WorkerPool pool;
    return pool;
}

void WorkerPool::post(const std::function<void()>& task, int copies)
{
    {
        const std::lock_guard lock(mutex_);
        for (int i = 0; i < copies; ++i)
            tasks_.push_back(task);
    }
    waiting_.notify_all();
}

void WorkerPool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
        if (tasks_.empty())
            return;
        const std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

namespace {

// The threads at work on one call's ranges, which the caller waits out before it returns.
struct RangeTeam {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0; // threads (or ranges) at work

    void waitForAll()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return running == 0; });
    }
};

// The ranges of one runInParts call, shared with its tasks: a task that starts after the
// call has returned finds no range left.
struct PartRun : RangeTeam {
    const std::function<void(int, int, int)>* work = nullptr;
    int count = 0;
    int parts = 0;
    int next = 0; // the next range nobody runs yet

    [[nodiscard]] int bound(int part) const
    {
        return static_cast<int>(static_cast<long long>(count) * part / parts);
    }

    void runRanges()
    {
        std::unique_lock lock(mutex);
        while (next < parts) {
            const int part = next++;
            ++running;
            lock.unlock();
            (*work)(part, bound(part), bound(part + 1));
            lock.lock();
            --running;
        }
        changed.notify_all();
    }
};

} // namespace

void WorkerPool::runInParts(int count, int parts, const std::function<void(int part, int begin, int end)>& work)
{
    parts = std::clamp(parts, 1, std::max(count, 1));
    const auto run = std::make_shared<PartRun>();
    run->work = &work;
    run->count = count;
    run->parts = parts;
    if (parts > 1)
        post([run] { run->runRanges(); }, std::min(parts - 1, size()));
    run->runRanges();
    run->waitForAll();
}

namespace {

// The ranges of one runInChunks call, shared with its tasks: a task that starts after the
// call has returned finds no range left.
struct ChunkRun : RangeTeam {
    const std::function<void(int, int, int)>* work = nullptr;
    int count = 0;
    int chunk = 1;
    std::atomic<int> next{0};       // the first index nobody works on yet
    std::atomic<int> nextWorker{1}; // the worker index of the next task that starts

    void runChunks(int worker)
    {
        if (next.load(std::memory_order_relaxed) >= count)
            return;
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        for (;;) {
            const int begin = next.fetch_add(chunk);
            if (begin >= count)
                break;
            (*work)(worker, begin, count - begin > chunk ? begin + chunk : count);
        }
        const std::lock_guard lock(mutex);
        if (--running == 0)
            changed.notify_all();
    }
};

} // namespace

void WorkerPool::runInChunks(int count, int chunk, int workers,
                             const std::function<void(int worker, int begin, int end)>& work)
{
    if (count <= 0)
        return;
    chunk = std::max(chunk, 1);
    workers = std::clamp(workers, 1, size() + 1);
    const auto run = std::make_shared<ChunkRun>();
    run->work = &work;
    run->count = count;
    run->chunk = chunk;
    const int chunks = (count - 1) / chunk + 1;
    const int helpers = std::min(workers - 1, chunks - 1);
    if (helpers > 0)
        post([run] { run->runChunks(run->nextWorker.fetch_add(1)); }, helpers);
    run->runChunks(0);
    run->waitForAll();
}

} // namespace foundation
