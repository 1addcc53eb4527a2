/*
 * Builds a Set Scores model on a temporary course folder, with scripted message boxes, a recording
 * grid and hooks for pictures and saving, so that a test can drive the model without a window.
 * Logs are written under SessionData, loadCourse brings them into the shared state, and the model
 * then opens one by its grid column and file name. The order matters: a log has to be written
 * before loadCourse, and columnOf finds it only afterwards. Tests steer the hooks through
 * readablePictures and failWritesAfter, which are looked at on each call.
 */
#pragma once

#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/main_window/GradebookState.h"
#include "gradebook/windows/SetScoresModel.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QSet>

namespace gradebooktest {

inline const QString kLog = QStringLiteral("L1009281430.csv");
inline const QString kSecondLog = QStringLiteral("L1009300900.csv");

// Two questions and two voters: "1A2B3C" (no name, registered to nobody) answered C then B,
// "4D5E6F" (named S2) answered A and nothing.
inline QByteArray twoQuestionLog()
{
    QByteArray log = makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply =  2 , Min Correct =  0 ,\"Week 3\"",
                   {{"Capital", {0, 0, 1, 0, 0}}, {"Don't panic", {0, 1, 0, 0, 0}}},
                   {voterLine("1A2B3C", "", "CB"), voterLine("4D5E6F", "\"S2\"", "A-")});
    // The counts of the header, as the polling program wrote them.
    log.replace("Response A,,, 0 ,", "Response A,,, 1 ,");
    log.replace("Response C,,, 0 ,", "Response C,,, 1 ,");
    // The longer pattern reaches past the first question's number to the second one's: B got no
    // vote on question 1 and one vote on question 2, so only the last 0 becomes 1.
    log.replace("Response B,,, 0 ,0 ,,,,, 0 ,", "Response B,,, 0 ,0 ,,,,, 1 ,");
    return log;
}

// The gradebook's state with one course, and a Set Scores model on it.
struct SetScoresFixture {
    SetScoresFixture()
    {
        state.context.courseFolder = course.folder();
        state.course.courseDisplayName = QStringLiteral("Physics 101");
    }

    void writeLog(const QString& name, const QByteArray& bytes) const
    {
        course.write(QStringLiteral("SessionData/") + name, bytes);
    }
    [[nodiscard]] QByteArray readLog(const QString& name) const
    {
        return course.read(QStringLiteral("SessionData/") + name);
    }
    // The course as the main window opens it.
    void loadCourse()
    {
        gradebook::CourseServices services = state.courseServices(progress, boxes, grid);
        gradebook::loadCourseSessions(services);
    }
    // The session's column in the grid.
    [[nodiscard]] int columnOf(const QString& log) const
    {
        // Session columns start at 1, which leaves 0 free to mean that no loaded session has this
        // log.
        for (int k = 1; k <= state.course.sessionCount; ++k) {
            if (state.course.sessionFileNames[static_cast<size_t>(k)] == log)
                return k;
        }
        return 0;
    }
    [[nodiscard]] const gradebook::StudentRecord* rowOf(const QString& id) const
    {
        for (int r = 1; r <= state.course.studentCount; ++r) {
            if (state.course.row(r).id == id)
                return &state.course.row(r);
        }
        return nullptr;
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    RecordingProgress progress;
    // Members are built in the order they are declared. This one takes boxes and progress, and the
    // model takes state and grid as well, so what is used must stay above its user.
    gradebook::GradebookState state{boxes, progress};
    RecordingGrid grid;
    QSet<int> readablePictures; // the questions whose picture decodes
    QList<int> pictureReads;
    qint64 failWritesAfter = -1; // a write fails after this many bytes; -1 writes the file
    // The hooks capture this, so the fixture must stay at the address where it was built.
    gradebook::SetScoresModel model{state, boxes, progress, grid,
                                    gradebook::SetScoresModel::Hooks{[this](int question, const QString&) {
                                                                         pictureReads.append(question);
                                                                         return readablePictures.contains(question);
                                                                     },
                                                                     {},
                                                                     [this](const QString& path,
                                                                            const foundation::DeviceWriter& writer) {
                                                                         if (failWritesAfter < 0)
                                                                             return foundation::saveWholeFile(path, writer);
                                                                         // The writer runs against a device in place of the
                                                                         // file, so on this path the hook leaves the log on
                                                                         // disk untouched.
                                                                         testsupport::FailingDevice device(failWritesAfter);
                                                                         return writer(device);
                                                                     }}};
};

} // namespace gradebooktest
