// The one-copy rule of the polling program through its own start path: the lock in the data
// root is taken once a course is chosen, a living copy of the program ends the start with its
// message, and whatever else lies in the lock's place is taken over.
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/support/LockHolders.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::BadLockRow;

class StartLockTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics 101")));
    }

    [[nodiscard]] QString lockPath() const { return QDir(root_.path()).filePath(QStringLiteral("zantavox.lock")); }
    [[nodiscard]] QByteArray lockBytes() const
    {
        QFile file(lockPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Chooses the course as the user does; the welcome window, once it shows, is closed by its
    // close box, which ends the start-up there.
    void chooseCourse(polling::ZantavoxProgram& program)
    {
        polling::CourseListWindow* list = program.courseList();
        ASSERT_NE(list, nullptr);
        auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        ASSERT_NE(courses, nullptr);
        ASSERT_EQ(courses->count(), 1);
        courses->setCurrentRow(0);
        QTimer closeWelcome;
        closeWelcome.setInterval(20);
        QObject::connect(&closeWelcome, &QTimer::timeout, [&] {
            polling::PollingSession* session = program.session();
            if (session != nullptr && session->welcome.isVisible()) {
                closeWelcome.stop();
                welcomeSeen = true;
                lockAtWelcome = lockBytes();
                session->welcome.logic().closeBoxClicked();
            }
        });
        closeWelcome.start();
        auto* choose = list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"));
        ASSERT_NE(choose, nullptr);
        choose->click();
    }

    bool welcomeSeen = false;
    // The lock as the welcome window found it, before its close box ended the program.
    QByteArray lockAtWelcome;
};

TEST_F(StartLockTest, ALivingCopyEndsTheStartAfterChooseWithItsMessage)
{
    testsupport::LivingCopy first;
    const QByteArray held = testsupport::lockLines(first.pid());
    testsupport::writeLock(lockPath(), held);
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    EXPECT_EQ(lockBytes(), held) << "the course list takes no lock";

    chooseCourse(*program);

    ASSERT_EQ(boxes_.shown().size(), 1);
    EXPECT_EQ(boxes_.shown().first(),
              (platform::MessageRequest{QStringLiteral("Another instance of this program is already open."),
                                        QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                        platform::MsgIcon::None}));
    EXPECT_EQ(exitCode_, 0);
    EXPECT_FALSE(welcomeSeen);
    EXPECT_EQ(lockBytes(), held) << "the first copy keeps its lock";
}

// The close box of the welcome window ends the program there: the lock goes with it, and the
// next start finds the data root free.
TEST_F(StartLockTest, TheWelcomeWindowsCloseBoxGivesTheLockUp)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();

    chooseCourse(*program);

    ASSERT_TRUE(welcomeSeen);
    EXPECT_TRUE(lockAtWelcome.startsWith(QByteArray::number(::getpid()) + '\n')) << "held while the window shows";
    EXPECT_EQ(exitCode_, 0);
    EXPECT_FALSE(QFile::exists(lockPath())) << lockBytes().toStdString();
}

class BadStartLockTest : public StartLockTest, public ::testing::WithParamInterface<BadLockRow> {};

TEST_P(BadStartLockTest, IsTakenOverAfterChoose)
{
    testsupport::LockHolders holders;
    GetParam().lay(holders, lockPath());
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    testsupport::CapturedDebugLines debug;

    chooseCourse(*program);

    EXPECT_TRUE(welcomeSeen);
    EXPECT_TRUE(boxes_.shown().isEmpty()) << boxes_.shown().first().text.toStdString();
    EXPECT_TRUE(lockAtWelcome.startsWith(QByteArray::number(::getpid()) + '\n')) << lockAtWelcome.toStdString();
    EXPECT_TRUE(debug.contains(QStringLiteral("Taking over the lock"))) << debug.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadStartLockTest, ::testing::ValuesIn(testsupport::badLockRows()),
                         [](const ::testing::TestParamInfo<BadLockRow>& row) { return row.param.name; });

} // namespace
