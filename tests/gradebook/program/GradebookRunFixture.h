// The gradebook as main() builds it, in this process, with only the message boxes and the desktop
// doubled: the fixture of the tests that work the whole program through its windows. Its data
// folder is a temporary one holding the one course "Physics", so that the chooser offers that
// course alone and the teacher's Set and Start opens it. Each test writes the course's files it
// needs before it opens the course, as a class's sessions stand on disk before the teacher starts
// the gradebook.
#pragma once

#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"

#include "tests/support/FileBytes.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace gradebookrun {

class GradebookRun : public ::testing::Test {
protected:
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(coursePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    [[nodiscard]] QString coursePath(const QString& relative) const
    {
        return QDir(root_.path()).filePath(QStringLiteral("Classes/Physics/") + relative);
    }
    [[nodiscard]] QByteArray read(const QString& relative) const { return testsupport::readFile(coursePath(relative)); }

    // The program and user folders are a temporary one too, so that no settings of the computer's
    // own gradebook reach a test, nor a test's settings the next test.
    [[nodiscard]] gradebook::GradebookSetup setup()
    {
        return {.environment = {.arguments = {QStringLiteral("markolin")},
                                .programFolder = program_.path(),
                                .userDataFolder = program_.path(),
                                .environmentValue =
                                    [this](const QString& name) {
                                        return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root_.path() : QString();
                                    }},
                .makeMainWindow = gradebook::CourseWindow::openCourseWindow};
    }

    // The gradebook started, and the course opened from its chooser as the teacher opens it; what
    // the opening asked is left in boxes_, and whether the main window shows is the test's to see.
    void openTheCourse()
    {
        gradebook_ = gradebook::GradebookProgram::launch(boxes_, desktop_, setup(),
                                                         [this](int code) { exitCodes_ << code; });
        auto* list = gradebook_->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        testsupport::click(gradebook_->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
        window_ = gradebook_->mainWindow();
        ASSERT_NE(window_, nullptr);
    }

    QTemporaryDir root_;
    QTemporaryDir program_;
    testsupport::ScriptedMessageBoxes boxes_;
    testsupport::RecordingDesktop desktop_;
    std::unique_ptr<gradebook::GradebookProgram> gradebook_;
    QWidget* window_ = nullptr;
    QList<int> exitCodes_;
};

} // namespace gradebookrun
