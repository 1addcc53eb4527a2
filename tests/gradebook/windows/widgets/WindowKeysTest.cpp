// The keys of the gradebook's list and edit windows where their own rules name none: Escape
// answers Cancel or closes a window without one, Enter in a one-line box presses the button that
// acts on it.
#include "gradebook/windows/widgets/GhostRemoteSearchDialog.h"
#include "gradebook/windows/widgets/GhostRemoteWindow.h"
#include "gradebook/windows/widgets/HistogramWindow.h"
#include "gradebook/windows/widgets/SetScoresDialog.h"
#include "gradebook/windows/widgets/StudentClickersDialog.h"
#include "gradebook/windows/widgets/UnregisteredStudentsWindow.h"

#include "tests/gradebook/windows/GhostRemoteFixture.h"
#include "tests/gradebook/windows/SetScoresFixture.h"
#include "tests/gradebook/windows/StudentClickersFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingProcesses.h"
#include "tests/support/WidgetInput.h"

#include "foundation/ContextHelp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The seams every window of the table needs.
struct KeysSeams {
    testsupport::RecordingDesktop desktop;
    testsupport::RecordingProcesses processes;
    testsupport::FixedScreen screen;
    testsupport::FakeClock clock;
    // Built from desktop, which therefore has to be declared above it.
    foundation::ContextHelp help{desktop, foundation::HelpFolders{}};
    QIcon icon{QPixmap(16, 16)};
};

// Returns false for a missing widget instead of crashing, so that a journey can report it in
// words. The focus is set first, so that the key arrives at a widget in use, as it would from a
// keyboard. Whatever pressKey() returns is dropped; the journeys judge by the state of the window
// afterwards.
bool press(QWidget* widget, int key)
{
    if (widget == nullptr)
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    (void)testsupport::pressKey(widget, key);
    return true;
}

// Gives null, without a recorded failure, when no child has that name and type; the callers turn
// this into an outcome or leave it to press().
template <typename T = QWidget>
T* childOf(QWidget& window, const char* name)
{
    return window.findChild<T*>(QString::fromLatin1(name));
}

// One key in one window: what it did, in words, for the table to compare.
struct KeyRow {
    const char* name;
    // Called from the test body, so windows are created when the row runs and not while the table
    // is being built. Every journey sets up its own fixture and seams, so rows don't influence one
    // another.
    std::function<QString()> journey;
    const char* outcome;
};

class WindowKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(WindowKeys, DoTheDesktopsThing)
{
    // Both sides become std::string, so the characters are compared, not pointers, and a mismatch
    // prints the two sentences readably.
    EXPECT_EQ(GetParam().journey().toStdString(), std::string(GetParam().outcome));
}

QString remotesWindowEscape(int ghosts)
{
    gradebooktest::GhostFixture f;
    KeysSeams seams;
    f.state.course.sessionCount = 3;
    // Row i gets remote #A00000 + i and total 37 + i, so two ghosts are #A00000 with 37 and
    // #A00001 with 38. The remote is formatted in base 16 and then raised to capitals.
    for (int i = 0; i < ghosts; ++i)
        f.addRow(QStringLiteral("#%1").arg(0xA00000 + i, 0, 16).toUpper(), 37 + i);
    gradebook::GhostRemoteWindow window(f.services(), seams.help, seams.screen, seams.icon, nullptr);
    window.show();
    // An empty list has no ID box to press the key in, so the window itself gets it; otherwise the
    // key starts in the first row's box and has to take effect from there.
    QWidget* target = ghosts > 0 ? childOf(window, "TxtRemoteID(0)") : static_cast<QWidget*>(&window);
    if (!press(target, Qt::Key_Escape))
        return QStringLiteral("no box");
    return window.isVisible() ? QStringLiteral("stays open") : QStringLiteral("closed");
}

QString studentsWindowEscape()
{
    gradebooktest::GhostFixture f;
    KeysSeams seams;
    // Fills entry 0, so that the window has a row whose box is TxtLastName(0).
    f.state.unregisteredStudents.entries[0] = {QStringLiteral("Last"), QStringLiteral("First"), QStringLiteral("S1"), 0,
                                               QString(), 0};
    // The window sets this flag when it is closed as the user would close it. A hidden window
    // looks the same from outside, so the flag is what separates the two outcomes. It is declared
    // before the window that uses it.
    bool closedByUser = false;
    gradebook::UnregisteredStudentsWindow window({f.state.unregisteredStudents, f.state.context.courseFolder, f.boxes,
                                                  f.state.busy},
                                                 closedByUser, seams.help, seams.screen, seams.icon);
    window.loadData();
    window.show();
    if (!press(childOf(window, "TxtLastName(0)"), Qt::Key_Escape))
        return QStringLiteral("no box");
    if (window.isVisible())
        return QStringLiteral("stays open");
    return closedByUser ? QStringLiteral("closed as by its close box") : QStringLiteral("hidden as by its tab");
}

