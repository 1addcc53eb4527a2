// The Settings And Preferences dialog as the instructor meets it: the real tab windows around the
// four real bodies over the four real models, driven by clicks and keys, in both layouts. The
// course file, the hand-back and the message boxes are the only things watched from outside.
#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/SaveFile.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/settings/GeneralTab.h"
#include "polling/settings/PollingSessionTab.h"
#include "polling/settings/RegistrationExportTab.h"
#include "polling/settings/ScoringTab.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/WebVotingSetup.h"
#include "polling/settings/widgets/SettingsBodies.h"
#include "polling/settings/widgets/SettingsTabBody.h"
#include "polling/settings/widgets/SettingsTabWindow.h"
#include "polling/settings/widgets/SettingsWindowsHost.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tests/support/WindowWaits.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using polling::SettingsDialog;
using polling::SettingsLayout;
using polling::SettingsTabId;

// This path and the next are relative to the course folder; the temporary course turns them into
// full ones.
const QString kConfig = QStringLiteral("SessionData/Config.csv");
const QString kWebVotingConfig = QStringLiteral("Resources/web_voting_config.ini");
const QString kShortRemoteText = QStringLiteral("Instructor's remote should be 8 characters long");
const QString kResetText = QStringLiteral("The location of the Zantavox command bar has been reset successfully.");

// Takes the place of the web voting set-up and only counts the requests, so that no further dialog
// opens during a test.
class SettingsDialogWindowsRecordingWebVotingSetup final : public polling::WebVotingSetup {
public:
    void showSetupDialog() override { ++shown; }
    int shown = 0;
};

// Part of the test names, so it keeps to letters and must differ between the layouts.
std::string settingsLayoutName(SettingsLayout layout)
{
    return layout == SettingsLayout::LargeFonts ? "LargeFonts" : "Normal";
}

std::string tabName(SettingsTabId tab)
{
    switch (tab) {
    case SettingsTabId::General:
        return "General";
    case SettingsTabId::RegistrationAndExport:
        return "RegistrationAndExport";
    case SettingsTabId::PollingSession:
        return "PollingSession";
    case SettingsTabId::Scoring:
        return "Scoring";
    }
    // Reached only by a value outside the four tabs. The switch has no default label, which lets
    // the compiler warn when a tab is added without a name here.
    return "";
}

// The frame's button that leads to a tab.
const char* tabButtonName(SettingsTabId tab)
{
    // The buttons have the same object names in every tab window, so a lookup must start from the
    // right window.
    switch (tab) {
    case SettingsTabId::General:
        return "CmdGeneral";
    case SettingsTabId::RegistrationAndExport:
        return "CmdRE";
    case SettingsTabId::PollingSession:
        return "CmdQP";
    case SettingsTabId::Scoring:
        return "CmdScores";
    }
    return "";
}

