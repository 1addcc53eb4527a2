#pragma once

#include <QRect>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace platform {

// Where a window kept above all others goes, from the stacking of the windows that stand over
// any of it. Apart from the window system so that the rule can be tried on stackings written out.
//
// Every way the program raises the window goes through this rule; so does every change of the
// screen's stacking that can reach it.
class AboveAllRule {
public:
    // A window of the stacking, as the window kept above them all sees it.
    enum class Role {
        Self,        // the window kept above all others
        MayCover,    // one of the program's questions, boxes and pop-ups, which stand above it
        // One of the program's questions and boxes that a manager frames, standing over some of
        // it: such a window may cover it, and a compositor may paint it beneath it all the same.
        Question,
        MayNotCover, // any other window a manager manages: another program's, or the chart
        // Another program's window that no manager handles (a notice, a menu, a screen lock): the
        // window never goes above one that stood over it, nor follows a managed window there.
        Unmanaged,
        // Such a window over the whole screen (a screen lock): the window stays beneath it, even
        // where the window system put it above (as a window shown again is).
        ScreenCover,
    };
    using Stacking = std::vector<std::pair<quint32, Role>>;

    // Who puts the windows on the screen: the window system, in the order of the stacking, or a
    // compositor (a manager that paints the screen itself), in an order of its own. Some paint
    // every window no manager handles above those it frames, whatever the stacking says.
    enum class Painting { AsStacked, ByCompositor };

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

    // A window that keeps coming back over this one is met with a few moves within a second;
    // then the rule pauses before it looks again, longer each time the war goes on. However the
    // war goes, it makes no more than a score of moves in any 20 seconds; and only 20 seconds
    // without a move end it (the window stands in place between every two raises of a window
    // that raises itself whenever it is covered).
    static constexpr int kMovesBeforePause = 5;
    static constexpr qint64 kMovesWithinMs = 1000;
    static constexpr qint64 kFirstPauseMs = 1000;
    static constexpr qint64 kLongestPauseMs = 16000;
    static constexpr int kMostMovesInSpan = 20;
    static constexpr qint64 kSpanMs = 20000;

    // Whether a window that stood at `was` and stands at `now` (either empty: not on the screen)
    // can change what covers the window at `self`: a far-away change is not looked at.
    [[nodiscard]] static bool reaches(const QRect& self, const QRect& was, const QRect& now)
    {
        return self.isEmpty() || self.intersects(was) || self.intersects(now);
    }

