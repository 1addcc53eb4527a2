#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/windows/GhostRemotesPage.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QFile>

namespace gradebooktest {

// The gradebook's state over one temporary course, with the seams the remote windows use.
struct GhostFixture {
    GhostFixture() { state.context.courseFolder = course.folder(); }

    // A "#" row (an unregistered remote) or a student row of the table, with its term total.
    void addRow(const QString& id, double total, const QString& remote = QString())
    {
        gradebook::StudentRecord& row = state.course.row(++state.course.studentCount);
        row.id = id;
        row.remote = remote;
        row.score[0] = total;
    }

    [[nodiscard]] gradebook::GhostRemotesPage::Services services()
    {
        return {state, boxes, clock, progress, grid, saver};
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FakeClock clock;
    RecordingProgress progress;
    RecordingGrid grid;
    gradebook::GradebookState state{boxes, progress};
    foundation::WholeFileSaver saver;
};

// The bytes of a golden file under tests/data/gradebook/windows.
inline QByteArray windowsGolden(const QString& name)
{
    return fixtureBytes(QStringLiteral("gradebook/windows/") + name);
}

// A saver that fails every write with a known reason.
inline foundation::FileResult failingSave(const QString&, const foundation::DeviceWriter&)
{
    return foundation::FileResult::failure(QStringLiteral("No space left on device"));
}

} // namespace gradebooktest
