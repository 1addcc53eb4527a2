// The results chart worked through the window manager's frame, as a user works it: its corner
// dragged, its minimise and maximise buttons. These journeys mean something only where a
// manager frames the windows.
#include "polling/results/ChartPlacement.h"
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

// How late the manager answers: well past the moment a program that guessed its speed would
// have given up waiting for it.
constexpr int kManagerLateMs = 1500;

bool isChart(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Zantavox Results");
}

class ChartFrameTest : public ZantavoxProcessTest {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
            GTEST_SKIP() << "the frame's buttons and corners need a window manager";
        ZantavoxProcessTest::SetUp();
    }

    // The course's bar, then the chart through DISPLAY, framed and standing still.
    void openChart()
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
        startSimulatedClass(1);
        openChartOfCourse();
    }

    // A new start of the program on the course, its bar, then the chart through DISPLAY.
    void openChartOfCourse()
    {
        startProgram();
        bar_ = openBar();
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        layout_ = commandBarLayout(bar_->geometry.size());
        ASSERT_TRUE(pressDisplay().has_value()) << driver_.describeWindows().toStdString();
    }

    // DISPLAY on the bar; the chart once the manager has framed it (a moment after it shows) and
    // it stands still.
    std::optional<XTestDriver::TopWindow> pressDisplay()
    {
        driver_.click(*bar_, centre(layout_.display));
        chart_ = driver_.waitForFramed(isChart, kPatienceMs);
        return chart_;
    }

    [[nodiscard]] QByteArray storedPlace() const { return storedChartPlace(); }

    // The chart's place as the course stores it, in pixels.
    [[nodiscard]] QRect storedRect() const
    {
        const QByteArray section = storedPlace();
        const auto value = [&](const char* key) {
            const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)\r?$").arg(QLatin1String(key)),
                                          QRegularExpression::MultilineOption);
            return line.match(QString::fromLatin1(section)).captured(1).toInt() / 15;
        };
        return {value("Left"), value("Top"), value("Width"), value("Height")};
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

    // The stored place as the frame stood: outer size and place in twips.
    static QByteArray placeOf(const QRect& frame)
    {
        return QStringLiteral("[frmHistogram]\r\nHeight=%1\r\nWidth=%2\r\nTop=%3\r\nLeft=%4\r\n")
            .arg(frame.height() * 15)
            .arg(frame.width() * 15)
            .arg(frame.top() * 15)
            .arg(frame.left() * 15)
            .toLatin1();
    }

    // Minimised through the manager, as its frame's button or task bar asks: true once the chart
    // has left the screen. Some managers leave a window without a minimise box of its own where
    // it is; one that says it allows the minimise must take it.
    bool minimise(const XTestDriver::TopWindow& chart)
    {
        const bool allowed = driver_.allows(chart, "_NET_WM_ACTION_MINIMIZE");
        driver_.minimise(chart);
        const bool gone = driver_.waitUntilGone(isChart, kPatienceMs);
        EXPECT_TRUE(gone || !allowed) << "the manager minimised it";
        return gone;
    }

    std::optional<XTestDriver::TopWindow> bar_;
    polling::CommandBarGeometry layout_;
    std::optional<XTestDriver::TopWindow> chart_;
};

// Whether two places differ by no more than this many pixels on any side.
bool near(const QRect& seen, const QRect& wanted, int pixels)
{
    return std::abs(seen.left() - wanted.left()) <= pixels && std::abs(seen.top() - wanted.top()) <= pixels
           && std::abs(seen.right() - wanted.right()) <= pixels && std::abs(seen.bottom() - wanted.bottom()) <= pixels;
}

