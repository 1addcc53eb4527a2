/*
 * Drives a RemoteSync through whole runs against the fixture's tables, a real SyncBinder and a
 * look-up whose answers are scripted per row, then checks its state, its view, the calls that the
 * look-up recorded and the rows that got bound. A run goes load(), continueSync(), then
 * syncNextRemote() for as long as timerOn() holds; it pauses in Verify until accept(), ignore() or
 * ignoreAll() lets it go on. The match score decides the path: 7 binds without asking, while lower
 * scores put the remote before the user. Two parameterized suites cover the choice of the
 * preselected candidate and the text shown when look-ups fail.
 */
#include "gradebook/web_sync/RemoteSync.h"

#include "gradebook/web_sync/SyncBinder.h"

#include "tests/gradebook/web_sync/ScriptedRemoteLookup.h"
#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <optional>

using namespace gradebook;

namespace {

// The leading '#' marks a row's ID as a remote nobody is registered for, which is what the sync
// picks up. Binding swaps the ID for the student's and stores the remote without the '#':
// "#0A1B2C3D" becomes remote "0A1B2C3D".
const QString kRemote1 = QStringLiteral("#0A1B2C3D");
const QString kRemote2 = QStringLiteral("#0B2C3D4E");
const QString kRemote3 = QStringLiteral("#0C3D4E5F");

class RemoteSyncTest : public ::testing::Test {
protected:
    // The two students enter the roster first and their roster indexes are kept, because
    // candidates and recorded acceptances name students by index rather than by ID.
    RemoteSyncTest()
    {
        ann = fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        bob = fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bob"), QStringLiteral("King"));
        open();
    }

    // Steps the timer until the sync waits for the user or has ended.
    void run()
    {
        // The cap on steps turns a sync that keeps its timer on into a failed expectation instead
        // of a hung test.
        for (int steps = 0; sync->timerOn() && steps < 10000; ++steps)
            sync->syncNextRemote();
    }
    void start()
    {
        sync->load();
        sync->continueSync();
        run();
    }
    // The text has the form that the web entries also use, "Last,First (id)"; the number beside it
    // is the roster index that accepting the candidate hands to the look-up.
    RosterCandidate annCandidate() const { return {QStringLiteral("Lee,Ann (al01)"), ann}; }
    RosterCandidate bobCandidate() const { return {QStringLiteral("King,Bob (bk02)"), bob}; }