// The whole dialog over a new course (no Config.csv yet, the defaults in memory, as the bar's
// start leaves them), in the layout that the screen picks.
class RealSettingsDialog {
public:
    // Prepares the surroundings before the host is built: the help pages and their index on disk,
    // the help object over them, the screen's resolution and the default course settings. The
    // windows themselves are loaded in open(), so a test can still change settings or files
    // between construction and opening.
    explicit RealSettingsDialog(SettingsLayout layout) : layout_(layout)
    {
        const QDir dir(program.path());
        dir.mkpath(QStringLiteral("zantavox help"));
        dir.mkpath(QStringLiteral("Resources"));
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/index.html")), "<html>index</html>");
        // Collects one entry for each tab in each layout, of the form name=name.htm, below a
        // section heading. A page is written for every entry, so the help of any window can be
        // found whichever layout runs.
        QByteArray index = "[HelpIndex]\r\n";
        for (SettingsLayout each : {SettingsLayout::Normal, SettingsLayout::LargeFonts}) {
            for (SettingsTabId tab : SettingsDialog::kTabOrder) {
                const QString name = SettingsDialog::windowName(tab, each);
                testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/") + name + QStringLiteral(".htm")),
                                       "<html>topic</html>");
                index += name.toLatin1() + '=' + name.toLatin1() + ".htm\r\n";
            }
        }
        testsupport::writeFile(dir.filePath(QStringLiteral("Resources/helpmaster.ini")), index);
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(program.path()));
        // Only the large-font run changes the screen. The resolution and layout_ have to agree,
        // because window() looks the windows up by layout_ and would otherwise ask for a layout
        // that was not loaded.
        if (layout_ == SettingsLayout::LargeFonts)
            screen.setLogicalDpi(120);
        // Puts the defaults into memory without writing a file, so storedFile() is still empty
        // afterwards.
        config.setDefaultCourseSettings(bar);

        host = std::make_unique<polling::SettingsWindowsHost>(
            polling::SettingsWindowsHost::Services{
                .dialog = dialog,
                .screen = screen,
                .help = help.get(),
                .makeBody =
                    [this](SettingsTabId tab, SettingsLayout made, std::function<void()> openHelp, QWidget* parent) {
                        // The host asks for a body by tab and layout, and this ties it to the four
                        // models owned here. Tests can therefore compare what the windows show
                        // with what models and settings hold.
                        return polling::makeSettingsBody({.general = general,
                                                          .registrationAndExport = registrationExport,
                                                          .pollingSession = pollingSession,
                                                          .scoring = scoring},
                                                         clock, tab, made, std::move(openHelp), parent);
                    }},
            polling::SettingsWindowsHost::Hooks{});
    }
    // The windows are destroyed before any other member, while the models, dialog, help and screen
    // that they use still exist. The host is also the last member, so the order would survive
    // without this line but not a move of the declaration.
    ~RealSettingsDialog() { host.reset(); }
    // Several members hold references to each other and the lambdas hold this; a copy or a moved
    // object would go on pointing into the old one.
    Q_DISABLE_COPY_MOVE(RealSettingsDialog)

    // ShowSettingsAndPreferences: the four windows loaded and filled, the General tab shown.
    void open()
    {
        // Raised before the windows load. Tests check that leaving the dialog lowers it again and
        // that a failed store does not.
        bar.settingPreferences = true;
        host->loadPreferenceForms();
        host->showGeneralTab(layout_ == SettingsLayout::LargeFonts);
        polling::SettingsTabWindow* shown = window(SettingsTabId::General);
        // A failing ASSERT ends this function only; the calling test carries on with its next
        // line.
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(testsupport::waitForExposed(*shown));
        activate(*shown);
    }

    // The window manager's activation, which the offscreen platform does not always deliver.
    static void activate(QWidget& shown)
    {
        // Without an active window QApplication::focusWidget() is null, and the focus checks of
        // many tests would fail for a reason outside the dialog.
        QApplication::setActiveWindow(&shown);
        QCoreApplication::processEvents();
    }

    // Looks only in the layout of this run and may give null, which is why the callers check the
    // result.
    [[nodiscard]] polling::SettingsTabWindow* window(SettingsTabId tab) const { return host->window(tab, layout_); }

    template <class T = QWidget>
    [[nodiscard]] T* child(SettingsTabId tab, const QString& name) const
    {
        polling::SettingsTabWindow* shown = window(tab);
        T* found = shown ? shown->findChild<T*>(name) : nullptr;
        // Reports a missing control by name and returns null. clickOn and typeInto stop on null
        // with an ASSERT, so the name is already in the log by then.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <class T = QWidget>
    [[nodiscard]] T* child(SettingsTabId tab, const char* name) const
    {
        return child<T>(tab, QString::fromLatin1(name));
    }

    // The one tab window on the screen, or null.
    [[nodiscard]] polling::SettingsTabWindow* visibleTab() const
    {
        polling::SettingsTabWindow* found = nullptr;
        for (SettingsTabId tab : SettingsDialog::kTabOrder)
            if (polling::SettingsTabWindow* shown = window(tab); shown && shown->isVisible()) {
                // The loop does not stop at the first visible window, so a second one left on the
                // screen is reported wherever this function is used.
                EXPECT_EQ(found, nullptr) << "one tab window at a time";
                found = shown;
            }
        return found;
    }

    // A left click as the window system delivers it (the focus follows the press). Options are
    // hit on their round button, which every layout keeps at the left.
    static void clickOn(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        // A synthetic click would also be sent to a hidden control, which no user could hit.
        ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
        QPoint at = control->rect().center();
        // A stretched option can have its centre to the right of its text, where a click does
        // nothing. The point is moved to 8 pixels from the left, or to the middle of a narrower
        // control: a width of 10 gives 5.
        if (qobject_cast<QRadioButton*>(control))
            at.setX(qMin(8, control->width() / 2));
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    // Goes to a tab through the frame's tab button of the visible window.
    void goTo(SettingsTabId tab)
    {
        // The click goes to the window on the screen, since each tab window has its own row of tab
        // buttons. Asking for the tab already shown works too: its button is disabled, the click
        // changes nothing and the check below holds.
        polling::SettingsTabWindow* from = visibleTab();
        ASSERT_NE(from, nullptr);
        clickOn(from->findChild<QPushButton*>(QString::fromLatin1(tabButtonName(tab))));
        ASSERT_EQ(visibleTab(), window(tab));
        activate(*window(tab));
    }

    // Clicks into a box and types over its whole text.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        ASSERT_NE(box, nullptr);
        // The click moves the focus as a user would, so leaving the previous box runs that box's
        // checks.
        clickOn(box);
        box->selectAll();
        // Deleting the selection separately makes an empty text useful: nothing is typed
        // afterwards, and the box ends up empty.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // The tab is needed because the Set and Cancel buttons exist in every tab window under the
    // same names.
    void clickButton(SettingsTabId tab, const char* name) { clickOn(child<QPushButton>(tab, name)); }

    // An absent file and an empty one both give an empty array. Tests for which the difference
    // matters ask course.exists.
    [[nodiscard]] QByteArray storedFile() const { return course.exists(kConfig) ? course.read(kConfig) : QByteArray(); }

    [[nodiscard]] QString helpPageOpened() const
    {
        // Only the file name of the last page opened is returned, as the temporary folder before
        // it differs in each run. The result is empty if nothing was opened.
        return desktop.urls().isEmpty() ? QString() : QFileInfo(QUrl(desktop.urls().last()).toLocalFile()).fileName();
    }

    // Members are built in the order written here, and later ones refer to earlier ones: the open
    // course uses the temporary folder, config uses the open course, general uses config and the
    // flags, dialog uses all of the models. Moving a declaration up can bind it to something not
    // yet built.
    SettingsLayout layout_;
    QTemporaryDir program;
    testsupport::RecordingDesktop desktop;
    std::unique_ptr<foundation::ContextHelp> help;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    // Read at each write and not when config is built, so a test can make one store fail and let
    // the next succeed.
    bool saverFails = false;
    polling::CourseConfig config{{.versionMajor = 1, .versionMinor = 2, .versionRevision = 3},
                                 openCourse,
                                 [this](const QString& path, const foundation::DeviceWriter& writer) {
                                     // The failure comes back before the path is touched, so the
                                     // old file stays as it was, and the text is one that the test
                                     // can find again in the message box.
                                     if (saverFails)
                                         return foundation::FileResult::failure(QStringLiteral("No space left on device"));
                                     return foundation::saveWholeFile(path, writer);
                                 }};
    polling::PollState bar;
    // One set of flags shared by the General model and the dialog: clicks on letters change it in
    // the model, and the dialog passes it on when it closes.
    polling::SettingsFlags flags;
    foundation::ParameterTable parameters;
    testsupport::ScriptedMessageBoxes boxes;
    SettingsDialogWindowsRecordingWebVotingSetup webVotingSetup;
    int barMovedToTopLeft = 0;
    // Starts as true because the dialog can only clear it; a false start would hide whether that
    // happened.
    bool rosterMessageShown = true;
    int handBacks = 0;
    // A copy taken at the moment of the hand-back, as flags itself may change later. Empty means
    // that no hand-back has taken place.
    std::optional<polling::SettingsFlags> flagsAtHandBack;

    // The web voting file is looked for in the course's Resources folder, the installation
    // settings in the program's. Both are temporary, so no real installation is read.
    polling::GeneralTab general{{.flags = flags,
                                 .stored = config.settings(),
                                 .bar = bar,
                                 .course = openCourse,
                                 .boxes = boxes,
                                 .desktop = desktop,
                                 .webVotingSetup = webVotingSetup,
                                 .resourcesFolder = course.path(QStringLiteral("Resources")),
                                 .installationSettingsPath = QDir(program.path()).filePath(
                                     QStringLiteral("Resources/helpmaster.ini"))},
                                {.moveBarToTopLeft = [this] { ++barMovedToTopLeft; }, .removeFile = {}}};
    polling::PollingSessionTab pollingSession;
    polling::RegistrationExportTab registrationExport;
    polling::ScoringTab scoring;
    // The General model is handed over twice: as one of the four tabs and in the role of
    // sessionLocked. The hooks only record, so the tests see what the dialog asked for without a
    // command bar.
    SettingsDialog dialog{{.course = config, .bar = bar, .flags = flags, .parameters = parameters, .boxes = boxes},
                          {.general = general,
                           .registrationAndExport = registrationExport,
                           .pollingSession = pollingSession,
                           .scoring = scoring,
                           .sessionLocked = general},
                          {.applySettingsAndShowCommandBar =
                               [this] {
                                   // Counts every way out, storing or cancelling, so tests can
                                   // tell one hand-back from none or two.
                                   ++handBacks;
                                   flagsAtHandBack = flags;
                               },
                           .welcomeCourseName = [] { return QStringLiteral("Physics 101"); },
                           .satelliteMode = [] { return false; },
                           .clearRosterMessageShown = [this] { rosterMessageShown = false; }}};
    std::unique_ptr<polling::SettingsWindowsHost> host;
};

class SettingsDialogWindowsTest : public ::testing::TestWithParam<SettingsLayout> {
protected:
    // Built anew for each test, so no test sees the course folder, settings or windows of another.
    RealSettingsDialog d{GetParam()};
};

std::string layoutRowName(const ::testing::TestParamInfo<SettingsLayout>& row)
{
    return settingsLayoutName(row.param);
}

TEST_P(SettingsDialogWindowsTest, EditsAreKeptAcrossTabSwitchesAndStoredFromAThirdTab)
{
    d.open();
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtCourseName"),
                                 QStringLiteral("Chemistry 2"));
    // Option 1 of the first letter row stands for B: it is stored as "B" below, and as 1 in the
    // bar's baseFrequency.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::General, "optFreq1(1)"));
    d.goTo(SettingsTabId::Scoring);
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::Scoring, "txtPartPoints"), QStringLiteral("5"));
    d.goTo(SettingsTabId::RegistrationAndExport);
    RealSettingsDialog::clickOn(d.child(SettingsTabId::RegistrationAndExport, "OptCMS(5)"));
    // Returns to the first tab before storing, to show that the edits outlive the switches in the
    // window itself and not only in the stored result.
    d.goTo(SettingsTabId::General);
    EXPECT_EQ(d.child<QLineEdit>(SettingsTabId::General, "txtCourseName")->text(), QStringLiteral("Chemistry 2"));
    EXPECT_TRUE(d.child<QRadioButton>(SettingsTabId::General, "optFreq1(1)")->isChecked());
    d.goTo(SettingsTabId::PollingSession);
    // The chart type is stored as the option's number plus one, so option 1 becomes "2" in the
    // file.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optChartType(1)"));

    d.clickButton(SettingsTabId::PollingSession, "CmdCourse");

    EXPECT_EQ(d.visibleTab(), nullptr);
    EXPECT_EQ(d.handBacks, 1);
    ASSERT_TRUE(d.flagsAtHandBack);
    // Compares all the flags at once: stored for the course and so not for the session only, not
    // cancelled, and the letter moved away from the stored one.
    EXPECT_EQ(*d.flagsAtHandBack, (polling::SettingsFlags{.settingsForSessionOnly = false,
                                                          .settingsCancelled = false,
                                                          .frequencyChanged = true}));
    EXPECT_FALSE(d.bar.settingPreferences);
    EXPECT_EQ(d.bar.baseFrequency, 1);
    const QByteArray stored = d.storedFile();
    // One line for each edit, from all four tabs, although the button was pressed in only one of
    // them.
    for (const char* line : {"\"COURSENAME\",\"Chemistry 2\",\"\"\r\n", "\"FREQUENCY1\",\"B\",\"\"\r\n",
                             "\"PARTICIPATIONPOINTS\",\"5\",\"\"\r\n", "\"CMS\",\"MOODLE\",\"\"\r\n",
                             "\"CHARTTYPE\",\"2\",\"\"\r\n"})
        EXPECT_TRUE(stored.contains(line)) << line << "\n" << stored.constData();
    // The store has to reach three places: the file, the settings in memory and the parameter
    // table.
    EXPECT_EQ(d.config.settings().scoring.participationPoints, QStringLiteral("5"));
    EXPECT_EQ(d.parameters.getParameter(QStringLiteral("CMS"), {}), QStringLiteral("MOODLE"));
    EXPECT_TRUE(d.boxes.shown().isEmpty()) << d.boxes.texts().join(u'|').toStdString();
}

