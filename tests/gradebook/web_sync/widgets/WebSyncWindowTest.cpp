/*
 * Drives the borderless web sync window over a scripted look-up, so that a test decides what a
 * look-up finds and can act in the middle of it. A run leaves the welcome state and takes a step
 * per remote: a sure match is bound at once, a doubtful one stops in Verify for the user's choice,
 * and a run that is not cancelled ends in Done. Some tests let the window's timer take the steps
 * and wait for a state; others call syncNextRemote() themselves to fix which look-up is under way.
 * Cancel must undo the bindings, while Done keeps them.
 */
#include "gradebook/web_sync/widgets/WebSyncWindow.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"

#include "tests/gradebook/web_sync/ScriptedRemoteLookup.h"
#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace gradebook;

namespace {

// Until a student is bound, the row's ID column holds the remote itself with its # sign; the
// reported pairs leave the sign out.
const QString kRemote1 = QStringLiteral("#0A1B2C3D");
const QString kRemote2 = QStringLiteral("#0B2C3D4E");

class WebSyncWindowTest : public ::testing::Test {
protected:
    WebSyncWindowTest()
    {
        // The returned roster indexes are what the scripted candidates refer to; Cora comes third
        // and so has index 2, which the script below writes out.
        ann = fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        bob = fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bob"), QStringLiteral("King"));
        fx.rosterStudent(QStringLiteral("cm03"), QStringLiteral("Cora"), QStringLiteral("Van Dyke"));
    }

    // Loads the window over the owner; its look-up is the scripted one, reachable as `lookup`.
    void load()
    {
        window = std::make_unique<WebSyncWindow>(
            fx.sync,
            [this](SyncBinder& binder) {
                auto made = std::make_unique<gradebooktest::ScriptedRemoteLookup>(fx.sync, binder);
                // The window owns the look-up, so this plain pointer is good just as long as the
                // window. Tests use it right after load(), which needs the window's constructor to
                // call this factory.
                lookup = made.get();
                return made;
            },
            &owner);
    }
    // A sure match for the first remote and a doubtful one (both names, no ID) for the second.
    void scriptTwoRemotes()
    {
        first = fx.studentRow(kRemote1);
        second = fx.studentRow(kRemote2);
        load();
        lookup->matched(first, {QStringLiteral("Lee,Ann (al01)")}, {{QStringLiteral("Lee,Ann (al01)"), ann}}, 7);
        // The web side names two registrations for the remote and the roster side offers two
        // students. Choosing the second binds roster index 2, Cora.
        lookup->matched(second, {QStringLiteral("King,Bob (kb-2)"), QStringLiteral("Van_Dyke,Cora ()")},
                        {{QStringLiteral("King,Bob (bk02)"), bob},
                         {QStringLiteral("Van_Dyke,Cora (cm03) #0C3D4E5F"), 2}},
                        3);
    }
    template <typename Control>
    Control* child(const char* name) const
    {
        auto* found = window->findChild<Control*>(QLatin1String(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shows(const char* name) const { return child<QWidget>(name)->isVisible(); }
    bool waitFor(WebSyncState state) const
    {
        // qWaitFor runs the event loop, which the sync timer needs to fire. Waiting for the timer
        // to be off as well makes sure that no further step is due when the checks begin; after 30
        // seconds the result is false.
        return QTest::qWaitFor([&] { return window->sync().state() == state && !window->sync().timerOn(); }, 30000);
    }

    gradebooktest::SyncFixture fx;
    int ann = -1;
    int bob = -1;
    int first = -1;
    int second = -1;
    QWidget owner;
    // Declared after fx and owner, hence destroyed before them. The sync it uses is still there
    // then, and the window takes itself off its parent before owner would delete it.
    std::unique_ptr<WebSyncWindow> window;
    gradebooktest::ScriptedRemoteLookup* lookup = nullptr;
};

TEST_F(WebSyncWindowTest, LoadsBorderlessOverItsOwnerInTheWelcomeState)
{
    fx.studentRow(kRemote1);
    load();
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));

    EXPECT_EQ(window->objectName(), QStringLiteral("frmWebSync"));
    testsupport::expectTitleBar(*window, testsupport::Bar::None, testsupport::Border::Fixed);
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    // The expected size is converted from twips for this very window, so it is not tied to one
    // screen resolution.
    EXPECT_EQ(window->size(), QSize(twipsToPixels(*window, 9000), twipsToPixels(*window, 5640)));
    EXPECT_EQ(child<QLabel>("wNote")->text(),
              QStringLiteral("To update student web registrations through registration.example.org, press Continue."));
    EXPECT_EQ(child<QLabel>("wNote")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shows("wSync") && shows("wCancel"));
    EXPECT_FALSE(shows("wAccept") || shows("wIgnore") || shows("cmdIgnoreAll") || shows("wWebList") ||
                 shows("wList") || shows("wWhich"));
    EXPECT_EQ(child<QPushButton>("wCancel")->text(), QStringLiteral("Cancel"));
    testsupport::saveRender(*window, QStringLiteral("websync-welcome.png"));
}

TEST_F(WebSyncWindowTest, RunsOnItsTimerBindsTheSureMatchAndStopsOnTheDoubtfulOne)
{
    scriptTwoRemotes();
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));

