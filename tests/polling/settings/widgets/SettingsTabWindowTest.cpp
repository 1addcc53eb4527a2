/*
 * Drives the settings dialog's tab windows through real widgets and simulated input, once for each
 * layout. A test opens the dialog through the shared fixture, types into the placeholder text
 * boxes, clicks buttons by object name, then checks the outcome in several places: which window is
 * visible, the in-memory settings, the settings file on disk and the flags seen when control is
 * handed back. Every test has to call open() before it looks up a window or child. Hand-back and
 * focus-check counts add up within a test, so later expectations build on earlier steps.
 */
#include "polling/settings/widgets/SettingsTabWindow.h"

#include "tests/polling/settings/widgets/SettingsWindowFixture.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WidgetInput.h"

#include <QFileInfo>
#include <QLayout>
#include <QUrl>

namespace {

using polling::SettingsDialog;
using polling::SettingsLayout;
using polling::SettingsTabId;
using settingstest::type;
using testsupport::click;
using testsupport::pressKey;

// Counts the key presses that reach a control.
class KeyCounter final : public QObject {
public:
    // The control becomes the parent and deletes the counter, so callers create it with new and
    // never free it.
    explicit KeyCounter(QWidget* control) : QObject(control) { control->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // Returning false lets the event travel on, so counting doesn't change what the control
        // does. Qt runs the most recently installed filter first, so a counter added last still
        // sees keys that an earlier filter on the same control would swallow.
        return false;
    }
};

class SettingsTabWindowTest : public settingstest::SettingsWindowFixture {};

TEST_P(SettingsTabWindowTest, EachTabWindowCarriesTheFrameWithItsOwnTabButtonDisabled)
{
    open();
    // The row order is also the expected left-to-right order on screen, because the loop below
    // compares each button's x with that of the row before it.
    const struct {
        const char* name;
        const char* caption;
        SettingsTabId tab;
    } tabButtons[] = {{"CmdGeneral", "General", SettingsTabId::General},
                      {"CmdRE", "Registration and Export", SettingsTabId::RegistrationAndExport},
                      {"CmdQP", "Polling Session", SettingsTabId::PollingSession},
                      {"CmdScores", "Scoring", SettingsTabId::Scoring}};

    for (SettingsTabId tab : SettingsDialog::kTabOrder) {
        polling::SettingsTabWindow* shown = window(tab);
        ASSERT_NE(shown, nullptr);
        shown->layout()->activate(); // hidden windows are laid out here
        EXPECT_EQ(shown->objectName(), SettingsDialog::windowName(tab, layout()));
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Settings And Preferences"));
        EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        // Starts below zero so that a first button placed at x = 0 still passes the strict
        // greater-than check.
        int left = -1;
        for (const auto& button : tabButtons) {
            auto* found = child<QPushButton>(tab, button.name);
            ASSERT_NE(found, nullptr) << button.name;
            EXPECT_EQ(found->text(), QString::fromLatin1(button.caption));
            // Exactly one button is disabled in each window: in the Scoring window CmdScores must
            // be disabled and the other three enabled.
            EXPECT_EQ(found->isEnabled(), button.tab != tab) << button.name;
            EXPECT_GT(found->x(), left) << "left to right";
            left = found->x();
        }
        EXPECT_EQ(child<QPushButton>(tab, "CmdCourse")->text(), QStringLiteral("Set For &Course"));
        EXPECT_EQ(child<QPushButton>(tab, "CmdSession")->text(), QStringLiteral("Set For This &Session"));
        EXPECT_EQ(child<QPushButton>(tab, "CmdCancel")->text(), QStringLiteral("Cancel"));
        EXPECT_GT(child<QPushButton>(tab, "CmdCancel")->x(), child<QPushButton>(tab, "CmdCourse")->x());
    }
    ASSERT_EQ(visibleTab(), window(SettingsTabId::General));
    testsupport::saveRender(*window(SettingsTabId::General),
                            QStringLiteral("settings-frame-%1.png").arg(QString::fromStdString(settingstest::layoutName(layout()))));

    // The own tab's button, clicked anyway, does nothing.
    click(child(SettingsTabId::General, "CmdGeneral"));
    EXPECT_EQ(visibleTab(), window(SettingsTabId::General));
}

TEST_P(SettingsTabWindowTest, EditsKeptAcrossTabSwitchesAreStoredFromAThirdTab)
{
    open();
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));
    click(child(SettingsTabId::General, "CmdScores"));
    ASSERT_EQ(visibleTab(), window(SettingsTabId::Scoring));
    type(child<QLineEdit>(SettingsTabId::Scoring, "txtFake"), QStringLiteral("3"));
    click(child(SettingsTabId::Scoring, "CmdGeneral"));
    ASSERT_EQ(visibleTab(), window(SettingsTabId::General));
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::General, "txtFake")->text(), QStringLiteral("Chemistry"));
    click(child(SettingsTabId::General, "CmdQP"));
    ASSERT_EQ(visibleTab(), window(SettingsTabId::PollingSession));

    // Stores from a tab where nothing was typed, so both values must be collected from windows
    // that are hidden by now.
    click(child(SettingsTabId::PollingSession, "CmdCourse"));

    EXPECT_EQ(visibleTab(), nullptr);
    EXPECT_EQ(handBacks, 1);
    const QByteArray file = course.read(QStringLiteral("SessionData/Config.csv"));
    EXPECT_TRUE(file.contains("\"COURSENAME\",\"Chemistry\",\"\""));
    EXPECT_TRUE(file.contains("\"PARTICIPATIONPOINTS\",\"3\",\"\""));
    EXPECT_FALSE(bar.settingPreferences);
}

