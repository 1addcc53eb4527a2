/*
 * Runs the welcome window for real, with its mouse, keyboard and layout, and checks what each way
 * out of it does to the program's state. A test first writes the course and sets up the screen or
 * the latest session, then shows the window modally with a callback that acts on it. Clicks go
 * through the window to the fixture's recorded actions and to the shared poll state. The tests
 * keep two endings apart: a hidden window stays loaded and listed, while an unloaded one leaves
 * the list.
 */
#include "polling/session_window/widgets/WelcomeDialog.h"

#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/widgets/WelcomePicture.h"
#include "tests/polling/session_window/WelcomeFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

using namespace welcometest;
using testsupport::click;
using testsupport::pressKey;

namespace {

namespace WC = polling::WelcomeControl;

class WelcomeDialogTest : public WelcomeFixture {
protected:
    // Built on first use, so that a test can still change the screen, the course or the latest
    // session before the window reads them.
    polling::WelcomeDialog& window()
    {
        if (!window_)
            window_ = std::make_unique<polling::WelcomeDialog>(services(), hooks(), loaded);
        return *window_;
    }

    template <typename T = QWidget>
    T* child(const QString& name)
    {
        T* found = window().findChild<T*>(name);
        // Names the missing control but does not stop the test, so the caller still gets the null
        // pointer.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Shows the window modally; `whileShown` runs inside its modal showing, and the showing is
    // ended after it if it did not end by itself, so that no test can hang.
    void showModal(const std::function<void()>& whileShown)
    {
        bool ran = false;
        // With no delay, the timer fires as soon as the window's own event loop runs, and that is
        // while the window is shown.
        QTimer::singleShot(0, &window(), [&] {
            ran = true;
            whileShown();
            // Many callbacks end the showing themselves by starting a session, closing or
            // unloading; hiding is only for those that do not.
            if (window().isVisible())
                window().hideWindow();
        });
        window().showModal();
        if (!ran) // the showing ended before its loop ran
            whileShown();
    }

    // Declared before the window, which uses it, so that it is destroyed after the window.
    polling::LoadedWindows loaded;
    std::unique_ptr<polling::WelcomeDialog> window_;
};

TEST_F(WelcomeDialogTest, ShowsModallyUntilASessionStarts)
{
    writeConfig();
    // Recorded inside the callback, because by the time showModal returns the window is hidden
    // again.
    bool visibleWhileShown = false;
    showModal([&] {
        visibleWhileShown = window().isVisible();
        EXPECT_EQ(window().windowTitle(), QStringLiteral("Zantavox - v4.2.17"));
        testsupport::expectTitleBar(window(), testsupport::Bar::Close, testsupport::Border::Fixed);
        EXPECT_EQ(child<QLabel>(WC::kCourseName)->text(), QStringLiteral("Physics 101"));
        EXPECT_TRUE(window().isModal());
        testsupport::saveRender(window(), QStringLiteral("welcome.png"));
        click(child(WC::kStartPicture));
    });
    EXPECT_TRUE(visibleWhileShown);
    EXPECT_FALSE(window().isVisible());
    // Starting a session ends the start-up mode.
    EXPECT_FALSE(pollState.startUpMode);
    // Hidden, it stays loaded for the rest of the run and keeps the course name.
    EXPECT_TRUE(window().isLoaded());
    EXPECT_EQ(loaded.names(), QStringList{QStringLiteral("frmWelcome")});
    EXPECT_EQ(window().courseName(), QStringLiteral("Physics 101"));
}

// The keyboard alone: the window opens on Start Session, Tab reaches each picture that can be
// used (Resume is off without an earlier session), and Space presses the one that has it.
TEST_F(WelcomeDialogTest, TabReachesEveryPictureAndSpaceStartsTheSession)
{
    writeConfig();
    QStringList stops;
    showModal([&] {
        // A failed ASSERT leaves only the callback. The helper then hides the window, and the
        // empty list of stops fails the check below.
        ASSERT_NE(testsupport::showAndActivate(window()), nullptr);
        // Four readings with three Tabs between them: the last one shows that the focus has come
        // round to the first picture.
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                QTest::keyClick(window().windowHandle(), Qt::Key_Tab);
            stops << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)"));
        }
        // The focus is back on Start Session by now, so that is the picture Space presses.
        QTest::keyClick(window().windowHandle(), Qt::Key_Space);
    });
    EXPECT_EQ(stops, (QStringList{WC::kStartPicture, WC::kLoanArea, WC::kSettingsPicture, WC::kStartPicture}));
    EXPECT_FALSE(pollState.startUpMode) << "Space on Start Session starts the session";
}

