/*
 * Drives the widgets that a grade export asks its questions with: the column choice, the filter
 * options, the save dialog, and the frames of these and of the duplicate-ID dialog. The tests
 * reach inner widgets by object name, click or type, and then read the answer back from the
 * window, so object names and captions are pinned along with behaviour. A window opened with
 * show() returns at once and is driven directly. One run through exec() or askSaveAsPath() blocks,
 * so its button press has to be queued before the call. The save tests share a temporary course
 * folder and scripted message boxes through their fixture.
 */
#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/widgets/DuplicateIdsDialog.h"
#include "gradebook/reports_export/widgets/ExportColumnsWindow.h"
#include "gradebook/reports_export/widgets/ExportFilterWindow.h"
#include "gradebook/reports_export/widgets/GeneralExportWindows.h"
#include "gradebook/reports_export/widgets/SaveAsDialog.h"

#include "foundation/ContextHelp.h"

#include "tests/support/FirstFocus.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tests/support/TitleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using gradebook::ExportColumnOptions;
using gradebook::ExportColumnsChoice;
using gradebook::ExportColumnsWindow;
using gradebook::ExportFilterWindow;
using gradebook::SaveAsDialog;
using platform::MsgAnswer;

namespace {

// The check is non-fatal and a null result is still handed back, so a test that must stop at a
// missing widget needs its own ASSERT, as the hidden folder test has for its tree.
template <typename T>
T* child(const QWidget& parent, const QString& name)
{
    // findChild searches the whole subtree and matches type as well as name, so a widget nested in
    // a frame is found, while one of another class under that name counts as missing.
    T* found = parent.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Presses `button` of the modal dialog once it shows, so that exec() returns; a test that
// would wait for a dialog that never came fails rather than hangs.
void pressWhenModal(const QString& button)
{
    // A zero timer fires only when an event loop runs, here the nested one of the blocking call,
    // so this must be called before exec(). The name is captured by value because this function
    // has returned by then.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT leaves only this lambda, not the test that queued it.
        ASSERT_NE(modal, nullptr);
        auto* push = modal->findChild<QPushButton*>(button);
        ASSERT_NE(push, nullptr);
        push->click();
    });
}

// --- frmAdvanceExportCSV ---------------------------------------------------------------------

