// Keys typed at once after the focus moves into a box of the polling program land after the box
// has selected its text, however long the program takes to get to them: a course renamed with
// "102" typed into its number is Physics-102-A, never Physics-02-A, and a setting typed into a
// box of the settings is stored as typed. Each row moves the focus and types while the first key
// already waits behind the focus change (tests/support/TypeAhead.h), then reads what the program
// saved: the course folder's new name, the course's Config.csv.
#include "polling/courses/widgets/AddCourseDialog.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/widgets/SettingsTabWindow.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TypeAhead.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using polling::SettingsLayout;
using polling::SettingsTabId;
using programtest::waitFor;
using testsupport::FocusBy;

QByteArray typeAheadReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------------------------
// The course list's Edit: the three boxes of the course's name.

struct CourseNameRow {
    const char* name;
    FocusBy by;
    const char* from; // the box that has the focus before: where a Tab or Backtab starts
    const char* box;
    const char* typed;
    const char* folder; // the course folder's name after the rename
};

class TypeAheadCourseEdit : public programtest::ProgramHarness, public ::testing::WithParamInterface<CourseNameRow> {};

TEST_P(TypeAheadCourseEdit, RenamesTheCourseToWhatWasTyped)
{
    const CourseNameRow& row = GetParam();
    const QDir classes(QDir(root_.path()).filePath(QStringLiteral("Classes")));
    ASSERT_TRUE(classes.mkpath(QStringLiteral("Physics-101-A/SessionData")));
    std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::CourseListWindow* list = program->courseList();
    ASSERT_NE(list, nullptr);
    auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(courses, nullptr);
    ASSERT_EQ(courses->count(), 1);
    courses->setCurrentRow(0);

    bool typed = false;
    const testsupport::WhenShown<polling::AddCourseDialog> edit(
        QStringLiteral("frmAddNewCourse"),
        [&](polling::AddCourseDialog& dialog) {
            auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(row.box));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(testsupport::activate(dialog));
            testsupport::startFrom(dialog.findChild<QLineEdit*>(QString::fromLatin1(row.from)));
            testsupport::moveFocusAndType(dialog, row.by, *box, QString::fromLatin1(row.typed));
            typed = true;
            dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse"))->click();
        },
        programtest::kProgramPatienceMs, true);
    list->findChild<QPushButton*>(QStringLiteral("cmdRename"))->click();
    ASSERT_TRUE(edit.done());
    EXPECT_TRUE(typed);
    EXPECT_EQ(classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QString::fromLatin1(row.folder)})
        << boxes_.texts().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypeAheadCourseEdit,
    ::testing::Values(
        // The case: Edit, Tab to the number, "102" at once.
        CourseNameRow{"NumberByTab", FocusBy::Tab, "txtCourseName", "txtCourseNumber", "102", "Physics-102-A"},
        CourseNameRow{"SectionByTab", FocusBy::Tab, "txtCourseNumber", "txtSectionNumber", "B2", "Physics-101-B2"},
        CourseNameRow{"NameByBacktab", FocusBy::Backtab, "txtCourseNumber", "txtCourseName", "Chem", "Chem-101-A"},
        CourseNameRow{"NumberByClick", FocusBy::Click, "txtCourseName", "txtCourseNumber", "205", "Physics-205-A"}),
    rowName<CourseNameRow>);

// ---------------------------------------------------------------------------------------------
// The settings' boxes, set for the course from the welcome window before the class.

struct SettingRow {
    const char* name;
    SettingsTabId tab;
    const char* tabButton; // the button of the General tab that shows the row's tab; null: General
    FocusBy by;
    const char* from; // the box that has the focus before
    const char* box;
    const char* typed;
    const char* stored; // the line of Config.csv
};

class TypeAheadSettings : public programtest::ProgramHarness, public ::testing::WithParamInterface<SettingRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics 101/SessionData")));
        startSimulator({QStringLiteral("--class"), QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7")});
    }

    static polling::SettingsTabWindow* tab(polling::ZantavoxProgram& program, SettingsTabId id)
    {
        polling::PollingSession* session = program.session();
        return session ? session->settingsWindows.window(id, SettingsLayout::Normal) : nullptr;
    }
};

