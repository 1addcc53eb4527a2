/*
 * Supplies wall time, a tick count and event pumping on top of Qt, and tells whether the caller
 * runs directly under the thread's outermost event loop. Both pumping calls keep a NestedWait on
 * the stack while events run, and atTopOfEventLoop() reads the count those objects maintain. The
 * count is per thread, so a wait on one thread does not change the answer on another.
 */
#include "platform/Clock.h"
#include "platform/NestedWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {

thread_local int nestedWaits = 0;

qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

NestedWait::NestedWait()
{
    ++nestedWaits;
}

NestedWait::~NestedWait()
{
    --nestedWaits;
}

int NestedWait::depth()
{
    return nestedWaits;
}

bool atTopOfEventLoop()
{
    if (NestedWait::depth() > 0)
        return false;
    // The program's own loop is the first; a test that runs none pumps events at level 0.
    const QThread* thread = QThread::currentThread();
    return thread == nullptr || thread->loopLevel() <= 1;
}

SystemClock::SystemClock() : startMs_(monotonicMs()) {}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

int SystemClock::msecsSinceStartOfDay() const
{
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = utcMs / 1000;
    if (second != offsetSecond_) {
        offsetMs_ = static_cast<qint64>(QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc()) * 1000;
        offsetSecond_ = second;
    }
    // At 23:30 UTC with an offset of 3600000 ms the sum is 1800000 ms past midnight, and the
    // remainder gives 00:30. Before 1970 the remainder can be negative, hence the added day below.
    const qint64 local = (utcMs + offsetMs_) % kDayMs;
    return static_cast<int>(local < 0 ? local + kDayMs : local);
}

quint32 SystemClock::tickCount() const
{
    return static_cast<quint32>(monotonicMs() - startMs_);
}

void SystemClock::processEvents()
{
    if (!QCoreApplication::instance())
        return;
    // Pumping this way does not raise loopLevel(), so only this object shows a handler run from
    // here that it is nested.
    const NestedWait nested;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SystemClock::waitUpTo(int ms)
{
    if (ms <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    const NestedWait nested;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(QEventLoop::AllEvents);
}

} // namespace platform