TEST_F(WelcomeDialogTest, TheCloseBoxQuitsAndTheProgramsUnloadDoesNot)
{
    writeConfig();
    // Closing as the user does sets the quit flag and unloads the window.
    showModal([&] { window().close(); });
    EXPECT_TRUE(pollState.quitNow);
    EXPECT_FALSE(pollState.startUpMode);
    EXPECT_FALSE(window().isLoaded());
    EXPECT_TRUE(loaded.names().isEmpty());

    // The first half has set the quit flag, so the second starts from a fresh state. The same
    // window object is used again and loads anew.
    pollState = polling::PollState{};
    // The same unloading when asked for by the program: neither quitting nor the end of the
    // start-up mode may follow.
    showModal([&] { window().unload(); });
    EXPECT_FALSE(pollState.quitNow);
    EXPECT_TRUE(pollState.startUpMode);
    EXPECT_FALSE(window().isLoaded());
    EXPECT_FALSE(window().isVisible());
}

TEST_F(WelcomeDialogTest, HelpKeyIsTheWindowsWhereverTheFocusIs)
{
    writeConfig();
    showModal([&] {
        QWidget* start = child(WC::kStartPicture);
        start->setFocus();
        pressKey(start, Qt::Key_F1);
        // This label and the window itself do not have the focus, yet each key press must open the
        // window's own help page, which makes three entries in all.
        pressKey(child(WC::kSettingsLabel), Qt::Key_F1);
        pressKey(&window(), Qt::Key_F1);
    });
    EXPECT_EQ(helpPages, QStringList(3, QStringLiteral("frmWelcome")));
    EXPECT_FALSE(pollState.quitNow);
}

TEST_F(WelcomeDialogTest, MouseMovesShowTheFrames)
{
    writeConfig();
    // With an earlier session the Resume picture can be used too, so no tile is greyed while the
    // frames are checked.
    actions.latestSessionFile = QStringLiteral("L2609140930.csv");
    showModal([&] {
        // No button is held, so this is plain hovering. The event is sent straight to the control
        // and handled before sendEvent returns; the real pointer is not needed.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(child(WC::kSettingsPicture), &move);
        EXPECT_TRUE(window().logic().look().settingsFrameVisible);
        // The pointer is over Settings, so Start Session must not show its black ring.
        EXPECT_FALSE(child<polling::WelcomePicture>(WC::kStartPicture)->ringBlack());
        testsupport::saveRender(window(), QStringLiteral("welcome-settings-frame.png"));
        QMouseEvent background(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier);
        // Moving over the bare background takes the frame away again.
        QCoreApplication::sendEvent(&window(), &background);
        EXPECT_FALSE(window().logic().look().settingsFrameVisible);
    });
}

TEST_F(WelcomeDialogTest, TheSettingsLabelHidesTheWindowFirst)
{
    writeConfig();
    showModal([&] {
        click(child(WC::kSettingsLabel));
        // Already hidden when the click returns, while the modal showing is still being wound up.
        EXPECT_FALSE(window().isVisible());
    });
    EXPECT_EQ(log.calls.last(), QStringLiteral("ShowSettingsAndPreferences"));
    // Hidden only, unlike with Loan Clickers, which unloads the window.
    EXPECT_TRUE(window().isLoaded());
}

TEST_F(WelcomeDialogTest, ResumeIsDisabledWithoutAnEarlierSession)
{
    writeConfig();
    showModal([&] {
        EXPECT_FALSE(child(WC::kResumePicture)->isEnabled());
        // The label has to respect the disabled picture as well, or it would offer a second way to
        // resume.
        click(child(WC::kResumeLabel));
    });
    EXPECT_FALSE(log.calls.contains(QStringLiteral("ResumeLastSession")));
}

// Resume Last Session looks as it acts: with no earlier session of the course the tile is grey
// and the pointer over it plain; with one, the tile has its colour and the pointer is a hand.
struct ResumeLookRow {
    const char* name;
    // Empty when the course has no earlier session.
    const char* latestSession;
    bool enabled;
};

