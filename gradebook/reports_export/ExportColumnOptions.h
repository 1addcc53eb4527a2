#pragma once

namespace gradebook {

// The nine boxes of the column-choice export's options dialog, in its three groups. Each
// group keeps at least one box ticked: a group left empty falls back to its default.
struct ExportColumnOptions {
    // Student data
    bool firstName = false;
    bool lastName = false;
    bool studentId = true;
    // Session data: per selected session
    bool performancePoints = false;
    bool participationPoints = false;
    bool sessionTotal = true;
    // Aggregate data: over the selected sessions
    bool totalPerformancePoints = false;
    bool totalParticipationPoints = false;
    bool grandTotal = true;

    // Every box ticked, or (unticked) every box cleared and the group defaults ticked again:
    // what "Select All" does.
    [[nodiscard]] static ExportColumnOptions all(bool ticked);

    // A group with no box ticked gets its default: Student ID, session Total, aggregate Total.
    void applyGroupDefaults();

    // A performance or participation figure is asked for, so the sessions must be scored.
    [[nodiscard]] bool needsScoring() const
    {
        return performancePoints || participationPoints || totalPerformancePoints || totalParticipationPoints;
    }

    bool operator==(const ExportColumnOptions&) const = default;
};

} // namespace gradebook
