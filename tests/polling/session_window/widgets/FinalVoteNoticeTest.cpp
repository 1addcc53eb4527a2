/*
 * Checks the notice shown while final votes are collected: its place under the bar, its
 * translucency, its refusal to close and its removal on unload.
 */
#include "polling/session_window/widgets/FinalVoteNotice.h"

#include "foundation/widgets/WindowHelpers.h"
#include "tests/polling/session_window/widgets/PollDialogsFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

class FinalVoteNoticeTest : public ::testing::Test, protected dialogtest::PollDialogsParts {};

TEST_F(FinalVoteNoticeTest, StandsTranslucentUnderTheBarUntilUnloaded)
{
    // The bar ends at 300 + 600 = 900 twips, so the notice starts 20 lower, at 920. At 15 twips
    // per pixel that is 100 across and 61.3, cut to 61, down.
    bar = {1500, 300, 9000, 600};
    dialogs.showNotice();
    polling::FinalVoteNotice* notice = dialogs.notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(dialogs.noticeVisible());
    EXPECT_EQ(foundation::windowTranslucency(*notice), 175);
    EXPECT_EQ(notice->pos(), QPoint(100, 61)); // 1500, 920 twips
    EXPECT_EQ(notice->size(), QSize(397, 61));
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Collecting final votes from satellite receivers. This will take a few moments."));
    EXPECT_FALSE(notice->close());
    EXPECT_TRUE(loadedWindows.isLoaded(QStringLiteral("frmMessage")));
    testsupport::saveRender(*notice, QStringLiteral("final-vote-notice.png"));

    // A shown notice is left where it is.
    bar = {0, 0, 9000, 600};
    // The bar now sits in the corner, so a notice placed anew would no longer be at 100, 61.
    dialogs.showNotice();
    EXPECT_EQ(dialogs.notice(), notice);
    EXPECT_EQ(notice->pos(), QPoint(100, 61));

    dialogs.unloadNotice();
    EXPECT_EQ(dialogs.notice(), nullptr);
    EXPECT_FALSE(loadedWindows.isLoaded(QStringLiteral("frmMessage")));
    dialogs.unloadNotice(); // nothing loaded: nothing happens
    EXPECT_EQ(boxes.shown().size(), 0);
}

TEST(FinalVoteNoticePlaceTest, TwentyTwipsBelowTheBarAtItsLeftEdge)
{
    // 4000 + 1480 + 20 = 5500. The bar's width of 7000 plays no part.
    EXPECT_EQ(polling::FinalVoteNotice::frameUnder({120, 4000, 7000, 1480}),
              (polling::TwipsFrame{120, 5500, 5955, 915}));
}

} // namespace
