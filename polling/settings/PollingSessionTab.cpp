/*
 * Keeps the polling session tab's choices as small indices and translates them from stored texts
 * in fill and back in readBack. Selecting a timer or a grid option also enables or disables the
 * control that depends on it, and the selection methods ignore indices outside their range.
 * Filling goes through the same methods, so these rules, and the count-down hook, apply to loaded
 * settings as well.
 */
#include "polling/settings/PollingSessionTab.h"

#include "foundation/NumberText.h"
#include "foundation/Text.h"
#include "polling/session_records/CourseSettings.h"

#include <cmath>

namespace polling {

namespace {

// Stored texts are compared without outer blanks, in capitals.
[[nodiscard]] QString storedKey(const QString& text)
{
    return foundation::compareKey(text);
}

[[nodiscard]] bool isOption(int index)
{
    return index == 0 || index == 1;
}

} // namespace

PollingSessionTab::PollingSessionTab() = default;
PollingSessionTab::~PollingSessionTab() = default;

const QStringList& PollingSessionTab::timerListEntries()
{
    // The list is built once, on first use. Entry i stands for 15 times i seconds: the fifth is 75
    // seconds and reads "01:15".
    static const QStringList entries = [] {
        QStringList list;
        for (int i = 1; i <= kTimerListCount; ++i) {
            const int seconds = 15 * i;
            list.append(QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0')));
        }
        return list;
    }();
    return entries;
}

void PollingSessionTab::selectQuestionBox(int index)
{
    if (isOption(index))
        questionBox_ = index;
}

void PollingSessionTab::selectTimer(int index)
{
    // Choosing the current option again does nothing, so the hook runs only on a real change to
    // count-down.
    if (!isOption(index) || timer_ == index)
        return;
    timer_ = index;
    if (index == kCountDown) {
        // The list is enabled before the hook runs, so the hook already finds it usable. During
        // fill the hook runs before the stored list position is set.
        timerListEnabled_ = true;
        if (countDownSelected_)
            countDownSelected_();
    } else {
        timerListEnabled_ = false;
    }
}

void PollingSessionTab::setTimerListIndex(int index)
{
    if (index >= 0 && index < kTimerListCount)
        timerListIndex_ = index;
}

void PollingSessionTab::setCountDownSelectedHook(std::function<void()> hook)
{
    countDownSelected_ = std::move(hook);
}

void PollingSessionTab::selectGridDisplay(int index)
{
    // The early return matters: choosing "shown" again would otherwise put the vote display back
    // to confirm-only and lose the user's choice.
    if (!isOption(index) || gridDisplay_ == index)
        return;
    gridDisplay_ = index;
    if (index == kGridHidden) {
        voteDisplay_.reset();
        voteDisplayEnabled_ = false;
    } else {
        voteDisplayEnabled_ = true;
        voteDisplay_ = kConfirmOnly;
    }
}

void PollingSessionTab::selectVoteDisplay(int index)
{
    if (isOption(index))
        voteDisplay_ = index;
}

void PollingSessionTab::selectChartType(int index)
{
    if (isOption(index))
        chartType_ = index;
}

void PollingSessionTab::fill(const CourseSettings& settings)
{
    const CourseSettings::PollingSessionGroup& stored = settings.pollingSession;
    fillTimer(stored.timerText);
    selectChartType(storedKey(stored.chartTypeText) == u"2" ? kHistogram : kColourHistogram);
    // The grid has to be filled before the votes, because fillShowGridVotes looks at the grid
    // option and this call resets the vote display when it changes.
    selectGridDisplay(storedKey(stored.showGridText) == u"TRUE" ? kGridShown : kGridHidden);
    fillShowGridVotes(stored.showGridVotesText);
    const QString questionBox = storedKey(stored.showQuestionBoxText);
    // A missing text counts as yes; anything other than "TRUE" hides the box.
    selectQuestionBox(questionBox.isEmpty() || questionBox == u"TRUE" ? kShowQuestionBox : kNoQuestionBox);
}

void PollingSessionTab::fillTimer(const QString& stored)
{
    const QString key = storedKey(stored);
    if (key.isEmpty() || key == u"0") {
        selectTimer(kCountUp);
        return;
    }
    selectTimer(kCountDown);
    // A fractional value takes its whole part ("2.7" counts down from 00:30); the comparison
    // stays in floating point so that a huge value cannot overflow.
    const double entry = std::trunc(foundation::val(stored)) - 1;
    // The stored number counts from 1 and the list from 0: "3" gives index 2, which is 00:45.
    // Values below 1, such as "0.5", and values past the end select the first entry. The range is
    // checked before the cast, which would be undefined for a huge value.
    setTimerListIndex(entry < 0 || entry >= kTimerListCount ? 0 : static_cast<int>(entry));
}

void PollingSessionTab::fillShowGridVotes(const QString& stored)
{
    if (gridDisplay_ == kGridShown) {
        selectVoteDisplay(storedKey(stored) == u"TRUE" ? kConfirmAndShowChoice : kConfirmOnly);
        return;
    }
    // The grid rule has already cleared and disabled both; with the grid hidden the read-back
    // stores "TRUE", which only matters once the grid is shown again.
    voteDisplay_.reset();
}

void PollingSessionTab::readBack(CourseSettings& settings, PollState& /*bar*/, const SettingsReadContext& context) const
{
    CourseSettings::PollingSessionGroup& stored = settings.pollingSession;
    // This is the reverse of fillTimer: index 2 is stored as "3". Counting up stores "0", so the
    // list position is not kept with it.
    stored.timerText = timer_ == kCountUp ? QStringLiteral("0") : QString::number(timerListIndex_ + 1);
    stored.chartTypeText = chartType_ == kColourHistogram ? QStringLiteral("1") : QStringLiteral("2");
    stored.showGridText = gridDisplay_ == kGridHidden ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    stored.showGridVotesText = voteDisplay_ == kConfirmOnly ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    // A satellite follows its host's question box.
    stored.showQuestionBoxText =
        !context.satelliteMode && questionBox_ == kShowQuestionBox ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace polling
