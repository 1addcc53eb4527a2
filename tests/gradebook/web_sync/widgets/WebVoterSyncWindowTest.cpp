/*
 * Drives the web voter sync window the way a user would, by clicking its buttons and pressing
 * keys, and checks both what the window shows and what it leaves in the course data. Child widgets
 * are looked up by object name, so the tests also pin those names. The fixture enrols two voters:
 * one is bound without a question, the other makes the pass stop for a choice. From that stop the
 * tests go on to accept, or cancel and expect the bindings undone. The key tests reuse the fixture
 * with a table of key presses at the welcome text and at the choice.
 */
#include "gradebook/web_sync/widgets/WebVoterSyncWindow.h"

#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

using namespace gradebook;

namespace {

// The sure voter is enrolled with S3, which is on the roster; the doubtful one comes with X9,
// which is not, so its last name has to offer the candidates.
const QString kSureVoter = QStringLiteral("WEBVOTER000A");
const QString kDoubtfulVoter = QStringLiteral("WEBVOTER000B");

// A roster of three, one web voter the service names by a roster ID and one it names by an ID
// the roster lacks, whose last name two roster students share.
struct VoterWindow : ::testing::Test {
    // Enrolment order matters: the sure voter comes first, so it is already counted when the pass
    // stops at the doubtful one, which is why the choice test expects "{2 Of 2}".
    void SetUp() override
    {
        fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        fx.rosterStudent(QStringLiteral("S2"), QStringLiteral("Cal"), QStringLiteral("Lee"));
        fx.rosterStudent(QStringLiteral("S3"), QStringLiteral("Dee"), QStringLiteral("Moe"));
        fx.webVoters.enrol(kSureVoter, QStringLiteral("Dee"), QStringLiteral("Moe"), QStringLiteral("S3"));
        fx.webVoters.enrol(kDoubtfulVoter, QStringLiteral("Bo"), QStringLiteral("Lee"), QStringLiteral("X9"));
        // A row without a registration carries "#" plus the remote ID as its student ID. The row
        // numbers are kept because that ID changes once the voter is bound, so a later search by
        // it would miss the row.
        sureRow = fx.studentRow(QStringLiteral("#") + kSureVoter);
        doubtfulRow = fx.studentRow(QStringLiteral("#") + kDoubtfulVoter);
        window = std::make_unique<WebVoterSyncWindow>(fx.sync);
    }

