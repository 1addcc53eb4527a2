#pragma once

#include "platform/Hid.h"

#include <memory>

namespace platform {

// The program's HID seam: the simulated receiver's socket when the environment variable
// ZANTAVOX_RECEIVER names one, else the USB devices through hidapi.
[[nodiscard]] std::unique_ptr<HidEnumerator> makeHidEnumerator();

} // namespace platform