// Advanced Search over remotes whose totals are 37, 38 and 39: 38 typed into "Total Points =".
QString searchKey(int key)
{
    gradebooktest::GhostFixture f;
    KeysSeams seams;
    f.state.course.sessionCount = 3;
    for (int i = 0; i < 3; ++i)
        f.addRow(QStringLiteral("#%1").arg(0xA00000 + i, 0, 16).toUpper(), 37 + i);
    // This window is never shown. It supplies the page that the search dialog works on, and the
    // ticks are read from that page's list afterwards.
    gradebook::GhostRemoteWindow remotes(f.services(), seams.help, seams.screen, seams.icon, nullptr);
    gradebook::GhostRemoteSearchDialog search(remotes.page(), seams.help, seams.screen, seams.icon);
    search.show();
    auto* total = childOf<QLineEdit>(search, "txtTotal");
    if (total == nullptr)
        return QStringLiteral("no box");
    total->setText(QStringLiteral("38"));
    (void)press(total, key);
    // Enter runs the search, and 38 fits only the second row, 37 + 1, so A00001 is ticked. After
    // Escape the joined list is empty and the sentence ends right after "ticked: ".
    return QStringLiteral("%1, ticked: %2")
        .arg(search.isVisible() ? QStringLiteral("stays open") : QStringLiteral("closed"),
             remotes.page().list().tickedRemotes().join(u','));
}

QString newClickerEnter()
{
    gradebooktest::StudentClickersFixture fx;
    KeysSeams seams;
    gradebook::GradebookServices services{fx.boxes,    seams.desktop, seams.processes, seams.screen,
                                          seams.clock, seams.help,    fx.progress};
    gradebook::StudentClickersDialog dialog(fx.state, services, fx.grid,
                                            gradebook::StudentClickersInput{1, QStringLiteral("S002"),
                                                                            QStringLiteral("Unregistered")},
                                            seams.icon);
    dialog.show();
    auto* box = childOf<QLineEdit>(dialog, "TxtNewClickerId");
    if (box == nullptr)
        return QStringLiteral("no box");
    // The same ID that the dialog's own test adds by clicking CmdAdd, so Enter has to leave the
    // same file behind as that click.
    box->setText(QStringLiteral("ab12cd74"));
    (void)press(box, Qt::Key_Return);
    // The file has to match the fixture completely; any other content counts as nothing added.
    const bool stored = fx.course.read(gradebooktest::kRemoteIds) ==
                        gradebooktest::clickersFixture(QStringLiteral("RemoteID.added.csv"));
    return QStringLiteral("%1, %2").arg(dialog.isVisible() ? QStringLiteral("stays open") : QStringLiteral("closed"),
                                        stored ? QStringLiteral("clicker added") : QStringLiteral("nothing added"));
}

QString setScoresEscape()
{
    gradebooktest::SetScoresFixture f;
    KeysSeams seams;
    gradebook::GradebookServices services{f.boxes,     seams.desktop, seams.processes, seams.screen,
                                          seams.clock, seams.help,    f.progress};
    // The order matters: the log has to exist before the course is loaded, and the course has to
    // be loaded before columnOf() can find the column of that log.
    f.writeLog(gradebooktest::kLog, gradebooktest::twoQuestionLog());
    f.loadCourse();
    gradebook::SetScoresDialog dialog(f.state, services, f.grid, gradebook::MainLayout::Normal, seams.icon);
    if (!dialog.openSession(f.columnOf(gradebooktest::kLog), gradebooktest::kLog))
        return QStringLiteral("not opened");
    (void)press(childOf(dialog, "txtMinResponses"), Qt::Key_Escape);
    // Visibility can't tell a cancel from a mere hide, so the model is asked too: after a cancel
    // it is back at NotLoaded.
    const bool cancelled = dialog.model().state() == gradebook::SetScoresState::NotLoaded;
    return QStringLiteral("%1, %2").arg(dialog.isVisible() ? QStringLiteral("stays open") : QStringLiteral("closed"),
                                        cancelled ? QStringLiteral("cancelled") : QStringLiteral("still set up"));
}

QString histogramEscape()
{
    KeysSeams seams;
    // The folder and the chart in it are deleted when this object goes out of scope, so the
    // journey leaves nothing on disk.
    QTemporaryDir folder;
    const QString chart = folder.filePath(QStringLiteral("chart.png"));
    QPixmap picture(40, 30);
    picture.fill(Qt::darkGreen);
    // A failed setup step returns a sentence of its own, which matches no expected outcome and so
    // can't pass for a result of the key.
    if (!picture.save(chart))
        return QStringLiteral("no chart");
    gradebook::HistogramWindow window(seams.screen, seams.icon);
    if (!window.showPicture(chart))
        return QStringLiteral("not shown");
    (void)testsupport::pressKey(&window, Qt::Key_Escape);
    return window.isVisible() ? QStringLiteral("stays open") : QStringLiteral("closed");
}

// GoogleTest wants the generated names to be unique and made of letters, digits or underscores.
// Journeys with a parameter are wrapped in a lambda that fixes it; the others are passed as plain
// functions. A new row's outcome has to repeat the journey's sentence exactly, including trailing
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Sweep, WindowKeys,
    ::testing::Values(
        KeyRow{"UnregisteredRemotesEmptyEscape", [] { return remotesWindowEscape(0); }, "closed"},
        KeyRow{"UnregisteredRemotesEscape", [] { return remotesWindowEscape(2); }, "closed"},
        KeyRow{"UnregisteredStudentsEscape", studentsWindowEscape, "closed as by its close box"},
        KeyRow{"AdvancedSearchEnter", [] { return searchKey(Qt::Key_Return); }, "closed, ticked: A00001"},
        KeyRow{"AdvancedSearchEscape", [] { return searchKey(Qt::Key_Escape); }, "closed, ticked: "},
        KeyRow{"StudentClickersEnterInNewClicker", newClickerEnter, "closed, clicker added"},
        KeyRow{"SetScoresEscape", setScoresEscape, "closed, cancelled"},
        KeyRow{"HistogramEscape", histogramEscape, "closed"}),
    rowName<KeyRow>);

} // namespace
