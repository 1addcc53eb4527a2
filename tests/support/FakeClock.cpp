#include "tests/support/FakeClock.h"

#include "platform/NestedWait.h"

#include <QCoreApplication>

namespace testsupport {

void FakeClock::processEvents()
{
    // What runs now runs inside the waiting handler, as under the real clock.
    const platform::NestedWait nested;
    ++pumps_;
    if (hook_)
        hook_();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void FakeClock::waitUpTo(int ms)
{
    waits_.append(ms);
    if (ms > 0)
        advance(ms);
    processEvents();
}

} // namespace testsupport