// The three ways out that cancel: the button, Escape, the window manager's close.
TEST_P(SettingsDialogWindowsTest, CancelStoresAndAppliesNothing)
{
    // Written but not loaded, so the file differs from the defaults in memory. Any store during a
    // cancel, even of unchanged settings, would alter these bytes.
    const QByteArray old = "\"COURSENAME\",\"Old name\",\"\"\r\n\"FREQUENCY1\",\"A\",\"\"\r\n";
    d.course.write(kConfig, old);
    // Raised beforehand to show that Cancel sets its own flag and leaves this one alone.
    d.flags.settingsForSessionOnly = true;
    const std::function<void(polling::SettingsTabWindow&)> ways[] = {
        [](polling::SettingsTabWindow& shown) {
            RealSettingsDialog::clickOn(shown.findChild<QPushButton*>(QStringLiteral("CmdCancel")));
        },
        [](polling::SettingsTabWindow& shown) { QTest::keyClick(&shown, Qt::Key_Escape); },
        [](polling::SettingsTabWindow& shown) { shown.close(); }};
    int round = 0;
    for (const auto& leave : ways) {
        SCOPED_TRACE(round);
        d.open();
        // Taken after opening, so the comparison below covers just what editing and leaving do.
        const polling::CourseSettings before = d.config.settings();
        RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtCourseName"),
                                     QStringLiteral("Chemistry"));
        // The fourth letter of the second row would move baseRoom away from 0 if it were applied.
        RealSettingsDialog::clickOn(d.child(SettingsTabId::General, "optFreq2(3)"));
        d.goTo(SettingsTabId::Scoring);
        RealSettingsDialog::clickOn(d.child(SettingsTabId::Scoring, "optPerf(1)"));

        // The dialog is left from Scoring although some edits were made in General, so Cancel has
        // to drop the edits of tabs that are not on the screen.
        leave(*d.window(SettingsTabId::Scoring));

        ++round;
        EXPECT_EQ(d.visibleTab(), nullptr);
        // The count adds up over the loop, so each way out must hand back exactly once: 1, then 2,
        // then 3.
        EXPECT_EQ(d.handBacks, round);
        EXPECT_EQ(d.storedFile(), old);
        EXPECT_EQ(d.config.settings(), before);
        EXPECT_EQ(d.bar.baseRoom, 0);
        EXPECT_EQ(d.parameters.count(), 0);
        EXPECT_FALSE(d.bar.settingPreferences);
        ASSERT_TRUE(d.flagsAtHandBack);
        EXPECT_TRUE(d.flagsAtHandBack->settingsCancelled);
        EXPECT_TRUE(d.flagsAtHandBack->settingsForSessionOnly) << "settings applied for this session stay";
        EXPECT_TRUE(d.rosterMessageShown);
        // Lowered so that the next way out has to raise it itself and cannot pass on the value
        // left by this one.
        d.flags.settingsCancelled = false;
    }
    EXPECT_TRUE(d.boxes.shown().isEmpty());
}

