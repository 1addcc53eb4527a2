/*
 * Drives the web voting set-up window as a user would, against the fake service and message boxes
 * of the shared set-up fixture. WindowFixture::open builds, loads and shows the window, so a test
 * prepares the service replies, the stored account and the settings before calling it. Widgets are
 * then found by object name and filled or clicked, and the outcome is read from the window, the
 * boxes shown, the requests sent and the saved switches. The last test runs the opener's modal
 * windows instead and steers them with a timer.
 */
#include "polling/web_voting/widgets/EnableNimbuvoWindow.h"
#include "polling/web_voting/widgets/WebVotingSetupOpener.h"

#include "polling/session_window/LoadedWindows.h"

#include "tests/polling/web_voting/SetupFixture.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"
#include "tests/support/TypeAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

namespace {

using polling::EnableNimbuvoWindow;
using polling::InstructorSetup;
using polling::SetupField;
using webtest::kEmail;
using webtest::kPassword;
using OpenerFixture = webtest::SetupFixture;

// The second institution is escaped in UnivAll and plain in Univ. Once the entity is decoded both
// are the same text, which lets the window select the stored institution in the list. The bold
// tags are there to show up as text and not as formatting.
const QString kDetails = QStringLiteral(
    "[InstCourseDetails]\nFirstName=Ada\nMiddleName=K\nLastName=Lovelace\nZipCode=02139\n"
    "UnivAll=North College|Smith &amp; Jones <b>University</b>\nUniv=Smith & Jones <b>University</b>\n");

struct WindowFixture : webtest::SetupFixture {
    int editOpened = 0;
    // As the last member it is destroyed first, while the counter and the fixture's services that
    // it uses still exist.
    std::unique_ptr<EnableNimbuvoWindow> window;

    void open()
    {
        window = std::make_unique<EnableNimbuvoWindow>(setupServices(), [this](QWidget*) { ++editOpened; });
        // Loading comes before showing, so the window is already filled when it appears. This is
        // also where the stored account leads to a service request.
        window->load();
        window->show();
        window->activateWindow();
        // A window that does not appear fails the test, but the assertion returns from open and
        // not from the test that called it.
        ASSERT_TRUE(testsupport::waitForExposed(*window));
    }

    // A wrong object name is reported with that name, and null is still returned, since EXPECT_NE
    // does not leave the function.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }

    // QPushButton::click does nothing on a disabled button; otherwise the slots connected directly
    // have run when it returns, so tests can check the result at once.
    void click(const char* button) { child<QPushButton>(button)->click(); }

    // Fills in a set of values that Submit accepts, so a test can spoil a single one and know the
    // cause of a refusal. The window must be open already, because the boxes are looked up in it.
    void fillValid()
    {
        box("txtEmail")->setText(kEmail);
        box("txtConfirmEmail")->setText(kEmail);
        box("txtPwd")->setText(kPassword);
        box("txtConfirmPassword")->setText(kPassword);
        box("txtFirstName")->setText(QStringLiteral("Ada"));
        box("txtLastName")->setText(QStringLiteral("Lovelace"));
        box("txtZipCode")->setText(QStringLiteral("02139"));
        auto* list = child<QComboBox>("cmbUnivName");
        list->clear();
        list->addItems({InstructorSetup::kPlaceholder, QStringLiteral("North College")});
        // Entry 0 is the placeholder and counts as no choice; 1 is the first real institution.
        list->setCurrentIndex(1);
    }
};

// ---------------------------------------------------------------------------------------------

struct BoxRow {
    const char* name;
    int limit;
    bool hidden;
};

struct EnableNimbuvoBoxes : WindowFixture, testing::WithParamInterface<BoxRow> {};

TEST_P(EnableNimbuvoBoxes, HaveTheirLimitsAndEchoes)
{
    const BoxRow& row = GetParam();
    open();
    QLineEdit* edit = box(row.name);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), row.limit);
    // Compares two truth values, so a box that should be readable fails if it hides its text, and
    // the other way round.
    EXPECT_EQ(edit->echoMode() == QLineEdit::Password, row.hidden);
}

INSTANTIATE_TEST_SUITE_P(Rows, EnableNimbuvoBoxes,
                         testing::Values(BoxRow{"txtEmail", 200, false}, BoxRow{"txtConfirmEmail", 200, false},
                                         BoxRow{"txtPwd", 200, true}, BoxRow{"txtConfirmPassword", 200, true},
                                         BoxRow{"txtFirstName", 100, false}, BoxRow{"txtMiddleName", 1, false},
                                         BoxRow{"txtLastName", 100, false}, BoxRow{"txtZipCode", 50, false}),
                         [](const testing::TestParamInfo<BoxRow>& row) { return std::string(row.param.name); });

