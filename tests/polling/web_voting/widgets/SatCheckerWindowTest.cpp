/*
 * These tests cover the window in which a joined satellite waits for its host to start polling.
 * The fixture puts the satellite into joined state and records exit codes instead of ending the
 * program. Checks are mostly called directly rather than awaited from the timer, and their effect
 * is read from the status text, the recorded requests and the stored session id. Tests of the
 * blocking wait queue their steps first, so that these run inside its event loop.
 */
#include "polling/web_voting/widgets/SatCheckerWindow.h"

#include "tests/polling/web_voting/JoinFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using polling::SatCheckerWindow;

// The full stops stand before the text: dots(1) is ".Checking for host base", the status before
// any check, and each check without a session adds one more.
QString dots(int count)
{
    return QString(count, u'.') + QStringLiteral("Checking for host base");
}

class SatCheckerWindowTest : public jointest::JoinFixture {
protected:
    // Each check sends this course id and name, so the tests can look for C7 and Bio 101 in the
    // requests.
    void SetUp() override
    {
        JoinFixture::SetUp();
        satellite.satelliteMode = true;
        satellite.hostCourseId = QStringLiteral("C7");
        satellite.hostCourseName = QStringLiteral("Bio 101");
    }

    SatCheckerWindow& window()
    {
        if (!window_) {
            // The exit callback only notes the code, so a test carries on after Exit and can
            // inspect it.
            window_ = std::make_unique<SatCheckerWindow>(
                SatCheckerWindow::Services{*client, satellite, [this](int code) { exitCodes << code; }});
        }
        return *window_;
    }

    [[nodiscard]] QString status() { return window().findChild<QLabel*>(QStringLiteral("lblCurrentStatus"))->text(); }

    // Scripts the reply that ends the wait. Its SessionID, WS42, is what must arrive in the
    // satellite's `hostSessionId`.
    void hostSessionRuns()
    {
        service->scriptReply(QStringLiteral("CheckStartSession"),
                             QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=WS42\r\n"));
    }

    // Declared before the window, so it is destroyed after it; the window's exit callback writes
    // here.
    QList<int> exitCodes;
    std::unique_ptr<SatCheckerWindow> window_;
};

TEST_F(SatCheckerWindowTest, IsAToolWindowOnTopWithoutACloseButton)
{
    window().show();
    EXPECT_EQ(window().objectName(), QStringLiteral("frmSatChecker"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Waiting for host to start polling"));
    testsupport::expectTitleBar(window(), testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_EQ(window().windowType(), Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    // The window manager's close is refused, so the window must still be visible afterwards.
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().findChild<QPushButton*>(QStringLiteral("cmdExit"))->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(status(), dots(1));
    EXPECT_EQ(window().findChild<QLabel*>(QStringLiteral("lblCurrentStatus"))->textFormat(), Qt::PlainText);
    testsupport::saveRender(window(), QStringLiteral("satellite-wait.png"));
}

TEST_F(SatCheckerWindowTest, TheTimerRunsOnlyWhileShown)
{
    EXPECT_FALSE(window().checkTimer().isActive());
    window().show();
    EXPECT_TRUE(window().checkTimer().isActive());
    // Two seconds, in milliseconds.
    EXPECT_EQ(window().checkTimer().interval(), 2000);
    window().hide();
    EXPECT_FALSE(window().checkTimer().isActive());
}

TEST_F(SatCheckerWindowTest, ChecksWithoutASessionAddFullStops)
{
    window().show();
    for (int i = 0; i < 3; ++i)
        window().checkHostSession();

    // One full stop from the start plus three checks gives four.
    EXPECT_EQ(status(), dots(4));
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(satellite.hostSessionId.isEmpty());
    int checks = 0;
    // Counts by function name, so that other requests would not disturb the total. Exactly three
    // also shows that showing the window sends no check of its own.
    for (const testsupport::FakeRequest& request : service->requests()) {
        if (request.function == u"CheckStartSession") {
            ++checks;
            EXPECT_EQ(request.fields, (QStringList{QStringLiteral("C7"), QStringLiteral("Bio 101")}));
        }
    }
    EXPECT_EQ(checks, 3);
}

TEST_F(SatCheckerWindowTest, TheWaitEndsWhenTheHostsSessionRuns)
{
    hostSessionRuns();
    (void)window(); // its load lets events run
    // Queued only after the window is built, so it cannot fire during the load and runs inside the
    // wait's loop instead.
    QTimer::singleShot(0, [this] {
        EXPECT_TRUE(window().isVisible());
        EXPECT_TRUE(window().isModal());
        window().checkHostSession();
        // The test never leaves the loop running.
        window().hide();
    });
    window().waitForHost();

    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(satellite.hostSessionId, QStringLiteral("WS42"));
    EXPECT_TRUE(exitCodes.isEmpty());
}

// The window system's minimise hides the window without ending the wait: the checks go on, and
// the wait ends only when the host's session runs.
TEST_F(SatCheckerWindowTest, AMinimiseNeitherEndsTheWaitNorStopsItsChecks)
{
    // Both stay false unless the inner callback runs, which needs the wait's loop to have survived
    // the minimise.
    bool waitingAfterTheMinimise = false;
    bool checkingWhileMinimised = false;
    // Taking the window as context builds it before the timer is queued, and drops the callback if
    // the window is destroyed.
    QTimer::singleShot(0, &window(), [this, &waitingAfterTheMinimise, &checkingWhileMinimised] {
        window().setWindowState(window().windowState() | Qt::WindowMinimized);
        // A second zero timer gives the loop a turn to handle the minimise before the state is
        // examined.
        QTimer::singleShot(0, &window(), [this, &waitingAfterTheMinimise, &checkingWhileMinimised] {
            waitingAfterTheMinimise = true;
            checkingWhileMinimised = window().checkTimer().isActive();
            window().setWindowState(window().windowState() & ~Qt::WindowMinimized);
            // The session reply is scripted only now, so no earlier check could have ended the
            // wait.
            hostSessionRuns();
            window().checkHostSession();
        });
    });
    window().waitForHost();

    EXPECT_TRUE(waitingAfterTheMinimise) << "the minimise ended the wait";
    EXPECT_TRUE(checkingWhileMinimised);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(satellite.hostSessionId, QStringLiteral("WS42"));
    EXPECT_TRUE(exitCodes.isEmpty());
}

TEST_F(SatCheckerWindowTest, ExitEndsTheProgramAtOnce)
{
    window().show();
    window().findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    // Exactly one exit with code 0, and the service is not contacted on the way out.
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(SatCheckerWindowTest, AnUnansweredCheckKeepsWaiting)
{
    service->refuseConnections();
    window().show();
    window().checkHostSession();
    EXPECT_TRUE(window().isVisible());
    // A failed check counts like one without a session: the first full stop plus one makes two.
    EXPECT_EQ(status(), dots(2));
}

} // namespace
