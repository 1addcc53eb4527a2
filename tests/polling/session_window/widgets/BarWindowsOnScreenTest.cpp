/*
 * Checks that the windows the command bar opens, its pop-up menu and the final vote notice, land
 * whole on the screen and clear of the bar wherever the bar stands. The fixture lays out a real
 * bar on a fake screen and moves it to the row's place; a test then opens one window and passes it
 * to expectWholeAndClear together with the place it would take if nothing were in the way.
 */
#include "polling/session_window/CommandBarLayout.h"
#include "polling/session_window/widgets/CommandBar.h"
#include "polling/session_window/widgets/FinalVoteNotice.h"
#include "polling/session_window/widgets/MinimisedBarWindow.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "tests/polling/session_window/CommandBarFixture.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

// Where the instructor left the bar, as a point of the screen that the bar's matching corner or
// edge touches.
enum class BarEdge { TopLeft, Top, Bottom, Left, Right, BottomRight, Middle };

// The result becomes part of a test name, where gtest accepts letters, digits and underscores.
const char* edgeName(BarEdge edge)
{
    switch (edge) {
    case BarEdge::TopLeft: return "top_left";
    case BarEdge::Top: return "top";
    case BarEdge::Bottom: return "bottom";
    case BarEdge::Left: return "left";
    case BarEdge::Right: return "right";
    case BarEdge::BottomRight: return "bottom_right";
    case BarEdge::Middle: return "middle";
    }
    return "";
}

QPoint barPlace(BarEdge edge, QSize screen, QSize bar)
{
    // A 389 x 58 bar on a 1024 x 768 screen gives 317, 635 and 710; any further right or down and
    // part of the bar would leave the screen.
    const int centreX = (screen.width() - bar.width()) / 2;
    const int right = screen.width() - bar.width();
    const int bottom = screen.height() - bar.height();
    switch (edge) {
    case BarEdge::TopLeft: return {0, 0};
    case BarEdge::Top: return {centreX, 0};
    case BarEdge::Bottom: return {centreX, bottom};
    // Here, and for Right and Middle, it is the bar's top edge that goes to half the height, not
    // its centre.
    case BarEdge::Left: return {0, screen.height() / 2};
    case BarEdge::Right: return {right, screen.height() / 2};
    case BarEdge::BottomRight: return {right, bottom};
    case BarEdge::Middle: return {screen.width() / 2, screen.height() / 2};
    }
    return {};
}

using BarRow = std::tuple<QSize, const char*, BarEdge>;

class BarWindowsOnScreenTest : public bartest::CommandBarFixture, public ::testing::WithParamInterface<BarRow> {
protected:
    BarWindowsOnScreenTest()
    {
        // The parameter can be read this early because gtest sets it before it constructs the
        // fixture.
        const auto& [screenSize, barSize, edge] = GetParam();
        screen.setSize(screenSize);
        pollState.phase = polling::PollPhase::Idle;
        bar = std::make_unique<polling::CommandBar>(barServices(), barHooks(), loadedWindows);
        bar->applyInitialLooks();
        bar->hideClock();
        bar->startTextChanged();
        // The order matters: the setting must be there before applyCommandBarSize reads it, and
        // the bar must have its final size before barPlace reckons the right and bottom places
        // from it.
        config.settings().general.commandBarSize = QString::fromLatin1(barSize);
        bar->applyCommandBarSize();
        bar->showBar();
        bar->move(barPlace(edge, screenSize, bar->frameGeometry().size()));
        QCoreApplication::processEvents();
    }
    // The bar was given the base fixture's services, hooks and window list, so it goes while they
    // still exist.
    ~BarWindowsOnScreenTest() override { bar.reset(); }

    // Whole on the screen and clear of the bar, or, where its own place already is, just there.
    void expectWholeAndClear(const QWidget& window, QPoint ownPlace) const
    {
        const QRect screenArea(QPoint(0, 0), screen.size());
        const QRect placed = window.frameGeometry();
        EXPECT_TRUE(screenArea.contains(placed)) << "at " << placed.x() << "," << placed.y() << " " << placed.width()
                                                 << "x" << placed.height();
        EXPECT_FALSE(placed.intersects(bar->frameGeometry()))
            << "at " << placed.y() << " under the bar at " << bar->y() << "," << bar->x();
        // The own place is tried with the window's real size. If it fits and misses the bar, the
        // window must not have been shifted; if not, any place that passes the two checks above
        // will do.
        const QRect own(ownPlace, placed.size());
        if (screenArea.contains(own) && !own.intersects(bar->frameGeometry()))
            EXPECT_EQ(placed.topLeft(), ownPlace);
    }

    int px(int twips) const { return platform::twipsToPixels(twips, screen.logicalDpi()); }

    std::unique_ptr<polling::CommandBar> bar;
};

TEST_P(BarWindowsOnScreenTest, ThePopUpOpensWholeAndOffTheBar)
{
    auto* loan = bar->findChild<QWidget*>(QStringLiteral("cmdLoan"));
    ASSERT_NE(loan, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), loan->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the press has been handled, so the menu can be asked for at once.
    QApplication::sendEvent(loan, &press);
    polling::PopupMenuWindow* menu = bar->menuWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // The expected place is worked out in twips from the bar's frame and the loan button, with no
    // regard to the screen, and turned into pixels only at the end.
    const polling::TwipsFrame kept = bar->frame();
    const polling::TwipsPoint own = polling::menuPosition({kept.left, kept.top}, bar->loanButton());
    expectWholeAndClear(*menu, QPoint(px(own.left), px(own.top)));
}

TEST_P(BarWindowsOnScreenTest, TheFinalVoteNoticeOpensWholeAndOffTheBar)
{
    polling::FinalVoteNotice notice(boxes, screen.logicalDpi());
    // frameUnder knows just the bar's frame, while placeUnder also gets the screen and so can
    // shift the notice.
    const polling::TwipsFrame under = polling::FinalVoteNotice::frameUnder(bar->frame());
    notice.placeUnder(bar->frame(), screen);
    notice.show();
    expectWholeAndClear(notice, QPoint(px(under.left), px(under.top)));
}

// Two screens, two bar sizes and seven places make 28 rows, with names such as
// 1024x768_SMALL_bar_top_left.
INSTANTIATE_TEST_SUITE_P(
    Rows, BarWindowsOnScreenTest,
    ::testing::Combine(::testing::Values(QSize(1024, 768), QSize(1280, 1024)), ::testing::Values("SMALL", "LARGE"),
                       ::testing::Values(BarEdge::TopLeft, BarEdge::Top, BarEdge::Bottom, BarEdge::Left,
                                         BarEdge::Right, BarEdge::BottomRight, BarEdge::Middle)),
    [](const auto& row) {
        const QSize size = std::get<0>(row.param);
        return std::to_string(size.width()) + "x" + std::to_string(size.height()) + "_" + std::get<1>(row.param)
               + "_bar_" + edgeName(std::get<2>(row.param));
    });

} // namespace
