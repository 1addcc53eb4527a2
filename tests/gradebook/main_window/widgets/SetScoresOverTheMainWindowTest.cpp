// Set Scores as the main window opens it, a window of the main window's: its controls draw in
// the font it asks for, as it does standing alone, and every text stays whole. The render run
// draws it once more on a desktop set to 120 DPI, the layout made for that screen at its size.
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/MainWindow.h"
#include "gradebook/windows/widgets/SetScoresDialog.h"

#include "tests/gradebook/main_window/GradebookHarness.h"
#include "tests/gradebook/main_window/RecordingMainWindowActions.h"
#include "tests/support/RenderShots.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace {

using gradebook::MainLayout;

class SetScoresOverTheMainWindow : public ::testing::TestWithParam<MainLayout> {
protected:
    gradebooktest::GradebookHarness h;
    gradebooktest::RecordingMainWindowActions actions;
};

TEST_P(SetScoresOverTheMainWindow, DrawsEveryControlInItsOwnFontAndEveryTextWhole)
{
    // The screen that gets the layout: 1024 x 768 above 96 DPI for the 120-DPI one.
    h.screen.setLogicalDpi(GetParam() == MainLayout::Dpi120 ? 120 : 96);
    h.writeSession(QStringLiteral("L1009281001.csv"), {{"1A0001", "S1"}, {"1A0002", "S2"}});
    gradebook::MainWindow window(h.state, h.services, actions, GetParam());
    window.openCourse();
    window.show();
    gradebook::SetScoresHost host(h.state, h.services, GetParam());
    host.attach(window);
    host.openSetScores({1, QStringLiteral("L1009281001.csv"), {}});
    gradebook::SetScoresDialog* dialog = host.dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    const std::string family = QFontInfo(dialog->font()).family().toStdString();
    for (const QWidget* control : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control) ||
            qobject_cast<const QLineEdit*>(control))
            EXPECT_EQ(QFontInfo(control->font()).family().toStdString(), family) << control->objectName().toStdString();
    }
    testsupport::saveRender(*dialog, dialog->objectName() + QStringLiteral("_over_the_main_window.png"));
}

// The main window's four export boxes draw their whole square, its right and bottom edges too,
// and every button of Set Scores keeps its caption inside its frame: both as the desktop's style
// draws them at the layout's DPI.
TEST_P(SetScoresOverTheMainWindow, ExportBoxesAndButtonCaptionsStayInsideTheirFrames)
{
    h.screen.setLogicalDpi(GetParam() == MainLayout::Dpi120 ? 120 : 96);
    h.writeSession(QStringLiteral("L1009281001.csv"), {{"1A0001", "S1"}});
    gradebook::MainWindow window(h.state, h.services, actions, GetParam());
    window.openCourse();
    window.show();
    for (int c = 0; c < 4; ++c) {
        const auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkExport(%1)").arg(c));
        ASSERT_NE(box, nullptr);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_TRUE(box->rect().contains(square))
            << c << ": the square " << square.width() << "x" << square.height() << " at " << square.x() << ","
            << square.y() << " in a box of " << box->width() << "x" << box->height();
    }

    gradebook::SetScoresHost host(h.state, h.services, GetParam());
    host.attach(window);
    host.openSetScores({1, QStringLiteral("L1009281001.csv"), {}});
    gradebook::SetScoresDialog* dialog = host.dialog();
    ASSERT_NE(dialog, nullptr);
    for (const QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // With the margin the style keeps between a caption and the frame.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + margin, inside.width())
            << button->objectName().toStdString() << ": \"" << button->text().toStdString() << "\" in "
            << inside.width() << " of " << button->width() << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SetScoresOverTheMainWindow, ::testing::Values(MainLayout::Normal, MainLayout::Dpi120),
                         [](const ::testing::TestParamInfo<MainLayout>& row) {
                             return row.param == MainLayout::Dpi120 ? std::string("Dpi120") : std::string("Normal");
                         });

} // namespace