    // findChild gives null when no child of this type has the name. The helpers below dereference
    // the result at once, so the names passed in must match the window's object names exactly.
    template <typename Widget = QWidget>
    Widget* child(const char* name) const
    {
        return window->findChild<Widget*>(QLatin1String(name));
    }
    // isHidden reads the widget's own state, whereas isVisible would also be false whenever the
    // window around it is not on screen.
    [[nodiscard]] bool shown(const char* name) const { return !child(name)->isHidden(); }
    [[nodiscard]] QString text(const char* name) const { return child<QLabel>(name)->text(); }
    [[nodiscard]] QStringList items(const char* name) const
    {
        QStringList texts;
        auto* list = child<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    gradebooktest::SyncFixture fx;
    int sureRow = 0;
    int doubtfulRow = 0;
    // Declared after fx so that it is destroyed first; the window is built on fx.sync.
    std::unique_ptr<WebVoterSyncWindow> window;
};

TEST_F(VoterWindow, OpensReadyWithStartAndCancelOnly)
{
    window->show();
    testsupport::saveRender(*window, QStringLiteral("webvotersync-ready.png"));

    EXPECT_EQ(window->objectName(), QStringLiteral("frmNimbuvoSync"));
    testsupport::expectTitleBar(*window, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    EXPECT_EQ(text("Label1"), QStringLiteral("Synchronize Nimbuvo Registrations"));
    EXPECT_EQ(text("lblDetail"),
              QStringLiteral("To synchronize Markolin with online Nimbuvo registrations, click 'Start'"));
    EXPECT_EQ(text("lblMsg"), QString());
    for (const char* hidden : {"lstWeb", "lstRoster", "cmdIgnoreAll", "cmdIgnore", "cmdAccept", "cmdDone"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("cmdStart") && child("cmdStart")->isEnabled());
    EXPECT_TRUE(shown("cmdCancel") && child("cmdCancel")->isEnabled());
    // Without the close button hint the title bar offers no way out, which leaves the window's own
    // buttons and keys.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(VoterWindow, StartStopsAtTheChoiceAndAcceptLeadsToDone)
{
    window->show();
    testsupport::click(child("cmdStart"));

    // An assertion that ends the test, since the lists and the Accept button mean nothing at
    // another stage.
    ASSERT_EQ(window->pass().stage(), WebVoterPass::Stage::Choosing);
    EXPECT_EQ(items("lstWeb"), QStringList{QStringLiteral("Lee,Bo (X9)")});
    // Both students named Lee are offered. Dee Moe is left out, as her last name differs from that
    // of the voter Bo Lee.
    EXPECT_EQ(items("lstRoster"), (QStringList{QStringLiteral("Lee,Ann (S1)"), QStringLiteral("Lee,Cal (S2)")}));
    for (const char* visible : {"lstWeb", "lstRoster", "cmdIgnoreAll", "cmdIgnore", "cmdAccept", "cmdStart"})
        EXPECT_TRUE(shown(visible)) << visible;
    EXPECT_FALSE(child("cmdStart")->isEnabled());
    EXPECT_TRUE(child("cmdCancel")->isEnabled());
    EXPECT_TRUE(text("lblDetail").startsWith(QStringLiteral("The remote WEBVOTER000B has been registered")));
    EXPECT_EQ(text("lblMsg"), QStringLiteral("Processing... {2 Of 2}"));
    // Row 1 is Cal Lee, S2. Picking the second entry shows that Accept takes the selected student
    // and not simply the first.
    child<QListWidget>("lstRoster")->setCurrentRow(1);
    testsupport::saveRender(*window, QStringLiteral("webvotersync-choice.png"));

    testsupport::click(child("cmdAccept"));

    // The row that held "#WEBVOTER000B" now holds S2 under the same row number, with the voter as
    // its remote.
    EXPECT_EQ(fx.data.row(doubtfulRow).id, QStringLiteral("S2"));
    EXPECT_EQ(fx.data.row(doubtfulRow).remote, kDoubtfulVoter);
    // The count of 2 covers the voter bound without a question as well as the accepted one.
    EXPECT_EQ(text("lblMsg"), QStringLiteral("2 Record(s) found/updated sucessfully...!"));
    EXPECT_EQ(text("lblDetail"),
              QStringLiteral("Process Completed......! Click 'Done' to Refresh the data with latest changes."));
    for (const char* hidden : {"lstWeb", "lstRoster", "cmdIgnoreAll", "cmdIgnore", "cmdAccept", "cmdStart"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("cmdDone"));
    EXPECT_FALSE(child("cmdCancel")->isEnabled());
    testsupport::saveRender(*window, QStringLiteral("webvotersync-done.png"));

    testsupport::click(child("cmdDone"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->cancelled());
    // Pairs come in the order of binding: S3 before the stop, S2 after it.
    EXPECT_EQ(window->newPairs(), (std::vector<RegistrationPair>{{QStringLiteral("S3"), kSureVoter},
                                                                  {QStringLiteral("S2"), kDoubtfulVoter}}));
}

TEST_F(VoterWindow, WithoutBindingsOnlyCancelLeadsOut)
{
    // Every voter is unknown to the service.
    fx.webVoters.known.clear();
    window->show();
    testsupport::click(child("cmdStart"));

    EXPECT_EQ(text("lblMsg"), QStringLiteral("No records found/updated...!"));
    EXPECT_EQ(text("lblDetail"), QStringLiteral("Process Completed......! Click 'Cancel' to close the screen."));
    EXPECT_TRUE(shown("cmdStart"));
    // Start stays in view but disabled and Done does not appear, so Cancel is the enabled button
    // that remains.
    EXPECT_FALSE(child("cmdStart")->isEnabled());
    EXPECT_FALSE(shown("cmdDone"));
    EXPECT_TRUE(child("cmdCancel")->isEnabled());
    testsupport::saveRender(*window, QStringLiteral("webvotersync-none.png"));
}

struct KeyRow {
    const char* name;
    bool startFirst; // press the key at the choice rather than at the welcome text
    int key;
    bool hidden;     // the window hid itself
    bool cancelled;
    int boxes;       // message boxes shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyRow.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const KeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class VoterWindowKeys : public VoterWindow, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(VoterWindowKeys, EnterPressesTheButtonThatLeadsOnAndEscIsCancel)
{
    const KeyRow& row = GetParam();
    window->show();
    if (row.startFirst)
        testsupport::click(child("cmdStart"));

    // The key is sent to the window itself and not to a button, so the window's own key handling
    // is what gets tested.
    EXPECT_TRUE(testsupport::pressKey(window.get(), row.key));

    EXPECT_EQ(window->isHidden(), row.hidden);
    EXPECT_EQ(window->cancelled(), row.cancelled);
    EXPECT_EQ(fx.boxes.shown().size(), row.boxes);
}

// Key_Return is the main key and Key_Enter the one on the keypad, so both are covered. At the
// choice no roster entry has been picked, so Enter brings up one message box and the window stays
// open and uncancelled.
INSTANTIATE_TEST_SUITE_P(
    WebVoterSync, VoterWindowKeys,
    ::testing::Values(KeyRow{"EnterAtWelcomeStarts", false, Qt::Key_Return, false, false, 0},
                      KeyRow{"EscAtWelcomeCancels", false, Qt::Key_Escape, true, true, 0},
                      KeyRow{"EnterAtChoiceWithoutSelectionAsks", true, Qt::Key_Enter, false, false, 1},
                      KeyRow{"EscAtChoiceCancels", true, Qt::Key_Escape, true, true, 0}),
    [](const ::testing::TestParamInfo<KeyRow>& param) { return std::string(param.param.name); });

TEST_F(VoterWindow, ExecReturnsOnCancelWithEveryBindingTakenBack)
{
    // A full copy of the table, taken before the pass, so that the comparison at the end catches a
    // change to either voter's row.
    const std::vector<StudentRecord> before = fx.data.studentTable;
    const auto startThenCancel = [](WebVoterSyncWindow& shown) {
        testsupport::click(shown.findChild<QWidget*>(QStringLiteral("cmdStart")));
        testsupport::click(shown.findChild<QWidget*>(QStringLiteral("cmdCancel")));
    };
    // exec blocks until the window closes, so the clicks must be arranged beforehand and run while
    // it is open.
    testsupport::WhenShown<WebVoterSyncWindow> atChoice(QStringLiteral("frmNimbuvoSync"), startThenCancel);

    window->exec();

    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->cancelled());
    EXPECT_TRUE(window->newPairs().empty());
    // By the time of the choice the sure voter was already bound, so an equal table proves that
    // Cancel undoes finished bindings too, not just the open one.
    EXPECT_EQ(fx.data.studentTable, before);
    EXPECT_EQ(fx.registrations.registrationCount(), 0);
    EXPECT_EQ(fx.webVoters.ids, (QStringList{kSureVoter, kDoubtfulVoter}));
}

} // namespace
