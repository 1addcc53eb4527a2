/*
 * Drives the dialog that binds a remote's ID to a student, first as a bare window and then through
 * the host that its openers use. The base fixture builds real registrations over a temporary
 * course, with scripted message boxes, a fixed screen and a recording roll call window around
 * them. Tests fill the boxes by name, press a button or key, and then read the registration
 * tables, the saved file and the messages. The window is built on first use, so a test changes its
 * surroundings before touching it. The host tests run their steps from inside the modal wait,
 * since showModal does not return until the dialog has closed or been unloaded.
 */
#include "polling/courses/widgets/RemoteIdWindow.h"

#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "foundation/widgets/HelpKey.h"
#include "foundation/widgets/WindowDrag.h"
#include "polling/courses/ClassRoster.h"
#include "polling/courses/widgets/RemoteIdDialogHost.h"
#include "polling/model/PollState.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/widgets/CustomButton.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingCoursesViews.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace {

using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using polling::RegistrationPair;
using testsupport::click;
using testsupport::pressKey;

// Relative to the course folder. SetUp turns it into a full path for the registrations, while the
// course's own read and exists take it as it stands.
const char* const kRemoteIds = "SessionData/RemoteID.csv";

// Types the text one key at a time, as the keyboard would.
void typeKeys(QWidget* widget, const QString& text)
{
    // Qt's key codes for letters and digits equal their upper-case character codes, so 'a' is sent
    // as key 0x41 while its text stays "a". The box therefore sees the case that was typed.
    for (const QChar c : text)
        pressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The tests go through window(), child() and the box helpers rather than holding pointers of their
// own, so the order of first use decides when the dialog is built.
class RemoteIdWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path has to be set before any binding for the term, because that is the file the
        // tests read back.
        registrations.setRemoteIdFilePath(course.path(QString::fromLatin1(kRemoteIds)));
        // Deliberately out of order: the drop-down sorts by student ID, so its rows are al7, js123
        // and x, at indexes 0, 1 and 2. The tests choose students by those indexes, not by the
        // order here.
        const polling::ClassRosterRecord students[] = {{QStringLiteral("js123"), QStringLiteral("John"), QStringLiteral("Smith")},
                                                       {QStringLiteral("x"), QStringLiteral("Ann"), QStringLiteral("Doe")},
                                                       {QStringLiteral("al7"), QStringLiteral("Alice"), QStringLiteral("Liddell-Featherstonehaugh")}};
        // The roster counts from 1. Incrementing before the assignment puts the three students in
        // slots 1 to 3 and leaves slot 0 unused.
        for (const auto& student : students)
            roster.entries[static_cast<std::size_t>(++roster.count)] = student;
    }

    // The values are matched to the members of Services by position, so this order has to follow
    // the declaration there.
    polling::RemoteIdEntry::Services services()
    {
        return {boxes, screen, registrations, state, rollCall, roster, openCourse};
    }

    // Builds the window on the first call and returns the same one afterwards. The warning hook
    // captures the fixture, not the value, so a test can flip warningVisible later and the window
    // sees the change.
    polling::RemoteIdWindow& window()
    {
        if (!window_)
            window_ = std::make_unique<polling::RemoteIdWindow>(services(), polling::RemoteIdEntry::Hooks{},
                                                                [this] { return warningVisible; });
        return *window_;
    }

    // Looks a control up by object name and type, building the window if need be. A wrong name or
    // type gives a null pointer, which the callers use without a check.
    template <typename T>
    T* child(const char* name)
    {
        return window().findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* remoteBox() { return child<QLineEdit>("txtRemoteID"); }
    QComboBox* studentBox() { return child<QComboBox>("cmbStudent"); }

    // The pair list counts from 1 like the roster. Skipping slot 0 and taking registrationCount()
    // entries leaves just the bindings for the term, so an empty table compares equal to an empty
    // list.
    QList<RegistrationPair> permanentPairs() const
    {
        return registrations.registrationPairs().mid(1, registrations.registrationCount());
    }
    // The same cut for the loans, which are kept in a table of their own and counted separately.
    QList<RegistrationPair> sessionPairs() const
    {
        return registrations.sessionRegistrationPairs().mid(1, registrations.sessionRegistrationCount());
    }

    // Declaration order matters from here on: openCourse needs the course folder, and
    // registrations needs boxes and openCourse, so each comes after what it is built from.
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FixedScreen screen;
    foundation::OpenCourse openCourse{course.folder()};
    polling::Registrations registrations{boxes, openCourse};
    polling::PollState state;
    testsupport::RecordingRollCallWindow rollCall;
    polling::ClassRoster roster;
    bool warningVisible = false;
    // Declared last so that it is destroyed first, while the services handed to it still exist.
    std::unique_ptr<polling::RemoteIdWindow> window_;
};

