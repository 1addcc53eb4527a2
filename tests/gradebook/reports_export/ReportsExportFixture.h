#pragma once

#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/GradebookState.h"

#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace reportsexporttest {

// A test-table row's name as its test's name.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return std::string(row.param.name);
    }
};

// A golden file under tests/data/reports_export/<folder>/; when it is missing, a text naming it,
// which no export writes, so that the comparison fails and says why.
inline QByteArray goldenFile(const char* folder, const char* name)
{
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/reports_export/") + QString::fromLatin1(folder) + u'/' +
               QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return "missing golden file " + QByteArray(folder) + '/' + QByteArray(name);
    return file.readAll();
}

// One open course in the gradebook's state, a program folder for Lectorbridge, and doubles
// for the message boxes and the process starts; built afresh per test.
struct ExportFixture {
    ExportFixture()
    {
        state.context.courseFolder = course.folder();
        state.context.appFolder = app.path();
        QDir(app.path()).mkpath(QStringLiteral("Resources"));
        state.rosterMissingPrompt = kPromptTemplate;
    }

    // A file of the program folder ("lectorbridge", "Resources/Lectorbridge.xml"); the
    // program file is made executable.
    void install(const QString& relative) const
    {
        QFile file(QDir(app.path()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (!relative.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
            ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));
        }
    }
    [[nodiscard]] QString appPath(const QString& relative) const { return QDir(app.path()).filePath(relative); }

    static inline const QString kPromptTemplate = QStringLiteral(
        "You do not have a Blackboard roster in your course folder. A course roster is required before you can upload "
        "your polling results to Blackboard. Would you like to download your course roster now (recommended)?");

    testsupport::TempCourse course;
    QTemporaryDir app;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingProcesses processes;
    gradebook::NullProgress progress;
    gradebook::GradebookState state{boxes, progress};
};

} // namespace reportsexporttest
