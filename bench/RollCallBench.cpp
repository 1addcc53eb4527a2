// The roll call on a full roster of 4000 students: the scroll tick whose wrapping rows search
// the roster while all but one student have a remote, and the screen's load in name order.
#include "BenchDoubles.h"

#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "platform/Clock.h"
#include "polling/courses/ClassRoster.h"
#include "polling/courses/RollCall.h"
#include "polling/session_records/Registrations.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kStudents = polling::ClassRoster::kCapacity;

polling::ClassRoster& fullRoster()
{
    static polling::ClassRoster roster = [] {
        polling::ClassRoster r;
        for (int k = 1; k <= kStudents; ++k) {
            // Every tenth name occurs twice, so the name order has duplicates to find.
            const int name = k % 10 == 0 ? k - 1 : k;
            r.entries[static_cast<size_t>(k)] = polling::ClassRosterRecord{
                QStringLiteral("S%1").arg(k, 6, 10, QLatin1Char('0')), QStringLiteral("First%1").arg(name),
                QStringLiteral("Last%1").arg(name)};
        }
        r.count = kStudents;
        return r;
    }();
    return roster;
}

// The rows move at the fast speed; only the ticks in which a row wraps are timed. The one
// unregistered student is on a row, so each wrapping row goes round the whole roster.
void BM_WrappingScrollTick(benchmark::State& state)
{
    bench::NoBoxes boxes;
    foundation::OpenCourse course;
    polling::Registrations registrations(boxes, course);
    const polling::ClassRoster& roster = fullRoster();
    for (int k = 1; k < kStudents; ++k)
        (void)registrations.assignRemote(foundation::formatRemoteId(0x100000 + k),
                                         roster.entries[static_cast<size_t>(k)].studentId);
    platform::SystemClock clock;
    polling::RollCall rollCall(roster, registrations, clock);
    rollCall.load(QStringLiteral("2"), false);
    rollCall.setScrollStep(30);
    const auto wrapsNext = [&rollCall] {
        for (const polling::RollCallRow& row : rollCall.rows()) {
            if (row.top >= polling::RollCall::kWrapTop)
                return true;
        }
        return false;
    };
    for (auto _ : state) {
        state.PauseTiming();
        while (!wrapsNext())
            rollCall.scrollTick();
        state.ResumeTiming();
        rollCall.scrollTick();
    }
}
BENCHMARK(BM_WrappingScrollTick)->Unit(benchmark::kMicrosecond);


void BM_RollCallLoadInNameOrder(benchmark::State& state)
{
    bench::NoBoxes boxes;
    foundation::OpenCourse course;
    polling::Registrations registrations(boxes, course);
    platform::SystemClock clock;
    polling::RollCall rollCall(fullRoster(), registrations, clock);
    for (auto _ : state) {
        rollCall.load(QStringLiteral("0"), false);
        benchmark::DoNotOptimize(rollCall.isDuplicateName(QStringLiteral("Last9,First9")));
    }
}
BENCHMARK(BM_RollCallLoadInNameOrder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