TEST_F(RemoteIdWindowTest, ShowsItsControlsOnAFramelessTopMostWindow)
{
    window().show();
    ASSERT_TRUE(testsupport::waitForExposed(window()));
    EXPECT_EQ(window().objectName(), QStringLiteral("frmNewRemoteID"));
    testsupport::expectTitleBar(window(), testsupport::Bar::None, testsupport::Border::Fixed);
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window().size(), QSize(321, 154)); // 4815 by 2310 twips at 96 DPI
    // Centred on a screen of 1024 by 768: with integer division the left edge is 351 and the top
    // 307.
    EXPECT_EQ(window().pos(), QPoint((1024 - 321) / 2, (768 - 154) / 2));

    EXPECT_EQ(child<QLabel>("Label1(0)")->text(), QStringLiteral("Remote :"));
    EXPECT_EQ(child<QLabel>("Label1(1)")->text(), QStringLiteral("Student :"));
    EXPECT_EQ(child<QLabel>("Label1(2)")->text(), QStringLiteral("Register :"));
    // Whatever face stands in for the layout's font, each label ends before its box.
    for (const char* name : {"Label1(0)", "Label1(1)", "Label1(2)"})
        EXPECT_LT(child<QLabel>(name)->geometry().right(), remoteBox()->geometry().left()) << name;
    EXPECT_EQ(remoteBox()->maxLength(), 8);
    ASSERT_EQ(studentBox()->count(), 3);
    EXPECT_EQ(studentBox()->itemText(0), QStringLiteral("al7 (Liddell-Featherstonehaugh, Alice)"));
    EXPECT_EQ(studentBox()->itemText(1), QStringLiteral("js123 (Smith, John)"));
    EXPECT_EQ(studentBox()->itemText(2), QStringLiteral("x (Doe, Ann)"));
    // The list is filled but no student is chosen, so a binding cannot fall to the first row by
    // accident.
    EXPECT_EQ(studentBox()->currentText(), QString());
    auto* registerList = child<QComboBox>("CmbRegister");
    ASSERT_EQ(registerList->count(), 2);
    EXPECT_EQ(registerList->itemText(0), QStringLiteral("For One Session (Loan)"));
    EXPECT_EQ(registerList->itemText(1), QStringLiteral("For the Term (Permanent)"));
    EXPECT_EQ(registerList->currentIndex(), 0);
    // The hidden check box mirrors the register choice: checked for a loan, the default, and
    // cleared once a binding for the term has been set.
    EXPECT_TRUE(child<QCheckBox>("chkLoan")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("chkLoan")->isVisible());
    EXPECT_EQ(child<polling::CustomButton>("cmdOK")->text(), QStringLiteral("Set and Close"));
    EXPECT_EQ(child<polling::CustomButton>("cmdReg")->text(), QStringLiteral("Roll Call"));
    EXPECT_EQ(child<polling::CustomButton>("CmdCancel")->text(), QStringLiteral("Cancel"));
    // The drop-down list is wide enough for the longest student.
    EXPECT_GE(studentBox()->view()->minimumWidth(),
              studentBox()->fontMetrics().horizontalAdvance(studentBox()->itemText(0)));

    // Only the picture needs these values; the checks on the fresh dialog are finished by now.
    typeKeys(remoteBox(), QStringLiteral("1A2B3C0D"));
    studentBox()->setCurrentIndex(1);
    testsupport::saveRender(window(), QStringLiteral("remote-id-dialog.png"));
}

TEST_F(RemoteIdWindowTest, TheIdBoxTakesOnlyHexDigitsUpToEight)
{
    window().show();
    // Of these seven characters g, the space, the hyphen and # are dropped, which leaves a1B in
    // the case typed.
    typeKeys(remoteBox(), QStringLiteral("g -a1B#"));
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("a1B"));
    pressKey(remoteBox(), Qt::Key_Backspace);
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("a1"));
    // Seven more digits would make nine characters, a12345678, so the last one is refused.
    // Backspace has to get past the same filter, or the box could not be corrected.
    typeKeys(remoteBox(), QStringLiteral("2345678"));
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("a1234567"));
}