TEST_P(SettingsTabWindowTest, CancelStoresAndAppliesNothing)
{
    open();
    // A copy rather than a reference, so the comparison after Cancel would notice a change made to
    // the live settings.
    const polling::CourseSettings before = config.settings();
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));
    click(child(SettingsTabId::General, "CmdRE"));
    type(child<QLineEdit>(SettingsTabId::RegistrationAndExport, "txtFake"), QStringLiteral("code"));

    click(child(SettingsTabId::RegistrationAndExport, "CmdCancel"));

    EXPECT_EQ(visibleTab(), nullptr);
    EXPECT_EQ(config.settings(), before);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/Config.csv")));
    EXPECT_EQ(parameters.count(), 0);
    // Stops the test here if no hand-back happened, since the next line dereferences the recorded
    // flags.
    ASSERT_TRUE(flagsAtHandBack);
    EXPECT_TRUE(flagsAtHandBack->settingsCancelled);

    // Reopening must fill the boxes from the unchanged settings; text left over from the cancelled
    // round would show up here.
    open();
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::General, "txtFake")->text(), QStringLiteral("Physics 101"));
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::RegistrationAndExport, "txtFake")->text(), QString());
}

TEST_P(SettingsTabWindowTest, F1InATextBoxAndEveryHelpButtonOpenTheWindowsTopic)
{
    open();
    for (SettingsTabId tab : SettingsDialog::kTabOrder) {
        // Taken afresh for each tab because the list of opened addresses keeps growing. F1 and the
        // help button add one each, so a tab that starts at 2 must end at 4.
        const qsizetype opened = desktop.urls().size();
        auto* box = child<QLineEdit>(tab, "txtFake");
        const KeyCounter* counter = new KeyCounter(box);
        box->setText(QStringLiteral("kept"));

        pressKey(box, Qt::Key_F1);
        EXPECT_EQ(helpPageOpened(), SettingsDialog::windowName(tab, layout()) + QStringLiteral(".htm"));
        EXPECT_EQ(counter->presses, 0) << "the text box receives no F1";
        EXPECT_EQ(box->text(), QStringLiteral("kept"));

        click(child(tab, "cmdFakeHelp"));
        EXPECT_EQ(desktop.urls().size(), opened + 2);
        // F1 has already opened this same page, so the name alone proves little about the button;
        // the count above shows that the click opened a page too.
        EXPECT_EQ(helpPageOpened(), SettingsDialog::windowName(tab, layout()) + QStringLiteral(".htm"));
    }
}

