/*
 * Drives the window helpers on real widgets: keeping windows on top, dragging them by the mouse,
 * stacking them, and setting opacity, balloon tips, drop-down widths, selection and first focus.
 * The drag tests share one order: show the window and wait until it is exposed, put the cursor at
 * the grab point, press through the window system, start the drag, then send moves straight to the
 * widget. The stacking tests show or raise windows, let events run, and ask StackingOrder which
 * one is above. Where a modal box is involved, a timer started before exec() acts inside its loop
 * and closes it.
 */
#include "foundation/widgets/WindowHelpers.h"

#include "foundation/widgets/BalloonToolTip.h"
#include "foundation/widgets/KeepAbove.h"
#include "foundation/widgets/WindowDrag.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/StackingOrder.h"
#include "tests/support/WindowWaits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using testsupport::FixedScreen;

namespace {

// Rejects the running dialog once the condition holds (`held`), looked at while its modal loop
// runs, or once the patience a busy computer needs has run out, so that the loop cannot hold the
// suite.
void rejectOnceOrAfterPatience(QDialog& dialog, std::function<bool()> condition, bool& held)
{
    // The dialog owns the timer, so the looks stop at the latest when the dialog is destroyed. The
    // flag is held by reference and has to outlive the dialog's loop.
    auto* look = new QTimer(&dialog);
    const QDeadlineTimer patience(testsupport::kWindowPatienceMs);
    QObject::connect(look, &QTimer::timeout, &dialog,
                     [&dialog, &held, look, patience, condition = std::move(condition)] {
                         // Written anew at each look, so after the loop ends it tells which way it
                         // ended: true if the condition was met, false if patience ran out, and
                         // then the caller's expectation fails instead of hanging.
                         held = condition();
                         if (held || patience.hasExpired()) {
                             look->stop();
                             dialog.reject();
                         }
                     });
    look->start(10);
}

// Sends the event straight to the widget, past the window system, so the buttons the application
// believes to be down do not change. A test can thus send a move that claims the left button after
// it was released.
void sendMouse(QWidget& window, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    // Worked out from where the window stands now, so the global point stays the one given even
    // after earlier moves have shifted the window.
    const QPointF local = window.mapFromGlobal(QPointF(global));
    // A move is caused by no button; the ones held during it travel in the separate set of
    // buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

// The left button pressed and let go through the window system, which is what the application
// then knows of the button, at a point of the window.
void pressLeft(QWidget& window, QPoint local)
{
    // The native window exists once the widget has been shown, so callers show it and wait for
    // exposure first.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, local);
}

void releaseLeft(QWidget& window, QPoint local)
{
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, local);
}

// A window without a title bar that is dragged from its background, as the command bar is.
class DraggedFromBackground final : public QWidget {
public:
    DraggedFromBackground() : QWidget(nullptr, Qt::FramelessWindowHint) { setGeometry(100, 100, 200, 80); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The drag starts inside the press handler, while the application already counts the
        // button as down.
        if (event->button() == Qt::LeftButton)
            foundation::dragForm(*this);
    }
};

TEST(WindowHelpers, TopMostOnAHiddenWindowSetsTheHint)
{
    QWidget window;
    EXPECT_TRUE(foundation::setTopMost(window));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing the flags must not bring a hidden window up.
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowHelpers, TopMostKeepsAShownWindowShownAndInPlace)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(120, 140, 200, 80);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    // Taken after exposure, once the window has its real place.
    const QRect before = window.geometry();

    // Qt hides a shown window when its flags are changed through QWidget::setWindowFlags, hence
    // the checks that it is still visible, unmoved and frameless.
    EXPECT_TRUE(foundation::setTopMost(window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The widget's flags and those of its native window are kept apart; the hint has to reach
    // both.
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(WindowHelpers, TopMostOfAControlMeansItsWindow)
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("x"), &window);
    foundation::setTopMost(*label);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Window flags set on the label itself could turn it into a window of its own.
    EXPECT_FALSE(label->isWindow());
}

// The offscreen platform cannot move windows itself, so the mouse-move fallback does it.
TEST(WindowHelpers, DragFollowsTheMouseUntilTheButtonIsLetGo)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    auto* label = new QLabel(QStringLiteral("drag me"), &window);
    window.setGeometry(100, 100, 200, 80);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    ASSERT_FALSE(window.windowHandle()->startSystemMove());

