/*
 * Runs the whole gradebook program against fakes for clock, message boxes, desktop, processes and
 * screen, from the course chooser to the main window and back. The data root is a temporary folder
 * with two courses, Biology and Chemistry, and a plain widget takes the place of the main window.
 * A test builds the program, starts it and then picks a course in the chooser; a lock file has to
 * be laid before that pick. The tests then look at the recorded boxes, exit codes and layouts and
 * at the lock file in the data root.
 */
#include "gradebook/main_window/widgets/GradebookProgram.h"

#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/LockHolders.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using gradebook::GradebookProgram;
using gradebook::MainLayout;

// The tests share one member, program_, which build() fills and openCourse() uses. A test has to
// call build() and start() before openCourse(), because the chooser is looked up through program_.
class GradebookProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/Biology/SessionData")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/Chemistry")));
    }

    // The returned callbacks capture this fixture, so they must not outlive it. The program name
    // goes in front of the given arguments, as in a real command line.
    gradebook::GradebookSetup setup(QStringList arguments = {})
    {
        return {.environment = {.arguments = QStringList{QStringLiteral("markolin")} + arguments,
                                .programFolder = program.path(),
                                .userDataFolder = program.path(),
                                .environmentValue =
                                    [this](const QString& name) {
                                        // The data root reaches the program through this one
                                        // variable; a lookup of another name gets an empty string.
                                        return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root.path() : QString();
                                    }},
                .makeMainWindow = [this](GradebookProgram& built, MainLayout layout) {
                    // Recording the layout also shows whether a main window was made at all: an
                    // empty list means that this callback never ran.
                    layouts << layout;
                    auto window = std::make_unique<QWidget>();
                    // The title is taken from the course folder set at this moment, so
                    // "Classes/Biology" gives "Markolin-Biology" and a test can tell for which
                    // course the window was made.
                    window->setWindowTitle(QStringLiteral("Markolin-") +
                                           QDir(built.state().context.courseFolder).dirName());
                    return window;
                }};
    }

    GradebookProgram& build(QStringList arguments = {})
    {
        // The exit callback notes the code and returns, so the program's code runs on after an
        // exit where a real process would have ended.
        program_ = std::make_unique<GradebookProgram>(
            gradebook::GradebookPlatform{.clock = clock,
                                         .messages = boxes,
                                         .desktop = desktop,
                                         .processes = processes,
                                         .screen = screen,
                                         .exitProcess = [this](int code) { exitCodes << code; }},
            setup(std::move(arguments)));
        return *program_;
    }

    [[nodiscard]] QString lockPath() const { return QDir(root.path()).filePath(GradebookProgram::kLockFileName); }

    // Chooses the course in the chooser's list and opens it, as the user does.
    void openCourse(const QString& text)
    {
        auto* list = program_->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        // A failed ASSERT leaves this helper but not the test that called it, so the tests check
        // the main window themselves afterwards.
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        testsupport::click(program_->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
    }

    QTemporaryDir root;
    QTemporaryDir program;
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen{QSize(1280, 1024), 96};
    QList<MainLayout> layouts;
    QList<int> exitCodes;
    // Declared last and so destroyed first, while the folders, the fakes and the lists that its
    // callbacks write to still exist.
    std::unique_ptr<GradebookProgram> program_;
};

TEST_F(GradebookProgramTest, OpensTheChosenCourseInTheMainWindow)
{
    GradebookProgram& gradebook = build();
    gradebook.start();
    ASSERT_NE(gradebook.chooser(), nullptr);
    EXPECT_TRUE(gradebook.chooser()->isVisible());
    EXPECT_EQ(gradebook.mainWindow(), nullptr);

    openCourse(QStringLiteral("Biology"));

    ASSERT_NE(gradebook.mainWindow(), nullptr);
    EXPECT_TRUE(gradebook.mainWindow()->isVisible());
    EXPECT_EQ(gradebook.mainWindow()->windowTitle(), QStringLiteral("Markolin-Biology"));
    EXPECT_FALSE(gradebook.chooser()->isVisible());
    EXPECT_EQ(layouts, QList<MainLayout>({MainLayout::Normal}));
    EXPECT_EQ(gradebook.state().context.courseFolder, QDir(root.path()).filePath(QStringLiteral("Classes/Biology")));
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(GradebookProgram::kLockFileName)));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(GradebookProgramTest, ASecondCopyEndsBeforeTheCourseIsRead)
{
    testsupport::LivingCopy first;
    // The lock carries the pid of `first`, which stays in scope to the end of the test. The exact
    // bytes are kept for the comparison below, so a rewritten lock would fail too.
    const QByteArray held = testsupport::lockLines(first.pid());
    testsupport::writeLock(lockPath(), held);
    GradebookProgram& gradebook = build();
    gradebook.start();

    openCourse(QStringLiteral("Biology"));

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Markolin already running"),
                                                             QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_EQ(exitCodes, QList<int>({0}));
    // The recorded exit returns to the program, which must still not go on to make a main window.
    EXPECT_TRUE(layouts.isEmpty());
    EXPECT_EQ(gradebook.mainWindow(), nullptr);
    EXPECT_EQ(testsupport::readFile(lockPath()), held) << "the first copy keeps its lock";
}