TEST_F(RemoteIdWindowTest, TheStudentLineKeepsOutQuotesAndControlCharactersTypedOrPasted)
{
    window().show();
    // Three ways in are tried on the same line, keys, paste and insert(), because a filter on key
    // presses alone would miss the other two.
    QLineEdit* line = studentBox()->lineEdit();
    typeKeys(line, QStringLiteral("js\"2"));
    pressKey(line, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(line->text(), QStringLiteral("js2"));

    line->clear();
    // Both double quotes, the line break and the tab go, while the apostrophe stays, since names
    // such as this one need it. The saved line puts the student ID between double quotes and ends
    // with a line break, so neither may be part of an ID.
    QApplication::clipboard()->setText(QStringLiteral("\"o'neil\r\n\tjr\""));
    line->paste();
    EXPECT_EQ(line->text(), QStringLiteral("o'neiljr"));

    line->clear();
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, \x01c would be a single character.
    line->insert(QStringLiteral("a\"b\x01" "c"));
    EXPECT_EQ(line->text(), QStringLiteral("abc"));
}

TEST_F(RemoteIdWindowTest, SetAndCloseBindsForTheTermAndWritesTheFile)
{
    window().show();
    // The leading zeros are dropped on the way in, so 0012322 is stored, listed and written as
    // 12322.
    typeKeys(remoteBox(), QStringLiteral("0012322"));
    studentBox()->setCurrentIndex(1);
    // The visible choice counts, even when it was set without a click.
    child<QComboBox>("CmbRegister")->setCurrentIndex(1);
    click(child<QWidget>("cmdOK"));

    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(child<QCheckBox>("chkLoan")->isChecked());
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{"js123", "12322"}}));
    // Set and Close itself writes the file; nothing else in this test asks for a save.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#12322,\"js123\"\r\n"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(RemoteIdWindowTest, SetAndCloseLendsATypedStudent)
{
    window().show();
    // The ID is typed in lower case and stored in upper case. The student js200 is not on the
    // roster, which shows that the drop-down also takes free text.
    typeKeys(remoteBox(), QStringLiteral("1a2b3c0d"));
    typeKeys(studentBox()->lineEdit(), QStringLiteral("js200"));
    click(child<QWidget>("cmdOK"));

    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(sessionPairs(), QList<RegistrationPair>({{"js200", "1A2B3C0D"}}));
    // The register choice was left at its default, the loan, and a loan stays in the session table
    // without reaching the file.
    EXPECT_FALSE(course.exists(QString::fromLatin1(kRemoteIds)));
}

TEST_F(RemoteIdWindowTest, AnInvalidIdStaysOpenWithTheIdSelected)
{
    window().show();
    // It differs from the accepted 1A2B3C0D in its last digit alone. Length and characters are
    // fine, so the ID box lets it in and the refusal comes only when Set and Close checks it.
    typeKeys(remoteBox(), QStringLiteral("1A2B3C0E"));
    studentBox()->setCurrentIndex(0);
    click(child<QWidget>("cmdOK"));

    EXPECT_TRUE(window().isVisible());
    // The whole text is selected so that the next key typed replaces the refused ID.
    EXPECT_EQ(remoteBox()->selectedText(), QStringLiteral("1A2B3C0E"));
    EXPECT_EQ(boxes.shown(),
              QList<MessageRequest>({{QStringLiteral("Not a valid Remote ID \r\n Please check ID on remote and try "
                                                     "again, or cancel."),
                                      QStringLiteral("Zantavox"), MsgButtons::Ok, MsgIcon::None}}));
    // Adding both counts covers the term and the loan tables in one check: the refused ID went
    // into neither.
    EXPECT_EQ(registrations.registrationCount() + registrations.sessionRegistrationCount(), 0);
}

TEST_F(RemoteIdWindowTest, ARefusedBindingStaysOpen)
{
    // The remote belongs to js123 before the dialog opens, so choosing x, at index 2, makes a
    // conflict. The ID itself is valid and the refusal comes from the binding.
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral("12322"), QStringLiteral("js123")));
    window().show();
    typeKeys(remoteBox(), QStringLiteral("12322"));
    studentBox()->setCurrentIndex(2);
    click(child<QWidget>("cmdOK"));

    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Sorry remote 12322 already assigned to js123")}));
}

