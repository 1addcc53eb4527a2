// The command bar beneath the program's own question, in the real zantavox process on a virtual X
// display, whatever else moves on the screen at the same moment: a window manager that restacks
// the bar over the exit's box and then moves a window of its own far from the bar (as mutter
// does) sends both changes at once, and the bar must still go back beneath the box.
#include "tests/polling/program/ZantavoxProcessFixture.h"

#include <X11/Xlib.h>

namespace {

using namespace zantavoxprocess;

TEST_F(ZantavoxProcessTest, TheBarGoesBackBeneathTheExitBoxWhenAFarWindowMovesWithTheRaise)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    startSimulatedClass(1);
    startProgram();
    std::optional<XTestDriver::TopWindow> bar = openBar();
    ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
    const polling::CommandBarGeometry layout = commandBarLayout(bar->geometry.size());

    // Another client of the display, standing for the manager: a small window of its own in a
    // corner the bar never reaches.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto closeOther = qScopeGuard([other] { XCloseDisplay(other); });
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    const ::Window far = XCreateWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &unmanaged);
    XMapWindow(other, far);
    XSync(other, False);
    ASSERT_FALSE(QRect(0, 0, 40, 40).intersects(bar->frame)) << "the bar stands in the far corner";

    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar, centre(layout.quit));
    const std::optional<XTestDriver::TopWindow> box = driver_.waitForFramed(
        [&before](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.title == QStringLiteral("Quit Zantavox"); },
        kPatienceMs);
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.waitUntilAbove(box->id, bar->id, kPatienceMs)) << driver_.describeWindows().toStdString();

    // The bar raised over the box, then the far window moved, all in one go.
    XRaiseWindow(other, bar->id);
    for (int step = 0; step < 20; ++step)
        XMoveWindow(other, far, step % 2, 0);
    XSync(other, False);
    EXPECT_TRUE(driver_.waitUntilAbove(box->id, bar->id, kPatienceMs))
        << "the bar stayed over the exit's box\n" << driver_.describeWindows().toStdString();
    shot(QStringLiteral("bar-beneath-the-exit-box"));

    ASSERT_TRUE(driver_.takeFirstFocus(*box, kPatienceMs));
    driver_.key("Escape"); // No
    ASSERT_TRUE(driver_.waitUntilGone([id = box->id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