    // Global 150, 120 is the point 50, 20 inside a window whose corner is at 100, 100, so the
    // cursor and the press below agree.
    QCursor::setPos(150, 120);
    pressLeft(window, QPoint(50, 20));
    // The label is handed in, but it is the window around it that is dragged.
    foundation::dragForm(*label);
    EXPECT_TRUE(foundation::WindowDrag::isDragging(window));

    // The pointer goes from 150, 120 to 200, 170, which is 50 right and 50 down, so the corner
    // goes from 100, 100 to 150, 150. The next move, to 160, 130, is 10 and 10 from the start and
    // gives 110, 110.
    sendMouse(window, QEvent::MouseMove, QPoint(200, 170), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(150, 150));
    sendMouse(window, QEvent::MouseMove, QPoint(160, 130), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(110, 110));
    releaseLeft(window, QPoint(50, 20));
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window));
    // Tracking must not stay switched on once the drag is over.
    EXPECT_FALSE(window.hasMouseTracking());

    // The move still claims the left button, yet the release has ended the drag, so the window
    // stays.
    sendMouse(window, QEvent::MouseMove, QPoint(400, 400), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(110, 110));
}

// A window that moves itself is let go past each edge of the screen and at a corner: it stays
// whole on the screen, its far side on the edge, and follows the pointer again inside.
TEST(WindowHelpers, DragKeepsTheWindowWholeOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    const QSize size(200, 80);
    struct Row {
        const char* name;
        QPoint pointer; // where the pointer is let go, grabbed 50, 20 inside the window
        QPoint corner;  // where the window's corner stands then
    };
    // Unhindered, the corner is the pointer less 50, 20: for "inside", 300, 200 gives 250, 180.
    // Past the left edge, left + 10 - 50 would be 40 pixels outside, so the corner stops at left.
    // QRect::right() and bottom() are the last column and row inside, hence the + 1: on an area of
    // columns 0 to 799 the corner stops at 799 + 1 - 200 = 600.
    const Row rows[] = {
        {"past the left edge", QPoint(area.left() + 10, 200), QPoint(area.left(), 180)},
        {"past the right edge", QPoint(area.right() - 4, 200), QPoint(area.right() + 1 - size.width(), 180)},
        {"past the top edge", QPoint(300, area.top() + 2), QPoint(250, area.top())},
        {"past the bottom edge", QPoint(300, area.bottom()), QPoint(250, area.bottom() + 1 - size.height())},
        {"beyond the bottom right corner", QPoint(area.right() + 500, area.bottom() + 500),
         QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height())},
        {"inside", QPoint(300, 200), QPoint(250, 180)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row, so that no row starts from where the last one ended.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(QRect(QPoint(100, 100), size));
        window.show();
        ASSERT_TRUE(testsupport::waitForExposed(window));
        QCursor::setPos(150, 120);
        pressLeft(window, QPoint(50, 20));
        foundation::dragForm(window);
        ASSERT_TRUE(foundation::WindowDrag::isDragging(window));
        sendMouse(window, QEvent::MouseMove, row.pointer, Qt::LeftButton);
        EXPECT_EQ(window.pos(), row.corner);
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        // Lets the application see the button up again before the next row presses it.
        releaseLeft(window, QPoint(50, 20));
    }
}

TEST(WindowHelpers, DragEndsWhenTheButtonIsNoLongerDown)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 80);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    QCursor::setPos(110, 110);
    pressLeft(window, QPoint(10, 10));
    foundation::dragForm(window);
    ASSERT_TRUE(foundation::WindowDrag::isDragging(window));
    // The release went elsewhere: the next move no longer holds the button.
    sendMouse(window, QEvent::MouseMove, QPoint(300, 300), Qt::NoButton);
    // The move that shows the button up ends the drag and is not followed itself; otherwise the
    // window would stand at 290, 290.
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window));
    EXPECT_EQ(window.pos(), QPoint(100, 100));
    // The application still counts the button as down from the press above; this clears it for the
    // tests that follow.
    releaseLeft(window, QPoint(10, 10));
}

