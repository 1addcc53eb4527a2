#include "polling/session_window/widgets/CommandBar.h"

#include "foundation/IniFiles.h"
#include "foundation/widgets/WindowHelpers.h"
#include "polling/session_window/widgets/CustomButton.h"
#include "polling/session_window/widgets/LoanButton.h"
#include "polling/session_window/widgets/MinimisedBarWindow.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "tests/polling/session_window/CommandBarFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using polling::CommandBar;
using polling::CustomButton;

namespace {

// Sends the press straight to the widget and returns once it has been handled, so a test can check
// the effect on its next line. No release follows: the bar's controls act on the press itself.
void press(QWidget* widget, Qt::MouseButton button, QPoint at = QPoint(2, 2))
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// What the window system does when a window manager moves the window: the native window is
// somewhere else, and the window hears of it through a move event.
void movedByTheWindowSystem(QWidget& window, QPoint to)
{
    // A widget has a window handle only once its native window exists, so the window must have
    // been shown before this is called.
    QWindow* handle = window.windowHandle();
    // Taken before the move, because the event below has to carry both the new and the old
    // position.
    const QPoint from = handle->position();
    handle->setFramePosition(to);
    // The event goes to the native window's handle, not to the widget. Qt then updates the
    // widget's own position from it, as for a move that came from outside the program.
    QMoveEvent moved(handle->position(), from);
    QCoreApplication::sendEvent(handle, &moved);
}

class CommandBarTest : public bartest::CommandBarFixture {
protected:
    CommandBarTest()
    {
        // Set before the bar is built, so that it starts out with no poll running.
        pollState.phase = polling::PollPhase::Idle;
        bar = std::make_unique<CommandBar>(barServices(), barHooks(), loadedWindows);
        bar->applyInitialLooks();
        bar->hideClock();
        bar->startTextChanged();
    }
    // The bar works on the base fixture's services and hooks, so it is destroyed while they are
    // still there.
    ~CommandBarTest() override { bar.reset(); }

    // Lays the bar out in the given size and shows it. The setting is written first because
    // applyCommandBarSize takes the size from there, and showing comes last so that the bar
    // appears finished.
    void layOut(const QString& size)
    {
        config.settings().general.commandBarSize = size;
        bar->applyCommandBarSize();
        bar->setBarButtonFonts();
        bar->showBar();
    }

    // A poll as StartVoting shows it on the bar.
    void showPollClock(int countdown)
    {
        // The length also bears on the add-time button: the tests expect it on the bar with a
        // countdown of 60 and not with 0.
        pollClock.setCountdownLength(countdown);
        bar->setCountText(QStringLiteral("12"));
        bar->setClockText(QStringLiteral("Wait"));
        bar->showClock();
        bar->setClockText(QStringLiteral("0:42"));
    }