TEST_P(TypeAheadSettings, StoresWhatWasTypedForTheCourse)
{
    const SettingRow& row = GetParam();
    std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::ZantavoxProgram& run = *program;
    const auto welcomeVisible = [&run] { return run.session() != nullptr && run.session()->welcome.isVisible(); };
    const auto tabVisible = [&run](SettingsTabId id) {
        polling::SettingsTabWindow* shown = tab(run, id);
        return shown != nullptr && shown->isVisible();
    };
    QString typedText;
    const programtest::StepScript steps(
        {{welcomeVisible,
          [&] { testsupport::click(run.session()->welcome.findChild<QWidget*>(QStringLiteral("cmdSettings"))); }},
         {[&] { return tabVisible(SettingsTabId::General); },
          [&] {
              if (row.tabButton != nullptr)
                  tab(run, SettingsTabId::General)->findChild<QPushButton*>(QString::fromLatin1(row.tabButton))->click();
              polling::SettingsTabWindow* window = tab(run, row.tab);
              ASSERT_NE(window, nullptr);
              ASSERT_TRUE(window->isVisible());
              auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(row.box));
              ASSERT_NE(box, nullptr);
              ASSERT_TRUE(testsupport::activate(*window));
              testsupport::startFrom(window->findChild<QLineEdit*>(QString::fromLatin1(row.from)));
              testsupport::moveFocusAndType(*window, row.by, *box, QString::fromLatin1(row.typed));
              typedText = box->text();
              // Set For Course stores the settings in Config.csv and goes back to the welcome.
              window->findChild<QPushButton*>(QStringLiteral("CmdCourse"))->click();
          }},
         {welcomeVisible, [&] { run.session()->welcome.logic().closeBoxClicked(); }}},
        [&] {
            if (polling::PollingSession* session = run.session()) {
                for (SettingsTabId id : polling::SettingsDialog::kTabOrder)
                    if (polling::SettingsTabWindow* shown = tab(run, id); shown && shown->isVisible())
                        session->settingsDialog.cancel(id);
                if (session->welcome.isVisible())
                    session->welcome.logic().closeBoxClicked();
            }
        });
    polling::CourseListWindow* list = run.courseList();
    ASSERT_NE(list, nullptr);
    auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_EQ(courses->count(), 1);
    courses->setCurrentRow(0);
    list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"))->click();
    ASSERT_TRUE(waitFor([&] { return steps.done() && exitCode_.has_value(); })) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_EQ(typedText, QString::fromLatin1(row.typed)) << "the box's text after the typing";
    const QByteArray stored =
        typeAheadReadFile(QDir(root_.path()).filePath(QStringLiteral("Classes/Physics 101/SessionData/Config.csv")));
    EXPECT_TRUE(stored.contains(row.stored)) << row.stored << "\n" << stored.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypeAheadSettings,
    ::testing::Values(
        SettingRow{"CourseNameByClick", SettingsTabId::General, nullptr, FocusBy::Click, "txtInstructorRemote", "txtCourseName",
                   "Chem", "\"COURSENAME\",\"Chem\",\"\"\r\n"},
        SettingRow{"InstructorRemoteByTab", SettingsTabId::General, nullptr, FocusBy::Tab, "txtCourseName",
                   "txtInstructorRemote", "AB12CD74", "\"INSTRUCTORREMOTE\",\"AB12CD74\",\"\"\r\n"},
        SettingRow{"ParticipationPointsByClick", SettingsTabId::Scoring, "CmdScores", FocusBy::Click, "txtPerfCorrect",
                   "txtPartPoints", "12", "\"PARTICIPATIONPOINTS\",\"12\",\"\"\r\n"},
        SettingRow{"CorrectChoiceByTab", SettingsTabId::Scoring, "CmdScores", FocusBy::Tab, "txtPerfAnyResponse",
                   "txtPerfCorrect", "25", "\"PERFORMANCECORRECTCHOICE\",\"25\",\"\"\r\n"},
        SettingRow{"AnyChoiceByBacktab", SettingsTabId::Scoring, "CmdScores", FocusBy::Backtab, "txtPerfCorrect",
                   "txtPerfAnyResponse", "34", "\"PERFORMANCEANYCHOICE\",\"34\",\"\"\r\n"}),
    rowName<SettingRow>);

} // namespace
