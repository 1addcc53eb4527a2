#pragma once

#include "polling/courses/CoursesViews.h"
#include "polling/courses/RemoteIdEntry.h"

#include <functional>
#include <memory>

namespace foundation {
class ContextHelp;
}

namespace platform {
class Clock;
}

namespace polling {

class LoadedWindows;
class RemoteIdWindow;

// The remote-ID dialog as the command bar and the welcome window open it: each opening loads
// a fresh window (so its student list is the roster as it is now), shows it modal until a
// button hides it, and unloads it. The Roll Call button's visibility is kept for the next
// opening.
class RemoteIdDialogHost final : public RemoteIdDialog {
public:
    static inline const QString kWindowName = QStringLiteral("frmNewRemoteID");

    struct Services {
        RemoteIdEntry::Services entry;
        // The modal wait lets events run on this clock.
        platform::Clock& clock;
        // F1 opens the dialog's help page when given.
        foundation::ContextHelp* help = nullptr;
        LoadedWindows* loadedWindows = nullptr;
    };
    struct Hooks {
        RemoteIdEntry::Hooks entry;
        std::function<bool()> frequencyWarningVisible;
    };

    RemoteIdDialogHost(Services services, Hooks hooks);
    ~RemoteIdDialogHost() override;
    Q_DISABLE_COPY_MOVE(RemoteIdDialogHost)

    // --- RemoteIdDialog ---
    [[nodiscard]] bool isVisible() const override;
    [[nodiscard]] QString remoteIdText() const override;
    void setRemoteIdText(const QString& text) override;
    void setRollCallButtonVisible(bool visible) override;
    void showModal() override;

    // The right-button opening of the bar's Register button: the dialog is shown modal and
    // stays loaded, hidden, afterwards, keeping its student list and register choice.
    void showModalLeavingLoaded();
    void unload();

    // The loaded window, or null.
    [[nodiscard]] RemoteIdWindow* window() const { return window_.get(); }

private:
    void load();
    void showAndWait();

    Services s_;
    Hooks hooks_;
    bool rollCallButtonVisible_ = true;
    std::unique_ptr<RemoteIdWindow> window_;
};

} // namespace polling
