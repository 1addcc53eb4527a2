#pragma once

// The Polling Session tab's body (frmPrefQuestion, or frmPrefQuestion_120DPI on a large-font
// screen): the question box, the poll timer, the response grid and the chart type, each under
// its heading with a "?" button. It shows its model and passes every click to it.

#include "polling/settings/SettingsTab.h"
#include "polling/settings/widgets/SettingsTabBody.h"

#include <array>
#include <functional>

class QComboBox;
class QRadioButton;

namespace polling {

class PollingSessionTab;

class PollingSessionTabBody final : public SettingsTabBody {
public:
    // The model outlives the body. openHelp opens the tab window's help topic; all four "?"
    // buttons call it, as F1 does.
    PollingSessionTabBody(PollingSessionTab& model, SettingsLayout layout, std::function<void()> openHelp,
                          QWidget* parent = nullptr);
    ~PollingSessionTabBody() override;
    Q_DISABLE_COPY_MOVE(PollingSessionTabBody)

    void refresh() override;
    // The full height that the wrapped descriptions need at the layout's width, so that no
    // window squeezes the body's texts.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    using OptionPair = std::array<QRadioButton*, 2>;

    QWidget* buildSection(const QString& heading, const QString& description, const char* helpButtonName);
    OptionPair makeOptions(const char* groupName, const QString& caption0, const QString& caption1,
                           const std::function<void(int)>& select);
    void onCountDownSelected();

    PollingSessionTab& model_;
    SettingsLayout layout_;
    std::function<void()> openHelp_;
    OptionPair questionBox_{};
    OptionPair timer_{};
    QComboBox* timerList_ = nullptr;
    OptionPair gridDisplay_{};
    OptionPair voteDisplay_{};
    OptionPair chartType_{};
};

} // namespace polling
