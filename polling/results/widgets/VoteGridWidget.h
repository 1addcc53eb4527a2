#pragma once

#include "polling/results/GridCaptions.h"
#include "polling/results/VoteGridModel.h"

#include <QDateTime>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace foundation {
class FramePlacement;
}

class QLabel;
class QPushButton;
class QTimer;

namespace platform {
class Clock;
class Screen;
} // namespace platform

namespace polling {

class CourseConfig;
class SessionModel;
struct PollState;

// frmGrid, "Remote Votes Recorded", while it is loaded: a tool window that holds its 4000
// cells as data (VoteGridModel) and paints only those of the page on show. A fresh widget is
// one load of the window; VoteGridWindow makes and drops it.
class VoteGridWidget final : public QWidget {
public:
    struct Services {
        PollState& state; // gridLocationLeft / gridLocationTop
        const SessionModel& session;
        const CourseConfig& course; // SHOWGRIDVOTES
        const GridCaptions& captions;
        const platform::Screen& screen;
        platform::Clock& clock;
        // The frame the manager gave the window's last load, none before the first.
        QMargins frame{};
        // Where the last load stood when it closed, its outer rectangle; none before the first.
        QRect closedAt{};
    };
    // Runs when the user closes the window, after its position is kept; the owner drops it.
    using ClosedHook = std::function<void()>;

    // The Load: placed at the kept position (or centred), page 5 by 6, captions from the
    // session, the key for SHOWGRIDVOTES; hidden.
    VoteGridWidget(Services services, ClosedHook closed);
    ~VoteGridWidget() override;
    Q_DISABLE_COPY_MOVE(VoteGridWidget)

    [[nodiscard]] VoteGridModel& cells() { return cells_; }
    [[nodiscard]] const VoteGridModel& cells() const { return cells_; }

    // Cell changes that show: the cell is painted again when it is on the page, and a caption
    // change refreshes the page label.
    bool setCellCaption(int cell, const QString& caption);
    bool setCellBackColor(int cell, Rgb color);
    void clearGrid();
    void updateValues();
    void fireLoadAgain();

    // Keeps the window's outer Left and Top in the poll state (whole twips).
    void keepPosition();
    // Before each show of the hidden window: the first one places it where its load did, whole on
    // the screen by its outer size as the manager framed it (the run's first load also clear of
    // the command bar); the others put it back where it stood, whole on the screen.
    void comeOnScreen();
    // The frame the manager gives the window, or the one taken to be its frame until it has.
    [[nodiscard]] QMargins frameMargins() const;
    // The window's outer rectangle, frame included, where it stands or was last placed.
    [[nodiscard]] QRect outerRect() const;

    // The page turns of cmdNext and cmdPrev.
    void showNextPage();
    void showPreviousPage();
    // lblScreenNumber's text from the page and the voters.
    void refreshPageLabel();

    // The window's outer size in twips (the frame's, where the window system gives one).
    [[nodiscard]] QSize outerSizeTwips() const;
    // The pixel rectangle of a cell in the client area.
    [[nodiscard]] QRect cellRect(int cell) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] int px(int twips) const;
    [[nodiscard]] int twips(int pixels) const;
    void placeControls();
    // The outer top-left corner where `outer` stands, or as near as whole on the screen allows
    // for a window of that outer size (and, for the run's first place, clear of the bar).
    void placeWhole(const QRect& outer);
    // SetUpGrid2: the fit sizes for the page, then the fit half a second after the last resize.
    void layOutAgain();
    void onFitTimerTick();
    void repaintCell(int cell);

    Services s_;
    ClosedHook closed_;
    VoteGridModel cells_;
    GridCaptions::Sync captionSync_;

    QLabel* heading_;
    QLabel* key_;
    QPushButton* previousButton_;
    QPushButton* nextButton_;
    QLabel* pageLabel_;
    QTimer* fitTimer_;
    // Where the window stands while the window manager maximises it.
    foundation::FramePlacement* frame_ = nullptr;

    // The page the window was last fitted to in its normal state, and the one it had when the
    // window manager maximised it: the way back from a maximise is no resize of the user's, and
    // gives the page back rather than working one out of the size again (a window at its fit
    // height holds one row less by the rows rule than the fit was made for).
    std::optional<std::pair<int, int>> fittedPage_;
    std::optional<std::pair<int, int>> pageBeforeMaximise_;

    QDateTime lastResizeTime_;
    int fitWidth_ = 0;  // twips
    int fitHeight_ = 0; // twips
    bool skipRelayout_ = false;
    // Shown since its load.
    bool shownOnce_ = false;
    // Where the load put it before the bar rule: where it closed last, or the middle of the screen.
    QRect loadPlace_;
    // The load's place is one the grid had earlier in the run (where it closed, or was left when
    // it unloaded), not the middle of the screen.
    bool teachersPlace_ = false;
};

} // namespace polling
