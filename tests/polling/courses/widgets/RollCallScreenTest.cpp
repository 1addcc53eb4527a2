/*
 * Runs the roll call screen, where students find their name on a scrolling row and press its
 * letters on a remote to register. The fixture turns live timers off, so a test moves the rows and
 * the blinking by calling the tick methods itself. Rows take students from a roster of 24 as they
 * wrap, which is why tests that register through a row scroll first. Votes enter through
 * registerStudent, and closing or unloading the screen writes the bindings to the course's file.
 * Other tests check the saved speed, the hidden state and the layout.
 */
#include "polling/courses/widgets/RollCallScreen.h"

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "polling/courses/ClassRoster.h"
#include "polling/model/PollState.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_window/LoadedWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TitleBar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

namespace {

using polling::RollCallScreen;

// The screen is built on the first call to screen(), so screen size, DPI, display mode and saved
// settings can be changed up to that point.
class RollCallScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        course.folder = folder.path();
        // Saving does not create this folder: the failed-save test points at a folder that is
        // missing and gets an error.
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("SessionData")));
        registrations.setRemoteIdFilePath(QDir(folder.path()).filePath(QStringLiteral("SessionData/RemoteID.csv")));
        const QStringList names{QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Chen")};
        // IDs run from 1001 to 1024 and the three last names repeat in turn, so student 1 is
        // Adams, 3 is Chen and 4 is Adams again. As in the roster itself, slot 0 stays unused.
        for (int k = 1; k <= 24; ++k) {
            ++roster.count;
            roster.entries[static_cast<size_t>(k)] =
                polling::ClassRosterRecord{QStringLiteral("10%1").arg(k, 2, 10, QLatin1Char('0')),
                                           QStringLiteral("Student%1").arg(k), names[(k - 1) % 3]};
        }
    }

    // The display mode is passed as a function reading the fixture's member, so a later change to
    // displayMode reaches the screen. With liveTimers off, rows move only when a test calls a
    // tick.
    RollCallScreen& screen()
    {
        if (!screen_) {
            screen_ = std::make_unique<RollCallScreen>(RollCallScreen::Services{
                .roster = roster,
                .registrations = registrations,
                .clock = clock,
                .state = state,
                .screen = fixedScreen,
                .course = course,
                .displayMode = [this] { return displayMode; },
                .loadedWindows = &loaded,
                .liveTimers = false});
        }
        return *screen_;
    }
    // Object names keep the index in brackets: for row i, Label1(i) is the name, label3(i) the
    // first letter and Label2(i) the confirming letter.
    template <typename T>
    T* child(const QString& name)
    {
        return screen().findChild<T*>(name);
    }
    // Every row wraps once and takes a student; then the rows stand at the given top.
    void wrapAllRowsTo(int top)
    {
        polling::RollCall& rollCall = screen().rollCall();
        // The step is the distance one tick moves a row, in the unit of the row tops. A step as
        // long as the whole travel does in a tick or two what takes many at a normal speed. The
        // chosen speed is lost afterwards.
        rollCall.setScrollStep(polling::RollCall::kWrapTop);
        screen().onScrollTick();
        screen().onScrollTick();
        rollCall.setScrollStep(top);
        screen().onScrollTick();
    }
    QString remoteIdFile() const { return QDir(folder.path()).filePath(QStringLiteral("SessionData/RemoteID.csv")); }

    QTemporaryDir folder;
    foundation::OpenCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    polling::Registrations registrations{boxes, course};
    testsupport::FakeClock clock;
    polling::PollState state;
    testsupport::FixedScreen fixedScreen{QSize(1280, 1024), 96};
    polling::ClassRoster roster;
    polling::LoadedWindows loaded;
    QString displayMode = QStringLiteral("2");
    // Last, so that the screen is destroyed before the services and the list of loaded windows it
    // refers to.
    std::unique_ptr<RollCallScreen> screen_;
};

TEST_F(RollCallScreenTest, StartsARollCallFramelessAndTopMost)
{
    // One call shows the window, enables the three timers, asks the base to start and enters the
    // screen in the list of loaded windows. The checks below go through these one by one.
    screen().startRollCall(5);
    EXPECT_TRUE(screen().isVisible());
    testsupport::expectTitleBar(screen(), testsupport::Bar::None, testsupport::Border::Fixed);
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(screen().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(state.registering);
    EXPECT_TRUE(state.baseStartRequested);
    EXPECT_TRUE(screen().scrollTimerEnabled());
    EXPECT_TRUE(screen().blinkTimerEnabled());
    EXPECT_TRUE(screen().clearTimerEnabled());
    EXPECT_TRUE(loaded.isLoaded(QStringLiteral("frmRegister")));
    EXPECT_EQ(screen().registrationStatusText(), QStringLiteral("Reg Status"));
    EXPECT_EQ(screen().size(), QSize(994, 728));
    // No speed was saved: the activation chooses Slow.
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("Option1(0)"))->isChecked());
    EXPECT_EQ(screen().rollCall().scrollStep(), 10);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblMsg"))->text(), QStringLiteral("Look for your Name and ID"));
}

