/*
 * Checks the window in which a question is typed during a session. Opening it returns at once,
 * unlike the frequency warning, so the tests type, click and read it directly. What is typed is
 * read back through the dialogs object, which also answers when the window is hidden or unloaded.
 * Hiding keeps the fields, while opening again or unloading empties them. The layout rows check
 * where the small close button ends up on different screens.
 */
#include "polling/session_window/widgets/OnTheFlyWindow.h"

#include "tests/polling/session_window/widgets/PollDialogsFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/TitleBar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class OnTheFlyWindowTest : public ::testing::Test, protected dialogtest::PollDialogsParts {
protected:
    [[nodiscard]] polling::OnTheFlyWindow* window() const { return dialogs.onTheFly(); }
    template <class T>
    [[nodiscard]] T* child(const char* name) const
    {
        // Needs an open window. The result is null unless both the name and the type match, so T
        // has to fit the control.
        return window()->findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(OnTheFlyWindowTest, OpensEmptyCentredAndFeedsTheNextPoll)
{
    dialogs.openOnTheFly();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(dialogs.onTheFlyVisible());
    EXPECT_EQ(window()->objectName(), QStringLiteral("frmNewOnTheFlyQuestion"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Question on the Fly"));
    testsupport::expectTitleBar(*window(), testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    // The pixel figures hold only on a 96 DPI desktop. There the window is centred with halves cut
    // off: (1024 - 677) / 2 = 173.5 gives 173 and (768 - 505) / 2 = 131.5 gives 131.
    if (testsupport::desktopAt96Dpi()) {
        EXPECT_EQ(window()->size(), QSize(677, 505));
        EXPECT_EQ(window()->pos(), QPoint(173, 131));
    }
    EXPECT_TRUE(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(loadedWindows.isLoaded(QStringLiteral("frmNewOnTheFlyQuestion")));

    type(child<QLineEdit>("TxtTitle"), QStringLiteral("Forces on a ramp, with friction and more"));
    type(child<QPlainTextEdit>("TxtQuestion"), QStringLiteral("Which way does the block move?"));
    type(child<QLineEdit>("txtPassword"), QStringLiteral("9gc"));
    // The title keeps its first 30 characters, which end within "friction". Of the keys 9, g and
    // c, only the c is left in the answer.
    EXPECT_EQ(dialogs.onTheFlyTitle(), QStringLiteral("Forces on a ramp, with frictio"));
    EXPECT_EQ(dialogs.onTheFlyAnswer(), QStringLiteral("c"));
    EXPECT_EQ(dialogs.onTheFlyQuestionText(), QStringLiteral("Which way does the block move?"));
    testsupport::saveRender(*window(), QStringLiteral("on-the-fly.png"));

    EXPECT_FALSE(window()->close());
    // Cancel only hides the window, which is why the answer can still be read below.
    click(child<QPushButton>("CmdNewCancel"));
    EXPECT_FALSE(dialogs.onTheFlyVisible());
    EXPECT_EQ(dialogs.onTheFlyAnswer(), QStringLiteral("c")); // hidden, its fields kept

    dialogs.openOnTheFly(); // opened again: a new, empty window
    EXPECT_EQ(dialogs.onTheFlyTitle(), QString());
    EXPECT_EQ(dialogs.onTheFlyAnswer(), QString());
    dialogs.unloadOnTheFly();
    EXPECT_FALSE(dialogs.onTheFlyLoaded());
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmNewOnTheFlyQuestion")));
    // With no window loaded the title reads as empty, so callers need not ask first whether there
    // is one.
    EXPECT_EQ(dialogs.onTheFlyTitle(), QString());
}

// The title is typed first: keys typed as soon as the window is up go into the title box, also
// while the command bar above it was the active window.
TEST_F(OnTheFlyWindowTest, TypingAfterItOpensGoesIntoTheTitle)
{
    dialogs.openOnTheFly();
    ASSERT_NE(window(), nullptr);
    auto* title = child<QLineEdit>("TxtTitle");
    // focusWidget() names the box that gets the keyboard once the window is active, so this can be
    // checked before activation.
    EXPECT_EQ(window()->focusWidget(), title);
    EXPECT_EQ(testsupport::showAndActivate(*window()), title);
    // The keys go to the window, not to a named box, so they reach the title only if the focus is
    // right.
    testsupport::typeIntoWindow(*window(), QStringLiteral("Ramp"));
    EXPECT_EQ(dialogs.onTheFlyTitle(), QStringLiteral("Ramp"));
}

TEST_F(OnTheFlyWindowTest, AnAnonymousQuestionDisablesTheAnswer)
{
    satellite.anonymousQuestion = true;
    dialogs.openOnTheFly();
    EXPECT_FALSE(child<QLineEdit>("txtPassword")->isEnabled());
    satellite.anonymousQuestion = false;
    // The anonymous flag is read again when the window is shown, so hiding and showing it is
    // enough to enable the box; it need not be opened anew.
    dialogs.setOnTheFlyVisible(false);
    dialogs.setOnTheFlyVisible(true);
    EXPECT_TRUE(child<QLineEdit>("txtPassword")->isEnabled());
}

struct ScreenRow {
    std::string name;
    QSize size;
    int dpi;
    // The expected place of the small close button, in twips.
    polling::TwipsFrame quit;
    bool quitInside;
};

class OnTheFlyLayoutTest : public OnTheFlyWindowTest, public ::testing::WithParamInterface<ScreenRow> {};

TEST_P(OnTheFlyLayoutTest, TheSmallCloseButtonIsReachableOnlyOnLargeFontScreens)
{
    // The screen has to be set before the window opens, since the layout is chosen from it.
    screen.setSize(GetParam().size);
    screen.setLogicalDpi(GetParam().dpi);
    dialogs.openOnTheFly();
    EXPECT_EQ(window()->layout().quit, GetParam().quit);
    auto* quit = child<QToolButton>("cmdQuit");
    // In the first row the button starts at 13785 / 15 = 919 pixels, past the right edge of a
    // window 677 wide, so nobody can click it.
    EXPECT_EQ(window()->rect().contains(quit->geometry()), GetParam().quitInside);
    if (GetParam().quitInside) {
        const auto& layout = window()->layout();
        // The question box ends at 1350 + 3200 = 4550, 100 twips above the answer and the Close
        // button, which share the top 4650.
        EXPECT_EQ(layout.question, (polling::TwipsFrame{2535, 1350, 6955, 3200}));
        EXPECT_EQ(layout.answer.top, 4650);
        EXPECT_EQ(layout.close, (polling::TwipsFrame{8490, 4650, 1095, 435}));
        click(quit);
        EXPECT_FALSE(dialogs.onTheFlyVisible());
    }
}

// Either large fonts or a small screen is enough for the close layout: both rows expect the button
// at 9595.
INSTANTIATE_TEST_SUITE_P(Rows, OnTheFlyLayoutTest,
                         ::testing::Values(ScreenRow{"Normal", {1024, 768}, 96, {13785, 15, 290, 297}, false},
                                           ScreenRow{"LargeFonts", {1024, 768}, 120, {9595, 15, 290, 297}, true},
                                           ScreenRow{"SmallScreen", {800, 600}, 96, {9595, 15, 290, 297}, true}),
                         rowName<ScreenRow>);

} // namespace