    gradebooktest::SyncFixture fx;
    int ann = -1;
    int bob = -1;
    // Both lists are filled by the same hook call, so shown[k] is the state in which views[k] was
    // on display.
    QList<WebSyncState> shown;
    QList<RemoteSyncView> views;
    int hides = 0;
    // A window's opening: its binder starts from the registration table as it is now.
    void open()
    {
        // Torn down from the user to the used: the sync was given references to the look-up and
        // the binder, and the look-up holds one to the binder. Replacing the binder first would
        // leave the other two pointing at a destroyed object.
        sync.reset();
        lookupHolder.reset();
        binderHolder.emplace(fx.sync);
        lookupHolder.emplace(fx.sync, *binderHolder);
        // The first hook copies state and view at each refresh, the second is left empty, and the
        // third counts how often the window is asked to hide. The first one reads through the
        // optional itself, so it depends on emplace having finished before it runs.
        sync.emplace(fx.sync, *lookupHolder, *binderHolder,
                     RemoteSync::Hooks{[this] {
                                           shown.append(sync->state());
                                           views.append(sync->view());
                                       },
                                       {},
                                       [this] { ++hides; }});
    }
    // Declared in the order of dependence. Members are destroyed in reverse, so the sync goes
    // first, then the look-up, then the binder, and the fixture they all use goes last.
    std::optional<SyncBinder> binderHolder;
    std::optional<gradebooktest::ScriptedRemoteLookup> lookupHolder;
    std::optional<RemoteSync> sync;
    SyncBinder& binder() { return *binderHolder; }
    gradebooktest::ScriptedRemoteLookup& lookup() { return *lookupHolder; }
};

TEST_F(RemoteSyncTest, WelcomeNamesTheAddressAndClearsTheSyncFlags)
{
    // Both flags are raised beforehand, so finding them false afterwards proves that load()
    // cleared them.
    fx.memory.gotFlatData = true;
    fx.memory.openedConflictFile = true;
    lookup().address = QStringLiteral("https://school.example.org/list/");

    sync->load();

    EXPECT_EQ(lookup().starts, 1);
    EXPECT_EQ(sync->state(), WebSyncState::Welcome);
    EXPECT_EQ(sync->view().note,
              QStringLiteral("To update student web registrations through https://school.example.org/list/, press "
                             "Continue."));
    EXPECT_TRUE(sync->view().continueShown && sync->view().continueEnabled);
    EXPECT_FALSE(sync->view().acceptShown || sync->view().ignoreShown || sync->view().progressShown);
    EXPECT_FALSE(fx.memory.gotFlatData || fx.memory.openedConflictFile);
    EXPECT_FALSE(sync->cancelled());
}

TEST_F(RemoteSyncTest, ACourseWithoutUnregisteredRowsEndsAtOnceWithTheCountZero)
{
    // The row already carries a student ID instead of a '#' remote, so there is nothing to look up
    // and the run reaches Done with an empty list of look-ups.
    fx.studentRow(QStringLiteral("al01"));

    start();

    EXPECT_EQ(sync->state(), WebSyncState::Done);
    EXPECT_EQ(sync->view().note, QStringLiteral("The WebSync process has completed.   0 records have been updated."));
    EXPECT_EQ(sync->view().cancelCaption, QStringLiteral("Done"));
    EXPECT_FALSE(sync->view().continueShown || sync->view().acceptShown || sync->view().ignoreAllShown);
    EXPECT_TRUE(lookup().lookedUp.isEmpty());
    // In Done the same button just closes: the window hides once, the run does not count as
    // cancelled, and the state returns to Welcome for the next opening.
    sync->cancelOrDone();
    EXPECT_FALSE(sync->cancelled());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(sync->state(), WebSyncState::Welcome);
}

TEST_F(RemoteSyncTest, NobodyMatchedPassesEveryRemoteOverAndEndsWithTheLookupCountReset)
{
    // Three rows of which the middle one is registered. Rows count from 1, so the look-ups
    // expected are 1 and 3; row 3 also shows that blanks before the '#' do not hide a remote.
    fx.studentRow(kRemote1);
    fx.studentRow(QStringLiteral("al01"));
    fx.studentRow(QStringLiteral("  ") + kRemote2);
    // Starts above zero so that the 0 at the end can come from a reset, not from a count nobody
    // touched.
    fx.memory.registrationLookupCount = 5;

    start();

    EXPECT_EQ(lookup().lookedUp, (QList<int>{1, 3}));
    EXPECT_EQ(sync->state(), WebSyncState::Done);
    EXPECT_FALSE(shown.contains(WebSyncState::Verify));
    EXPECT_EQ(fx.memory.registrationLookupCount, 0);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_F(RemoteSyncTest, ProgressCountsTheLookupsBeforeTheCurrentOneWhileSynchronizingAndWithItInVerify)
{
    const int passed = fx.studentRow(kRemote1);
    const int asked = fx.studentRow(kRemote2);
    // This row is passed over without a request, yet it still takes a place in the progress count:
    // the next row shows 1 of 2, not 0 of 2.
    lookup().outcome(passed, {0, true, false, 0, 0});
    lookup().matched(asked, {QStringLiteral("Lee,Ann (al01)")}, {annCandidate(), bobCandidate()}, 3);

    start();

    ASSERT_EQ(sync->state(), WebSyncState::Verify);
    QStringList progress;
    // Picks the views shown while a look-up was under way. With two remotes they read 0 of 2 and 1
    // of 2; the second remote is added once its answer is up for verification, which gives 2 of 2.
    for (qsizetype k = 0; k < views.size(); ++k)
        if (shown[k] == WebSyncState::Synchronizing)
            progress.append(views[k].progress);
    EXPECT_EQ(progress, (QStringList{QStringLiteral("(Processing registration  0 of  2)"),
                                     QStringLiteral("(Processing registration  1 of  2)")}));
    EXPECT_EQ(sync->view().progress, QStringLiteral("(Processing registration  2 of  2)"));
    EXPECT_TRUE(sync->view().progressShown);
    EXPECT_EQ(views.first().note.left(12), QStringLiteral("To update st"));
    EXPECT_EQ(views[1].note, QStringLiteral("Communicating....."));
    // Cancel stays at hand while a look-up runs; Continue does not.
    EXPECT_TRUE(views[1].cancelEnabled);
    EXPECT_FALSE(views[1].continueEnabled);
}

TEST_F(RemoteSyncTest, ADoubtfulMatchWaitsInVerifyWithTheFirstCandidateSelected)
{
    const int row = fx.studentRow(kRemote1);
    // The names agree but the ID does not, which is worth 3. At that score the preselection finds
    // no one, so the first candidate being selected below is the fallback for a list without a
    // preselected entry.
    lookup().matched(row, {QStringLiteral("Lee,Ann (zz99)")}, {annCandidate(), bobCandidate()}, 3);

    start();

    EXPECT_EQ(sync->state(), WebSyncState::Verify);
    EXPECT_FALSE(sync->timerOn());
    const RemoteSyncView& view = sync->view();
    EXPECT_EQ(view.note,
              QStringLiteral("The remote #0A1B2C3D has been registered on the web to the names in the yellow box and "
                             "matches the students in the right box who are in your roster.  Choose a name from the "
                             "roster and press Accept to load web registration information into your roster."));
    EXPECT_EQ(view.webEntries, QStringList{QStringLiteral("Lee,Ann (zz99)")});
    EXPECT_EQ(view.candidates, (std::vector<RosterCandidate>{annCandidate(), bobCandidate()}));
    EXPECT_EQ(view.selectedCandidate, 0);
    EXPECT_TRUE(view.acceptShown && view.ignoreShown && view.ignoreAllShown && view.webListShown &&
                view.candidatesShown && view.cancelEnabled);
    EXPECT_FALSE(view.continueShown);
    EXPECT_TRUE(lookup().accepted.isEmpty());

    // Moves the selection from Ann to Bob before accepting, so the binding must follow the user's
    // choice and not the initial one. Accepting also restarts the timer, which lets run() carry
    // the sync to Done with one record counted.
    sync->selectCandidate(1);
    sync->accept();
    EXPECT_EQ(lookup().accepted, (QList<std::pair<int, int>>{{bob, row}}));
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("bk02"));
    run();
    EXPECT_EQ(sync->view().note, QStringLiteral("The WebSync process has completed.   1 records have been updated."));
}

// One call of preselectedCandidate. The score selects the rule of comparison, and expected is a
// position in candidates, or -1 when no candidate agrees. The name serves the reader alone, since
// this suite gives gtest no name generator.
struct PreselectRow {
    const char* name;
    qint16 score;
    QStringList web;
    QStringList candidates;
    int expected;
};

// Needs no fixture, because preselectedCandidate is static and works on its arguments alone.
class Preselection : public ::testing::TestWithParam<PreselectRow> {};

TEST_P(Preselection, PicksTheFirstCandidateThatAgreesWithAWebEntry)
{
    const PreselectRow& row = GetParam();
    std::vector<RosterCandidate> candidates;
    // The size is read before the push, so each candidate's roster index equals its place in the
    // list: 0, 1 and so on.
    for (const QString& text : row.candidates)
        candidates.push_back({text, static_cast<int>(candidates.size())});
    EXPECT_EQ(RemoteSync::preselectedCandidate(row.web, candidates, row.score), row.expected);
}

const QString kRemoteSyncAnn = QStringLiteral("Lee,Ann (al01)");
// Ann's entry with a remote after the closing parenthesis. It has to agree with a web entry that
// lacks that part, even where the whole text is compared.
const QString kAnnRegistered = QStringLiteral("Lee,Ann (al01) #0A1B2C3D");
const QString kBo = QStringLiteral("King,Bo (bk02)");

// Score 4 or 5 compares the ID alone, 6 wants the ID plus the first or the last name, and 7 wants
// names and ID; case and blanks around the ID are ignored. Web entries are the outer loop: with
// "bk02" before "al01" on the web and Ann before Bo in the roster list, Bo at 1 wins although Ann
// stands first. A score of 3 selects nobody even for equal texts, and neither does an entry
// without parentheses.
INSTANTIATE_TEST_SUITE_P(
    RemoteSync, Preselection,
    ::testing::Values(
        PreselectRow{"IdOnlyAtFour", 4, {QStringLiteral("Smith,Jo (AL01)")}, {kBo, kAnnRegistered}, 1},
        PreselectRow{"IdAtFive", 5, {QStringLiteral("X,Ann ( al01 )")}, {kRemoteSyncAnn}, 0},
        PreselectRow{"FirstNameAndIdFirstPass", 6, {QStringLiteral("Other,Ann (al01)")}, {kBo, kAnnRegistered}, 1},
        PreselectRow{"LastNameAndIdSecondPass", 6, {QStringLiteral("Lee,Annie (al01)")}, {kBo, kRemoteSyncAnn}, 1},
        PreselectRow{"SixFindsNothing", 6, {QStringLiteral("Lee,Annie (zz01)")}, {kRemoteSyncAnn}, -1},
        PreselectRow{"WholeTextAtSeven", 7, {QStringLiteral("lee,ann (AL01)")}, {kBo, kAnnRegistered}, 1},
        PreselectRow{"SevenNeedsTheWholeText", 7, {QStringLiteral("Lee,Annie (al01)")}, {kRemoteSyncAnn}, -1},
        PreselectRow{"WebEntriesInOrderDecide", 4,
                     {QStringLiteral("A,B (bk02)"), QStringLiteral("A,B (al01)")}, {kRemoteSyncAnn, kBo}, 1},
        PreselectRow{"BothNamesWithoutIdNever", 3, {kRemoteSyncAnn}, {kRemoteSyncAnn}, -1},
        PreselectRow{"TextWithoutParenthesesNeverAgrees", 4, {QStringLiteral("Lee,Ann")},
                     {QStringLiteral("Lee,Ann")}, -1}));

TEST_F(RemoteSyncTest, ASureMatchIsBoundWithoutTheUser)
{
    const int row = fx.studentRow(kRemote1);
    // Ann stands second on purpose. Taking the first candidate would bind Bob, so the test passes
    // only if the whole-text comparison found her.
    lookup().matched(row, {kRemoteSyncAnn}, {bobCandidate(), annCandidate()}, 7);

    start();

    EXPECT_EQ(lookup().accepted, (QList<std::pair<int, int>>{{ann, row}}));
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("al01"));
    EXPECT_EQ(fx.data.row(row).remote, QStringLiteral("0A1B2C3D"));
    EXPECT_EQ(sync->state(), WebSyncState::Done);
    EXPECT_EQ(sync->acceptedCount(), 1);
    // The new pair is what the binder remembers of this run. It has to survive the closing of the
    // finished window, where a cancel would have emptied it.
    EXPECT_EQ(binder().newPairs(),
              (std::vector<RegistrationPair>{{QStringLiteral("al01"), QStringLiteral("0A1B2C3D")}}));
    sync->cancelOrDone();
    EXPECT_FALSE(sync->cancelled());
    EXPECT_EQ(binder().newPairs().size(), 1U);
}

