/*
 * Opens the dialog that edits one student's registered remotes, sends it clicks and keys, and
 * checks what it shows, what it stores and when it closes. The fixture owns the course state, the
 * message boxes and the recording services; open() builds a dialog on them, and widgets are then
 * looked up by object name. Results are read back from the dialog's visibility, from the messages
 * the boxes recorded and from course files compared with fixture files. An answer to a question
 * has to be queued with answerNext() before the click that raises the question. The last test goes
 * through StudentClickersOpener, which blocks until the dialog closes, so its steps are set up
 * beforehand.
 */
#include "gradebook/windows/widgets/StudentClickersDialog.h"
#include "gradebook/windows/widgets/StudentClickersOpener.h"

#include "foundation/ContextHelp.h"

#include "tests/gradebook/windows/StudentClickersFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"
#include "tests/support/WindowSteps.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using gradebook::StudentClickersDialog;
using gradebook::StudentClickersInput;
using gradebooktest::clickersFixture;
using gradebooktest::kClickersFirstLog;
using gradebooktest::kRemoteIds;
using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// GoogleTest builds a new ClickersWindow for each test, so roster changes, recorded messages and
// rewritten files don't carry over. Dialogs are locals of the test body and are therefore
// destroyed before the members they were built on.
class ClickersWindow : public ::testing::Test {
protected:
    ClickersWindow()
    {
        // The icon needs real content: an empty QIcon has cache key 0, and the check that the
        // dialog carries this very icon would then prove little. fill() comes first because a new
        // QPixmap starts with undefined pixels.
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        icon = QIcon(picture);
    }

    // Shows the dialog with show() rather than exec(), so control returns at once and the test can
    // act on it. The caller owns the result. An empty studentId stands for a row without a
    // student; the text "Unregistered" as remote stands for a student without one.
    std::unique_ptr<StudentClickersDialog> open(const QString& studentId, const QString& remote, int row = 1)
    {
        auto dialog = std::make_unique<StudentClickersDialog>(fx.state, services, fx.grid,
                                                              StudentClickersInput{row, studentId, remote}, icon);
        dialog->show();
        return dialog;
    }

    // A function that returns a value can't use ASSERT_NE, so a missing widget is recorded as a
    // failure with its name and null goes back to the caller.
    template <typename T>
    T* child(StudentClickersDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // isVisible() also depends on the ancestors, so this tells the widgets of the form apart only
    // while the dialog itself is open.
    bool shown(StudentClickersDialog& dialog, const char* name) { return child<QWidget>(dialog, name)->isVisible(); }

    // Tries label, then push button, then line edit, so a test can name a control without knowing
    // its class. Only the last lookup goes through child(), so a name that fits none of the three
    // is reported there.
    QString text(StudentClickersDialog& dialog, const char* name)
    {
        if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
            return label->text();
        if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name)))
            return button->text();
        return child<QLineEdit>(dialog, name)->text();
    }

    gradebooktest::StudentClickersFixture fx;
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    // Members are initialised in the order they are declared: desktop has to stand before help,
    // and fx, the recorders and help before services, which is built from them.
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    gradebook::GradebookServices services{fx.boxes, desktop, processes, screen, clock, help, fx.progress};
    QIcon icon;
};