// A click too short for the drag to see the button down: pressed and let go before the press
// handler's drag begins, or at once after it.
TEST(WindowHelpers, AShortClickMovesNothing)
{
    DraggedFromBackground window;
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    QCursor::setPos(110, 110);

    pressLeft(window, QPoint(10, 10));
    // Nothing here called dragForm: the window's own press handler did.
    EXPECT_TRUE(foundation::WindowDrag::isDragging(window));
    releaseLeft(window, QPoint(10, 10));
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window));
    sendMouse(window, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(100, 100));

    // The release came before the drag was asked for.
    pressLeft(window, QPoint(10, 10));
    releaseLeft(window, QPoint(10, 10));
    // The press handler's drag has already ended with the release, so this call meets a button
    // that is up and must not start another.
    foundation::dragForm(window);
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window));
    sendMouse(window, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(100, 100));
}

TEST(WindowHelpers, DragTopMostDragsAndKeepsTheWindowOnTop)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 80);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    QCursor::setPos(110, 110);
    pressLeft(window, QPoint(10, 10));
    // Sets the hint and starts the drag in one call; the change of flags must neither hide the
    // window nor lose the drag.
    foundation::dragFormTopMost(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // From 110, 110 to 130, 140 is 20 right and 30 down, so the corner goes from 100, 100 to 120,
    // 130.
    sendMouse(window, QEvent::MouseMove, QPoint(130, 140), Qt::LeftButton);
    EXPECT_EQ(window.pos(), QPoint(120, 130));
    releaseLeft(window, QPoint(10, 10));
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window));
}

// Without a window manager the hint does nothing: the window is raised over the others.
TEST(WindowHelpers, TopMostRaisesAShownWindow)
{
    testsupport::StackingOrder stacking;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 80);
    window.show();
    QWidget other;
    other.setGeometry(150, 120, 200, 80);
    other.show();
    // The window shown last lies on top; without this starting order the check after the raise
    // would prove nothing.
    ASSERT_TRUE(stacking.above(&other, &window));

    foundation::setTopMost(window);
    EXPECT_TRUE(stacking.above(&window, &other));
}

// One window kept above the named ones: shown or raised, they end below it, and a modal box up
// meanwhile ends above it; a window of another name is left where it is.
TEST(WindowHelpers, KeepAboveRaisesTheWindowOverTheNamedOnes)
{
    testsupport::StackingOrder stacking;
    QWidget bar(nullptr, Qt::FramelessWindowHint);
    bar.setGeometry(100, 100, 200, 80);
    // The names are matched against the object names of the windows, and here they list the ones
    // to stay above.
    new foundation::KeepAbove(bar, {QStringLiteral("covering")});
    bar.show();
    QWidget covering;
    covering.setObjectName(QStringLiteral("covering"));
    covering.setGeometry(50, 50, 400, 300);
    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.setGeometry(50, 50, 400, 300);

    covering.show();
    // The bar may be raised in answer to an event after the show, so events run before the order
    // is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stacking.above(&bar, &covering));

    other.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stacking.above(&other, &bar));

    covering.raise();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stacking.above(&bar, &covering));
    // Raising the bar over "covering" puts it at the top of the stack, and so above "other" as
    // well.
    EXPECT_TRUE(stacking.above(&bar, &other));

    QDialog question(&bar);
    bool questionAbove = false;
    // Fires once exec() runs its loop, so the covering window is raised while the question is up.
    QTimer::singleShot(0, &question, [&] {
        covering.raise();
        rejectOnceOrAfterPatience(
            question, [&] { return stacking.above(&question, &bar) && stacking.above(&bar, &covering); }, questionAbove);
    });
    question.exec();
    EXPECT_TRUE(questionAbove);
}