TEST_F(RemoteSyncTest, IgnoreAllPassesLaterDoubtfulRemotesOverButStillBindsSureOnes)
{
    const int first = fx.studentRow(kRemote1);
    const int doubtful = fx.studentRow(kRemote2);
    const int sure = fx.studentRow(kRemote3);
    // Scores 3, 2 and 7 in row order: the first stops for the user, the second would stop too but
    // for ignoreAll(), and the third needs no user.
    lookup().matched(first, {kRemoteSyncAnn}, {annCandidate()}, 3);
    lookup().matched(doubtful, {QStringLiteral("King,Bob (zz)")}, {bobCandidate()}, 2);
    lookup().matched(sure, {QStringLiteral("King,Bob (bk02)")}, {bobCandidate()}, 7);

    start();
    // Confirms that the run is waiting on the first row; ignoring from any other point would leave
    // the later checks without meaning.
    ASSERT_EQ(sync->syncRowIndex(), first);
    ASSERT_TRUE(sync->view().ignoreAllShown);
    sync->ignoreAll();
    run();

    // A Verify note quotes the remote it asks about, so no view naming the second remote means
    // that the user was never asked about it.
    for (const RemoteSyncView& view : views)
        EXPECT_FALSE(view.note.contains(kRemote2)) << view.note.toStdString();
    EXPECT_TRUE(views.last().note.startsWith(QStringLiteral("The WebSync process has completed.")));
    EXPECT_EQ(lookup().accepted, (QList<std::pair<int, int>>{{bob, sure}}));
    // A row passed over keeps its '#' ID and thus stays unregistered.
    EXPECT_EQ(fx.data.row(doubtful).id, kRemote2);
    EXPECT_EQ(sync->state(), WebSyncState::Done);
    EXPECT_EQ(sync->acceptedCount(), 1);
}