TEST(ExportColumnsWindow, OpensWithItsTextsAndDefaultBoxes)
{
    ExportColumnsWindow window;
    window.show();
    EXPECT_EQ(window.objectName(), QStringLiteral("frmAdvanceExportCSV"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Select Export Options"));
    EXPECT_EQ(window.columns(), ExportColumnOptions{});
    // Three captions occur twice, once for the single sessions and once for the combined results,
    // so only the object name tells those boxes apart.
    const std::pair<const char*, const char*> captions[] = {
        {"chkFirstName", "First name"},          {"chkLastName", "Last name"},
        {"chkStudentId", "Student ID"},          {"chkPerfPoints", "Performance points"},
        {"chkPartPoints", "Participation points"}, {"chkSessionTotal", "Total"},
        {"chkTotalPerfPoints", "Performance points"}, {"chkTotalPartPoints", "Participation points"},
        {"chkGrandTotal", "Total"},              {"chkSelectAll", "Select All"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(child<QCheckBox>(window, QLatin1String(name))->text(), QLatin1String(caption));
    // The labels are matched by text alone, so the check doesn't depend on their object names or
    // order.
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("What would you like to export?")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Individual Session polling data")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Combined results from all selected sessions")));
    // A child of a window not yet shown reports isVisible() as false anyway, so this tells
    // something only because show() came first.
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdOldFormat"))->isVisible());
    // The hint is a mask of the minimise and the maximise bit; either one set would fail this.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    testsupport::saveRender(window, QStringLiteral("frmAdvanceExportCSV.png"));
}

// Whole option values are compared, so no box can be missed. Unticking Select All ends in the
// default-constructed set, which is not an empty one: Student ID, for example, is ticked in it.
TEST(ExportColumnsWindow, SelectAllTicksEveryBoxAndUntickingLeavesTheDefaults)
{
    ExportColumnsWindow window;
    window.show();
    auto* all = child<QCheckBox>(window, QStringLiteral("chkSelectAll"));
    all->click();
    EXPECT_EQ(window.columns(), ExportColumnOptions::all(true));
    testsupport::saveRender(window, QStringLiteral("frmAdvanceExportCSV_all.png"));
    all->click();
    EXPECT_EQ(window.columns(), ExportColumnOptions{});
}

// From the defaults the three clicks untick Student ID, tick Last name and untick the session
// total. The student group still has a tick and stays as chosen, while the session group is left
// empty, so Export ticks its default, the total, again.
TEST(ExportColumnsWindow, ExportTicksTheDefaultOfAnEmptyGroup)
{
    ExportColumnsWindow window;
    window.show();
    child<QCheckBox>(window, QStringLiteral("chkStudentId"))->click();
    child<QCheckBox>(window, QStringLiteral("chkLastName"))->click();
    child<QCheckBox>(window, QStringLiteral("chkSessionTotal"))->click();
    child<QPushButton>(window, QStringLiteral("cmdExport"))->click();
    EXPECT_EQ(window.choice(), ExportColumnsChoice::Export);
    EXPECT_FALSE(window.isVisible());
    // Only two fields differ from the defaults. The session total is not named here because Export
    // has put it back.
    ExportColumnOptions expected;
    expected.lastName = true;
    expected.studentId = false;
    EXPECT_EQ(window.columns(), expected);
}

// Each way of leaving hides the window and is told apart afterwards by choice(), so the window
// object has to outlive its closing.
TEST(ExportColumnsWindow, CancelTheCloseBoxAndTheHiddenButtonTellHowItWasLeft)
{
    ExportColumnsWindow cancelled;
    cancelled.show();
    child<QPushButton>(cancelled, QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(cancelled.choice(), ExportColumnsChoice::Cancel);
    EXPECT_FALSE(cancelled.isVisible());

    // Export is pressed first so that choice() holds something other than Cancel. Closing the
    // reopened window must then replace that earlier answer; a fresh window could pass on its
    // initial value.
    ExportColumnsWindow closed;
    closed.show();
    child<QPushButton>(closed, QStringLiteral("cmdExport"))->click();
    closed.show();
    closed.close();
    EXPECT_EQ(closed.choice(), ExportColumnsChoice::Cancel);

    // click() needs a button to be enabled, not visible, so the hidden button can still be pressed
    // from code and keeps an answer of its own.
    ExportColumnsWindow old;
    old.show();
    child<QPushButton>(old, QStringLiteral("cmdOldFormat"))->click();
    EXPECT_EQ(old.choice(), ExportColumnsChoice::OldFormat);
}

TEST(ExportColumnsWindow, F1AndTheHelpButtonShowItsHelp)
{
    int helps = 0;
    ExportColumnsWindow window([&helps] { ++helps; });
    window.show();
    child<QPushButton>(window, QStringLiteral("cmdHelp"))->click();
    // The key goes to a check box, not to the window, so F1 has to work while a child has the
    // keyboard. With the button's call that makes two, and neither closes the window.
    QTest::keyClick(child<QCheckBox>(window, QStringLiteral("chkFirstName")), Qt::Key_F1);
    EXPECT_EQ(helps, 2);
    EXPECT_TRUE(window.isVisible());
}

TEST(ExportColumnsWindow, TheLoadedHandleShowsItModally)
{
    const std::unique_ptr<gradebook::ExportColumnsDialog> dialog = gradebook::loadExportColumnsWindow({});
    // Queued first, because exec() returns only after the button is pressed.
    pressWhenModal(QStringLiteral("cmdExport"));
    dialog->exec();
    EXPECT_EQ(dialog->choice(), ExportColumnsChoice::Export);
    // Nothing was ticked or unticked, so Export hands back the defaults unchanged.
    EXPECT_EQ(dialog->columns(), ExportColumnOptions{});
}

// --- frmGeneralExportFilter ------------------------------------------------------------------

TEST(ExportFilterWindow, ShowsItsTextsWithStudentIdOnlyChosen)
{
    ExportFilterWindow window;
    window.show();
    EXPECT_EQ(window.objectName(), QStringLiteral("frmGeneralExportFilter"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Select export option"));
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("lblHdr"))->text(), ExportFilterWindow::kHeader);
    EXPECT_EQ(child<QLabel>(window, QStringLiteral("lblFtr"))->text(), ExportFilterWindow::kFooter);
    EXPECT_EQ(child<QPushButton>(window, QStringLiteral("CmdExport"))->text(), QStringLiteral("Export"));
    EXPECT_EQ(child<QPushButton>(window, QStringLiteral("CmdStop"))->text(), QStringLiteral("Cancel"));
    // Without a close box the window is left by its two buttons or by Escape, which the next test
    // covers.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    // Top to bottom: 0, 3, 1, 2, 4.
    int lastY = -1;
    // The index names an option, not its place: option 3 stands second on screen. Each y must
    // exceed the one before, and starting from -1 lets the first option sit at 0.
    for (const int i : {0, 3, 1, 2, 4}) {
        auto* option = child<QRadioButton>(window, QStringLiteral("optExport(%1)").arg(i));
        EXPECT_EQ(option->text(), ExportFilterWindow::kOptionCaptions[i]);
        EXPECT_TRUE(option->isVisible());
        EXPECT_GT(option->y(), lastY);
        lastY = option->y();
    }
    // Checks that option 2 is ticked and also that the other four are not.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window.isOptionTicked(i), i == 2);
    testsupport::saveRender(window, QStringLiteral("frmGeneralExportFilter.png"));
}

// Each way out gets a window of its own, so cancelled() can't carry over from an earlier step.
// Escape must count as Cancel, not merely hide the window.
TEST(ExportFilterWindow, ExportAndCancelHideItAndEscapeCancels)
{
    ExportFilterWindow escaped;
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_TRUE(escaped.cancelled());

    ExportFilterWindow window;
    window.show();
    // Option 4 is picked because it is not the initial choice, so the tick read after Export shows
    // that the user's choice outlives the hiding.
    child<QRadioButton>(window, QStringLiteral("optExport(4)"))->click();
    child<QPushButton>(window, QStringLiteral("CmdExport"))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.cancelled());
    EXPECT_TRUE(window.isOptionTicked(4)); // version 5.5 keeps "Remote ID only"

    ExportFilterWindow cancelled;
    cancelled.show();
    child<QPushButton>(cancelled, QStringLiteral("CmdStop"))->click();
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_TRUE(cancelled.cancelled());
}

TEST(ExportFilterWindow, TheReportRunSetsItsTextsThroughTheLoader)
{
    // The run works on the handle alone: texts are set before exec(), and the answers are read
    // from the same object after it returns.
    const std::unique_ptr<gradebook::ExportFilterDialog> dialog = gradebook::loadExportFilterWindow(false);
    dialog->setHeaderText(QStringLiteral("Please choose what student information you'd like to include in the HTML "
                                         "report(s):"));
    dialog->setFooterText(QStringLiteral("The Student Voting Data report contains your individual students' polling "
                                         "statistics, by session and by question. Your customizations (chosen here) "
                                         "will affect how individual student data will be displayed.  "));
    dialog->setWindowCaption(QStringLiteral("HTML Report Display Preferences"));
    dialog->setExportCaption(QStringLiteral("Submit"));
    // These checks run inside exec(). The picture is taken before the last click because that
    // click closes the dialog, and without the click exec() would not return.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("HTML Report Display Preferences"));
        testsupport::saveRender(*modal, QStringLiteral("frmGeneralExportFilter_reports.png"));
        // Option 0 differs from the initial option 2, so the check after exec() can't pass on the
        // default.
        modal->findChild<QRadioButton*>(QStringLiteral("optExport(0)"))->click();
        auto* submit = modal->findChild<QPushButton*>(QStringLiteral("CmdExport"));
        EXPECT_EQ(submit->text(), QStringLiteral("Submit"));
        submit->click();
    });
    dialog->exec();
    EXPECT_FALSE(dialog->cancelled());
    EXPECT_TRUE(dialog->isOptionTicked(0));
}

