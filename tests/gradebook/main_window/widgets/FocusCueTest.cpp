// Every button of the gradebook's main window and session dialog that the keyboard reaches shows
// when it has the keyboard: drawn with it and without it, the button differs.
#include "gradebook/main_window/widgets/MainWindow.h"
#include "gradebook/main_window/widgets/SessionEditDialog.h"

#include "gradebook/main_window/SessionEditor.h"

#include "tests/gradebook/main_window/CommandsFixture.h"
#include "tests/gradebook/main_window/GradebookHarness.h"
#include "tests/gradebook/main_window/RecordingMainWindowActions.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/RenderShots.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using gradebook::MainLayout;

// The buttons of the window that Tab stops at.
QList<QPushButton*> keyboardButtons(QWidget& window)
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisibleTo(&window) && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus))
            buttons.append(button);
    }
    return buttons;
}

// Each button drawn while another control has the keyboard, then while it has it (given by Tab,
// as a user moves it); the names of the buttons that look the same both ways.
QStringList buttonsWithoutACue(QWidget& window, const QString& renderName)
{
    EXPECT_NE(testsupport::showAndActivate(window), nullptr) << "the window is active";
    const QList<QPushButton*> buttons = keyboardButtons(window);
    EXPECT_GE(buttons.size(), 3) << renderName.toStdString();
    QStringList same;
    for (QPushButton* button : buttons) {
        QPushButton* other = buttons.front() == button ? buttons.back() : buttons.front();
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QImage without = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(button->hasFocus()) << button->objectName().toStdString();
        const QImage with = button->grab().toImage();
        if (with == without)
            same.append(button->objectName());
        if (button == buttons.back())
            testsupport::saveRender(window, renderName);
    }
    return same;
}

class MainWindowFocusCue : public ::testing::TestWithParam<MainLayout> {};

TEST_P(MainWindowFocusCue, EveryTealButtonShowsWhenItHasTheKeyboard)
{
    gradebooktest::GradebookHarness h;
    for (int s = 1; s <= 5; ++s)
        h.writeSession(QStringLiteral("L100928%1.csv").arg(1000 + s), {{"1A0001", "S1"}, {"1A0002", "S2"}});
    gradebooktest::RecordingMainWindowActions actions;
    gradebook::MainWindow window(h.state, h.services, actions, GetParam());
    window.openCourse();
    EXPECT_EQ(buttonsWithoutACue(window, GetParam() == MainLayout::Normal ? QStringLiteral("main-window-focus.png")
                                                                          : QStringLiteral("main-window-focus-dpi120.png")),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(Layouts, MainWindowFocusCue, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const auto& info) {
                             return info.param == MainLayout::Normal ? std::string("normal") : std::string("dpi120");
                         });

TEST(SessionEditDialogFocusCue, SaveCancelAndRemoveShowWhenTheyHaveTheKeyboard)
{
    const QString log = QStringLiteral("L1009281430.csv");
    gradebooktest::CommandsFixture fx;
    fx.registerRemotes("#A1B2C3,\"S001\"\r\n");
    fx.writeLog(log, gradebooktest::fixtureBytes(QStringLiteral("gradebook/session_edit/") + log));
    fx.loadCourse();
    gradebook::SessionEditor editor({fx.state, fx.boxes, fx.progress, fx.grid, fx.scrollBar, {}, {}}, log,
                                    QStringLiteral("Week 3"));
    gradebook::SessionEditDialog dialog(editor, MainLayout::Normal);
    EXPECT_EQ(buttonsWithoutACue(dialog, QStringLiteral("session-edit-focus.png")), QStringList());
}

} // namespace
