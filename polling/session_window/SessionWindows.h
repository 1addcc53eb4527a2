#pragma once

#include "polling/model/TwipsRect.h"

#include <QString>


// What the session start-up, the settings round trip, the pop-up menu and the exit ask of the
// command bar and the welcome window beyond the poll's own needs (PollViews.h), and what those
// windows ask of the program in return. The windows implement the window interfaces; the
// program's start-up and exit logic implement SessionActions. Positions are in twips, as
// SCREENMASTER.INI keeps them.

namespace polling {

// A top-level window's frame (outer size) in twips.
using TwipsFrame = TwipsRect;

// frmCommand as the start-up, the settings round trip and the exit see it.
class CommandBarWindow {
public:
    virtual ~CommandBarWindow() = default;

    // The round buttons' first looks, given before the first layout.
    virtual void applyInitialLooks() = 0;
    // The LARGE and SMALL layouts.
    virtual void growForm() = 0;
    virtual void shrinkForm() = 0;
    // cmdDisplay: Enabled (its text is CommandBarControls::setDisplayText).
    virtual void setDisplayEnabled(bool enabled) = 0;
    // Every round button but cmdLoan in "Trebuchet MS".
    virtual void setBarButtonFonts() = 0;

    [[nodiscard]] virtual TwipsFrame frame() const = 0;
    virtual void setTop(int twips) = 0;
    virtual void setLeft(int twips) = 0;
    // Shown not modal and top-most; hidden.
    virtual void showBar() = 0;
    virtual void hideBar() = 0;
    [[nodiscard]] virtual bool barVisible() const = 0;
};

// frmWelcome as the start-up's welcome loop and the settings see it.
class WelcomeWindow {
public:
    virtual ~WelcomeWindow() = default;

    [[nodiscard]] virtual bool isLoaded() const = 0;
    // Loads it when needed (its Load runs), shows it modally (its Activate runs) and returns when
    // it hid or unloaded itself.
    virtual void showModal() = 0;
    // Hidden, and loaded hidden first when it is not loaded.
    virtual void hideWindow() = 0;
    // Unloaded by the program: this never quits, unlike the window's close box.
    virtual void unload() = 0;
    // lblCourse, the course name that the settings take.
    [[nodiscard]] virtual QString courseName() const = 0;
    // cmdStartSession, pressed by the program only: the web StartSession request.
    virtual void pressStartSession() = 0;
};

// The question dialog's lists, which Start Session and the resume fill.
class QuestionLists {
public:
    virtual ~QuestionLists() = default;
    // Reads the course's QuestionList.csv into the predefined questions.
    virtual void loadQuestionList() = 0;
    // Fills the dialog's title list from them.
    virtual void fillQuestionCombo() = 0;
};

// What the welcome window, the command bar and its pop-up menu ask of the program's start-up and
// exit logic.
class SessionActions {
public:
    virtual ~SessionActions() = default;

    virtual void showSettingsAndPreferences() = 0;
    // The common last step of every settings tab's buttons.
    virtual void applySettingsAndShowCommandBar() = 0;
    virtual void resumeLastSession() = 0;
    // Names the session log when it has no name yet.
    virtual void makeSessionFileName() = 0;
    // The file name of the course's latest session log, or "".
    [[nodiscard]] virtual QString findLatestSessionFile() = 0;
    virtual void performExit(bool checkTimer, bool displayCloseMessage) = 0;
};

// Which neighbours' windows the program has: until a neighbour's windows exist, the buttons and
// menu choices that open them stay disabled.
struct NeighbourWindows {
    bool settings = true;
    bool remoteIdDialog = true;
    bool rollCall = true;
};

} // namespace polling