TEST_F(RemoteSyncTest, IgnoreLeavesTheRemoteAndGoesOn)
{
    const int row = fx.studentRow(kRemote1);
    lookup().matched(row, {kRemoteSyncAnn}, {annCandidate()}, 1);

    start();
    // Ignoring answers the question for this remote alone and turns the timer back on; the sync
    // does not step by itself, so run() is needed to finish.
    sync->ignore();
    EXPECT_TRUE(sync->timerOn());
    run();

    EXPECT_EQ(fx.data.row(row).id, kRemote1);
    EXPECT_EQ(sync->state(), WebSyncState::Done);
    EXPECT_EQ(sync->acceptedCount(), 0);
}

TEST_F(RemoteSyncTest, AcceptWithNothingSelectedWaitsWithAcceptAndCancel)
{
    const int row = fx.studentRow(kRemote1);
    lookup().matched(row, {kRemoteSyncAnn}, {annCandidate()}, 2);
    start();

    // Takes away the selection made on entering Verify. Accepting then binds nothing and leaves
    // the timer off, with Accept and Cancel as the ways on, while both ignore buttons disappear.
    sync->selectCandidate(-1);
    sync->accept();

    EXPECT_FALSE(sync->timerOn());
    EXPECT_TRUE(lookup().accepted.isEmpty());
    EXPECT_TRUE(sync->view().acceptShown && sync->view().cancelEnabled);
    EXPECT_FALSE(sync->view().ignoreShown || sync->view().ignoreAllShown);
}

