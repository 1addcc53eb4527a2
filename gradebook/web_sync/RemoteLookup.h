#pragma once

#include "gradebook/course_data/WebLookup.h"
#include "gradebook/web_sync/SyncBinder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace gradebook {

// One roster candidate of the verify screen: FormatRosterEntry's text and the roster entry it
// was made from, which Accept binds.
struct RosterCandidate {
    QString text;
    int rosterIndex = -1;

    bool operator==(const RosterCandidate&) const = default;
};

// What one look-up of one unregistered row came to.
struct LookupOutcome {
    int matchedCount = 0;      // MatchedRegistrationCount: registrations that matched a roster student
    bool passedOver = false;   // the row's remote may not be sent (isQueryableRemote): nothing was asked
    bool siteNotSetUp = false; // a built-in address was due while RegistrationServiceHost is blank
    int requests = 0;          // requests sent, retries included
    int unanswered = 0;        // of those, the ones that got no answer
    // Why the failed request failed (a look-up stops at its first failed request).
    UrlFailure failure = UrlFailure::NoAnswer;
    int status = 0;
    bool stopped = false; // the user stopped the run before the look-up sent all it meant to
};

// The look-up and roster matching behind the one-by-one sync window: the window drives it one
// row per step and shows what it found.
class RemoteLookup {
public:
    virtual ~RemoteLookup() = default;

    // The window's load: decides the look-up mode from the course's webcode and clears the
    // flat list's and the conflict file's flags (GotFlatData, OpenedConflictFile).
    virtual void startSync() = 0;
    // SQLServer: one request per remote (the built-in service or a custom prefix).
    [[nodiscard]] virtual bool perRemoteMode() const = 0;
    // What the welcome text names: the host name of RegistrationServiceHost for the built-in
    // service, the custom prefix, or the webcode of the flat list.
    [[nodiscard]] virtual QString welcomeAddress() const = 0;

    // LookupWebRegistration of students-table row `row`, with the roster matching after it.
    // Adds 1 to the look-up count unless the row is passed over.
    virtual LookupOutcome lookupWebRegistration(int row) = 0;
    // FillWebRegistrationList's texts for the last look-up.
    [[nodiscard]] virtual QStringList webRegistrationEntries() const = 0;
    // FillRosterCandidates for the last look-up; sets `highestMatchScore`.
    [[nodiscard]] virtual std::vector<RosterCandidate> fillRosterCandidates(qint16& highestMatchScore) = 0;
    // AcceptWebRegistration: binds row `row` to roster entry `rosterIndex` (0..4000) with the
    // remote that was asked about, through the window's binder.
    virtual BindResult acceptWebRegistration(int rosterIndex, int row) = 0;

    // RegistrationLookupCount; the done state sets it back to 0.
    [[nodiscard]] virtual int lookupCount() const = 0;
    virtual void resetLookupCount() = 0;

    // Asked before every request: true once the user has stopped the run, so that a look-up
    // whose window let a Cancel through sends nothing more.
    void setStopCheck(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

protected:
    [[nodiscard]] bool stopRequested() const { return stopped_ && stopped_(); }

private:
    std::function<bool()> stopped_;
};

} // namespace gradebook