    // Gives null when no descendant has both this object name and the type T, so labels and the
    // loan button's own methods need T spelled out.
    template <typename T = CustomButton>
    T* child(const char* name) const
    {
        return bar->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<CommandBar> bar;
};

// Sizes and places are pixels at 96 DPI, and a control's rectangle is relative to its parent
// widget.
struct PixelRow {
    std::string name;
    QString size;
    bool clock;
    QSize bar;
    QRect start;
    QRect display;
    QRect loan;
    QRect quit;
    QRect minimise;
    const char* render;
};

class CommandBarPixelsTest : public CommandBarTest, public ::testing::WithParamInterface<PixelRow> {};

// Compares the layout pixel by pixel, with and without a running clock. In the small bar the row
// of controls reads left to right: START covers 8 to 72, DISPLAY 80 to 160, the loan button 167 to
// 178, and the exit and minimise buttons stand one above the other from 181.
TEST_P(CommandBarPixelsTest, TheBarAt96Dpi)
{
    const PixelRow& row = GetParam();
    layOut(row.size);
    if (row.clock)
        showPollClock(60);
    EXPECT_EQ(bar->size(), row.bar);
    EXPECT_EQ(child("cmdStart")->geometry(), row.start);
    EXPECT_EQ(child("cmdDisplay")->geometry(), row.display);
    EXPECT_EQ(child("cmdLoan")->geometry(), row.loan);
    EXPECT_EQ(child("CmdQuit")->geometry(), row.quit);
    EXPECT_EQ(child("cmdMin")->geometry(), row.minimise);
    auto* timer = child<QLabel>("lblTimer");
    auto* count = child<QLabel>("lblCount");
    // isVisible() is true only when the parents are shown too, so this relies on layOut having
    // shown the bar.
    EXPECT_EQ(timer->isVisible(), row.clock);
    EXPECT_EQ(count->isVisible(), row.clock);
    EXPECT_EQ(child("cmdAddTime")->isVisible(), row.clock);
    if (row.clock) {
        // Beside each other, inside the white face, left of the grey strip.
        EXPECT_GT(count->x(), timer->geometry().right());
        EXPECT_LE(timer->geometry().bottom(), bar->height());
        EXPECT_LT(count->geometry().right(), bar->width() - child("CmdQuit")->width());
        EXPECT_EQ(timer->text(), "0:42");
        EXPECT_EQ(count->text(), "12");
    }
    EXPECT_EQ(child("cmdStart")->text(), "START");
    testsupport::saveRender(*bar, QString::fromLatin1(row.render));
}

// The clock makes the small bar grow from 29 to 61 pixels and the large one from 58 to 122. Only
// the minimise button moves with it, from 19 to 47 and from 32 to 99; the other controls keep
// their places. The lower-case row gets the same width as SMALL, so the setting's case does not
// matter.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CommandBarPixelsTest,
    ::testing::Values(PixelRow{"Small", "SMALL", false, {192, 29}, {8, 6, 65, 17}, {80, 6, 81, 17}, {167, 6, 12, 17},
                               {181, 4, 9, 9}, {181, 19, 9, 9}, "bar-small.png"},
                      PixelRow{"SmallWithClock", "small", true, {192, 61}, {8, 6, 65, 17}, {80, 6, 81, 17},
                               {167, 6, 12, 17}, {181, 4, 9, 9}, {181, 47, 9, 9}, "bar-small-clock.png"},
                      PixelRow{"Large", "LARGE", false, {389, 58}, {8, 12, 130, 34}, {160, 12, 162, 34},
                               {336, 12, 25, 34}, {369, 4, 17, 17}, {369, 32, 17, 17}, "bar-large.png"},
                      PixelRow{"LargeWithClock", "", true, {389, 122}, {8, 12, 130, 34}, {160, 12, 162, 34},
                               {336, 12, 25, 34}, {369, 4, 17, 17}, {369, 99, 17, 17}, "bar-large-clock.png"}),
    [](const ::testing::TestParamInfo<PixelRow>& row) { return row.param.name; });

// Every text of the start button fits in both sizes, in the face that stands in for its own.
struct StartTextRow {
    std::string name;
    QString size;
    QString text;
};

class CommandBarStartTextTest : public CommandBarTest, public ::testing::WithParamInterface<StartTextRow> {};

// Puts the text on the button directly, so no poll or anonymous question has to be set up to get
// it.
TEST_P(CommandBarStartTextTest, TheStartButtonsTextIsNotCut)
{
    layOut(GetParam().size);
    child("cmdStart")->setText(GetParam().text);
    EXPECT_EQ(testsupport::cutTexts(*bar), QStringList());
    // The text keeps clear of the outline's right end: the last columns inside it stay white.
    const QImage shot = child("cmdStart")->grab().toImage();
    // On the 65 pixel wide button this looks at columns 62 and 63 and leaves out 64, the outermost
    // one. ASSERT stops at the first dark pixel instead of reporting a whole glyph.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() - 3; x < shot.width() - 1; ++x)
            ASSERT_GE(qGray(shot.pixel(x, y)), 160) << x << "," << y;
    testsupport::saveRender(*bar, QStringLiteral("bar-start-%1.png").arg(QString::fromStdString(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CommandBarStartTextTest,
    ::testing::Values(StartTextRow{"SmallAnonymousStart", "SMALL", "START (*)"},
                      StartTextRow{"SmallAnonymousStop", "SMALL", "STOP (*)"}, StartTextRow{"SmallWait", "SMALL", "WAIT"},
                      StartTextRow{"LargeAnonymousStart", "LARGE", "START (*)"},
                      StartTextRow{"LargeAnonymousStop", "LARGE", "STOP (*)"}),
    [](const ::testing::TestParamInfo<StartTextRow>& row) { return row.param.name; });

TEST_F(CommandBarTest, LooksOfTheLayouts)
{
    layOut(QStringLiteral("LARGE"));
    auto* loan = child<polling::LoanButton>("cmdLoan");
    EXPECT_TRUE(loan->showsArrow());
    EXPECT_EQ(loan->look().fontName(), "Wingdings");
    EXPECT_FALSE(loan->look().showCircle());
    EXPECT_EQ(child("CmdQuit")->text(), "X");
    EXPECT_EQ(child("cmdMin")->text(), "=");
    EXPECT_EQ(child("CmdQuit")->toolTip(), "Exit");
    EXPECT_EQ(child("cmdMin")->toolTip(), "Minimize");
    EXPECT_EQ(child("cmdStart")->look().fontName(), "Trebuchet MS");
    EXPECT_EQ(child("cmdDisplay")->text(), "DISPLAY");
    // The menu and the minimised window are entered in this list only while they are open.
    EXPECT_EQ(loadedWindows.names(), QStringList{"frmCommand"});
}

TEST_F(CommandBarTest, TheWindowSystemsCloseRequestIsIgnored)
{
    layOut(QStringLiteral("SMALL"));
    // close() returns false when the window ignores the close event, so leaving the program has to
    // go through the exit button.
    EXPECT_FALSE(bar->close());
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(CommandBarTest, DisplayAndHideThroughTheButton)
{
    layOut(QStringLiteral("SMALL"));
    press(child("cmdDisplay"), Qt::LeftButton);
    EXPECT_EQ(child("cmdDisplay")->text(), "HIDE");
    EXPECT_TRUE(histogram.visible);
    press(child("cmdDisplay"), Qt::LeftButton);
    EXPECT_EQ(child("cmdDisplay")->text(), "DISPLAY");
    // The second press unloads the histogram, which is more than hiding it.
    EXPECT_FALSE(histogram.loaded);
}

// Follows a menu choice from the loan button to the program's action. With the bar at (100, 200),
// the menu's own place would be 4195 and 3355 twips, about (280, 224) in pixels. The 29 pixel high
// bar reaches down to row 228 and right to column 291, so the two would overlap, and the menu
// moves down to 229 but keeps its 280.
TEST_F(CommandBarTest, TheMenuOpensBelowTheLoanButtonAndItsChoicesReachTheBar)
{
    layOut(QStringLiteral("SMALL"));
    bar->move(100, 200);
    press(child("cmdLoan"), Qt::LeftButton);
    polling::PopupMenuWindow* menu = bar->menuWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "FrmMenu");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->size(), QSize(223, 138));
    // (1500 + 2500 + 185 + 10, 3000 + 90 + 255 + 10) twips would cover the bar's right end, its
    // exit and minimise buttons: the menu stands just below the bar instead.
    EXPECT_EQ(menu->pos(), QPoint(280, 200 + bar->frameGeometry().height()));
    EXPECT_EQ(loadedWindows.names(), (QStringList{"frmCommand", "FrmMenu"}));
    // No value means that the menu is opaque, unlike the minimised window.
    EXPECT_TRUE(foundation::windowTranslucency(*menu) == std::nullopt);
    testsupport::saveRender(*menu, QStringLiteral("menu.png"));

    // click() runs the whole choice before it returns: the action is called, the bar hides and the
    // menu goes. The menu pointer must not be used after this line.
    menu->findChild<QPushButton*>(QStringLiteral("CmdSP"))->click();
    EXPECT_EQ(actions.calls, QStringList{"ShowSettingsAndPreferences"});
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->menuWindow(), nullptr);
    EXPECT_FALSE(bar->commands().menuShown());
    EXPECT_EQ(loadedWindows.names(), QStringList{"frmCommand"});
}

TEST_F(CommandBarTest, TheMenuShowsTheAnonymousSwitchAndItsDisabledChoices)
{
    neighbours.remoteIdDialog = false;
    neighbours.settings = false;
    satellite.anonymousQuestion = true;
    // The neighbours and the question are set first and the bar is built anew on them. The new bar
    // is constructed before the assignment destroys the old one, so for a moment both share the
    // fixture's services and window list.
    bar = std::make_unique<CommandBar>(barServices(), barHooks(), loadedWindows);
    layOut(QStringLiteral("SMALL"));
    press(child("cmdLoan"), Qt::LeftButton);
    polling::PopupMenuWindow* menu = bar->menuWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->findChild<QPushButton*>(QStringLiteral("CmdRegister"))->isEnabled());
    EXPECT_FALSE(menu->findChild<QPushButton*>(QStringLiteral("CmdSP"))->isEnabled());
    EXPECT_TRUE(menu->findChild<QPushButton*>(QStringLiteral("CmdOnTheFly"))->isEnabled());
    auto* box = menu->findChild<QCheckBox*>(QStringLiteral("chkAnonymousVoting"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), " Anonymous Question");
    EXPECT_TRUE(bar->commands().menuShown());

    // Unticking reaches the satellite's setting, takes the mark off the start button's text and
    // closes the menu, so the box is not touched again below.
    box->click();
    EXPECT_FALSE(satellite.anonymousQuestion);
    EXPECT_EQ(child("cmdStart")->text(), "START");
    EXPECT_EQ(bar->menuWindow(), nullptr);
}

TEST_F(CommandBarTest, TheMenuClosesItselfOnTheClock)
{
    layOut(QStringLiteral("LARGE"));
    press(child("cmdLoan"), Qt::LeftButton);
    ASSERT_NE(bar->menuWindow(), nullptr);
    // Moves only the fixture's clock. The check that would otherwise come from a timer is called
    // by hand, and reaching the limit exactly is enough to close the menu.
    clock.advance(polling::PopupMenu::kSelfCloseMs);
    bar->menuWindow()->menu().checkSelfClose();
    EXPECT_EQ(bar->menuWindow(), nullptr);
    EXPECT_FALSE(bar->commands().menuShown());
    // A menu that closed itself must leave the bar ready to open another; the flag checked above
    // would otherwise still count it as shown.
    press(child("cmdLoan"), Qt::LeftButton);
    EXPECT_NE(bar->menuWindow(), nullptr);
    bar->unloadMenu();
    EXPECT_EQ(bar->menuWindow(), nullptr);
}

// Keys as the window system delivers them: to the control that has the keyboard.
void typeKey(int key)
{
    // The key goes to whichever control holds the focus, so a wrong focus order shows up in the
    // test. The ASSERT below leaves only this helper, and the calling test runs on.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control has the keyboard";
    testsupport::pressKey(focused, key);
}

QString focusedName()
{
    // An empty name for no focus lets a comparison fail with a readable message instead of
    // crashing.
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
}

// Once the window system has made the menu the active window, as it does a moment after it shows.
bool menuTakesTheKeyboard(const polling::PopupMenuWindow* menu)
{
    // Until the menu is active, the focus may still lie in another window and keys would go there.
    // A missing menu gives false at once, without waiting.
    return menu != nullptr && testsupport::waitFor([menu] { return QApplication::activeWindow() == menu; });
}

// Walks the four choices in their order: CmdRegister, CmdOnTheFly, CmdSP, chkAnonymousVoting. The
// two Down keys in a row pass over CmdSP, which the last Up then confirms.
TEST_F(CommandBarTest, TheMenuTakesTheKeyboardAsAMenuDoes)
{
    layOut(QStringLiteral("SMALL"));
    press(child("cmdLoan"), Qt::LeftButton);
    polling::PopupMenuWindow* menu = bar->menuWindow();
    ASSERT_TRUE(menuTakesTheKeyboard(menu)) << "the menu, not the bar, is the active window";
    EXPECT_EQ(focusedName(), "CmdRegister");
    testsupport::saveRender(*menu, QStringLiteral("menu-keyboard.png"));

    typeKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "CmdOnTheFly");
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "chkAnonymousVoting");
    typeKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "CmdRegister") << "round the end";
    typeKey(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "chkAnonymousVoting");
    typeKey(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "CmdSP");

    // Return acts on the focused choice, here CmdSP, with the same result as a click on it.
    typeKey(Qt::Key_Return);
    EXPECT_EQ(actions.calls, QStringList{"ShowSettingsAndPreferences"});
    EXPECT_EQ(bar->menuWindow(), nullptr);
}

