/*
 * Joins the simulated receiver with the objects the command bar needs, and packs them into the
 * service and hook structures that its commands take. Tests change these members directly and then
 * read the recorded calls. Button hooks are recorded as text, while the hooks for the tick and the
 * final-vote wait reach the fixture's own objects, so their real effect can be checked.
 */
#pragma once

#include "polling/session_window/CommandBarCommands.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/settings/SettingsViews.h"
#include "tests/polling/receiver/PollFixture.h"
#include "tests/support/FixedScreen.h"

#include <QStringList>

namespace bartest {

class RecordingSessionActions final : public polling::SessionActions {
public:
    void showSettingsAndPreferences() override { calls << QStringLiteral("ShowSettingsAndPreferences"); }
    void applySettingsAndShowCommandBar() override { calls << QStringLiteral("ApplySettingsAndShowCommandBar"); }
    void resumeLastSession() override { calls << QStringLiteral("ResumeLastSession"); }
    void makeSessionFileName() override { calls << QStringLiteral("MakeSessionFileName"); }
    // Finds no session and adds no entry to the call list.
    [[nodiscard]] QString findLatestSessionFile() override { return {}; }
    void performExit(bool checkTimer, bool displayCloseMessage) override
    {
        calls << QStringLiteral("PerformExit %1 %2").arg(checkTimer).arg(displayCloseMessage);
    }
    QStringList calls;
};

// The poll logic on the simulated receiver (PollFixture) with what the bar needs beside it: the
// compare chart, the screen, the program's actions, the settings flags and the window list.
class CommandBarFixture : public polltest::PollFixture {
protected:
    // Starts with the tick running, so that a test can tell a minimise that stops it from one that
    // was refused.
    CommandBarFixture() { receiverTick.setEnabled(true); }

    polling::CommandBarCommands::Services barServices()
    {
        // Designated initialisers must keep the order in which the members are declared, so a new
        // service has to be inserted at its matching place.
        return {.clock = clock,
                .boxes = boxes,
                .screen = screen,
                .state = pollState,
                .satellite = satellite,
                .course = config,
                .link = link,
                .chart = histogram,
                .compareChart = compareChart,
                .answerStrip = strip,
                .grid = grid,
                .dialogs = windows,
                .remoteIdDialog = idDialog,
                .rollCall = rollCall,
                .actions = actions,
                .settingsFlags = settingsFlags,
                .neighbours = neighbours};
    }

    polling::CommandBarCommands::Hooks barHooks()
    {
        // The lambdas capture the fixture, so a commands object built with them must not outlive
        // it. Their values are fetched at each call, which lets a test change the wait after the
        // commands exist.
        return {.startClicked = [this](int) { hookCalls << QStringLiteral("startClicked"); },
                .addTimeClicked = [this] { hookCalls << QStringLiteral("addTime"); },
                .subtractTimeClicked = [this] { hookCalls << QStringLiteral("subtractTime"); },
                .countdownLength = [this] { return pollClock.countdownLength(); },
                .finalVoteWaitRunning = [this] { return controller.finalVoteWait().isEnabled(); },
                .setTickEnabled = [this](bool enabled) { receiverTick.setEnabled(enabled); }};
    }

    // Large enough for the default bar position; a test for a small screen shrinks it before
    // pressing.
    testsupport::FixedScreen screen{QSize(1280, 1024)};
    testsupport::RecordingResultsChart compareChart;
    RecordingSessionActions actions;
    polling::SettingsFlags settingsFlags;
    polling::NeighbourWindows neighbours;
    polling::LoadedWindows loadedWindows;
    QStringList hookCalls;
};

} // namespace bartest
