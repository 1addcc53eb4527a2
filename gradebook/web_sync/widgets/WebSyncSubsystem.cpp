/*
 * Holds the clients for the registration site and the web-voting service and builds a sync window
 * on them for each command. The load methods go through servicesForWindow(), which renews the
 * site's address in the one shared WebSyncServices before handing out a reference to it. A window
 * must therefore not outlive this object, and loading another one changes the address for a window
 * still open.
 */
#include "gradebook/web_sync/widgets/WebSyncSubsystem.h"

#include "foundation/ContextHelp.h"
#include "foundation/WebVotingConfig.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/web_sync/RegistrationLookup.h"
#include "gradebook/web_sync/widgets/BulkSyncWindow.h"
#include "gradebook/web_sync/widgets/WebSyncWindow.h"
#include "gradebook/web_sync/widgets/WebVoterSyncWindow.h"

#include <QFileInfo>

namespace gradebook {

namespace {

const QString kProgramTitle = QStringLiteral("Markolin");

} // namespace

// services_ is built last because it refers to site_ and webVoters_. Its values are matched by
// position, so they must follow the member order of WebSyncServices.
WebSyncSubsystem::WebSyncSubsystem(GradebookState& state, GradebookServices& services, platform::Http& http,
                                   std::function<QWidget*()> owner)
    : gradebookServices_(services),
      owner_(std::move(owner)),
      site_(http),
      // The same settings file as the polling program's; the gradebook neither logs nor shows
      // the client's own failure boxes.
      webService_(http, services.clock,
                  QFileInfo(foundation::webVotingConfigPath(state.context.appFolder, foundation::userConfigHome()))
                      .path()),
      webVoters_(webService_),
      services_{state.course,   state.roster,   state.registrations, state.context, state.parameters,
                state.session,  state.webSync,  site_,               webVoters_,    services.messages,
                services.clock, QString(),      state.context.appFolder, kProgramTitle}
{
}

WebSyncServices& WebSyncSubsystem::servicesForWindow()
{
    services_.registrationServiceHost = registrationServiceHost(gradebookServices_.help.helpIndexPath());
    return services_;
}

std::unique_ptr<SyncWindow> WebSyncSubsystem::loadBulkSync()
{
    return std::make_unique<BulkSyncWindow>(servicesForWindow(), owner_());
}

std::unique_ptr<SyncWindow> WebSyncSubsystem::loadRemoteSync()
{
    // The reference names the member services_, not a local, so the factory's capture stays valid
    // after this method returns. The window passes in its own binder, so lookup and window share
    // one.
    WebSyncServices& services = servicesForWindow();
    return std::make_unique<WebSyncWindow>(
        services,
        [&services](SyncBinder& binder) -> std::unique_ptr<RemoteLookup> {
            return std::make_unique<RegistrationLookup>(services, binder);
        },
        owner_());
}

std::unique_ptr<SyncWindow> WebSyncSubsystem::loadWebVoterSync()
{
    return std::make_unique<WebVoterSyncWindow>(servicesForWindow());
}

} // namespace gradebook