TEST_P(SettingsDialogWindowsTest, EachWindowDisablesTheButtonOfItsOwnTab)
{
    d.open();
    // Begins away from General, which open() already shows, so that each step is a real switch.
    for (SettingsTabId tab : {SettingsTabId::Scoring, SettingsTabId::PollingSession,
                              SettingsTabId::RegistrationAndExport, SettingsTabId::General}) {
        SCOPED_TRACE(tabName(tab));
        d.goTo(tab);
        polling::SettingsTabWindow* shown = d.window(tab);
        EXPECT_EQ(shown->objectName(), SettingsDialog::windowName(tab, GetParam()));
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Settings And Preferences"));
        testsupport::expectTitleBar(*shown, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
        // Exactly one of the four buttons is disabled, the one of the window's own tab.
        for (SettingsTabId target : SettingsDialog::kTabOrder)
            EXPECT_EQ(d.child<QPushButton>(tab, tabButtonName(target))->isEnabled(), target != tab)
                << tabName(target);
        // A click on the disabled button leaves the window where it is.
        RealSettingsDialog::clickOn(d.child(tab, tabButtonName(tab)));
        EXPECT_EQ(d.visibleTab(), shown);
    }
}

// Each tab window opens with the keyboard in the box the instructor types into first, its value
// selected so that typing replaces it; a tab without one has it on its first control, never on
// the row of tab buttons.
TEST_P(SettingsDialogWindowsTest, EachWindowOpensWithTheKeyboardInItsFirstBox)
{
    struct Row {
        SettingsTabId tab;
        const char* box; // none: the tab's first control
    };
    const Row rows[] = {{SettingsTabId::General, "txtCourseName"},
                        {SettingsTabId::Scoring, "txtPartPoints"},
                        {SettingsTabId::RegistrationAndExport, "TxtWebSecurity"},
                        {SettingsTabId::PollingSession, nullptr}};
    d.open();
    for (const Row& row : rows) {
        SCOPED_TRACE(tabName(row.tab));
        // General is already on the screen. Going to it again would click a tab button and so
        // would no longer test the focus as the opening left it.
        if (row.tab != SettingsTabId::General)
            d.goTo(row.tab);
        polling::SettingsTabWindow* shown = d.window(row.tab);
        ASSERT_NE(shown, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus must lie inside the body, which rules out the tab, Set and Cancel buttons of
        // the frame.
        EXPECT_TRUE(shown->body()->isAncestorOf(focus)) << focus->objectName().toStdString();
        if (row.box == nullptr)
            continue;
        auto* box = d.child<QLineEdit>(row.tab, row.box);
        EXPECT_EQ(focus, box);
        // The key is given to the window rather than to the box. A text of just "7" afterwards
        // shows both that the box had the keyboard and that its old value was selected.
        testsupport::typeIntoWindow(*shown, QStringLiteral("7"));
        EXPECT_EQ(box->text(), QStringLiteral("7"));
    }
}

// Coming back to a tab by its button gives its first box the keyboard again, as the first visit
// did: the tab button pressed to leave keeps it no more.
TEST_P(SettingsDialogWindowsTest, EveryVisitToATabGivesItsFirstBoxTheKeyboard)
{
    struct Visit {
        SettingsTabId tab;
        const char* box;
        const char* typed;
    };
    // Each visit types another digit, so a return shows whether the old text was replaced: the
    // second visit to Scoring must leave "3", where an unselected box would hold both 1 and 3.
    const Visit visits[] = {{SettingsTabId::Scoring, "txtPartPoints", "1"},
                            {SettingsTabId::General, "txtCourseName", "2"},
                            {SettingsTabId::Scoring, "txtPartPoints", "3"},
                            {SettingsTabId::RegistrationAndExport, "TxtWebSecurity", "4"},
                            {SettingsTabId::General, "txtCourseName", "5"},
                            {SettingsTabId::RegistrationAndExport, "TxtWebSecurity", "6"}};
    d.open();
    for (const Visit& visit : visits) {
        SCOPED_TRACE(tabName(visit.tab) + " " + visit.typed);
        d.goTo(visit.tab);
        auto* box = d.child<QLineEdit>(visit.tab, visit.box);
        EXPECT_EQ(QApplication::focusWidget(), box);
        testsupport::typeIntoWindow(*d.window(visit.tab), QString::fromLatin1(visit.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(visit.typed));
    }
}

// F1 in each tab's text box opens the help topic of that window and types nothing.
TEST_P(SettingsDialogWindowsTest, F1InATextBoxOpensTheWindowsHelp)
{
    struct Row {
        SettingsTabId tab;
        const char* box;
    };
    // General appears twice so that both of its boxes are tried; the second goTo then clicks a
    // disabled button and changes nothing.
    const Row rows[] = {{SettingsTabId::General, "txtCourseName"},
                        {SettingsTabId::General, "txtInstructorRemote"},
                        {SettingsTabId::RegistrationAndExport, "TxtWebSecurity"},
                        {SettingsTabId::Scoring, "txtPerfCorrect"}};
    d.open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        d.goTo(row.tab);
        auto* box = d.child<QLineEdit>(row.tab, row.box);
        RealSettingsDialog::clickOn(box);
        const QString before = box->text();
        // Counted before each key, as the list of opened pages grows over the rows; one key must
        // open exactly one page.
        const qsizetype opened = d.desktop.urls().size();
        QTest::keyClick(box, Qt::Key_F1);
        EXPECT_EQ(d.desktop.urls().size(), opened + 1);
        // The topic is named after the window in the layout that is running, so the same tab opens
        // another page in large fonts if its window name differs there.
        EXPECT_EQ(d.helpPageOpened(), SettingsDialog::windowName(row.tab, GetParam()) + QStringLiteral(".htm"));
        EXPECT_EQ(box->text(), before);
    }
    EXPECT_TRUE(d.boxes.shown().isEmpty()) << "F1 is no focus change";
}

TEST_P(SettingsDialogWindowsTest, TheInstructorRemoteCheckHoldsTheFocusAndCancelStillLeaves)
{
    d.open();
    auto* remote = d.child<QLineEdit>(SettingsTabId::General, "txtInstructorRemote");
    // Seven characters, one short of the eight that the check demands.
    RealSettingsDialog::typeInto(remote, QStringLiteral("1234567"));

    // An option, a tab button, both Set buttons: one message each, the focus stays, nothing acts.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::General, "optFreq1(2)"));
    // The click takes the focus from the box, which runs the check. The message appears once, the
    // focus returns to the box, and the option clicked is not selected.
    EXPECT_EQ(d.boxes.texts(), QStringList{kShortRemoteText});
    EXPECT_EQ(QApplication::focusWidget(), remote);
    EXPECT_FALSE(d.child<QRadioButton>(SettingsTabId::General, "optFreq1(2)")->isChecked());
    // One button that leaves the tab and the two that store: each has to fail in the same way
    // before its own action begins.
    for (const char* button : {"CmdScores", "CmdCourse", "CmdSession"}) {
        SCOPED_TRACE(button);
        const qsizetype before = d.boxes.shown().size();
        d.clickButton(SettingsTabId::General, button);
        // A message for losing the focus and another for the button would make two, so the count
        // must grow by exactly one.
        EXPECT_EQ(d.boxes.shown().size(), before + 1);
        EXPECT_EQ(d.boxes.shown().last().text, kShortRemoteText);
        EXPECT_EQ(d.visibleTab(), d.window(SettingsTabId::General));
        EXPECT_EQ(QApplication::focusWidget(), remote);
    }
    EXPECT_EQ(d.handBacks, 0);
    // CmdCourse was among the refused clicks, so a file here would mean that it had stored in
    // spite of the message.
    EXPECT_FALSE(d.course.exists(kConfig));

    // Cancel asks nothing and leaves.
    const qsizetype before = d.boxes.shown().size();
    d.clickButton(SettingsTabId::General, "CmdCancel");
    EXPECT_EQ(d.boxes.shown().size(), before);
    EXPECT_EQ(d.visibleTab(), nullptr);
    EXPECT_EQ(d.handBacks, 1);
    EXPECT_TRUE(d.flags.settingsCancelled);

    // Opened again: the stored remote (none) is back, and a valid one lets the focus go.
    d.open();
    // The pointer from the first opening is still in use: the windows are filled again at each
    // opening and not replaced by new ones.
    EXPECT_EQ(remote->text(), QString());
    RealSettingsDialog::typeInto(remote, QStringLiteral("0012abb9"));
    // Small letters are turned into capitals while typing: "0012abb9" becomes "0012ABB9".
    EXPECT_EQ(remote->text(), QStringLiteral("0012ABB9"));
    d.clickButton(SettingsTabId::General, "CmdSession");
    EXPECT_EQ(d.visibleTab(), nullptr);
    // CmdSession keeps the value in memory. The message count below is still the one from before
    // Cancel, so a full eight characters pass silently.
    EXPECT_EQ(d.config.settings().general.instructorRemote, QStringLiteral("0012ABB9"));
    EXPECT_EQ(d.boxes.shown().size(), before);
}

// --- FrequencyChanged ---

struct FrequencyRow {
    // The last part of the test name, so it must be unique among the rows.
    const char* name;
    // The first letter as it stands in the settings before the dialog opens.
    const char* stored1;
    // The option clicks, in order ("1:2" is optFreq1(2)).
    std::vector<const char*> clicks;
    // The expected flag once all the clicks are done, not whether anything was clicked.
    bool changed;
    const char* stored1After;
};

class FrequencyChangedSequences
    : public ::testing::TestWithParam<std::tuple<SettingsLayout, FrequencyRow>> {
protected:
    // Only the layout goes into the dialog; the row is read in the test.
    RealSettingsDialog d{std::get<0>(GetParam())};
};

TEST_P(FrequencyChangedSequences, TheFlagFollowsTheLettersAgainstTheStoredOnes)
{
    const FrequencyRow& row = std::get<1>(GetParam());
    // Has to be set before open(), which fills the tab from the settings.
    d.config.settings().general.frequency1 = QString::fromLatin1(row.stored1);
    d.open();
    for (const char* click : row.clicks) {
        // "1:2" splits into "1" and "2" and gives the object name optFreq1(2).
        const QStringList parts = QString::fromLatin1(click).split(u':');
        RealSettingsDialog::clickOn(
            d.child(SettingsTabId::General, QStringLiteral("optFreq%1(%2)").arg(parts.at(0), parts.at(1))));
    }
    // Checked once before leaving General and again at the hand-back, so that a tab switch or the
    // store that loses the flag is told apart from a click that sets it wrongly.
    EXPECT_EQ(d.flags.frequencyChanged, row.changed);
    // Stored from another tab: the flag reaches the hand-back as it was.
    d.goTo(SettingsTabId::Scoring);
    d.clickButton(SettingsTabId::Scoring, "CmdSession");
    ASSERT_TRUE(d.flagsAtHandBack);
    EXPECT_EQ(d.flagsAtHandBack->frequencyChanged, row.changed);
    EXPECT_EQ(d.config.settings().general.frequency1, QString::fromLatin1(row.stored1After));
    EXPECT_TRUE(d.boxes.shown().isEmpty());
}

// The options count from 0 for A, so "1:1" is B. The flag compares the end state and not the
// clicks: A to B and back to A gives false. It covers both rows: with the first on C, returning
// the second to A still gives true. Capitals do not matter: a stored "c" equals option 2, and is
// written back as "C".
const FrequencyRow kFrequencyRows[] = {
    {"NoClick", "A", {}, false, "A"},
    {"OtherLetter", "A", {"1:1"}, true, "B"},
    {"BackToTheStoredLetter", "A", {"1:1", "1:0"}, false, "A"},
    {"SecondRow", "A", {"2:3"}, true, "A"},
    {"SecondRowBackButFirstMoved", "A", {"1:2", "2:1", "2:0"}, true, "C"},
    {"StoredEUntouched", "E", {}, false, "E"},
    {"StoredEMovedToA", "E", {"1:0"}, true, "A"},
    {"StoredMixedCaseSame", "c", {"1:2"}, false, "C"},
};

// --- During a class ---

TEST_P(SettingsDialogWindowsTest, DuringAClassTheRefusalsComeInOrderAndTheOtherEditsApply)
{
    // The letter in the settings and the bar's baseFrequency of 1 both mean B, the state of a
    // class already running on that letter.
    d.config.settings().general.frequency1 = QStringLiteral("B");
    d.config.settings().general.instructorRemote = QStringLiteral("0012ABB9");
    d.bar.baseFrequency = 1;
    // Together these two mark a class in progress, during which letter and remote may not change.
    d.bar.continueSession = true;
    d.bar.continueSessionFromSp = true;
    d.open();
    RealSettingsDialog::clickOn(d.child(SettingsTabId::General, "optFreq1(3)"));
    // An empty remote passes the check in the box, as the switch of tabs right after shows. The
    // refusal therefore comes only when the settings are stored.
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtInstructorRemote"), QString());
    d.goTo(SettingsTabId::PollingSession);
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optGridDisplay(1)"));
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optChartType(1)"));

    d.clickButton(SettingsTabId::PollingSession, "CmdSession");

    // One message for each refused edit, the letter first and then the remote, both while the
    // dialog is being stored and not at the clicks.
    EXPECT_EQ(d.boxes.texts(), (QStringList{SettingsDialog::kFrequencyLockedText,
                                            SettingsDialog::kInstructorRemoteLockedText}));
    EXPECT_EQ(d.visibleTab(), nullptr);
    ASSERT_TRUE(d.flagsAtHandBack);
    // The click on option 3 had moved the letter, but after the refusal nothing has changed, so
    // the flag has to be down when the bar reads it.
    EXPECT_FALSE(d.flagsAtHandBack->frequencyChanged);
    EXPECT_TRUE(d.flagsAtHandBack->settingsForSessionOnly);
    const polling::CourseSettings& now = d.config.settings();
    EXPECT_EQ(now.general.frequency1, QStringLiteral("B"));
    EXPECT_EQ(d.bar.baseFrequency, 1);
    EXPECT_EQ(now.general.instructorRemote, QStringLiteral("0012ABB9"));
    // The refusals concern only their own two values; grid and chart edits from the same store are
    // applied.
    EXPECT_EQ(now.pollingSession.showGridText, QStringLiteral("TRUE"));
    EXPECT_EQ(now.pollingSession.chartTypeText, QStringLiteral("2"));
    EXPECT_EQ(d.parameters.getParameter(QStringLiteral("ChartType"), {}), QStringLiteral("2"));
    EXPECT_FALSE(d.course.exists(kConfig)) << "for this session only";

    // The tabs show the letters in use again at the next opening.
    d.open();
    // Not the D that was clicked before: the refused edit must not linger in the window.
    EXPECT_TRUE(d.child<QRadioButton>(SettingsTabId::General, "optFreq1(1)")->isChecked());
    EXPECT_EQ(d.child<QLineEdit>(SettingsTabId::General, "txtInstructorRemote")->text(), QStringLiteral("0012ABB9"));
}

// --- The rules during a fill ---

struct FillRow {
    const char* name;
    // Name and value of one line of the course file; all the other settings keep what the test
    // gives them.
    const char* key;
    const char* value;
    // What the windows show: option -> checked, control -> enabled, box -> text.
    std::vector<std::pair<const char*, bool>> checked;
    // The three lists may be left empty; only the controls named in them are checked.
    std::vector<std::pair<const char*, bool>> enabled;
    std::vector<std::pair<const char*, const char*>> texts;
    // The tab on which the controls of this row are found.
    SettingsTabId tab;
};

class RulesDuringAFill : public ::testing::TestWithParam<std::tuple<SettingsLayout, FillRow>> {
protected:
    RealSettingsDialog d{std::get<0>(GetParam())};
};

TEST_P(RulesDuringAFill, TheStoredValueSelectsAsAClickWould)
{
    const FillRow& row = std::get<1>(GetParam());
    // These three values give every row a state to start from, and its own line then replaces at
    // most one of them. GridShownWithChoices relies on that: it sets only the votes key and needs
    // the grid to be on already.
    d.config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
    d.config.settings().pollingSession.timerText = QStringLiteral("2");
    d.config.settings().scoring.performanceMaxPoints = QStringLiteral("7");
    // Goes through the parser for lines of the course file, in the same quoted form of three
    // fields, so the row's text is treated as if it had been read from disk.
    d.config.parseConfigLine(QStringLiteral("\"%1\",\"%2\",\"\"").arg(QString::fromLatin1(row.key),
                                                                      QString::fromLatin1(row.value)));
    d.open();
    // Nothing is clicked on the tab itself, so what is checked below comes from the fill alone.
    if (row.tab != SettingsTabId::General)
        d.goTo(row.tab);
    for (const auto& [name, checked] : row.checked)
        EXPECT_EQ(d.child<QRadioButton>(row.tab, name)->isChecked(), checked) << name;
    for (const auto& [name, enabled] : row.enabled)
        EXPECT_EQ(d.child(row.tab, name)->isEnabled(), enabled) << name;
    for (const auto& [name, text] : row.texts) {
        QWidget* control = d.child(row.tab, name);
        // The texts may belong to a line edit or to a list, and each has its own way to give the
        // text shown.
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(box->text(), QString::fromLatin1(text)) << name;
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            EXPECT_EQ(list->currentText(), QString::fromLatin1(text)) << name;
        }
    }
}

// Timer values count quarter minutes: 3 shows 00:45, and 4.9 is cut to 4 and shows 01:00. A value
// beyond the list, 17, falls to its first entry, 00:15, while 0 or an empty text means counting up
// and disables the list. With the grid hidden neither vote option is checked. A maximum of 0
// counts as a limit, but -1 and "abc" do not.
const FillRow kFillRows[] = {
    {"TimerCountsUp", "TIMER", "0",
     {{"optTimer(0)", true}, {"optTimer(1)", false}}, {{"CmbTimer", false}}, {{"CmbTimer", "00:30"}},
     SettingsTabId::PollingSession},
    {"TimerEmpty", "TIMER", "", {{"optTimer(0)", true}}, {{"CmbTimer", false}}, {}, SettingsTabId::PollingSession},
    {"TimerCountsDown", "TIMER", "3",
     {{"optTimer(1)", true}}, {{"CmbTimer", true}}, {{"CmbTimer", "00:45"}}, SettingsTabId::PollingSession},
    {"TimerFractional", "TIMER", "4.9", {{"optTimer(1)", true}}, {{"CmbTimer", true}}, {{"CmbTimer", "01:00"}},
     SettingsTabId::PollingSession},
    {"TimerOutOfRange", "TIMER", "17", {{"optTimer(1)", true}}, {{"CmbTimer", true}}, {{"CmbTimer", "00:15"}},
     SettingsTabId::PollingSession},
    {"GridHidden", "SHOWGRID", "FALSE",
     {{"optGridDisplay(0)", true}, {"optVoteDisplay(0)", false}, {"optVoteDisplay(1)", false}},
     {{"optVoteDisplay(0)", false}, {"optVoteDisplay(1)", false}}, {}, SettingsTabId::PollingSession},
    {"GridShownMixedCase", "SHOWGRID", "true",
     {{"optGridDisplay(1)", true}, {"optVoteDisplay(0)", true}},
     {{"optVoteDisplay(0)", true}, {"optVoteDisplay(1)", true}}, {}, SettingsTabId::PollingSession},
    {"GridShownWithChoices", "SHOWGRIDVOTES", "TRUE", {{"optVoteDisplay(1)", true}}, {{"optVoteDisplay(1)", true}},
     {}, SettingsTabId::PollingSession},
    {"NoMaximum", "PERFORMANCEMAXPOINTS", "-1", {{"optPerf(0)", true}, {"optPerf(1)", false}},
     {{"txtPerfMaxPoints", false}}, {{"txtPerfMaxPoints", ""}}, SettingsTabId::Scoring},
    {"MaximumZero", "PERFORMANCEMAXPOINTS", "0", {{"optPerf(1)", true}}, {{"txtPerfMaxPoints", true}},
     {{"txtPerfMaxPoints", "0"}}, SettingsTabId::Scoring},
    {"MaximumText", "PERFORMANCEMAXPOINTS", "abc", {{"optPerf(0)", true}}, {{"txtPerfMaxPoints", false}},
     {{"txtPerfMaxPoints", ""}}, SettingsTabId::Scoring},
    {"MaximumTwelve", "PERFORMANCEMAXPOINTS", "12", {{"optPerf(1)", true}}, {{"txtPerfMaxPoints", true}},
     {{"txtPerfMaxPoints", "12"}}, SettingsTabId::Scoring},
};

TEST_P(SettingsDialogWindowsTest, ClicksRunTheTimerAndGridRulesInTheWindow)
{
    d.open();
    d.goTo(SettingsTabId::PollingSession);
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optTimer(1)"));
    auto* list = d.child<QComboBox>(SettingsTabId::PollingSession, "CmbTimer");
    EXPECT_TRUE(list->isEnabled());
    // The keys that follow are meant for the list, and a user can press them without another
    // click.
    EXPECT_EQ(QApplication::focusWidget(), list) << "counting down takes the keyboard to the list";
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Two steps from the 00:30 that the list starts with, by way of 00:45. Four quarter minutes
    // are stored as "4" below.
    EXPECT_EQ(list->currentText(), QStringLiteral("01:00"));
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optGridDisplay(1)"));
    // Showing the grid selects the first vote option by itself, without a click on it.
    EXPECT_TRUE(d.child<QRadioButton>(SettingsTabId::PollingSession, "optVoteDisplay(0)")->isChecked());
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optVoteDisplay(1)"));
    d.clickButton(SettingsTabId::PollingSession, "CmdSession");
    const polling::CourseSettings& now = d.config.settings();
    EXPECT_EQ(now.pollingSession.timerText, QStringLiteral("4"));
    EXPECT_EQ(now.pollingSession.showGridText, QStringLiteral("TRUE"));
    EXPECT_EQ(now.pollingSession.showGridVotesText, QStringLiteral("TRUE"));

    d.open();
    d.goTo(SettingsTabId::PollingSession);
    // The windows are reused, so the list found at the first opening is still the one on the
    // screen.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optTimer(0)"));
    EXPECT_FALSE(list->isEnabled());
    // Disabling the list keeps its entry, so switching back to counting down would find 01:00
    // again.
    EXPECT_EQ(list->currentText(), QStringLiteral("01:00")) << "the entry is kept";
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optGridDisplay(0)"));
    // Hiding the grid both clears and disables the vote option that the first round had chosen and
    // stored.
    EXPECT_FALSE(d.child<QRadioButton>(SettingsTabId::PollingSession, "optVoteDisplay(1)")->isChecked());
    EXPECT_FALSE(d.child(SettingsTabId::PollingSession, "optVoteDisplay(1)")->isEnabled());
}

// --- The numeric filter and the maximum rule ---

TEST_P(SettingsDialogWindowsTest, ThePointBoxesTakeDigitsOneStopAndOneMinus)
{
    d.open();
    d.goTo(SettingsTabId::Scoring);
    auto* points = d.child<QLineEdit>(SettingsTabId::Scoring, "txtPartPoints");
    RealSettingsDialog::typeInto(points, QStringLiteral("a1-.2.-x"));
    // Key by key: a is refused, 1, minus, point and 2 are taken, then the second point, the second
    // minus and x are refused. The minus need not come first.
    EXPECT_EQ(points->text(), QStringLiteral("1-.2"));
    QTest::keyClick(points, Qt::Key_Backspace);
    QTest::keyClicks(points, QStringLiteral("5 9"));
    // Backspace leaves "1-.", after which 5 is taken, the blank refused and 9 taken.
    EXPECT_EQ(points->text(), QStringLiteral("1-.59"));

    // The maximum follows its option; a limit of 0 is kept as typed.
    auto* maximum = d.child<QLineEdit>(SettingsTabId::Scoring, "txtPerfMaxPoints");
    EXPECT_FALSE(maximum->isEnabled());
    // The option has to come before the typing, as a disabled box cannot be clicked into.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::Scoring, "optPerf(1)"));
    EXPECT_TRUE(maximum->isEnabled());
    RealSettingsDialog::typeInto(maximum, QStringLiteral("0"));
    d.clickButton(SettingsTabId::Scoring, "CmdSession");
    // The text is stored as typed, even where it does not read as a number.
    EXPECT_EQ(d.config.settings().scoring.participationPoints, QStringLiteral("1-.59"));
    EXPECT_EQ(d.config.settings().scoring.performanceMaxPoints, QStringLiteral("0"));

    d.open();
    d.goTo(SettingsTabId::Scoring);
    // A stored 0 has to come back as a limit of 0; taken for "none" it would check optPerf(0) and
    // empty the box.
    EXPECT_TRUE(d.child<QRadioButton>(SettingsTabId::Scoring, "optPerf(1)")->isChecked());
    EXPECT_EQ(maximum->text(), QStringLiteral("0"));
}

TEST_P(SettingsDialogWindowsTest, ResetForgetsTheWindowPositionsWithoutTheRemoteCheck)
{
    d.course.write(QStringLiteral("SCREENMASTER.INI"), "[frmCommand]\r\nTop=10\r\n");
    d.bar.continueSessionFromSp = true;
    d.open();
    // Two characters are too short, and most buttons would now bring the message about the remote.
    // The reset button must not, so its own text is the only one listed below.
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtInstructorRemote"),
                                 QStringLiteral("12"));

    d.clickButton(SettingsTabId::General, "cmdReset");

    // The positions are forgotten by removing the file from the course folder.
    EXPECT_FALSE(d.course.exists(QStringLiteral("SCREENMASTER.INI")));
    EXPECT_EQ(d.boxes.texts(), QStringList{kResetText});
    EXPECT_EQ(d.barMovedToTopLeft, 1);
    EXPECT_EQ(d.visibleTab(), d.window(SettingsTabId::General));

    // A second reset finds nothing to forget and says nothing.
    d.clickButton(SettingsTabId::General, "cmdReset");
    // The count includes the message of the first reset, so 1 means that the second was silent.
    EXPECT_EQ(d.boxes.shown().size(), 1);
}

