// The bar's pop-up menu worked by the keyboard, and the vote grid through the window manager's
// maximise, in the real process on a virtual X display.
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

// How late the manager answers: well past the moment a program that guessed its speed would
// have given up waiting for it.
constexpr int kManagerLateMs = 1500;

bool isGrid(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Remote Votes Recorded");
}

bool isOnTheFly(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Question on the Fly");
}

class MenuAndGridJourneyTest : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        ZantavoxProcessTest::SetUp();
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse + QStringLiteral("/SessionData")));
    }

    void openCourse(const QByteArray& config = {})
    {
        if (!config.isEmpty()) {
            QFile file(QDir(courseFolder()).filePath(QStringLiteral("SessionData/Config.csv")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(config);
        }
        startSimulatedClass(1);
        startProgram();
        bar_ = openBar();
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        layout_ = commandBarLayout(bar_->geometry.size());
    }

    // LOAN/REGISTER clicked: the pop-up, once it has the keyboard.
    std::optional<XTestDriver::TopWindow> openMenu()
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.loan));
        std::optional<XTestDriver::TopWindow> menu = waitForNewWindow(before);
        if (!menu)
            return std::nullopt;
        const QDeadlineTimer deadline(kPatienceMs);
        while (!driver_.hasFocus(*menu) && !deadline.hasExpired())
            XTestDriver::pause(20);
        return menu;
    }

    std::optional<XTestDriver::TopWindow> bar_;
    polling::CommandBarGeometry layout_;
};

// After a click on the bar's LOAN/REGISTER the menu has the keyboard: Escape closes it, and
// Down then Enter presses its second choice, Question On The Fly.
TEST_F(MenuAndGridJourneyTest, TheBarsMenuIsWorkedByTheKeyboard)
{
    openCourse();
    if (HasFatalFailure())
        return;
    std::optional<XTestDriver::TopWindow> menu = openMenu();
    ASSERT_TRUE(menu.has_value());
    shot(QStringLiteral("menu-keys-open"));
    EXPECT_TRUE(driver_.hasFocus(*menu)) << "the menu, not the bar, takes the keyboard";
    driver_.key("Escape");
    const unsigned long first = menu->id;
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == first; }, kPatienceMs))
        << "Escape closes the menu";

    menu = openMenu();
    ASSERT_TRUE(menu.has_value());
    ASSERT_TRUE(driver_.hasFocus(*menu));
    driver_.key("Down");
    driver_.key("Return");
    const auto question = driver_.waitForWindow(isOnTheFly, kPatienceMs);
    EXPECT_TRUE(question.has_value()) << "Down, Enter: Question On The Fly\n" << driver_.describeWindows().toStdString();
}

// Maximised by the manager during a poll, the grid goes back to its own place and size, every
// row of its page still there.
TEST_F(MenuAndGridJourneyTest, AMaximisedGridComesBackWithItsOwnSize)
{
    if (qEnvironmentVariableIsEmpty("ZV_E2E_WINDOW_MANAGER"))
        GTEST_SKIP() << "the maximise is the window manager's";
    openCourse("\"SHOWGRID\",\"TRUE\",\"\"\r\n\"SHOWGRIDVOTES\",\"TRUE\",\"\"\r\n");
    if (HasFatalFailure())
        return;
    const qsizetype before = simOutput_.size();
    driver_.click(*bar_, centre(layout_.start));
    ASSERT_TRUE(simSays("voting on", before));
    ASSERT_TRUE(driver_.waitForWindow(isGrid, kPatienceMs).has_value()) << driver_.describeWindows().toStdString();
    // The manager frames a window a moment after it shows, and the grid fits itself to its page
    // half a second after its last resize.
    XTestDriver::pause(1500);
    const std::optional<XTestDriver::TopWindow> shown = driver_.waitForWindow(isGrid, kPatienceMs);
    ASSERT_TRUE(shown.has_value());
    shot(QStringLiteral("grid-before-maximise"));

    // The manager answers the way back late, as on a busy computer.
    EXPECT_NE(driver_.maximiseAndFollow(*shown, kPatienceMs, kManagerLateMs), XTestDriver::AfterMaximise::StaysMaximised)
        << "the maximise taken back\n" << driver_.describeWindows().toStdString();
    const std::optional<XTestDriver::TopWindow> back = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) {
            return isGrid(w) && w.frame == shown->frame && w.geometry.size() == shown->geometry.size();
        },
        kPatienceMs);
    ASSERT_TRUE(back.has_value()) << "the grid back at " << XTestDriver::text(shown->geometry) << " (frame "
                                  << XTestDriver::text(shown->frame) << ")";
    shot(QStringLiteral("grid-after-maximise"));
    EXPECT_EQ(back->geometry.size(), shown->geometry.size()) << driver_.describeWindows().toStdString();
    EXPECT_EQ(back->frame, shown->frame);
}

} // namespace
