// The polling program's windows under a window manager, as the teacher meets them in class: the
// command bar stays above the program's other windows whatever is clicked or opened, and a
// question of the program stands above its top-most windows, and a satellite classroom's wait
// for its host outlasts a minimise. The stacking is read from the X server. The minimises that the program takes back have a suite of their own
// (MinimiseTakenBackProcessTest.cpp).
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include <algorithm>
#include <vector>

namespace {

using namespace zantavoxprocess;

// --- The bar above the program's own windows ---

struct TitleBarRow {
    const char* name;
    int clicks;
};

class BarAboveTheChart : public WindowsOnTopTest, public ::testing::WithParamInterface<TitleBarRow> {};

// The chart shown, the bar given the keyboard, then a click (or a double click) on the chart's
// title bar: the manager raises the chart, and the bar goes back above it.
TEST_P(BarAboveTheChart, AClickOnTheChartsTitleBarLeavesTheBarOnTop)
{
    openBarAndChart();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(driver_.waitUntilAbove(bar_->id, chart_->id, kPatienceMs)) << "the bar stands above the chart it showed\n"
                                                      << driver_.describeWindows().toStdString();
    driver_.focus(*bar_);
    // Clicked once the screen shows it, as a hand clicks what it sees.
    ASSERT_TRUE(driver_.waitUntilShown(*chart_, kPatienceMs)) << driver_.describeWindows().toStdString();
    const QPoint titleBar(chart_->frame.center().x(), (chart_->frame.top() + chart_->geometry.top()) / 2);
    for (int click = 0; click < GetParam().clicks; ++click)
        driver_.click(titleBar);
    // The manager gives the chart the keyboard as it raises it.
    const QDeadlineTimer deadline(kPatienceMs);
    while (!driver_.hasFocus(*chart_) && !deadline.hasExpired())
        XTestDriver::pause(50);
    ASSERT_TRUE(driver_.hasFocus(*chart_)) << "the click reached the chart's frame";
    shot(QStringLiteral("chart-title-clicked"));
    EXPECT_TRUE(driver_.waitUntilAbove(bar_->id, chart_->id, kPatienceMs)) << "the chart buries the bar\n"
                                                      << driver_.describeWindows().toStdString();
    // START, where the bar stands, still answers.
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(TitleBar, BarAboveTheChart,
                         ::testing::Values(TitleBarRow{"OneClick", 1}, TitleBarRow{"DoubleClick", 2}),
                         [](const ::testing::TestParamInfo<TitleBarRow>& info) { return std::string(info.param.name); });

// The chart dragged over the bar by its title bar (the drag raises it), then its title bar clicked
// once more while it has the keyboard: the manager raises it each time, and each time the bar
// goes back above it.
TEST_F(WindowsOnTopTest, AClickOnTheActiveChartOverTheBarLeavesTheBarOnTop)
{
    openBarAndChart();
    if (HasFatalFailure())
        return;
    const QPoint titleBar(chart_->frame.center().x(), (chart_->frame.top() + chart_->geometry.top()) / 2);
    const QPoint over = titleBar + (bar_->frame.center() - chart_->frame.center());
    // Taken once the screen shows it: mutter's frame takes no drag while it plays the chart's
    // opening.
    ASSERT_TRUE(driver_.waitUntilShown(*chart_, kPatienceMs)) << driver_.describeWindows().toStdString();
    driver_.drag(titleBar, over);
    const auto moved = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return isChart(w) && w.frame.intersects(bar_->frame); }, kPatienceMs);
    ASSERT_TRUE(moved.has_value()) << "the chart stands over the bar\n" << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.hasFocus(*moved));
    ASSERT_TRUE(driver_.waitUntilAbove(bar_->id, moved->id, kPatienceMs)) << driver_.describeWindows().toStdString();

    // Past the manager's double-click time: a click of its own.
    XTestDriver::pause(600);
    driver_.click(QPoint(moved->frame.center().x(), (moved->frame.top() + moved->geometry.top()) / 2));
    // The manager raises the chart at once; the bar may be back above it before this looks.
    const QDeadlineTimer raised(1000);
    while (!raised.hasExpired() && driver_.stackPlace(moved->id) < driver_.stackPlace(bar_->id))
        XTestDriver::pause(20);
    shot(QStringLiteral("active-chart-clicked"));
    EXPECT_TRUE(driver_.waitUntilAbove(bar_->id, moved->id, kPatienceMs)) << "the chart buries the bar\n" << driver_.describeWindows().toStdString();
}

