// The polling program by the keyboard alone, in the real process on a virtual X display: keys as
// the window system delivers them to whichever control has the keyboard.
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

// The question dialog (frmNewQuestion), in twips.
constexpr int kQuestionWidth = 3870;
constexpr int kQuestionHeight = 1335;

class KeyboardJourneyTest : public ZantavoxProcessTest {
protected:
    static bool isWelcome(const XTestDriver::TopWindow& w) { return w.title.startsWith(QStringLiteral("Zantavox - v")); }

    void writeCourseFile(const QString& relative, const QByteArray& bytes)
    {
        const QString path = QDir(courseFolder()).filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The course list's Enter chooses the selected course, as its default button promises.
    std::optional<XTestDriver::TopWindow> openBarByEnter()
    {
        auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
        if (!list)
            return std::nullopt;
        selectFirstCourse(*list);
        driver_.key("Return");
        return startSessionFromWelcome();
    }

    // One of the bar's pop-up choices: 0 Loan/Register Clickers, 1 Question On The Fly,
    // 2 Settings And Preferences.
    void chooseFromMenu(const XTestDriver::TopWindow& bar, const polling::CommandBarGeometry& layout, int choice)
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(bar, centre(layout.loan));
        std::optional<XTestDriver::TopWindow> menu = waitForNewWindow(before);
        ASSERT_TRUE(menu.has_value());
        constexpr std::array<std::array<int, 4>, 3> choices{
            {{-15, 60, 3375, 420}, {-30, 540, 3390, 495}, {-45, 1080, 3420, 450}}};
        const auto& c = choices.at(static_cast<std::size_t>(choice));
        driver_.click(*menu, QPoint(1 + px(c[0] + c[2] / 2), 1 + px(c[1] + c[3] / 2)));
    }

    [[nodiscard]] QByteArray correctAnswerLine() const
    {
        QDirIterator files(courseFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QByteArray bytes = readFile(files.next());
            const qsizetype at = bytes.indexOf("\r\nCorrect Answer,");
            if (at >= 0)
                return bytes.mid(at + 2, bytes.indexOf("\r\n", at + 2) - at - 2);
        }
        return {};
    }

    void poll(const XTestDriver::TopWindow& bar, const polling::CommandBarGeometry& layout,
              const std::function<void()>& whileStarting = {})
    {
        const qsizetype before = simOutput_.size();
        const int statisticsBefore = statisticsLines();
        driver_.click(bar, centre(layout.start));
        if (whileStarting)
            whileStarting();
        ASSERT_TRUE(simSays("voting on", before));
        ASSERT_TRUE(waitForPollClock(before));
        ASSERT_TRUE(waitUntilStartButtonEnabled(bar, layout));
        driver_.click(bar, centre(layout.start));
        ASSERT_TRUE(simSays("voting off", before));
        waitUntilStopped(statisticsBefore);
        ASSERT_TRUE(waitUntilFinalVoteWaitEnds(bar.id)) << driver_.describeWindows().toStdString();
    }
};

// The question dialog is finished by the keyboard (title, Tab, answer, Enter), and the question
// on the fly takes title, Tab, question, Tab, answer each into its own box: both polls are saved
// with the answer typed.
TEST_F(KeyboardJourneyTest, TheQuestionWindowsAreFinishedByTheKeyboardAlone)
{
    writeCourseFile(QStringLiteral("SessionData/Config.csv"), "\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n");
    startSimulatedClass(3);
    startProgram();
    std::optional<XTestDriver::TopWindow> bar = openBarByEnter();
    ASSERT_TRUE(bar.has_value()) << "Enter in the course list chooses";
    const polling::CommandBarGeometry layout = commandBarLayout(bar->geometry.size());

    poll(*bar, layout, [&] {
        auto question = driver_.waitForSize(QSize(px(kQuestionWidth), px(kQuestionHeight)), kPatienceMs);
        ASSERT_TRUE(question.has_value());
        ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
        driver_.type(QStringLiteral("Ramp"));
        driver_.key("Tab");
        driver_.type(QStringLiteral("c"));
        shot(QStringLiteral("keys-question"));
        driver_.key("Return");
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == question->id; },
                                          kPatienceMs)) << "Enter gives Ok";
    });
    if (HasFatalFailure())
        return;

    chooseFromMenu(*bar, layout, 1);
    auto onTheFly = driver_.waitForTitle(QStringLiteral("Question on the Fly"), kPatienceMs);
    ASSERT_TRUE(onTheFly.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*onTheFly, kPatienceMs));
    driver_.type(QStringLiteral("Slope"));
    driver_.key("Tab");
    driver_.type(QStringLiteral("Which way"));
    driver_.key("Tab");
    driver_.type(QStringLiteral("b"));
    shot(QStringLiteral("keys-on-the-fly"));
    // Under a window manager the bar's START does not start a poll while this window is up
    // (with or without these keys): what the keys typed is checked on a bare display.
    if (!qEnvironmentVariableIsEmpty("ZV_E2E_WINDOW_MANAGER"))
        GTEST_SKIP() << "the bar's START under a window manager while the question on the fly is open";
    // The question on the fly sends the bar to the screen's corner: START is clicked where it stands.
    const unsigned long barId = bar->id;
    bar = driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
    ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
    poll(*bar, layout);
    if (HasFatalFailure())
        return;
    // C for the dialog's question, B for the one on the fly.
    EXPECT_TRUE(correctAnswerLine().startsWith("Correct Answer,,,3,,,,,,2,")) << correctAnswerLine().constData();
}

