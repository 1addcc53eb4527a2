#include "polling/results/widgets/VoteGridWindow.h"

#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "platform/Screen.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/VoteRecorder.h"
#include "polling/results/widgets/VoteGridWidget.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_window/LoadedWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

using polling::GridColors::LightCyan;
using polling::GridColors::LightGreen;
using polling::GridColors::LightRed;
using polling::GridColors::LightViolet;
using polling::GridColors::LightYellow;
using polling::GridColors::White;
using polling::Rgb;
using polling::VoteGridWidget;

namespace {

constexpr qint32 kFirstRemote = 0x100000;

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Lets events run until the condition holds, for as long as a busy computer may need.
template <typename Condition>
bool waitFor(Condition condition)
{
    const QDeadlineTimer deadline(30000);
    while (!condition() && !deadline.hasExpired())
        testsupport::letEventsRun(5);
    return condition();
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A fresh grid for each test over a session of `voters` remotes, on a 1024 x 768 screen at 96
// DPI (15 twips to the pixel), with vote recording wired to it as the receiver tick uses it.
class VoteGridWindowTest : public ::testing::Test {
protected:
    VoteGridWindowTest() : config({}, course)
    {
        config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
        config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
        session.question(1).title = QStringLiteral("Q1");
        session.questionCounter = 2;
    }
    ~VoteGridWindowTest() override
    {
        grid.unload();
        flushDeletes();
    }

    // Remotes 1..count in slots 1..count.
    void addVoters(int count)
    {
        for (int slot = 1; slot <= count; ++slot)
            session.setVoterIdentity(slot, kFirstRemote + slot);
        session.voterCount = count;
    }
    void vote(int voter, qint16 code) { recorder.processVote(code, kFirstRemote + voter); }
    [[nodiscard]] static QString captionOf(int voter)
    {
        return foundation::padRemoteId(foundation::formatRemoteId(kFirstRemote + voter));
    }

    VoteGridWidget& shown()
    {
        grid.setVisible(true);
        VoteGridWidget& widget = *grid.widget();
        EXPECT_TRUE(testsupport::waitForExposed(widget));
        return widget;
    }
    template <typename T>
    T* child(const char* name)
    {
        return grid.widget()->findChild<T*>(QString::fromLatin1(name));
    }
    QString keyText() { return child<QLabel>("lblKey")->text(); }
    QString pageText() { return child<QLabel>("lblScreenNumber")->text(); }
    QColor pixelOf(int cell)
    {
        const QImage image = grid.widget()->grab().toImage();
        // A corner clear of the caption's glyphs.
        return image.pixelColor(grid.widget()->cellRect(cell).topRight() + QPoint(-1, 1));
    }

    testsupport::FakeClock clock;
    testsupport::FixedScreen screen;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse course;
    polling::PollState state;
    polling::SessionModel session;
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, course};
    polling::LoadedWindows loadedWindows;
    polling::VoteGridWindow grid{{.state = state,
                                  .session = session,
                                  .course = config,
                                  .registrations = registrations,
                                  .screen = screen,
                                  .clock = clock,
                                  .loadedWindows = &loadedWindows}};
    polling::VoteRecorder recorder{
        {.clock = clock, .model = session, .course = config, .registrations = registrations, .grid = grid}};
};

// The first reference loads the window hidden, centred on the screen, with the designed page
// and the voters' captions; it is listed as loaded until it unloads.
TEST_F(VoteGridWindowTest, FirstReferenceLoadsItHiddenAndCentred)
{
    addVoters(3);
    EXPECT_FALSE(grid.isLoaded());
    EXPECT_EQ(grid.cellCaption(2), captionOf(2)); // what a load would give, without loading
    EXPECT_FALSE(grid.isLoaded());

    grid.clearGrid();

    ASSERT_TRUE(grid.isLoaded());
    EXPECT_FALSE(grid.isVisible());
    EXPECT_EQ(loadedWindows.names(), QStringList{QStringLiteral("frmGrid")});
    VoteGridWidget& widget = *grid.widget();
    EXPECT_EQ(widget.objectName(), QStringLiteral("frmGrid"));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("Remote Votes Recorded"));
    testsupport::expectTitleBar(widget, testsupport::Bar::Close, testsupport::Border::Sizable);
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(widget.size(), QSize(680, 403)); // 10200 x 6045 twips
    // ((1024 * 15) - 10320) / 2 = 2520 twips; ((768 * 15) - 6435) / 2 = 2542 twips.
    EXPECT_EQ(widget.pos(), QPoint(168, 169));
    EXPECT_EQ(widget.cells().rows(), 5);
    EXPECT_EQ(widget.cells().columns(), 6);
    EXPECT_EQ(grid.cellCaption(1), captionOf(1));
    EXPECT_EQ(grid.cellCaption(3), captionOf(3));
    EXPECT_EQ(grid.cellCaption(4), QString());
    EXPECT_EQ(pageText(), QStringLiteral("1 / 1"));

