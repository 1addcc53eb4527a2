#pragma once

// The Scoring tab's controls in either layout (FrmPrefScore, or frmScore_120DPI on a large-font
// screen), over the tab's model. The four point boxes keep digits, one "." and one "-" only, and
// select their whole text when they get the focus, so that typing replaces the value.

#include "polling/settings/SettingsTab.h"
#include "polling/settings/widgets/SettingsTabBody.h"

#include <array>
#include <functional>

class QButtonGroup;
class QKeyEvent;
class QLineEdit;

namespace polling {

class ScoringTab;

class ScoringTabBody final : public SettingsTabBody {
public:
    // The model outlives the body. openHelp opens the help topic of the body's tab window; both
    // "?" buttons call it.
    ScoringTabBody(ScoringTab& model, SettingsLayout layout, std::function<void()> openHelp,
                   QWidget* parent = nullptr);
    ~ScoringTabBody() override;
    Q_DISABLE_COPY_MOVE(ScoringTabBody)

    void refresh() override;
    [[nodiscard]] QWidget* firstFocus() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key press was dropped.
    bool filterKey(QLineEdit& box, const QKeyEvent& key) const;
    [[nodiscard]] int maximumLength(const QLineEdit& box) const;

    ScoringTab& model_;
    SettingsLayout settingsLayout_;
    std::function<void()> openHelp_;
    // Refreshing checks options as the model says; that must not run the model's rules again.
    bool refreshing_ = false;

    QLineEdit* participationPointsBox_ = nullptr;
    QLineEdit* respondingBox_ = nullptr;
    QLineEdit* correctResponseBox_ = nullptr;
    QLineEdit* maximumPointsBox_ = nullptr;
    std::array<QLineEdit*, 4> pointBoxes_{};
    QButtonGroup* requirementGroup_ = nullptr;
    QButtonGroup* limitGroup_ = nullptr;
};

} // namespace polling