// A saved setting, the radio button it should choose and the scroll step that follows from it.
struct SpeedRow {
    std::string name;
    QString saved;
    QString option;
    int step;
};

class RollCallScreenSpeed : public RollCallScreenTest, public ::testing::WithParamInterface<SpeedRow> {};

TEST_P(RollCallScreenSpeed, ActivationChoosesTheSavedSpeed)
{
    // Written before the roll call starts, because the activation reads it. The values 1, 2 and 3
    // give steps of 10, 20 and 30; a number out of range, such as 9, or text that is no number
    // falls back to Slow.
    foundation::setScreenSetting(course.folder, QStringLiteral("frmRegister"), QStringLiteral("ScrollingSpeed"),
                                 GetParam().saved);
    screen().startRollCall(5);
    EXPECT_TRUE(child<QRadioButton>(GetParam().option)->isChecked());
    EXPECT_EQ(screen().rollCall().scrollStep(), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Saved, RollCallScreenSpeed,
                         ::testing::Values(SpeedRow{"slow", QStringLiteral("1"), QStringLiteral("Option1(0)"), 10},
                                           SpeedRow{"medium", QStringLiteral("2"), QStringLiteral("Option1(1)"), 20},
                                           SpeedRow{"fast", QStringLiteral("3"), QStringLiteral("Option1(2)"), 30},
                                           SpeedRow{"other", QStringLiteral("9"), QStringLiteral("Option1(0)"), 10},
                                           SpeedRow{"notANumber", QStringLiteral("x"), QStringLiteral("Option1(0)"), 10}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RollCallScreenTest, FastIsKeptForTheNextRollCall)
{
    screen().startRollCall(5);
    // The click changes the step at once and also keeps the choice, as the next activation shows:
    // it would otherwise go back to Slow, the choice when nothing is saved.
    child<QRadioButton>(QStringLiteral("Option1(2)"))->click();
    EXPECT_EQ(screen().rollCall().scrollStep(), 30);
    screen().onActivated();
    EXPECT_EQ(screen().rollCall().scrollStep(), 30);
    // Closing unloads the screen, so the second roll call has to find Fast in what was kept.
    child<QPushButton>(QStringLiteral("CmdCloseNew"))->click();
    screen().startRollCall(5);
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("Option1(2)"))->isChecked());
    EXPECT_EQ(screen().rollCall().scrollStep(), 30);
}

TEST_F(RollCallScreenTest, ARollCallRegistersAndCloseSavesOnce)
{
    screen().startRollCall(5);
    // Rows hold no student until they have wrapped, so without this the votes below would have
    // nobody to register.
    wrapAllRowsTo(4000);
    // Letters are passed as numbers from A = 1. Row 0 asks for A and then C, so 1 followed by 3
    // from the same remote completes the registration of student 1001.
    screen().registerStudent(1, 0x123456); // row 0: Adams, S, 1001; confirm letter C
    screen().registerStudent(3, 0x123456);
    screen().registerStudent(2, 0xABCDE); // row 1: first press only
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label1(0)"))->text(),
              foundation::formatRemoteId(0x123456) + QStringLiteral(" = Adams, S, 1001"));
    // The binding is held in memory during the roll call; the file appears only when the screen
    // closes.
    EXPECT_FALSE(QFile::exists(remoteIdFile()));

    child<QPushButton>(QStringLiteral("CmdCloseNew"))->click();
    EXPECT_FALSE(screen().isVisible());
    EXPECT_FALSE(screen().isLoaded());
    EXPECT_FALSE(state.registering);
    EXPECT_TRUE(state.baseStopRequested);
    EXPECT_FALSE(screen().scrollTimerEnabled());
    EXPECT_FALSE(screen().blinkTimerEnabled());
    EXPECT_FALSE(loaded.isLoaded(QStringLiteral("frmRegister")));
    // Exactly one line: the remote that made only its first press on row 1 is not saved.
    EXPECT_EQ(testsupport::readFile(remoteIdFile()),
              QByteArray("#") + foundation::formatRemoteId(0x123456).toLatin1() + QByteArray(",\"1001\"\r\n"));
}

