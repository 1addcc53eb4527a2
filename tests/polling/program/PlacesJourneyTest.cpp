// Where the vote grid and the results charts stand, as a teacher meets them: poll after poll, after
// a drag and after the grid's close box, on a screen smaller than the one the chart's place was
// stored on, after a switch of workspace, and what a Quit stores of a chart never shown.
#include "polling/results/ChartPlacement.h"
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

bool isGrid(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Remote Votes Recorded");
}

bool isChart(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Zantavox Results");
}

bool within(QPoint seen, QPoint wanted, int pixels)
{
    return std::abs(seen.x() - wanted.x()) <= pixels && std::abs(seen.y() - wanted.y()) <= pixels;
}

class PlacesJourneyTest : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        ZantavoxProcessTest::SetUp();
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse + QStringLiteral("/SessionData")));
    }

    static bool managed() { return qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"); }

    void writeCourseFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(courseFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    [[nodiscard]] QByteArray screens() const
    {
        return readFile(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
    }

    // One section of the course's window settings, its lines as stored.
    [[nodiscard]] QByteArray section(const QByteArray& name) const
    {
        QByteArray all = screens();
        const qsizetype at = all.indexOf("[" + name + "]\r\n");
        if (at < 0)
            return {};
        all = all.mid(at);
        const qsizetype next = all.indexOf("\n[", 1);
        return next < 0 ? all : all.left(next + 1);
    }

    // A key of a section, in twips; 0 when missing.
    [[nodiscard]] int stored(const QByteArray& name, const char* key) const
    {
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)\r?$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromLatin1(section(name))).captured(1).toInt();
    }

    void openCourse()
    {
        startSimulatedClass(1);
        startProgram();
        bar_ = openBar();
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        layout_ = commandBarLayout(bar_->geometry.size());
    }

    // START: once the start is done (its screen capture over, so the grid it hid is back), the
    // bar as it stands.
    void startPoll()
    {
        const qsizetype before = simOutput_.size();
        driver_.click(*bar_, centre(layout_.start));
        ASSERT_TRUE(simSays("voting on", before));
        ASSERT_TRUE(waitForPollClock(before));
        const unsigned long barId = bar_->id;
        const auto polling =
            driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
        ASSERT_TRUE(polling.has_value());
        ASSERT_TRUE(waitUntilStartButtonEnabled(*polling, layout_));
    }

    // STOP, and the bar back at its short height once the stop is written.
    void stopPoll()
    {
        const qsizetype before = simOutput_.size();
        const int statisticsBefore = statisticsLines();
        driver_.click(*bar_, centre(layout_.start));
        ASSERT_TRUE(simSays("voting off", before));
        waitUntilStopped(statisticsBefore);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntilFinalVoteWaitEnds(bar_->id)) << driver_.describeWindows().toStdString();
    }

    // DISPLAY or HIDE, where the bar has it.
    void pressDisplay() { driver_.click(*bar_, centre(layout_.display)); }

    // How much of the DISPLAY/HIDE button is drawn black: its caption's letters, of which DISPLAY
    // has more than HIDE.
    [[nodiscard]] int captionInk() const
    {
        // Read once the screen shows the bar as it drew itself: mutter, painting on a busy
        // computer, at times leaves a change the bar drew unpainted until the bar's next expose.
        driver_.waitUntilShown(*bar_, kPatienceMs);
        const polling::TwipsRect& b = layout_.display;
        const QRect button(bar_->geometry.topLeft() + QPoint(px(b.left), px(b.top)), QSize(px(b.width), px(b.height)));
        const QImage screen = driver_.grab();
        int black = 0;
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x) {
                const QRgb p = screen.rect().contains(x, y) ? screen.pixel(x, y) : qRgb(255, 255, 255);
                black += qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
            }
        }
        return black;
    }

    // True once the button's caption is drawn as the one that left this much ink, within a third
    // of the difference between the two captions.
    bool waitForCaption(int ink, int difference)
    {
        return waitForFile([&] { return std::abs(captionInk() - ink) * 3 < difference; });
    }

    // Quit from the bar, answered Yes: the program ends.
    void quitFromBar()
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.quit));
        std::optional<XTestDriver::TopWindow> question = waitForQuitQuestion(before);
        ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
        driver_.key("y");
        ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
    }

    std::optional<XTestDriver::TopWindow> bar_;
    polling::CommandBarGeometry layout_;
};

