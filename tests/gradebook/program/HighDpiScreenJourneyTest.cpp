// The gradebook on a 1024 x 768 screen whose desktop is set to 120 DPI, as a projector's often
// is, under a window manager: the course opens in the layout made for that screen, whole on it,
// and so does its Set Scores dialog.
#include "gradebook/windows/widgets/SetScoresLayout.h"
#include "tests/gradebook/program/MarkolinProcessFixture.h"
#include "tests/support/DesktopResources.h"

namespace {

using namespace markolinprocess;

const QRect kScreen(0, 0, 1024, 768);

constexpr int kDesktopDpi = testsupport::kDesktopDpi120;

int px120(int twips)
{
    return platform::twipsToPixels(twips, kDesktopDpi);
}

class MarkolinOnA120DpiScreen : public testsupport::On120DpiDesktop<MarkolinProcessTest> {};

TEST_F(MarkolinOnA120DpiScreen, TheCourseAndSetScoresOpenInTheirLayoutForTheScreenWholeOnIt)
{
    startProgram();
    auto chooser = driver_.waitForTitle(kChooserTitle, kPatienceMs);
    ASSERT_TRUE(chooser.has_value());
    // Open Markolin lies at 165, 3990 twips, 1875 by 390.
    driver_.click(*chooser, QPoint(px120(165 + 1875 / 2), px120(3990 + 390 / 2)));

    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    // FrmS_120DPI's client area at 120 DPI; the normal layout would stand 1021 x 785 there.
    const QSize dpi120Size(815, 620);
    EXPECT_EQ(main->geometry.size(), dpi120Size) << "the layout made for a 1024 x 768 screen above 96 DPI, not "
                                                 << main->geometry.width() << 'x' << main->geometry.height();
    EXPECT_TRUE(kScreen.contains(main->frame)) << "whole on the screen, its title bar included";

    // Set Scores of the first session, where the layout the window shows puts it: a program that
    // scales itself draws the normal layout at the pixels 120 DPI gives its twips.
    const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(
        main->geometry.size() == dpi120Size ? gradebook::MainLayout::Dpi120 : gradebook::MainLayout::Normal);
    driver_.click(*main, QPoint(px120(layout.editLeft[0] + layout.editWidth / 2),
                                px120(layout.editTop + layout.editHeight / 2)));
    auto setScores = driver_.waitForTitle(QStringLiteral("Markolin - Set Scores"), kPatienceMs);
    ASSERT_TRUE(setScores.has_value());
    // frmSetScr_120DPI, drawn at its size at 120 DPI; its labels are a matter of their fonts.
    const gradebook::SetScoresLayout& setScoresLayout = gradebook::setScoresLayout(gradebook::MainLayout::Dpi120);
    EXPECT_EQ(setScores->geometry.size(), QSize(px120(setScoresLayout.width), px120(setScoresLayout.height)))
        << setScores->geometry.width() << 'x' << setScores->geometry.height();
    EXPECT_TRUE(kScreen.contains(setScores->frame)) << "whole on the screen, its title bar included";
}

} // namespace
