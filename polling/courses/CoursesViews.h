#pragma once

#include <QString>
#include <QtGlobal>

// What the receiver, poll-control and start-up code asks of the course, roster and
// registration windows. The windows implement these interfaces. satelliteMode is program
// state, not a window's, and is not here; the permanent registrations' updateClickerIdFile
// and registeredCount live with the registration tables.

namespace polling {

// frmRegister, the roll-call registration window.
class RollCallWindow {
public:
    virtual ~RollCallWindow() = default;

    [[nodiscard]] virtual bool isVisible() const = 0;
    // Shown not modal (a right mouse press on the bar's vote count).
    virtual void setVisible(bool visible) = 0;
    virtual void unload() = 0;

    // One key press (answer code 1 to 6) of a remote during roll call; nothing is reported.
    virtual void registerStudent(qint16 vote, qint32 remoteId) = 0;
    // The caption of the hidden label lblRegStatus, which the receiver's display mirrors.
    [[nodiscard]] virtual QString registrationStatusText() const = 0;
    // Its start button's text (cmdStart) and its scrolling timer (tmrScroll, 10 ms).
    virtual void setStartButtonText(const QString& text) = 0;
    virtual void setScrollTimerEnabled(bool enabled) = 0;
};

// frmNewRemoteID, the modal remote-ID dialog.
class RemoteIdDialog {
public:
    virtual ~RemoteIdDialog() = default;

    [[nodiscard]] virtual bool isVisible() const = 0;
    // The ID box txtRemoteID (at most 8 characters).
    [[nodiscard]] virtual QString remoteIdText() const = 0;
    virtual void setRemoteIdText(const QString& text) = 0;
    // Its Roll Call button cmdReg; the welcome window hides it.
    virtual void setRollCallButtonVisible(bool visible) = 0;
    // Loads, shows modally and unloads the dialog; returns when it has closed.
    virtual void showModal() = 0;
};

// The course's roster and registrations.
class RosterLoading {
public:
    virtual ~RosterLoading() = default;

    // Loads RemoteID.csv and the roster of the course's course-management system; a missing
    // roster file is reported once per course.
    virtual void loadRoster() = 0;
    // Renames roster files ending in ".txt.txt" to ".txt".
    virtual void fixRosterFileNames() = 0;
};

} // namespace polling