// With two of the four choices disabled, Up and Down swap between the two that remain, and the
// focus starts on the first enabled one.
TEST_F(CommandBarTest, TheMenusKeysSkipDisabledChoicesEnterTicksTheSwitchAndEscapeCloses)
{
    neighbours.remoteIdDialog = false;
    neighbours.settings = false;
    bar = std::make_unique<CommandBar>(barServices(), barHooks(), loadedWindows);
    layOut(QStringLiteral("SMALL"));
    press(child("cmdLoan"), Qt::LeftButton);
    ASSERT_TRUE(menuTakesTheKeyboard(bar->menuWindow()));
    EXPECT_EQ(focusedName(), "CmdOnTheFly");
    typeKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "chkAnonymousVoting");
    typeKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "CmdOnTheFly");
    typeKey(Qt::Key_Up);
    // Key_Enter is the keypad's key and a different code from the Key_Return used in the test
    // above, so both are covered.
    typeKey(Qt::Key_Enter);
    EXPECT_TRUE(satellite.anonymousQuestion);
    EXPECT_EQ(child("cmdStart")->text(), "START (*)");
    EXPECT_EQ(bar->menuWindow(), nullptr);

    press(child("cmdLoan"), Qt::LeftButton);
    ASSERT_TRUE(menuTakesTheKeyboard(bar->menuWindow()));
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(bar->menuWindow(), nullptr);
    EXPECT_FALSE(bar->commands().menuShown());
    EXPECT_TRUE(satellite.anonymousQuestion) << "Escape chooses nothing";
    // Escape must clear the shown state along with the window, or this press would find a menu
    // still counted as open.
    press(child("cmdLoan"), Qt::LeftButton);
    EXPECT_NE(bar->menuWindow(), nullptr) << "the next press opens it again";
}

