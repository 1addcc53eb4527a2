#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/CommandWindows.h"

#include "foundation/SaveFile.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace gradebook {

struct GradebookServices;
struct GradebookState;
class SessionEditor;

// The main window's commands for scores, students, remotes, session titles, help, exit and
// return (the export, report and sync commands are another class's): the methods of
// MainWindowActions of the same names, which the program's MainWindowActions forwards here.
//
// While the state's busy guard is raised every command does nothing; the long steps of these
// commands raise it. A command that rewrites logs or reloads the course, and leaving the
// program, first let the Set Scores dialog settle its unsaved edits.
class MainWindowCommands {
public:
    struct Windows {
        SetScoresWindow& setScores;
        StudentClickersWindow& studentClickers;
        UnregisteredRemotesWindow& unregisteredRemotes;
    };

    struct Hooks {
        // Shows the session rename dialog modally on the editor; returns when it has closed.
        std::function<void(SessionEditor&)> runSessionEdit;
        // Ends the program at once.
        std::function<void()> exitProgram;
        // Unloads the main window and runs the start-up again (the course chooser).
        std::function<void()> returnToChooser;
        foundation::WholeFileSaver saver = {}; // saveWholeFile unless a test gives one
    };

    MainWindowCommands(GradebookState& state, GradebookServices& services, Windows windows, Hooks hooks);
    Q_DISABLE_COPY_MOVE(MainWindowCommands)

    // The open main window: its grid for the course reloads, its session scroll bar. Until a
    // window is attached, reloads draw nothing.
    void attachWindow(CourseGridView& grid, SessionScrollBar& sessionScrollBar);
    void detachWindow();

    // cmdEdit(column): session nPageNo + column + 1 becomes CurrentSessionIndex and
    // CurrentSessionFile; its log is read and scored into the dialog's own copy, and the Set
    // Scores dialog shows it.
    void setScores(int column);
    // A click on a name: the student clickers dialog of StudentTable row `row`.
    void editStudent(int row);
    // "$": the list of unregistered students is rebuilt, then the unregistered remotes window.
    void viewUnregistered();
    // A header click: the rename and remove dialog of session nPageNo + column + 1. The new
    // title, already stored in SessionTitles, when one was saved that is not blank.
    std::optional<QString> editSession(int column);
    // cmdHelp and F1.
    void help(const QString& windowName);
    void exitProgram();
    void returnToChooser();

    // The fields the student clickers dialog is given for a row.
    [[nodiscard]] static StudentClickersFields studentClickersFields(const CourseData& course, int row);

    // What a command that rewrites logs or reloads the course asks first: the Set Scores
    // dialog settles its edits and closes. False when the user cancelled.
    [[nodiscard]] bool leaveSetScores();

private:
    // The session of grid column `column`, or nothing when the column shows none.
    [[nodiscard]] std::optional<int> sessionOfColumn(int column) const;

    GradebookState& state_;
    GradebookServices& services_;
    Windows windows_;
    Hooks hooks_;
    // Stands in for the scroll bar until a window is attached.
    class NoScrollBar final : public SessionScrollBar {
    public:
        [[nodiscard]] int value() const override { return 0; }
        [[nodiscard]] int minimum() const override { return 0; }
        [[nodiscard]] int maximum() const override { return 0; }
        void setValue(int) override {}
    };

    NullCourseGrid noGrid_;
    NoScrollBar noScrollBar_;
    CourseGridView* grid_ = &noGrid_;
    SessionScrollBar* sessionScrollBar_ = &noScrollBar_;
};

} // namespace gradebook