    testsupport::click(child<QPushButton>("wSync"));
    ASSERT_TRUE(waitFor(WebSyncState::Verify));

    EXPECT_EQ(fx.data.row(first).id, QStringLiteral("al01"));
    EXPECT_EQ(window->sync().syncRowIndex(), second);
    auto* webList = child<QListWidget>("wWebList");
    auto* candidates = child<QListWidget>("wList");
    ASSERT_EQ(webList->count(), 2);
    EXPECT_EQ(webList->item(1)->text(), QStringLiteral("Van_Dyke,Cora ()"));
    ASSERT_EQ(candidates->count(), 2);
    EXPECT_EQ(candidates->item(1)->text(), QStringLiteral("Van_Dyke,Cora (cm03) #0C3D4E5F"));
    EXPECT_EQ(candidates->currentRow(), 0);
    EXPECT_TRUE(shows("wAccept") && shows("wIgnore") && shows("cmdIgnoreAll") && shows("wWebList") &&
                shows("wList") && shows("wWhich") && shows("wWebListLabel") && shows("wListLabel"));
    EXPECT_FALSE(shows("wSync"));
    EXPECT_TRUE(child<QPushButton>("wAccept")->isDefault());
    // Numbers are padded to a width of two, so a single digit gets an extra blank in front.
    EXPECT_EQ(child<QLabel>("wWhich")->text(), QStringLiteral("(Processing registration  2 of  2)"));
    EXPECT_TRUE(child<QLabel>("wNote")->text().startsWith(QStringLiteral("The remote #0B2C3D4E has been registered")));
    testsupport::saveRender(*window, QStringLiteral("websync-verify.png"));

    // The user picks the second candidate and presses Enter: Accept.
    candidates->setCurrentRow(1);
    // The key goes to the list and not to the button: Accept, being the default button, takes
    // Enter from there.
    testsupport::pressKey(candidates, Qt::Key_Return);
    ASSERT_TRUE(waitFor(WebSyncState::Done));

    EXPECT_EQ(fx.data.row(second).id, QStringLiteral("cm03"));
    EXPECT_EQ(child<QLabel>("wNote")->text(),
              QStringLiteral("The WebSync process has completed.   2 records have been updated."));
    EXPECT_EQ(child<QPushButton>("wCancel")->text(), QStringLiteral("Done"));
    EXPECT_FALSE(shows("wAccept") || shows("wIgnore") || shows("cmdIgnoreAll") || shows("wSync"));
    testsupport::saveRender(*window, QStringLiteral("websync-done.png"));

    // Esc presses the button that now reads Done, so the run is kept: cancelled() stays false and
    // both pairs are reported.
    testsupport::pressKey(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->cancelled());
    EXPECT_EQ(window->newPairs(), (std::vector<RegistrationPair>{{QStringLiteral("al01"), QStringLiteral("0A1B2C3D")},
                                                                {QStringLiteral("cm03"), QStringLiteral("0B2C3D4E")}}));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// A key pressed while a look-up waits on the site is taken then: Cancel ends the run there, and
// no look-up follows.
TEST_F(WebSyncWindowTest, EscapeWhileLookingUpCancelsTheRunBeforeTheNextLookUp)
{
    scriptTwoRemotes();
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));
    bool cancelEnabledWhileLookingUp = false;
    // Called from within a look-up with its row. Acting on the second row alone means that one
    // binding exists for the cancel to take back.
    lookup->duringLookup = [&](int row) {
        if (row != second)
            return;
        cancelEnabledWhileLookingUp = child<QPushButton>("wCancel")->isEnabled();
        testsupport::pressKey(window.get(), Qt::Key_Escape);
    };

    testsupport::click(child<QPushButton>("wSync"));
    window->syncNextRemote(); // the sure match of the first remote is bound
    ASSERT_EQ(fx.data.row(first).id, QStringLiteral("al01"));
    window->syncNextRemote(); // Esc during the second look-up
    window->syncNextRemote(); // a step the timer had due does nothing more

    EXPECT_TRUE(cancelEnabledWhileLookingUp);
    EXPECT_EQ(lookup->lookedUp, (QList<int>{first, second}));
    EXPECT_FALSE(window->sync().running());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->cancelled());
    // Taking the binding back puts the remote into the ID column again, in place of al01.
    EXPECT_EQ(fx.data.row(first).id, kRemote1);
    EXPECT_EQ(fx.registrations.registrationCount(), 0);
    EXPECT_TRUE(window->newPairs().empty());
    // The note is back at the welcome text; its first ten characters, blank included, are enough
    // to tell.
    EXPECT_EQ(child<QLabel>("wNote")->text().left(10), QStringLiteral("To update "));
}