TEST_P(SettingsTabWindowTest, EscapeAndTheWindowManagersCloseRunCancel)
{
    open();
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));
    pressKey(child(SettingsTabId::General, "txtFake"), Qt::Key_Escape);
    EXPECT_EQ(visibleTab(), nullptr);
    EXPECT_EQ(handBacks, 1);
    EXPECT_TRUE(flagsAtHandBack && flagsAtHandBack->settingsCancelled);
    EXPECT_FALSE(bar.settingPreferences) << "the start-up loop stops waiting";

    open();
    click(child(SettingsTabId::General, "CmdScores"));
    // Cleared so that the cancelled state expected below has to come from close() and can't be
    // left over from the Escape round.
    flags.settingsCancelled = false;
    // QWidget::close() returns false when the close event is ignored, which is how the window can
    // run Cancel and still exist for the lookup at the end.
    EXPECT_FALSE(window(SettingsTabId::Scoring)->close()) << "the window is hidden, never closed";
    EXPECT_EQ(visibleTab(), nullptr);
    EXPECT_EQ(handBacks, 2);
    EXPECT_TRUE(flagsAtHandBack->settingsCancelled);
    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("Physics 101"));
    EXPECT_NE(window(SettingsTabId::Scoring), nullptr);
}

TEST_P(SettingsTabWindowTest, AFailingFocusCheckStopsTheSetAndTabButtonsButNeverCancel)
{
    open();
    checks[SettingsTabId::General].accept = false;
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));

    // Each refused click leaves the General window showing, so the next one meets the same check:
    // five buttons, five questions. Adding a button here changes the expected count.
    for (const char* button : {"CmdCourse", "CmdSession", "CmdScores", "CmdRE", "CmdQP"})
        click(child(SettingsTabId::General, button));

    EXPECT_EQ(checks[SettingsTabId::General].asked, 5);
    EXPECT_EQ(visibleTab(), window(SettingsTabId::General));
    EXPECT_EQ(handBacks, 0);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/Config.csv")));
    EXPECT_TRUE(bar.settingPreferences);

    click(child(SettingsTabId::General, "CmdCancel"));
    EXPECT_EQ(checks[SettingsTabId::General].asked, 5) << "Cancel never asks";
    EXPECT_EQ(visibleTab(), nullptr);
    EXPECT_EQ(handBacks, 1);
}

TEST_P(SettingsTabWindowTest, TheBodyHearsWhenItsWindowIsActivated)
{
    open();
    // sendEvent() delivers at once and doesn't take ownership, so an event on the stack is fine.
    // Sending it directly also avoids depending on the window manager, as the Scoring window isn't
    // the one showing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window(SettingsTabId::Scoring), &activate);
    EXPECT_EQ(checks[SettingsTabId::Scoring].activations, 1);
}

TEST_P(SettingsTabWindowTest, ASetForCourseThatCannotWriteLeavesTheWindowOpen)
{
    // The settings file's place is taken by a folder: the write fails.
    ASSERT_TRUE(QDir(course.folder()).mkpath(QStringLiteral("SessionData/Config.csv")));
    open();
    type(child<QLineEdit>(SettingsTabId::General, "txtFake"), QStringLiteral("Chemistry"));

    click(child(SettingsTabId::General, "CmdCourse"));

    // Must be an assertion that ends the test, because first() on an empty list is invalid.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().title, SettingsDialog::kNotStoredTitle);
    EXPECT_EQ(visibleTab(), window(SettingsTabId::General));
    EXPECT_EQ(handBacks, 0);
    // A failed write must leave the in-memory settings alone too, while the typed text stays in
    // its box for another attempt.
    EXPECT_EQ(config.settings().general.courseName, QStringLiteral("Physics 101"));
    EXPECT_EQ(child<QLineEdit>(SettingsTabId::General, "txtFake")->text(), QStringLiteral("Chemistry"));
}

// Runs every TEST_P above once per layout, giving two runs of each. A layout that isn't listed
// here is not tested.
INSTANTIATE_TEST_SUITE_P(Layouts, SettingsTabWindowTest,
                         ::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                         settingstest::layoutRowName);

} // namespace
