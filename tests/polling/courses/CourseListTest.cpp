#include "polling/courses/CourseList.h"

#include "foundation/OpenCourse.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class CourseListTest : public ::testing::Test {
protected:
    void makeCourse(const QString& name) { ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/") + name)); }

    QTemporaryDir root;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse course;
    QStringList calls;
    polling::CourseList list{boxes, root.path(), course,
                             {[this] { calls << QStringLiteral("hide"); }, [this] { calls << QStringLiteral("chosen"); }}};
};

TEST_F(CourseListTest, ListsTheCourseFoldersWithoutLetterCase)
{
    for (const char* name : {"b", "A", "c", "Physics 101"})
        makeCourse(QString::fromLatin1(name));
    QFile file(QDir(root.path()).filePath(QStringLiteral("Classes/Options.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    list.fillCourseList();

    EXPECT_EQ(list.items(), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"),
                                         QStringLiteral("Physics 101")}));
    EXPECT_EQ(list.selectedIndex(), 0);
}

TEST_F(CourseListTest, FindsTheClassesFolderInAnyCase)
{
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("CLASSES/Bio")));
    list.fillCourseList();
    EXPECT_EQ(list.items(), QStringList{QStringLiteral("Bio")});
}

TEST_F(CourseListTest, ChooseOpensTheCourseAndMakesItsFolders)
{
    makeCourse(QStringLiteral("Bio"));
    makeCourse(QStringLiteral("Chem"));
    list.fillCourseList();
    list.setSelectedIndex(1);
    EXPECT_TRUE(list.choose());

    const QString folder = QDir(root.path()).filePath(QStringLiteral("Classes/Chem"));
    EXPECT_EQ(course.folder, folder);
    for (const char* sub : {"SessionData", "Reports", "Images"})
        EXPECT_TRUE(QDir(folder).exists(QString::fromLatin1(sub))) << sub;
    EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("chosen")}));
    EXPECT_EQ(boxes.shown().size(), 0);
}

TEST_F(CourseListTest, ChooseWithoutASelectionSaysSo)
{
    makeCourse(QStringLiteral("Bio"));
    list.fillCourseList();
    list.setSelectedIndex(-1);
    EXPECT_FALSE(list.choose());

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Please select a course"),
                                                             QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_TRUE(course.folder.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(CourseListTest, AnEmptyListHasNothingToChoose)
{
    list.fillCourseList();
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_FALSE(list.choose());
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Please select a course")});
}

TEST(CourseNameOfItemTest, DropsTheWebMark)
{
    EXPECT_EQ(polling::CourseList::courseNameOfItem(QStringLiteral("Bio (*)")), QStringLiteral("Bio"));
    EXPECT_EQ(polling::CourseList::courseNameOfItem(QStringLiteral(" Bio 2 ")), QStringLiteral("Bio 2"));
}

} // namespace
