#pragma once

// The four tab bodies over their models: what the dialog's windows are made of.

#include "polling/settings/SettingsTab.h"

#include <functional>

class QWidget;

namespace platform {
class Clock;
}

namespace polling {

class GeneralTab;
class PollingSessionTab;
class RegistrationExportTab;
class ScoringTab;
class SettingsTabBody;

struct SettingsTabModels {
    GeneralTab& general;
    RegistrationExportTab& registrationAndExport;
    PollingSessionTab& pollingSession;
    ScoringTab& scoring;
};

// The body of the tab in the layout, over its model; "?" buttons call openHelp.
[[nodiscard]] SettingsTabBody* makeSettingsBody(const SettingsTabModels& models, const platform::Clock& clock,
                                                SettingsTabId tab, SettingsLayout layout,
                                                std::function<void()> openHelp, QWidget* parent);

} // namespace polling