// Compare, opened from the chart with the keyboard (its button has the chart's focus): the
// manager maps it on top of its layer, and the bar goes back above it and the chart.
TEST_F(WindowsOnTopTest, CompareOpensBeneathTheBar)
{
    openBarAndChart();
    if (HasFatalFailure())
        return;
    driver_.focus(*chart_);
    const std::set<unsigned long> before = windowIds();
    driver_.key("space");
    const auto compare =
        driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return isChart(w) && !before.contains(w.id); }, kPatienceMs);
    ASSERT_TRUE(compare.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("compare-opened"));
    EXPECT_TRUE(driver_.waitUntilAbove(bar_->id, compare->id, kPatienceMs)) << "Compare buries the bar\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(bar_->id, chart_->id, kPatienceMs)) << driver_.describeWindows().toStdString();
}

// --- A question of the program above its top-most windows ---

enum class TopMost {
    Bar,
    Chart,
    Compare,
    AnswerStrip,
    PopupMenu,
    QuestionOnTheFly,
    VoteGrid,
    RemoteIdDialog,
    RollCall,
    FinalVoteNotice,
    WebVotingSetup
};
enum class Question { ModalDialog, MessageBox };

struct QuestionRow {
    const char* name;
    TopMost window;
    Question question;
};

// The grid of the remotes' votes, shown as the votes of a poll come in.
const QByteArray kShowGrid = "\"SHOWGRID\",\"TRUE\",\"\"\r\n";

class QuestionAboveTopMost : public WindowsOnTopTest, public ::testing::WithParamInterface<QuestionRow> {};

