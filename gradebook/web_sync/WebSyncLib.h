#pragma once

#include "gradebook/course_data/WebLookup.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace gradebook {

// SameRemoteId: both texts upper-cased and trimmed, then without their leading "#" and then
// their leading "0" characters (the last character always stays), compared as names.
[[nodiscard]] bool sameRemoteId(const QString& a, const QString& b);

// The remote a students-table row is asked about: its ID without the first character ("#"),
// "0"-padded to 8 characters (a longer text, a web-voter ID, unchanged).
[[nodiscard]] QString queryRemoteOfRow(const QString& rowId);

// Whether a remote may be sent to the registration site or the web-voting service and stored
// in RemoteID.csv: trimmed and without its leading "#", either 8 hexadecimal digits once
// "0"-padded, or a 12-character web-voter ID of characters unreserved in a URL
// (A-Z a-z 0-9 - . _ ~). Anything else never reaches an address or the file.
[[nodiscard]] bool isQueryableRemote(const QString& remote);
[[nodiscard]] bool isUnreservedInUrl(QStringView text);

struct SyncEndCounts;

// Requests that failed during one sync, by why they failed. Three failures in a row mean the
// site is down, and the sync ends in its done state.
class LookupFailures {
public:
    static constexpr int kGiveUpAfter = 3;

    void answered() { inARow_ = 0; }
    void unanswered(UrlFailure why = UrlFailure::NoAnswer, int status = 0);
    // Every failed request, whatever the reason.
    [[nodiscard]] int total() const { return noAnswer_ + errorStatus_ + untrusted_; }
    [[nodiscard]] int noAnswer() const { return noAnswer_; }
    [[nodiscard]] bool siteDown() const { return inARow_ >= kGiveUpAfter; }
    // The failures by reason, for the end text.
    void addCountsTo(SyncEndCounts& counts) const;

private:
    int noAnswer_ = 0;
    int errorStatus_ = 0;
    int untrusted_ = 0;
    QList<int> statuses_; // the error statuses met, each once, in the order met
    int inARow_ = 0;
};

// What a sync's end text adds to its Part's text.
struct SyncEndCounts {
    bool siteNotSetUp = false; // a built-in look-up was due while RegistrationServiceHost is blank
    int unanswered = 0;        // requests that got no answer at all (no connection, a time-out)
    int conflicts = 0;         // remotes a pair already gives another student (ClickerCheck.txt)
    int tableFull = 0;         // bindings refused because the registration table is full
    int errorStatus = 0;       // requests the site answered with an error status
    QList<int> statuses;       // those statuses, each once
    int untrusted = 0;         // requests refused because the site's certificate is not trusted
    int notLookedUp = 0;       // remotes a sync that ended early never asked about
};

inline const QString kSiteNotSetUpText = QStringLiteral("The registration site is not set up.");
// "<n> look-ups got no answer."
[[nodiscard]] QString unansweredText(int count);
// "<n> look-ups got an error status from the registration site (HTTP 404, 500)."
[[nodiscard]] QString errorStatusText(int count, const QList<int>& statuses);
// "<n> look-ups failed because the registration site's certificate is not trusted."
[[nodiscard]] QString untrustedText(int count);
// "<n> remotes were not looked up."
[[nodiscard]] QString notLookedUpText(int count);
// "Remotes left unregistered because another student already holds them (see ClickerCheck.txt): <n>."
[[nodiscard]] QString conflictsText(int count);
// "Remotes left unregistered because the registration table is full: <n>."
[[nodiscard]] QString tableFullText(int count);

// The end text followed, each after one blank, by the sentences that apply: the site not set
// up, the failed look-ups by reason (no answer, error status, untrusted certificate), the
// remotes not looked up, the conflicts, the full table; the text unchanged when none does.
[[nodiscard]] QString withSyncEndNotes(const QString& text, const SyncEndCounts& counts);

} // namespace gradebook