// The grid shown by every poll of a class: at one place over five polls without a drag, where the
// teacher dragged it over the two polls after, there again after its close box, and where its
// close box closed it over the bar's band, each time within 2 pixels.
TEST_F(PlacesJourneyTest, TheGridStaysWhereItIsPollAfterPoll)
{
    if (!managed())
        GTEST_SKIP() << "the frame that shows a window again one title bar off is the manager's";
    writeCourseFile(QStringLiteral("SessionData/Config.csv"), "\"SHOWGRID\",\"TRUE\",\"\"\r\n");
    openCourse();
    if (HasFatalFailure())
        return;
    // The grid as it stands once the poll's start is over and the manager has framed it.
    const auto pollAndSeeGrid = [&](const char* what) -> std::optional<XTestDriver::TopWindow> {
        startPoll();
        if (HasFatalFailure())
            return std::nullopt;
        const auto grid = driver_.waitForFramed(isGrid, kPatienceMs);
        EXPECT_TRUE(grid.has_value()) << what << "\n" << driver_.describeWindows().toStdString();
        shot(QStringLiteral("grid-") + QString::fromLatin1(what));
        return grid;
    };

    std::optional<QPoint> first;
    for (int poll = 1; poll <= 5; ++poll) {
        SCOPED_TRACE(::testing::Message() << "poll " << poll);
        const auto grid = pollAndSeeGrid("poll");
        ASSERT_TRUE(grid.has_value());
        if (!first)
            first = grid->outer.topLeft();
        EXPECT_TRUE(within(grid->outer.topLeft(), *first, 2))
            << "at " << XTestDriver::text(grid->outer) << ", first at " << first->x() << "," << first->y();
        if (poll < 5) {
            stopPoll();
            if (HasFatalFailure())
                return;
        }
    }

    // Dragged by its title bar during the fifth poll, to stand right on top of the bar, its frame's
    // lower edge touching the bar's upper one: clear of the bar by its own frame, which is smaller
    // than the window's designed size with a frame (the grid fits itself to its page).
    auto grid = driver_.waitForWindow(isGrid, kPatienceMs);
    ASSERT_TRUE(grid.has_value());
    const QRect area = driver_.workArea();
    const auto barNow = driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == bar_->id; },
                                              kPatienceMs);
    ASSERT_TRUE(barNow.has_value());
    const QPoint to(std::clamp(barNow->frame.left() + 20, area.left(), area.right() + 1 - grid->outer.width()),
                    barNow->frame.top() - grid->outer.height());
    ASSERT_TRUE(area.contains(QRect(to, grid->outer.size()))) << "room above the bar";
    const QPoint title(grid->geometry.center().x(), (grid->outer.top() + grid->geometry.top()) / 2);
    const QPoint by = to - grid->outer.topLeft();
    driver_.drag(title, title + by);
    const unsigned long id = grid->id;
    const auto moved = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return w.id == id && w.outer.topLeft() == to; }, kPatienceMs);
    ASSERT_TRUE(moved.has_value() && moved->outer.topLeft() == to)
        << "the drag moved the grid to " << to.x() << "," << to.y() << "\n" << driver_.describeWindows().toStdString();
    shot(QStringLiteral("grid-dragged"));
    stopPoll();
    if (HasFatalFailure())
        return;
    for (int poll = 1; poll <= 2; ++poll) {
        SCOPED_TRACE(::testing::Message() << "poll after the drag " << poll);
        grid = pollAndSeeGrid("after-drag");
        ASSERT_TRUE(grid.has_value());
        EXPECT_TRUE(within(grid->outer.topLeft(), to, 2)) << "at " << XTestDriver::text(grid->outer) << ", left at " << to.x() << "," << to.y() << " above the bar at " << XTestDriver::text(barNow->frame);
        stopPoll();
        if (HasFatalFailure())
            return;
    }

    // Its close box; the next poll opens it where it was closed.
    grid = driver_.waitForWindow(isGrid, kPatienceMs);
    ASSERT_TRUE(grid.has_value());
    driver_.closeByManager(*grid);
    ASSERT_TRUE(driver_.waitUntilGone(isGrid, kPatienceMs)) << "the close box closed the grid";
    for (int poll = 1; poll <= 2; ++poll) {
        SCOPED_TRACE(::testing::Message() << "poll after the close box " << poll);
        grid = pollAndSeeGrid("after-close");
        ASSERT_TRUE(grid.has_value());
        EXPECT_TRUE(within(grid->outer.topLeft(), to, 2)) << "at " << XTestDriver::text(grid->outer) << ", left at " << to.x() << "," << to.y() << " above the bar at " << XTestDriver::text(barNow->frame);
        stopPoll();
        if (HasFatalFailure())
            return;
    }

    // Dragged over the bar's band, its lower edge three quarters of the bar's height into it (the
    // bar stands above every window), and closed there by its close box: the next poll opens it
    // where it was closed.
    grid = driver_.waitForWindow(isGrid, kPatienceMs);
    ASSERT_TRUE(grid.has_value());
    const auto barAfter = driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == bar_->id; },
                                                kPatienceMs);
    ASSERT_TRUE(barAfter.has_value());
    const int aside = grid->outer.left() - 60 >= area.left() ? -60 : 60;
    const QPoint overBand(grid->outer.left() + aside,
                          barAfter->frame.top() + barAfter->frame.height() * 3 / 4 - grid->outer.height());
    ASSERT_TRUE(area.contains(QRect(overBand, grid->outer.size()))) << "room for the grid over the bar's band";
    const QPoint gridTitle(grid->geometry.center().x(), (grid->outer.top() + grid->geometry.top()) / 2);
    driver_.drag(gridTitle, gridTitle + (overBand - grid->outer.topLeft()));
    const auto overBar = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return w.id == grid->id && w.outer.topLeft() != grid->outer.topLeft(); },
        kPatienceMs);
    ASSERT_TRUE(overBar.has_value()) << driver_.describeWindows().toStdString();
    ASSERT_GT(overBar->outer.bottom(), barAfter->frame.top()) << "the drag put the grid over the bar's band at "
                                                              << XTestDriver::text(overBar->outer);
    shot(QStringLiteral("grid-over-the-bar"));
    driver_.closeByManager(*overBar);
    ASSERT_TRUE(driver_.waitUntilGone(isGrid, kPatienceMs)) << "the close box closed the grid";
    grid = pollAndSeeGrid("after-close-over-the-bar");
    ASSERT_TRUE(grid.has_value());
    EXPECT_TRUE(within(grid->outer.topLeft(), overBar->outer.topLeft(), 2))
        << "at " << XTestDriver::text(grid->outer) << ", closed at " << XTestDriver::text(overBar->outer)
        << " over the bar at " << XTestDriver::text(barAfter->frame);
}