TEST_F(RemoteSyncTest, ACandidateWhoseRosterEntryHoldsNoStudentGetsTheErrorBoxAndTheSyncGoesOn)
{
    const int row = fx.studentRow(kRemote1);
    // An ID made of blanks counts as an empty roster entry, although the names are filled in.
    const int empty = fx.rosterStudent(QStringLiteral("  "), QStringLiteral("Gone"), QStringLiteral("Away"));
    lookup().matched(row, {kRemoteSyncAnn}, {{QStringLiteral("Away,Gone ()"), empty}}, 3);
    start();

    // The first candidate is selected by default, so this accepts the empty entry without a call
    // to selectCandidate().
    sync->accept();

    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().first(),
              (platform::MessageRequest{QStringLiteral("There was an error fetching the student id from roster file. "
                                                       "Please contact support for more information."),
                                        QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                        platform::MsgIcon::Exclamation}));
    // The check comes before the binding: the look-up is not asked to accept, the row keeps its
    // remote, and the timer runs on as it does after an ignored remote.
    EXPECT_TRUE(lookup().accepted.isEmpty());
    EXPECT_EQ(fx.data.row(row).id, kRemote1);
    EXPECT_TRUE(sync->timerOn());
    run();
    EXPECT_EQ(sync->state(), WebSyncState::Done);
}