// --- frmSaveAs -------------------------------------------------------------------------------

class SaveAsWindow : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so files and folders written here by one test are
    // not met by the next.
    testsupport::TempCourse course;
    // Answers are queued with answerNext() before the click that raises the question; shown()
    // tells afterwards which boxes came up.
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(SaveAsWindow, OpensAtTheCourseFolderWithTheNameAndSavesThere)
{
    // Gives the course folder one subfolder, the row that the wait below looks for in the tree.
    QDir(course.folder()).mkpath(QStringLiteral("Reports"));
    SaveAsDialog dialog(boxes, course.folder(), QStringLiteral("UploadFile.csv"));
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSaveAs"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save File As"));
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtFileName"))->text(), QStringLiteral("UploadFile.csv"));
    // The dialog reports cleaned paths, so the expected side is cleaned the same way before
    // comparing.
    EXPECT_EQ(dialog.selectedFolder(), QDir::cleanPath(course.folder()));
    EXPECT_EQ(child<QPushButton>(dialog, QStringLiteral("cmdNewFolder"))->text(), QStringLiteral("New Folder"));
    // The picture once the folder model lists the course folder.
    const auto* tree = child<QTreeView>(dialog, QStringLiteral("dirFolders"));
    // The folder model fills in while events are processed, so the test polls for up to 30 seconds
    // instead of reading the row count once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->currentIndex()) >= 1; }, 30000));
    testsupport::saveRender(dialog, QStringLiteral("frmSaveAs.png"));
    // The blanks around the name must not reach the path: " Mine.csv " is saved as Mine.csv.
    child<QLineEdit>(dialog, QStringLiteral("txtFileName"))->setText(QStringLiteral(" Mine.csv "));
    child<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.cancelled());
    EXPECT_EQ(dialog.absolutePath(), QDir::cleanPath(course.folder()) + QStringLiteral("/Mine.csv"));
    // No Mine.csv exists in the course folder, so no overwrite question may appear.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The name is typed first: the keyboard is in its box with the default name selected, not in the