// Takes the course folders and fakes from the plain fixture and adds a lock row as parameter, so
// the tests without a parameter can stay TEST_F.
class BadLockAtOpenTest : public GradebookProgramTest, public ::testing::WithParamInterface<testsupport::BadLockRow> {};

TEST_P(BadLockAtOpenTest, IsTakenOverAndTheCourseOpens)
{
    testsupport::LockHolders holders;
    GetParam().lay(holders, lockPath());
    GradebookProgram& gradebook = build();
    gradebook.start();
    // Capturing begins after start(), so the line looked for below comes from opening the course.
    testsupport::CapturedDebugLines debug;

    openCourse(QStringLiteral("Biology"));

    // The text after << is evaluated only when the check fails, and then the list has a first box
    // to show.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().first().text.toStdString();
    EXPECT_TRUE(exitCodes.isEmpty());
    ASSERT_NE(gradebook.mainWindow(), nullptr);
    EXPECT_TRUE(gradebook.mainWindow()->isVisible());
    // A lock file begins with its owner's pid on a line of its own. The newline is part of the
    // check so that pid 123 does not match a file that begins with 1234.
    EXPECT_TRUE(testsupport::readFile(lockPath()).startsWith(QByteArray::number(::getpid()) + '\n'));
    EXPECT_TRUE(debug.contains(QStringLiteral("Taking over the lock"))) << debug.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadLockAtOpenTest, ::testing::ValuesIn(testsupport::badLockRows()),
                         [](const ::testing::TestParamInfo<testsupport::BadLockRow>& row) { return row.param.name; });

TEST_F(GradebookProgramTest, ReturnShowsTheChooserAgainAsItWasFirstFilled)
{
    GradebookProgram& gradebook = build({QStringLiteral("DEBUG")});
    gradebook.start();
    openCourse(QStringLiteral("Chemistry"));
    // A QPointer turns null when its widget is deleted, which shows below that the old window is
    // gone and not just hidden.
    const QPointer<QWidget> first = gradebook.mainWindow();
    ASSERT_FALSE(first.isNull());
    // Changed by hand, so that the check below proves that the return puts it back to true.
    gradebook.state().session.retryRemotePrefixes = false;
    // A course the polling program makes meanwhile is not listed until the program starts again.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/Anatomy")));

    gradebook.returnToChooser();

    EXPECT_EQ(gradebook.mainWindow(), nullptr);
    // No event loop runs in the test, so the deletion that the return has left pending must be
    // delivered by hand before `first` can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(gradebook.chooser()->isVisible());
    auto* list = gradebook.chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    // With Anatomy listed there would be three entries and Biology would no longer be the first.
    // Chemistry, opened last, stays selected.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Biology"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Chemistry"));
    EXPECT_EQ(gradebook.state().context.courseFolder, root.path());
    EXPECT_TRUE(gradebook.state().session.retryRemotePrefixes);

    // The lock is the run's: the next course opens without a second-copy message.
    openCourse(QStringLiteral("Biology"));
    ASSERT_NE(gradebook.mainWindow(), nullptr);
    EXPECT_EQ(gradebook.mainWindow()->windowTitle(), QStringLiteral("Markolin-Biology"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(GradebookProgramTest, ExitReleasesTheLockAndEndsTheProgram)
{
    GradebookProgram& gradebook = build();
    gradebook.start();
    openCourse(QStringLiteral("Biology"));
    gradebook.exitProgram();
    EXPECT_EQ(exitCodes, QList<int>({0}));
    // A wait of 0 makes a single attempt, which succeeds if the lock is free. program_ still
    // exists here, so it is exitProgram() that released it and not the destructor.
    QLockFile next(QDir(root.path()).filePath(GradebookProgram::kLockFileName));
    EXPECT_TRUE(next.tryLock(0));
}

TEST_F(GradebookProgramTest, LaunchStartsOnTheSystemSeamsWithTheGivenBoxesAndDesktop)
{
    // The result stays in a local variable and program_ stays empty, so openCourse() cannot be
    // used in this test.
    const std::unique_ptr<GradebookProgram> launched =
        GradebookProgram::launch(boxes, desktop, setup(), [this](int code) { exitCodes << code; });
    ASSERT_NE(launched->chooser(), nullptr);
    EXPECT_TRUE(launched->chooser()->isVisible());
    // The given boxes, with the program's title on a box asked without one.
    launched->services().messages.inform(QStringLiteral("Remote Id(s) file read sucessfully"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, GradebookProgram::kProgramTitle);
    boxes.clear();
    // Comparing addresses shows that the program works with the very desktop it was given, not
    // with a copy.
    EXPECT_EQ(&launched->services().desktop, &desktop);
    EXPECT_EQ(launched->state().dataRoot, root.path());
    testsupport::click(launched->chooser()->findChild<QPushButton*>(QStringLiteral("cmdExit")));
    EXPECT_EQ(exitCodes, QList<int>({0}));
}

} // namespace
