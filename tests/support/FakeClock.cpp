#include "tests/support/FakeClock.h"

#include <QCoreApplication>

namespace testsupport {

void FakeClock::processEvents()
{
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