TEST_F(RollCallScreenTest, AFailedSaveIsShownOnceAndTriedAgainNextTime)
{
    // The folder in this path does not exist, so the write on closing fails.
    registrations.setRemoteIdFilePath(QDir(folder.path()).filePath(QStringLiteral("missing/RemoteID.csv")));
    screen().startRollCall(5);
    wrapAllRowsTo(4000);
    screen().registerStudent(1, 0x123456);
    screen().registerStudent(3, 0x123456);
    child<QPushButton>(QStringLiteral("CmdCloseNew"))->click();
    // One message for the whole closing, although closing also unloads the screen. The flag
    // checked last stays set, so the binding is still due to be written at the next save.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Unable to write remote id file ")));
    EXPECT_TRUE(registrations.updateClickerIdFile());
}

// Tells a roll call under way from a screen that is merely shown.
struct UnloadRow {
    std::string name;
    bool rollCallRunning;
};

class RollCallScreenUnload : public RollCallScreenTest, public ::testing::WithParamInterface<UnloadRow> {};

TEST_P(RollCallScreenUnload, AnyUnloadDuringARollCallEndsItAsCloseDoes)
{
    if (GetParam().rollCallRunning)
        screen().startRollCall(5);
    else
        screen().setVisible(true);
    // Bound directly, without votes, so that there is something unsaved when the unload comes.
    ASSERT_TRUE(registrations.assignRemote(foundation::formatRemoteId(0x42), QStringLiteral("1003")));
    screen().unload();
    EXPECT_FALSE(screen().isLoaded());
    EXPECT_FALSE(state.registering);
    // The base is asked to stop only if a roll call had started it, while the file is written in
    // both cases.
    EXPECT_EQ(state.baseStopRequested, GetParam().rollCallRunning);
    EXPECT_TRUE(QFile::exists(remoteIdFile()));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Unloads, RollCallScreenUnload,
                         ::testing::Values(UnloadRow{"duringRollCall", true}, UnloadRow{"shownOnly", false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RollCallScreenTest, AVoteToAnUnloadedScreenLoadsItHiddenAndDdStillClears)
{
    ASSERT_TRUE(registrations.assignRemote(foundation::formatRemoteId(0x42), QStringLiteral("1003")));
    // Letter 4 is D. A vote to a screen that was never loaded loads it without showing it, and the
    // vote still counts: a second D from the same remote, 600 later on the fake clock, clears the
    // binding of student 1003.
    screen().registerStudent(4, 0x42);
    EXPECT_TRUE(screen().isLoaded());
    EXPECT_FALSE(screen().isVisible());
    clock.advance(600);
    screen().registerStudent(4, 0x42);
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("1003")), QStringLiteral("Not Registered"));
}

TEST_F(RollCallScreenTest, APollStartFreezesTheRows)
{
    screen().startRollCall(5);
    screen().setStartButtonText(QStringLiteral("Start"));
    screen().setScrollTimerEnabled(false);
    const int top = screen().rollCall().row(0).top;
    // Called by hand although the timer is off: the tick method itself checks the flag, so a late
    // tick cannot move the rows after a poll has started.
    screen().onScrollTick();
    EXPECT_EQ(screen().rollCall().row(0).top, top);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdStart"))->text(), QStringLiteral("Start"));
    EXPECT_TRUE(screen().isVisible());
}

TEST_F(RollCallScreenTest, TheBlinkWaitsWhileHidden)
{
    screen().registerStudent(1, 0x42); // loads hidden
    const bool phase = screen().rollCall().blinkPhase();
    // A hidden screen keeps its blink phase, so the tick must leave it as it was.
    screen().onBlinkTick();
    EXPECT_EQ(screen().rollCall().blinkPhase(), phase);
}