struct LargerScreenRow {
    std::string name;
    // Where the chart stood on a 1920 by 1080 screen: its outer top-left, pixels.
    int left;
    int top;
};

class ChartFromALargerScreenTest : public PlacesJourneyTest, public ::testing::WithParamInterface<LargerScreenRow> {};

// The chart left at the right or the bottom edge of a 1920 by 1080 screen opens whole on this
// smaller one, and its place stored again at HIDE is whole on it too.
TEST_P(ChartFromALargerScreenTest, OpensWholeOnThisScreen)
{
    const QSize size(px(polling::ChartPlacement::kMinWidth), px(polling::ChartPlacement::kMinHeight));
    const LargerScreenRow& row = GetParam();
    writeCourseFile(QStringLiteral("SCREENMASTER.INI"),
                    QStringLiteral("[frmHistogram]\r\nHeight=%1\r\nWidth=%2\r\nTop=%3\r\nLeft=%4\r\n")
                        .arg(size.height() * 15)
                        .arg(size.width() * 15)
                        .arg(row.top * 15)
                        .arg(row.left * 15)
                        .toLatin1());
    openCourse();
    if (HasFatalFailure())
        return;
    const QRect area = driver_.workArea();
    ASSERT_FALSE(area.contains(QRect(QPoint(row.left, row.top), size))) << "the stored place fits this screen";
    pressDisplay();
    const auto chart = driver_.waitForFramed(isChart, kPatienceMs);
    ASSERT_TRUE(chart.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("chart-from-a-larger-screen-") + QString::fromStdString(row.name));
    EXPECT_TRUE(area.contains(chart->outer)) << "the chart at " << XTestDriver::text(chart->outer) << ", the work area "
                                             << XTestDriver::text(area);
    pressDisplay();
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
    const QRect kept(stored("frmHistogram", "Left") / 15, stored("frmHistogram", "Top") / 15,
                     stored("frmHistogram", "Width") / 15, stored("frmHistogram", "Height") / 15);
    EXPECT_TRUE(area.contains(kept)) << "stored " << XTestDriver::text(kept) << "\n" << section("frmHistogram").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Edges, ChartFromALargerScreenTest,
                         ::testing::Values(LargerScreenRow{"RightEdge", 1920 - px(polling::ChartPlacement::kMinWidth), 200},
                                           LargerScreenRow{"BottomEdge", 597, 1080 - px(polling::ChartPlacement::kMinHeight)}),
                         [](const auto& info) { return info.param.name; });

