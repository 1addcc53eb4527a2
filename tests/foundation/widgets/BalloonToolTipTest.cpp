/*
 * Drives a balloon tip on a push button with made-up enter and leave events and a fake clock, so
 * no test needs the real pointer or waits out the delays. Settings go in through tip.tip(),
 * createToolTip ties the tip to the button and makes its window, and an enter event starts the
 * delay. After that the tip comes up or goes down when checkTime finds the time has come, or at
 * once on a leave event. The drawing tests grab the shown window and look at single pixels.
 */
#include "foundation/widgets/BalloonToolTip.h"

#include "foundation/widgets/BalloonTipWindow.h"
#include "foundation/widgets/WindowHelpers.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using foundation::BalloonTipWindow;
using foundation::BalloonToolTip;

namespace {

// Development aid: with ZV_RENDER_DIR set, the drawn tips are saved there to be looked at.
using testsupport::saveRender;

class BalloonToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(200, 200, 300, 120);
        button = new QPushButton(QStringLiteral("START"), &window);
        button->setObjectName(QStringLiteral("cmdStart"));
        button->setGeometry(40, 30, 100, 40);
        window.show();
        ASSERT_TRUE(testsupport::waitForExposed(window));
    }

    // sendEvent delivers before it returns, so the tip has seen the event when this helper ends.
    // It doesn't show the tip; that takes a wait of 500 ms.
    void enter()
    {
        const QPointF local(10, 10);
        QEnterEvent event(local, local, button->mapToGlobal(local));
        QCoreApplication::sendEvent(button, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
    }
    // Moving the clock does nothing by itself; checkTime has to run afterwards for the tip to
    // notice the new time.
    void wait(int ms)
    {
        clock.advance(ms);
        tip.checkTime();
    }
    // There is no tip window before createToolTip or after destroy, so the pointer is tested
    // first.
    [[nodiscard]] bool tipShown() const { return tip.tipWindow() && tip.tipWindow()->isVisible(); }

    testsupport::FakeClock clock;
    QWidget window;
    // Owned by window as its child. A test that deletes it must do so before window goes, as Qt
    // then takes it off the parent's list.
    QPushButton* button = nullptr;
    // Declared after clock because it is built from it; members are destroyed in reverse order, so
    // the tip also goes before the button and the clock.
    BalloonToolTip tip{clock};
};

TEST_F(BalloonToolTipTest, ComesUpAfterThePointerRestsAndGoesWhenItLeaves)
{
    foundation::setUpBalloonTip(tip, *button, QStringLiteral("Starts a poll."), QStringLiteral("Start"),
                                foundation::kTipIconInformation);
    enter();
    // The delay ends at exactly 500 ms: still hidden at 499, shown one later.
    wait(499);
    EXPECT_FALSE(tipShown());
    wait(1);
    EXPECT_TRUE(tipShown());
    leave();
    EXPECT_FALSE(tipShown());
}

TEST_F(BalloonToolTipTest, GoesAwayWhenItsTimeIsOver)
{
    tip.tip().setVisibleTime(2000);
    tip.createToolTip(*button);
    enter();
    wait(500);
    EXPECT_TRUE(tipShown());
    // The visible time counts from the moment the tip comes up, not from the enter event: shown at
    // 500, still up at 2499, gone at 2500.
    wait(1999);
    EXPECT_TRUE(tipShown());
    wait(1);
    EXPECT_FALSE(tipShown());
}

TEST_F(BalloonToolTipTest, DrawsTheHouseStyle)
{
    foundation::setUpBalloonTip(tip, *button, QStringLiteral("Starts a poll: the receiver takes votes until STOP."),
                                QStringLiteral("Start polling"), foundation::kTipIconInformation);
    enter();
    wait(500);
    BalloonTipWindow* shown = tip.tipWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->background(), QColor(255, 255, 255));
    EXPECT_EQ(shown->foreground(), QColor(0, 0, 150));

    const QImage image = shown->grab().toImage();
    saveRender(image, QStringLiteral("balloon-tip.png"));
    // Inside the body: the white ground; text pixels in dark blue; the stem rises above the
    // body and the corners beside it stay clear.
    const QPoint body(shown->width() - 4, shown->height() / 2);
    EXPECT_EQ(image.pixelColor(body).rgb(), QColor(255, 255, 255).rgb());
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; ++y)
        for (int x = 0; x < image.width() && !blue; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed text blends the dark blue with the white ground, so the test takes a range
            // around (0, 0, 150) and not the exact colour; white fails it on red and green.
            blue = pixel.alpha() == 255 && pixel.red() < 60 && pixel.green() < 60 && pixel.blue() > 100;
        }
    EXPECT_TRUE(blue);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2).alpha(), 0);
    // Only more than zero is asked for, since the stem's slanted edges may be partly transparent
    // near its tip.
    EXPECT_GT(image.pixelColor(shown->stemPoint().x(), 3).alpha(), 0);
}

