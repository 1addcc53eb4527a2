// The gradebook's questions on a real display: a modal window opened while Set Scores keeps itself
// on top stands above it, and an existing file is not replaced by Enter alone.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include <algorithm>

namespace {

using namespace markolinprocess;

const QString kSetScoresTitle = QStringLiteral("Markolin - Set Scores");

class MarkolinStackingTest : public MarkolinProcessTest {
protected:
    // The modal window of that title, once shown, stands above Set Scores and takes the keyboard.
    std::optional<XTestDriver::TopWindow> aboveSetScores(const QString& title, const XTestDriver::TopWindow& setScores)
    {
        // The manager stacks a window as it frames it.
        auto modal = driver_.waitForFramed([&](const XTestDriver::TopWindow& w) { return w.title == title; }, kPatienceMs);
        EXPECT_TRUE(modal.has_value()) << title.toStdString();
        if (!modal)
            return std::nullopt;
        EXPECT_GT(driver_.stackPlace(modal->id), driver_.stackPlace(setScores.id))
            << title.toStdString() << " opens beneath Set Scores\n"
            << driver_.describeWindows().toStdString();
        EXPECT_TRUE(driver_.takeFirstFocus(*modal, kPatienceMs)) << title.toStdString();
        return modal;
    }
};

// Set Scores is left open and Export All is pressed in the main window: "Select Export Options",
// then "Save File As", each open above Set Scores, where they can be answered.
TEST_F(MarkolinStackingTest, AnExportStartedWhileSetScoresIsOpenAsksAboveIt)
{
    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
    driver_.click(*main, QPoint(px(layout.editLeft[0] + layout.editWidth / 2), px(layout.editTop + layout.editHeight / 2)));
    auto setScores = driver_.waitForFramed([](const XTestDriver::TopWindow& w) { return w.title == kSetScoresTitle; },
                                           kPatienceMs);
    ASSERT_TRUE(setScores.has_value());
    const QPoint exportAll = main->geometry.topLeft() + centre(layout.exportAllButton);
    ASSERT_FALSE(setScores->frame.contains(exportAll)) << "Set Scores leaves Export All to be clicked";
    driver_.click(exportAll);

    auto options = aboveSetScores(QStringLiteral("Select Export Options"), *setScores);
    ASSERT_TRUE(options.has_value());
    driver_.key("Return"); // Export, the dialog's default button
    auto saveAs = aboveSetScores(QStringLiteral("Save File As"), *setScores);
    ASSERT_TRUE(saveAs.has_value());
    driver_.key("Escape");
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == saveAs->id; }, kPatienceMs));
    EXPECT_GE(driver_.stackPlace(setScores->id), 0) << "Set Scores stays open";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// Save File As with the name of a file that is there: Enter, then Enter again on "Confirm
// Overwrite", keeps the file as it was; Save File As stays up for another name.
TEST_F(MarkolinStackingTest, EnterOnConfirmOverwriteKeepsTheExistingFile)
{
    const QByteArray own("the teacher's own file\r\n");
    {
        QFile existing(coursePath(QStringLiteral("Grades.csv")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(own);
    }
    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
    driver_.click(*main, centre(layout.exportAllButton));
    auto options = driver_.waitForTitle(QStringLiteral("Select Export Options"), kPatienceMs);
    ASSERT_TRUE(options.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*options, kPatienceMs));
    driver_.key("Return");

    auto saveAs = driver_.waitForTitle(QStringLiteral("Save File As"), kPatienceMs);
    ASSERT_TRUE(saveAs.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*saveAs, kPatienceMs));
    driver_.type(QStringLiteral("Grades.csv"));
    driver_.key("Return");
    auto question = driver_.waitForTitle(QStringLiteral("Confirm Overwrite"), kPatienceMs);
    ASSERT_TRUE(question.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == question->id; }, kPatienceMs));
    XTestDriver::pause(500);
    EXPECT_EQ(readFile(coursePath(QStringLiteral("Grades.csv"))), own);
    EXPECT_TRUE(driver_.waitForTitle(QStringLiteral("Save File As"), kPatienceMs).has_value())
        << "Save File As waits for another name";
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
