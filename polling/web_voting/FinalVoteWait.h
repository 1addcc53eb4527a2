#pragma once

#include <QString>

namespace polling {

// How long the bar waits for the last web and satellite votes after a poll stops: longer
// with more voters, and never shorter for more of them. A count on a step's bound waits as
// the step above it: the wait is there to let late votes in, and a class of exactly 300 has
// as many of them as one of 301.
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