// The top-most window up as the teacher opens it, then a question of the program: the remote-ID
// dialog from the bar's menu (after the poll, for the vote grid); the message box that Exit asks
// (with the chart shown, Minimise; over the remote-ID dialog, its own word on an ID that is none).
// The question stands above every window of the program that was up, and takes the keyboard.
// The menu's dialogs close the chart, Compare, the answer strip and Question On The Fly first,
// so those windows meet only the message box. In a course with web voting, the final-vote notice
// meets Exit's box during its wait (the bar's menu does nothing then), and the settings' Nimbuvo
// and Orbela set-up meets its own word on a form submitted empty.
TEST_P(QuestionAboveTopMost, TheQuestionStandsAboveAndTakesTheKeyboard)
{
    const QuestionRow& row = GetParam();
    if (row.window == TopMost::FinalVoteNotice || row.window == TopMost::WebVotingSetup)
        runWithWebService();
    if (HasFatalFailure())
        return;
    openBarOfCourse(row.window == TopMost::VoteGrid          ? kShowGrid
                    : row.window == TopMost::FinalVoteNotice ? kWebVoting
                                                             : QByteArray());
    if (HasFatalFailure())
        return;
    std::optional<XTestDriver::TopWindow> topMost = bar_;
    switch (row.window) {
    case TopMost::Bar:
        break;
    case TopMost::Chart:
        openChart();
        if (HasFatalFailure())
            return;
        topMost = chart_;
        break;
    case TopMost::Compare:
    case TopMost::AnswerStrip:
        openChart();
        if (HasFatalFailure())
            return;
        topMost = row.window == TopMost::Compare ? openCompare() : openAnswerStrip();
        break;
    case TopMost::PopupMenu: {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.loan));
        topMost = waitForNewWindowOfTheProgram(before);
        break;
    }
    case TopMost::QuestionOnTheFly:
        topMost = chooseFromMenu({-30, 540, 3390, 495});
        break;
    case TopMost::VoteGrid:
        driver_.click(*bar_, centre(layout_.start));
        topMost = driver_.waitForTitle(QStringLiteral("Remote Votes Recorded"), kPatienceMs);
        // LOAN/REGISTER does nothing while the poll runs: the dialog is asked for once it has
        // stopped and its final-vote wait is over, the grid still up.
        if (topMost && row.question == Question::ModalDialog) {
            const unsigned long barId = bar_->id;
            const auto polling =
                driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
            ASSERT_TRUE(polling.has_value());
            const polling::CommandBarGeometry pollLayout = commandBarLayout(polling->geometry.size());
            const qsizetype simSaid = simOutput_.size();
            ASSERT_TRUE(waitUntilStartButtonEnabled(*polling, pollLayout));
            const int statisticsBefore = statisticsLines();
            driver_.click(*polling, centre(pollLayout.start));
            ASSERT_TRUE(simSays("voting off", simSaid));
            waitUntilStopped(statisticsBefore);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(waitUntilFinalVoteWaitEnds(barId)) << driver_.describeWindows().toStdString();
        }
        break;
    case TopMost::RemoteIdDialog:
        topMost = openRemoteIdDialog(*bar_, layout_);
        break;
    case TopMost::RollCall:
        topMost = openRollCall();
        break;
    case TopMost::FinalVoteNotice:
        topMost = showFinalVoteNotice();
        break;
    case TopMost::WebVotingSetup:
        topMost = openWebVotingSetup();
        break;
    }
    ASSERT_TRUE(topMost.has_value()) << driver_.describeWindows().toStdString();
    // Framed and still; the bar may have moved aside for it (the settings window hides it; under
    // a manager that keeps every window it does not manage above those it does, the bar steps off
    // the screen beneath the remote-ID dialog, which asks its own question).
    XTestDriver::pause(500);
    if (row.window != TopMost::WebVotingSetup && row.window != TopMost::RemoteIdDialog) {
        const unsigned long barId = bar_->id;
        bar_ = driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        // In one of its two layouts (during a poll it shows its clock beside them as it was).
        if (isCommandBar(*bar_))
            layout_ = commandBarLayout(bar_->geometry.size());
    }
    // The strip and the notice never take the keyboard.
    if (row.window != TopMost::PopupMenu && row.window != TopMost::RemoteIdDialog && row.window != TopMost::AnswerStrip
        && row.window != TopMost::FinalVoteNotice)
        driver_.focus(*topMost);
    // The roll call covers the bar's place: the bar is reached once it stands above it again, as a
    // teacher clicks it only once it shows.
    if (row.window == TopMost::RollCall)
        ASSERT_TRUE(driver_.waitUntilAbove(bar_->id, topMost->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    const std::set<unsigned long> up = windowIds();

    std::optional<XTestDriver::TopWindow> question;
    if (row.window == TopMost::WebVotingSetup) {
        // Submit with the form empty: the set-up's word on what is missing.
        driver_.key("s", true);
        question = waitForNewWindowOfTheProgram(up);
    } else if (row.question == Question::ModalDialog) {
        question = openRemoteIdDialog(*bar_, layout_);
    } else if (row.window == TopMost::RemoteIdDialog) {
        driver_.focus(*topMost);
        driver_.type(QStringLiteral("zz"));
        driver_.click(*topMost, QPoint(px(75 + 1500 / 2), px(kDialogButtonTop + kDialogButtonHeight / 2)));
        question = waitForNewWindowOfTheProgram(up);
    } else {
        const bool chartShown = row.window == TopMost::Chart || row.window == TopMost::Compare || row.window == TopMost::AnswerStrip;
        driver_.click(*bar_, centre(chartShown ? layout_.minimise : layout_.quit));
        question = waitForNewWindowOfTheProgram(up);
    }
    ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
    // The question is to stand above the window, not to have closed it. The windows kept above all
    // others (the bar, the roll call, the final-vote notice) may step off the screen while a
    // question stands over them, under a manager that keeps every window it does not manage above
    // those it does: they come back once the question is answered.
    const bool mayStepAside =
        row.window == TopMost::Bar || row.window == TopMost::RollCall || row.window == TopMost::FinalVoteNotice;
    if (!mayStepAside)
        ASSERT_GE(driver_.stackPlace(topMost->id), 0) << topMost->title.toStdString() << " went as the question opened\n"
                                                      << driver_.describeWindows().toStdString();
    // Above each of the program's windows that it meets: one beside it covers none of it. The
    // manager's own windows (its panel, its helpers off the screen) keep their layer.
    const auto coveredBy = [&](const XTestDriver::TopWindow& window) {
        const int under = driver_.stackPlace(question->id);
        const int over = driver_.stackPlace(window.id);
        return under >= 0 && over > under && window.frame.intersects(question->frame);
    };
    for (const XTestDriver::TopWindow& window : driver_.windows()) {
        if (!up.contains(window.id) || window.program != QStringLiteral("zantavox") || window.id == question->id)
            continue;
        const QDeadlineTimer deadline(kPatienceMs);
        while (coveredBy(window) && !deadline.hasExpired())
            XTestDriver::pause(50);
        EXPECT_FALSE(coveredBy(window)) << question->title.toStdString() << " lies beneath " << window.title.toStdString()
                                        << "\n" << driver_.describeWindows().toStdString();
    }
    // So the screen shows it: a compositing manager paints the windows itself, and may paint one it
    // does not manage (the bar) over those it does, whatever the stacking says.
    EXPECT_TRUE(driver_.waitUntilShown(*question, kPatienceMs))
        << "the screen shows something over " << question->title.toStdString() << "\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs)) << question->title.toStdString();
    shot(QStringLiteral("question-above-top-most"));
    EXPECT_EQ(program_.state(), QProcess::Running);
    if (mayStepAside) {
        // Escape answers the question (the exit's No, the dialog's Cancel): the bar and the roll
        // call are up again (the notice goes by itself at the end of its wait, which may be over).
        driver_.key("Escape");
        const unsigned long questionId = question->id;
        ASSERT_TRUE(driver_.waitUntilGone([questionId](const XTestDriver::TopWindow& w) { return w.id == questionId; },
                                          kPatienceMs));
        std::vector<unsigned long> back{bar_->id};
        if (row.window == TopMost::RollCall)
            back.push_back(topMost->id);
        for (const unsigned long id : back)
            EXPECT_TRUE(driver_.waitForWindow([id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs))
                << "a window did not come back once the question was answered\n" << driver_.describeWindows().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    TopMostWindows, QuestionAboveTopMost,
    ::testing::Values(QuestionRow{"BarUnderAModalDialog", TopMost::Bar, Question::ModalDialog},
                      QuestionRow{"BarUnderAMessageBox", TopMost::Bar, Question::MessageBox},
                      QuestionRow{"ChartUnderAMessageBox", TopMost::Chart, Question::MessageBox},
                      QuestionRow{"CompareUnderAMessageBox", TopMost::Compare, Question::MessageBox},
                      QuestionRow{"AnswerStripUnderAMessageBox", TopMost::AnswerStrip, Question::MessageBox},
                      QuestionRow{"PopupMenuUnderAMessageBox", TopMost::PopupMenu, Question::MessageBox},
                      QuestionRow{"QuestionOnTheFlyUnderAMessageBox", TopMost::QuestionOnTheFly, Question::MessageBox},
                      QuestionRow{"VoteGridUnderAModalDialog", TopMost::VoteGrid, Question::ModalDialog},
                      QuestionRow{"VoteGridUnderAMessageBox", TopMost::VoteGrid, Question::MessageBox},
                      QuestionRow{"RemoteIdDialogUnderAMessageBox", TopMost::RemoteIdDialog, Question::MessageBox},
                      QuestionRow{"RollCallUnderAModalDialog", TopMost::RollCall, Question::ModalDialog},
                      QuestionRow{"RollCallUnderAMessageBox", TopMost::RollCall, Question::MessageBox},
                      QuestionRow{"FinalVoteNoticeUnderAMessageBox", TopMost::FinalVoteNotice, Question::MessageBox},
                      QuestionRow{"WebVotingSetupUnderAMessageBox", TopMost::WebVotingSetup, Question::MessageBox}),
    [](const ::testing::TestParamInfo<QuestionRow>& info) { return std::string(info.param.name); });

// --- A satellite classroom waiting for its host ---

class SatelliteWaitTest : public WindowsOnTopTest {
protected:
    static inline const QString kHostInstructor = QStringLiteral("host@example.edu");
    static inline const QString kZip = QStringLiteral("12345");
    static inline const QString kCheck = QStringLiteral("CheckStartSession");

    // A course of this computer joined to a host course of the stand-in service through the
    // course list's Join a Host Course, by the keyboard: the zip code, Lookup, the university,
    // Course List, the course, Join. The host has no session yet, so the wait comes up.
    std::optional<XTestDriver::TopWindow> openSatelliteWait()
    {
        // The join is offered where the settings offer it and the web link stands beside the
        // program.
        runWithWebService("[RemoteBase]\r\nShowRemoteOption=TRUE\r\n");
        if (HasFatalFailure())
            return std::nullopt;
        if (testsupport::placeProgram(QStringLiteral(ZV_WEB_LINK), programFolder_.path(), QStringLiteral("wexlink")).isEmpty())
            return std::nullopt;
        service_->addInstructor(kHostInstructor, QStringLiteral("secret"));
        (void)service_->addCourse(kHostInstructor, QStringLiteral("Bio 101"), QStringLiteral("Test University"), kZip);
        if (!QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse))
            return std::nullopt;
        startSimulatedClass(1);
        startProgram();
        const auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
        if (!list)
            return std::nullopt;
        driver_.focus(*list);
        driver_.key("Down");
        driver_.key("j", true);
        const auto join = driver_.waitForTitle(QStringLiteral("Join a host course"), kPatienceMs);
        if (!join || !driver_.takeFirstFocus(*join, kPatienceMs))
            return std::nullopt;
        driver_.type(kZip);
        // A button's Alt key presses it and leaves the keyboard where it was. Each request is
        // answered before the window takes the next key: the keys wait while the lists are filled.
        driver_.key("l", true);
        if (!serviceSaw(QStringLiteral("zip"), 1))
            return std::nullopt;
        // Past Lookup to the universities, the first after the placeholder.
        driver_.key("Tab");
        driver_.key("Tab");
        driver_.key("Down");
        driver_.key("s", true);
        if (!serviceSaw(QStringLiteral("GetUnivDetail"), 1))
            return std::nullopt;
        // Past Course List to the host courses, the only one.
        driver_.key("Tab");
        driver_.key("Tab");
        driver_.key("Down");
        driver_.key("j", true);
        return driver_.waitForWindow(isSatelliteWait, kPatienceMs);
    }

    [[nodiscard]] int requestsFor(const QString& function) const
    {
        const QList<testsupport::FakeRequest> seen = service_->requests();
        return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                              [&](const testsupport::FakeRequest& r) { return r.function == function; }));
    }

    bool serviceSaw(const QString& function, int count)
    {
        return waitForFile([&] { return requestsFor(function) >= count; });
    }

    static bool isSatelliteWait(const XTestDriver::TopWindow& w)
    {
        return w.title == QStringLiteral("Waiting for host to start polling");
    }
};