// The bar kept above every other window of the program: one shown, raised or activated ends
// below it; a question and the window named aside (its own pop-up) are left above it.
TEST(WindowHelpers, KeepAboveEveryOtherWindowLeavesQuestionsAndTheNamedOnesAbove)
{
    testsupport::StackingOrder stacking;
    QWidget bar(nullptr, Qt::FramelessWindowHint);
    bar.setGeometry(100, 100, 200, 80);
    // Here the names mean the opposite of those in the test above: they are the windows the bar
    // does not rise over.
    new foundation::KeepAbove(bar, foundation::KeepAbove::EveryOtherWindow{{QStringLiteral("menu")}});
    bar.show();
    QWidget chart;
    chart.setGeometry(50, 50, 400, 300);
    QWidget menu;
    menu.setObjectName(QStringLiteral("menu"));
    menu.setGeometry(50, 50, 100, 100);

    chart.show();
    EXPECT_TRUE(testsupport::waitFor([&] { return stacking.above(&bar, &chart); })) << "shown";
    chart.raise();
    EXPECT_TRUE(testsupport::waitFor([&] { return stacking.above(&bar, &chart); })) << "raised";
    // A click on the chart at 5, 5, which is global 55, 55 because the chart's corner is at 50,
    // 50.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(55, 55), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &press);
    EXPECT_TRUE(testsupport::waitFor([&] { return stacking.above(&bar, &chart); })) << "clicked";

    menu.show();
    // The order is meant to stay as it is, so there is no change to wait for; two rounds of events
    // give a mistaken raise its chance to happen.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(stacking.above(&menu, &bar));

    // Modal without a parent, unlike the question in the test above, so its place above the bar
    // does not come from belonging to it.
    QDialog question;
    question.setModal(true);
    bool questionAbove = false;
    QTimer::singleShot(0, &question, [&] {
        chart.raise();
        rejectOnceOrAfterPatience(
            question, [&] { return stacking.above(&question, &bar) && stacking.above(&bar, &chart); }, questionAbove);
    });
    question.exec();
    EXPECT_TRUE(questionAbove);
}

// Two windows each kept above every other window (two programs' bars in one process): neither
// raises itself for the other, so they settle instead of raising each other without end.
TEST(WindowHelpers, TwoWindowsKeptAboveEveryOtherLeaveEachOtherBe)
{
    testsupport::StackingOrder stacking;
    QWidget first(nullptr, Qt::FramelessWindowHint);
    first.setGeometry(100, 100, 200, 80);
    new foundation::KeepAbove(first, foundation::KeepAbove::EveryOtherWindow{});
    QWidget second(nullptr, Qt::FramelessWindowHint);
    second.setGeometry(150, 120, 200, 80);
    new foundation::KeepAbove(second, foundation::KeepAbove::EveryOtherWindow{});
    first.show();
    second.show();
    ASSERT_TRUE(testsupport::waitForExposed(first));
    ASSERT_TRUE(testsupport::waitForExposed(second));

    // QWidget::raise() sends the widget a ZOrderChange event, so counting those counts the raises.
    // Returning false lets the events go on to the windows.
    struct RaiseCount : QObject {
        int raises = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            raises += event->type() == QEvent::ZOrderChange ? 1 : 0;
            return false;
        }
    } count;
    // Installed after both windows are up, so the raises that came with showing them are not
    // counted.
    first.installEventFilter(&count);
    second.installEventFilter(&count);
    second.raise();
    // Two windows answering each other would add raises round after round, and the count would run
    // far past the limit.
    for (int round = 0; round < 50; ++round)
        QCoreApplication::processEvents();
    // One is the raise() above; that leaves room for a single answer to it.
    EXPECT_LE(count.raises, 2);

    // Leaving each other be must not stop either from rising over an ordinary window.
    QWidget chart;
    chart.setGeometry(50, 50, 400, 300);
    chart.show();
    EXPECT_TRUE(testsupport::waitFor([&] { return stacking.above(&first, &chart) && stacking.above(&second, &chart); }));
}

struct AlphaRow {
    const char* name;
    int alpha;
    // Whether the alpha is taken; if not, a message is expected and the window stays as it was.
    bool accepted;
};

class Translucency : public ::testing::TestWithParam<AlphaRow> {};

