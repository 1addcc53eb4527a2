#pragma once

#include <functional>

class QWidget;

namespace platform {
class Clock;
}

namespace polling {

// Shows the window modal to the whole program.
void showModal(QWidget& window);

// Lets events run on the clock until stillOpen() turns false or the window is destroyed;
// eachSlice runs after every wait, so that a window can close itself when its time is up. The
// waits are the clock's, so a test's clock runs the loop at once. The window is no longer
// modal afterwards.
void waitUntilClosed(QWidget& window, platform::Clock& clock, const std::function<bool()>& stillOpen,
                     const std::function<void()>& eachSlice = {});

} // namespace polling
