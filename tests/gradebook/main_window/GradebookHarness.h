#pragma once

#include "gradebook/main_window/GradebookState.h"

#include "foundation/ContextHelp.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QByteArray>
#include <QList>

namespace gradebooktest {

// The gradebook's state object and platform seams over one temporary course, built afresh
// per test, with helpers that write the course's files.
struct GradebookHarness {
    explicit GradebookHarness(const QString& courseName = QStringLiteral("Physics 101")) : course(courseName)
    {
        // The body runs after all members are built, so the course's folders already exist as
        // values here, while the state still has its default paths.
        state.dataRoot = course.root();
        state.context.courseFolder = course.folder();
        state.context.appFolder = course.root() + QStringLiteral("/app");
    }

    void write(const QString& relative, const QByteArray& bytes) const { course.write(relative, bytes); }
    // A session log L<stamp>.csv whose voters (remote, student) answer `questions` questions
    // with A, each A worth `points`.
    void writeSession(const QString& name, const QList<std::pair<QByteArray, QByteArray>>& voters, double points = 1,
                      const QByteArray& title = QByteArray()) const
    {
        QList<QByteArray> lines;
        for (const auto& [remote, student] : voters)
            lines.append(voterLine(remote, student, "A"));
        // The title goes between the quotes that end the scoring line; the default empty title
        // leaves an empty pair of quotes.
        QByteArray log = makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 1,\"" +
                                     title + "\"",
                                 {QuestionRow{"Q1", {points, 0, 0, 0, 0}}}, lines);
        write(QStringLiteral("SessionData/") + name, log);
    }

    // Members are built in this order and destroyed in reverse. The help, state and services lines
    // take the objects above them, so those must stay declared first.
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    RecordingProgress progress;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    gradebook::GradebookState state{boxes, progress};
    gradebook::GradebookServices services{boxes, desktop, processes, screen, clock, help, progress};
};

} // namespace gradebooktest
