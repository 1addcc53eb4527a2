#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace platform {

// The workspaces (virtual desktops) a window manager keeps, as it tells them on X11: which one
// it shows, and which one each window stands on. A window left on another workspace is still a
// shown window to Qt, though the user cannot see it. Where no manager tells workspaces (a bare
// display, Wayland, offscreen) every window stands on the one shown.
class Workspaces final : public QAbstractNativeEventFilter {
public:
    // `changed` runs in the event loop whenever the manager shows another workspace or moves the
    // window to another one.
    Workspaces(QWidget& window, std::function<void()> changed);
    ~Workspaces() override;
    Workspaces(const Workspaces&) = delete;
    Workspaces& operator=(const Workspaces&) = delete;

    // Whether the window stands on the workspace the manager shows, or on every workspace.
    [[nodiscard]] static bool onShownWorkspace(const QWidget& window);
    // Asks the manager to move the shown window to the workspace it shows, where it stands.
    static void bringToShownWorkspace(const QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    std::function<void()> changed_;
    bool watching_ = false;
};

} // namespace platform
