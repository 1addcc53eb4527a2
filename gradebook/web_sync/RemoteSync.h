#pragma once

#include "gradebook/web_sync/RemoteLookup.h"
#include "gradebook/web_sync/WebSyncLib.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace gradebook {

class SyncBinder;
struct WebSyncServices;

enum class WebSyncState { Welcome, Synchronizing, Verify, Done };

// Everything the one-by-one sync window shows, as the last state left it.
struct RemoteSyncView {
    QString note;
    QString progress;           // wWhich
    bool progressShown = false;
    QStringList webEntries;     // the yellow web list
    bool webListShown = false;
    std::vector<RosterCandidate> candidates;
    bool candidatesShown = false;
    int selectedCandidate = -1; // -1: nothing selected
    bool continueShown = true;
    bool continueEnabled = true;
    bool acceptShown = false;
    bool ignoreShown = false;
    bool ignoreAllShown = false;
    QString cancelCaption = QStringLiteral("Cancel");
    bool cancelEnabled = true;
};

// The one-by-one web registration sync: walks the unregistered rows of the students table one
// per timer step, looks each remote up, binds sure matches by itself and stops on doubtful ones
// for the user. The window shows `view()` and forwards its buttons here.
class RemoteSync {
public:
    struct Hooks {
        // The window shows the view, repaints and lets pending events run.
        std::function<void()> stateShown;
        // Switches the single-shot step timer on (true) or off.
        std::function<void(bool)> switchTimer;
        // Hides the window, which ends its modal showing.
        std::function<void()> hide;
    };

    static const QString kWelcomeStart;
    static const QString kWelcomeEnd;
    static const QString kCommunicating;
    static const QString kVerifyStart;
    static const QString kVerifyEnd;
    static const QString kDoneStart;
    // The done text's start when the run ended before it had asked about every remote.
    static const QString kDoneEarlyStart;
    static const QString kDoneEnd;
    static const QString kNotFoundText;
    static const QString kNotFoundTitle;

    RemoteSync(WebSyncServices& services, RemoteLookup& lookup, SyncBinder& binder, Hooks hooks);

    // Loading the window: the look-up mode, the welcome state, the unregistered rows counted.
    void load();

    void continueSync();   // Continue
    void syncNextRemote(); // one timer step
    void accept();         // Accept
    void ignore();         // Ignore
    void ignoreAll();      // Ignore All
    void cancelOrDone();   // Cancel, or Done in the done state
    // The user's choice in the roster list (-1: none).
    void selectCandidate(int index) { view_.selectedCandidate = index; }

    [[nodiscard]] WebSyncState state() const { return state_; }
    [[nodiscard]] const RemoteSyncView& view() const { return view_; }
    // BlnCancel.
    [[nodiscard]] bool cancelled() const { return cancelled_; }
    [[nodiscard]] bool timerOn() const { return timerOn_; }
    [[nodiscard]] bool running() const { return running_; }
    [[nodiscard]] int syncRowIndex() const { return syncRowIndex_; }
    [[nodiscard]] int acceptedCount() const { return acceptedCount_; }
    [[nodiscard]] qint16 highestMatchScore() const { return highestMatchScore_; }
    [[nodiscard]] int unregisteredRowTotal() const { return unregisteredRowTotal_; }

    // The index of the candidate that the verify state's rules pick for `score`, -1 when none
    // agrees: rows of `webEntries` outer, candidates inner, the first pair that agrees.
    [[nodiscard]] static int preselectedCandidate(const QStringList& webEntries,
                                                  const std::vector<RosterCandidate>& candidates, qint16 score);

private:
    void showSyncState(WebSyncState state);
    void showVerify();
    void setTimer(bool on);
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString doneText() const;
    void countRequests(const LookupOutcome& outcome);
    // The unregistered rows after `row` that the steps have yet to reach.
    [[nodiscard]] int rowsLeftAfter(int row) const;

    WebSyncServices& services_;
    RemoteLookup& lookup_;
    SyncBinder& binder_;
    Hooks hooks_;

    WebSyncState state_ = WebSyncState::Welcome;
    RemoteSyncView view_;
    bool cancelled_ = false;
    bool timerOn_ = false;
    // Between Continue and the done state or Cancel: the steps and their look-ups may go on.
    bool running_ = false;
    bool ignoreAllChosen_ = false;
    bool autoAccept_ = false;
    int syncRowIndex_ = -1;
    int unregisteredRowTotal_ = 0;
    int acceptedCount_ = 0;
    int passedOver_ = 0;
    int notLookedUp_ = 0; // remotes left unasked when the run ended early
    qint16 highestMatchScore_ = 0;
    bool siteNotSetUp_ = false;
    LookupFailures failures_;
};

} // namespace gradebook
