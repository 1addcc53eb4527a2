#pragma once

#include <array>

namespace polling {

// Per-tick vote counts of the running poll, for the diagnostic timing file that the session-log
// writer produces. The receiver tick records one entry for every tick that read a vote entry;
// the poll's start resets them with its time of day; the writer empties them.
struct TickStatistics {
    static constexpr int kLastEntry = 2999;

    int count = 0;                      // entries 1..count are in use
    std::array<float, kLastEntry + 1> tickTime{}; // time of day in seconds; entry 0 the poll's start
    std::array<int, kLastEntry + 1> tickVotes{};  // vote entries read in the tick
    std::array<int, kLastEntry + 1> tickNewVotes{}; // of them, those that did not change an answer

    // The poll's start.
    void reset(double timeOfDay)
    {
        count = 0;
        tickTime[0] = static_cast<float>(timeOfDay);
    }
    // One tick that read `votes` entries; once the table is full the last entry is overwritten.
    void record(double timeOfDay, int votes, int newVotes)
    {
        if (count < kLastEntry)
            ++count;
        tickTime[count] = static_cast<float>(timeOfDay);
        tickVotes[count] = votes;
        tickNewVotes[count] = newVotes;
    }
};

} // namespace polling
