#include "polling/web_voting/FinalVoteWait.h"

#include "foundation/NumberText.h"

#include <array>

namespace polling {

namespace {

struct WaitStep {
    double from; // this many voters and more, up to the next step's
    int ms;
};

// Each step from its bound on; the 350 step waits 26 s, not 28 s.
constexpr std::array<WaitStep, 7> kSteps{{
    {400, 30000},
    {350, 26000},
    {300, 24000},
    {250, 20000},
    {200, 16000},
    {150, 12000},
    {100, 8000},
}};

} // namespace

int FinalVoteWait::intervalFor(double voters)
{
    for (const WaitStep& step : kSteps) {
        if (voters >= step.from)
            return step.ms;
    }
    return kShortestMs;
}

int FinalVoteWait::intervalForCount(const QString& countCaption)
{
    return intervalFor(foundation::val(countCaption));
}

} // namespace polling
