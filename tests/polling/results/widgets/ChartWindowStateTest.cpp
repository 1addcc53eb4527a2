// The chart windows minimised and maximised by the window system, offscreen: what the bar and
// the instructor remote see of them, and the place they keep.
#include "tests/polling/results/widgets/ChartWindowFixture.h"

#include <QTest>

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

// Maximised, each chart window goes back to its own place and size at once, and that place is
// the one it stores.
TEST_F(ChartWindowFixture, AMaximisedChartGoesBackToItsOwnPlace)
{
    build();
    showQuestion(1);
    results->openCompare();
    for (polling::ResultsChartWindow* window : {results.get(), compare.get()}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const polling::TwipsRect own = window->placement();
        window->setWindowState(Qt::WindowMaximized);
        EXPECT_EQ(window->placement(), own) << "while maximised";
        QTRY_VERIFY_WITH_TIMEOUT(!window->isMaximized(), 2000);
        EXPECT_EQ(window->placement(), own);
        EXPECT_EQ(window->frameGeometry(), QRect(own.left / 15, own.top / 15, own.width / 15, own.height / 15));
    }
}

} // namespace
