/*
 * Keeps the settings windows in a map keyed by layout and tab, beside a vector of the same keys in
 * load order; load and unload change both together. The dialog reaches the host through a view of
 * three callbacks, so its requests to show, hide or refresh tabs arrive here. Showing creates a
 * missing window, while hiding and refreshing touch only loaded ones.
 */
#include "polling/settings/widgets/SettingsWindowsHost.h"

#include "foundation/ScreenHelpers.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/widgets/SettingsTabBody.h"

#include <algorithm>

namespace polling {

SettingsWindowsHost::SettingsWindowsHost(Services services, Hooks hooks)
    : s_(std::move(services)), hooks_(std::move(hooks))
{
    s_.dialog.setView(SettingsDialog::View{
        .showTab = [this](SettingsTabId tab, SettingsLayout layout) { showTab(tab, layout); },
        .hideTab = [this](SettingsTabId tab, SettingsLayout layout) { hideTab(tab, layout); },
        .refreshTabs = [this] { refreshTabs(); }});
}

SettingsWindowsHost::~SettingsWindowsHost()
{
    // The view's callbacks capture this, so they are taken out before the windows go.
    s_.dialog.setView({});
    unloadAll();
}

SettingsTabWindow& SettingsWindowsHost::load(SettingsTabId tab, SettingsLayout layout)
{
    const Key key{layout, tab};
    if (auto found = windows_.find(key); found != windows_.end())
        return *found->second;
    auto window = std::make_unique<SettingsTabWindow>(tab, layout, s_.dialog, s_.help, s_.makeBody);
    SettingsTabWindow& made = *window;
    windows_.emplace(key, std::move(window));
    loaded_.push_back(key);
    // The callback looks the window up by its key, so it does nothing when that window is already
    // unloaded.
    if (hooks_.windowLoaded)
        hooks_.windowLoaded(made.objectName(), [this, tab, layout] { unload(tab, layout); });
    return made;
}

void SettingsWindowsHost::unload(SettingsTabId tab, SettingsLayout layout)
{
    const Key key{layout, tab};
    auto found = windows_.find(key);
    if (found == windows_.end())
        return;
    // Copied first: erasing the map entry destroys the window, and the hook still needs its name.
    const QString name = found->second->objectName();
    found->second->hide();
    windows_.erase(found);
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), key), loaded_.end());
    if (hooks_.windowUnloaded)
        hooks_.windowUnloaded(name);
}

void SettingsWindowsHost::unloadAll()
{
    while (!loaded_.empty()) {
        // Read anew each round, because unload removes the key from loaded_. The key holds the
        // layout first, while unload takes the tab first.
        const Key key = loaded_.back();
        unload(key.second, key.first);
    }
}

SettingsTabWindow* SettingsWindowsHost::window(SettingsTabId tab, SettingsLayout layout) const
{
    const auto found = windows_.find(Key{layout, tab});
    return found == windows_.end() ? nullptr : found->second.get();
}

void SettingsWindowsHost::loadPreferenceForms()
{
    const SettingsLayout layout =
        foundation::isLargeFontScreen(s_.screen) ? SettingsLayout::LargeFonts : SettingsLayout::Normal;
    // A window that already exists is kept, so opening again in the same layout creates nothing.
    for (SettingsTabId tab : SettingsDialog::loadOrder(layout))
        (void)load(tab, layout);
    opened_ = true;
    s_.dialog.loadPreferenceForms(layout);
}

void SettingsWindowsHost::fillPreferenceForms()
{
    s_.dialog.fillPreferenceForms();
}

void SettingsWindowsHost::showGeneralTab(bool largeFonts)
{
    const SettingsLayout asked = largeFonts ? SettingsLayout::LargeFonts : SettingsLayout::Normal;
    // opened_ stays true after an unload, so the dialog's layout still decides and showTab loads
    // the window again.
    showTab(SettingsTabId::General, opened_ ? s_.dialog.layout() : asked);
}

bool SettingsWindowsHost::anyTabVisible() const
{
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const auto& entry) { return entry.second->isVisible(); });
}

void SettingsWindowsHost::showTab(SettingsTabId tab, SettingsLayout layout)
{
    load(tab, layout).showTab();
}

void SettingsWindowsHost::hideTab(SettingsTabId tab, SettingsLayout layout)
{
    if (SettingsTabWindow* shown = window(tab, layout))
        shown->hide();
}

void SettingsWindowsHost::refreshTabs()
{
    for (const auto& [key, window] : windows_)
        if (SettingsTabBody* body = window->body())
            body->refresh();
}

} // namespace polling
