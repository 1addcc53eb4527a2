// The polling program on a 1024 x 768 screen whose desktop is set to 120 DPI, as a projector's
// often is, under a window manager: the welcome window and the settings open in the layouts made
// for that screen, whole on it, and the roll call opens in its compact layout.
#include "polling/session_window/WelcomeLayout.h"
#include "tests/polling/program/ZantavoxProcessFixture.h"
#include "tests/support/DesktopResources.h"
#include "tests/support/FixedScreen.h"

namespace {

using namespace zantavoxprocess;

const QRect kScreen(0, 0, 1024, 768);

constexpr int kDesktopDpi = testsupport::kDesktopDpi120;

int px120(double twips)
{
    return platform::twipsToPixels(twips, kDesktopDpi);
}

QPoint centre120(const polling::TwipsRect& twips)
{
    return {px120(twips.left + twips.width / 2.0), px120(twips.top + twips.height / 2.0)};
}

bool isWelcome(const XTestDriver::TopWindow& w)
{
    return w.title.startsWith(QStringLiteral("Zantavox - v"));
}

class ZantavoxOnA120DpiScreen : public testsupport::On120DpiDesktop<ZantavoxProcessTest> {
protected:
    static bool isCommandBar120(const XTestDriver::TopWindow& w)
    {
        for (const polling::CommandBarGeometry& g : barLayouts())
            if (w.geometry.size() == QSize(px120(g.width), px120(g.height)))
                return true;
        return false;
    }
};

TEST_F(ZantavoxOnA120DpiScreen, TheSettingsOpenInTheirLargeFontLayoutWholeOnTheScreenAndRollCallOpens)
{
    startSimulator({});
    startProgram();

    // A course of its own, from the course list's Add Course, by its keys.
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(addCourseByKeys(*list));
    driver_.focus(*list);
    driver_.key("c", true);

    // Your Settings And Preferences, where the layout the welcome window shows puts it: the
    // compact one made for this screen, or the designed one a scaled program draws as large.
    auto welcome = driver_.waitForWindow(isWelcome, kPatienceMs);
    ASSERT_TRUE(welcome.has_value());
    EXPECT_TRUE(kScreen.contains(welcome->frame));
    polling::WelcomeLayout shown;
    if (welcome->geometry.width() < px120((polling::WelcomeLayout::kWindowWidth + polling::WelcomeLayout::kCompactWindowWidth) / 2))
        ASSERT_TRUE(shown.compactWelcomeLayout(testsupport::FixedScreen(QSize(1024, 768), kDesktopDpi)));
    EXPECT_TRUE(shown.compact()) << "the welcome window's compact layout, made for this screen";
    const polling::WelcomeRect settingsPicture = shown.rect(polling::WelcomeControl::kSettingsPicture);
    driver_.click(*welcome, QPoint(px120(settingsPicture.left + settingsPicture.width / 2),
                                   px120(settingsPicture.top + settingsPicture.height / 2)));
    auto settings = driver_.waitForTitle(QStringLiteral("Settings And Preferences"), kPatienceMs);
    ASSERT_TRUE(settings.has_value());
    shot(QStringLiteral("dpi120-settings"));
    EXPECT_TRUE(kScreen.contains(settings->frame)) << "whole on the screen, Cancel and the title bar included";
    // The normal layout's General tab stands 885 pixels wide at 120 DPI.
    EXPECT_LT(settings->geometry.width(), 700) << "the large-font layout";
    ASSERT_TRUE(driver_.takeFirstFocus(*settings, kPatienceMs));
    // Scoring, General's last tab button, by its keys: the widest of the tabs in the normal layout.
    driver_.key("Tab", false, true);
    driver_.key("space");
    const auto isSettings = [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Settings And Preferences"); };
    // Each tab is a window of its own: General goes, Scoring shows.
    const unsigned long general = settings->id;
    ASSERT_TRUE(driver_.waitUntilGone([general](const XTestDriver::TopWindow& w) { return w.id == general; }, kPatienceMs));
    settings = driver_.waitForFramed(
        [&](const XTestDriver::TopWindow& w) { return isSettings(w) && w.id != general; }, kPatienceMs);
    ASSERT_TRUE(settings.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("dpi120-scoring"));
    EXPECT_TRUE(kScreen.contains(settings->frame)) << "Scoring whole on the screen";
    // The normal layout's Scoring tab stands 1051 pixels wide at 120 DPI, the large-font one 753.
    EXPECT_LT(settings->geometry.width(), 900) << "the large-font layout";
    ASSERT_TRUE(driver_.takeFirstFocus(*settings, kPatienceMs));
    driver_.key("Escape"); // Cancel
    ASSERT_TRUE(driver_.waitUntilGone(isSettings, kPatienceMs));

    // Start Session, then Roll Call from the bar's Loan/Register Clickers.
    welcome = driver_.waitForWindow(isWelcome, kPatienceMs);
    ASSERT_TRUE(welcome.has_value());
    driver_.click(*welcome, welcome->geometry.center() - welcome->geometry.topLeft());
    auto bar = driver_.waitForWindow(isCommandBar120, kPatienceMs);
    ASSERT_TRUE(bar.has_value());
    polling::CommandBarGeometry barLayout = barLayouts().front();
    for (const polling::CommandBarGeometry& g : barLayouts())
        if (bar->geometry.size() == QSize(px120(g.width), px120(g.height)))
            barLayout = g;
    std::set<unsigned long> before = windowIds();
    driver_.click(*bar, centre120(barLayout.loan));
    auto menu = waitForNewWindow(before);
    ASSERT_TRUE(menu.has_value());
    // Loan/Register Clickers, the menu's first choice.
    driver_.click(*menu, QPoint(1 + px120(-15 + 3375 / 2), 1 + px120(60 + 420 / 2)));
    auto dialog = driver_.waitForSize(QSize(px120(kDialogWidth), px120(kDialogHeight)), kPatienceMs);
    ASSERT_TRUE(dialog.has_value());
    before = windowIds();
    driver_.click(*dialog, QPoint(px120(1785 + 1335 / 2), px120(kDialogButtonTop + kDialogButtonHeight / 2)));
    const polling::RollCallLayout rollCallLayout = polling::RollCallLayout::forScreen(true);
    // The compact layout is wider than such a screen by its rows' empty right margin: the window
    // is held to the screen, its controls at their places, Close the rightmost.
    const QSize rollCallSize =
        QSize(px120(rollCallLayout.window.width()), px120(rollCallLayout.window.height())).boundedTo(kScreen.size());
    auto rollCall = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) || w.geometry.size() == rollCallSize; },
        kPatienceMs);
    ASSERT_TRUE(rollCall.has_value());
    shot(QStringLiteral("dpi120-roll-call"));
    EXPECT_EQ(rollCall->geometry.size(), rollCallSize)
        << "the roll call in its compact layout, not a box about the screen: " << rollCall->title.toStdString();
    EXPECT_TRUE(kScreen.contains(rollCall->frame)) << "the roll call whole on the screen";
    const QRect close(rollCall->geometry.topLeft() + QPoint(px120(rollCallLayout.closeButton.left()),
                                                            px120(rollCallLayout.closeButton.top())),
                      QSize(px120(rollCallLayout.closeButton.width()), px120(rollCallLayout.closeButton.height())));
    EXPECT_TRUE(kScreen.contains(close)) << "Close on the screen";
    EXPECT_TRUE(simSays("voting on"));
}

} // namespace