// Keys restart the menu's time. The first key comes at 4000 ms and the check at 8000, so only 4000
// have passed since it. Tab at 8000 restarts the time again, and the menu then lasts to one
// millisecond before the limit and closes on it.
TEST_F(CommandBarTest, TheMenuStaysWhileTheUserMovesThroughItAndClosesFiveSecondsAfterTheLastKey)
{
    layOut(QStringLiteral("SMALL"));
    press(child("cmdLoan"), Qt::LeftButton);
    ASSERT_TRUE(menuTakesTheKeyboard(bar->menuWindow()));
    clock.advance(4000);
    typeKey(Qt::Key_Down);
    clock.advance(4000);
    bar->menuWindow()->menu().checkSelfClose();
    ASSERT_NE(bar->menuWindow(), nullptr) << "eight seconds open, four since the last key";
    typeKey(Qt::Key_Tab);
    clock.advance(polling::PopupMenu::kSelfCloseMs - 1);
    bar->menuWindow()->menu().checkSelfClose();
    ASSERT_NE(bar->menuWindow(), nullptr);
    clock.advance(1);
    bar->menuWindow()->menu().checkSelfClose();
    EXPECT_EQ(bar->menuWindow(), nullptr);
    EXPECT_FALSE(bar->commands().menuShown());
}

