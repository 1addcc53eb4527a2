#pragma once

#include "gradebook/main_window/CommandWindows.h"
#include "gradebook/main_window/ExportCommands.h"
#include "gradebook/main_window/MainWindowActions.h"
#include "gradebook/main_window/MainWindowCommands.h"
#include "gradebook/main_window/widgets/MainWindow.h"
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/widgets/CourseReportsExport.h"
#include "gradebook/web_sync/widgets/WebSyncSubsystem.h"

#include <QPointer>

#include <memory>

namespace gradebook {

class GradebookProgram;
class SetScoresDialog;

// The main window's controls, handed to the two command classes. A command that rewrites the
// logs or reloads the course lets the Set Scores dialog settle its edits first; exports and
// reports run beside it.
class CourseActions final : public MainWindowActions {
public:
    CourseActions(GradebookState& state, MainWindowCommands& commands, ExportCommands& exports)
        : state_(state), commands_(commands), exports_(exports) {}

    void setScores(int column) override { commands_.setScores(column); }
    void editStudent(int row) override { commands_.editStudent(row); }
    void viewUnregistered() override { commands_.viewUnregistered(); }
    std::optional<QString> editSession(int column) override { return commands_.editSession(column); }
    void exportFlagClicked(int column, bool ticked) override { exports_.exportFlagClicked(column, ticked); }
    void exportAll() override { exports_.exportAll(); }
    void exportSelected() override { exports_.exportSelected(); }
    void runReports() override { exports_.runReports(); }
    void syncWebRegistrations() override;
    void help(const QString& windowName) override { commands_.help(windowName); }
    void exitProgram() override { commands_.exitProgram(); }
    void returnToChooser() override { commands_.returnToChooser(); }

private:
    GradebookState& state_;
    MainWindowCommands& commands_;
    ExportCommands& exports_;
};

// The Set Scores dialog of the open main window, made at the first Set Scores button and kept
// beside the window until it goes.
class SetScoresHost final : public SetScoresWindow {
public:
    SetScoresHost(GradebookState& state, GradebookServices& services, MainLayout layout)
        : state_(state), services_(services), layout_(layout) {}
    ~SetScoresHost() override;
    Q_DISABLE_COPY_MOVE(SetScoresHost)

    // The main window the dialog redraws and stays beside.
    void attach(MainWindow& window) { window_ = &window; }

    void openSetScores(SetScoresSession session) override;
    [[nodiscard]] bool confirmLeaveSetScores() override;
    void closeSetScores() override;

    [[nodiscard]] SetScoresDialog* dialog() const;

private:
    GradebookState& state_;
    GradebookServices& services_;
    MainLayout layout_;
    MainWindow* window_ = nullptr;
    QPointer<QWidget> dialog_;
};

// The student clickers dialog over the open main window, shown modally.
class StudentClickersHost final : public StudentClickersWindow {
public:
    StudentClickersHost(GradebookState& state, GradebookServices& services) : state_(state), services_(services) {}
    void attach(MainWindow& window) { window_ = &window; }
    void openStudentClickers(const StudentClickersFields& fields) override;

private:
    GradebookState& state_;
    GradebookServices& services_;
    MainWindow* window_ = nullptr;
};

// The unregistered remotes window and its companions over the open main window.
class UnregisteredRemotesHost final : public UnregisteredRemotesWindow {
public:
    UnregisteredRemotesHost(GradebookState& state, GradebookServices& services) : state_(state), services_(services) {}
    void attach(MainWindow& window) { window_ = &window; }
    void openUnregisteredRemotes() override;

private:
    GradebookState& state_;
    GradebookServices& services_;
    MainWindow* window_ = nullptr;
};

// The parts the main window's commands work with, made before the window so that they
// outlive it.
struct CourseWindowParts {
    CourseWindowParts(GradebookProgram& program, MainLayout layout);

    MainWindow* window = nullptr; // set once the window is made
    CmsRosterIntake rosterIntake;
    CourseReportsExport reportsExport;
    WebSyncSubsystem webSync;
    StudentClickersHost studentClickers;
    UnregisteredRemotesHost unregisteredRemotes;
    SetScoresHost setScores;
    MainWindowCommands commands;
    ExportCommands exports;
    CourseActions actions;
};

// The gradebook's main window with its commands and the windows they open: what the program
// object shows once a course is chosen.
class CourseWindow final : private CourseWindowParts, public MainWindow {
public:
    CourseWindow(GradebookProgram& program, MainLayout layout);
    ~CourseWindow() override;
    Q_DISABLE_COPY_MOVE(CourseWindow)

    // The program's main window factory: the window with the chosen course opened, not yet
    // shown; the progress window bears its icon meanwhile.
    [[nodiscard]] static std::unique_ptr<QWidget> openCourseWindow(GradebookProgram& program, MainLayout layout);

    [[nodiscard]] MainWindowCommands& commands() { return CourseWindowParts::commands; }
    [[nodiscard]] SetScoresHost& setScoresHost() { return CourseWindowParts::setScores; }

private:
    class ScrollBar;
    std::unique_ptr<ScrollBar> scrollBar_;
};

} // namespace gradebook
