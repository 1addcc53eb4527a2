#include "tests/polling/results/widgets/ChartWindowFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

enum class BarAt { TopLeft, Bottom, Right, Middle };

const char* barName(BarAt at)
{
    switch (at) {
    case BarAt::TopLeft: return "top_left";
    case BarAt::Bottom: return "bottom";
    case BarAt::Right: return "right";
    case BarAt::Middle: return "middle";
    }
    return "";
}

// Where the results window stands when Compare is pressed: over the middle of the screen, so
// that Compare right below it runs off the bottom, or at the bottom right corner.
enum class ResultsAt { Middle, BottomRight };

using ChartsRow = std::tuple<QSize, QSize, BarAt, ResultsAt>;

class ChartsOnScreenTest : public charttest::ChartWindowFixture, public ::testing::WithParamInterface<ChartsRow> {
protected:
    // The command bar as the charts see it: a top-level window of that name, shown on top.
    void showBar(QSize screenSize, QSize barSize, BarAt at)
    {
        bar_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        bar_->setObjectName(QStringLiteral("frmCommand"));
        bar_->setFixedSize(barSize);
        const int centreX = (screenSize.width() - barSize.width()) / 2;
        switch (at) {
        case BarAt::TopLeft: bar_->move(0, 0); break;
        case BarAt::Bottom: bar_->move(centreX, screenSize.height() - barSize.height()); break;
        case BarAt::Right: bar_->move(screenSize.width() - barSize.width(), screenSize.height() / 3); break;
        case BarAt::Middle: bar_->move(screenSize.width() / 2, screenSize.height() / 2); break;
        }
        bar_->show();
    }

    std::unique_ptr<QWidget> bar_;
};

TEST_P(ChartsOnScreenTest, CompareOpensWholeAndOffTheBar)
{
    const auto& [screenSize, barSize, barAt, resultsAt] = GetParam();
    screen.setSize(screenSize);
    showBar(screenSize, barSize, barAt);
    build();
    results->ensureLoaded();
    // 427 by 380 pixels: the smallest chart.
    const QPoint resultsPlace = resultsAt == ResultsAt::Middle
                                    ? QPoint((screenSize.width() - 427) / 2, (screenSize.height() - 380) / 2 + 25)
                                    : QPoint(screenSize.width() - 427, screenSize.height() - 380);
    results->setPlacement({resultsPlace.x() * 15, resultsPlace.y() * 15, 6405, 5700});
    showQuestion(1);
    const QRect screenArea(QPoint(0, 0), screenSize);
    EXPECT_TRUE(screenArea.contains(results->frameGeometry()));

    results->openCompare();
    ASSERT_TRUE(compare->isVisible());
    const QRect placed = compare->frameGeometry();
    EXPECT_TRUE(screenArea.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_FALSE(placed.intersects(bar_->frameGeometry())) << placed.x() << "," << placed.y();
    // Right below the results window wherever that is whole and clear.
    const QRect below(results->frameGeometry().bottomLeft() + QPoint(0, 1), placed.size());
    if (screenArea.contains(below) && !below.intersects(bar_->frameGeometry()))
        EXPECT_EQ(placed, below);

    // Closed and opened again, it comes back to the place it kept, whole.
    compare->unload();
    results->openCompare();
    EXPECT_EQ(compare->frameGeometry(), placed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChartsOnScreenTest,
    ::testing::Combine(::testing::Values(QSize(1024, 768), QSize(1280, 1024)),
                       ::testing::Values(QSize(192, 29), QSize(389, 58)),
                       ::testing::Values(BarAt::TopLeft, BarAt::Bottom, BarAt::Right, BarAt::Middle),
                       ::testing::Values(ResultsAt::Middle, ResultsAt::BottomRight)),
    [](const auto& row) {
        const QSize screenSize = std::get<0>(row.param);
        const QSize barSize = std::get<1>(row.param);
        const BarAt barAt = std::get<2>(row.param);
        const ResultsAt resultsAt = std::get<3>(row.param);
        return std::to_string(screenSize.width()) + "x" + std::to_string(screenSize.height())
               + (barSize.width() > 200 ? "_large" : "_small") + "_bar_" + barName(barAt) + "_results_"
               + (resultsAt == ResultsAt::Middle ? "middle" : "bottom_right");
    });

} // namespace
