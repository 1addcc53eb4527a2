#include "foundation/widgets/FramePlacement.h"

#include "tests/support/NamedRows.h"

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

namespace {

struct PlacementRow {
    const char* name;
    Qt::WindowFlags flags;
};

class FramePlacementTest : public ::testing::TestWithParam<PlacementRow> {};

// The window stands where it was placed, its frame included, and tells that place back: before
// and after it shows, once the display has told the frame it gives the window (the offscreen
// display gives a thin one to a framed window, a moment after it shows), when it is shown again,
// and after its outer size changed.
TEST_P(FramePlacementTest, AWindowStandsWhereItWasPlacedAndTellsThatPlaceBack)
{
    QWidget window(nullptr, GetParam().flags);
    foundation::FramePlacement placement(window);
    const QRect outer(120, 40, 427, 380);
    placement.place(outer);
    EXPECT_EQ(placement.outer(), outer);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(placement.outer(), outer);
    if (GetParam().flags.testFlag(Qt::FramelessWindowHint)) {
        // No frame comes: looked for until the placement's own watch for one is over, however
        // long a busy computer takes for its steps.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QTimer* watch = placement.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
            return watch != nullptr && !watch->isActive();
        }, 30000));
    } else {
        // The frame the display gave, once the placement has taken it.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QMargins given = window.windowHandle()->frameMargins();
            return !given.isNull() && placement.frame() == given && window.geometry() == outer.marginsRemoved(given);
        }, 30000)) << placement.frame().left() << " " << placement.frame().top();
    }
    const QMargins frame = placement.frame();
    EXPECT_EQ(frame.isNull(), GetParam().flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.geometry(), outer.marginsRemoved(frame));
    EXPECT_EQ(placement.outer(), outer);

    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(placement.outer(), outer);

    // Placed while hidden, it comes on the screen there, its frame where it was asked.
    window.hide();
    const QRect elsewhere(300, 200, 427, 380);
    placement.place(elsewhere);
    EXPECT_EQ(placement.outer(), elsewhere);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == elsewhere.marginsRemoved(frame); }, 30000));
    EXPECT_EQ(placement.outer(), elsewhere);
    placement.place(outer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == outer.marginsRemoved(frame); }, 30000));

    placement.resizeOuter(QSize(500, 300));
    EXPECT_EQ(placement.outer(), QRect(outer.topLeft(), QSize(500, 300)));

    // Asked of the window system, which answers a moment later.
    const QRect moved(10, 0, 300, 200);
    placement.place(moved);
    EXPECT_EQ(placement.outer(), moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == moved.marginsRemoved(frame); }, 30000));
    EXPECT_EQ(placement.outer(), moved);
}

// A place asked for before the frame was known comes on the screen with the frame known by then,
// at the size the manager is to frame: a resize after the frame could cross the manager's answer
// to the mapping, which a busy one gives late with the size it mapped, and leave the window one
// frame too large. Known here, as when the chart shows after a start on a busy computer, from
// another window of the program that has been framed meanwhile; the window itself was placed
// without a frame, and a change of its flags makes its native window anew with one.
TEST(FramePlacementGuess, APlaceAskedBeforeTheFrameWasKnownComesOnTheScreenWithTheFrameKnownByThen)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    foundation::FramePlacement placement(window);
    const QRect outer(120, 40, 427, 380);
    placement.place(outer);
    window.setWindowFlags(Qt::Window);

    QWidget other;
    other.setGeometry(600, 300, 200, 150);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other.windowHandle()->frameMargins().isNull(); }, 30000));
    const QMargins frame = other.windowHandle()->frameMargins();

    window.createWinId();
    std::optional<QSize> mapped;
    QObject::connect(window.windowHandle(), &QWindow::visibleChanged, [&](bool visible) {
        if (visible && !mapped)
            mapped = window.windowHandle()->geometry().size();
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(*mapped, outer.size().shrunkBy(frame));
    EXPECT_EQ(placement.outer(), outer);
}

struct MaximiseRow {
    const char* name;
    // Whether the last change before the maximise gave the window the screen, as a manager that
    // maximises a window does before it tells so; otherwise the user moved it.
    bool givenTheScreen;
};

class MaximiseRightAfterAChange : public ::testing::TestWithParam<MaximiseRow> {};

// Maximised a moment after its last change, told before the window system has moved it: the
// window's own place is where the user left it, and the screen a manager gave it before it told
// the maximise is none of its own. (The display here tells the state at once and the maximised
// size a turn of the event loop later, as kwin does.)
TEST_P(MaximiseRightAfterAChange, TheWindowsOwnPlaceIsTheOneTheUserGaveIt)
{
    QWidget window;
    foundation::FramePlacement placement(window);
    const QRect outer(120, 40, 427, 380);
    placement.place(outer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return placement.outer() == outer && !placement.frame().isNull() &&
                                             window.geometry() == outer.marginsRemoved(placement.frame()); },
                                30000));
    const QMargins frame = placement.frame();

    QRect own = outer;
    if (GetParam().givenTheScreen) {
        window.setGeometry(window.screen()->availableGeometry().marginsRemoved(frame));
    } else {
        own.translate(300, 200);
        // By the frame's corner, as a drag of the title bar moves it.
        window.move(own.topLeft());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return placement.outer() != outer || own == outer; }, 30000));
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(placement.outer(), own);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().width() >= window.screen()->availableGeometry().width(); },
                                30000));
    EXPECT_EQ(placement.outer(), own);
}

INSTANTIATE_TEST_SUITE_P(Windows, MaximiseRightAfterAChange,
                         ::testing::Values(MaximiseRow{"MovedByTheUser", false}, MaximiseRow{"GivenTheScreen", true}),
                         rowName<MaximiseRow>);

INSTANTIATE_TEST_SUITE_P(Windows, FramePlacementTest,
                         ::testing::Values(PlacementRow{"Framed", Qt::Window},
                                           PlacementRow{"Frameless", Qt::Window | Qt::FramelessWindowHint}),
                         rowName<PlacementRow>);

} // namespace
