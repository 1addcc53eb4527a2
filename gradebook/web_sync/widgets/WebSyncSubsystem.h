#pragma once

#include "foundation/WebServiceClient.h"
#include "gradebook/main_window/WebSyncWindows.h"
#include "gradebook/web_sync/HttpRegistrationSite.h"
#include "gradebook/web_sync/ServiceWebVoters.h"
#include "gradebook/web_sync/WebSyncServices.h"

#include <QWidget>

#include <functional>

namespace platform {
class Http;
}

namespace gradebook {

struct GradebookServices;
struct GradebookState;

// The web registration sync windows of the open main window, on the registration site and the
// web-voting service. The site's address is read from the help index file at each run of the
// command, so that a changed setting counts without a restart.
class WebSyncSubsystem final : public WebSyncWindows {
public:
    // `owner` gives the main window, which owns the two registration windows.
    WebSyncSubsystem(GradebookState& state, GradebookServices& services, platform::Http& http,
                     std::function<QWidget*()> owner);
    Q_DISABLE_COPY_MOVE(WebSyncSubsystem)

    [[nodiscard]] std::unique_ptr<SyncWindow> loadBulkSync() override;
    [[nodiscard]] std::unique_ptr<SyncWindow> loadRemoteSync() override;
    [[nodiscard]] std::unique_ptr<SyncWindow> loadWebVoterSync() override;

private:
    // The services of one window, with the site's address as the settings now give it.
    WebSyncServices& servicesForWindow();

    GradebookServices& gradebookServices_;
    std::function<QWidget*()> owner_;
    HttpRegistrationSite site_;
    foundation::WebServiceClient webService_;
    ServiceWebVoters webVoters_;
    WebSyncServices services_;
};

} // namespace gradebook