TEST_P(SettingsDialogWindowsTest, TheSetUpButtonFollowsTheWebVotingInstallationAtEachActivation)
{
    d.open();
    auto* setup = d.child<QPushButton>(SettingsTabId::General, "cmdMobileSetup");
    // A new course has no web voting file, so the button starts disabled.
    EXPECT_FALSE(setup->isEnabled());

    d.course.write(kWebVotingConfig, "[WebVoting]\r\n");
    // The file appeared while General was on the screen. Going away and back activates the window
    // again, which is when the button is brought up to date.
    d.goTo(SettingsTabId::Scoring);
    d.goTo(SettingsTabId::General);
    EXPECT_TRUE(setup->isEnabled());
    d.course.write(kConfig, "\"COURSENAME\",\"P\",\"\"\r\n");
    d.clickButton(SettingsTabId::General, "cmdMobileSetup");
    EXPECT_EQ(d.webVotingSetup.shown, 1);

    // An ASSERT, because a file that stayed would make the last check fail for the wrong reason.
    ASSERT_TRUE(QFile::remove(d.course.path(kWebVotingConfig)));
    d.goTo(SettingsTabId::RegistrationAndExport);
    d.goTo(SettingsTabId::General);
    EXPECT_FALSE(setup->isEnabled());
}

