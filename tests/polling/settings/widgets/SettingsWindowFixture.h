/*
 * Builds the surroundings for widget tests of the settings dialog: a temporary program folder with
 * help pages, a screen that leads to the layout under test, a SettingsDialog over fake tab models,
 * and a SettingsWindowsHost whose tab windows get fake bodies. The constructor writes the files
 * and wires the host; a test then calls open() and reaches the widgets through window() and
 * child(). What happens on the way is recorded in members such as journal, loadedWindows and
 * handBacks, and tests check those instead of looking inside the host.
 */
#pragma once

#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "polling/model/PollState.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/widgets/SettingsTabWindow.h"
#include "polling/settings/widgets/SettingsWindowsHost.h"
#include "tests/polling/settings/FakeSettingsTabs.h"
#include "tests/polling/settings/widgets/FakeSettingsBody.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace settingstest {

// Selecting everything first makes the first character replace the old text, so the box ends with
// exactly the given text. Each character goes in as a key press with key code 0, because the line
// edit inserts the event's text. An empty text sends no press and leaves the old content in place,
// merely selected.
inline void type(QLineEdit* box, const QString& text)
{
    box->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

inline std::string layoutName(polling::SettingsLayout layout)
{
    return layout == polling::SettingsLayout::LargeFonts ? "LargeFonts" : "Normal";
}

// Gives the parameterized runs readable names. GoogleTest accepts only letters, digits and
// underscores here, and the names must differ between rows.
inline std::string layoutRowName(const ::testing::TestParamInfo<polling::SettingsLayout>& row)
{
    return layoutName(row.param);
}

// The dialog over fake tab models and fake bodies, with real tab windows, in the layout of the
// test's parameter: the screen is one that picks that layout.
class SettingsWindowFixture : public ::testing::TestWithParam<polling::SettingsLayout> {
protected:
    // The help files, the screen and the course settings are all prepared before the host is built
    // at the end, so nothing the host or its bodies ask for can be half ready.
    SettingsWindowFixture()
    {
        const QDir dir(program.path());
        dir.mkpath(QStringLiteral("zantavox help"));
        dir.mkpath(QStringLiteral("Resources"));
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/index.html")), "<html>index</html>");
        // Collects one line per tab and layout, in the form name=name.htm, under a single section.
        // Each name also gets its own page on disk, so a help request can be told apart by the
        // file it opens.
        QByteArray index = "[HelpIndex]\r\n";
        for (polling::SettingsLayout layout : {polling::SettingsLayout::Normal, polling::SettingsLayout::LargeFonts}) {
            for (polling::SettingsTabId tab : polling::SettingsDialog::kTabOrder) {
                const QString name = polling::SettingsDialog::windowName(tab, layout);
                testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/") + name + QStringLiteral(".htm")),
                                       "<html>topic</html>");
                index += name.toLatin1() + '=' + name.toLatin1() + ".htm\r\n";
            }
        }
        testsupport::writeFile(dir.filePath(QStringLiteral("Resources/helpmaster.ini")), index);
        // Built after the index and the pages are written, so it makes no difference whether the
        // help reads them now or at the first request.
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(program.path()));
        if (layout() == polling::SettingsLayout::LargeFonts)
            screen.setLogicalDpi(120);

        // The defaults come first because the course name set next must survive them. "Old name"
        // differs from the "Physics 101" that the dialog's welcomeCourseName hook returns, so a
        // test can see which of the two a box shows.
        config.setDefaultCourseSettings(bar);
        config.settings().general.courseName = QStringLiteral("Old name");
        // The two window hooks keep loadedWindows in step with the host: a load stores the unload
        // function under the window's name, and an unload erases that entry.
        host = std::make_unique<polling::SettingsWindowsHost>(
            polling::SettingsWindowsHost::Services{
                .dialog = dialog,
                .screen = screen,
                .help = help.get(),
                .makeBody =
                    [this](polling::SettingsTabId tab, polling::SettingsLayout layout, std::function<void()> openHelp,
                           QWidget* parent) -> polling::SettingsTabBody* {
                        // One entry per body, written when the host asks for it, so the journal
                        // shows how many were made and in what order. The "body " prefix separates
                        // these entries from others in the same journal.
                        journal << QStringLiteral("body ") + polling::SettingsDialog::windowName(tab, layout);
                        // Looking up checks[tab] adds a default entry when the test has set none,
                        // so a test must fill in its checks before the window loads.
                        return new FakeSettingsBody(tabs.model(tab), layout, std::move(openHelp), checks[tab], parent);
                    }},
            polling::SettingsWindowsHost::Hooks{
                .windowLoaded = [this](const QString& name,
                                       std::function<void()> unload) { loadedWindows[name] = std::move(unload); },
                .windowUnloaded = [this](const QString& name) { loadedWindows.erase(name); }});
    }
    // The host goes first because its hooks write to loadedWindows and its services refer to the
    // dialog, the screen and the help, which must all still exist while windows are being
    // unloaded.
    ~SettingsWindowFixture() override { host.reset(); }

    [[nodiscard]] polling::SettingsLayout layout() const { return GetParam(); }

    // ShowSettingsAndPreferences as the welcome window runs it.
    void open()
    {
        // Set before the forms load, so that loading and showing already see the state of a user
        // who is setting preferences.
        bar.settingPreferences = true;
        host->loadPreferenceForms();
        host->showGeneralTab(layout() == polling::SettingsLayout::LargeFonts);
    }

    polling::SettingsTabWindow* window(polling::SettingsTabId tab) { return host->window(tab, layout()); }

    // Returns null both when the tab's window is not loaded and when it has no child of that type
    // and name. Callers that dereference the result rely on the window being open.
    template <class T = QWidget>
    T* child(polling::SettingsTabId tab, const char* name)
    {
        polling::SettingsTabWindow* shown = window(tab);
        return shown ? shown->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // The one tab window on the screen, or null.
    [[nodiscard]] polling::SettingsTabWindow* visibleTab() const
    {
        // Looks through both layouts, not just the one under test, so a window wrongly shown in
        // the other layout is found too.
        polling::SettingsTabWindow* found = nullptr;
        for (polling::SettingsLayout layout : {polling::SettingsLayout::Normal, polling::SettingsLayout::LargeFonts})
            for (polling::SettingsTabId tab : polling::SettingsDialog::kTabOrder)
                if (polling::SettingsTabWindow* shown = host->window(tab, layout); shown && shown->isVisible()) {
                    // A second visible window fails the test without stopping it; the last one
                    // found is then returned.
                    EXPECT_EQ(found, nullptr) << "one tab window at a time";
                    found = shown;
                }
        return found;
    }

    // Only the file name of the latest opened address, such as "index.html"; empty when nothing
    // has been opened.
    [[nodiscard]] QString helpPageOpened() const
    {
        return desktop.urls().isEmpty() ? QString() : QFileInfo(QUrl(desktop.urls().last()).toLocalFile()).fileName();
    }

    // Members are constructed from top to bottom and depend on that: course comes before
    // openCourse, openCourse before config, journal and flags before tabs, and all of them before
    // dialog. Moving one below its user would pass on an object that does not exist yet.
    QTemporaryDir program;
    testsupport::RecordingDesktop desktop;
    std::unique_ptr<foundation::ContextHelp> help;
    testsupport::FixedScreen screen;
    testsupport::TempCourse course;
    foundation::OpenCourse openCourse{course.folder()};
    polling::CourseConfig config{{}, openCourse};
    polling::PollState bar;
    polling::SettingsFlags flags;
    foundation::ParameterTable parameters;
    testsupport::ScriptedMessageBoxes boxes;
    QStringList journal;
    FakeTabs tabs{journal, flags};
    std::map<polling::SettingsTabId, FakeSettingsBody::Checks> checks;
    std::map<QString, std::function<void()>> loadedWindows;
    int handBacks = 0;
    // Empty until the first hand-back. It holds a copy, so changes made to flags afterwards do not
    // alter what a test compares.
    std::optional<polling::SettingsFlags> flagsAtHandBack;
    // The locked-session model is the same fake as the general tab's, so calls to either end up in
    // one place. The last two hooks are left empty.
    polling::SettingsDialog dialog{{.course = config, .bar = bar, .flags = flags, .parameters = parameters, .boxes = boxes},
                                   {.general = tabs.general,
                                    .registrationAndExport = tabs.registrationAndExport,
                                    .pollingSession = tabs.pollingSession,
                                    .scoring = tabs.scoring,
                                    .sessionLocked = tabs.general},
                                   {.applySettingsAndShowCommandBar =
                                        [this] {
                                            ++handBacks;
                                            flagsAtHandBack = flags;
                                        },
                                    .welcomeCourseName = [] { return QStringLiteral("Physics 101"); },
                                    .satelliteMode = {},
                                    .clearRosterMessageShown = {}}};
    std::unique_ptr<polling::SettingsWindowsHost> host;
};

} // namespace settingstest