// Five sessions in a row on one course: the chart opens where the course stores it, and HIDE
// stores it where it stands, with no title bar's drift from one session to the next. In the
// second session the user drags the chart just shown by its title bar, then by its lower-right
// corner: from then on the place stored, and the one it opens at, is where the user left it.
TEST_F(ChartFrameTest, TheChartOpensWhereItWasLeftSessionAfterSession)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    {
        QFile screens(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        screens.write(placeOf(QRect(200, 150, px(polling::ChartPlacement::kMinWidth), px(polling::ChartPlacement::kMinHeight))));
    }
    QRect stored = storedRect();
    startSimulatedClass(1);
    for (int session = 1; session <= 5; ++session) {
        SCOPED_TRACE(::testing::Message() << "session " << session);
        openChartOfCourse();
        if (HasFatalFailure())
            return;
        shot(QStringLiteral("chart-session-%1").arg(session));
        EXPECT_TRUE(near(chart_->outer, stored, 2))
            << "opened at " << XTestDriver::text(chart_->outer) << ", stored " << XTestDriver::text(stored) << "\n"
            << driver_.describeWindows().toStdString();
        if (session == 2) {
            // By the title bar once the screen shows it (mutter's frame takes no drag while it
            // plays the chart's opening), then by the corner.
            ASSERT_TRUE(driver_.waitUntilShown(*chart_, kPatienceMs)) << driver_.describeWindows().toStdString();
            const QRect from = chart_->outer;
            const QPoint title(chart_->geometry.center().x(), (chart_->outer.top() + chart_->geometry.top()) / 2);
            driver_.drag(title, title + QPoint(150, 120));
            const unsigned long id = chart_->id;
            const auto moved = driver_.waitForWindow(
                [&](const XTestDriver::TopWindow& w) { return w.id == id && w.outer.topLeft() == from.topLeft() + QPoint(150, 120); },
                kPatienceMs);
            ASSERT_TRUE(moved.has_value() && moved->outer.topLeft() == from.topLeft() + QPoint(150, 120))
                << "the first drag moved the chart\n" << driver_.describeWindows().toStdString();
            driver_.resizeByFrame(*moved, QPoint(90, 70));
            const auto resized = driver_.waitForWindow(
                [&](const XTestDriver::TopWindow& w) { return w.id == id && w.outer.size() != from.size(); }, kPatienceMs);
            ASSERT_TRUE(resized.has_value() && resized->outer.size() != from.size())
                << "the drag of the corner resized the chart\n" << driver_.describeWindows().toStdString();
            stored = resized->outer;
            shot(QStringLiteral("chart-dragged-and-resized"));
        }
        // HIDE stores where it stands.
        driver_.click(*bar_, centre(layout_.display));
        ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
        EXPECT_EQ(XTestDriver::text(storedRect()), XTestDriver::text(stored)) << storedPlace().toStdString();
        stored = storedRect();
        quitFromBar();
        if (HasFatalFailure())
            return;
    }
}

// A busy computer holds the manager up as DISPLAY shows the chart, past the program's watch for
// the frame: once the manager frames it, late, the chart still stands at the place and size the
// course stores, outer frame and all, and HIDE stores that place unchanged.
TEST_F(ChartFrameTest, TheChartFramedLateStandsAtItsStoredPlace)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    {
        QFile screens(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        screens.write(placeOf(QRect(200, 150, px(polling::ChartPlacement::kMinWidth), px(polling::ChartPlacement::kMinHeight))));
    }
    const QRect stored = storedRect();
    startSimulatedClass(1);
    startProgram();
    bar_ = openBar();
    ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    layout_ = commandBarLayout(bar_->geometry.size());
    // Well past the program's watch for the frame (a second and a half).
    constexpr int kHeldMs = 4000;
    if (!driver_.holdManager([&] { driver_.click(*bar_, centre(layout_.display)); }, kHeldMs))
        GTEST_SKIP() << "the manager's process is not known";
    const auto framed = driver_.waitForFramed(
        [&](const XTestDriver::TopWindow& w) { return isChart(w) && near(w.outer, stored, 2); }, kPatienceMs);
    shot(QStringLiteral("chart-framed-late"));
    ASSERT_TRUE(framed.has_value()) << "stored " << XTestDriver::text(stored) << "\n"
                                    << driver_.describeWindows().toStdString();
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
    EXPECT_EQ(XTestDriver::text(storedRect()), XTestDriver::text(stored)) << storedPlace().toStdString();
}

// Dragged up and left by its lower-right corner, the chart stops at its least size: the bars,
// letters, Compare and the links stay whole.
TEST_F(ChartFrameTest, ADragOfTheCornerStopsAtTheLeastSize)
{
    openChart();
    if (HasFatalFailure())
        return;
    const QSize least(px(polling::ChartPlacement::kMinWidth), px(polling::ChartPlacement::kMinHeight));
    const QPoint corner = chart_->frame.bottomRight() - QPoint(1, 1);
    driver_.drag(corner, corner - QPoint(200, 200));
    // By the frame the manager tells: metacity's and mutter's frame windows reach past it with
    // borders a hand resizes by but cannot see.
    auto dragged = driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return isChart(w) && w.outer.size() == least; },
                                         kPatienceMs);
    if (!dragged)
        dragged = driver_.waitForWindow(isChart, kPatienceMs);
    ASSERT_TRUE(dragged.has_value());
    shot(QStringLiteral("chart-dragged"));
    EXPECT_EQ(dragged->outer.size(), least) << driver_.describeWindows().toStdString();
}