// --- RosterMessageShown ---

enum class Closing { Course, Session, Cancel };

// Two layouts, four tabs and three buttons are combined in full, since the rule depends on the tab
// and the button together.
class RosterMessageShown
    : public ::testing::TestWithParam<std::tuple<SettingsLayout, SettingsTabId, Closing>> {
protected:
    RealSettingsDialog d{std::get<0>(GetParam())};
};

TEST_P(RosterMessageShown, IsClearedOnlyByTheSetButtonsOfTheRegistrationAndExportTab)
{
    const auto [layout, tab, closing] = GetParam();
    d.open();
    // A new dialog already shows General, so only the other tabs need a switch.
    if (tab != SettingsTabId::General)
        d.goTo(tab);
    const char* button = closing == Closing::Course ? "CmdCourse" : closing == Closing::Session ? "CmdSession" : "CmdCancel";
    d.clickButton(tab, button);
    EXPECT_EQ(d.visibleTab(), nullptr);
    // The mark starts as true and is cleared in one case only. Registration tab with CmdCourse:
    // !(true and true) gives false. The same tab with CmdCancel: !(true and false) gives true.
    EXPECT_EQ(d.rosterMessageShown, !(tab == SettingsTabId::RegistrationAndExport && closing != Closing::Cancel));
}

