/*
 * Checks the dialog that settles a conflict over a remote: what it shows on opening and what its
 * buttons store. The dialog works on the fixture's registrations, roster and message boxes, so a
 * test hands it an offered pair and a remote to reset, shows it, presses a button and then reads
 * the result from those same objects. A stored pair raises needToUpdate and hides the dialog; a
 * refused one brings a message box and leaves it open.
 */
#include "gradebook/web_sync/widgets/SyncWebRegistrationDialog.h"

#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using gradebook::RegistrationPair;
using gradebook::SyncWebRegistrationDialog;

namespace {

// Name and type must both fit: findChild returns null otherwise, and the callers use the result
// directly.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

class ConflictDialog : public ::testing::Test, public gradebooktest::SyncFixture {
protected:
    ConflictDialog()
    {
        (void)rosterStudent(QStringLiteral("S0"), QStringLiteral("Zed"), QStringLiteral("Zero"));
        (void)rosterStudent(QStringLiteral(" S1 "), QStringLiteral("Ann"), QStringLiteral("Lee"));
        (void)rosterStudent(QStringLiteral("S2"), QStringLiteral("Bo"), QStringLiteral("Kim"));
        dialog = std::make_unique<SyncWebRegistrationDialog>(registrations, roster, boxes, needToUpdate);
    }

    bool needToUpdate = false;
    // Members are destroyed before base classes, and this one before needToUpdate, so the dialog
    // is gone before anything it was given.
    std::unique_ptr<SyncWebRegistrationDialog> dialog;
};

TEST_F(ConflictDialog, OpensBorderlessWithTheDesignTextsAndTheRosterList)
{
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmSyncWebRegistration"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Assign Clicker"));
    testsupport::expectTitleBar(*dialog, testsupport::Bar::None, testsupport::Border::Fixed);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    // The student for a reset is the one thing typed here: the keyboard is in its list's box.
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QComboBox*>(QStringLiteral("cmbStudent")));
    EXPECT_EQ(child<QLabel>(*dialog, "lblMultiMatch")->text(), QStringLiteral("Label1"));
    for (const char* name : {"lblClicker(0)", "lblClicker(1)", "lblClicker(2)"})
        EXPECT_EQ(child<QLabel>(*dialog, name)->text(), QStringLiteral("000F89")) << name;
    for (const char* name : {"lblStudentID(0)", "lblStudentID(1)"})
        EXPECT_EQ(child<QLabel>(*dialog, name)->text(), QStringLiteral("Student ID")) << name;

    auto* list = child<QComboBox>(*dialog, "cmbStudent");
    // The list runs over roster slots 1 to 4000, filled or not, and leaves out slot 0, here S0.
    // List position 0 thus carries slot 1, and position 3999 carries slot 4000.
    ASSERT_EQ(list->count(), 4000);
    EXPECT_TRUE(list->isEditable());
    // The roster holds this ID with a blank on either side; the list shows it trimmed.
    EXPECT_EQ(list->itemText(0), QStringLiteral("S1"));
    EXPECT_EQ(list->itemData(0).toInt(), 1);
    EXPECT_EQ(list->itemText(1), QStringLiteral("S2"));
    EXPECT_EQ(list->itemData(3999).toInt(), 4000);

    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(249, 250, 248));
    EXPECT_EQ(child<QFrame>(*dialog, "Shape1")->palette().color(QPalette::Window), QColor(210, 210, 210));

    dialog->setExplanation(QStringLiteral("This remote was registered on the web by a student of another section."));
    dialog->setTopPair(QStringLiteral("1A2B3C0D"), QStringLiteral("S7"));
    dialog->setOfferedPair(QStringLiteral("AB12CD74"), QStringLiteral("S1"));
    dialog->setResetRemote(QStringLiteral("AB12CD74"));
    dialog->show();
    testsupport::saveRender(*dialog, QStringLiteral("frmSyncWebRegistration.png"));
    dialog->hide();
}

// One press: the pairs stored beforehand, the button action, and what must hold afterwards. A
// blank boxText means that no message box may appear.
struct ButtonRow {
    const char* name;
    std::vector<RegistrationPair> held;
    std::function<void(SyncWebRegistrationDialog&)> press;
    std::vector<RegistrationPair> added;
    bool stillShown;
    QString boxText;
};