TEST_F(BalloonToolTipTest, CentredTipPointsAtTheMiddleOfTheControlsLowerEdge)
{
    tip.tip().setStyle(foundation::kTipStyleBalloon);
    tip.tip().setCentered(true);
    tip.tip().setTipText(QStringLiteral("Shows the results."));
    tip.createToolTip(*button);
    enter();
    wait(500);
    ASSERT_TRUE(tipShown());
    BalloonTipWindow* shown = tip.tipWindow();
    // The button is 100 by 40, so (50, 40) is the middle of its lower edge. Both points are turned
    // into screen positions because they belong to different windows.
    EXPECT_EQ(shown->mapToGlobal(shown->stemPoint()), button->mapToGlobal(QPoint(50, 40)));
    saveRender(shown->grab().toImage(), QStringLiteral("balloon-tip-centred.png"));
}

TEST_F(BalloonToolTipTest, PlainTipIsARectangleWithoutStem)
{
    tip.tip().setTitle(QStringLiteral("Careful"));
    tip.tip().setIcon(foundation::kTipIconWarning);
    tip.tip().setTipText(QStringLiteral("A plain tip, drawn as a rectangle."));
    tip.createToolTip(*button);
    enter();
    wait(500);
    ASSERT_TRUE(tipShown());
    const QImage image = tip.tipWindow()->grab().toImage();
    saveRender(image, QStringLiteral("plain-tip.png"));
    // Square corners: where a balloon is rounded off, or has its stem, a plain tip is filled.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 255);
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3).alpha(), 255);
}

TEST_F(BalloonToolTipTest, WritesAfterCreationChangeTheShownTip)
{
    tip.tip().setTipText(QStringLiteral("first"));
    tip.createToolTip(*button);
    enter();
    wait(500);
    // No wait follows, so the write has to reach the visible window at once, both its text and its
    // size.
    tip.tip().setTipText(QStringLiteral("a second, longer text"));
    EXPECT_EQ(tip.tipWindow()->look().text, QStringLiteral("a second, longer text"));
    const int wideBefore = tip.tipWindow()->width();
    tip.tip().setTipText(QStringLiteral("x"));
    EXPECT_LT(tip.tipWindow()->width(), wideBefore);
}

TEST_F(BalloonToolTipTest, OnDemandTipStaysDown)
{
    tip.tip().setPopupOnDemand(true);
    tip.createToolTip(*button);
    enter();
    // That is 120 times the usual delay, so the tip isn't merely late.
    wait(60000);
    EXPECT_FALSE(tipShown());
}

TEST_F(BalloonToolTipTest, DestroyTwiceThenCreateAgain)
{
    tip.createToolTip(*button);
    ASSERT_NE(tip.tipWindow(), nullptr);
    tip.destroy();
    EXPECT_EQ(tip.tipWindow(), nullptr);
    // With the window already gone a second destroy must do nothing, and the tip must still be
    // usable afterwards.
    tip.destroy();
    tip.createToolTip(*button);
    enter();
    wait(500);
    EXPECT_TRUE(tipShown());
}

TEST_F(BalloonToolTipTest, EachCreationReplacesTheTipWindow)
{
    tip.createToolTip(*button);
    tip.createToolTip(*button);
    // The tip window is a child of its control, so one left over from the first creation would be
    // counted here as a second.
    EXPECT_EQ(button->findChildren<BalloonTipWindow*>().size(), 1);
}

TEST_F(BalloonToolTipTest, AControlThatGoesAwayTakesItsTipWithIt)
{
    tip.createToolTip(*button);
    delete button;
    button = nullptr;
    EXPECT_EQ(tip.tipWindow(), nullptr);
    EXPECT_EQ(tip.control(), nullptr);
    // With neither control nor window left, both calls must still return without touching the
    // deleted button.
    tip.destroy();
    tip.checkTime();
}

TEST_F(BalloonToolTipTest, OtherControlsDoNotBringItUp)
{
    auto* other = new QPushButton(QStringLiteral("STOP"), &window);
    other->setGeometry(160, 30, 100, 40);
    tip.createToolTip(*button);
    const QPointF local(5, 5);
    QEnterEvent event(local, local, other->mapToGlobal(local));
    // The event goes to a sibling in the same window, and twice the delay passes; only the control
    // given to createToolTip may start it.
    QCoreApplication::sendEvent(other, &event);
    wait(1000);
    EXPECT_FALSE(tipShown());
}

} // namespace
