#pragma once

#include <QString>

namespace polling {

// How long the bar waits for the last web and satellite votes after a poll stops: longer
// with more voters, the bounds of each step themselves falling to the shortest wait.
class FinalVoteWait {
public:
    static constexpr int kShortestMs = 4000;
    static constexpr int kLongestMs = 30000;

    // The wait for `voters` voters.
    [[nodiscard]] static int intervalFor(double voters);
    // The same for the vote count label's caption, read as a number.
    [[nodiscard]] static int intervalForCount(const QString& countCaption);
};

} // namespace polling
