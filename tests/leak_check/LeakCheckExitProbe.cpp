// Ends with a thread-local block of a dlopen'd library placed 16 bytes into a page, on the main
// thread and on a thread still alive at exit, and each block holding the only pointer to a heap
// block. The leak check at exit must neither crash on such a block nor take what it holds for a
// leak. Exits 0 when both placements were made and the process ended cleanly.
#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Hold = void* (*)();
using Size = std::size_t (*)();

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kIntoPage = 16;

// The allocator hands out blocks of one size one after another, so allocating until the next
// block would begin 16 bytes into a page leaves that place to the dynamic linker's allocation.
bool holdAtSixteenIntoAPage(Hold hold, std::size_t size, const char* where)
{
    std::vector<void*> spacers;
    void* last = std::malloc(size);
    void* current = std::malloc(size);
    spacers = {last, current};
    bool placed = false;
    for (int i = 0; i < 100000 && !placed; ++i) {
        const auto step = reinterpret_cast<std::uintptr_t>(current) - reinterpret_cast<std::uintptr_t>(last);
        if ((reinterpret_cast<std::uintptr_t>(current) + step) % kPage == kIntoPage) {
            placed = true;
            break;
        }
        last = current;
        current = std::malloc(size);
        spacers.push_back(current);
    }
    void* block = hold();
    for (void* spacer : spacers)
        std::free(spacer);
    const bool there = reinterpret_cast<std::uintptr_t>(block) % kPage == kIntoPage;
    std::printf("%s: thread-local block at %p, %s\n", where, block,
                there ? "16 bytes into a page" : "not where it was meant to be");
    return placed && there;
}

} // namespace

int main()
{
    void* module = dlopen(ZV_THREAD_LOCAL_MODULE, RTLD_NOW);
    if (!module) {
        std::printf("cannot open %s: %s\n", ZV_THREAD_LOCAL_MODULE, dlerror());
        return 2;
    }
    auto hold = reinterpret_cast<Hold>(dlsym(module, "holdInThreadLocal"));
    auto size = reinterpret_cast<Size>(dlsym(module, "threadLocalSize"));
    if (!hold || !size)
        return 2;

    bool mainPlaced = holdAtSixteenIntoAPage(hold, size(), "main thread");

    // A thread that is still waiting when the process exits, so the leak check stops it and
    // reads its blocks.
    std::mutex mutex;
    std::condition_variable changed;
    bool workerDone = false;
    bool workerPlaced = false;
    std::thread worker([&] {
        const bool placed = holdAtSixteenIntoAPage(hold, size(), "waiting thread");
        std::unique_lock lock(mutex);
        workerPlaced = placed;
        workerDone = true;
        changed.notify_all();
        for (;;)
            changed.wait(lock);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return workerDone; });
    }
    worker.detach();
    std::fflush(stdout);
    if (!mainPlaced || !workerPlaced)
        return 1;
    // Leaves without unwinding the waiting thread, as a program's exit does.
    std::exit(0);
}