// --- The course file ---

std::string fixturePath(const char* name)
{
    // The folder comes in as a string literal from the build, so it is wrapped in a std::string
    // before the parts can be joined.
    return std::string(ZV_TEST_DATA_DIR) + "/settings/" + name;
}

QByteArray fixture(const char* name)
{
    QFile file(QString::fromStdString(fixturePath(name)));
    // A file that cannot be opened gives an empty array; the caller has to check for that before
    // it compares.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every tab changed by hand on a course that has no settings file yet; Set For Course writes the
// file of 30 lines that the fixture holds, worked out line by line.
TEST_P(SettingsDialogWindowsTest, SetForCourseOnANewCourseWritesTheGoldenFile)
{
    ASSERT_FALSE(d.course.exists(kConfig));
    d.open();
    // The quotes and the comma are there on purpose: both have a meaning in a CSV line, so the
    // name only survives if it is written with the right quoting.
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtCourseName"),
                                 QStringLiteral("Physics \"A\", Room 2"));
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::General, "txtInstructorRemote"),
                                 QStringLiteral("0012abb9"));
    for (const char* option : {"optMenu(1)", "optFreq1(2)", "optFreq2(1)", "OptFreq(3)"})
        RealSettingsDialog::clickOn(d.child(SettingsTabId::General, option));

    d.goTo(SettingsTabId::PollingSession);
    // The timer option must be clicked before the keys below, because it enables the list.
    for (const char* option : {"optQbox(0)", "optTimer(1)"})
        RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, option));
    // Sent straight to the list; two steps lead from 00:30 to 01:00.
    QTest::keyClick(d.child(SettingsTabId::PollingSession, "CmbTimer"), Qt::Key_Down);
    QTest::keyClick(d.child(SettingsTabId::PollingSession, "CmbTimer"), Qt::Key_Down);
    for (const char* option : {"optGridDisplay(1)", "optVoteDisplay(1)", "optChartType(1)"})
        RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, option));

    d.goTo(SettingsTabId::Scoring);
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::Scoring, "txtPartPoints"), QStringLiteral("2"));
    RealSettingsDialog::clickOn(d.child(SettingsTabId::Scoring, "optPart(3)"));
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::Scoring, "txtPerfAnyResponse"),
                                 QStringLiteral("0.5"));
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::Scoring, "txtPerfCorrect"), QStringLiteral("2"));
    // Enables the maximum box that the next line types into.
    RealSettingsDialog::clickOn(d.child(SettingsTabId::Scoring, "optPerf(1)"));
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::Scoring, "txtPerfMaxPoints"), QStringLiteral("10"));

    d.goTo(SettingsTabId::RegistrationAndExport);
    RealSettingsDialog::clickOn(d.child(SettingsTabId::RegistrationAndExport, "OptDisplayNames(0)"));
    RealSettingsDialog::clickOn(d.child(SettingsTabId::RegistrationAndExport, "OptCMS(5)"));
    // Again a comma and quotes, this time in a field of another tab.
    RealSettingsDialog::typeInto(d.child<QLineEdit>(SettingsTabId::RegistrationAndExport, "TxtWebSecurity"),
                                 QStringLiteral("abc,\"de\""));

    d.clickButton(SettingsTabId::RegistrationAndExport, "CmdCourse");

    EXPECT_TRUE(d.boxes.shown().isEmpty()) << d.boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(d.visibleTab(), nullptr);
    const QByteArray golden = fixture("config-set-for-course-new.csv");
    // Without this a missing fixture would show up as a wrong course file; the path in the message
    // tells where it was expected.
    ASSERT_FALSE(golden.isEmpty()) << fixturePath("config-set-for-course-new.csv");
    // Compared byte for byte, so line ends, order of the lines and quoting all count.
    EXPECT_EQ(d.storedFile(), golden) << d.storedFile().constData();
}

