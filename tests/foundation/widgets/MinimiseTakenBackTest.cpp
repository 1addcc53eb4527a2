// A window without a minimise box that is minimised anyway is shown again; a window with one, or
// one the program brings back itself, stays minimised; a modal window always comes back.
#include "foundation/widgets/MinimiseTakenBack.h"

#include "tests/support/NamedRows.h"
#include "tests/support/WindowWaits.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct MinimiseRow {
    const char* name;
    Qt::WindowFlags flags;
    bool modal;
    bool letMinimise;
    bool takenBack;
};

class MinimiseTakenBackTable : public ::testing::TestWithParam<MinimiseRow> {};

TEST_P(MinimiseTakenBackTable, TakesBackOnlyAMinimiseTheWindowHasNoBoxFor)
{
    const MinimiseRow& row = GetParam();
    const foundation::MinimiseTakenBack rule;
    QDialog window(nullptr, row.flags);
    window.setModal(row.modal);
    window.resize(200, 100);
    if (row.letMinimise)
        foundation::letMinimise(window);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));

    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    if (row.takenBack) {
        EXPECT_TRUE(testsupport::waitFor([&] { return !window.isMinimized(); })) << "the window comes back";
        EXPECT_TRUE(window.isVisible());
    } else {
        // The take-back would come on the next turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isMinimized());
    }
}

constexpr Qt::WindowFlags kTitleOnly = Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// A window the program brings back itself (a chart at DISPLAY) is on the screen again, as it was;
// one that is not minimised is left as it is.
TEST(BringBack, AMinimisedWindowIsOnTheScreenAgain)
{
    QWidget window(nullptr, Qt::Window | kTitleOnly);
    window.resize(200, 100);
    foundation::letMinimise(window);
    window.show();
    ASSERT_TRUE(testsupport::waitForExposed(window));
    foundation::bringBack(window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(testsupport::waitFor([&] { return window.isMinimized(); }));
    foundation::bringBack(window);
    EXPECT_TRUE(testsupport::waitFor([&] { return !window.isMinimized(); })) << "the window comes back";
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MinimiseTakenBackTable,
    ::testing::Values(MinimiseRow{"DialogWithTitleAlone", Qt::Dialog | kTitleOnly, false, false, true},
                      MinimiseRow{"PlainDialog", Qt::Dialog, false, false, true},
                      MinimiseRow{"FramelessWindow", Qt::Window | Qt::FramelessWindowHint, false, false, true},
                      MinimiseRow{"ToolWindow", Qt::Tool | kTitleOnly | Qt::WindowCloseButtonHint, false, false, true},
                      MinimiseRow{"WindowWithCloseBoxAlone", Qt::Window | kTitleOnly | Qt::WindowCloseButtonHint, false,
                                  false, true},
                      MinimiseRow{"WindowWithMinimiseBox", Qt::Window | kTitleOnly | Qt::WindowMinimizeButtonHint, false,
                                  false, false},
                      MinimiseRow{"PlainWindow", Qt::Window, false, false, false},
                      MinimiseRow{"BroughtBackByTheProgram", Qt::Window | kTitleOnly, false, true, false},
                      MinimiseRow{"ModalWindowWithMinimiseBox", Qt::Window, true, false, true}),
    rowName<MinimiseRow>);

} // namespace
