/*
 * Opens the duplicate IDs dialog and checks its texts, its sorted list and the ways out of it. The
 * callback passed to the constructor stands for ending the program; the tests count its calls to
 * show that OK is the way out, while Escape and close() leave the dialog open.
 */
#include "gradebook/reports_export/widgets/DuplicateIdsDialog.h"

#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using gradebook::DuplicateIdsDialog;

namespace {

TEST(DuplicateIdsDialog, ShowsItsTextsAndTheSortedIds)
{
    // The callback may stay empty because OK is not clicked in this test.
    DuplicateIdsDialog dialog({QStringLiteral("717"), QStringLiteral("a17"), QStringLiteral("1717")}, {});
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDupes"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Duplicate Student IDs in Course Roster"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(), DuplicateIdsDialog::kHeadline);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text(), DuplicateIdsDialog::kExplanation);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QStringLiteral("The duplicate Student ID(s) are:"));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("Image1")), nullptr);
    // IDs sort as text, not as numbers: 1717 comes before 717, and digits come before letters.
    EXPECT_EQ(dialog.listedIds(), (QStringList{QStringLiteral("1717"), QStringLiteral("717"), QStringLiteral("a17")}));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog.font().family(), QStringLiteral("Trebuchet MS"));
    testsupport::saveRender(dialog, QStringLiteral("frmDupes.png"));
}

TEST(DuplicateIdsDialog, OkEndsTheProgramAndCloses)
{
    int ends = 0;
    DuplicateIdsDialog dialog({QStringLiteral("a17")}, [&ends] { ++ends; });
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // One click has to do three things: call the callback once, hide the dialog and set the result
    // to Accepted.
    ok->click();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(DuplicateIdsDialog, EscapeDoesNotLeaveWithoutEndingTheProgram)
{
    int ends = 0;
    DuplicateIdsDialog dialog({QStringLiteral("a17")}, [&ends] { ++ends; });
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // Tried after Escape because closing the window is a separate route that must be refused too.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ends, 0);
}

} // namespace
