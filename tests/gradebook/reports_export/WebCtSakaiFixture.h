#pragma once

#include "gradebook/main_window/GradebookState.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace webctsakaitest {

// A golden file of the WebCT and Sakai exports.
inline QByteArray golden(const char* name)
{
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/reports_export/webct-sakai/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return "missing golden file " + QByteArray(name);
    return file.readAll();
}

// The roster's entries in slot order, as "ID|first|last".
inline QStringList rosterEntries(const gradebook::RosterTable& roster)
{
    QStringList entries;
    for (int slot = 0; slot < roster.rosterCount(); ++slot) {
        const gradebook::RosterRecord& entry = roster.at(slot);
        entries.append(entry.studentId + u'|' + entry.firstName + u'|' + entry.lastName);
    }
    return entries;
}

inline QStringList boxTitles(const testsupport::ScriptedMessageBoxes& boxes)
{
    QStringList titles;
    for (const platform::MessageRequest& request : boxes.shown())
        titles.append(request.title);
    return titles;
}

// A roster of `count` students for the capacity tests, "header" then one line per student.
inline QByteArray manyStudents(const QByteArray& header, int count, const char* lineEnd)
{
    QByteArray text = header + lineEnd;
    for (int n = 1; n <= count; ++n)
        text += "s" + QByteArray::number(n) + ",\"Last" + QByteArray::number(n) + ", First\"" + lineEnd;
    return text;
}

// The course the golden exports are worked out from: three sessions offering 10, 7.5 and
// 2.375 points, the third titled with a comma; five grid rows (s100, S200 in another case, a
// remote of nobody, s400 who is in no roster file, s500 who never voted); the roster files
// name s100, s200, s300 (no grid row) and s500.
struct GoldenCourse : reportsexporttest::ExportFixture {
    GoldenCourse()
    {
        using gradebooktest::QuestionRow;
        gradebook::CourseData& data = state.course;
        data.sessionCount = 3;
        const char* logs[] = {"L2309011000.csv", "L2309081000.csv", "L2309151000.csv"};
        for (int k = 1; k <= 3; ++k)
            data.sessionFileNames[static_cast<size_t>(k)] = QString::fromLatin1(logs[k - 1]);
        data.sessionTitles[1] = QStringLiteral("Quiz 1");
        data.sessionTitles[2] = QStringLiteral("Quiz 2");
        data.sessionTitles[3] = QStringLiteral("Lab, week 3");
        const QByteArray scoring =
            "Scoring,  Performance = -1, Participation = 0, Min Reply = 1, Min Correct = 1,\"\"";
        course.write(QStringLiteral("SessionData/L2309011000.csv"),
                     gradebooktest::makeLog(scoring, {QuestionRow{"Q1", {4, 0, 0, 0, 0}}, QuestionRow{"Q2", {0, 6, 0, 0, 0}}},
                                            {}));
        course.write(QStringLiteral("SessionData/L2309081000.csv"),
                     gradebooktest::makeLog(scoring, {QuestionRow{"Q1", {7.5, 0, 0, 0, 0}}}, {}));
        course.write(QStringLiteral("SessionData/L2309151000.csv"),
                     gradebooktest::makeLog(scoring, {QuestionRow{"Q1", {2.375, 0, 0, 0, 0}}}, {}));

        addRow(QStringLiteral("s100"), {15.5, 8, 7.5, 0}, {true, true, false});
        addRow(QStringLiteral(" S200 "), {12.125, 10, 0, 2.125}, {true, false, true});
        addRow(QStringLiteral("#1A2B3C"), {4, 4, 0, 0}, {true, false, false});
        addRow(QStringLiteral("s400"), {9, 9, 0, 0}, {true, false, false});
        addRow(QStringLiteral("s500"), {0, 0, 0, 0}, {false, false, false});

        course.write(QStringLiteral("class.txt"), golden("class.txt"));
        course.write(QStringLiteral("sakaigradebook.csv"), golden("sakaigradebook.csv"));
    }

    void addRow(const QString& id, std::array<double, 4> scores, std::array<bool, 3> voted)
    {
        gradebook::StudentRecord& row = state.course.row(++state.course.studentCount);
        row.id = id;
        for (size_t k = 0; k < 4; ++k)
            row.score[k] = scores[k];
        for (size_t k = 0; k < 3; ++k)
            row.voted[k + 1] = voted[k];
    }

    void installLectorbridge() const
    {
        install(QStringLiteral("lectorbridge"));
        install(QStringLiteral("Lectorbridge.xml"));
    }

    // Export All, or Export Selected of sessions 1 and 3.
    void choose(bool all)
    {
        state.window.fullUpload = all;
        if (!all) {
            state.window.sessionExportFlags[1] = 1;
            state.window.sessionExportFlags[3] = 1;
        }
    }

    [[nodiscard]] QList<testsupport::RecordingProcesses::Start> uploadStart() const
    {
        return {{appPath(QStringLiteral("lectorbridge")), {QStringLiteral("upload")}}};
    }
};

} // namespace webctsakaitest