    // The step for this stacking, bottom to top, at this time (ms of a steady clock); the
    // window's own place is in it. Called again at each change of the stacking, it learns
    // whether the manager lets the window stand where it was put.
    [[nodiscard]] Step next(const Stacking& stacking, qint64 nowMs = 0, Painting painting = Painting::AsStacked)
    {
        int self = -1;
        for (int i = 0; i < static_cast<int>(stacking.size()); ++i) {
            if (stacking[static_cast<size_t>(i)].second == Role::Self)
                self = i;
        }
        if (self < 0)
            return {};
        // The unmanaged windows it stands beneath now are those it never goes above; those gone
        // are forgotten.
        std::set<quint32> present;
        for (int i = 0; i < static_cast<int>(stacking.size()); ++i) {
            const auto& [window, role] = stacking[static_cast<size_t>(i)];
            present.insert(window);
            if (i > self && role == Role::Unmanaged)
                beneath_.insert(window);
        }
        std::erase_if(beneath_, [&present](quint32 window) { return !present.contains(window); });
        // The lowest window it must stay beneath, wherever it stands now.
        int ceiling = static_cast<int>(stacking.size());
        for (int i = 0; i < static_cast<int>(stacking.size()); ++i) {
            const auto& [window, role] = stacking[static_cast<size_t>(i)];
            if (role == Role::ScreenCover || (role == Role::Unmanaged && beneath_.contains(window))) {
                ceiling = i;
                break;
            }
        }
        int highestBelow = -1;
        std::vector<quint32> order;
        std::vector<quint32> above;
        for (int i = 0; i < static_cast<int>(stacking.size()); ++i) {
            const auto& [window, role] = stacking[static_cast<size_t>(i)];
            order.push_back(window);
            if (role == Role::MayNotCover && i < ceiling)
                highestBelow = i;
            else if (role == Role::MayCover || role == Role::Question)
                above.push_back(window);
        }
        // Under a compositor no stacking promises the program's question over it: it leaves the
        // screen while a question stands over it, at once and without a move first, and comes
        // back once none does.
        if (painting == Painting::ByCompositor &&
            std::any_of(stacking.begin(), stacking.end(), [](const auto& w) { return w.second == Role::Question; })) {
            asideForPainting_ = true;
            asked_ = false;
            if (withdrawn_)
                return {};
            withdrawn_ = true;
            return {Step::Kind::Withdraw, 0};
        }
        if (std::exchange(asideForPainting_, false) && withdrawn_) {
            withdrawn_ = false;
            refusedWith_.clear();
            return {Step::Kind::Return, 0};
        }
        if (above != refusedWith_) {
            refusedWith_.clear();
            // Back on the screen once the program's windows over it have changed.
            if (std::exchange(withdrawn_, false)) {
                asked_ = false;
                return {Step::Kind::Return, 0};
            }
        }
        // Just above the highest window that may not cover it, beneath the windows it stays
        // beneath; another program's menu or notice between them is neither here nor there.
        bool inPlace = self < ceiling && highestBelow < self;
        for (int i = highestBelow + 1; inPlace && i < self; ++i)
            inPlace = stacking[static_cast<size_t>(i)].second == Role::Unmanaged;
        if (inPlace) {
            asked_ = false;
            pausedUntilMs_ = 0;
            return {};
        }
        // A manager that keeps every window it does not manage above those it does puts it back
        // over them at once, every time: rather than push back without end, it leaves the screen
        // while the program's windows over it are up.
        if (asked_ && !above.empty() && order == askedIn_)
            refusedWith_ = above;
        // A manager that first lets it stand beneath them and then puts it back over the same
        // questions (mutter does) refuses as well, a moment later.
        if (!above.empty() && above == placedBeneath_) {
            for (int i = 0; i < self; ++i) {
                const quint32 window = stacking[static_cast<size_t>(i)].first;
                if (std::find(placedBeneath_.begin(), placedBeneath_.end(), window) != placedBeneath_.end())
                    refusedWith_ = above;
            }
        }
        placedBeneath_ = above;
        askedIn_ = order;
        if (!refusedWith_.empty()) {
            asked_ = false;
            if (withdrawn_)
                return {};
            withdrawn_ = true;
            return {Step::Kind::Withdraw, 0};
        }
        // A window that comes back over it each time it moves: no war. It lets that window be
        // for a while, and looks again once the pause is over.
        if (nowMs < pausedUntilMs_)
            return {};
        while (!moves_.empty() && nowMs - moves_.front() >= kSpanMs)
            moves_.pop_front();
        if (moves_.empty())
            pauseMs_ = kFirstPauseMs;
        const auto lastSecond = std::count_if(moves_.begin(), moves_.end(),
                                              [nowMs](qint64 move) { return nowMs - move < kMovesWithinMs; });
        if (lastSecond >= kMovesBeforePause) {
            pausedUntilMs_ = nowMs + pauseMs_;
            pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
        }
        if (static_cast<int>(moves_.size()) >= kMostMovesInSpan)
            pausedUntilMs_ = std::max(pausedUntilMs_, moves_.front() + kSpanMs);
        if (nowMs < pausedUntilMs_) {
            asked_ = false;
            return {};
        }
        moves_.push_back(nowMs);
        asked_ = true;
        if (highestBelow >= 0)
            return {Step::Kind::Above, stacking[static_cast<size_t>(highestBelow)].first};
        // Nothing that may not cover it: beneath the lowest of those that may.
        return {Step::Kind::Below, stacking.front().first};
    }

    [[nodiscard]] bool withdrawn() const { return withdrawn_; }
    // Until when the rule lets a window that keeps coming back over it be: the time to look again.
    [[nodiscard]] qint64 pausedUntil() const { return pausedUntilMs_; }

private:
    // Whether the last step moved the window, and the stacking it was taken in: the same
    // stacking again means the manager put the windows back over it.
    bool asked_ = false;
    std::vector<quint32> askedIn_;
    // The program's windows over it that the manager would not let it stand beneath.
    std::vector<quint32> refusedWith_;
    // The program's windows over it when it was last put in place beneath them.
    std::vector<quint32> placedBeneath_;
    bool withdrawn_ = false;
    // Whether it is off the screen for a question a compositor may paint beneath it.
    bool asideForPainting_ = false;
    // Other programs' unmanaged windows that stood over it.
    std::set<quint32> beneath_;
    // The times of its moves within the last span, and the pause a war earns.
    std::deque<qint64> moves_;
    qint64 pausedUntilMs_ = 0;
    qint64 pauseMs_ = kFirstPauseMs;
};

} // namespace platform
