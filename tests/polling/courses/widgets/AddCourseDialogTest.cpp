#include "polling/courses/widgets/AddCourseDialog.h"

#include "tests/support/FirstFocus.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tests/support/TitleBar.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct CourseDialogCase {
    const char* name;
    polling::AddCourseForm::Texts texts;
    polling::CourseNameParts parts;
};

class AddCourseDialogFocus : public ::testing::TestWithParam<CourseDialogCase> {};

// Add and Edit open with the keyboard in the course name, its text selected: typing gives the
// course its name, or renames it.
TEST_P(AddCourseDialogFocus, TypingAfterItOpensGoesIntoTheName)
{
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    polling::AddCourseDialog dialog(boxes, course.root(), nullptr);
    dialog.setTexts(GetParam().texts);
    dialog.setParts(GetParam().parts);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(dialog.focusWidget(), name);
    EXPECT_EQ(testsupport::showAndActivate(dialog), name);
    EXPECT_EQ(name->selectedText(), GetParam().parts.name);
    testsupport::typeIntoWindow(dialog, QStringLiteral("Chemistry"));
    EXPECT_EQ(dialog.parts().name, QStringLiteral("Chemistry"));
    EXPECT_EQ(dialog.parts().number, GetParam().parts.number);
}

// A fixed border and a title without any button: the dialog is left by its own two buttons.
TEST(AddCourseDialog, HasATitleWithoutButtonsAndAFixedBorder)
{
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    polling::AddCourseDialog dialog(boxes, course.root(), nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    testsupport::expectTitleBar(dialog, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
}

INSTANTIATE_TEST_SUITE_P(
    AddCourseDialog, AddCourseDialogFocus,
    ::testing::Values(CourseDialogCase{"Add", polling::AddCourseForm::addTexts(), {}},
                      CourseDialogCase{"Edit", polling::AddCourseForm::editTexts(),
                                       {QStringLiteral("Physics"), QStringLiteral("101"), QStringLiteral("A")}}),
    [](const ::testing::TestParamInfo<CourseDialogCase>& info) { return std::string(info.param.name); });

} // namespace
