/*
 * Exercises the real GeneralTabBody widget on a GeneralTab model, once for each of the two
 * layouts. The fixture fills the tab from stored settings, builds the body inside a window with
 * the frame's seven buttons, and replaces the desktop, the message boxes, the clock and the web
 * voting set-up with recording or scripted ones. Tests then click, type or move the focus, and
 * compare the widgets, the tab's values and the messages shown. Those that need real focus must
 * call showWindow() first.
 */
#include "polling/settings/widgets/GeneralTabBody.h"

#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "foundation/widgets/BalloonToolTip.h"
#include "foundation/widgets/HelpKey.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseSettings.h"
#include "polling/settings/GeneralTab.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/WebVotingSetup.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WindowWaits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using polling::GeneralTab;
using polling::GeneralTabBody;
using polling::SettingsLayout;
using testsupport::click;
using testsupport::pressKey;

namespace {

class RecordingWebVotingSetup final : public polling::WebVotingSetup {
public:
    void showSetupDialog() override { ++shown; }
    int shown = 0;
};

// The clicks here give the focus first, as the window system does: the tab's check of the
// remote box runs on the focus changes a click brings.
constexpr testsupport::ClickOptions kFocusFirst{.focus = testsupport::ClickFocus::ByPolicy};

// Types the text one key at a time, as the keyboard would.
void type(QWidget* widget, const QString& text)
{
    // Qt's key codes for letters equal the capital's character code, while the event's text keeps
    // the typed case: "a" is sent as Key_A with the text "a".
    for (const QChar c : text)
        pressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// These become the buttons' object names. The body is handed no pointers to them, only the window
// that contains them.
const char* const kFrameButtons[] = {"CmdGeneral", "CmdRE", "CmdQP", "CmdScores", "CmdCourse", "CmdSession", "CmdCancel"};

// The body in a stand-in for the frame's tab window: the frame's seven buttons around it.
class GeneralBodyTest : public testing::TestWithParam<SettingsLayout> {
protected:
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    // Referenced by the tab, so the tests see its changes to frequencyChanged directly.
    polling::SettingsFlags flags;
    polling::CourseSettings stored;
    polling::PollState bar;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    RecordingWebVotingSetup setup;
    testsupport::FakeClock clock;
    int helpCalls = 0;
    // Declared after the services it refers to and before the window, so the window and the body
    // in it are destroyed while the tab still exists.
    std::unique_ptr<GeneralTab> tab;
    QWidget window;
    // Owned by the window through Qt's parent relation, so it is not deleted here.
    GeneralTabBody* body = nullptr;

    void SetUp() override
    {
        stored.general.courseName = QStringLiteral("Physics 101");
        stored.general.frequency1 = QStringLiteral("A");
        stored.general.frequency2 = QStringLiteral("A");
        stored.general.frequencyAlert = QStringLiteral("0");
        stored.general.commandBarSize = QStringLiteral("SMALL");
        tab = std::make_unique<GeneralTab>(
            GeneralTab::Services{flags, stored, bar, openCourse, boxes, desktop, setup,
                                 course.path(QStringLiteral("Resources")),
                                 course.path(QStringLiteral("Resources/helpmaster.ini"))});
        // Filled before the body is built, so the body finds the stored values when it first shows
        // them.
        tab->fill(stored);
        // The name is more than a label: the F1 test hands it to the help key, which looks up the
        // page under it.
        window.setObjectName(GetParam() == SettingsLayout::Normal ? QStringLiteral("FrmPrefGeneral")
                                                                  : QStringLiteral("FrmGeneral_120DPI"));
        window.setWindowTitle(QStringLiteral("Settings And Preferences"));
        auto* column = new QVBoxLayout(&window);
        auto* tabs = new QHBoxLayout;
        for (const char* name : kFrameButtons) {
            auto* button = new QPushButton(QString::fromLatin1(name), &window);
            button->setObjectName(QString::fromLatin1(name));
            tabs->addWidget(button);
        }
        // The frame's buttons are already children of the window at this point.
        body = new GeneralTabBody(*tab, GetParam(), [this] { ++helpCalls; }, clock, &window);
        column->addLayout(tabs);
        column->addWidget(body);
    }

    // Reports a missing child by its name, which a bare null pointer would not tell.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        T* found = body->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* remoteBox() const { return child<QLineEdit>("txtInstructorRemote"); }
    QPushButton* frameButton(const char* name) const
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Returns whether the window got onto the screen. Callers assert it, because focus changes
    // mean nothing in a window that is not shown and active.
    bool showWindow()
    {
        window.show();
        const bool exposed = testsupport::waitForExposed(window);
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Called by hand, since the real frame that would announce the activation is not part of
        // this fixture.
        body->activated();
        return exposed;
    }
    // The focus goes in first, so the next focus change is one that leaves this box. setText does
    // not raise textEdited, so the tab's copy is set separately to keep the two equal. This also
    // gets texts into the box without passing the key filter.
    void focusRemoteWith(const QString& text)
    {
        remoteBox()->setFocus(Qt::OtherFocusReason);
        remoteBox()->setText(text);
        tab->setInstructorRemoteText(text);
    }
};


TEST_P(GeneralBodyTest, ShowsTheFilledSettings)
{
    stored.general.frequency1 = QStringLiteral("E");
    stored.general.frequency2 = QStringLiteral("c");
    stored.general.frequencyAlert = QStringLiteral("3");
    stored.general.commandBarSize = QStringLiteral("large");
    stored.general.instructorRemote = QStringLiteral(" 0012ABB9 ");
    // fill() changes only the tab; the widgets follow with refresh().
    tab->fill(stored);
    body->refresh();

    EXPECT_EQ(child<QLineEdit>("txtCourseName")->text(), QStringLiteral("Physics 101"));
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("0012ABB9"));
    // Row 1 holds E, for which there is no button among the four, so none is checked. Row 2 holds
    // a lower-case "c", which still selects index 2.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(body->findChild<QRadioButton*>(QStringLiteral("optFreq1(%1)").arg(i))->isChecked()) << i;
        EXPECT_EQ(body->findChild<QRadioButton*>(QStringLiteral("optFreq2(%1)").arg(i))->isChecked(), i == 2) << i;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(body->findChild<QRadioButton*>(QStringLiteral("OptFreq(%1)").arg(i))->isChecked(), i == 3) << i;
    // "large" selects the second size button although it is written in small letters.
    EXPECT_TRUE(child<QRadioButton>("optMenu(1)")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("optMenu(0)")->isChecked());
    // Showing a stored E with no button selected does not count as a changed frequency.
    EXPECT_FALSE(flags.frequencyChanged);

    EXPECT_EQ(child<QLineEdit>("txtCourseName")->maxLength(), 105);
    EXPECT_EQ(remoteBox()->maxLength(), 8);
    const bool large = GetParam() == SettingsLayout::LargeFonts;
    EXPECT_DOUBLE_EQ(body->font().pointSizeF(), large ? 7.5 : 11.25);
    // The two layouts differ in small points of wording, such as this full stop, and each keeps
    // its own.
    EXPECT_EQ(child<QLabel>("Label22")->toolTip(), large ? QStringLiteral("sign up for Orbela.")
                                                         : QStringLiteral("sign up for Orbela"));
    EXPECT_EQ(child<QLabel>("Label21")->toolTip(), QStringLiteral("sign up for Nimbuvo."));
    EXPECT_EQ(child<QRadioButton>("OptFreq(0)")->text(),
              large ? QStringLiteral("Until manually closed") : QStringLiteral("until manually closed"));
}

TEST_P(GeneralBodyTest, ClicksRunTheFrequencyRule)
{
    ASSERT_TRUE(showWindow());
    // Both rows start at A. B in row 1 sets the flag, and going back to A clears it, because the
    // flag compares with the stored letter and does not just record a click.
    click(child<QRadioButton>("optFreq1(1)"), kFocusFirst);
    EXPECT_EQ(tab->frequency1(), 1);
    EXPECT_TRUE(flags.frequencyChanged);
    click(child<QRadioButton>("optFreq1(0)"), kFocusFirst);
    EXPECT_FALSE(flags.frequencyChanged);
    click(child<QRadioButton>("optFreq1(1)"), kFocusFirst);
    // Row 2 is clicked on its stored letter while row 1 stands at B. The flag must stay set, so
    // the rule looks at both rows and not just at the one clicked.
    click(child<QRadioButton>("optFreq2(0)"), kFocusFirst);
    EXPECT_TRUE(flags.frequencyChanged);
    click(child<QRadioButton>("OptFreq(4)"), kFocusFirst);
    click(child<QRadioButton>("optMenu(1)"), kFocusFirst);
    EXPECT_EQ(tab->frequencyAlert(), 4);
    EXPECT_EQ(tab->commandBarSize(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_P(GeneralBodyTest, RemoteBoxKeyFilter)
{
    ASSERT_TRUE(showWindow());
    QLineEdit* box = remoteBox();
    box->setFocus();
    // None of these three is a hexadecimal digit, so all are swallowed.
    type(box, QStringLiteral("g- "));
    EXPECT_EQ(box->text(), QString());
    type(box, QStringLiteral("0a1B2f"));
    EXPECT_EQ(box->text(), QStringLiteral("0A1B2F")) << "capitals in both layouts";
    // Backspace also arrives as a control character, but unlike the ones below it has to work.
    pressKey(box, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box->text(), QStringLiteral("0A1B2"));
    EXPECT_EQ(tab->instructorRemoteText(), QStringLiteral("0A1B2"));

    QApplication::clipboard()->setText(QStringLiteral("99"));
    // Ctrl+V reaches the box with character 22 as its text, as a keyboard would send it.
    pressKey(box, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    EXPECT_EQ(box->text(), QStringLiteral("0A1B2")) << "Ctrl+V is a control character";
    // With everything selected, a cut that got through would empty the box.
    box->selectAll();
    pressKey(box, Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
    EXPECT_EQ(box->text(), QStringLiteral("0A1B2")) << "Ctrl+X is a control character";
    // The clipboard still holds "99" from above, so a copy that got through would show as "0A1B2".
    pressKey(box, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("99")) << "Ctrl+C is a control character";

    // A paste that does not come from the keyboard keeps only what typing would keep.
    box->end(false);
    QApplication::clipboard()->setText(QStringLiteral("z-9"));
    // Of "z-9" only the 9 passes, which gives "0A1B2" plus "9", and the tab's copy follows.
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("0A1B29"));
    EXPECT_EQ(tab->instructorRemoteText(), QStringLiteral("0A1B29"));
}

TEST_P(GeneralBodyTest, FocusGuardHoldsTheFocusUntilTheRemoteIsValid)
{
    ASSERT_TRUE(showWindow());
    // Seven characters, one short of the required eight.
    focusRemoteWith(QStringLiteral("1234567"));

    // A click on a control that causes validation: the message, the focus back, no click.
    click(child<QRadioButton>("optFreq1(2)"), kFocusFirst);
    ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Instructor's remote should be 8 characters long")});
    // The click itself must be lost along with the focus change: row 1 stays at A, index 0.
    EXPECT_EQ(tab->frequency1(), 0);
    EXPECT_EQ(QApplication::focusWidget(), remoteBox());
    // The whole text is selected, so typing replaces the wrong remote at once.
    EXPECT_EQ(remoteBox()->selectedText(), QStringLiteral("1234567"));

    // Tab to the next control.
    child<QRadioButton>("optMenu(0)")->setFocus(Qt::TabFocusReason);
    // Moving by the Tab key is held back like a click and adds the second message.
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), remoteBox());

    // The frame's validating buttons ask once.
    EXPECT_FALSE(body->validateFocus());
    EXPECT_EQ(boxes.shown().size(), 3);

    // Reset and the set-up skip the check, and so does Cancel (which never asks).
    course.write(QStringLiteral("Resources/web_voting_config.ini"), "[WebVoting]\r\n");
    // The set-up button follows the file only on activation, so without this call it would still
    // be disabled.
    body->activated();
    click(child<QPushButton>("cmdReset"), kFocusFirst);
    click(child<QPushButton>("cmdMobileSetup"), kFocusFirst);
    // Two clicks add only one message. Reset is silent because there is no SCREENMASTER.INI, and
    // the fourth message comes from the set-up, run here in a course without a Config.csv.
    EXPECT_EQ(boxes.shown().size(), 4);
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("Nimbuvo")) << "the set-up's own message, no remote check";

    // A wrong check digit is refused too; a valid remote lets go.
    focusRemoteWith(QStringLiteral("12345671"));
    EXPECT_FALSE(body->validateFocus());
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Invalid Remote ID"));
    focusRemoteWith(QStringLiteral("0012ABB9"));
    click(child<QRadioButton>("optFreq1(2)"), kFocusFirst);
    EXPECT_EQ(tab->frequency1(), 2);
    EXPECT_TRUE(body->validateFocus());
    // Still five: the click and the direct check with a valid remote added nothing.
    EXPECT_EQ(boxes.shown().size(), 5);
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("0012ABB9"));
}

TEST_P(GeneralBodyTest, EmptyOrBlankRemotePasses)
{
    ASSERT_TRUE(showWindow());
    focusRemoteWith(QString());
    EXPECT_TRUE(body->validateFocus());
    // Blanks count as no remote, so the length rule does not apply to them.
    focusRemoteWith(QStringLiteral("   "));
    click(child<QRadioButton>("optMenu(1)"), kFocusFirst);
    EXPECT_EQ(tab->commandBarSize(), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_P(GeneralBodyTest, SetupButtonFollowsActivation)
{
    // No configuration file exists yet, so activation leaves the button disabled.
    body->activated();
    EXPECT_FALSE(child<QPushButton>("cmdMobileSetup")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdMobileSetup")->isVisible() || !window.isVisible());
    course.write(QStringLiteral("Resources/web_voting_config.ini"), "[WebVoting]\r\n");
    body->activated();
    EXPECT_TRUE(child<QPushButton>("cmdMobileSetup")->isEnabled());

    // With the course's Config.csv in place the click opens the set-up dialog instead of a
    // message.
    course.write(QStringLiteral("SessionData/Config.csv"), "\"COURSENAME\",\"P\",\"\"\r\n");
    ASSERT_TRUE(showWindow());
    click(child<QPushButton>("cmdMobileSetup"), kFocusFirst);
    EXPECT_EQ(setup.shown, 1);

    // Removed while the dialog is open: the next activation disables the button.
    ASSERT_TRUE(QFile::remove(course.path(QStringLiteral("Resources/web_voting_config.ini"))));
    // The file's removal is noticed only here, not at the moment it is deleted.
    body->activated();
    EXPECT_FALSE(child<QPushButton>("cmdMobileSetup")->isEnabled());
}

TEST_P(GeneralBodyTest, ResetButton)
{
    ASSERT_TRUE(showWindow());
    bar.continueSessionFromSp = true;
    click(child<QPushButton>("cmdReset"), kFocusFirst);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "no SCREENMASTER.INI, no message";
    // With this file present the same click deletes it and confirms. The text list holds just one
    // entry, so the earlier click stayed silent.
    course.write(QStringLiteral("SCREENMASTER.INI"), "[frmCommand]\r\nTop=10\r\n");
    click(child<QPushButton>("cmdReset"), kFocusFirst);
    EXPECT_FALSE(course.exists(QStringLiteral("SCREENMASTER.INI")));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("The location of the Zantavox command bar has been reset successfully.")});
}

TEST_P(GeneralBodyTest, HelpButtonsCallTheHelp)
{
    ASSERT_TRUE(showWindow());
    // The four buttons share the one callback given to the constructor, so the counter ends at
    // four.
    for (const char* name : {"cmdGenHelp", "cmdToolbarHelp", "cmdFrequencyCodeHelp", "cmdHelpConnect"})
        click(child<QPushButton>(name), kFocusFirst);
    EXPECT_EQ(helpCalls, 4);
}

TEST_P(GeneralBodyTest, F1InATextBoxOpensTheWindowsHelp)
{
    course.write(QStringLiteral("zantavox help/index.html"), "<html></html>");
    course.write(QStringLiteral("zantavox help/general.htm"), "<html></html>");
    // Both window names lead to the same page, so one expected address serves both layouts.
    course.write(QStringLiteral("Resources/helpmaster.ini"),
                 "[HelpIndex]\r\nFrmPrefGeneral=general.htm\r\nFrmGeneral_120DPI=general.htm\r\n");
    foundation::ContextHelp help(desktop, foundation::HelpFolders{course.folder(), {}});
    foundation::installHelpKey(window, window.objectName(), help);
    ASSERT_TRUE(showWindow());
    // "12" is no valid remote, so any focus change caused by F1 would show up as a message.
    focusRemoteWith(QStringLiteral("12"));
    pressKey(remoteBox(), Qt::Key_F1);
    // The folder name contains a blank, which has to appear in its encoded form.
    EXPECT_EQ(desktop.urls(),
              QStringList{QUrl::fromLocalFile(course.path(QStringLiteral("zantavox help/general.htm"))).toString(
                  QUrl::FullyEncoded)});
    EXPECT_EQ(remoteBox()->text(), QStringLiteral("12"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << "F1 is no focus change";
}

TEST_P(GeneralBodyTest, LinksOpenTheirPagesWithTheHandCursor)
{
    ASSERT_TRUE(showWindow());
    auto* link = child<QLabel>("Label21");
    // Enter and leave are sent by hand, so the result does not depend on where the real pointer
    // is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link->font().underline());
    click(link, kFocusFirst);
    // Only the large font layout underlines the link on the click; once the pointer leaves, both
    // layouts show it underlined.
    EXPECT_EQ(link->font().underline(), GetParam() == SettingsLayout::LargeFonts);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
    click(child<QLabel>("Label22"), kFocusFirst);
    // The addresses appear in the order of the clicks, Label21 before Label22.
    EXPECT_EQ(desktop.urls(),
              (QStringList{QStringLiteral("https://www.zantavox.org/dnn/OurProducts/Nimbuvo/tabid/156/Default.aspx"),
                           QStringLiteral("https://www.zantavox.org/dnn/Products/Orbela/tabid/232/Default.aspx")}));
}

TEST_P(GeneralBodyTest, FrameButtonsGetTheirBalloonTipsInBothLayouts)
{
    ASSERT_TRUE(showWindow());
    body->activated();
    const auto& tips = body->frameTips();
    // One tip for each of the frame's seven buttons. The list has its own order, with CmdCourse
    // first, CmdCancel third and CmdRE last, which differs from the order in which the fixture
    // creates the buttons.
    ASSERT_EQ(tips.size(), 7);
    EXPECT_EQ(tips.at(0)->control(), frameButton("CmdCourse"));
    EXPECT_EQ(tips.at(0)->tip().title(), QStringLiteral("Set For Course"));
    EXPECT_EQ(tips.at(2)->control(), frameButton("CmdCancel"));
    EXPECT_EQ(tips.at(2)->tip().icon(), 2);
    EXPECT_EQ(tips.at(6)->control(), frameButton("CmdRE"));
    EXPECT_EQ(tips.at(6)->tip().title(), QStringLiteral("Registration / Export"));
}

TEST_P(GeneralBodyTest, Render)
{
    stored.general.instructorRemote = QStringLiteral("0012ABB9");
    tab->fill(stored);
    course.write(QStringLiteral("Resources/web_voting_config.ini"), "[WebVoting]\r\n");
    ASSERT_TRUE(showWindow());
    // Shrinks or grows the window to the size its layouts ask for, so the width check below tests
    // that size and not a leftover one.
    window.adjustSize();
    // Nothing is cut off at the size the layouts ask for.
    EXPECT_GE(body->width(), body->minimumSizeHint().width());
    testsupport::saveRender(window, GetParam() == SettingsLayout::Normal ? QStringLiteral("FrmPrefGeneral.png")
                                                                         : QStringLiteral("FrmGeneral_120DPI.png"));
}

// Runs every test of the fixture in both layouts; the lambda gives them readable names instead of
// numbers.
INSTANTIATE_TEST_SUITE_P(Layouts, GeneralBodyTest, testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                         [](const testing::TestParamInfo<SettingsLayout>& layout) {
                             return layout.param == SettingsLayout::Normal ? std::string("Normal")
                                                                         : std::string("LargeFonts");
                         });

} // namespace
