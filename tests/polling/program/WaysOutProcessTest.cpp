// Every way out of the real zantavox process leaves nothing behind: the data root's lock, the
// program's temporary files. The close boxes need a window manager's frame.
#include "tests/polling/program/ZantavoxProcessFixture.h"

#include <QScopeGuard>

namespace {

using namespace zantavoxprocess;

class ZantavoxWaysOut : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "the close boxes are the window manager's";
        ZantavoxProcessTest::SetUp();
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
        ASSERT_TRUE(QDir().mkpath(temporary()));
    }

    // The temporary folder the program is given, to see what it leaves there.
    [[nodiscard]] QString temporary() const { return QDir(home_.path()).filePath(QStringLiteral("tmp")); }

    void start() { startProgramWithTemporaryFolder(program_, temporary()); }

    // Closes the window with the window manager's close key, as its close box does.
    void closeBox(const XTestDriver::TopWindow& window)
    {
        driver_.focus(window);
        driver_.key("F4", true);
    }

    void expectNothingLeft(const char* way)
    {
        ASSERT_TRUE(program_.waitForFinished(kPatienceMs)) << way;
        EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << way;
        EXPECT_EQ(program_.exitCode(), 0) << way;
        EXPECT_FALSE(QFileInfo::exists(QDir(root_.path()).filePath(QStringLiteral("zantavox.lock")))) << way;
        EXPECT_EQ(QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << way;
    }
};

TEST_F(ZantavoxWaysOut, LeaveNoLockAndNoTemporaryFiles)
{
    startSimulator({});
    const auto isWelcome = [](const XTestDriver::TopWindow& w) { return w.title.startsWith(QStringLiteral("Zantavox - v")); };

    start();
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    closeBox(*list);
    expectNothingLeft("the course list's close box");

    start();
    list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    driver_.focus(*list);
    driver_.key("Down");
    driver_.key("c", true);
    auto welcome = driver_.waitForFramed(isWelcome, kPatienceMs);
    ASSERT_TRUE(welcome.has_value());
    closeBox(*welcome);
    expectNothingLeft("the welcome window's close box");

    start();
    const std::optional<XTestDriver::TopWindow> bar = openBar();
    ASSERT_TRUE(bar.has_value());
    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar, centre(commandBarLayout(bar->geometry.size()).quit));
    const std::optional<XTestDriver::TopWindow> question = waitForNewWindow(before);
    ASSERT_TRUE(question.has_value());
    driver_.focus(*question);
    driver_.key("y"); // Yes
    expectNothingLeft("the bar's exit");
}

} // namespace