TEST_F(CommandBarTest, MinimiseAndRestore)
{
    layOut(QStringLiteral("SMALL"));
    // The minimised window takes its place from here, in twips: Left=1500 becomes 100 pixels, at
    // 15 twips to the pixel. The file must be written before the press that opens the window.
    course.write(QStringLiteral("SCREENMASTER.INI"), "[frmCommandMinimize]\r\nTop=0\r\nLeft=1500\r\n");
    QStringList seen;
    // Both start as true, and the list of names empty, so the expectations at the end fail if the
    // lambda never gets to see the minimised window.
    bool tickWhileMinimised = true;
    bool barWhileMinimised = true;
    // Pressing minimise does not return until the bar is restored. This timer fires inside that
    // wait and does the looking and the restoring from there.
    QTimer::singleShot(0, bar.get(), [&] {
        polling::MinimisedBarWindow* window = bar->minimisedWindow();
        if (!window)
            return;
        seen = loadedWindows.names();
        tickWhileMinimised = receiverTick.tickTimer().isEnabled();
        barWhileMinimised = bar->isVisible();
        EXPECT_EQ(window->objectName(), "frmCommandMinimize");
        EXPECT_EQ(foundation::windowTranslucency(*window), 120);
        EXPECT_EQ(window->pos(), QPoint(100, 0));
        EXPECT_EQ(window->size(), QSize(48, 47));
        // Like the bar, the minimised window refuses to be closed; its restore button is the way
        // back.
        EXPECT_FALSE(window->close());
        testsupport::saveRender(*window, QStringLiteral("minimised-bar.png"));
        // Emptied just before the restore, so the command looked for at the end cannot be one sent
        // earlier.
        receiver.clearCommands();
        window->restoreButton()->click();
    });
    // Should the restore not come, the modal window must not hold the suite.
    QTimer::singleShot(5000, bar.get(), [&] {
        // After a normal restore there is no minimised window and this does nothing. With the bar
        // as its context, the timer is dropped if the bar is destroyed first.
        if (auto* window = bar->minimisedWindow())
            window->hide();
    });
    // Everything below runs after the restore; the values gathered while minimised come from the
    // first timer.
    press(child("cmdMin"), Qt::LeftButton);

    EXPECT_EQ(seen, (QStringList{"frmCommand", "frmCommandMinimize"}));
    EXPECT_FALSE(tickWhileMinimised);
    EXPECT_FALSE(barWhileMinimised);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(receiverTick.tickTimer().isEnabled());
    EXPECT_TRUE(receiver.commandNames().contains("23/3"));
    EXPECT_EQ(loadedWindows.names(), QStringList{"frmCommand"});
    EXPECT_EQ(foundation::readIniString("frmCommandMinimize", "Left", foundation::screenMasterPath(course.folder())),
              "1500");
}

