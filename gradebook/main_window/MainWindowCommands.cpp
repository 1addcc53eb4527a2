/*
 * Carries out what the user clicks in the main window: it resolves a grid column to a session
 * number, opens the dialogs, and passes exit and return on to hooks. Commands that take a column
 * go through sessionOfColumn first and stop when it gives nothing. Those that may change logs,
 * reload the course or leave the window call leaveSetScores and stop on false. Scoring for the
 * dialog works on a separate session copy, while a header click runs a SessionEditor on the shared
 * state.
 */
#include "gradebook/main_window/MainWindowCommands.h"

#include "gradebook/course_data/CourseFiles.h"
#include "gradebook/course_data/Scoring.h"
#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/SessionEditor.h"
#include "gradebook/main_window/UnregisteredStudents.h"

#include "foundation/ContextHelp.h"
#include "foundation/Text.h"

#include <utility>

namespace gradebook {

MainWindowCommands::MainWindowCommands(GradebookState& state, GradebookServices& services, Windows windows,
                                       Hooks hooks)
    : state_(state), services_(services), windows_(windows), hooks_(std::move(hooks))
{
}

void MainWindowCommands::attachWindow(CourseGridView& grid, SessionScrollBar& sessionScrollBar)
{
    grid_ = &grid;
    sessionScrollBar_ = &sessionScrollBar;
}

void MainWindowCommands::detachWindow()
{
    grid_ = &noGrid_;
    sessionScrollBar_ = &noScrollBar_;
}

std::optional<int> MainWindowCommands::sessionOfColumn(int column) const
{
    if (column < 0 || column > 3)
        return std::nullopt;
    // Sessions count from 1 and columns from 0: page number 4 and column 2 give session 7.
    const int k = state_.window.pageNumber + column + 1;
    // The kSessions bound holds even if sessionCount were larger, since the result is used
    // unchecked as an index into the title and file name arrays.
    if (k < 1 || k > state_.course.sessionCount || k > CourseData::kSessions)
        return std::nullopt;
    return k;
}

bool MainWindowCommands::leaveSetScores()
{
    if (!windows_.setScores.confirmLeaveSetScores())
        return false;
    windows_.setScores.closeSetScores();
    return true;
}

void MainWindowCommands::setScores(int column)
{
    if (state_.busy.isBusy())
        return;
    const std::optional<int> k = sessionOfColumn(column);
    if (!k)
        return;
    // The open dialog settles its edits before it takes another session; a Cancel keeps it
    // on its own session, and CurrentSessionIndex with it.
    if (!windows_.setScores.confirmLeaveSetScores())
        return;

    state_.window.currentSessionIndex = *k;
    state_.window.currentSessionFile = state_.course.sessionFileNames[static_cast<size_t>(*k)];

    // The log goes into this local object, so the session held in the shared state stays as it is.
    SetScoresSession opened;
    opened.sessionIndex = *k;
    opened.logFile = state_.window.currentSessionFile;
    {
        // The braces lower the guard before the dialog opens; otherwise commands would still be
        // refused at that moment.
        const BusyGuard::Scope busy(state_.busy);
        const QString path = state_.context.sessionDataPath(opened.logFile);
        if (mayReadCourseFile(path, state_.context.courseFolder))
            (void)loadSessionFile(opened.session, state_.registrations, path);
        scoreLoadedSession(opened.session, state_.parameters, state_.awards);
    }
    windows_.setScores.openSetScores(std::move(opened));
}

StudentClickersFields MainWindowCommands::studentClickersFields(const CourseData& course, int row)
{
    const StudentRecord& record = course.row(row);
    StudentClickersFields fields;
    fields.rowNumber = QString::number(row);
    // An ID that starts with '#' is given to the dialog as an empty field: "#12" becomes blank,
    // while "1234" is passed unchanged.
    fields.studentId = record.id.startsWith(u'#') ? QString() : record.id;
    fields.clickerIdText = record.remote;
    fields.clickerIdCaption = record.remote;
    return fields;
}

void MainWindowCommands::editStudent(int row)
{
    // Rows count from 1, so row 0 is refused as well as anything beyond kRows.
    if (state_.busy.isBusy() || row < 1 || row > CourseData::kRows)
        return;
    // Every button of the dialog but Cancel rewrites the logs and reloads the course, and the
    // Set Scores dialog cannot be used while this modal one is open.
    if (!leaveSetScores())
        return;
    windows_.studentClickers.openStudentClickers(studentClickersFields(state_.course, row));
}

void MainWindowCommands::viewUnregistered()
{
    if (state_.busy.isBusy())
        return;
    // The window's Delete rewrites the logs and reloads the course.
    if (!leaveSetScores())
        return;
    // The list is rebuilt on each opening, after Set Scores has closed, so the window starts from
    // the course as it stands now.
    buildUnregisteredStudentList(state_.unregisteredStudents, state_.course, state_.roster, state_.registrations);
    windows_.unregisteredRemotes.openUnregisteredRemotes();
}

std::optional<QString> MainWindowCommands::editSession(int column)
{
    if (state_.busy.isBusy())
        return std::nullopt;
    const std::optional<int> k = sessionOfColumn(column);
    if (!k)
        return std::nullopt;
    const auto slot = static_cast<size_t>(*k);
    state_.window.currentSessionIndex = *k;
    state_.window.currentSessionFile = state_.course.sessionFileNames[slot];

    // The editor lives only for this call, so the lambda's use of this and the references to the
    // current grid and scroll bar cannot outlast it.
    SessionEditor editor(SessionEditor::Services{state_, services_.messages, services_.progress, *grid_,
                                                 *sessionScrollBar_, [this] { return leaveSetScores(); },
                                                 hooks_.saver},
                         state_.window.currentSessionFile, state_.course.sessionTitles[slot]);
    if (hooks_.runSessionEdit)
        hooks_.runSessionEdit(editor);

    // The hook returns after the dialog has closed, so the editor's result is final here. A title
    // of blanks alone gives nothing back, and the stored title then stays unchanged.
    if (!editor.newNameAdded() || foundation::trimBlanks(editor.title()).isEmpty())
        return std::nullopt;
    state_.course.sessionTitles[slot] = editor.title();
    return editor.title();
}

void MainWindowCommands::help(const QString& windowName)
{
    if (state_.busy.isBusy())
        return;
    (void)services_.help.showContextHelp(windowName);
}

void MainWindowCommands::exitProgram()
{
    // The busy test stands first, so the user is not asked about unsaved scores by a command that
    // would be refused anyway.
    if (state_.busy.isBusy() || !leaveSetScores())
        return;
    if (hooks_.exitProgram)
        hooks_.exitProgram();
}

void MainWindowCommands::returnToChooser()
{
    if (state_.busy.isBusy() || !leaveSetScores())
        return;
    if (hooks_.returnToChooser)
        hooks_.returnToChooser();
}

} // namespace gradebook