TEST_F(ClickersWindow, IsTheStudentEditFormWithoutATitleBarInTwips)
{
    auto dialog = open(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmEditStudent"));
    testsupport::expectTitleBar(*dialog, testsupport::Bar::None, testsupport::Border::Fixed);
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog->isModal());
    // An inch has 1440 twips, so at 96 DPI a pixel is 15 twips: 4860 / 15 = 324 and 3570 / 15 =
    // 238.
    EXPECT_EQ(dialog->size(), QSize(324, 238)); // 4860 by 3570 twips at 96 DPI
    // QIcon has no equality operator; copies of one icon share its cache key, so equal keys mean
    // the same icon.
    EXPECT_EQ(dialog->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(text(*dialog, "lbliStudent"), QStringLiteral("1"));
    EXPECT_EQ(text(*dialog, "TxtStudentID"), QStringLiteral("S001"));
    EXPECT_EQ(text(*dialog, "txtClickerId"), QStringLiteral("1A2B3C0D"));
    // The ID box is filled but hidden and disabled; the visible copy of the ID is in lblStudentID.
    EXPECT_FALSE(shown(*dialog, "TxtStudentID"));
    EXPECT_FALSE(child<QLineEdit>(*dialog, "TxtStudentID")->isEnabled());
}

TEST_F(ClickersWindow, ARegisteredStudentSeesTheRemotesAndTheRemoveButton)
{
    // The names go into the roster before open(), so that they are there when the dialog fills its
    // labels.
    fx.state.roster.setRosterNames(QStringLiteral("S001"), QStringLiteral("Marie Salomea"),
                                   QStringLiteral("Sklodowska-Curie"));
    auto dialog = open(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    auto* list = child<QComboBox>(*dialog, "cmbClickList");
    EXPECT_TRUE(list->isVisible());
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("1A2B3C0D"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("3C4D5E2F"));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(text(*dialog, "lblStudentID"), QStringLiteral("S001"));
    // The label holds last name, comma and first name cut off after 20 characters: 16 for the last
    // name, 2 for the comma and space, which leaves 2 of "Marie Salomea".
    EXPECT_EQ(text(*dialog, "lblLastName"), QStringLiteral("Sklodowska-Curie, Ma"));
    EXPECT_EQ(text(*dialog, "Label4"), QStringLiteral("Registered Clickers"));
    EXPECT_EQ(text(*dialog, "cmdSave"), QStringLiteral("Remove Clicker"));
    EXPECT_TRUE(shown(*dialog, "cmdSave"));
    EXPECT_FALSE(shown(*dialog, "cmdRemove"));
    EXPECT_FALSE(shown(*dialog, "lblClickerID"));
    EXPECT_TRUE(shown(*dialog, "lblNewClicker"));
    EXPECT_TRUE(shown(*dialog, "TxtNewClickerId"));
    EXPECT_TRUE(child<QPushButton>(*dialog, "CmdAdd")->isEnabled());
    testsupport::saveRender(*dialog, QStringLiteral("frmEditStudent_student.png"));

    // Entry 0 is the remote the dialog was opened with. Choosing the other one changes the caption
    // of the same button.
    list->setCurrentIndex(1);
    EXPECT_EQ(text(*dialog, "cmdSave"), QStringLiteral("Unregister Clicker"));
}

// Roster texts that look like markup are drawn as their characters: a label drawn as rich text
// would take the width of what the tags leave, not of the whole text.
TEST_F(ClickersWindow, AMarkupLookingNameAndIdAreDrawnAsTheirCharacters)
{
    const QString id = QStringLiteral("<i>S9</i>");
    // The short first name keeps the joined text at 11 + 2 + 2 = 15 characters, below the 20 at
    // which the longer name above is cut, so the closing tag stays in the label.
    fx.state.roster.setRosterNames(id, QStringLiteral("Al"), QStringLiteral("<b>Bold</b>"));
    auto dialog = open(id, QStringLiteral("Unregistered"));
    for (const char* name : {"lblStudentID", "lblLastName"}) {
        auto* label = child<QLabel>(*dialog, name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().contains(u'<')) << name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        // At least, not equal, because a size hint may include margins beyond the text.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
}

TEST_F(ClickersWindow, AStudentWithoutRemotesSeesOnlyAddAndCancel)
{
    auto dialog = open(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbClickList")->count(), 0);
    EXPECT_FALSE(shown(*dialog, "cmdSave"));
    EXPECT_FALSE(shown(*dialog, "cmdRemove"));
    EXPECT_TRUE(shown(*dialog, "CmdAdd"));
    EXPECT_TRUE(shown(*dialog, "cmdCancel"));
    testsupport::saveRender(*dialog, QStringLiteral("frmEditStudent_no_remotes.png"));
}

// A new clicker's ID is typed into its box as soon as the dialog is up.
TEST_F(ClickersWindow, TypingAfterItOpensGoesIntoTheNewClicker)
{
    auto dialog = open(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    auto* newClicker = child<QLineEdit>(*dialog, "TxtNewClickerId");
    EXPECT_EQ(testsupport::showAndActivate(*dialog), newClicker);
    // The keys are sent to the dialog, not to the box, so they arrive there only if the box
    // already has the focus.
    testsupport::typeIntoWindow(*dialog, QStringLiteral("1A2B3C"));
    EXPECT_EQ(newClicker->text(), QStringLiteral("1A2B3C"));
}

TEST_F(ClickersWindow, AnUnregisteredRowShowsItsRemoteAndTheDeleteButton)
{
    // Without a student there is nobody to add a remote to: the new clicker box is hidden, CmdAdd
    // is disabled, and deleting the remote's logs is what the row offers.
    auto dialog = open(QString(), QStringLiteral("2C3D4E5F"));
    EXPECT_EQ(text(*dialog, "lblStudentID"), QStringLiteral("Unregistered"));
    EXPECT_EQ(text(*dialog, "Label4"), QStringLiteral("Unregistered Clicker"));
    EXPECT_EQ(text(*dialog, "lblLastName"), QString());
    EXPECT_EQ(text(*dialog, "lblClickerID"), QStringLiteral("2C3D4E5F"));
    EXPECT_TRUE(shown(*dialog, "lblClickerID"));
    EXPECT_FALSE(shown(*dialog, "cmbClickList"));
    EXPECT_FALSE(shown(*dialog, "cmdSave"));
    EXPECT_TRUE(shown(*dialog, "cmdRemove"));
    EXPECT_EQ(text(*dialog, "cmdRemove"), QStringLiteral("Delete Clicker Logs"));
    EXPECT_FALSE(shown(*dialog, "TxtNewClickerId"));
    EXPECT_FALSE(shown(*dialog, "lblNewClicker"));
    EXPECT_FALSE(child<QPushButton>(*dialog, "CmdAdd")->isEnabled());
    testsupport::saveRender(*dialog, QStringLiteral("frmEditStudent_unregistered.png"));
}

TEST_F(ClickersWindow, TheNewClickerBoxTakesEightHexDigitsAsTyped)
{
    auto dialog = open(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    auto* box = child<QLineEdit>(*dialog, "TxtNewClickerId");
    box->setFocus();
    // The letters g and Z, the space, the dash and the hash are dropped one by one, which leaves a
    // b 1 2 c d 7 4. The box is then full, so the final 0 is refused although it is a hex digit.
    // Letters keep the case they were typed in.
    for (const QChar c : QStringLiteral("ab1g2 -#cd74Z0")) {
        // Qt's key codes for letters are those of the capitals, so g becomes Key_A + 6 = Key_G;
        // for the digits and signs used here the code equals the character. The typed case travels
        // in the text argument.
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        testsupport::pressKey(box, key, Qt::NoModifier, QString(c));
    }
    EXPECT_EQ(box->text(), QStringLiteral("ab12cd74")); // the ninth digit is refused by the length
    // Backspace carries a control character as its text, which is no hex digit, and still has to
    // get through the box's filter, even when the box is full.
    testsupport::pressKey(box, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box->text(), QStringLiteral("ab12cd7"));
}

TEST_F(ClickersWindow, AnInvalidIdIsRefusedAndTheBoxGetsTheFocusBack)
{
    auto dialog = open(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    // In the IDs these tests accept, the last byte is the XOR of the first three: AB ^ 12 ^ CD =
    // 74. This one ends in 75.
    child<QLineEdit>(*dialog, "TxtNewClickerId")->setText(QStringLiteral("AB12CD75"));
    testsupport::click(child<QPushButton>(*dialog, "CmdAdd"));
    const MessageRequest invalid{QStringLiteral("Invalid Remote ID"), QStringLiteral("Markolin"), MsgButtons::Ok,
                                 MsgIcon::Information};
    // Comparing the whole list also proves that no second message came up.
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{invalid});
    EXPECT_TRUE(dialog->isVisible());
    // The dialog's own focusWidget() is asked, which doesn't depend on the window being the active
    // one.
    EXPECT_EQ(dialog->focusWidget(), child<QLineEdit>(*dialog, "TxtNewClickerId"));
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
}

TEST_F(ClickersWindow, AddClosesTheDialogAfterStoringTheRemote)
{
    auto dialog = open(QStringLiteral("S002"), QStringLiteral("Unregistered"));
    child<QLineEdit>(*dialog, "TxtNewClickerId")->setText(QStringLiteral("ab12cd74"));
    testsupport::click(child<QPushButton>(*dialog, "CmdAdd"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Adding touches two places, the list of remotes and an existing session log, so both are
    // compared.
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.added.csv")));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(QStringLiteral("L1009211430.added.csv")));
}

TEST_F(ClickersWindow, NoToUnregisterKeepsTheDialogOpen)
{
    auto dialog = open(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    // The question is asked and answered while click() is still running, so the answer has to be
    // waiting by then.
    fx.boxes.answerNext(MsgAnswer::No);
    testsupport::click(child<QPushButton>(*dialog, "cmdSave"));
    EXPECT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("Unregister Clicker"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ClickersWindow, DeleteClickerLogsEndsWithTheDeletedMessage)
{
    auto dialog = open(QString(), QStringLiteral("2C3D4E5F"));
    fx.boxes.answerNext(MsgAnswer::Yes);
    testsupport::click(child<QPushButton>(*dialog, "cmdRemove"));
    EXPECT_FALSE(dialog->isVisible());
    // The order counts: the question first, then the report, which follows the Yes and needs no
    // queued answer.
    EXPECT_EQ(fx.boxes.texts(), (QStringList{gradebook::deleteClickerLogsQuestion(),
                                             QStringLiteral("Clicker 2C3D4E5F was deleted from the log files.")}));
    EXPECT_EQ(fx.readLog(kClickersFirstLog), clickersFixture(QStringLiteral("L1009211430.deleted.csv")));
}

TEST_F(ClickersWindow, CancelAndEscapeCloseUnlessBusy)
{
    auto dialog = open(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    {
        // While this scope lives the state counts as busy, and both ways out leave the dialog
        // open. The same Escape works right after the closing brace, so it was the guard that held
        // it back.
        gradebook::BusyGuard::Scope busy(fx.state.busy);
        testsupport::click(child<QPushButton>(*dialog, "cmdCancel"));
        testsupport::pressKey(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
    }
    testsupport::pressKey(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Escape has closed the first dialog, so the Cancel button needs a second one.
    auto again = open(QStringLiteral("S001"), QStringLiteral("1A2B3C0D"));
    testsupport::click(child<QPushButton>(*again, "cmdCancel"));
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(fx.course.read(kRemoteIds), clickersFixture(QStringLiteral("RemoteID.csv")));
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_F(ClickersWindow, TheOpenerRunsTheDialogModallyForTheRow)
{
    gradebook::StudentClickersOpener opener(fx.state, services, fx.grid, icon);
    // Declared before steps because the lambda writes to it by reference and it has to outlive
    // them.
    QStringList seen;
    testsupport::WindowSteps steps({{QStringLiteral("the student's remotes dialog"),
                                     [] { return testsupport::shownWindow(QStringLiteral("frmEditStudent")) != nullptr; },
                                     [&seen] {
                                         QWidget* dialog = testsupport::shownWindow(QStringLiteral("frmEditStudent"));
                                         seen.append(dialog->findChild<QLabel*>(QStringLiteral("lblClickerID"))->text());
                                         seen.append(dialog->findChild<QLabel*>(QStringLiteral("lbliStudent"))->text());
                                         testsupport::click(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")));
                                     }}});
    // Blocks until the dialog closes, which the step does by clicking cmdCancel; row 7 differs
    // from the default of open(), so the number seen must come from this call.
    opener.showStudentClickers(7, QString(), QStringLiteral("2C3D4E5F"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2C3D4E5F"), QStringLiteral("7")}));
    // topLevelWidgets() lists hidden windows too, so this shows that the opener destroyed its
    // dialog and didn't just hide it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), QStringLiteral("frmEditStudent"));
}

} // namespace