// folder tree, so that a typed name and Enter save under that name in the course folder.
TEST_F(SaveAsWindow, TypingANameAndEnterSavesUnderIt)
{
    QDir(course.folder()).mkpath(QStringLiteral("Reports"));
    SaveAsDialog dialog(boxes, course.folder(), QStringLiteral("UploadFile.csv"));
    auto* name = child<QLineEdit>(dialog, QStringLiteral("txtFileName"));
    // Before the window is shown, focusWidget() tells which child will get the keyboard; the next
    // check confirms it once the window is active.
    EXPECT_EQ(dialog.focusWidget(), name);
    EXPECT_EQ(testsupport::showAndActivate(dialog), name);
    // With the whole name selected, the first typed letter replaces it. Otherwise the typed name
    // would be mixed into UploadFile.csv.
    EXPECT_EQ(name->selectedText(), QStringLiteral("UploadFile.csv"));
    testsupport::typeIntoWindow(dialog, QStringLiteral("Selected.csv"));
    // The key is sent to the native window, so Qt passes it to whichever widget has the focus, as
    // with a real key press. Sending it to the name box directly would hide a wrong focus.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.absolutePath(), QDir::cleanPath(course.folder()) + QStringLiteral("/Selected.csv"));
}

// Courses live under the user's hidden data folder: the tree still opens down to the course
// folder, expanded, with the course folder current and selected.
TEST_F(SaveAsWindow, OpensExpandedAtACourseUnderAHiddenFolder)
{
    // The course lies five levels below the temporary root, and the first of them, .local, is
    // hidden.
    const QString folder = course.root() + QStringLiteral("/.local/share/Markolin/Classes/Physics 101");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Reports")));
    // A second hidden folder, off the way to the course, which must stay out of the tree.
    ASSERT_TRUE(QDir().mkpath(course.root() + QStringLiteral("/.cache")));
    SaveAsDialog dialog(boxes, folder, QStringLiteral("UploadFile.csv"));
    dialog.show();
    auto* tree = child<QTreeView>(dialog, QStringLiteral("dirFolders"));
    ASSERT_NE(tree, nullptr);
    // The folders are listed while the test waits, and each listing may move the rows: only a
    // persistent index still points at its folder afterwards.
    const QPersistentModelIndex current(tree->currentIndex());
    // The test stops here on an invalid index, since the checks below would only compare empty
    // data.
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), QStringLiteral("Physics 101"));
    EXPECT_TRUE(tree->selectionModel()->isSelected(current));
    EXPECT_TRUE(tree->isExpanded(current));
    // Walks up to the top of the model. Classes, Markolin, share, .local and the temporary root
    // make at least five ancestors; how many follow depends on where the temporary folder lies.
    int depth = 0;
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent(), ++depth)
        EXPECT_TRUE(tree->isExpanded(above)) << above.data().toString().toStdString();
    EXPECT_GE(depth, 5);
    EXPECT_EQ(dialog.selectedFolder(), QDir::cleanPath(folder));
    // Listing the folders on the way keeps the course folder in view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(current) == 1; }, 30000));
    // visualRect() is in viewport coordinates, so a row scrolled out of sight does not intersect
    // the viewport. The current index is fetched anew on each poll because the rows may still
    // move.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())); }, 30000));
    // The other hidden folders stay out of the tree.
    const QPersistentModelIndex root(current.parent().parent().parent().parent().parent());
    // Five parent() steps lead from Physics 101 to the temporary root. Waiting for a second row
    // matters: with .local alone listed so far, the absence of .cache would prove little.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(root) >= 2; }, 30000));
    QStringList names;
    for (int row = 0; row < tree->model()->rowCount(root); ++row)
        names.append(tree->model()->index(row, 0, root).data().toString());
    EXPECT_TRUE(names.contains(QStringLiteral(".local"))) << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral(".cache"))) << names.join(u',').toStdString();
}