TEST_F(RemoteSyncTest, CancelTakesTheSyncsBindingsBackAndKeepsTheLookupCount)
{
    fx.registerRemotes("#11111100,\"S0\"\r\n");
    // The window is opened again because a binder starts from the registration table as it stands
    // when it is made; the one from the constructor has not seen the pair just added.
    open();
    const int first = fx.studentRow(kRemote1);
    const int second = fx.studentRow(kRemote2);
    const int doubtful = fx.studentRow(kRemote3);
    // Two sure matches are bound on the way and the third remote waits in Verify, so the cancel
    // arrives in the middle of a run that already changed two rows.
    lookup().matched(first, {kRemoteSyncAnn}, {annCandidate()}, 7);
    lookup().matched(second, {QStringLiteral("King,Bob (bk02)")}, {bobCandidate()}, 7);
    lookup().matched(doubtful, {kRemoteSyncAnn}, {annCandidate()}, 3);
    start();
    ASSERT_EQ(sync->acceptedCount(), 2);
    ASSERT_EQ(sync->state(), WebSyncState::Verify);
    // load() cleared this flag at the start. It is raised again to show that going back to Welcome
    // by way of a cancel clears it too.
    fx.memory.gotFlatData = true;

    sync->cancelOrDone();

    EXPECT_TRUE(sync->cancelled());
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(fx.data.row(first).id, kRemote1);
    EXPECT_EQ(fx.data.row(second).id, kRemote2);
    // The pair registered before the window opened remains and the two from this run are gone: 1 +
    // 2 - 2 = 1.
    EXPECT_EQ(fx.registrations.registrationCount(), 1);
    EXPECT_TRUE(binder().newPairs().empty());
    // One for each of the three look-ups. A run that reaches its end sets the count to 0, a
    // cancelled one leaves it.
    EXPECT_EQ(fx.memory.registrationLookupCount, 3);
    EXPECT_EQ(sync->state(), WebSyncState::Welcome);
    EXPECT_FALSE(fx.memory.gotFlatData);
}

// Scripted outcomes for a run, the number of look-ups made before it ended, and the whole closing
// text.
struct FailureRow {
    const char* name;
    std::vector<LookupOutcome> outcomes; // rows 1.. in order
    int lookedUp;
    QString doneText;
};

// Has no shared fixture; the test builds its own objects and passes no hooks, so the sync must
// also run with none of them set.
class UnansweredLookups : public ::testing::TestWithParam<FailureRow> {};

TEST_P(UnansweredLookups, EndTheSyncAtOnceOrAfterThreeErrorsInARowAndSayWhyInTheDoneText)
{
    const FailureRow& param = GetParam();
    gradebooktest::SyncFixture fx;
    SyncBinder binder(fx.sync);
    gradebooktest::ScriptedRemoteLookup lookup(fx.sync, binder);
    RemoteSync sync(fx.sync, lookup, binder, {});
    // Each pass adds a row and scripts its outcome under the row number returned. All rows carry
    // the same remote, which does no harm because the script goes by row.
    for (const LookupOutcome& outcome : param.outcomes)
        lookup.outcome(fx.studentRow(kRemote1), outcome);
    fx.studentRow(kRemote2); // never reached when the site gave up

    sync.load();
    sync.continueSync();
    for (int steps = 0; sync.timerOn() && steps < 100; ++steps)
        sync.syncNextRemote();

    EXPECT_EQ(sync.state(), WebSyncState::Done);
    EXPECT_EQ(lookup.lookedUp.size(), param.lookedUp);
    EXPECT_EQ(sync.view().note, param.doneText) << sync.view().note.toStdString();
}