// ConflictDialog already is a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ConflictButtons : public ConflictDialog, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ConflictButtons, RecordTheirPairAndHide)
{
    const ButtonRow& row = GetParam();
    for (const RegistrationPair& pair : row.held)
        ASSERT_TRUE(registrations.appendSyncPair(pair.student, pair.remoteId));
    dialog->setOfferedPair(QStringLiteral("AB12CD74"), QStringLiteral("S1"));
    // The # is cut off before storing, so a reset stores the remote as 1A2B3C0D.
    dialog->setResetRemote(QStringLiteral("#1A2B3C0D"));
    dialog->show();
    // The box opens inside the press, so its answer has to be queued first.
    if (!row.boxText.isEmpty())
        boxes.answerNext(platform::MsgAnswer::Ok);

    row.press(*dialog);

    std::vector<RegistrationPair> added;
    // Slots count from 1 and new pairs go behind the held ones: with one held, reading starts at
    // slot 2, with none at slot 1.
    for (int slot = static_cast<int>(row.held.size()) + 1; slot <= registrations.registrationCount(); ++slot)
        added.push_back(registrations.pairAt(slot));
    EXPECT_EQ(added, row.added);
    EXPECT_EQ(needToUpdate, !row.added.empty());
    EXPECT_EQ(dialog->isVisible(), row.stillShown);
    EXPECT_EQ(boxes.texts(), row.boxText.isEmpty() ? QStringList() : QStringList{row.boxText});
    EXPECT_EQ(boxes.unanswered(), 0);
}

void press(SyncWebRegistrationDialog& dialog, const char* button)
{
    testsupport::click(child<QPushButton>(dialog, button));
}

// The index is a position in the list and not a roster slot, so 1 picks S2.
void pickAndReset(SyncWebRegistrationDialog& dialog, int index)
{
    child<QComboBox>(dialog, "cmbStudent")->setCurrentIndex(index);
    press(dialog, "cmdReset");
}

// The typed student need not be on the roster. Blanks around the text are dropped, so the padded
// NEW9 of the table is stored as plain NEW9.
void typeAndReset(SyncWebRegistrationDialog& dialog, const QString& text)
{
    child<QComboBox>(dialog, "cmbStudent")->setEditText(text);
    press(dialog, "cmdReset");
}

// Gives the remote that the tests offer to S1 to another student, which makes Accept a conflict.
const RegistrationPair kHeld{QStringLiteral("S2"), QStringLiteral("AB12CD74")};

INSTANTIATE_TEST_SUITE_P(
    Rows, ConflictButtons,
    ::testing::Values(
        ButtonRow{"Accept", {}, [](SyncWebRegistrationDialog& d) { press(d, "cmdAccept"); },
                  {{QStringLiteral("S1"), QStringLiteral("AB12CD74")}}, false, {}},
        ButtonRow{"AcceptARemoteAnotherStudentHolds", {kHeld},
                  [](SyncWebRegistrationDialog& d) { press(d, "cmdAccept"); }, {}, true,
                  QStringLiteral("Remote AB12CD74 is already registered to S2.")},
        ButtonRow{"ResetToAChosenStudent", {}, [](SyncWebRegistrationDialog& d) { pickAndReset(d, 1); },
                  {{QStringLiteral("S2"), QStringLiteral("1A2B3C0D")}}, false, {}},
        ButtonRow{"ResetToATypedStudent", {}, [](SyncWebRegistrationDialog& d) { typeAndReset(d, QStringLiteral("  NEW9 ")); },
                  {{QStringLiteral("NEW9"), QStringLiteral("1A2B3C0D")}}, false, {}},
        ButtonRow{"Ignore", {kHeld}, [](SyncWebRegistrationDialog& d) { press(d, "cmdIgnore"); }, {}, false, {}}),
    [](const ::testing::TestParamInfo<ButtonRow>& rowInfo) { return std::string(rowInfo.param.name); });

// The refusal is for a remote held by a different student. S1 accepting AB12CD74 again is let
// through and takes a second slot with an equal pair.
TEST_F(ConflictDialog, AcceptingTheSameRemoteInTwoOpeningsStoresItTwice)
{
    dialog->setOfferedPair(QStringLiteral("AB12CD74"), QStringLiteral("S1"));
    for (int opening = 0; opening < 2; ++opening) {
        dialog->show();
        press(*dialog, "cmdAccept");
        EXPECT_FALSE(dialog->isVisible());
    }
    ASSERT_EQ(registrations.registrationCount(), 2);
    EXPECT_EQ(registrations.pairAt(1), registrations.pairAt(2));
}

} // namespace
