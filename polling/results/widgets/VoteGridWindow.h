#pragma once

#include "polling/results/GridCaptions.h"
#include "polling/results/ResultsViews.h"

#include <QMargins>
#include <QRect>

#include <memory>

namespace platform {
class Clock;
class Screen;
} // namespace platform

namespace polling {

class CourseConfig;
class LoadedWindows;
class Registrations;
class SessionModel;
class VoteGridWidget;
struct PollState;

// The vote grid as the rest of the program holds it: it lasts the whole run, while its window
// (VoteGridWidget) is made by the first call that needs it and dropped when it unloads. The
// window enters the loaded-window list as "frmGrid" when it loads and leaves when it unloads.
class VoteGridWindow final : public VoteGrid {
public:
    struct Services {
        PollState& state;
        const SessionModel& session;
        CourseConfig& course; // SHOWGRIDVOTES and the K-12 edition's caption rule
        Registrations& registrations;
        const platform::Screen& screen;
        platform::Clock& clock;
        LoadedWindows* loadedWindows = nullptr;
    };

    explicit VoteGridWindow(Services services);
    ~VoteGridWindow() override;
    Q_DISABLE_COPY_MOVE(VoteGridWindow)

    // The loaded window, or null.
    [[nodiscard]] VoteGridWidget* widget() const { return widget_.get(); }

    [[nodiscard]] bool isLoaded() const override;
    [[nodiscard]] bool isVisible() const override;
    void setVisible(bool visible) override;
    void unload() override;

    [[nodiscard]] int getCellId(qint32 remoteId) override;
    [[nodiscard]] int getCellIdWeb(const QString& voterId) override;
    // An unloaded grid reads as a fresh load would give it: every cell white, the voters'
    // captions from their slots.
    [[nodiscard]] QString cellCaption(int cell) const override;
    [[nodiscard]] bool setCellCaption(int cell, const QString& caption) override;
    [[nodiscard]] Rgb cellBackColor(int cell) const override;
    [[nodiscard]] bool setCellBackColor(int cell, Rgb color) override;
    void clearGrid() override;
    void fireLoadAgain() override;
    void updateValues() override;
    [[nodiscard]] QString cellCaptionForId(const QString& remoteText) override;

private:
    // Any reference to the window loads it, hidden.
    VoteGridWidget& load();
    void onClosed();

    Services s_;
    GridCaptions captions_;
    // The frame the manager gave the last load of the window, and where that load closed.
    QMargins frame_;
    QRect closedAt_;
    std::unique_ptr<VoteGridWidget> widget_;
};

} // namespace polling
