/*
 * Checks when SettingsWindowsHost creates, shows, refills and unloads its tab windows, with every
 * test run once per layout. The tests open the dialog through the fixture, click the real tab
 * windows and then compare the recorded body entries, the loadedWindows map and the one visible
 * tab. Windows are kept after the dialog closes, so the number of bodies made tells a reused
 * window from a newly loaded one.
 */
#include "polling/settings/widgets/SettingsWindowsHost.h"

#include "tests/polling/settings/widgets/SettingsWindowFixture.h"
#include "tests/support/WidgetInput.h"

namespace {

using polling::SettingsDialog;
using polling::SettingsLayout;
using polling::SettingsTabId;
using settingstest::type;
using testsupport::click;

SettingsLayout otherLayout(SettingsLayout layout)
{
    return layout == SettingsLayout::Normal ? SettingsLayout::LargeFonts : SettingsLayout::Normal;
}

class SettingsWindowsHostTest : public settingstest::SettingsWindowFixture {
protected:
    // A screen that picks the other layout from now on.
    void switchScreen()
    {
        // A LargeFonts run goes from 120 down to 96 and a Normal run goes up to 120. Windows
        // already open are not told; the change counts from the next open().
        screen.setLogicalDpi(layout() == SettingsLayout::LargeFonts ? 96 : 120);
    }

    [[nodiscard]] QStringList bodiesMade() const { return journal.filter(QStringLiteral("body ")); }
};

TEST_P(SettingsWindowsHostTest, TheFirstOpeningLoadsTheFourWindowsOfItsLayoutOnceInOrder)
{
    EXPECT_FALSE(host->anyTabVisible());

    open();

    QStringList expected;
    for (SettingsTabId tab : SettingsDialog::loadOrder(layout()))
        expected << QStringLiteral("body ") + SettingsDialog::windowName(tab, layout());
    // Comparing whole lists checks three things at once: which windows were loaded, in what order,
    // and that none was loaded twice.
    EXPECT_EQ(bodiesMade(), expected);
    EXPECT_EQ(loadedWindows.size(), 4u);
    for (SettingsTabId tab : SettingsDialog::kTabOrder)
        EXPECT_TRUE(loadedWindows.contains(SettingsDialog::windowName(tab, layout())));
    EXPECT_TRUE(host->anyTabVisible());
    EXPECT_EQ(visibleTab(), window(SettingsTabId::General));
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::General, "txtFake")->text(), QStringLiteral("Physics 101"));

    click(child(SettingsTabId::General, "CmdCancel"));
    EXPECT_FALSE(host->anyTabVisible());
    open();
    EXPECT_EQ(bodiesMade(), expected) << "loaded windows stay loaded";
}

TEST_P(SettingsWindowsHostTest, TheLayoutChosenAtOpeningServesTheWholeDialog)
{
    open();
    switchScreen();

    click(child(SettingsTabId::General, "CmdScores"));
    EXPECT_EQ(visibleTab(), window(SettingsTabId::Scoring));
    // Asks for the General tab in the other layout while the dialog is open. The host must keep to
    // the layout chosen at opening, so no window of the other layout may exist afterwards.
    host->showGeneralTab(otherLayout(layout()) == SettingsLayout::LargeFonts);
    EXPECT_EQ(host->window(SettingsTabId::General, otherLayout(layout())), nullptr);
    click(child(SettingsTabId::Scoring, "CmdGeneral"));
    // The typed text is only in the box, not in the settings, so the fill that follows must
    // replace "Chemistry" with "Physics 101".
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));
    host->fillPreferenceForms();
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::General, "txtFake")->text(), QStringLiteral("Physics 101"))
        << "a fill shows the settings in memory again";
    EXPECT_EQ(bodiesMade().size(), 4);

    // The next opening asks the screen again and loads the other layout's windows.
    click(child(SettingsTabId::General, "CmdCancel"));
    open();
    // Four bodies from the first layout plus four from the second: the first set is not reused for
    // the other layout.
    EXPECT_EQ(bodiesMade().size(), 8);
    EXPECT_EQ(visibleTab(), host->window(SettingsTabId::General, otherLayout(layout())));
}

TEST_P(SettingsWindowsHostTest, AnUnloadFromTheProgramsExitTakesTheWindowAway)
{
    open();
    const QString name = SettingsDialog::windowName(SettingsTabId::General, layout());
    ASSERT_TRUE(loadedWindows.contains(name));
    // A copy is needed: unloading calls windowUnloaded, which erases the map entry, and a function
    // called straight from the map would be destroyed while it runs.
    const std::function<void()> unload = loadedWindows[name];

    unload();

    EXPECT_EQ(window(SettingsTabId::General), nullptr);
    EXPECT_FALSE(loadedWindows.contains(name));
    EXPECT_FALSE(host->anyTabVisible());
    // One window is already gone, so this must cope with the gap and still unload the other three.
    host->unloadAll();
    EXPECT_TRUE(loadedWindows.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SettingsWindowsHostTest,
                         ::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                         settingstest::layoutRowName);

} // namespace
