#pragma once

#include "polling/results/ResultsViews.h"

#include <QFrame>

#include <optional>

namespace platform {
class MessageBoxes;
}

namespace polling {

class AnswerPicker;
class LoadedWindows;

// frmAnswer: the translucent strip "?", "A".."E" over the results chart while no poll runs.
// It never takes the focus from the chart, so showing or clicking it does not activate the
// chart again (which would close it).
class AnswerStripWindow final : public QFrame, public AnswerStrip {
    Q_OBJECT
public:
    AnswerStripWindow(AnswerPicker& picker, platform::MessageBoxes& boxes, LoadedWindows* loadedWindows,
                      QWidget* parent = nullptr);

    [[nodiscard]] bool isLoaded() const override { return loaded_; }
    void unload() override;

    // Shows the strip centred over its owner, top-most, at alpha 150.
    void showOver(QWidget& owner);
    // The alpha last set, or nothing before the first showing.
    [[nodiscard]] std::optional<int> alpha() const;

private:
    void clicked(int answer); // -1 for "?"

    AnswerPicker& picker_;
    platform::MessageBoxes& boxes_;
    LoadedWindows* loadedWindows_;
    bool loaded_ = false;
};

} // namespace polling
