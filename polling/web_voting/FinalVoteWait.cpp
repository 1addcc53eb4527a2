#include "polling/web_voting/FinalVoteWait.h"

#include "foundation/NumberText.h"

#include <array>

namespace polling {

namespace {

struct WaitStep {
    double above;
    double below;
    int ms;
};

// Strict on both sides; the 350..400 step waits 26 s, not 28 s.
constexpr std::array<WaitStep, 7> kSteps{{
    {50, 100, 4000},
    {100, 150, 8000},
    {150, 200, 12000},
    {200, 250, 16000},
    {250, 300, 20000},
    {300, 350, 24000},
    {350, 400, 26000},
}};
constexpr double kManyVoters = 400;

} // namespace

int FinalVoteWait::intervalFor(double voters)
{
    for (const WaitStep& step : kSteps) {
        if (voters > step.above && voters < step.below)
            return step.ms;
    }
    return voters > kManyVoters ? kLongestMs : kShortestMs;
}

int FinalVoteWait::intervalForCount(const QString& countCaption)
{
    return intervalFor(foundation::val(countCaption));
}

} // namespace polling