    grid.unload();
    EXPECT_FALSE(grid.isLoaded());
    EXPECT_TRUE(loadedWindows.names().isEmpty());
}

struct KeyRow {
    std::string name;
    QString showGridVotes;
    QString key;
};

class GridKeyTest : public VoteGridWindowTest, public ::testing::WithParamInterface<KeyRow> {};

// Only a setting that reads FALSE gives the "vote recorded" key; the load and FireLoadAgain
// set the same text.
TEST_P(GridKeyTest, KeyFollowsShowGridVotes)
{
    config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
    grid.fireLoadAgain();
    ASSERT_EQ(keyText(), polling::GridKeyText::ByAnswer);
    config.settings().pollingSession.showGridVotesText = GetParam().showGridVotes;
    grid.fireLoadAgain();
    EXPECT_EQ(keyText(), GetParam().key);

    grid.unload();
    grid.clearGrid();
    EXPECT_EQ(keyText(), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Settings, GridKeyTest,
                         ::testing::Values(KeyRow{"False", "FALSE", polling::GridKeyText::VotesOnly},
                                           KeyRow{"FalseInAnyCase", " false ", polling::GridKeyText::VotesOnly},
                                           KeyRow{"True", "TRUE", polling::GridKeyText::ByAnswer},
                                           KeyRow{"Empty", "", polling::GridKeyText::ByAnswer}),
                         [](const auto& row) { return row.param.name; });

TEST_F(VoteGridWindowTest, KeyTextsAreTheTwoKeyLines)
{
    EXPECT_EQ(polling::GridKeyText::VotesOnly, QStringLiteral("White = No Response   Green/Blue = Vote Recorded"));
    EXPECT_EQ(polling::GridKeyText::ByAnswer,
              QStringLiteral("A = YELLOW     B = BLUE     C = PURPLE    D = RED    E = GREEN"));
}

struct SequenceRow {
    std::string name;
    QString showGridVotes;
    std::vector<qint16> votes;
    std::vector<Rgb> colors;
};

class ColorSequenceTest : public VoteGridWindowTest, public ::testing::WithParamInterface<SequenceRow> {};

// Votes recorded by the vote recorder colour the voter's cell, by answer or as "vote recorded";
// the cell is painted in that colour.
TEST_P(ColorSequenceTest, VotesColourTheVotersCell)
{
    const SequenceRow& row = GetParam();
    config.settings().pollingSession.showGridVotesText = row.showGridVotes;
    addVoters(2);
    recorder.clearVotes();
    shown();
    for (std::size_t i = 0; i < row.votes.size(); ++i) {
        vote(2, row.votes[i]);
        EXPECT_EQ(grid.cellBackColor(2), row.colors[i]) << "vote " << i;
    }
    EXPECT_EQ(grid.cellCaption(2), captionOf(2));
    EXPECT_EQ(pixelOf(2), toColor(row.colors.back()));
    EXPECT_EQ(pixelOf(1), toColor(White));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ColorSequenceTest,
    ::testing::Values(SequenceRow{"ByAnswerBThenD", "TRUE", {2, 4}, {LightCyan, LightRed}},
                      SequenceRow{"ByAnswerEveryLetter", "TRUE", {1, 2, 3, 4, 5}, {LightYellow, LightCyan, LightViolet, LightRed, LightGreen}},
                      SequenceRow{"RecordedFlips", "FALSE", {1, 1, 4}, {LightGreen, LightViolet, LightGreen}}),
    [](const auto& row) { return row.param.name; });

// A new remote takes the first empty cell among the voters and keeps it; ClearGrid whitens
// every cell and keeps the captions.
TEST_F(VoteGridWindowTest, NewRemoteTakesTheFirstEmptyCellAndClearingKeepsCaptions)
{
    recorder.clearVotes();
    vote(7, 3); // slot 1
    vote(9, 3); // slot 2
    ASSERT_EQ(session.voterCount, 2);
    EXPECT_EQ(grid.cellCaption(1), captionOf(7));
    EXPECT_EQ(grid.cellCaption(2), captionOf(9));
    EXPECT_EQ(grid.getCellId(kFirstRemote + 9), 2);
    EXPECT_EQ(grid.getCellIdWeb(QLatin1Char('#') + captionOf(7).toLower() + QLatin1Char(' ')), 1);
    EXPECT_EQ(pageText(), QStringLiteral("1 / 1"));

    grid.clearGrid();
    EXPECT_EQ(grid.cellBackColor(1), White);
    EXPECT_EQ(grid.cellCaption(1), captionOf(7));
    EXPECT_FALSE(grid.setCellBackColor(4001, LightRed));
    EXPECT_FALSE(grid.setCellCaption(-1, QStringLiteral("X")));
}

// In the K-12 edition that shows student IDs, a load captions a registered remote's cell with
// its student; the vote recorder then writes the voter's name into the voter's own cell.
TEST_F(VoteGridWindowTest, K12EditionCaptionsCellsWithStudentIds)
{
    polling::CourseConfig k12Config({.k12Edition = true}, course);
    k12Config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
    k12Config.settings().pollingSession.showGridVotesText = QStringLiteral("TRUE");
    k12Config.settings().registrationAndExport.acceptUnregisteredVotes = false;
    k12Config.settings().registrationAndExport.displayStudentId = true;
    ASSERT_TRUE(registrations.assignRemote(foundation::formatRemoteId(kFirstRemote + 1), QStringLiteral("S-ANNA")));
    ASSERT_TRUE(registrations.assignRemote(foundation::formatRemoteId(kFirstRemote + 2), QStringLiteral("S-BEN")));
    polling::VoteGridWindow k12Grid({.state = state,
                                     .session = session,
                                     .course = k12Config,
                                     .registrations = registrations,
                                     .screen = screen,
                                     .clock = clock});
    polling::VoteRecorder k12Recorder(
        {.clock = clock, .model = session, .course = k12Config, .registrations = registrations, .grid = k12Grid});
    session.setVoterIdentity(1, kFirstRemote + 1);
    session.setVoterIdentity(2, 1, QStringLiteral(" webber "));
    session.voterCount = 2;

    k12Grid.clearGrid();
    EXPECT_EQ(k12Grid.cellCaption(1), QStringLiteral("S-ANNA"));
    EXPECT_EQ(k12Grid.cellCaption(2), QStringLiteral("webber"));
    EXPECT_EQ(k12Grid.cellCaptionForId(foundation::formatRemoteId(kFirstRemote + 2)), QStringLiteral("S-BEN"));

    k12Recorder.processVote(2, kFirstRemote + 2); // slot 3
    ASSERT_EQ(session.voterCount, 3);
    EXPECT_EQ(k12Grid.cellCaption(3), session.sessionVoters(3).name);
    EXPECT_EQ(k12Grid.cellBackColor(3), LightCyan);
    k12Grid.unload();
}

// The web-vote merge: captions from the slots, then the voter's cell by its text.
TEST_F(VoteGridWindowTest, UpdateValuesCaptionsEveryVoterBeforeTheWebLookup)
{
    grid.clearGrid();
    session.setVoterIdentity(1, kFirstRemote + 1);
    session.setVoterIdentity(2, 1, QStringLiteral("  Web-7 "));
    session.voterCount = 2;
    const int pumps = clock.pumps();

    grid.updateValues();

    EXPECT_GT(clock.pumps(), pumps);
    EXPECT_EQ(grid.cellCaption(1), captionOf(1));
    EXPECT_EQ(grid.getCellIdWeb(QStringLiteral("WEB-7")), 2);
    EXPECT_EQ(grid.getCellIdWeb(QStringLiteral("nobody")), 0);
    EXPECT_EQ(grid.cellCaptionForId(QStringLiteral("12AB")), QStringLiteral("000012AB"));
}

// 31 voters on pages of 30: Next shows page 2 with the 31st voter's cell alone, at Left 200,
// Top 1000; Previous leads back; the label follows.
TEST_F(VoteGridWindowTest, PagesTurnWithTheButtonsAndTheLabelFollows)
{
    addVoters(30);
    recorder.clearVotes();
    VoteGridWidget& widget = shown();
    widget.resize(680, 300); // about 10200 x 4500 twips: 5 rows by 6 columns
    ASSERT_TRUE(waitFor([&] { return widget.cells().rows() == 5; }));
    ASSERT_EQ(widget.cells().columns(), 6);
    auto* next = child<QPushButton>("cmdNext");
    auto* previous = child<QPushButton>("cmdPrev");
    next->click();
    EXPECT_EQ(pageText(), QStringLiteral("1 / 1"));
    EXPECT_EQ(widget.cells().currentPage(), 1);

    vote(31, 2);
    ASSERT_EQ(session.voterCount, 31);
    EXPECT_EQ(pageText(), QStringLiteral("1 / 2"));
    next->click();
    EXPECT_EQ(pageText(), QStringLiteral("2 / 2"));
    EXPECT_TRUE(widget.cells().isShown(31));
    EXPECT_EQ(widget.cellRect(31).topLeft(), QPoint(13, 67)); // 200 x 1000 twips, rounded
    EXPECT_EQ(pixelOf(31), toColor(LightCyan));
    testsupport::saveRender(widget, QStringLiteral("grid-second-page.png"));

    previous->click();
    previous->click();
    EXPECT_EQ(pageText(), QStringLiteral("1 / 2"));
    EXPECT_FALSE(widget.cells().isShown(31));
}

// The first show lays the page out for the window; a resize to 10320 x 6435 twips gives 10
// rows by 6 columns, and half a second after the last resize, on the clock, the window fits
// whole rows and columns without laying the page out again.
TEST_F(VoteGridWindowTest, FitsTheWindowHalfASecondAfterTheLastResize)
{
    VoteGridWidget& widget = shown();
    auto* fitTimer = widget.findChild<QTimer*>(QStringLiteral("tmrChangeForm"));
    ASSERT_NE(fitTimer, nullptr);
    // The designed client area in its frame: 9 rows by 6 columns (the offscreen frame is thin).
    EXPECT_EQ(widget.cells().rows(), 9);
    EXPECT_EQ(widget.cells().columns(), 6);
    clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return !fitTimer->isActive(); }));

    widget.resize(688, 429); // at least 10320 x 6435 twips outside
    ASSERT_TRUE(waitFor([&] { return widget.cells().rows() == 10; }));
    EXPECT_EQ(widget.cells().columns(), 6);
    EXPECT_TRUE(fitTimer->isActive());
    clock.advance(300);
    widget.resize(689, 430); // the burst goes on: the wait starts again
    ASSERT_TRUE(waitFor([&] { return widget.size() == QSize(689, 430); }));
    clock.advance(400);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    EXPECT_TRUE(fitTimer->isActive());
    EXPECT_EQ(widget.size(), QSize(689, 430));

    clock.advance(101);
    ASSERT_TRUE(waitFor([&] { return !fitTimer->isActive(); }));
    const int buttonTwips = child<QPushButton>("cmdPrev")->height() * 15;
    const QSize fitted(platform::twipsToPixels(10086, 96),
                       platform::twipsToPixels(widget.cells().fitHeight(buttonTwips), 96));
    ASSERT_TRUE(waitFor([&] { return widget.frameGeometry().size() == fitted; }));
    EXPECT_EQ(widget.cells().rows(), 10); // the fit laid nothing out
    EXPECT_EQ(widget.cells().columns(), 6);
    EXPECT_FALSE(fitTimer->isActive());

    // The next resize by the user lays the page out again.
    widget.resize(2000 / 15, 2800 / 15);
    ASSERT_TRUE(waitFor([&] { return widget.cells().rows() == 1; }));
    EXPECT_EQ(widget.cells().columns(), 1);
    EXPECT_EQ(widget.cells().pageCount(), 4000);
}