TEST_P(Translucency, SetsTheAlphaOrReportsTheOverflow)
{
    const AlphaRow& row = GetParam();
    QWidget window;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::setWindowTranslucency(window, row.alpha, boxes);
    if (row.accepted) {
        EXPECT_TRUE(boxes.shown().isEmpty());
        // The alpha is read back as an optional, empty as long as none has been set.
        EXPECT_EQ(foundation::windowTranslucency(window), std::optional<int>(row.alpha));
        // The alpha is a share of 255: 120 gives an opacity of about 0.47.
        EXPECT_DOUBLE_EQ(window.windowOpacity(), row.alpha / 255.0);
    } else {
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Overflow Source : ") + QCoreApplication::applicationName()});
        EXPECT_FALSE(foundation::windowTranslucency(window).has_value());
        // Qt's opacity for a window on which none was set.
        EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
    }
}

// The rows stand on both sides of each limit: 0 and 255 are taken, -1 and 256 refused. An alpha of
// 255 looks like no translucency at all, yet it is read back as 255 and not as empty.
INSTANTIATE_TEST_SUITE_P(WindowHelpers, Translucency,
                         ::testing::Values(AlphaRow{"MinimisedBar", 120, true}, AlphaRow{"Notice", 175, true},
                                           AlphaRow{"OpaqueButLayered", 255, true},
                                           AlphaRow{"Transparent", 0, true}, AlphaRow{"Negative", -1, false},
                                           AlphaRow{"AboveAByte", 256, false}, AlphaRow{"Large", 70000, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WindowHelpers, FailedTranslucencyKeepsTheEarlierAlpha)
{
    QWidget window;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::setWindowTranslucency(window, 120, boxes);
    // 300 is above 255, so it is refused with the one message counted below, and the 120 set
    // before it stays.
    foundation::setWindowTranslucency(window, 300, boxes);
    EXPECT_EQ(foundation::windowTranslucency(window), std::optional<int>(120));
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST(WindowHelpers, BalloonTipInTheHouseStyle)
{
    testsupport::FakeClock clock;
    QWidget window;
    auto* button = new QWidget(&window);
    foundation::BalloonToolTip tip(clock);
    foundation::setUpBalloonTip(tip, *button, QStringLiteral("Starts polling"), QStringLiteral("Start"),
                                foundation::kTipIconInformation);

    // The settings are read back from the tip object itself, to see what the helper filled in
    // beyond the text, title and icon it was given.
    const foundation::BalloonTip& properties = tip.tip();
    EXPECT_EQ(properties.style(), 1);
    EXPECT_EQ(properties.icon(), 1);
    EXPECT_EQ(properties.title(), QStringLiteral("Start"));
    EXPECT_EQ(properties.tipText(), QStringLiteral("Starts polling"));
    EXPECT_FALSE(properties.popupOnDemand());
    EXPECT_EQ(properties.backColor(), 0x00FFFFFFu);
    EXPECT_EQ(properties.foreColor(), 0x00960000u);
    EXPECT_EQ(properties.visibleTime(), 31000);
    EXPECT_EQ(properties.delayTime(), 500);
    // Asserted before the look is read, which belongs to a tip that exists.
    ASSERT_TRUE(properties.hasTip());
    EXPECT_TRUE(properties.look().balloon);
    // The tip is tied to the button, not to the window around it.
    EXPECT_EQ(tip.control(), button);
    ASSERT_NE(tip.tipWindow(), nullptr);
}

TEST(WindowHelpers, ComboDropDownWidensToItsWidestItem)
{
    QComboBox combo;
    combo.resize(80, 24);
    combo.addItems({QStringLiteral("A"), QStringLiteral("A much longer item than the box is wide")});
    // Measured in the box's own font, so the expected width fits whatever font the computer
    // supplies.
    const int widest = QFontMetrics(combo.font()).horizontalAdvance(combo.itemText(1));
    const FixedScreen screen;
    EXPECT_TRUE(foundation::fitComboDropDown(&combo, screen));
    // The text's width plus 20 pixels of room.
    EXPECT_EQ(combo.view()->minimumWidth(), widest + 20);
}

TEST(WindowHelpers, ComboDropDownNeverWiderThanTheScreen)
{
    QComboBox combo;
    combo.resize(80, 24);
    // 200 wide letters need far more than 640 pixels, so the screen sets the limit: 640 - 20 =
    // 620.
    combo.addItem(QString(200, QLatin1Char('W')));
    const FixedScreen screen(QSize(640, 480));
    EXPECT_TRUE(foundation::fitComboDropDown(&combo, screen));
    EXPECT_EQ(combo.view()->minimumWidth(), 620);
}

TEST(WindowHelpers, ComboDropDownAlreadyWideEnoughIsLeftAlone)
{
    QComboBox combo;
    combo.resize(400, 24);
    combo.addItem(QStringLiteral("short"));
    const int before = combo.view()->minimumWidth();
    // True though nothing is widened: the result says that the box could be handled, not that its
    // list changed.
    EXPECT_TRUE(foundation::fitComboDropDown(&combo, FixedScreen()));
    EXPECT_EQ(combo.view()->minimumWidth(), before);
}

TEST(WindowHelpers, ComboDropDownNeedsAComboBoxWithItems)
{
    const FixedScreen screen;
    QComboBox empty;
    // Refused in turn: a combo box without items, a widget of another kind, and a null pointer.
    EXPECT_FALSE(foundation::fitComboDropDown(&empty, screen));
    QLineEdit notACombo;
    EXPECT_FALSE(foundation::fitComboDropDown(&notACombo, screen));
    EXPECT_FALSE(foundation::fitComboDropDown(nullptr, screen));
}

TEST(WindowHelpers, SelectAllTextSelectsTheWholeValue)
{
    QLineEdit box(QStringLiteral("12.5"));
    // Puts the cursor in mid-text, so a selection that began at the cursor would miss "12" and
    // fail.
    box.setCursorPosition(2);
    foundation::selectAllText(box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("12.5"));
    EXPECT_EQ(box.selectionStart(), 0);
    QLineEdit empty;
    foundation::selectAllText(empty);
    // An empty box has nothing to select, and the call must cope with that.
    EXPECT_FALSE(empty.hasSelectedText());
}

// The first box of a window: set before the window shows, it has the keyboard once the window is
// active, though a list that takes the keyboard comes before it, and its default is selected.
struct FirstFocusRow {
    const char* name;
    bool combo;
};

// Run for a plain line edit and for an editable combo box, whose text sits in an inner line edit.
class FirstFocus : public ::testing::TestWithParam<FirstFocusRow> {};

TEST_P(FirstFocus, TheBoxHasTheKeyboardWhenItsWindowOpens)
{
    QDialog window;
    auto* list = new QComboBox(&window); // first in the tab order
    list->addItem(QStringLiteral("Reports"));
    QWidget* box = nullptr;
    if (GetParam().combo) {
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("Smith, John"));
        box = combo;
    } else {
        box = new QLineEdit(QStringLiteral("Smith, John"), &window);
    }
    box->move(0, 40);
    foundation::setFirstFocus(*box);
    // A window remembers its focus widget while still hidden, so the choice can be checked before
    // it is shown.
    EXPECT_EQ(window.focusWidget(), box);
    // An editable combo box is itself the focus widget, as its inner line edit passes the focus on
    // to it.
    EXPECT_EQ(testsupport::showAndActivate(window), box);
    EXPECT_EQ(testsupport::selectedText(box), QStringLiteral("Smith, John"));
    // Typing replaces the selected default; had the selection been lost, the old text would still
    // be there beside "Doe".
    testsupport::typeIntoWindow(window, QStringLiteral("Doe"));
    // The casts hold because the same flag chose which kind of box was made above.
    const QString typed = GetParam().combo ? static_cast<QComboBox*>(box)->currentText()
                                           : static_cast<QLineEdit*>(box)->text();
    EXPECT_EQ(typed, QStringLiteral("Doe"));
}

INSTANTIATE_TEST_SUITE_P(
    WindowHelpers, FirstFocus,
    ::testing::Values(FirstFocusRow{"TextBox", false}, FirstFocusRow{"EditableComboBox", true}),
    [](const ::testing::TestParamInfo<FirstFocusRow>& row) { return std::string(row.param.name); });

} // namespace
