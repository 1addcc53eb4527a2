// The polling program on a 1024 x 768 screen set to 120 DPI, under a window manager: Compare opens
// where no place is both whole on the screen and clear of the centred command bar, and the bar
// stays above it and the chart, its START, DISPLAY/HIDE, LOAN/REGISTER, Exit and Minimise reachable.
#include "tests/polling/program/ZantavoxProcessFixture.h"
#include "tests/support/DesktopResources.h"

#include <algorithm>

namespace {

using namespace zantavoxprocess;

constexpr int kDesktopDpi = 120;

int px120(double twips)
{
    return platform::twipsToPixels(twips, kDesktopDpi);
}

bool isChart(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Zantavox Results");
}

class BarAboveCompareAt120Dpi : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "a desktop's screen: run under a window manager";
        ZantavoxProcessTest::SetUp();
        // The program starts as such a desktop starts it: Xft.dpi set, Qt left to its defaults.
        qunsetenv("QT_FONT_DPI");
        qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
        ASSERT_TRUE(testsupport::setDesktopResources("Xft.dpi:\t120\n"));
    }

    static bool isCommandBar120(const XTestDriver::TopWindow& w)
    {
        return std::ranges::any_of(barLayouts(), [&w](const polling::CommandBarGeometry& g) {
            return w.geometry.size() == QSize(px120(g.width), px120(g.height));
        });
    }

};

TEST_F(BarAboveCompareAt120Dpi, CompareOpensBeneathTheCentredBar)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    startSimulatedClass(1);
    startProgram();
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    driver_.focus(*list);
    driver_.key("Down");
    driver_.key("c", true);
    auto welcome = driver_.waitForFramed(isWelcomeWindow, kPatienceMs);
    ASSERT_TRUE(welcome.has_value());
    driver_.click(*welcome, welcome->geometry.center() - welcome->geometry.topLeft());
    auto bar = driver_.waitForWindow(isCommandBar120, kPatienceMs);
    ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
    polling::CommandBarGeometry layout = barLayouts().front();
    for (const polling::CommandBarGeometry& g : barLayouts())
        if (bar->geometry.size() == QSize(px120(g.width), px120(g.height)))
            layout = g;

    driver_.click(*bar, QPoint(px120(layout.display.left + layout.display.width / 2.0),
                               px120(layout.display.top + layout.display.height / 2.0)));
    const auto chart = driver_.waitForFramed(isChart, kPatienceMs);
    ASSERT_TRUE(chart.has_value()) << driver_.describeWindows().toStdString();
    // Compare has the chart's focus: Space presses it.
    driver_.focus(*chart);
    const std::set<unsigned long> before = windowIds();
    driver_.key("space");
    const auto compare =
        driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return isChart(w) && !before.contains(w.id); }, kPatienceMs);
    ASSERT_TRUE(compare.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("compare-at-120-dpi"));
    EXPECT_TRUE(driver_.waitUntilAbove(bar->id, compare->id, kPatienceMs)) << "Compare buries the bar\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(bar->id, chart->id, kPatienceMs)) << driver_.describeWindows().toStdString();
}

} // namespace