TEST_P(SettingsDialogWindowsTest, ASetForCourseThatCannotWriteKeepsTheFileAndTheDialogOpen)
{
    const QByteArray old = "\"COURSENAME\",\"Old name\",\"\"\r\n\"CHARTTYPE\",\"1\",\"\"\r\n";
    d.course.write(kConfig, old);
    // Brings memory in line with the file, so both hold chart type 1 and the checks below can tell
    // whether either has moved.
    d.config.loadCourseConfig();
    d.open();
    d.goTo(SettingsTabId::PollingSession);
    RealSettingsDialog::clickOn(d.child(SettingsTabId::PollingSession, "optChartType(1)"));
    // Raised only after the dialog is open and edited, so the store is the first thing to meet the
    // failure.
    d.saverFails = true;

    d.clickButton(SettingsTabId::PollingSession, "CmdCourse");

    EXPECT_EQ(d.storedFile(), old);
    ASSERT_EQ(d.boxes.shown().size(), 1);
    const platform::MessageRequest& box = d.boxes.shown().first();
    // The message must name the file in the platform's own notation, give the reason from the
    // writer and end with the dialog's fixed text.
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(d.config.configPath()))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("No space left on device")));
    EXPECT_TRUE(box.text.endsWith(SettingsDialog::kNotStoredText));
    EXPECT_EQ(d.visibleTab(), d.window(SettingsTabId::PollingSession)) << "the dialog stays open";
    EXPECT_TRUE(d.bar.settingPreferences);
    EXPECT_EQ(d.handBacks, 0);
    // A store that fails may not leave memory ahead of the file: settings and parameters stay as
    // they were, and the new choice lives only in the window.
    EXPECT_EQ(d.config.settings().pollingSession.chartTypeText, QStringLiteral("1"));
    EXPECT_EQ(d.parameters.count(), 0);
    EXPECT_TRUE(d.child<QRadioButton>(SettingsTabId::PollingSession, "optChartType(1)")->isChecked())
        << "the edit is still there for the next try";

    d.saverFails = false;
    // Pressed again with no new edit: the option kept in the window is enough for the second try
    // to store "2", and only now is there a hand-back.
    d.clickButton(SettingsTabId::PollingSession, "CmdCourse");
    EXPECT_EQ(d.visibleTab(), nullptr);
    EXPECT_TRUE(d.storedFile().contains("\"CHARTTYPE\",\"2\",\"\"\r\n"));
    EXPECT_EQ(d.handBacks, 1);
}

// --- The pictures ---

TEST_P(SettingsDialogWindowsTest, RenderEveryTabWindow)
{
    // These values and the web voting file below fill boxes and enable controls, so the pictures
    // show as much text as possible.
    d.config.settings().general.instructorRemote = QStringLiteral("0012ABB9");
    d.config.settings().pollingSession.showGridText = QStringLiteral("TRUE");
    d.config.settings().pollingSession.timerText = QStringLiteral("4");
    d.config.settings().scoring.performanceMaxPoints = QStringLiteral("10");
    d.course.write(kWebVotingConfig, "[WebVoting]\r\n");
    d.open();
    for (SettingsTabId tab : {SettingsTabId::General, SettingsTabId::RegistrationAndExport,
                              SettingsTabId::PollingSession, SettingsTabId::Scoring}) {
        SCOPED_TRACE(tabName(tab));
        if (tab != SettingsTabId::General)
            d.goTo(tab);
        polling::SettingsTabWindow* shown = d.window(tab);
        polling::SettingsTabBody* body = shown->body();
        // Checked before the sizes are read, as every later line in the loop uses the body.
        ASSERT_NE(body, nullptr);
        // The frame is as wide as its widest row and no body is squeezed.
        EXPECT_GE(body->width(), body->minimumSizeHint().width());
        EXPECT_GE(body->height(), body->minimumSizeHint().height());
        // The window may exceed the wider of its body and its own minimum by 40 pixels at most, so
        // a frame much wider than its content fails.
        EXPECT_LE(shown->width(), qMax(body->width(), shown->minimumSizeHint().width()) + 40);
        for (const char* name : {"CmdGeneral", "CmdRE", "CmdQP", "CmdScores", "CmdCourse", "CmdSession", "CmdCancel"}) {
            auto* button = d.child<QPushButton>(tab, name);
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
            // Window and body are built separately, so a difference in text size between them
            // would otherwise go unnoticed until someone looks at the pictures.
            EXPECT_DOUBLE_EQ(button->font().pointSizeF(), body->font().pointSizeF()) << name << ": the frame's font";
        }
        testsupport::saveRender(*shown, QStringLiteral("settings-") + shown->objectName() + QStringLiteral(".png"));
    }
}

// Each test of this suite runs twice, and the suffix tells which layout failed.
INSTANTIATE_TEST_SUITE_P(Layouts, SettingsDialogWindowsTest,
                         ::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts), layoutRowName);

// One template serves both kinds of rows, as it needs nothing from them but a member called name.
template <class Row>
std::string layoutAndRowName(const ::testing::TestParamInfo<std::tuple<SettingsLayout, Row>>& info)
{
    // Gives names such as LargeFonts_NoClick.
    return settingsLayoutName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

// Eight rows in two layouts make 16 tests.
INSTANTIATE_TEST_SUITE_P(Rows, FrequencyChangedSequences,
                         ::testing::Combine(::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                                            ::testing::ValuesIn(kFrequencyRows)),
                         layoutAndRowName<FrequencyRow>);

// Twelve rows in two layouts make 24 tests.
INSTANTIATE_TEST_SUITE_P(Rows, RulesDuringAFill,
                         ::testing::Combine(::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                                            ::testing::ValuesIn(kFillRows)),
                         layoutAndRowName<FillRow>);

INSTANTIATE_TEST_SUITE_P(
    Rows, RosterMessageShown,
    ::testing::Combine(::testing::Values(SettingsLayout::Normal, SettingsLayout::LargeFonts),
                       ::testing::Values(SettingsTabId::General, SettingsTabId::RegistrationAndExport,
                                         SettingsTabId::PollingSession, SettingsTabId::Scoring),
                       ::testing::Values(Closing::Course, Closing::Session, Closing::Cancel)),
    [](const ::testing::TestParamInfo<std::tuple<SettingsLayout, SettingsTabId, Closing>>& row) {
        const Closing closing = std::get<2>(row.param);
        // The three parts together keep all 24 names apart, for example Normal_Scoring_Cancel.
        return settingsLayoutName(std::get<0>(row.param)) + "_" + tabName(std::get<1>(row.param)) + "_" +
               (closing == Closing::Course ? "Course" : closing == Closing::Session ? "Session" : "Cancel");
    });

} // namespace