class WelcomeResumeLookTest : public WelcomeDialogTest, public ::testing::WithParamInterface<ResumeLookRow> {};

TEST_P(WelcomeResumeLookTest, TheTileShowsWhetherThereIsASessionToResume)
{
    writeConfig();
    actions.latestSessionFile = QString::fromLatin1(GetParam().latestSession);
    showModal([&] {
        QWidget* picture = child(WC::kResumePicture);
        // An ASSERT, since the colour and the pointer mean nothing if the picture is in the wrong
        // state.
        ASSERT_EQ(picture->isEnabled(), GetParam().enabled);
        const QImage shot = picture->grab().toImage();
        // The point is taken from the size of the image, not of the widget, as the two differ on a
        // scaled screen.
        const QColor tile = shot.pixelColor(shot.width() / 5, shot.height() / 5);
        // A saturation below 30 out of 255 counts as grey. Comparing the two truth values checks
        // both rows: grey when disabled, coloured when enabled.
        EXPECT_EQ(tile.hsvSaturation() < 30, !GetParam().enabled) << tile.name().toStdString();
        const Qt::CursorShape pointer = GetParam().enabled ? Qt::PointingHandCursor : Qt::ArrowCursor;
        EXPECT_EQ(picture->cursor().shape(), pointer);
        EXPECT_EQ(child(WC::kResumeLabel)->cursor().shape(), pointer);
        if (!GetParam().enabled)
            testsupport::saveRender(window(), QStringLiteral("welcome-no-earlier-session.png"));
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, WelcomeResumeLookTest,
                         ::testing::Values(ResumeLookRow{"NoEarlierSession", "", false},
                                           ResumeLookRow{"EarlierSession", "SessionData\\L2609140930.csv", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WelcomeDialogTest, LoanClickersUnloadsTheWindowForTheDialog)
{
    writeConfig();
    showModal([&] { click(child(WC::kLoanArea)); });
    EXPECT_EQ(log.calls.last(), QStringLiteral("RemoteIdDialog"));
    // The window is already gone when the callback ends, so the helper has nothing left to hide.
    EXPECT_FALSE(window().isLoaded());
    EXPECT_TRUE(dialog.settingPreferencesWhenShown);
}

TEST_F(WelcomeDialogTest, HidingAnUnloadedWindowLoadsItHidden)
{
    writeConfig();
    // The window has never been shown here. Hiding it still loads and lists it, so a caller cannot
    // use this call to leave the window unloaded.
    window().hideWindow();
    EXPECT_TRUE(window().isLoaded());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(loaded.names(), QStringList{QStringLiteral("frmWelcome")});
}

TEST_F(WelcomeDialogTest, CompactLayoutOnALargeFontSmallScreen)
{
    writeConfig();
    screen.setSize(QSize(1024, 768));
    // There are 1440 twips to the inch, so a pixel is 12 twips here instead of the 15 at 96 DPI,
    // and the same 768 rows hold only 9216 twips instead of 11520.
    screen.setLogicalDpi(120);
    // Replaces the course name with a longer one, before the window is first built.
    course.write(QStringLiteral("SessionData/Config.csv"),
                 "\"COURSENAME\",\"Introduction to Physics, Section 3\",\"\"\r\n");
    showModal([&] {
        EXPECT_TRUE(window().logic().layout().compact());
        // 5970 by 6055 twips outside at 120 DPI, less the frame.
        EXPECT_EQ(window().width(), 490);
        EXPECT_EQ(window().height(), 471);
        // 175 pixels of 12 twips are 2100 twips, the same size as the 140 pixels of 15 twips in
        // the normal layout: the compact one moves the picture but does not shrink it.
        EXPECT_EQ(child(WC::kStartPicture)->geometry(), QRect(166, 121, 175, 175));
        testsupport::saveRender(window(), QStringLiteral("welcome-compact.png"));
    });
}

TEST_F(WelcomeDialogTest, NormalLayoutAt96Dpi)
{
    writeConfig();
    // The same pixels as in the compact case, so the size of the screen alone does not choose the
    // layout.
    screen.setSize(QSize(1024, 768));
    showModal([&] {
        EXPECT_FALSE(window().logic().layout().compact());
        EXPECT_EQ(window().width(), 493);
        EXPECT_EQ(window().height(), 471);
        EXPECT_EQ(child(WC::kStartPicture)->geometry(), QRect(180, 179, 140, 140));
    });
}

} // namespace