TEST_F(RemoteIdWindowTest, ActivateEmptiesTheBoxesButKeepsTheChoice)
{
    window().show();
    typeKeys(remoteBox(), QStringLiteral("12322"));
    studentBox()->setCurrentIndex(1);
    child<QComboBox>("CmbRegister")->setCurrentIndex(1);

    // While a warning is up, activation must leave the boxes alone, or what the user typed would
    // be gone when the warning closes.
    warningVisible = true;
    window().activate();
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("12322"));

    // Without a warning the activation counts as a fresh start: ID and student are emptied, while
    // the register choice stays, here at index 1, for the term.
    warningVisible = false;
    window().activate();
    EXPECT_EQ(remoteBox()->text(), QString());
    EXPECT_EQ(studentBox()->currentText(), QString());
    EXPECT_EQ(child<QComboBox>("CmbRegister")->currentIndex(), 1);
}

// The remote's ID is asked first: typed right after the dialog opens, it goes into the ID box.
TEST_F(RemoteIdWindowTest, TypingAfterItOpensGoesIntoTheIdBox)
{
    // Before the window is shown this is the child that will get the keyboard once the window
    // becomes active.
    EXPECT_EQ(window().focusWidget(), remoteBox());
    EXPECT_EQ(testsupport::showAndActivate(window()), remoteBox());
    // The keys go to the window and not to the box, so the text arrives there only if the focus is
    // right.
    testsupport::typeIntoWindow(window(), QStringLiteral("123456"));
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("123456"));
}

TEST_F(RemoteIdWindowTest, RollCallNeedsAScreenOfAtLeast1024By720)
{
    // Set before the first call to window(). The refusal leaves the dialog open and neither marks
    // a registration as running nor shows the roll call window.
    screen.setSize(QSize(800, 600));
    window().show();
    click(child<QWidget>("cmdReg"));
    EXPECT_TRUE(window().isVisible());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Please check your screen resolution"));
    EXPECT_FALSE(state.registering);
    EXPECT_FALSE(rollCall.visible);
}

TEST_F(RemoteIdWindowTest, ABackgroundPressDragsTheWindow)
{
    window().show();
    ASSERT_TRUE(testsupport::waitForExposed(window()));
    auto* label = child<QLabel>("Label1(1)");
    // The cursor is put where the label is, because a drag follows the real cursor position and
    // not just the event sent to the label.
    QCursor::setPos(label->mapToGlobal(QPoint(2, 2)));
    click(label);
    // The offscreen platform cannot move windows itself; the mouse-following drag took over
    // and ended with the release.
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window()));
    // Through the window system, which then knows the button is held while the drag begins.
    const QPoint at(5, 5);
    QTest::mouseMove(window().windowHandle(), at);
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(foundation::WindowDrag::isDragging(window()));
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(foundation::WindowDrag::isDragging(window()));
}

TEST_F(RemoteIdWindowTest, TheCloseRequestIsIgnored)
{
    window().show();
    // QWidget::close returns false when the close event was ignored, so the return value and the
    // visibility check the same refusal from two sides. The dialog's buttons and keys are the way
    // out.
    EXPECT_FALSE(window().close());
    EXPECT_TRUE(window().isVisible());
}

// ---- The dialog as its openers show it ----

