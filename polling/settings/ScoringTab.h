#pragma once

// The Scoring tab of Settings And Preferences: participation points and the rule to earn them,
// the points of each question for any answer and for the correct one, and an optional cap on a
// student's performance points in one session. The state of its controls, filled from the
// course settings and read back into them.

#include "polling/settings/SettingsTab.h"

#include <QString>

#include <optional>

namespace polling {

class ScoringTab final : public SettingsTabModel {
public:
    static constexpr int kRequirementCount = 5;
    // The performance cap group's two options.
    static constexpr int kNoLimit = 0;
    static constexpr int kLimit = 1;

    ScoringTab() = default;

    void fill(const CourseSettings& settings) override;
    void readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext& context) const override;

    // --- The participation group ---
    [[nodiscard]] const QString& participationPoints() const { return participationPoints_; }
    void setParticipationPoints(const QString& text) { participationPoints_ = text; }
    // The selected requirement (0 to 4), or none.
    [[nodiscard]] std::optional<int> participationRequirement() const { return participationRequirement_; }
    // An index outside 0 to 4 leaves the group with none selected.
    void selectParticipationRequirement(int index);

    // --- The performance group ---
    [[nodiscard]] const QString& pointsForResponding() const { return pointsForResponding_; }
    void setPointsForResponding(const QString& text) { pointsForResponding_ = text; }
    [[nodiscard]] const QString& pointsForCorrectResponse() const { return pointsForCorrectResponse_; }
    void setPointsForCorrectResponse(const QString& text) { pointsForCorrectResponse_ = text; }

    // The selected cap option (kNoLimit or kLimit), or none before the first fill.
    [[nodiscard]] std::optional<int> performanceLimit() const { return performanceLimit_; }
    // Runs the group's rule as a click would: the maximum box is enabled only with a limit, and
    // keeps its text either way.
    void selectPerformanceLimit(int index);
    [[nodiscard]] const QString& maximumPoints() const { return maximumPoints_; }
    void setMaximumPoints(const QString& text) { maximumPoints_ = text; }
    [[nodiscard]] bool maximumPointsEnabled() const { return maximumPointsEnabled_; }

private:
    QString participationPoints_;
    std::optional<int> participationRequirement_;
    QString pointsForResponding_;
    QString pointsForCorrectResponse_;
    std::optional<int> performanceLimit_;
    QString maximumPoints_;
    bool maximumPointsEnabled_ = false;
};

} // namespace polling
