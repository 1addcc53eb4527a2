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

// Every tick here wraps all twenty rows, and each of them searches the roster: nineteen go
// round the whole roster and find only the one student already on a row.
void BM_WrappingScrollTick(benchmark::State& state)
{
    bench::NoBoxes boxes;
    foundation::OpenCourse course;
    polling::Registrations registrations(boxes, course);
    const polling::ClassRoster& roster = fullRoster();
    for (int k = 1; k < kStudents; ++k)
        (void)registrations.assignRemote(foundation::formatRemoteId(0x100000 + k), roster.entries[static_cast<size_t>(k)].studentId);
    platform::SystemClock clock;
    polling::RollCall rollCall(roster, registrations, clock);
    rollCall.load(QStringLiteral("2"), false);
    rollCall.setScrollStep(polling::RollCall::kWrapTop);
    rollCall.scrollTick(); // every row now stands past the bottom
    for (auto _ : state) {
        rollCall.scrollTick(); // all twenty rows wrap
        state.PauseTiming();
        rollCall.scrollTick(); // and move past the bottom again
        state.ResumeTiming();
    }
    state.counters["wrappingRows"] = polling::RollCall::kRows;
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