// No must leave the dialog open with its name intact, so that the user can change it or try again;
// Yes to the same question then closes it.
TEST_F(SaveAsWindow, NoToTheOverwriteQuestionKeepsItOpen)
{
    // A file of that name in the course folder is what raises the question.
    course.write(QStringLiteral("UploadFile.csv"), "old");
    // No name is passed, so the dialog falls back to UploadFile.csv, as the check on the name box
    // shows.
    SaveAsDialog dialog(boxes, course.folder(), QString());
    dialog.show();
    boxes.answerNext(MsgAnswer::No);
    child<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("txtFileName"))->text(), QStringLiteral("UploadFile.csv"));
    boxes.answerNext(MsgAnswer::Yes);
    child<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();
    EXPECT_FALSE(dialog.isVisible());
    // One question for each press of Save, and both scripted answers were used up.
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.unanswered(), 0);
}

TEST_F(SaveAsWindow, NewFolderMakesAndHighlightsTheFolder)
{
    SaveAsDialog dialog(boxes, course.folder(), QStringLiteral("UploadFile.csv"));
    QStringList asked;
    // Takes the place of the text prompt, which would otherwise wait for a user. It records the
    // prompt and title as one string and answers "Grades".
    dialog.setAskText([&asked](const QString& prompt, const QString& title) -> std::optional<QString> {
        asked.append(prompt + u'|' + title);
        return QStringLiteral("Grades");
    });
    dialog.show();
    child<QPushButton>(dialog, QStringLiteral("cmdNewFolder"))->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Enter new folder name|New Folder")});
    EXPECT_TRUE(QDir(course.folder() + QStringLiteral("/Grades")).exists());
    // The new folder becomes the selected one, so the Save below goes into Grades without a click
    // in the tree.
    EXPECT_EQ(dialog.selectedFolder(), QDir::cleanPath(course.folder()) + QStringLiteral("/Grades"));
    child<QPushButton>(dialog, QStringLiteral("cmdSave"))->click();
    EXPECT_EQ(dialog.absolutePath(), QDir::cleanPath(course.folder()) + QStringLiteral("/Grades/UploadFile.csv"));
}

