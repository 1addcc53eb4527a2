/*
 * Runs the one-by-one sync as a state machine on a single-shot timer: a step finds the next row
 * whose id starts with '#', has it looked up, then ends the run, waits in Verify or arms the timer
 * again. The order is load(), continueSync(), then syncNextRemote() per tick, with accept() or
 * ignore() leading on from Verify. State changes go through showSyncState(), which rewrites view_
 * and lets window events run, so a button can be handled in the middle of a step. The shared
 * running_ flag tells the step and its look-up that the run is over.
 */
#include "gradebook/web_sync/RemoteSync.h"

#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/RosterTable.h"
#include "gradebook/web_sync/SyncBinder.h"
#include "gradebook/web_sync/WebSyncMemory.h"
#include "gradebook/web_sync/WebSyncServices.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"

#include <optional>
#include <utility>

namespace gradebook {

const QString RemoteSync::kWelcomeStart = QStringLiteral("To update student web registrations through ");
const QString RemoteSync::kWelcomeEnd = QStringLiteral(", press Continue.");
const QString RemoteSync::kCommunicating = QStringLiteral("Communicating.....");
const QString RemoteSync::kVerifyStart = QStringLiteral("The remote ");
const QString RemoteSync::kVerifyEnd =
    QStringLiteral(" has been registered on the web to the names in the yellow box and matches the students in the "
                   "right box who are in your roster.  Choose a name from the roster and press Accept to load web "
                   "registration information into your roster.");
const QString RemoteSync::kDoneStart = QStringLiteral("The WebSync process has completed.  ");
const QString RemoteSync::kDoneEarlyStart = QStringLiteral("The WebSync process has ended early.  ");
const QString RemoteSync::kDoneEnd = QStringLiteral(" records have been updated.");
const QString RemoteSync::kNotFoundText = QStringLiteral(
    "There was an error fetching the student id from roster file. Please contact support for more information.");
const QString RemoteSync::kNotFoundTitle = QStringLiteral("Zantavox");

namespace {

// Counts in the window's sentences keep the blank the number conversion puts for the sign.
QString countText(int count) { return foundation::signedText(count); }

// Comparisons ignore case and outer blanks: " Ann (12) " and "ANN (12)" agree.
QString comparable(QStringView text) { return foundation::trimBlanks(text).toString().toUpper(); }

// A candidate text without the " #" and the registered remote after it.
QString withoutRemote(const QString& text)
{
    // "Abel, Ann (12) #X1" becomes "Abel, Ann (12) "; the blank left at the end is trimmed later
    // by comparable().
    const qsizetype hash = text.indexOf(u'#');
    return hash < 0 ? text : text.left(hash);
}

// The `index`-th piece of `text` split at `separator`; nothing when the text has no such piece,
// so a text without the separator never agrees with another.
std::optional<QString> piece(const QString& text, QChar separator, int index)
{
    const QStringList pieces = text.split(separator);
    if (index >= pieces.size())
        return std::nullopt;
    return pieces.at(index);
}

// Takes what follows the first '(' and drops the ')': "Abel, Ann (12)" gives "12". A text without
// '(' has no id and so agrees with nothing.
std::optional<QString> studentIdPiece(const QString& text)
{
    std::optional<QString> id = piece(text, u'(', 1);
    if (id)
        id->remove(u')');
    return id;
}

// A missing piece on either side is a disagreement, even when both are missing.
bool agree(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && comparable(*a) == comparable(*b);
}

using Rule = bool (*)(const QString& web, const QString& candidate);

bool sameStudentId(const QString& web, const QString& candidate)
{
    return agree(studentIdPiece(web), studentIdPiece(candidate));
}

// Compares all that stands between the first and second comma, so "Abel, Ann (12)" and "Able, Ann
// (12)" agree on "ANN (12)" although the last names differ.
bool sameFirstNameAndId(const QString& web, const QString& candidate)
{
    return agree(piece(web, u',', 1), piece(candidate, u',', 1));
}

// Joins the text before the first comma to the id, so "Abel, Ann (12)" gives "Abel 12" and the
// first name has no say. Without a comma or an id there is no result.
std::optional<QString> lastNameAndId(const QString& text)
{
    const std::optional<QString> id = studentIdPiece(text);
    if (!id || !text.contains(u','))
        return std::nullopt;
    return foundation::trimBlanks(text.section(u',', 0, 0)) + u' ' + foundation::trimBlanks(*id);
}

bool sameLastNameAndId(const QString& web, const QString& candidate)
{
    return agree(lastNameAndId(web), lastNameAndId(candidate));
}

bool sameText(const QString& web, const QString& candidate) { return comparable(web) == comparable(candidate); }

// The order of the web entries outranks that of the candidates: with web entries A, B and
// candidates B, A the result is 1, because A is tried against every candidate before B is.
int firstAgreement(const QStringList& webEntries, const std::vector<RosterCandidate>& candidates, Rule rule)
{
    for (const QString& web : webEntries)
        for (size_t k = 0; k < candidates.size(); ++k)
            if (rule(web, withoutRemote(candidates[k].text)))
                return static_cast<int>(k);
    return -1;
}

} // namespace

RemoteSync::RemoteSync(WebSyncServices& services, RemoteLookup& lookup, SyncBinder& binder, Hooks hooks)
    : services_(services), lookup_(lookup), binder_(binder), hooks_(std::move(hooks))
{
    // The look-up reads running_ through this check at the moment it asks, so a Cancel handled
    // during a request stops the next one. The check holds `this`, so the look-up must not call it
    // once this object is gone or has been moved.
    lookup_.setStopCheck([this] { return !running_; });
}

int RemoteSync::preselectedCandidate(const QStringList& webEntries, const std::vector<RosterCandidate>& candidates,
                                     qint16 score)
{
    switch (score) {
    case 4:
    case 5:
        return firstAgreement(webEntries, candidates, sameStudentId);
    case 6:
        // The first-name rule is tried on all pairs before the last-name rule gets a turn, so a
        // later pair with the same first name and id beats an earlier one that shares only last
        // name and id.
        if (const int first = firstAgreement(webEntries, candidates, sameFirstNameAndId); first >= 0)
            return first;
        return firstAgreement(webEntries, candidates, sameLastNameAndId);
    case 7:
        return firstAgreement(webEntries, candidates, sameText);
    // With other scores nothing is preselected, which leaves the choice to the user.
    default:
        return -1;
    }
}

void RemoteSync::load()
{
    // Must come before the welcome state, whose note takes its address from the mode decided here.
    lookup_.startSync();
    showSyncState(WebSyncState::Welcome);
    cancelled_ = false;
    unregisteredRowTotal_ = countUnregisteredRows(services_.course);
    ignoreAllChosen_ = false;
}

void RemoteSync::setTimer(bool on)
{
    timerOn_ = on;
    if (hooks_.switchTimer)
        hooks_.switchTimer(on);
}

void RemoteSync::continueSync()
{
    // The step looks from syncRowIndex_ + 1, so -1 makes the first one begin at row 0.
    syncRowIndex_ = -1;
    acceptedCount_ = 0;
    passedOver_ = 0;
    notLookedUp_ = 0;
    siteNotSetUp_ = false;
    failures_ = LookupFailures();
    // Set before the timer is armed, since a step that finds running_ false returns without doing
    // anything.
    running_ = true;
    setTimer(true);
}

void RemoteSync::countRequests(const LookupOutcome& outcome)
{
    // A look-up stops at its first failed request, so the answered ones came before it.
    for (int k = 0; k < outcome.requests - outcome.unanswered; ++k)
        failures_.answered();
    for (int k = 0; k < outcome.unanswered; ++k)
        failures_.unanswered(outcome.failure, outcome.status);
}

int RemoteSync::rowsLeftAfter(int row) const
{
    // The given row is not counted, and kRows itself is a valid row, hence the inclusive bound.
    int left = 0;
    for (int later = row + 1; later <= CourseData::kRows; ++later)
        if (foundation::trimBlanks(services_.course.row(later).id).startsWith(u'#'))
            ++left;
    return left;
}

void RemoteSync::syncNextRemote()
{
    // The timer stays off for the whole step, so events handled inside it cannot start a second
    // step. The ways on to the next row arm it again.
    setTimer(false);
    services_.clock.processEvents();
    // Cancel is pressed while events run, between look-ups or while one waits for the site
    // (which gives its request up); nothing follows it.
    if (!running_)
        return;

    // Registered rows are skipped without a look-up. When no '#' row is left, the search stops at
    // kRows + 1, which brings the done state.
    int row = syncRowIndex_ + 1;
    while (row <= CourseData::kRows && !foundation::trimBlanks(services_.course.row(row).id).startsWith(u'#'))
        ++row;
    syncRowIndex_ = row;
    if (row > CourseData::kRows) {
        showSyncState(WebSyncState::Done);
        return;
    }

    showSyncState(WebSyncState::Synchronizing);
    // Showing the state let events run, so a Cancel may have come since the check above.
    if (!running_)
        return;
    const LookupOutcome outcome = lookup_.lookupWebRegistration(row);
    // After a Cancel the outcome is dropped uncounted, as the window is already back in the
    // welcome state.
    if (!running_ || outcome.stopped)
        return;
    if (outcome.passedOver)
        ++passedOver_;
    siteNotSetUp_ = siteNotSetUp_ || outcome.siteNotSetUp;
    countRequests(outcome);
    // A look-up that got no answer at all took the whole time-out; the next one would too, and
    // a few hundred of them would hold the window for hours. The sync ends there, keeping what
    // it bound. A site that answers with errors answers at once: it is given up after three
    // failures in a row. A run ended so is no completed run: its done text says it ended early
    // and how many remotes it left unasked.
    const bool noAnswer = outcome.unanswered > 0 && outcome.failure == UrlFailure::NoAnswer;
    // Comes before the match test, so a look-up that ends the run shows no verify screen.
    if (noAnswer || failures_.siteDown()) {
        notLookedUp_ = rowsLeftAfter(row);
        showSyncState(WebSyncState::Done);
        return;
    }
    // The timer stays off in Verify; accept() or ignore() starts it again.
    if (outcome.matchedCount > 0) {
        showSyncState(WebSyncState::Verify);
        return;
    }
    setTimer(true);
}

QString RemoteSync::progressText() const
{
    // The look-up count leaves out rows that were passed over, so they are added here. The row at
    // hand is not yet counted while Synchronizing: the first of 12 reads 0 of 12 there, and 1 of
    // 12 in its Verify.
    return QStringLiteral("(Processing registration ") + countText(lookup_.lookupCount() + passedOver_) +
           QStringLiteral(" of ") + countText(unregisteredRowTotal_) + u')';
}

QString RemoteSync::doneText() const
{
    SyncEndCounts counts;
    counts.siteNotSetUp = siteNotSetUp_;
    counts.notLookedUp = notLookedUp_;
    failures_.addCountsTo(counts);
    binder_.addCountsTo(counts);
    const QString& start = notLookedUp_ > 0 ? kDoneEarlyStart : kDoneStart;
    return withSyncEndNotes(start + countText(acceptedCount_) + kDoneEnd, counts);
}

void RemoteSync::showSyncState(WebSyncState state)
{
    // What the states share is set to defaults first, and each case then changes only what
    // differs. showVerify() may set autoAccept_ again, so the reset has to stand before the
    // switch.
    state_ = state;
    autoAccept_ = false;
    view_.webListShown = false;
    view_.note.clear();
    view_.cancelCaption = QStringLiteral("Cancel");
    view_.cancelEnabled = true;
    view_.progressShown = false;
    view_.candidatesShown = false;

    switch (state) {
    case WebSyncState::Welcome:
        view_.note = kWelcomeStart + lookup_.welcomeAddress() + kWelcomeEnd;
        view_.continueShown = true;
        view_.continueEnabled = true;
        view_.acceptShown = false;
        view_.ignoreShown = false;
        services_.memory.openedConflictFile = false;
        services_.memory.gotFlatData = false;
        break;
    case WebSyncState::Synchronizing:
        view_.note = kCommunicating;
        view_.continueShown = true;
        view_.continueEnabled = false;
        view_.acceptShown = false;
        view_.ignoreShown = false;
        view_.ignoreAllShown = false;
        // Cancel stays at hand: a click while a look-up waits gives that look-up up at once.
        view_.progress = progressText();
        view_.progressShown = true;
        view_.candidates.clear();
        view_.selectedCandidate = -1;
        break;
    case WebSyncState::Verify:
        showVerify();
        // Ignore All covers doubtful matches only: a preselected candidate is still accepted.
        if (!autoAccept_ && ignoreAllChosen_) {
            // Ignore All holds: the remote is passed over without its screen.
            view_.ignoreAllShown = false;
            ignore();
            return;
        }
        break;
    case WebSyncState::Done:
        view_.note = doneText();
        view_.continueShown = false;
        view_.acceptShown = false;
        view_.ignoreShown = false;
        view_.ignoreAllShown = false;
        // cancelOrDone() reads this caption to tell a finished run from a cancelled one, so it
        // decides whether the bindings are kept.
        view_.cancelCaption = QStringLiteral("Done");
        running_ = false;
        lookup_.resetLookupCount();
        break;
    }

    if (hooks_.stateShown)
        hooks_.stateShown();
    services_.clock.processEvents();
    // Accepts only after the window has shown the match. A Cancel among the events just handled
    // went through the welcome state, which cleared autoAccept_, so nothing is bound after it.
    if (autoAccept_) {
        autoAccept_ = false;
        accept();
    }
}

void RemoteSync::showVerify()
{
    view_.webEntries = lookup_.webRegistrationEntries();
    view_.webListShown = true;
    view_.note = kVerifyStart + services_.course.row(syncRowIndex_).id + kVerifyEnd;
    // Also sets highestMatchScore_, which the preselection below needs.
    view_.candidates = lookup_.fillRosterCandidates(highestMatchScore_);
    view_.selectedCandidate = view_.candidates.empty() ? -1 : 0;
    view_.acceptShown = true;
    view_.ignoreShown = true;
    view_.continueShown = false;
    view_.candidatesShown = true;
    view_.progress = progressText();
    view_.progressShown = true;

    const int preselected = preselectedCandidate(view_.webEntries, view_.candidates, highestMatchScore_);
    if (preselected >= 0) {
        view_.selectedCandidate = preselected;
        view_.ignoreAllShown = false;
        autoAccept_ = true;
    } else {
        // Ignore All is offered only while no rule picked a candidate and it has not been chosen
        // yet.
        view_.ignoreAllShown = !ignoreAllChosen_;
    }
}

void RemoteSync::accept()
{
    view_.ignoreAllShown = false;
    view_.ignoreShown = false;
    cancelled_ = false;
    // Without a valid selection the timer stays off, and the run waits at this row.
    if (view_.selectedCandidate < 0 || view_.selectedCandidate >= static_cast<int>(view_.candidates.size())) {
        if (hooks_.stateShown)
            hooks_.stateShown();
        return;
    }

    const int rosterIndex = view_.candidates[static_cast<size_t>(view_.selectedCandidate)].rosterIndex;
    // The index is checked against the table's size before the slot is read, and a slot with a
    // blank student id counts as empty.
    const bool holdsStudent = rosterIndex >= 0 && rosterIndex < RosterTable::kSlots &&
                              !foundation::trimBlanks(services_.roster.at(rosterIndex).studentId).isEmpty();
    if (!holdsStudent) {
        services_.messages.inform(kNotFoundText, kNotFoundTitle, platform::MsgIcon::Exclamation);
    } else if (lookup_.acceptWebRegistration(rosterIndex, syncRowIndex_).bound()) {
        ++acceptedCount_;
    }
    if (hooks_.stateShown)
        hooks_.stateShown();
    // The run goes on to the next row even when nothing was bound; only bound rows raise
    // acceptedCount_.
    setTimer(true);
}

void RemoteSync::ignore()
{
    cancelled_ = false;
    // The row stays unbound and is not asked about again in this run, because the next step starts
    // after syncRowIndex_.
    setTimer(true);
}

void RemoteSync::ignoreAll()
{
    ignoreAllChosen_ = true;
    ignore();
}

void RemoteSync::cancelOrDone()
{
    // Has to be read before the welcome state below sets the caption back to "Cancel". After a
    // finished run it is "Done", so cancelled_ is false and the bindings stay.
    cancelled_ = foundation::sameName(view_.cancelCaption, QStringLiteral("Cancel"));
    running_ = false;
    setTimer(false);
    // A cancelled sync takes its bindings back, so no later save stores them.
    if (cancelled_)
        binder_.undo();
    if (hooks_.hide)
        hooks_.hide();
    showSyncState(WebSyncState::Welcome);
}

} // namespace gradebook
