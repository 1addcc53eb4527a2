#pragma once

#include <dlfcn.h>

#include <initializer_list>

// Libraries that only some commands need (the image codec, the HTTP client, the USB devices,
// synthesised keys, the sealing of stored secrets) are opened at their first use rather than
// linked: each brings a train of further libraries, and loading them all would slow the
// program's first window for features a class may never touch. A library that cannot be opened
// makes its feature fail as the feature's own failure path says.

namespace platform {

// The first of the names that opens, or null.
inline void* openSharedLibrary(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

// Points function at the library's symbol of that name (null when it has none).
template <typename Function>
void findSymbol(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

} // namespace platform
