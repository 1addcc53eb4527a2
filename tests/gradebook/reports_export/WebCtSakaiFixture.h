#pragma once

#include "gradebook/main_window/GradebookState.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include "foundation/FileResult.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace webctsakaitest {

// A golden file of the WebCT and Sakai exports.
inline QByteArray golden(const char* name)
{
    return reportsexporttest::goldenFile("webct-sakai", name);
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

// A golden export's row: Export All or Export Selected, with Lectorbridge and its settings
// installed or the program alone (the upload start needs only the program).
struct GoldenRow {
    const char* name;
    bool all;
    bool lectorbridge;
    const char* golden;
};

// A failing device's row: the bytes it takes before it fails.
struct FailRow {
    const char* name;
    qint64 limit;
};

// Runs one export of the golden course and checks the file, the one confirmation and the
// upload start.
template <typename Export>
void expectGoldenExport(const GoldenRow& row, const QString& wroteText, Export exportGrades)
{
    GoldenCourse fx;
    if (row.lectorbridge)
        fx.installLectorbridge();
    else
        fx.install(QStringLiteral("lectorbridge"));
    fx.choose(row.all);
    exportGrades(fx);
    EXPECT_EQ(fx.course.read(QStringLiteral("UploadFile.csv")), golden(row.golden));
    EXPECT_EQ(fx.boxes.shown(), QList<platform::MessageRequest>{{wroteText}});
    EXPECT_EQ(fx.processes.starts(), fx.uploadStart());
}

// A folder stands where the upload file goes: the frame's message, and no upload started.
template <typename Exporter, typename Export>
void expectLockedTargetReported(Export exportGrades)
{
    GoldenCourse fx;
    fx.choose(true);
    fx.install(QStringLiteral("lectorbridge"));
    ASSERT_TRUE(QDir(fx.course.folder()).mkdir(QStringLiteral("UploadFile.csv")));
    Exporter exporter(fx.state, fx.boxes, fx.processes);
    exportGrades(exporter);
    EXPECT_EQ(fx.boxes.texts(), QStringList{exporter.frame().uploadSaveFailedText(QStringLiteral("UploadFile.csv"))});
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// A write onto a failing device reports the device's error.
inline void expectDeviceFailure(const foundation::FileResult& result)
{
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QLatin1String(testsupport::FailingDevice::kError)));
}

} // namespace webctsakaitest
