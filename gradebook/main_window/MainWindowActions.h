#pragma once

#include <QString>

#include <optional>

namespace gradebook {

// What the main window's controls run. The window (either layout) calls these with the
// positions it resolved; the commands reach the window back through CourseGridView and the
// state object's MainWindowState.
class MainWindowActions {
public:
    virtual ~MainWindowActions() = default;

    // cmdEdit(column): the Set Scores dialog of session nPageNo + column + 1.
    virtual void setScores(int column) = 0;
    // lblStudentName click on a name that is not blank: the student clickers dialog of
    // StudentTable row `row` (vscrlStudent's value + the label's index).
    virtual void editStudent(int row) = 0;
    // CmdViewAll ("$"): the unregistered remotes and students.
    virtual void viewUnregistered() = 0;
    // A click on the header of column `column`: the session rename and remove dialog of
    // session nPageNo + column + 1. The new title when one was entered, for the header's
    // caption; the commands have stored it already.
    virtual std::optional<QString> editSession(int column) = 0;
    // chkExport(column) clicked by the user (never while the grid redraws).
    virtual void exportFlagClicked(int column, bool ticked) = 0;
    virtual void exportAll() = 0;
    virtual void exportSelected() = 0;
    // CmdSessionSummaryReport: RunHtmlReports.
    virtual void runReports() = 0;
    // CmdSyncWebRegn.
    virtual void syncWebRegistrations() = 0;
    // cmdHelp and F1: the window's context help under its name.
    virtual void help(const QString& windowName) = 0;
    // CmdExitApp and the close box: the program ends at once.
    virtual void exitProgram() = 0;
    // cmdReturn (DEBUG only): the main window goes and the course chooser comes back.
    virtual void returnToChooser() = 0;
};

} // namespace gradebook
