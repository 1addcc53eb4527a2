#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

namespace platform {

// Where a window kept above all others goes, from the stacking of the windows that stand over
// any of it. Apart from the window system so that the rule can be tried on stackings written out.
class AboveAllRule {
public:
    // A window of the stacking, as the window kept above them all sees it.
    enum class Role {
        Self,        // the window kept above all others
        MayCover,    // one of the program's questions, boxes and pop-ups, which stand above it
        MayNotCover, // any other window a manager manages: another program's, or the chart
    };
    using Stacking = std::vector<std::pair<quint32, Role>>;

    struct Step {
        enum class Kind {
            None,
            Above,    // just above `sibling`
            Below,    // just beneath `sibling`
            Withdraw, // off the screen while the windows over it stay
            Return,   // back on the screen
        };
        Kind kind = Kind::None;
        quint32 sibling = 0;
        bool operator==(const Step&) const = default;
    };

    // The step for this stacking, bottom to top; the window's own place is in it. Called again at
    // each change of the stacking, it learns whether the manager lets the window stand where it
    // was put.
    [[nodiscard]] Step next(const Stacking& stacking)
    {
        int self = -1;
        int highestBelow = -1;
        std::vector<quint32> order;
        std::vector<quint32> above;
        for (int i = 0; i < static_cast<int>(stacking.size()); ++i) {
            const auto& [window, role] = stacking[static_cast<size_t>(i)];
            order.push_back(window);
            if (role == Role::Self)
                self = i;
            else if (role == Role::MayNotCover)
                highestBelow = i;
            else
                above.push_back(window);
        }
        if (self < 0)
            return {};
        if (above != refusedWith_) {
            refusedWith_.clear();
            // Back on the screen once the program's windows over it have changed.
            if (std::exchange(withdrawn_, false)) {
                asked_ = false;
                return {Step::Kind::Return, 0};
            }
        }
        const bool inPlace = highestBelow >= 0 ? self == highestBelow + 1 : self == 0;
        if (inPlace) {
            asked_ = false;
            return {};
        }
        // A manager that keeps every window it does not manage above those it does puts it back
        // over them at once, every time: rather than push back without end, it leaves the screen
        // while the program's windows over it are up.
        if (asked_ && !above.empty() && order == askedIn_)
            refusedWith_ = above;
        askedIn_ = order;
        if (!refusedWith_.empty()) {
            asked_ = false;
            if (withdrawn_)
                return {};
            withdrawn_ = true;
            return {Step::Kind::Withdraw, 0};
        }
        asked_ = true;
        if (highestBelow >= 0)
            return {Step::Kind::Above, stacking[static_cast<size_t>(highestBelow)].first};
        // Nothing that may not cover it: beneath the lowest of those that may.
        return {Step::Kind::Below, stacking.front().first};
    }

    [[nodiscard]] bool withdrawn() const { return withdrawn_; }

private:
    // Whether the last step moved the window, and the stacking it was taken in: the same
    // stacking again means the manager put the windows back over it.
    bool asked_ = false;
    std::vector<quint32> askedIn_;
    // The program's windows over it that the manager would not let it stand beneath.
    std::vector<quint32> refusedWith_;
    bool withdrawn_ = false;
};

} // namespace platform
