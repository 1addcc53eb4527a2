#include "polling/courses/widgets/CourseListWindow.h"

#include "foundation/OpenCourse.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A left click in the middle of the widget, as the window system delivers it.
inline void click(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class CourseListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"physics 101", "Biology <b>II", "Astronomy"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/") + QString::fromLatin1(name)));
    }

    polling::CourseListWindow& window()
    {
        if (!window_)
            window_ = std::make_unique<polling::CourseListWindow>(boxes, root.path(), course,
                                                                  [this] { ++chosen; });
        return *window_;
    }

    QTemporaryDir root;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse course;
    int chosen = 0;
    std::unique_ptr<polling::CourseListWindow> window_;
};

TEST_F(CourseListWindowTest, ListsTheCoursesAsPlainText)
{
    window().show();
    auto* list = window().findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Astronomy"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Biology <b>II"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("physics 101"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Welcome to Zantavox"));
    testsupport::saveRender(window(), QStringLiteral("course-list.png"));
}

TEST_F(CourseListWindowTest, ChooseOpensTheSelectedCourse)
{
    window().show();
    auto* list = window().findChild<QListWidget*>(QStringLiteral("lstCourses"));
    list->setCurrentRow(2);
    click(window().findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));

    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(course.folder, QDir(root.path()).filePath(QStringLiteral("Classes/physics 101")));
    EXPECT_TRUE(QDir(course.folder).exists(QStringLiteral("SessionData")));
}

TEST_F(CourseListWindowTest, ChooseWithoutASelectionAsks)
{
    window().show();
    window().findChild<QListWidget*>(QStringLiteral("lstCourses"))->clearSelection();
    click(window().findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Please select a course")});
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(window().isVisible());
}

} // namespace
