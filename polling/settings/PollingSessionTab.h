#pragma once

// The Polling Session tab's controls as plain state: the question box, the poll timer with its
// countdown list, the response grid with its vote display, and the chart type. Selecting an
// option runs the tab's rules exactly as a click would, so a fill and the instructor's clicks
// leave the controls alike.

#include "polling/settings/SettingsTab.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <optional>

namespace polling {

class PollingSessionTab final : public SettingsTabModel {
public:
    // optTimer
    static constexpr int kCountUp = 0;
    static constexpr int kCountDown = 1;
    // optGridDisplay
    static constexpr int kGridHidden = 0;
    static constexpr int kGridShown = 1;
    // optVoteDisplay
    static constexpr int kConfirmOnly = 0;
    static constexpr int kConfirmAndShowChoice = 1;
    // optQbox
    static constexpr int kShowQuestionBox = 0;
    static constexpr int kNoQuestionBox = 1;
    // optChartType
    static constexpr int kColourHistogram = 0;
    static constexpr int kHistogram = 1;

    static constexpr int kTimerListCount = 16;

    // As the tab window is built: no option selected, the countdown list at "00:30".
    PollingSessionTab();
    ~PollingSessionTab() override;
    Q_DISABLE_COPY_MOVE(PollingSessionTab)

    void fill(const CourseSettings& settings) override;
    void readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext& context) const override;

    // The countdown list: "00:15" to "04:00" in steps of 15 seconds; entry i stands for TIMER i + 1.
    [[nodiscard]] static const QStringList& timerListEntries();

    [[nodiscard]] std::optional<int> questionBoxOption() const { return questionBox_; }
    void selectQuestionBox(int index);

    [[nodiscard]] std::optional<int> timerOption() const { return timer_; }
    // The timer rule: counting down enables the list, counting up disables it and keeps its entry.
    void selectTimer(int index);
    [[nodiscard]] bool timerListEnabled() const { return timerListEnabled_; }
    [[nodiscard]] int timerListIndex() const { return timerListIndex_; }
    // An index outside the list is ignored: the list accepts no typed value.
    void setTimerListIndex(int index);
    // Called whenever counting down becomes selected, by a click or a fill: a visible window
    // then moves the keyboard focus to the list. One body listens at a time.
    void setCountDownSelectedHook(std::function<void()> hook);

    [[nodiscard]] std::optional<int> gridDisplayOption() const { return gridDisplay_; }
    // The grid rule: hiding the grid clears and disables both vote displays; showing it enables
    // them and selects "confirm only".
    void selectGridDisplay(int index);
    [[nodiscard]] std::optional<int> voteDisplayOption() const { return voteDisplay_; }
    void selectVoteDisplay(int index);
    [[nodiscard]] bool voteDisplayEnabled() const { return voteDisplayEnabled_; }

    [[nodiscard]] std::optional<int> chartTypeOption() const { return chartType_; }
    void selectChartType(int index);

private:
    void fillTimer(const QString& stored);
    void fillShowGridVotes(const QString& stored);

    std::optional<int> questionBox_;
    std::optional<int> timer_;
    bool timerListEnabled_ = true;
    int timerListIndex_ = 1;
    std::function<void()> countDownSelected_;
    std::optional<int> gridDisplay_;
    std::optional<int> voteDisplay_;
    bool voteDisplayEnabled_ = true;
    std::optional<int> chartType_;
};

} // namespace polling
