// One receiver tick at the receiver's largest burst, 55 reports of 14 votes, into a session that
// already holds 4000 remotes: the tick's budget is 80 ms, and the goal is under 2 ms. The waits
// between receiver commands run on a clock that does not wait, so only the work is measured.
#include "bench/RunningPoll.h"

#include <benchmark/benchmark.h>

namespace {

using bench::RunningPoll;
using bench::kReportsPerBurst;
using bench::kVotesPerReport;

void BM_ReceiverTick(benchmark::State& state)
{
    RunningPoll running(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        running.tick.onTick();
        if (running.ticks.count >= polling::TickStatistics::kLastEntry)
            running.ticks.reset(0);
    }
    state.counters["votes_per_tick"] = kReportsPerBurst * kVotesPerReport;
    state.counters["voters"] = running.model.voteTally[0];
}

BENCHMARK(BM_ReceiverTick)
    ->ArgNames({"k12", "local_clock"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
