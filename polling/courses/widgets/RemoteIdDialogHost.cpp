/*
 * Owns the remote-ID window for as long as it is loaded and runs it as a modal dialog. An opening
 * goes through load, showAndWait and, except when the dialog is to stay loaded, unload. Without a
 * window the getters answer false or empty text, and a new ID text is dropped.
 */
#include "polling/courses/widgets/RemoteIdDialogHost.h"

#include "foundation/widgets/HelpKey.h"
#include "polling/courses/widgets/RemoteIdWindow.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/widgets/ModalLoop.h"

namespace polling {

RemoteIdDialogHost::RemoteIdDialogHost(Services services, Hooks hooks) : s_(services), hooks_(std::move(hooks))
{
}

RemoteIdDialogHost::~RemoteIdDialogHost()
{
    // Also takes the window off loadedWindows, whose unload callback holds this.
    unload();
}

bool RemoteIdDialogHost::isVisible() const
{
    return window_ && window_->isVisible();
}

QString RemoteIdDialogHost::remoteIdText() const
{
    return window_ ? window_->remoteIdText() : QString();
}

void RemoteIdDialogHost::setRemoteIdText(const QString& text)
{
    if (window_)
        window_->setRemoteIdText(text);
}

void RemoteIdDialogHost::setRollCallButtonVisible(bool visible)
{
    rollCallButtonVisible_ = visible;
    if (window_)
        window_->setRollCallButtonVisible(visible);
}

void RemoteIdDialogHost::load()
{
    // A window left loaded by showModalLeavingLoaded is used again as it is.
    if (window_)
        return;
    window_ = std::make_unique<RemoteIdWindow>(s_.entry, hooks_.entry, hooks_.frequencyWarningVisible);
    window_->setRollCallButtonVisible(rollCallButtonVisible_);
    if (s_.help)
        foundation::installHelpKey(*window_, kWindowName, *s_.help);
    if (s_.loadedWindows)
        s_.loadedWindows->windowLoaded(kWindowName, [this] { unload(); });
}

void RemoteIdDialogHost::unload()
{
    if (!window_)
        return;
    // An unload from inside the modal wait (the exit, a menu action) ends that wait: the wait
    // watches the window and stops once it is gone.
    window_->hide();
    window_.reset();
    if (s_.loadedWindows)
        s_.loadedWindows->windowUnloaded(kWindowName);
}

void RemoteIdDialogHost::showAndWait()
{
    // Unloading during the wait empties window_, so the pointer is kept apart from it.
    RemoteIdWindow* window = window_.get();
    polling::showModal(*window);
    window->activate();
    waitUntilClosed(*window, s_.clock, [window] { return window->isVisible(); });
}

void RemoteIdDialogHost::showModal()
{
    load();
    showAndWait();
    // Does nothing if the window was already unloaded during the wait.
    unload();
}

void RemoteIdDialogHost::showModalLeavingLoaded()
{
    load();
    showAndWait();
}

} // namespace polling
