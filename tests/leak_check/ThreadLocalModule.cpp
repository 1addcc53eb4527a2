// A library the leak-check probe opens at run time, as Qt opens its plugins: its thread-local
// variables live in a block the dynamic linker allocates for each thread at its first use.
#include <cstdlib>

namespace {
thread_local void* held[2];
}

// The first call on a thread makes the dynamic linker allocate this thread's block. The heap
// block stored in it is reachable from nowhere else, as a plugin's per-thread cache is.
extern "C" void* holdInThreadLocal()
{
    held[0] = std::malloc(100);
    return static_cast<void*>(held);
}

extern "C" std::size_t threadLocalSize()
{
    return sizeof held;
}
