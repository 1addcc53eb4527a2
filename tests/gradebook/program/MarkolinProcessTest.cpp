// Journeys of the real markolin process on a virtual X display, with real message boxes, driven
// from outside through XTest as an instructor would, with a window manager and without one.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

namespace {

using namespace markolinprocess;

// The question about students gone from the roster, answered either way, leads into the course:
// the chooser is hidden while it is asked, and closing the box must not end the program.
TEST_F(MarkolinProcessTest, TheRosterChangedQuestionAnsweredNoOpensTheCourseAndKeepsTheRegistrations)
{
    dropBakerFromTheRoster();
    const QByteArray registrations = readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv")));
    startProgram();
    openCourseFromChooser();
    answerBox("n", "Your class roster has changed");
    ASSERT_TRUE(waitForMainWindow().has_value()) << "the course opens";
    EXPECT_EQ(program_.state(), QProcess::Running);
    EXPECT_EQ(readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv"))), registrations);
    EXPECT_TRUE(QDir(coursePath(QStringLiteral("SessionData"))).entryList({QStringLiteral("RemoteID_Copy_*")}).isEmpty());
}

TEST_F(MarkolinProcessTest, TheRosterChangedQuestionAnsweredYesPrunesTellsAndOpensTheCourse)
{
    dropBakerFromTheRoster();
    startProgram();
    openCourseFromChooser();
    answerBox("y", "Your class roster has changed");
    answerBox("Return", "Students have been removed", lastBox_);
    ASSERT_TRUE(waitForMainWindow().has_value()) << "the course opens";
    EXPECT_EQ(program_.state(), QProcess::Running);
    EXPECT_EQ(readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv"))), QByteArray("\"#1A2B3C\",\"S001\"\r\n"));
    EXPECT_EQ(QDir(coursePath(QStringLiteral("SessionData"))).entryList({QStringLiteral("RemoteID_Copy_*")}).size(), 1);
}

// Export Selected of the first session: the name typed into Save File As, as soon as it shows,
// names the file written.
TEST_F(MarkolinProcessTest, ANameTypedIntoSaveFileAsNamesTheExport)
{
    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
    driver_.click(*main, QPoint(px(layout.exportLeft[0] + layout.exportWidth / 2),
                                px(layout.exportTop + layout.exportHeight / 2)));
    driver_.click(*main, centre(layout.exportSelectedButton));

    auto columns = driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs);
    ASSERT_TRUE(columns.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*columns, kPatienceMs));
    driver_.key("Return"); // Export, the dialog's default button

    auto saveAs = driver_.waitForTitle(QStringLiteral("Save File As"), kPatienceMs);
    ASSERT_TRUE(saveAs.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*saveAs, kPatienceMs));
    driver_.type(QStringLiteral("Selected.csv"));
    driver_.key("Return");

    // "Export complete", with where the file went.
    answerBox("Return", "Export complete");
    EXPECT_FALSE(readFile(coursePath(QStringLiteral("Selected.csv"))).isEmpty()) << "the typed name is the file's";
    EXPECT_FALSE(QFileInfo::exists(coursePath(QStringLiteral("UploadFile.csv"))));
    EXPECT_FALSE(QFileInfo::exists(coursePath(QStringLiteral("SessionData/UploadFile.csv"))));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