TEST_F(SaveAsWindow, CancelAndTheCloseBoxGiveNoPath)
{
    pressWhenModal(QStringLiteral("cmdCancel"));
    // A null QString and an empty one compare equal, so this accepts either as "no path".
    EXPECT_EQ(SaveAsDialog::askSaveAsPath(boxes, course.folder(), QStringLiteral("UploadFile.csv")), QString());
    SaveAsDialog dialog(boxes, course.folder(), QStringLiteral("UploadFile.csv"));
    dialog.show();
    // The name and folder are still filled in at this point; absolutePath() must give nothing
    // because of how the dialog was left.
    dialog.close();
    EXPECT_TRUE(dialog.cancelled());
    EXPECT_EQ(dialog.absolutePath(), QString());
}

TEST_F(SaveAsWindow, TheComposedWindowsAnswerTheExport)
{
    testsupport::RecordingDesktop desktop;
    foundation::ContextHelp help(desktop, foundation::HelpFolders{course.folder(), QString()});
    // The exporter gets its windows as callables. The save one is run through to its path, while
    // the other two only have to yield a dialog, which is never shown.
    const gradebook::GeneralGradeExporter::Windows windows =
        gradebook::generalExportWindows(boxes, help, false, {});
    pressWhenModal(QStringLiteral("cmdSave"));
    EXPECT_EQ(windows.columnChoice.askSaveAsPath(course.folder(), QStringLiteral("UploadFile.csv")),
              QDir::cleanPath(course.folder()) + QStringLiteral("/UploadFile.csv"));
    EXPECT_NE(windows.columnChoice.loadColumnsDialog(), nullptr);
    EXPECT_NE(windows.loadExportFilter(), nullptr);
}

// --- the export windows' title bars ----------------------------------------------------------

// Each export dialog has a fixed border and a title bar without a minimise or maximise box; the
// two left only through their buttons have no close box either.
struct ExportTitleBarRow {
    // The window's name with the title bar and border expected of it. The name also becomes the
    // suffix of the test name.
    testsupport::TitleBarRow bar;
    // A factory instead of a finished window, because the table is built outside the tests, while
    // the course folder and message boxes exist only within one.
    std::function<std::unique_ptr<QWidget>(const QString& folder, platform::MessageBoxes& boxes)> make;
};

class ExportTitleBars : public ::testing::TestWithParam<ExportTitleBarRow> {};

TEST_P(ExportTitleBars, AreTheOnesTheWindowsAreLeftBy)
{
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    // Declared after the course and the boxes, so the window is destroyed before the objects it
    // was made with.
    const std::unique_ptr<QWidget> window = GetParam().make(course.folder(), boxes);
    window->show();
    // Lets the pending show events run before the title bar is read.
    QCoreApplication::processEvents();
    testsupport::expectTitleBar(*window, GetParam().bar.bar, GetParam().bar.border);
}

using testsupport::Bar;
using testsupport::Border;

// The windows marked Close take the close box as Cancel, as the tests above show. gtest allows
// only letters, digits and underscores in the name suffix, which the object names satisfy.
INSTANTIATE_TEST_SUITE_P(
    Windows, ExportTitleBars,
    ::testing::Values(
        ExportTitleBarRow{{"frmAdvanceExportCSV", Bar::Close, Border::Fixed},
                          [](const QString&, platform::MessageBoxes&) {
                              return std::make_unique<ExportColumnsWindow>();
                          }},
        ExportTitleBarRow{{"frmGeneralExportFilter", Bar::TitleOnly, Border::Fixed},
                          [](const QString&, platform::MessageBoxes&) {
                              return std::make_unique<ExportFilterWindow>();
                          }},
        ExportTitleBarRow{{"frmSaveAs", Bar::Close, Border::Fixed},
                          [](const QString& folder, platform::MessageBoxes& boxes) {
                              return std::make_unique<SaveAsDialog>(boxes, folder, QStringLiteral("UploadFile.csv"));
                          }},
        ExportTitleBarRow{{"frmDupes", Bar::TitleOnly, Border::Fixed},
                          [](const QString&, platform::MessageBoxes&) {
                              // Only the frame is looked at, so a single ID and an empty callback
                              // are enough.
                              return std::make_unique<gradebook::DuplicateIdsDialog>(QStringList{QStringLiteral("a17")},
                                                                                     std::function<void()>{});
                          }}),
    [](const ::testing::TestParamInfo<ExportTitleBarRow>& row) { return std::string(row.param.bar.name); });

} // namespace