// The wait without a host session goes on check after check; minimised through the manager, it
// comes back and still checks; once the host's session runs, the satellite's class begins.
TEST_F(SatelliteWaitTest, AMinimisedWaitComesBackWaitsOnAndEndsWhenTheHostStarts)
{
    std::optional<XTestDriver::TopWindow> wait = openSatelliteWait();
    ASSERT_TRUE(wait.has_value()) << driver_.describeWindows().toStdString();
    // The welcome window's own check, then the wait's: answered "no session", it waits on.
    ASSERT_TRUE(serviceSaw(kCheck, requestsFor(kCheck) + 2));
    ASSERT_TRUE(driver_.waitForWindow(isSatelliteWait, kPatienceMs)) << "the wait ended without a host session\n"
                                                                      << driver_.describeWindows().toStdString();
    wait = framed(*wait);
    ASSERT_TRUE(wait.has_value()) << driver_.describeWindows().toStdString();
    // The wait has no minimise box: some managers (GNOME's, KDE's) then refuse the minimise and
    // leave it where it is; one that says it allows the minimise must take it, and the wait comes
    // back.
    const bool allowed = driver_.allows(*wait, "_NET_WM_ACTION_MINIMIZE");
    const XTestDriver::AfterMinimise after = driver_.minimiseAndFollow(*wait, kPatienceMs);
    shot(QStringLiteral("satellite-wait-minimised"));
    if (allowed)
        EXPECT_NE(after, XTestDriver::AfterMinimise::NeverMinimised) << "the manager took the minimise";
    EXPECT_NE(after, XTestDriver::AfterMinimise::StaysMinimised) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(serviceSaw(kCheck, requestsFor(kCheck) + 2)) << "the checks stopped at the minimise";
    EXPECT_TRUE(driver_.waitForWindow(isSatelliteWait, kPatienceMs)) << "the minimise ended the wait\n"
                                                                      << driver_.describeWindows().toStdString();

    // The host's instructor starts the session: the satellite's class begins with its bar.
    service_->scriptReply(kCheck, QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=WS77\r\n"));
    EXPECT_TRUE(driver_.waitUntilGone(isSatelliteWait, kPatienceMs));
    EXPECT_TRUE(driver_.waitForWindow(isCommandBar, kPatienceMs)) << driver_.describeWindows().toStdString();
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// A check the service does not answer is told of in a box above the wait, which keeps itself on
// top; the box takes the keyboard, and once it is answered the wait goes on.
TEST_F(SatelliteWaitTest, AnUnansweredCheckIsToldAboveTheWait)
{
    std::optional<XTestDriver::TopWindow> wait = openSatelliteWait();
    ASSERT_TRUE(wait.has_value()) << driver_.describeWindows().toStdString();
    wait = framed(*wait);
    ASSERT_TRUE(wait.has_value()) << driver_.describeWindows().toStdString();
    const std::set<unsigned long> up = windowIds();
    service_->refuseConnections();
    const std::optional<XTestDriver::TopWindow> box = waitForNewWindowOfTheProgram(up);
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    ASSERT_GE(driver_.stackPlace(wait->id), 0) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(box->id, wait->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.takeFirstFocus(*box, kPatienceMs)) << box->title.toStdString();
    shot(QStringLiteral("satellite-wait-box"));

    ASSERT_TRUE(service_->acceptConnections());
    const int checks = requestsFor(kCheck);
    driver_.key("Return");
    EXPECT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == box->id; }, kPatienceMs));
    EXPECT_TRUE(serviceSaw(kCheck, checks + 1));
    EXPECT_TRUE(driver_.waitForWindow(isSatelliteWait, kPatienceMs));
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
