#include "foundation/widgets/FramePlacement.h"

#include "tests/support/NamedRows.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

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

INSTANTIATE_TEST_SUITE_P(Windows, FramePlacementTest,
                         ::testing::Values(PlacementRow{"Framed", Qt::Window},
                                           PlacementRow{"Frameless", Qt::Window | Qt::FramelessWindowHint}),
                         rowName<PlacementRow>);

} // namespace