// A look-up that got no answer ends the run before the remotes after it: the done text says the
// run ended early, why, and how many remotes it did not look up; Done keeps what was bound.
TEST_F(WebSyncWindowTest, ARunEndedByALookUpWithoutAnswerSaysItEndedEarly)
{
    scriptTwoRemotes();
    // A third remote behind the failing one. It is not looked up, which gives the 1 in the last
    // sentence of the done text.
    fx.studentRow(QStringLiteral("#0C3D4E5F"));
    // Takes the place of the doubtful match scripted for this row, so the run ends instead of
    // stopping in Verify.
    lookup->outcome(second, LookupOutcome{0, false, false, 1, 1});
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));

    testsupport::click(child<QPushButton>("wSync"));
    ASSERT_TRUE(waitFor(WebSyncState::Done));

    EXPECT_EQ(lookup->lookedUp, (QList<int>{first, second}));
    EXPECT_EQ(child<QLabel>("wNote")->text(),
              QStringLiteral("The WebSync process has ended early.   1 records have been updated. 1 look-ups got no "
                             "answer. 1 remotes were not looked up."));
    EXPECT_EQ(child<QPushButton>("wCancel")->text(), QStringLiteral("Done"));
    testsupport::saveRender(*window, QStringLiteral("websync-done-early.png"));
    testsupport::click(child<QPushButton>("wCancel"));
    EXPECT_FALSE(window->cancelled());
    EXPECT_EQ(window->newPairs(), (std::vector<RegistrationPair>{{QStringLiteral("al01"), QStringLiteral("0A1B2C3D")}}));
}

// The window manager's close of the borderless window is the Cancel button, also while a
// look-up runs: a cancel that takes the bindings back, never Done.
TEST_F(WebSyncWindowTest, ACloseFromTheWindowManagerIsCancelNeverDone)
{
    scriptTwoRemotes();
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));
    // Starts as true, so that the check below fails if the hook never ran, as well as if close()
    // was accepted.
    bool closedWhileLookingUp = true;
    lookup->duringLookup = [&](int row) {
        if (row == second)
            closedWhileLookingUp = window->close();
    };

    testsupport::click(child<QPushButton>("wSync"));
    window->syncNextRemote();
    ASSERT_EQ(fx.data.row(first).id, QStringLiteral("al01"));
    window->syncNextRemote();

    // close() reports a refused close, yet the window is hidden afterwards: the cancel hid it, not
    // the close.
    EXPECT_FALSE(closedWhileLookingUp);
    EXPECT_EQ(lookup->lookedUp, (QList<int>{first, second}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->cancelled());
    EXPECT_EQ(fx.data.row(first).id, kRemote1);
    EXPECT_EQ(fx.registrations.registrationCount(), 0);
}

TEST_F(WebSyncWindowTest, AClickOnTheWebListHandsTheChoiceToTheRosterList)
{
    scriptTwoRemotes();
    window->show();
    ASSERT_TRUE(testsupport::waitForExposed(*window));
    // The first step binds the first remote, the second stops at the doubtful one, and that fills
    // both lists.
    testsupport::click(child<QPushButton>("wSync"));
    window->syncNextRemote();
    window->syncNextRemote();
    ASSERT_EQ(window->sync().state(), WebSyncState::Verify);
    auto* webList = child<QListWidget>("wWebList");

    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list widget.
    QTest::mouseClick(webList->viewport(), Qt::LeftButton, {}, webList->visualItemRect(webList->item(0)).center());

    EXPECT_TRUE(webList->selectedItems().isEmpty());
    EXPECT_TRUE(child<QListWidget>("wList")->hasFocus());
}

struct ModalRow {
    const char* name;
    bool runFirst; // Continue, then close with Done; otherwise Cancel at once
    bool cancelled;
};

class WebSyncWindowModal : public ::testing::TestWithParam<ModalRow> {};

TEST_P(WebSyncWindowModal, ExecReturnsOnceTheWindowHidItself)
{
    const ModalRow& row = GetParam();
    gradebooktest::SyncFixture fx;
    QWidget owner;
    // The course has no rows and the look-up no script, so a run has nothing to look up.
    WebSyncWindow window(
        fx.sync,
        [&fx](SyncBinder& binder) { return std::make_unique<gradebooktest::ScriptedRemoteLookup>(fx.sync, binder); },
        &owner);
    testsupport::WhenShown<WebSyncWindow> act(QStringLiteral("frmWebSync"), [&row](WebSyncWindow& shown) {
        auto* cancel = shown.findChild<QPushButton*>(QStringLiteral("wCancel"));
        if (row.runFirst) {
            testsupport::click(shown.findChild<QPushButton*>(QStringLiteral("wSync")));
            // With no remotes this one step ends the run, and wCancel, found before, now acts as
            // Done.
            shown.syncNextRemote();
        }
        testsupport::click(cancel);
    });

    window.exec();

    EXPECT_TRUE(act.done());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.cancelled(), row.cancelled);
    EXPECT_EQ(fx.boxes.unanswered(), 0);
}

// The same button is pressed in both rows. Before a run it cancels, after a finished one it does
// not.
INSTANTIATE_TEST_SUITE_P(WebSyncWindow, WebSyncWindowModal,
                         ::testing::Values(ModalRow{"CancelAtWelcome", false, true},
                                           ModalRow{"DoneAfterAnEmptyRun", true, false}));

} // namespace