// The close box is never refused: the window keeps its place for the next load of the run,
// in twips, and a new load starts afresh (designed page, white cells, captions rebuilt).
TEST_F(VoteGridWindowTest, ClosingKeepsThePositionForTheNextLoad)
{
    addVoters(2);
    recorder.clearVotes();
    vote(1, 4);
    VoteGridWidget& widget = shown();
    widget.move(100, 60);
    ASSERT_TRUE(waitFor([&] { return widget.pos() == QPoint(100, 60); }));

    EXPECT_TRUE(widget.close());
    flushDeletes();

    EXPECT_FALSE(grid.isLoaded());
    EXPECT_TRUE(loadedWindows.names().isEmpty());
    EXPECT_EQ(state.gridLocationLeft, 1500);
    EXPECT_EQ(state.gridLocationTop, 900);

    vote(2, 4); // the next vote loads it again, hidden
    ASSERT_TRUE(grid.isLoaded());
    EXPECT_FALSE(grid.isVisible());
    EXPECT_EQ(grid.widget()->pos(), QPoint(100, 60));
    EXPECT_EQ(grid.widget()->cells().rows(), 5);
    EXPECT_EQ(grid.cellBackColor(1), White);
    EXPECT_EQ(grid.cellCaption(1), captionOf(1));
    EXPECT_EQ(grid.cellBackColor(2), LightRed);
}

