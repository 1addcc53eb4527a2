#pragma once

#include <array>

namespace polling {

// Per-tick vote counts of the running poll, for the diagnostic timing file that the session-log
// writer produces. The receiver tick records one entry for every tick that read a vote entry;
// the poll's start resets them with its time of day; the writer empties them.
struct TickStatistics {
    static constexpr int kLastEntry = 2999;

    int TickStatsCount = 0;                      // entries 1..TickStatsCount are in use
    std::array<float, kLastEntry + 1> TickTime{}; // time of day in seconds; entry 0 the poll's start
    std::array<int, kLastEntry + 1> TickVotes{};  // vote entries read in the tick
    std::array<int, kLastEntry + 1> TickNewVotes{}; // of them, those that did not change an answer

    // The poll's start.
    void Reset(double timeOfDay)
    {
        TickStatsCount = 0;
        TickTime[0] = static_cast<float>(timeOfDay);
    }
    // One tick that read `votes` entries; once the table is full the last entry is overwritten.
    void Record(double timeOfDay, int votes, int newVotes)
    {
        if (TickStatsCount < kLastEntry)
            ++TickStatsCount;
        TickTime[TickStatsCount] = static_cast<float>(timeOfDay);
        TickVotes[TickStatsCount] = votes;
        TickNewVotes[TickStatsCount] = newVotes;
    }
};

} // namespace polling
