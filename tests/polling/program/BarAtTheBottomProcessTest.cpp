// The command bar left at the bottom of the screen, in the real zantavox process on a virtual X
// display: what LOAN/REGISTER opens beside it is whole on the screen and can be used.
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

TEST_F(ZantavoxProcessTest, ThePopUpOfABarAtTheBottomIsWholeOnTheScreen)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    // As low and as far right as the bar's own rule lets it stand (1280 by 1024 at 96 DPI): where
    // the pop-up right below its LOAN/REGISTER button would run off the bottom.
    QFile settings(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[frmCommand]\r\nTop=13335\r\nLeft=13050\r\n");
    settings.close();
    startSimulatedClass(1);
    startProgram();
    std::optional<XTestDriver::TopWindow> bar = openBar();
    ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
    const polling::CommandBarGeometry layout = commandBarLayout(bar->geometry.size());
    EXPECT_EQ(bar->frame.top(), px(13335));

    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar, centre(layout.loan));
    std::optional<XTestDriver::TopWindow> menu = waitForNewWindow(before);
    ASSERT_TRUE(menu.has_value()) << driver_.describeWindows().toStdString();
    // A window manager may place a new window a moment after it shows.
    XTestDriver::pause(300);
    menu = driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == menu->id; }, kPatienceMs);
    ASSERT_TRUE(menu.has_value());
    shot(QStringLiteral("bar-at-the-bottom-menu"));
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(screen.contains(menu->frame)) << menu->frame.y() << " to " << menu->frame.bottom();
    EXPECT_FALSE(menu->frame.intersects(bar->frame))
        << "the pop-up at " << menu->frame.x() << "," << menu->frame.y() << " " << menu->frame.width() << "x"
        << menu->frame.height() << " covers the bar";

    // " Anonymous Question", the pop-up's last control, takes a click: it marks the next question
    // anonymous, and the bar's START says so.
    driver_.click(*menu, QPoint(1 + px(240 + 300), 1 + px(1680 + 150)));
    ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == menu->id; }, kPatienceMs));
    shot(QStringLiteral("bar-at-the-bottom-anonymous"));
}

} // namespace
