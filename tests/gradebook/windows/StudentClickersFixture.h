#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/GradebookState.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

namespace gradebooktest {

inline const QString kClickersFirstLog = QStringLiteral("L1009211430.csv");
inline const QString kClickersSecondLog = QStringLiteral("L1009281430.csv");
inline const QString kRemoteIds = QStringLiteral("SessionData/RemoteID.csv");

// The clickers course: S001 holds 1A2B3C0D (voted in week 1) and 3C4D5E2F (voted in week 2);
// AB12CD74 and 2C3D4E5F voted in both weeks and belong to nobody.
inline QByteArray clickersFixture(const QString& name)
{
    return fixtureBytes(QStringLiteral("gradebook/clickers/") + name);
}

// The gradebook's state with the clickers course opened as the main window opens it.
struct StudentClickersFixture {
    StudentClickersFixture()
    {
        state.context.courseFolder = course.folder();
        course.write(QStringLiteral("SessionData/") + kClickersFirstLog, clickersFixture(kClickersFirstLog));
        course.write(QStringLiteral("SessionData/") + kClickersSecondLog, clickersFixture(kClickersSecondLog));
        course.write(kRemoteIds, clickersFixture(QStringLiteral("RemoteID.csv")));
        state.registrations.loadRemoteIdFile(state.context.remoteIdPath());
        gradebook::CourseServices services = state.courseServices(progress, boxes, grid);
        gradebook::loadCourseSessions(services);
        progress.messages.clear();
        grid.calls.clear();
    }

    [[nodiscard]] QByteArray readLog(const QString& name) const
    {
        return course.read(QStringLiteral("SessionData/") + name);
    }
    [[nodiscard]] int rowOf(const QString& id) const
    {
        for (int r = 1; r <= state.course.studentCount; ++r) {
            if (state.course.row(r).id == id)
                return r;
        }
        return 0;
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    RecordingProgress progress;
    gradebook::GradebookState state{boxes, progress};
    RecordingGrid grid;
};

} // namespace gradebooktest
