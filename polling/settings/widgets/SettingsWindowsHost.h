#pragma once

#include "polling/settings/SettingsTab.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/widgets/SettingsTabWindow.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace foundation {
class ContextHelp;
}
namespace platform {
class Screen;
}

namespace polling {

class SettingsDialog;

// The eight Settings And Preferences windows, four tabs in two layouts, as the start-up and the
// welcome window ask for them. A layout's four windows are loaded at its first opening, in the
// order of that layout, and stay loaded, hidden between openings, until they are unloaded. The
// host is the dialog's view while it lives; the dialog must outlive it.
class SettingsWindowsHost final : public SettingsWindows {
public:
    struct Services {
        SettingsDialog& dialog;
        // Asked at every opening for the layout.
        const platform::Screen& screen;
        // F1 and the "?" buttons; null opens no help.
        foundation::ContextHelp* help = nullptr;
        SettingsBodyFactory makeBody;
    };
    struct Hooks {
        // A window loaded, under its name, with what unloads it (the program's exit unloads
        // every window newest first); and a window unloaded.
        std::function<void(const QString& name, std::function<void()> unload)> windowLoaded;
        std::function<void(const QString& name)> windowUnloaded;
    };

    SettingsWindowsHost(Services services, Hooks hooks);
    ~SettingsWindowsHost() override;
    Q_DISABLE_COPY_MOVE(SettingsWindowsHost)

    // --- SettingsWindows ---
    void loadPreferenceForms() override;
    void fillPreferenceForms() override;
    // The layout chosen at the opening serves the whole dialog: `largeFonts` counts only before
    // the first opening.
    void showGeneralTab(bool largeFonts) override;
    [[nodiscard]] bool anyTabVisible() const override;

    // The loaded window of a tab in a layout, or null.
    [[nodiscard]] SettingsTabWindow* window(SettingsTabId tab, SettingsLayout layout) const;
    // Unloads one window; unloadAll every window, newest first.
    void unload(SettingsTabId tab, SettingsLayout layout);
    void unloadAll();

private:
    using Key = std::pair<SettingsLayout, SettingsTabId>;
    SettingsTabWindow& load(SettingsTabId tab, SettingsLayout layout);
    void showTab(SettingsTabId tab, SettingsLayout layout);
    void hideTab(SettingsTabId tab, SettingsLayout layout);
    void refreshTabs();

    Services s_;
    Hooks hooks_;
    bool opened_ = false;
    std::map<Key, std::unique_ptr<SettingsTabWindow>> windows_;
    // Load order, for unloading newest first.
    std::vector<Key> loaded_;
};

} // namespace polling