// The remote-ID dialog by the keyboard: Tab reaches Set and Close, Space presses it, Escape
// cancels. Then the settings: each visit to a tab, the first or a later one, gives its first
// box the keyboard.
TEST_F(KeyboardJourneyTest, TheRemoteIdDialogAndTheSettingsTabsByTheKeyboard)
{
    writeCourseFile(QStringLiteral("Roster.txt"), "! The class\r\nAbbot, Ann, s1\r\nBaker, Ben, s2\r\n");
    startSimulator({});
    startProgram();
    std::optional<XTestDriver::TopWindow> bar = openBarByEnter();
    ASSERT_TRUE(bar.has_value()) << "Enter in the course list chooses";
    const polling::CommandBarGeometry layout = commandBarLayout(bar->geometry.size());

    {
        std::optional<XTestDriver::TopWindow> dialog = openRemoteIdDialog(*bar, layout);
        ASSERT_TRUE(dialog.has_value());
        ASSERT_TRUE(driver_.takeFirstFocus(*dialog, kPatienceMs));
        driver_.type(remote(kTermRemote));
        driver_.key("Tab");
        driver_.key("Down"); // the first student
        driver_.key("Tab");
        driver_.key("Down"); // for the term
        driver_.key("Tab");
        shot(QStringLiteral("keys-remote-id"));
        driver_.key("space");
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == dialog->id; }, kPatienceMs))
            << "Tab reaches Set and Close";
        ASSERT_TRUE(waitForFile([&] { return readFile(remoteIdFile()).startsWith("#" + remote(kTermRemote).toLatin1() + ","); }))
            << readFile(remoteIdFile()).constData();
    }
    {
        std::optional<XTestDriver::TopWindow> dialog = openRemoteIdDialog(*bar, layout);
        ASSERT_TRUE(dialog.has_value());
        ASSERT_TRUE(driver_.takeFirstFocus(*dialog, kPatienceMs));
        driver_.key("Escape");
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == dialog->id; }, kPatienceMs))
            << "Escape cancels";
    }

    // General, then Scoring by its button, General again, and Scoring again: each time typed keys
    // land in the tab's first box. Shift+Tab from the first box reaches the last tab button
    // before it, Space presses it.
    chooseFromMenu(*bar, layout, 2);
    const auto isSettings = [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Settings And Preferences"); };
    int visits = 0;
    auto shown = driver_.waitForWindow(isSettings, kPatienceMs);
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(driver_.takeFirstFocus(*shown, kPatienceMs));
    // Each tab is a window of its own: the one left goes, the one pressed for shows.
    const auto visit = [&](int shiftTabs) {
        for (int i = 0; i < shiftTabs; ++i)
            driver_.key("Tab", false, true);
        shot(QStringLiteral("keys-settings-%1").arg(++visits));
        driver_.key("space");
        const unsigned long left = shown->id;
        ASSERT_TRUE(driver_.waitUntilGone([left](const XTestDriver::TopWindow& w) { return w.id == left; }, kPatienceMs))
            << "Space on the tab button leaves the tab";
        shown = driver_.waitForFramed(
            [&](const XTestDriver::TopWindow& w) { return isSettings(w) && w.id != left; }, kPatienceMs);
        ASSERT_TRUE(shown.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.takeFirstFocus(*shown, kPatienceMs));
    };
    visit(1); // General's last tab button, Scoring
    visit(4); // back over Scoring's "?", Polling Session and Registration and Export: General
    visit(1); // General again: Scoring
    driver_.type(QStringLiteral("7"));
    shot(QStringLiteral("keys-scoring-again"));
    driver_.key("c", true); // Set For Course
    ASSERT_TRUE(driver_.waitUntilGone(isSettings, kPatienceMs));
    const QString config = QDir(courseFolder()).filePath(QStringLiteral("SessionData/Config.csv"));
    ASSERT_TRUE(waitForFile([&] { return readFile(config).contains("\"PARTICIPATIONPOINTS\""); }));
    EXPECT_TRUE(readFile(config).contains("\"PARTICIPATIONPOINTS\",\"7\",")) << readFile(config).constData();
}

} // namespace