// A place far out on a wide desktop, beyond 16 bits of twips, is kept as it is.
TEST_F(VoteGridWindowTest, PositionsBeyondSixteenBitsAreKept)
{
    // A desktop that reaches that far: there the place is whole.
    screen.setAvailableArea(QRect(-4000, -4000, 10000, 10000));
    state.gridLocationLeft = 45000;
    state.gridLocationTop = -33000;
    grid.clearGrid();
    EXPECT_EQ(grid.widget()->pos(), QPoint(3000, -2200));
    grid.unload();
    EXPECT_EQ(state.gridLocationLeft, 45000);
    EXPECT_EQ(state.gridLocationTop, -33000);
}

// Pictures for a human eye: answer colours, the "vote recorded" shades.
TEST_F(VoteGridWindowTest, RendersBothKeys)
{
    addVoters(26);
    recorder.clearVotes();
    VoteGridWidget& widget = shown();
    for (int voter = 1; voter <= 26; ++voter) {
        if (voter % 7 != 0)
            vote(voter, static_cast<qint16>(1 + voter % 5));
    }
    EXPECT_EQ(pixelOf(1), toColor(LightCyan));
    EXPECT_EQ(pixelOf(7), toColor(White));
    testsupport::saveRender(widget, QStringLiteral("grid-by-answer.png"));

    config.settings().pollingSession.showGridVotesText = QStringLiteral("FALSE");
    recorder.clearVotes();
    for (int voter = 1; voter <= 26; ++voter) {
        for (int times = 0; times < voter % 3; ++times)
            vote(voter, 1);
    }
    EXPECT_EQ(keyText(), polling::GridKeyText::VotesOnly);
    EXPECT_EQ(pixelOf(1), toColor(LightGreen));
    EXPECT_EQ(pixelOf(2), toColor(LightViolet));
    EXPECT_EQ(pixelOf(3), toColor(White));
    testsupport::saveRender(widget, QStringLiteral("grid-votes-only.png"));
}

} // namespace