TEST_F(RollCallScreenTest, TheCompactLayoutOnASmallHighDpiScreen)
{
    // Both are set before the screen is built. Sizes in twips grow with the DPI: the normal window
    // of 994 by 728 pixels at 96 DPI would need about 1242 by 910 at 120, too much for this
    // screen.
    fixedScreen.setLogicalDpi(120);
    fixedScreen.setSize(QSize(1024, 768));
    screen().startRollCall(5);
    EXPECT_EQ(screen().rollCall().letterBandTop(), 2400);
    EXPECT_EQ(screen().layout(), polling::RollCallLayout::forScreen(true));
    // Every control on the screen, and the window no wider than it.
    EXPECT_LE(screen().width(), 1024);
    EXPECT_LE(screen().height(), 768);
    for (const char* name : {"CmdCloseNew", "Frame1", "Label10", "label3(0)", "Label2(0)"}) {
        const QWidget* control = child<QWidget>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        // Some controls may sit inside a frame, so their corner is mapped to the window before the
        // comparison.
        EXPECT_TRUE(screen().rect().contains(QRect(control->mapTo(&screen(), QPoint(0, 0)), control->size()))) << name;
    }
    // Drawn with the rows under way, each at its own place.
    polling::RollCall& rollCall = screen().rollCall();
    rollCall.setScrollStep(100);
    // Scrolls until row 0 has a student and has come down to 3300. The limit of 1000 ticks keeps
    // the loop from running forever if that never happens.
    for (int tick = 0; tick < 1000 && (rollCall.row(0).studentId.isEmpty() || rollCall.row(0).top < 3300); ++tick)
        screen().onScrollTick();
    testsupport::saveRender(screen(), QStringLiteral("roll-call-compact.png"));
}

// The rows a class reads down the screen: every name ends at one right edge, each stands level
// with its letter box, and the rows are evenly spaced, as a roll call goes on.
TEST_F(RollCallScreenTest, RowsEndAtOneEdgeAndStandEvenlyAsTheyScroll)
{
    screen().startRollCall(5);
    polling::RollCall& rollCall = screen().rollCall();
    rollCall.setScrollStep(20);
    // Enough ticks of 20 to cover the full travel twice, so the rows are measured after wrapping
    // and not in their starting places.
    for (int tick = 0; tick < 2 * polling::RollCall::kWrapTop / 20; ++tick)
        screen().onScrollTick();
    std::vector<int> tops;
    for (int i = 0; i < polling::RollCall::kRows; ++i) {
        SCOPED_TRACE(i);
        const QLabel* name = child<QLabel>(QStringLiteral("Label1(%1)").arg(i));
        const QLabel* first = child<QLabel>(QStringLiteral("label3(%1)").arg(i));
        EXPECT_TRUE(name->alignment().testFlag(Qt::AlignRight));
        EXPECT_EQ(name->geometry().right(), child<QLabel>(QStringLiteral("Label1(0)"))->geometry().right());
        // One pixel is allowed because the centre of an even height is rounded.
        EXPECT_NEAR(name->geometry().center().y(), first->geometry().center().y(), 1);
        tops.push_back(name->y());
    }
    // After wrapping, row 0 need not be the highest on the screen, so the tops are sorted before
    // neighbours are compared.
    std::sort(tops.begin(), tops.end());
    // 500 twips a row: 33 or 34 pixels, give or take the step a wrapping row loses.
    for (std::size_t i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i] - tops[i - 1], 33.3, 2.5) << i;
}

TEST_F(RollCallScreenTest, RendersWithOneRowPending)
{
    displayMode = QStringLiteral("0");
    screen().startRollCall(5);
    // A roll call under way: every row has wrapped once and stands at its own place again.
    polling::RollCall& rollCall = screen().rollCall();
    rollCall.setScrollStep(30);
    for (int tick = 0; tick < 1000 && (rollCall.row(0).studentId.isEmpty() || rollCall.row(0).top < 3300); ++tick)
        screen().onScrollTick();
    int pendingRow = -1;
    // Which rows show their first letter depends on where the scrolling stopped, so the first such
    // row is looked up rather than assumed.
    for (int i = 0; i < polling::RollCall::kRows && pendingRow < 0; ++i) {
        if (rollCall.row(i).firstLetter.visible)
            pendingRow = i;
    }
    ASSERT_GE(pendingRow, 0);
    // Turns the row's letter into the number a vote carries: A gives 1 and C gives 3.
    screen().registerStudent(static_cast<qint16>(polling::RollCall::firstLetterOf(pendingRow).unicode() - u'A' + 1),
                             0x1A2B3C);
    screen().onBlinkTick();
    screen().onBlinkTick();
    screen().onScrollTick();
    // One press leaves the remote waiting on its row, through blink and scroll ticks alike, until
    // the confirming letter shown there is pressed.
    ASSERT_EQ(rollCall.row(pendingRow).pendingRemote, 0x1A2B3C);
    QLabel* confirm = child<QLabel>(QStringLiteral("Label2(%1)").arg(pendingRow));
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->text(), QString(polling::RollCall::confirmLetterOf(pendingRow)));
    testsupport::saveRender(screen(), QStringLiteral("roll-call.png"));
}

} // namespace