TEST_F(WindowFixture, OpensFilledFromTheServiceWithPlainTexts)
{
    // Scripted before open, because load asks for the account's details.
    service->scriptReply(QStringLiteral("GetInstDetail"), kDetails);
    config.settings().general.enableWebVoting = true;
    open();

    EXPECT_EQ(window->objectName(), QStringLiteral("frmEnableNimbuvo"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nimbuvo and Orbela Setup"));
    testsupport::expectTitleBar(*window, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(box("txtEmail")->text(), kEmail);
    EXPECT_EQ(box("txtConfirmPassword")->text(), kPassword);
    EXPECT_EQ(box("txtMiddleName")->text(), QStringLiteral("K"));
    auto* list = child<QComboBox>("cmbUnivName");
    // The two institutions of the reply and the placeholder in front of them.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("Smith & Jones <b>University</b>"));
    EXPECT_TRUE(child<QCheckBox>("chkEnableNimbuvo")->isChecked());
    // The settings file does not have the option that shows this box; the test with
    // ShowRemoteOption covers the other case.
    EXPECT_FALSE(child<QCheckBox>("chkEnableRemote")->isVisible());
    // Qt's default text format guesses, and would render a text with tags as rich text. Plain text
    // on each label keeps service texts literal.
    for (const QLabel* label : window->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    testsupport::saveRender(*window, QStringLiteral("frmEnableNimbuvo.png"));
}

// The account's e-mail address is typed first: typed as soon as the window is up, it replaces
// the stored one.
TEST_F(WindowFixture, TypingAfterItOpensReplacesTheEmailAddress)
{
    service->scriptReply(QStringLiteral("GetInstDetail"), kDetails);
    open();
    EXPECT_EQ(window->focusWidget(), box("txtEmail"));
    EXPECT_EQ(testsupport::showAndActivate(*window), box("txtEmail"));
    testsupport::typeIntoWindow(*window, QStringLiteral("ada@example.org"));
    EXPECT_EQ(box("txtEmail")->text(), QStringLiteral("ada@example.org"));
}

TEST_F(WindowFixture, ShowsTheSatelliteBoxWhenTheOptionSaysSo)
{
    // The option is read from the settings file, so it is appended there, while the switch below
    // is set in memory.
    appendToConfig("\r\n[RemoteBase]\r\nShowRemoteOption=TRUE\r\n");
    stored = {};
    config.settings().general.enableRemoteVoting = true;
    open();
    EXPECT_TRUE(child<QCheckBox>("chkEnableRemote")->isVisible());
    EXPECT_TRUE(child<QCheckBox>("chkEnableRemote")->isChecked());
    // Without a stored account the list is left empty, without even the placeholder.
    EXPECT_EQ(child<QComboBox>("cmbUnivName")->count(), 0);
    testsupport::saveRender(*window, QStringLiteral("frmEnableNimbuvo-empty.png"));
}

// The window manager's close is refused; Escape answers Cancel, as in every dialog.
TEST_F(WindowFixture, RefusesTheWindowSystemsCloseAndEscapeCancels)
{
    open();
    // Counted after open, so the request made while loading does not hide one sent by closing or
    // cancelling.
    const int sent = service->requestCount();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the dialog's state can be checked without
    // waiting.
    QCoreApplication::sendEvent(window.get(), &escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(service->requestCount(), sent);
}

TEST_F(WindowFixture, FocusSelectsTheWholeText)
{
    open();
    QLineEdit* zip = box("txtZipCode");
    zip->setText(QStringLiteral("02139"));
    zip->setFocus();
    // The text may be selected some time after the focus arrives, so events are processed for up
    // to 100 rounds until a selection shows. If none comes, the check below fails and the test
    // does not hang.
    for (int i = 0; i < 100 && zip->selectedText().isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(zip->selectedText(), QStringLiteral("02139"));
}

TEST_F(WindowFixture, LookupFillsTheListOrFocusesTheZipCode)
{
    // With no account the ZIP code box starts blank, which is what makes the first lookup fail.
    stored = {};
    open();
    click("cmdRefresh");
    EXPECT_EQ(boxes.texts(), QStringList{InstructorSetup::kBlankZipText});
    EXPECT_TRUE(box("txtZipCode")->hasFocus());

    service->scriptReply(QStringLiteral("zip"), QStringLiteral("[UnivData]\nUnivName=North College|A &amp; B\n"));
    // The blanks around the code must not stop the lookup.
    box("txtZipCode")->setText(QStringLiteral(" 02139 "));
    click("cmdRefresh");
    auto* list = child<QComboBox>("cmbUnivName");
    // The placeholder and two institutions. The placeholder is the current entry, so the user
    // still has to choose one.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->itemText(2), QStringLiteral("A & B"));
}

struct FocusRow {
    const char* name;
    // Emptied after fillValid, so it is the sole cause of the refusal.
    const char* clearedBox;
    const char* focused;
};

struct EnableNimbuvoRefusal : WindowFixture, testing::WithParamInterface<FocusRow> {};

TEST_P(EnableNimbuvoRefusal, PutsTheFocusInTheRefusedBox)
{
    const FocusRow& row = GetParam();
    stored = {};
    open();
    fillValid();
    // Clearing the list would remove its entries; going back to the placeholder is how a user
    // leaves the institution unchosen.
    if (QString::fromLatin1(row.clearedBox) == u"cmbUnivName")
        child<QComboBox>("cmbUnivName")->setCurrentIndex(0);
    else
        box(row.clearedBox)->clear();
    click("CmdSave");
    EXPECT_TRUE(window->isVisible());
    // One message at a time: an emptied e-mail address also no longer matches its confirmation,
    // yet a single box is shown.
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(child<QWidget>(row.focused)->hasFocus());
    // With no stored account open sends nothing either, so 0 shows that the refusal came before
    // the registration.
    EXPECT_EQ(service->requestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EnableNimbuvoRefusal,
    testing::Values(FocusRow{"Email", "txtEmail", "txtEmail"}, FocusRow{"Confirmation", "txtConfirmEmail", "txtConfirmEmail"},
                    FocusRow{"FirstName", "txtFirstName", "txtFirstName"}, FocusRow{"Password", "txtPwd", "txtPwd"},
                    FocusRow{"Zip", "txtZipCode", "txtZipCode"}, FocusRow{"Institution", "cmbUnivName", "cmbUnivName"},
                    FocusRow{"LastName", "txtLastName", "txtLastName"},
                    FocusRow{"ConfirmPassword", "txtConfirmPassword", "txtConfirmPassword"}),
    [](const testing::TestParamInfo<FocusRow>& row) { return std::string(row.param.name); });

TEST_F(WindowFixture, ServiceRefusalShowsItsTextAndKeepsTheWindow)
{
    // The reason contains italic tags, which must reach the message box unchanged.
    service->scriptReply(QStringLiteral("InstRegister"),
                         QStringLiteral("[SaveStatus]\nStatus=FALSE\nMessage=<i>No</i> such school\n"));
    stored = {};
    open();
    fillValid();
    child<QCheckBox>("chkEnableNimbuvo")->setChecked(true);
    click("CmdSave");
    EXPECT_TRUE(window->isVisible());
    // The service's reason is put behind the fixed text and closed with a single quote.
    EXPECT_EQ(boxes.texts(), QStringList{InstructorSetup::kRefusedText + QStringLiteral("<i>No</i> such school'")});
    EXPECT_TRUE(box("txtEmail")->hasFocus());
}

TEST_F(WindowFixture, SubmitRegistersSavesAndCloses)
{
    stored = {};
    open();
    fillValid();
    child<QCheckBox>("chkEnableNimbuvo")->setChecked(true);
    click("CmdSave");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.texts(), QStringList{InstructorSetup::kWebEnabledText});
    // Read back from the settings file: web voting is saved as on, and remote voting stays off
    // because its box was not ticked.
    EXPECT_EQ(savedSwitches(), std::make_pair(true, false));
}

TEST_F(WindowFixture, EditOpensTheCourseList)
{
    open();
    click("cmdSeeCourses");
    // The fixture's callback just counts, so no course list window opens here; the opener's test
    // below covers the real one.
    EXPECT_EQ(editOpened, 1);
}

// ---------------------------------------------------------------------------------------------
// Keys typed at once after the focus moves into a box land after the box has selected its text,
// however long the window takes to get to them (tests/support/TypeAhead.h): Submit registers the
// account as typed.

struct TypeAheadRow {
    const char* name;
    testsupport::FocusBy by;
    const char* from; // the box that has the focus before
    const char* box;
    QString typed;
};

struct EnableNimbuvoTypeAhead : WindowFixture, testing::WithParamInterface<TypeAheadRow> {};

TEST_P(EnableNimbuvoTypeAhead, SubmitRegistersWhatWasTyped)
{
    const TypeAheadRow& row = GetParam();
    stored = {};
    open();
    fillValid();
    child<QCheckBox>("chkEnableNimbuvo")->setChecked(true);
    // The window has to be active before focus changes and key presses can be tried as for a user.
    ASSERT_TRUE(testsupport::activate(*window));
    // The focus starts in another box, so that it really moves into the tested one.
    testsupport::startFrom(box(row.from));
    testsupport::moveFocusAndType(*window, row.by, *box(row.box), row.typed);
    EXPECT_EQ(box(row.box)->text(), row.typed);
    click("CmdSave");
    // On failure the texts of the message boxes are printed, since they tell why Submit was
    // refused.
    EXPECT_EQ(window->result(), QDialog::Accepted) << boxes.texts().join(u'\n').toStdString();
    ASSERT_EQ(storedAccounts.size(), 1);
    // Holds in all rows: the e-mail and password rows type the same values that fillValid entered,
    // and the other rows do not touch the account.
    EXPECT_EQ(storedAccounts.front(), std::make_pair(kEmail, kPassword));
    // The registration carries the text, the e-mail address and the password in Base64.
    const QStringList fields = lastRequest(QStringLiteral("InstRegister")).fields;
    // Accepts the plain or the encoded form, so one check serves the name and ZIP code rows as
    // well as the e-mail and password rows.
    EXPECT_TRUE(fields.contains(row.typed) || fields.contains(QString::fromLatin1(row.typed.toLatin1().toBase64())))
        << fields.join(u'|').toStdString();
}

// In the first two rows the typed text equals the text already in the box. If it were not selected
// in time, the box would end up with more than the typed text, and the comparison would fail. Tab
// and Backtab go to a neighbouring box, while a click can come from a box further away.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnableNimbuvoTypeAhead,
    testing::Values(TypeAheadRow{"ConfirmEmailByTab", testsupport::FocusBy::Tab, "txtEmail", "txtConfirmEmail", kEmail},
                    TypeAheadRow{"PasswordByBacktab", testsupport::FocusBy::Backtab, "txtConfirmPassword", "txtPwd",
                                 kPassword},
                    TypeAheadRow{"FirstNameByClick", testsupport::FocusBy::Click, "txtZipCode", "txtFirstName",
                                 QStringLiteral("Grace")},
                    TypeAheadRow{"ZipCodeByTab", testsupport::FocusBy::Tab, "txtLastName", "txtZipCode",
                                 QStringLiteral("60601")}),
    rowName<TypeAheadRow>);

// ---------------------------------------------------------------------------------------------
// The General tab's opener: the set-up, modal, and from it the web course list.

TEST_F(OpenerFixture, OpenerShowsTheSetUpAndItsCourseListModally)
{
    // Declared before the opener, which is given its address, so it is destroyed after it.
    polling::LoadedWindows loaded;
    polling::WebVotingSetupOpener opener(setupServices(), &loaded);
    service->scriptReply(QStringLiteral("courselist"), QStringLiteral("[UnivCourseDetails]\nData=Bio$%1\n"));
    QStringList seen;
    // Ticks spent waiting for the course list to leave the loaded windows: 100 ticks of 10 ms make
    // the one second allowed.
    int settleTicks = 0;
    QTimer poll;
    poll.setInterval(10);
    // Clicks are queued: a click that opens a window runs its own loop, in which this timer
    // must fire again.
    const auto clickLater = [](QDialog* dialog, const char* name) {
        QMetaObject::invokeMethod(dialog->findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::click,
                                  Qt::QueuedConnection);
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Between two dialogs there may be no modal window for a moment; that tick is skipped.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        // The active dialog followed by all loaded windows, for example
        // frmSeeWebCourses:frmEnableNimbuvo,frmSeeWebCourses. It shows that the set-up stays
        // loaded beneath the course list.
        const QString entry = dialog->objectName() + u':' + loaded.names().join(u',');
        // Each state is recorded and acted on once. Without this a later tick could click the same
        // button again before the queued click has taken effect.
        if (!seen.isEmpty() && seen.last() == entry)
            return;
        // The course list leaves the loaded windows just after its modal loop ends, so the
        // set-up can be active again a tick before; give it a second before counting that.
        if (dialog->objectName() == u"frmEnableNimbuvo" && loaded.names().contains(QStringLiteral("frmSeeWebCourses")) &&
            ++settleTicks < 100)
            return;
        settleTicks = 0;
        seen << entry;
        // The first set-up state opens the course list, the course list is closed by its own
        // button, and the set-up state after it closes the set-up, which ends the run.
        if (dialog->objectName() == u"frmSeeWebCourses")
            clickLater(dialog, "lvButtons_H1");
        else if (seen.size() == 1)
            clickLater(dialog, "cmdSeeCourses");
        else
            clickLater(dialog, "cmdClose");
    });
    // Must run before showSetupDialog, which does not return until the set-up is closed; the timer
    // fires inside its modal loop.
    poll.start();
    opener.showSetupDialog();
    poll.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("frmEnableNimbuvo:frmEnableNimbuvo"),
                                 QStringLiteral("frmSeeWebCourses:frmEnableNimbuvo,frmSeeWebCourses"),
                                 QStringLiteral("frmEnableNimbuvo:frmEnableNimbuvo")}));
    EXPECT_TRUE(loaded.names().isEmpty());
    // The details are asked for once, so coming back from the course list does not load the set-up
    // again.
    EXPECT_EQ(functions(), (QStringList{QStringLiteral("GetInstDetail"), QStringLiteral("courselist")}));
}

} // namespace