class RemoteIdDialogHostTest : public RemoteIdWindowTest {
protected:
    // Built on first use, like the window. In these tests the dialog belongs to the host, so its
    // controls are reached with dialogChild; child() would build the base fixture's own, separate
    // window.
    polling::RemoteIdDialogHost& host()
    {
        if (!host_)
            host_ = std::make_unique<polling::RemoteIdDialogHost>(
                polling::RemoteIdDialogHost::Services{services(), clock, nullptr, &loaded},
                polling::RemoteIdDialogHost::Hooks{{}, [] { return false; }});
        return *host_;
    }
    // Gives a null pointer while the host has no dialog, which is the case before an opening and
    // after an unload.
    template <typename T>
    T* dialogChild(const char* name)
    {
        return host().window() ? host().window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Runs `step` once, at the first moment the modal dialog lets events run.
    void whileOpen(std::function<void()> step)
    {
        clock.onProcessEvents([step = std::move(step), done = false]() mutable {
            if (done)
                return;
            done = true;
            step();
        });
    }

    testsupport::FakeClock clock;
    polling::LoadedWindows loaded;
    // Declared after the clock and the list of loaded windows, so the host is gone before the
    // objects it refers to.
    std::unique_ptr<polling::RemoteIdDialogHost> host_;
};

TEST_F(RemoteIdDialogHostTest, TheRemotesSixthKeyFillsTheOpenDialogAndTheDialogUnloadsWhenItCloses)
{
    EXPECT_FALSE(host().isVisible());
    host().setRemoteIdText(QStringLiteral("12322")); // not loaded: nowhere to go
    // Starts as false, so the test also fails if the step never ran.
    bool wasLoaded = false;
    whileOpen([&] {
        wasLoaded = loaded.isLoaded(QStringLiteral("frmNewRemoteID"));
        ASSERT_TRUE(host().isVisible());
        host().setRemoteIdText(QStringLiteral("1A2B3C0D"));
        EXPECT_EQ(host().remoteIdText(), QStringLiteral("1A2B3C0D"));
        // Index 2 is student x. The register choice stays at the loan, so the pair is looked for
        // in the session table further down.
        dialogChild<QComboBox>("cmbStudent")->setCurrentIndex(2);
        click(dialogChild<QWidget>("cmdOK"));
    });
    host().showModal();

    EXPECT_TRUE(wasLoaded);
    EXPECT_EQ(host().window(), nullptr);
    EXPECT_FALSE(loaded.isLoaded(QStringLiteral("frmNewRemoteID")));
    EXPECT_EQ(sessionPairs(), QList<RegistrationPair>({{"x", "1A2B3C0D"}}));
}

TEST_F(RemoteIdDialogHostTest, TheWelcomeWindowsOpeningHasNoRollCallButton)
{
    // Asked for before any dialog exists, so the host has to remember it and apply it when the
    // dialog is built.
    host().setRollCallButtonVisible(false);
    // Starts as true for the same reason as above: a step that never ran must not look like a
    // hidden button.
    bool rollCallShown = true;
    whileOpen([&] {
        rollCallShown = dialogChild<QWidget>("cmdReg")->isVisible();
        click(dialogChild<QWidget>("CmdCancel"));
    });
    host().showModal();
    EXPECT_FALSE(rollCallShown);
    EXPECT_EQ(registrations.sessionRegistrationCount(), 0);
}

TEST_F(RemoteIdDialogHostTest, RollCallLeavesTheDialogForTheRollCallWindow)
{
    whileOpen([&] { click(dialogChild<QWidget>("cmdReg")); });
    host().showModal();
    // The modal call comes back with the dialog unloaded, the roll call window showing and the
    // base asked to start. The default screen is large enough, unlike the one in the refusal test.
    EXPECT_EQ(host().window(), nullptr);
    EXPECT_TRUE(rollCall.visible);
    EXPECT_EQ(rollCall.unloads, 1);
    EXPECT_TRUE(state.registering);
    EXPECT_TRUE(state.baseStartRequested);
}

TEST_F(RemoteIdDialogHostTest, TheRegisterButtonsOpeningKeepsTheDialogAndItsFirstList)
{
    whileOpen([&] { click(dialogChild<QWidget>("CmdCancel")); });
    // Cancel only hides the dialog on this path: the window object remains, where showModal would
    // have destroyed it.
    host().showModalLeavingLoaded();
    ASSERT_NE(host().window(), nullptr);
    EXPECT_FALSE(host().isVisible());

    // A fourth student joins between the two openings. The list was filled when the dialog was
    // loaded, so it still holds three rows the second time.
    roster.entries[static_cast<std::size_t>(++roster.count)] = {QStringLiteral("new1"), QStringLiteral("N"), QStringLiteral("New")};
    whileOpen([&] { click(dialogChild<QWidget>("CmdCancel")); });
    host().showModalLeavingLoaded();
    EXPECT_EQ(dialogChild<QComboBox>("cmbStudent")->count(), 3);

    // An unload from outside (the exit, a menu action) takes it away.
    loaded.unloadAll([](const QString&) {});
    EXPECT_EQ(host().window(), nullptr);
}

TEST_F(RemoteIdDialogHostTest, F1OpensTheDialogsOwnHelpTopic)
{
    testsupport::RecordingDesktop desktop;
    foundation::ContextHelp help(desktop, foundation::HelpFolders{course.root(), course.root()});
    // This host gets the help object and no list of loaded windows. It is declared after help, so
    // it is destroyed before it.
    polling::RemoteIdDialogHost withHelp({services(), clock, &help, nullptr}, {});
    // Copied out during the step because the handler goes away with the dialog before showModal
    // returns. The check is on the form name the handler carries; no key is pressed.
    QString formName;
    whileOpen([&] {
        // The handler has no meta-object of its own, so it is told apart by its C++ type.
        for (QObject* object : withHelp.window()->children())
            if (const auto* key = dynamic_cast<foundation::HelpKey*>(object))
                formName = key->formName();
        click(withHelp.window()->findChild<QWidget*>(QStringLiteral("CmdCancel")));
    });
    withHelp.showModal();
    EXPECT_EQ(formName, QStringLiteral("frmNewRemoteID"));
}

TEST_F(RemoteIdDialogHostTest, AnUnloadDuringTheModalWaitEndsIt)
{
    // The dialog disappears from under the running wait without any button being pressed. The wait
    // has to notice this and return rather than touch a window that is gone.
    whileOpen([&] { host().unload(); });
    host().showModal();
    EXPECT_EQ(host().window(), nullptr);
    EXPECT_FALSE(loaded.isLoaded(QStringLiteral("frmNewRemoteID")));
}

// The keyboard alone: Tab reaches every button in turn, Enter in a box sets and closes, Space
// presses the button that has the keyboard, Escape cancels.
TEST_F(RemoteIdWindowTest, TabReachesEveryButtonAndTheKeysFinishTheDialog)
{
    ASSERT_EQ(testsupport::showAndActivate(window()), remoteBox());
    QStringList stops;
    // Six stops and the way back: the first pass reads the focus before any Tab, and the seventh
    // shows that Tab wraps round to the ID box. The typing further down relies on ending there.
    for (int i = 0; i < 7; ++i) {
        if (i > 0)
            QTest::keyClick(window().windowHandle(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // An editable drop-down may have its inner line edit focused, which is counted as the
        // drop-down itself.
        if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        stops << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(stops, (QStringList{"txtRemoteID", "cmbStudent", "CmbRegister", "cmdOK", "cmdReg", "CmdCancel",
                                  "txtRemoteID"}));

    // ID, Tab, the list's first student, Tab, the term, Tab to Set and Close, Space.
    testsupport::typeIntoWindow(window(), QStringLiteral("0012322"));
    // The first Down goes from no student to index 0, al7; the second goes from the loan at index
    // 0 to the term at index 1.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Tab})
        QTest::keyClick(window().windowHandle(), key);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("cmdOK"))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    QTest::keyClick(window().windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#12322,\"al7\"\r\n"));
}

// One key and the file content it should leave behind. The test name is built from the first
// field, so it must be unique and made of letters, digits or underscores.
struct RemoteIdKeyRow {
    const char* name;
    Qt::Key key;
    // Empty means that nothing was written.
    QByteArray written;
};

class RemoteIdWindowKeysTest : public RemoteIdWindowTest, public ::testing::WithParamInterface<RemoteIdKeyRow> {};

TEST_P(RemoteIdWindowKeysTest, EnterInTheIdBoxSetsAndClosesAndEscapeCancels)
{
    const RemoteIdKeyRow& row = GetParam();
    ASSERT_EQ(testsupport::showAndActivate(window()), remoteBox());
    testsupport::typeIntoWindow(window(), QStringLiteral("0012322"));
    studentBox()->setCurrentIndex(0);
    child<QComboBox>("CmbRegister")->setCurrentIndex(1); // for the term: the file shows it
    // Sent to the window and not to a widget, so it takes the same route as a real key press.
    // Everything before this line is the same for both rows, so the key alone decides what the
    // file holds.
    QTest::keyClick(window().windowHandle(), row.key);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), row.written);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RemoteIdWindowKeysTest,
    ::testing::Values(RemoteIdKeyRow{"Enter", Qt::Key_Return, QByteArray("#12322,\"al7\"\r\n")},
                      RemoteIdKeyRow{"Escape", Qt::Key_Escape, QByteArray()}),
    [](const ::testing::TestParamInfo<RemoteIdKeyRow>& row) { return std::string(row.param.name); });

} // namespace
