/*
 * Checks the popup menu's life from load through activate to a choice or its own closing. The menu
 * reports through an event interface, which a recorder turns into a list of strings, so the tests
 * can compare both which events came and in what order. Time comes from a fake clock, and the
 * self-close happens only when a test calls checkSelfClose() after advancing it. The menu also
 * writes to the settings flags and satellite state that the fixture owns.
 */
#include "polling/session_window/PopupMenu.h"

#include "foundation/WebServiceClient.h"
#include "polling/settings/SettingsViews.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class RecordingMenuEvents final : public polling::PopupMenuEvents {
public:
    void menuFormRegister() override { events << QStringLiteral("Register"); }
    void menuFormOnTheFly() override { events << QStringLiteral("OnTheFly"); }
    void menuFormSettingsAndPreferences() override { events << QStringLiteral("SettingsAndPreferences"); }
    void menuFormAnonymousVoting() override { events << QStringLiteral("AnonymousVoting"); }
    void menuClosedItself() override { events << QStringLiteral("closedItself"); }
    QStringList events;
};

class PopupMenuTest : public ::testing::Test {
protected:
    // The menu works on the fixture's own clock, flags, satellite state and recorder, so a test
    // sees its changes there. It must not outlive the fixture; the tests keep it as a local
    // variable.
    polling::PopupMenu makeMenu()
    {
        return polling::PopupMenu(
            {.clock = clock, .satellite = satellite, .settingsFlags = flags, .neighbours = neighbours, .events = events});
    }

    testsupport::FakeClock clock;
    foundation::SatelliteState satellite;
    polling::SettingsFlags flags;
    polling::NeighbourWindows neighbours;
    RecordingMenuEvents events;
};

// The 3000 ms before activate() leave the countdown whole: kSelfCloseMs - 1 later, 1 ms still
// remains. The second check after the end shows that the closing is reported once.
TEST_F(PopupMenuTest, ClosesItselfFiveSecondsAfterItBecameActive)
{
    polling::PopupMenu menu = makeMenu();
    menu.load();
    clock.advance(3000); // time before Activate does not count
    menu.activate({});
    clock.advance(polling::PopupMenu::kSelfCloseMs - 1);
    menu.checkSelfClose();
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_EQ(menu.selfCloseRemainingMs(), 1);
    clock.advance(1);
    menu.checkSelfClose();
    menu.checkSelfClose();
    EXPECT_EQ(events.events, QStringList{"closedItself"});
    EXPECT_FALSE(menu.selfCloseRunning());
}

// The flag starts out true so that its clearing by the settings choice can be seen.
TEST_F(PopupMenuTest, TheChoicesRaiseTheirEventsAndSettingsClearsTheCancelFlag)
{
    flags.settingsCancelled = true;
    polling::PopupMenu menu = makeMenu();
    menu.load();
    menu.activate({});
    menu.pressRegister();
    menu.pressOnTheFly();
    menu.pressSettingsAndPreferences();
    EXPECT_EQ(events.events, (QStringList{"Register", "OnTheFly", "SettingsAndPreferences"}));
    EXPECT_FALSE(flags.settingsCancelled);
}

// A press on a disabled choice must have no side effect either: no event is raised, and the cancel
// flag stays set.
TEST_F(PopupMenuTest, ChoicesOfWindowsNotYetThereAreDisabled)
{
    neighbours.remoteIdDialog = false;
    neighbours.settings = false;
    flags.settingsCancelled = true;
    polling::PopupMenu menu = makeMenu();
    EXPECT_FALSE(menu.registerEnabled());
    EXPECT_FALSE(menu.settingsEnabled());
    menu.pressRegister();
    menu.pressSettingsAndPreferences();
    EXPECT_TRUE(events.events.isEmpty());
    EXPECT_TRUE(flags.settingsCancelled);
}

// The same click is made twice. Before activate() it changes neither the state nor the event list;
// afterwards it stores false and raises one event.
TEST_F(PopupMenuTest, TheSwitchRaisesNothingWhileLoading)
{
    satellite.anonymousQuestion = true;
    polling::PopupMenu menu = makeMenu();
    menu.load();
    menu.anonymousClicked(false);
    EXPECT_TRUE(menu.loading());
    EXPECT_TRUE(satellite.anonymousQuestion);
    menu.activate({});
    EXPECT_FALSE(menu.loading());
    menu.anonymousClicked(false);
    EXPECT_FALSE(satellite.anonymousQuestion);
    EXPECT_EQ(events.events, QStringList{"AnonymousVoting"});
}

} // namespace
