#pragma once

#include "polling/session_window/SessionWindows.h"

#include <QWidget>

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

// The notice frmMessage, translucent under the command bar while the final votes of web and
// satellite voters are collected after a stop. No title bar and no close box; the window
// system's close request is ignored.
class FinalVoteNotice final : public QWidget {
public:
    static constexpr int kWidthTwips = 5955;
    static constexpr int kHeightTwips = 915;
    static constexpr int kAlpha = 175;
    // The gap between the bar's bottom edge and the notice.
    static constexpr int kGapTwips = 20;

    FinalVoteNotice(platform::MessageBoxes& boxes, int logicalDpi, QWidget* parent = nullptr);

    // Where the notice stands for a bar with this frame: at the bar's left edge, just below it.
    [[nodiscard]] static TwipsFrame frameUnder(const TwipsFrame& bar);
    // There, or as near as keeps it whole on the screen and off the bar.
    void placeUnder(const TwipsFrame& bar, const platform::Screen& screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int dpi_;
};

} // namespace polling
