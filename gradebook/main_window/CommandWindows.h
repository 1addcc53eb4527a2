#pragma once

#include "gradebook/course_data/SessionModel.h"

#include <QString>

namespace gradebook {

// The windows the main window's commands open, as the commands see them. The program object
// connects each to its window; tests put recording fakes in their place.

// The Set Scores dialog's own session: the dialog works on this copy, so no other command
// can change what it shows, and Set and Close writes only this log.
struct SetScoresSession {
    int sessionIndex = 0;  // the grid's session column k, 1..99
    QString logFile;       // L<yyMMddHHmm>.csv, no folder
    LoadedSession session; // read from that log and scored
};

// The Set Scores dialog (frmSetSessionScoring, or frmSetScr_120DPI in the 120-DPI layout).
class SetScoresWindow {
public:
    virtual ~SetScoresWindow() = default;
    // Shows the dialog without waiting for it, above the main window, on this session with
    // question 1 refreshed. A dialog already open takes the new session.
    virtual void openSetScores(SetScoresSession session) = 0;
    // Asked before another Set Scores button, a command that rewrites logs or reloads the
    // course, and leaving the program. With unsaved edits the dialog asks Save, Discard or
    // Cancel: Save writes its log (a failed write keeps the dialog and its edits and answers
    // false), Discard drops the edits, Cancel answers false. Without edits, or when the dialog
    // is not open, true at once.
    [[nodiscard]] virtual bool confirmLeaveSetScores() = 0;
    // Closes the dialog without saving; nothing when it is not open.
    virtual void closeSetScores() = 0;
};

// What the student clickers dialog is given before it shows.
struct StudentClickersFields {
    QString rowNumber;        // lbliStudent: the StudentTable row as decimal text
    QString studentId;        // TxtStudentID: the row's ID, blank for a "#" row
    QString clickerIdText;    // txtClickerId: the row's Remote
    QString clickerIdCaption; // lblClickerID: the same Remote

    bool operator==(const StudentClickersFields&) const = default;
};

// The student clickers dialog (frmEditStudent).
class StudentClickersWindow {
public:
    virtual ~StudentClickersWindow() = default;
    // Shows the dialog modally with these fields and unloads it when it closes. The dialog
    // saves the registrations, rewrites the logs and reloads the course itself.
    virtual void openStudentClickers(const StudentClickersFields& fields) = 0;
};

// The unregistered remotes window (frmGhostRemote) and its companions.
class UnregisteredRemotesWindow {
public:
    virtual ~UnregisteredRemotesWindow() = default;
    // Shows the window modally with its tab of unregistered remotes marked as the one shown
    // (CmdUnRegisteredClickers disabled); when it closes, unloads it together with
    // frmUnRegisteredStudents, frmFilterGhostRemote and frmViewRegisteredStudents. The
    // window reads the state's UnregisteredStudentList, which the command has just rebuilt.
    virtual void openUnregisteredRemotes() = 0;
};

// The main window's session scroll bar (hscrlSession) as the rename dialog puts it back after
// a rewrite or a reload. Setting the value runs the bar's own handler: while the bar is
// visible, nPageNo takes the value and the grid is redrawn.
class SessionScrollBar {
public:
    virtual ~SessionScrollBar() = default;
    [[nodiscard]] virtual int value() const = 0;
    [[nodiscard]] virtual int minimum() const = 0;
    [[nodiscard]] virtual int maximum() const = 0;
    virtual void setValue(int value) = 0;
};

} // namespace gradebook
