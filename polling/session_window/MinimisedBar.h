#pragma once

#include "polling/session_window/CommandBarLayout.h"
#include "polling/session_window/SessionWindows.h"

#include <QString>

namespace polling {

// frmCommandMinimize, the small restore window that stands in for the bar while it is minimised:
// its place, kept in SCREENMASTER.INI under its own name.
class MinimisedBar {
public:
    static constexpr int kAlpha = 120;
    // The outer size in twips.
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 705;

    explicit MinimisedBar(QString courseFolder) : courseFolder_(std::move(courseFolder)) {}

    // Activate: the saved Top and Left, each only when it is above 0; else where it stands.
    [[nodiscard]] TwipsPoint activatePosition(TwipsPoint current) const;
    // The restore button: Height, Width, Top and Left are written.
    void savePosition(const TwipsFrame& frame) const;

private:
    QString courseFolder_;
};

} // namespace polling
