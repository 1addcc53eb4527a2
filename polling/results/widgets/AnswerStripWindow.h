#pragma once

#include "polling/results/ResultsViews.h"

#include <QFrame>

#include <optional>

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class AnswerPicker;
class LoadedWindows;

// frmAnswer: the translucent strip "?", "A".."E" over the results chart while no poll runs.
// It never takes the focus from the chart, so showing or clicking it does not activate the
// chart again (which would close it). Where the desktop cannot show a window translucent, the
// strip that a click made almost invisible would stand opaque over the bars: it hides instead,
// and stays loaded until one of its closing events, as the faded strip does.
class AnswerStripWindow final : public QFrame, public AnswerStrip {
    Q_OBJECT
public:
    AnswerStripWindow(AnswerPicker& picker, platform::MessageBoxes& boxes, const platform::Screen& screen,
                      LoadedWindows* loadedWindows, QWidget* parent = nullptr);

    [[nodiscard]] bool isLoaded() const override { return loaded_; }
    void unload() override;

    // Shows the strip centred over its owner, top-most, at alpha 150.
    void showOver(QWidget& owner);
    // The letters' font: MS Sans Serif 18 bold, or its stand-in where the face installed under
    // that name cannot draw it.
    [[nodiscard]] static QFont letterFont();
    // The alpha last set, or nothing before the first showing.
    [[nodiscard]] std::optional<int> alpha() const;

private:
    void clicked(int answer); // -1 for "?"

    AnswerPicker& picker_;
    platform::MessageBoxes& boxes_;
    const platform::Screen& screen_;
    LoadedWindows* loadedWindows_;
    bool loaded_ = false;
};

} // namespace polling
