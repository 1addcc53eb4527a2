/*
 * Turns a tab id into the matching body widget, handing it that tab's model, the layout, the help
 * callback and the Qt parent that owns it.
 */
#include "polling/settings/widgets/SettingsBodies.h"

#include "polling/settings/widgets/GeneralTabBody.h"
#include "polling/settings/widgets/PollingSessionTabBody.h"
#include "polling/settings/widgets/RegistrationExportTabBody.h"
#include "polling/settings/widgets/ScoringTabBody.h"

namespace polling {

SettingsTabBody* makeSettingsBody(const SettingsTabModels& models, const platform::Clock& clock, SettingsTabId tab,
                                  SettingsLayout layout, std::function<void()> openHelp, QWidget* parent)
{
    switch (tab) {
    case SettingsTabId::General:
        return new GeneralTabBody(models.general, layout, std::move(openHelp), clock, parent);
    case SettingsTabId::RegistrationAndExport:
        return new RegistrationExportTabBody(models.registrationAndExport, layout, std::move(openHelp), parent);
    case SettingsTabId::PollingSession:
        return new PollingSessionTabBody(models.pollingSession, layout, std::move(openHelp), parent);
    case SettingsTabId::Scoring:
        return new ScoringTabBody(models.scoring, layout, std::move(openHelp), parent);
    }
    // Reached only with a value outside the four enumerators, and null then means no body. With no
    // default case, compilers can warn when a new tab lacks its case.
    return nullptr;
}

} // namespace polling
