#pragma once

#include "polling/settings/SettingsTab.h"
#include "polling/settings/widgets/SettingsTabBody.h"

#include <functional>

class QButtonGroup;
class QLineEdit;

namespace polling {

class RegistrationExportTab;

// The body of the Registration and Export tab window in either layout: the roll call's roster
// display, the web registration's security code and the course-management system, each under
// its heading with a "?" button. The two hidden system options exist (never shown) so that a
// course on an old tag shows no system chosen. A click selects in the model and shows the model
// again; the box hands every edit to the model.
class RegistrationExportTabBody final : public SettingsTabBody {
public:
    // The box takes at most this many typed characters.
    static constexpr int kWebSecurityMaxLength = 100;

    // `openHelp` opens the tab window's help topic; every "?" button calls it. The model must
    // outlive the body.
    RegistrationExportTabBody(RegistrationExportTab& model, SettingsLayout layout, std::function<void()> openHelp,
                              QWidget* parent = nullptr);
    ~RegistrationExportTabBody() override;
    Q_DISABLE_COPY_MOVE(RegistrationExportTabBody)

    [[nodiscard]] SettingsLayout layout() const { return layout_; }

    void refresh() override;
    [[nodiscard]] QWidget* firstFocus() const override;

private:
    void build();
    void onDisplayNamesToggled(int index, bool checked);
    void onCmsToggled(int index, bool checked);

    RegistrationExportTab& model_;
    const SettingsLayout layout_;
    std::function<void()> openHelp_;
    QButtonGroup* displayNames_ = nullptr;
    QButtonGroup* cms_ = nullptr;
    QLineEdit* webSecurity_ = nullptr;
    // Set while refresh() puts the model's state into the controls, whose toggles then are not
    // clicks.
    bool refreshing_ = false;
};

} // namespace polling
