/*
 * Drives ProgressWindowHost with a FakeClock, which counts the event runs, and a FixedScreen,
 * which supplies size, DPI and available area. The host has no window until a message, a bar value
 * or show() asks for one; message and bar calls leave it hidden until show(), and unload() takes
 * it away again. The tests read the result from the widget tree and from the pixels of the bar.
 * The wait cursor tests use Qt's application-wide override cursor, so they begin and end with none
 * set.
 */
#include "gradebook/course_data/widgets/ProgressWindow.h"

#include "gradebook/course_data/widgets/BusyCursor.h"

#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RenderShots.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>

#include <gtest/gtest.h>

using gradebook::BusyCursor;
using gradebook::ProgressBarState;
using gradebook::ProgressWindowHost;

namespace {

// host is built from clock, state and screen, so it has to stay declared after them: members are
// built in this order and destroyed in reverse. message() and bar() go through host.window(),
// which is null until the window is loaded.
class ProgressWindowTest : public ::testing::Test {
protected:
    [[nodiscard]] QLabel* message() const { return host.window()->findChild<QLabel*>(QStringLiteral("lblMsg")); }
    [[nodiscard]] gradebook::ProgressBarBox* bar() const
    {
        return host.window()->findChild<gradebook::ProgressBarBox*>(QStringLiteral("Pb"));
    }

    testsupport::FakeClock clock;
    ProgressBarState state;
    testsupport::FixedScreen screen{QSize(1280, 1024)};
    ProgressWindowHost host{clock, state, screen};
};

TEST_F(ProgressWindowTest, AMessageLoadsTheWindowHiddenAndLetsEventsRunAroundIt)
{
    ASSERT_EQ(host.window(), nullptr);
    host.showProgressMessage(QStringLiteral("Loading Session Data"));
    ASSERT_NE(host.window(), nullptr);
    EXPECT_FALSE(host.window()->isVisible());
    EXPECT_EQ(host.window()->objectName(), QStringLiteral("frmProgressBar"));
    testsupport::expectTitleBar(*host.window(), testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->text(), QStringLiteral("Loading Session Data"));
    // One message call runs the events twice.
    EXPECT_EQ(clock.pumps(), 2);
}

TEST_F(ProgressWindowTest, ShowThenUnload)
{
    host.show();
    ASSERT_NE(host.window(), nullptr);
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_EQ(host.window()->windowTitle(),
              QStringLiteral("This might take several minutes, depending on the size of your session data folder.... "
                             "Please Stand By....."));
    EXPECT_TRUE(host.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    host.unload();
    EXPECT_EQ(host.window(), nullptr);
}

TEST_F(ProgressWindowTest, TheWindowAndItsBarHaveTheirTwipSizesAt96Dpi)
{
    host.show();
    EXPECT_EQ(host.window()->size(), QSize(819, 62));
    ASSERT_NE(bar(), nullptr);
    // At 96 DPI a pixel is 15 twips, so 802 pixels stand for 12030 twips.
    EXPECT_EQ(bar()->size(), QSize(802, 16));
    host.showProgressMessage(QStringLiteral("Loading Session Data"));
    ASSERT_TRUE(host.drawProgressBar(67, 100));
    testsupport::saveRender(*host.window(), QStringLiteral("progress-window.png"));
}

// At 120 DPI the window is 1024 pixels wide before its frame: on a 1024 x 768 screen whose
// available area a dock narrows, it is held to that area, centred in it, its bar keeping its
// margins; the message line and the bar stand whole in it.
TEST(ProgressWindowOnScreen, IsHeldToTheAvailableAreaOfA1024By768ScreenAtDpi120)
{
    testsupport::FakeClock clock;
    ProgressBarState state;
    testsupport::FixedScreen screen(QSize(1024, 768), 120);
    // The area spans x 40 to 1023, which is 984 pixels, so a window 1024 wide has to shrink by at
    // least 40 to fit.
    const QRect area(40, 0, 984, 740);
    screen.setAvailableArea(area);
    ProgressWindowHost host(clock, state, screen);
    host.showProgressMessage(QStringLiteral("Loading Session Data"));
    host.show();
    gradebook::ProgressWindow& window = *host.window();
    ASSERT_TRUE(host.drawProgressBar(67, 100));
    EXPECT_EQ(window.frameGeometry().width(), area.width()) << "as wide as the area leaves, frame and all";
    EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().center().x(), area.center().x());
    const auto* bar = window.findChild<gradebook::ProgressBarBox*>(QStringLiteral("Pb"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x(), 10);
    // QRect::right() is x + width - 1, so a further 1 is taken off to get the free pixels to the
    // right of the bar.
    EXPECT_EQ(window.width() - bar->geometry().right() - 1, bar->x()) << "the same margin on both sides";
    EXPECT_TRUE(window.rect().contains(window.findChild<QLabel*>(QStringLiteral("lblMsg"))->geometry()));
    testsupport::saveRender(window, QStringLiteral("progress-window-held.png"));
}

TEST_F(ProgressWindowTest, TheBarIsPaintedFromTheLeftAndClearedWhenTheValueFalls)
{
    host.show();
    ASSERT_TRUE(host.drawProgressBar(100, 100));
    // This copy keeps the full bar's pixels: QImage shares its data until one side is painted on,
    // so the later call does not change it.
    const QImage full = bar()->image();
    EXPECT_EQ(full.pixel(0, 0), qRgb(252, 127, 3));
    EXPECT_EQ(full.pixel(794, 15), qRgb(0, 0, 255));
    // Even at 100 of 100 the colour stops short of the right edge: pixel 794 is blue, the last
    // one, 801, is white.
    EXPECT_EQ(full.pixel(801, 8), qRgb(255, 255, 255));
    // The same value and maximum again change nothing, and the call says so with false.
    EXPECT_FALSE(host.drawProgressBar(100, 100));

    ASSERT_TRUE(host.drawProgressBar(10, 100));
    const QImage low = bar()->image();
    // At 10 of 100 pixel 700 is white again, while pixel 5 keeps its colour, so the colour there
    // belongs to the position and does not shift with the value.
    EXPECT_EQ(low.pixel(700, 8), qRgb(255, 255, 255));
    EXPECT_EQ(low.pixel(5, 8), full.pixel(5, 8));
}

TEST_F(ProgressWindowTest, ABarCallLoadsTheWindowHiddenToo)
{
    EXPECT_TRUE(host.drawProgressBar(1, 4));
    ASSERT_NE(host.window(), nullptr);
    EXPECT_FALSE(host.window()->isVisible());
}

TEST_F(ProgressWindowTest, WaitCursorsNestAndComeBack)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        gradebook::WaitCursorScope outer(host);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            gradebook::WaitCursorScope inner(host);
        }
        // inner is gone by now; its end must take back only its own cursor and leave outer's in
        // force.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursorTest, ShowsTheHourglassForItsLifeAndNests)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            BusyCursor inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ProgressWindowIcon, TakesTheMainWindowsIcon)
{
    QWidget main;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    main.setWindowIcon(QIcon(pixmap));
    testsupport::FakeClock clock;
    ProgressBarState state;
    testsupport::FixedScreen screen;
    ProgressWindowHost host(clock, state, screen, &main);
    host.show();
    EXPECT_FALSE(host.window()->windowIcon().isNull());
    // Equal cache keys mean both windows share the same icon data, not merely icons that look
    // alike.
    EXPECT_EQ(host.window()->windowIcon().cacheKey(), main.windowIcon().cacheKey());
}

} // namespace