// A window manager may move or place the bar while it is hidden (it is mapped anew when shown):
// it comes back where it was, after the minimised bar and after the settings alike.
TEST_F(CommandBarTest, TheBarComesBackWhereItWasWhenShownAgain)
{
    layOut(QStringLiteral("SMALL"));
    const QPoint place(240, 130);
    const QPoint elsewhere(52, 134);
    // Dragged there by the instructor.
    bar->move(place);
    // Lets the bar take note of its new place before it is hidden.
    QCoreApplication::processEvents();

    QTimer::singleShot(0, bar.get(), [&] {
        polling::MinimisedBarWindow* window = bar->minimisedWindow();
        if (!window)
            return;
        // The bar is hidden at this point, so this move is not the instructor's and must not
        // replace the remembered place.
        movedByTheWindowSystem(*bar, elsewhere);
        window->restoreButton()->click();
    });
    QTimer::singleShot(5000, bar.get(), [&] {
        if (auto* window = bar->minimisedWindow())
            window->hide();
    });
    press(child("cmdMin"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos(), place);

    // Hidden while the settings are up, then shown again.
    bar->hideBar();
    movedByTheWindowSystem(*bar, elsewhere);
    // Makes sure that the hidden window really went elsewhere; without that, coming back to the
    // old place would prove nothing.
    ASSERT_EQ(bar->pos(), elsewhere);
    // While hidden, the bar's own record parts from the widget's position: it stays at 240 pixels,
    // 3600 twips, and showBar puts the window back from it.
    EXPECT_EQ(bar->frame().left, 240 * 15);
    bar->showBar();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->pos(), place);
    EXPECT_EQ(bar->frame().top, 130 * 15);
}

TEST_F(CommandBarTest, ARightPressOnTheCountOpensTheRollCall)
{
    layOut(QStringLiteral("LARGE"));
    // A countdown of 0 shows the clock without the add-time button, which the last line checks.
    showPollClock(0);
    press(child<QLabel>("lblCount"), Qt::RightButton);
    EXPECT_TRUE(rollCall.visible);
    EXPECT_FALSE(child("cmdAddTime")->isVisible());
}

TEST_F(CommandBarTest, TheExitButtonAsksTheProgramToExit)
{
    layOut(QStringLiteral("SMALL"));
    press(child("CmdQuit"), Qt::LeftButton);
    // The fixture only notes the call with its arguments, so the test program itself keeps
    // running.
    EXPECT_EQ(actions.calls, QStringList{"PerformExit 0 1"});
}

} // namespace
