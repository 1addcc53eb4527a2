// The chart windows minimised by the window system, offscreen: what the bar, the instructor
// remote and the Compare button see of them.
#include "tests/polling/results/widgets/ChartWindowFixture.h"

using charttest::ChartWindowFixture;

namespace {

// Minimised, the chart is not on show: the bar offers DISPLAY, and showing it (DISPLAY, or the
// remote's key, which shows what is not on show) brings it back in its normal state.
TEST_F(ChartWindowFixture, AMinimisedChartCountsAsHiddenAndShowingBringsItBack)
{
    build();
    showQuestion(1);
    polling::ResultsChart& chart = results->chart();
    ASSERT_TRUE(chart.isVisible());
    results->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(chart.isVisible());
    EXPECT_EQ(bar.displayText, QStringLiteral("DISPLAY"));

    chart.setVisible(!chart.isVisible());
    EXPECT_TRUE(chart.isVisible());
    EXPECT_FALSE(results->isMinimized());
}

// A Compare window minimised through its frame: the Compare button brings it back as it was.
TEST_F(ChartWindowFixture, CompareBringsBackAMinimisedCompareWindow)
{
    build();
    showQuestion(1);
    results->openCompare();
    ASSERT_TRUE(compare->isVisible());
    compare->setWindowState(Qt::WindowMinimized);
    results->openCompare();
    EXPECT_FALSE(compare->isMinimized());
    EXPECT_TRUE(compare->isVisible());
}

} // namespace