// Maximised, the chart keeps its own place and the bar's HIDE stays within reach; minimised, it
// is not on show, and the bar's DISPLAY brings it back where it was. Neither frame is stored as
// the chart's place. (A manager that allows the chart no maximise leaves it where it stands.)
TEST_F(ChartFrameTest, MaximiseAndMinimiseLeaveTheChartWithinTheBarsReach)
{
    openChart();
    if (HasFatalFailure())
        return;
    // The chart's own place, as the program stores it at HIDE; once DISPLAY has brought it back,
    // the chart stands there, framed (on a busy computer the manager frames it late).
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
    const QByteArray own = storedPlace();
    driver_.click(*bar_, centre(layout_.display));
    const auto atItsPlace = driver_.waitForFramed(
        [&](const XTestDriver::TopWindow& w) { return isChart(w) && placeOf(w.outer) == own; }, kPatienceMs);
    ASSERT_TRUE(atItsPlace.has_value() && placeOf(atItsPlace->outer) == own)
        << own.toStdString() << driver_.describeWindows().toStdString();
    const XTestDriver::TopWindow shown = *atItsPlace;

    // The manager answers the program's way back from the maximise late, as on a busy computer:
    // the chart stands at its own place once the manager has given it back its frame.
    EXPECT_NE(driver_.maximiseAndFollow(shown, kPatienceMs, kManagerLateMs), XTestDriver::AfterMaximise::StaysMaximised)
        << "the maximise taken back\n" << driver_.describeWindows().toStdString();
    const auto afterMaximise = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return isChart(w) && w.outer == shown.outer; }, kPatienceMs);
    shot(QStringLiteral("chart-maximised"));
    ASSERT_TRUE(afterMaximise.has_value() && afterMaximise->outer == shown.outer)
        << "the chart keeps its own place\n" << driver_.describeWindows().toStdString();
    // HIDE, where the bar stands.
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << "HIDE was within reach";
    EXPECT_EQ(storedPlace().toStdString(), placeOf(shown.outer).toStdString());

    const auto again = pressDisplay();
    ASSERT_TRUE(again.has_value());
    if (!minimise(*again))
        return;
    const auto back = pressDisplay();
    ASSERT_TRUE(back.has_value()) << "DISPLAY brings the minimised chart back";
    EXPECT_EQ(back->outer, shown.outer);
    driver_.click(*bar_, centre(layout_.display));
    EXPECT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
    EXPECT_EQ(storedPlace().toStdString(), placeOf(shown.outer).toStdString());
}

// The chart moved by the user, hidden and shown again, then dragged over the bar and minimised:
// the bar's DISPLAY brings it back where the user left it, three times in a row.
TEST_F(ChartFrameTest, AMinimisedChartComesBackAtDisplay)
{
    openChart();
    if (HasFatalFailure())
        return;
    const unsigned long id = chart_->id;
    const auto dragBy = [&](const XTestDriver::TopWindow& w, QPoint by) {
        // Taken once the screen shows it, as in the drag above.
        if (!driver_.waitUntilShown(w, kPatienceMs))
            return std::optional<XTestDriver::TopWindow>();
        const QPoint title(w.geometry.center().x(), (w.outer.top() + w.geometry.top()) / 2);
        driver_.drag(title, title + by);
        const QPoint to = w.outer.topLeft() + by;
        return driver_.waitForWindow([&](const XTestDriver::TopWindow& c) { return c.id == id && c.outer.topLeft() == to; },
                                     kPatienceMs);
    };
    std::optional<XTestDriver::TopWindow> moved = dragBy(*chart_, QPoint(-120, 140));
    ASSERT_TRUE(moved.has_value() && isChart(*moved)) << driver_.describeWindows().toStdString();
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
    ASSERT_TRUE(pressDisplay().has_value());
    // Over the bar: its title bar's middle just below the bar's.
    const QPoint overBar(bar_->geometry.center().x() - chart_->geometry.center().x(),
                         bar_->geometry.bottom() + 10 - (chart_->outer.top() + chart_->geometry.top()) / 2);
    moved = dragBy(*chart_, overBar);
    ASSERT_TRUE(moved.has_value()) << driver_.describeWindows().toStdString();
    const QRect left = moved->outer;
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(::testing::Message() << "minimise " << time);
        const auto shown = driver_.waitForWindow(isChart, kPatienceMs);
        ASSERT_TRUE(shown.has_value());
        if (!minimise(*shown))
            GTEST_SKIP() << "the manager minimises no chart";
        driver_.click(*bar_, centre(layout_.display));
        const auto again = driver_.waitForFramed(
            [&](const XTestDriver::TopWindow& w) { return isChart(w) && w.outer == left; }, kPatienceMs);
        ASSERT_TRUE(again.has_value()) << "DISPLAY brings the minimised chart back where it was left, " << XTestDriver::text(left) << "\n"
                                       << driver_.describeWindows().toStdString();
    }
}

} // namespace
