#pragma once

#include <QtGlobal>

namespace platform {

// Counts the waits in progress that let events run from inside a handler (a Clock's
// processEvents or waitUpTo): whatever runs meanwhile runs inside another handler, which has not
// finished. Each Clock holds one for the span of such a wait; one thread, the windows' thread.
class NestedWait {
public:
    NestedWait();
    ~NestedWait();
    Q_DISABLE_COPY_MOVE(NestedWait)
    // 0 while no handler's wait is in progress.
    [[nodiscard]] static int depth();
};

// The program is back at the top of its event loop: no handler's wait is in progress, and no
// modal loop (a box, a dialog's exec) runs over the program's own loop.
[[nodiscard]] bool atTopOfEventLoop();

} // namespace platform