const QString kDoneZero = QStringLiteral("The WebSync process has completed.   0 records have been updated.");
// A run that gave up before it reached the last remote says so.
const QString kEarlyZero = QStringLiteral("The WebSync process has ended early.   0 records have been updated.");
// The last two of the five numbers are the requests made and the failed ones: 1, 1 is a single
// failed request and 1, 0 an answered one. The retried case made three requests but is reported as
// one look-up. A site that is not set up sees no request at all.
const LookupOutcome kFailed{0, false, false, 1, 1};
const LookupOutcome kAnswered{0, false, false, 1, 0};
const LookupOutcome kRetriedThenFailed{0, false, false, 3, 1};
const LookupOutcome kNotSetUp{0, false, true, 0, 0};
const LookupOutcome kStatus500{0, false, false, 1, 1, gradebook::UrlFailure::ErrorStatus, 500};
const LookupOutcome kStatus404{0, false, false, 1, 1, gradebook::UrlFailure::ErrorStatus, 404};
const LookupOutcome kUntrusted{0, false, false, 1, 1, gradebook::UrlFailure::UntrustedCertificate, 0};
const QString kStatusText = QStringLiteral(" look-ups got an error status from the registration site (HTTP ");
const QString kUntrustedText =
    QStringLiteral(" look-ups failed because the registration site's certificate is not trusted.");

// Every case has one row more than its outcomes, answered by the script's default. Four outcomes
// make 5 rows: stopping after 3 error statuses leaves 2 not looked up, and the codes 500, 404, 500
// are listed once each as "500, 404". In the broken run, two errors, an answer and two errors
// never reach three in a row, so all 6 rows are looked up and the 4 errors are reported under a
// completed run.
INSTANTIATE_TEST_SUITE_P(
    RemoteSync, UnansweredLookups,
    ::testing::Values(
        // A look-up that got no answer waited out the time-out: the run ends with it, early.
        FailureRow{"NoAnswerEndsTheRun", {kFailed, kFailed, kFailed}, 1,
                   kEarlyZero + " 1 look-ups got no answer. 3 remotes were not looked up."},
        FailureRow{"NoAnswerAfterAnsweredLookUps", {kAnswered, kAnswered, kRetriedThenFailed, kAnswered}, 3,
                   kEarlyZero + " 1 look-ups got no answer. 2 remotes were not looked up."},
        FailureRow{"ThreeErrorStatusesInARowStop",
                   {kStatus500, kStatus404, kStatus500, kAnswered},
                   3,
                   kEarlyZero + " 3" + kStatusText + "500, 404). 2 remotes were not looked up."},
        FailureRow{"AnAnswerBreaksARunOfErrors",
                   {kStatus500, kStatus500, kAnswered, kStatus500, kStatus500},
                   6,
                   kDoneZero + " 4" + kStatusText + "500)."},
        FailureRow{"UntrustedCertificates", {kUntrusted, kUntrusted, kUntrusted}, 3,
                   kEarlyZero + " 3" + kUntrustedText + " 1 remotes were not looked up."},
        FailureRow{"SiteNotSetUp", {kNotSetUp}, 2, kDoneZero + " The registration site is not set up."}));

TEST_F(RemoteSyncTest, ARemoteAnotherStudentHoldsIsNotCountedAndTheDoneTextSaysSo)
{
    // The remote already belongs to Bob when the window opens, while the web gives it to Ann with
    // a sure score.
    fx.registerRemotes("#0A1B2C3D,\"bk02\"\r\n");
    open();
    const int row = fx.studentRow(kRemote1);
    lookup().matched(row, {kRemoteSyncAnn}, {annCandidate()}, 7);

    start();

    // The binding was attempted, so the refusal comes from the binder. The row stays as it was,
    // the count stays 0 and the closing text gains a sentence with the number of such remotes.
    EXPECT_EQ(lookup().accepted.size(), 1);
    EXPECT_EQ(fx.data.row(row).id, kRemote1);
    EXPECT_EQ(sync->view().note, kDoneZero + QStringLiteral(" Remotes left unregistered because another student "
                                                           "already holds them (see ClickerCheck.txt): 1."));
}

} // namespace
