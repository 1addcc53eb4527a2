#pragma once

#include "gradebook/main_window/CommandWindows.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/main_window/MainWindowCommands.h"
#include "gradebook/main_window/SessionEditor.h"

#include "foundation/ContextHelp.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace gradebooktest {

// The Set Scores dialog as the commands reach it: records each opening and answers the
// Save/Discard/Cancel question as the test says.
class RecordingSetScores final : public gradebook::SetScoresWindow {
public:
    struct Opening {
        int sessionIndex = 0;
        QString logFile;
        int questionCount = 0;
        double maxPoints = 0; // record 0's, set by scoring
        bool operator==(const Opening&) const = default;
    };

    void openSetScores(gradebook::SetScoresSession session) override
    {
        openings.append({session.sessionIndex, session.logFile, session.session.questionCount,
                         session.session.question(0).maxPoints});
    }
    [[nodiscard]] bool confirmLeaveSetScores() override
    {
        ++confirms;
        return mayLeave;
    }
    void closeSetScores() override { ++closes; }

    bool mayLeave = true;
    QList<Opening> openings;
    int confirms = 0;
    int closes = 0;
};

class RecordingStudentClickers final : public gradebook::StudentClickersWindow {
public:
    void openStudentClickers(const gradebook::StudentClickersFields& fields) override { openings.append(fields); }
    QList<gradebook::StudentClickersFields> openings;
};

// Records each opening with the unregistered students list as the window found it.
class RecordingUnregisteredRemotes final : public gradebook::UnregisteredRemotesWindow {
public:
    explicit RecordingUnregisteredRemotes(const gradebook::GradebookState& state) : state_(state) {}
    void openUnregisteredRemotes() override { listsSeen.push_back(state_.unregisteredStudents.entries); }
    std::vector<std::vector<gradebook::UnregisteredStudentRecord>> listsSeen;

private:
    const gradebook::GradebookState& state_;
};

// hscrlSession: Min 0, Max the session count less 4, visible with more than four sessions; a
// new value is kept inside Min..Max and, while the bar is visible, becomes nPageNo and redraws
// the grid, as the window's handler does.
class RecordingScrollBar final : public gradebook::SessionScrollBar {
public:
    RecordingScrollBar(gradebook::GradebookState& state, gradebook::CourseGridView& grid) : state_(state), grid_(grid) {}
    [[nodiscard]] int value() const override { return value_; }
    [[nodiscard]] int minimum() const override { return 0; }
    [[nodiscard]] int maximum() const override { return std::max(0, state_.course.sessionCount - 4); }
    void setValue(int value) override
    {
        value_ = std::clamp(value, minimum(), maximum());
        values.append(value_);
        if (state_.course.sessionCount > 4) {
            state_.window.pageNumber = value_;
            grid_.updateTable();
        }
    }
    // What the window's bar shows when a test puts the grid on a page.
    void showPage(int page)
    {
        value_ = page;
        state_.window.pageNumber = page;
    }

    QList<int> values;

private:
    gradebook::GradebookState& state_;
    gradebook::CourseGridView& grid_;
    int value_ = 0;
};

// A grid that also notes whether the busy guard was up at each redraw.
class BusyProbeGrid final : public gradebook::CourseGridView {
public:
    explicit BusyProbeGrid(gradebook::GradebookState& state) : state_(state) {}
    void clearTable() override { calls.append(QStringLiteral("ClearTable")); }
    void updateTable() override
    {
        calls.append(QStringLiteral("UpdateTable"));
        busyAtRedraw.append(state_.busy.isBusy());
    }
    [[nodiscard]] int displayNameIndex() const override { return 1; }
    void setPaging(const gradebook::GridPaging& value) override
    {
        paging = value;
        // The course load's paging moves the bar: the last page of the sessions.
        state_.window.pageNumber = value.pageNumber;
    }

    QStringList calls;
    QList<bool> busyAtRedraw;
    gradebook::GridPaging paging;

private:
    gradebook::GradebookState& state_;
};

// The state object, its services and the commands on one temporary course, with recording
// fakes for every window the commands open.
struct CommandsFixture {
    CommandsFixture()
    {
        state.context.courseFolder = course.folder();
        state.context.appFolder = course.path(QStringLiteral("app"));
        commands.attachWindow(grid, scrollBar);
    }

    void writeLog(const QString& name, const QByteArray& bytes) const
    {
        course.write(QStringLiteral("SessionData/") + name, bytes);
    }
    [[nodiscard]] QByteArray readLog(const QString& name) const
    {
        return course.read(QStringLiteral("SessionData/") + name);
    }
    void registerRemotes(const QByteArray& remoteIdCsv)
    {
        course.write(QStringLiteral("SessionData/RemoteID.csv"), remoteIdCsv);
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
    }
    // Loads the course as the main window's open does.
    void loadCourse()
    {
        gradebook::CourseServices courseServices = state.courseServices(progress, boxes, grid);
        gradebook::loadCourseSessions(courseServices);
        grid.calls.clear();
        grid.busyAtRedraw.clear();
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    RecordingProgress progress;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{course.path(QStringLiteral("app")), QString()}};
    gradebook::GradebookState state{boxes, progress};
    gradebook::GradebookServices services{boxes, desktop, processes, screen, clock, help, progress};

    BusyProbeGrid grid{state};
    RecordingScrollBar scrollBar{state, grid};
    RecordingSetScores setScores;
    RecordingStudentClickers studentClickers;
    RecordingUnregisteredRemotes unregisteredRemotes{state};
    // What the rename dialog does with the editor; nothing (as if closed at once) by default.
    std::function<void(gradebook::SessionEditor&)> sessionEdit;
    foundation::WholeFileSaver saver;
    int exits = 0;
    int returns = 0;

    gradebook::MainWindowCommands commands{
        state, services, {setScores, studentClickers, unregisteredRemotes},
        gradebook::MainWindowCommands::Hooks{
            [this](gradebook::SessionEditor& editor) {
                if (sessionEdit)
                    sessionEdit(editor);
            },
            [this] { ++exits; }, [this] { ++returns; },
            [this](const QString& path, const foundation::DeviceWriter& writer) {
                return saver ? saver(path, writer) : foundation::saveWholeFile(path, writer);
            }}};
};

} // namespace gradebooktest