// The chart shown on the first workspace; the teacher goes to the second and runs a poll there.
// One DISPLAY brings the chart there; HIDE then hides it, and DISPLAY shows it again.
TEST_F(PlacesJourneyTest, OneDisplayBringsTheChartToTheTeachersWorkspace)
{
    if (!managed())
        GTEST_SKIP() << "workspaces are the manager's";
    openCourse();
    if (HasFatalFailure())
        return;
    if (driver_.workspaceCount() < 2)
        GTEST_SKIP() << "the manager keeps one workspace";
    const int home = driver_.shownWorkspace();
    // A compositing manager (kwin) keeps a window on another workspace mapped, and paints it only
    // where its workspace is shown.
    const auto chartInSight = [&](const XTestDriver::TopWindow& w) {
        const int on = isChart(w) ? driver_.workspaceOf(w) : 0;
        return isChart(w) && (on < 0 || on == driver_.shownWorkspace());
    };
    const int displayInk = captionInk();
    pressDisplay();
    const auto chart = driver_.waitForFramed(isChart, kPatienceMs);
    ASSERT_TRUE(chart.has_value()) << driver_.describeWindows().toStdString();
    // The caption reads HIDE: less ink than DISPLAY.
    ASSERT_TRUE(waitForFile([&] { return captionInk() * 10 < displayInk * 9; })) << displayInk;
    const int hideInk = captionInk();
    const int difference = displayInk - hideInk;
    const int other = home == 0 ? 1 : 0;
    ASSERT_TRUE(driver_.showWorkspace(other, kPatienceMs));
    ASSERT_TRUE(driver_.waitUntilGone(chartInSight, kPatienceMs))
        << "the chart stays on the workspace left: on " << driver_.workspaceOf(*chart) << ", workspace "
        << driver_.shownWorkspace() << " shown\n" << driver_.describeWindows().toStdString();
    shot(QStringLiteral("caption-after-the-workspace-switch"));
    EXPECT_TRUE(waitForCaption(displayInk, difference))
        << "the caption follows what the teacher sees: DISPLAY (" << displayInk << " against HIDE's " << hideInk
        << ", now " << captionInk() << ")";
    startPoll();
    if (HasFatalFailure())
        return;
    stopPoll();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(driver_.waitForWindow(chartInSight, 0).has_value()) << driver_.describeWindows().toStdString();

    pressDisplay();
    const auto brought = driver_.waitForFramed(chartInSight, kPatienceMs);
    shot(QStringLiteral("chart-brought-to-the-workspace"));
    ASSERT_TRUE(brought.has_value()) << "one DISPLAY shows the chart where the teacher is\n"
                                     << driver_.describeWindows().toStdString();
    EXPECT_EQ(driver_.shownWorkspace(), other) << "the teacher stays on the workspace";
    const int on = driver_.workspaceOf(*brought);
    EXPECT_TRUE(on == other || on == -1) << "on workspace " << on;
    EXPECT_EQ(brought->outer.topLeft(), chart->outer.topLeft()) << "at its own place";
    EXPECT_TRUE(waitForCaption(hideInk, difference)) << "HIDE once the teacher sees it";
    // The chart takes the keyboard once it is brought: the teacher is still where they went.
    EXPECT_EQ(driver_.shownWorkspace(), other) << "the teacher stays on the workspace once the chart is up";
    pressDisplay();
    EXPECT_TRUE(driver_.waitUntilGone(chartInSight, kPatienceMs)) << "HIDE hides it";
    pressDisplay();
    EXPECT_TRUE(driver_.waitForFramed(chartInSight, kPatienceMs).has_value()) << "DISPLAY shows it again";
    EXPECT_EQ(driver_.shownWorkspace(), other) << "the teacher stays on the workspace";
}

// A Quit stores no place of a chart that was never shown: the compare chart's keys stay as they
// were, and a results chart never displayed adds no section of its own.
TEST_F(PlacesJourneyTest, AQuitStoresNoPlaceOfAChartNeverShown)
{
    const QByteArray compare = "[frmHistogram_second]\r\nHeight=5700\r\nWidth=6405\r\nTop=3000\r\nLeft=4500\r\n";
    writeCourseFile(QStringLiteral("SCREENMASTER.INI"), compare);
    openCourse();
    if (HasFatalFailure())
        return;
    startPoll();
    if (HasFatalFailure())
        return;
    stopPoll();
    if (HasFatalFailure())
        return;
    quitFromBar();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(section("frmHistogram_second").toStdString(), compare.toStdString());
    EXPECT_TRUE(section("frmHistogram").isEmpty()) << screens().toStdString();
}

} // namespace
