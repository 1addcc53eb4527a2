#pragma once

#include "gradebook/course_data/Registrations.h"

#include <memory>
#include <vector>

namespace gradebook {

// One of the web registration sync windows, loaded for one command. It adds the bindings it
// makes to the registration table and the students table in memory only and hides itself when
// it is done; the caller reads its flag, saves RemoteID.csv, reloads and redraws when it was
// not cancelled, and then destroys it, which unloads it.
class SyncWindow {
public:
    virtual ~SyncWindow() = default;
    // The modal show; returns once the window has hidden itself.
    virtual void exec() = 0;
    // The flag each sync window leaves public after it hid (its cancel in the bulk and the
    // remote-by-remote windows, its exit in the web-voter window): true when the user left
    // without finishing.
    [[nodiscard]] virtual bool cancelled() const = 0;
    // The registration pairs the window added, in order, for the save that follows a window
    // that was not cancelled (a cancelled window has taken its bindings back).
    [[nodiscard]] virtual std::vector<RegistrationPair> newPairs() const { return {}; }
};

// The sync windows that the main window's "Synchronize Student Web Registrations" command
// opens. Each call loads a fresh window.
class WebSyncWindows {
public:
    virtual ~WebSyncWindows() = default;
    // frmNewWebSync, the bulk lookup, owned by the main window.
    [[nodiscard]] virtual std::unique_ptr<SyncWindow> loadBulkSync() = 0;
    // frmWebSync, the remote-by-remote lookup, owned by the main window.
    [[nodiscard]] virtual std::unique_ptr<SyncWindow> loadRemoteSync() = 0;
    // frmNimbuvoSync, the web-voter sync, owned by no window.
    [[nodiscard]] virtual std::unique_ptr<SyncWindow> loadWebVoterSync() = 0;
};

} // namespace gradebook
