#pragma once

#include "gradebook/web_sync/RemoteLookup.h"
#include "gradebook/web_sync/StudentInfo.h"

#include <QString>

namespace gradebook {

struct SiteReply;
class SyncBinder;
struct WebSyncServices;

// The look-up behind the one-by-one sync: asks the registration site about one unregistered
// remote (or searches the school's flat list for it), keeps the registrations that name that
// remote, and matches them to the roster.
//
// A request that got no answer is counted and never taken for "nobody registered it": the
// retries under other first digits follow only an answered, empty reply.
class RegistrationLookup final : public RemoteLookup {
public:
    RegistrationLookup(WebSyncServices& services, SyncBinder& binder);

    void startSync() override;
    [[nodiscard]] bool perRemoteMode() const override { return perRemoteMode_; }
    [[nodiscard]] QString welcomeAddress() const override;

    LookupOutcome lookupWebRegistration(int row) override;
    [[nodiscard]] QStringList webRegistrationEntries() const override;
    [[nodiscard]] std::vector<RosterCandidate> fillRosterCandidates(qint16& highestMatchScore) override;
    BindResult acceptWebRegistration(int rosterIndex, int row) override;

    [[nodiscard]] int lookupCount() const override;
    void resetLookupCount() override;

    // The remote the last look-up asked about ("" before the first).
    [[nodiscard]] QString queryRemote() const { return queryRemote_; }
    [[nodiscard]] const StudentInfo& matching() const { return matching_; }

private:
    [[nodiscard]] QString builtInAddress(const QString& remote) const;
    QString fetch(const QString& url, LookupOutcome& outcome, bool& answered);
    QString retryWebRegistration(const QString& remote, const QString& fallback, const QString& address,
                                 LookupOutcome& outcome);
    // GetFlatRegistrations: the school's list is fetched once per sync; its lines about
    // `remote` in the reply-line form.
    QString getFlatRegistrations(const QString& remote, LookupOutcome& outcome);
    // False (after its box, if any) when the list brought nothing to search.
    bool fetchFlatRegistrations(LookupOutcome& outcome);

    WebSyncServices& services_;
    SyncBinder& binder_;
    StudentInfo matching_;
    bool perRemoteMode_ = true;
    QString hostUrl_; // what the welcome text names
    bool builtInService_ = true;
    QString webSyncCode_; // webcode as the present look-up read it
    QString queryRemote_;
};

} // namespace gradebook