namespace {

// Maximised by the window system, the grid would cover the command bar: it goes back to its own
// place and size. Minimised, the next poll's showing brings it back.
TEST_F(VoteGridWindowTest, AMaximiseIsTakenBackAndAMinimisedGridComesBackWhenShown)
{
    addVoters(3);
    VoteGridWidget& widget = shown();
    const QRect own = widget.frameGeometry();
    widget.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(waitFor([&] { return !widget.isMaximized() && widget.frameGeometry() == own; }))
        << widget.frameGeometry().width() << "x" << widget.frameGeometry().height();

    widget.setWindowState(Qt::WindowMinimized);
    grid.setVisible(true);
    EXPECT_FALSE(widget.isMinimized());
    EXPECT_TRUE(widget.isVisible());
}

// A window at its fit height holds one row less by the rows rule than the fit was made for: the
// way back from a maximise, a resize to that height, must not lose the row. Half a second after
// it the grid stands at the size and with the page it had.
TEST_F(VoteGridWindowTest, AMaximiseTakenBackGivesBackTheSizeAndThePageItHad)
{
    addVoters(3);
    VoteGridWidget& widget = shown();
    auto* fitTimer = widget.findChild<QTimer*>(QStringLiteral("tmrChangeForm"));
    ASSERT_NE(fitTimer, nullptr);
    clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return !fitTimer->isActive(); }));
    const QSize own = widget.size();
    const int rows = widget.cells().rows();
    const int columns = widget.cells().columns();
    ASSERT_EQ(rows, 9);

    widget.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(waitFor([&] { return !widget.isMaximized() && widget.size() == own; }));
    // As a manager gives the size back: one more resize to it, after the maximise's own.
    widget.resize(own.width() + 1, own.height() + 1);
    widget.resize(own);
    clock.advance(1000);
    ASSERT_TRUE(waitFor([&] { return !fitTimer->isActive(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    EXPECT_EQ(widget.size(), own) << widget.width() << "x" << widget.height();
    EXPECT_EQ(widget.cells().rows(), rows);
    EXPECT_EQ(widget.cells().columns(), columns);

    // A resize of the user's afterwards lays the page out from the size, as before.
    widget.resize(2000 / 15, 2800 / 15);
    ASSERT_TRUE(waitFor([&] { return widget.cells().rows() == 1; }));
}

} // namespace
