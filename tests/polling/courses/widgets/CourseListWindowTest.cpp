/*
 * Drives the course list window as a user would, with clicks, typed keys and pasted text, and
 * checks the widgets, the folders on disk, the messages and the hooks that get called. The fixture
 * makes a temporary course root and a small help folder, and builds the window on first use, so
 * that a test can create course folders beforehand. Dropping the window and asking for it again on
 * the same root stands for a restart of the program. The add and edit dialogs are modal, so their
 * steps run from a timer while the click that opened them is still waiting.
 */
#include "polling/courses/widgets/CourseListWindow.h"

#include "foundation/ContextHelp.h"
#include "foundation/OpenCourse.h"
#include "tests/support/FailingFolderMove.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FirstFocus.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using testsupport::click;
using testsupport::pressKey;

// Types the text one key at a time into the box.
inline void type(QLineEdit* box, const QString& text)
{
    // The events carry only text and no key code, and sendEvent delivers them straight to the box,
    // so neither focus nor an active window is needed. Unlike setText, this takes the path of real
    // typing, including the filtering of characters.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

class CourseListWindowTest : public ::testing::Test {
protected:
    // The help files and the ini are written before ContextHelp is built on the program folder, so
    // it finds them whether it reads them at once or on the first help request.
    void SetUp() override
    {
        const QDir dir(program.path());
        dir.mkpath(QStringLiteral("zantavox help"));
        dir.mkpath(QStringLiteral("Resources"));
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/index.html")), "<html>index</html>");
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/courses.htm")), "<html>courses</html>");
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/add.htm")), "<html>add</html>");
        // Links a window's name to its help page. The F1 tests rely on these two entries: the list
        // must open courses.htm and the course dialog add.htm.
        testsupport::writeFile(dir.filePath(QStringLiteral("Resources/helpmaster.ini")),
                               "[HelpIndex]\r\nfrmCourseList=courses.htm\r\nfrmAddNewCourse=add.htm\r\n");
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(program.path()));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes")));
    }
    // The window works with boxes, folders, help and course and its hooks write to the counters,
    // so it goes first, while all of these are still alive.
    void TearDown() override { window_.reset(); }

    void makeCourses()
    {
        // Given out of alphabetical order on purpose: the tests expect Astronomy in row 0, Biology
        // in row 1 and physics in row 2. Call this before window(), so that the window finds the
        // folders.
        for (const char* name : {"physics-101-A", "Biology <b>II", "Astronomy"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/") + QString::fromLatin1(name)));
    }

    polling::CourseListWindow& window()
    {
        // Built once and then reused, until a test resets window_. The next call then makes a new
        // window on the same root and the same course object.
        if (!window_) {
            window_ = std::make_unique<polling::CourseListWindow>(
                polling::CourseList::Services{.boxes = boxes, .folders = &folders}, root.path(), course, *help,
                polling::CourseListWindow::Hooks{.courseChosen = [this] { ++chosen; },
                                                 .exitProgram = [this] { ++exits; }});
        }
        return *window_;
    }

    template <class T = QWidget>
    T* child(const char* name)
    {
        // Creates the window if there is none yet. The result is null when no child has both this
        // object name and type T.
        return window().findChild<T*>(QString::fromLatin1(name));
    }

    // Clicks the button, and runs `whileShown` with the course dialog once it is up.
    void withDialog(const char* button, const std::function<void(QDialog&)>& whileShown)
    {
        // Set by the timer callback, so the check at the end fails if the dialog did not come up
        // during the click.
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // While no modal window is up, or a different one is, the callback returns and tries
            // again 10 ms later.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != QStringLiteral("frmAddNewCourse"))
                return;
            // Stopped before the steps run, because they may process events, and another tick
            // would then start them a second time.
            poll.stop();
            ran = true;
            whileShown(*dialog);
            // A dialog left open, for instance after a failed expectation, would keep the click
            // below from returning.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Has to start before the click, which does not return until the dialog is closed.
        poll.start();
        click(child<QPushButton>(button));
        EXPECT_TRUE(ran);
    }

    QTemporaryDir root;
    QTemporaryDir program;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FailingFolderMove folders;
    testsupport::RecordingDesktop desktop;
    std::unique_ptr<foundation::ContextHelp> help;
    foundation::OpenCourse course;
    int chosen = 0;
    int exits = 0;
    std::unique_ptr<polling::CourseListWindow> window_;
};

TEST_F(CourseListWindowTest, ListsTheCoursesAsPlainText)
{
    makeCourses();
    window().show();
    auto* list = child<QListWidget>("lstCourses");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Astronomy"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Biology <b>II"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("physics-101-A"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Welcome to Zantavox"));
    testsupport::expectTitleBar(window(), testsupport::Bar::MinimiseClose, testsupport::Border::Fixed);
    for (const char* name : {"CmdNewCourse", "cmdRename", "cmdDelete", "cmdSetAndStart", "cmdExit"})
        EXPECT_TRUE(child(name)->isEnabled()) << name;
    // Stays disabled although a course is selected, unlike the five buttons above.
    EXPECT_FALSE(child("cmdLink")->isEnabled());
    testsupport::saveRender(window(), QStringLiteral("course-list.png"));
}

TEST_F(CourseListWindowTest, AnEmptyListShowsTheGreyPlaceholder)
{
    window().show();
    auto* list = child<QListWidget>("lstCourses");
    // The placeholder is itself a list item, so an empty course list has a count of 1, not 0. Code
    // that counts courses must not go by the rows alone.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("[Click the Add Course button to add a course.]"));
    EXPECT_FALSE(list->item(0)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(list->palette().color(QPalette::Text), list->palette().color(QPalette::Disabled, QPalette::Text));
    for (const char* name : {"cmdRename", "cmdDelete", "cmdSetAndStart", "cmdLink"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(child("CmdNewCourse")->isEnabled());
    testsupport::saveRender(window(), QStringLiteral("course-list-empty.png"));
}

TEST_F(CourseListWindowTest, ChooseOpensTheSelectedCourse)
{
    makeCourses();
    window().show();
    child<QListWidget>("lstCourses")->setCurrentRow(2);
    click(child<QPushButton>("cmdSetAndStart"));

    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(course.folder, QDir(root.path()).filePath(QStringLiteral("Classes/physics-101-A")));
    // makeCourses creates bare course folders, so SessionData can only come from choosing the
    // course.
    EXPECT_TRUE(QDir(course.folder).exists(QStringLiteral("SessionData")));
}

// Folders made outside the program may hold what the one line of Options.csv cannot keep as
// it is (a double quote, a comma, a tab); the course chosen last is selected again at the next
// start all the same.
TEST_F(CourseListWindowTest, TheCourseChosenLastIsSelectedAtTheNextStartWhateverItsName)
{
    const QStringList names = {QStringLiteral("12\" Rulers"), QStringLiteral("Art, Drawing"),
                               QStringLiteral("Tab\there"), QStringLiteral("Astronomy")};
    for (const QString& name : names)
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/") + name));
    for (const QString& name : names) {
        // Each round starts with a new window, since choosing a course hid the one before.
        window_.reset();
        window().show();
        auto* list = child<QListWidget>("lstCourses");
        // Looked up by exact text because the list is sorted, so the position in names says
        // nothing about the row.
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.first());
        click(child<QPushButton>("cmdSetAndStart"));
        ASSERT_EQ(course.folder, QDir(root.path()).filePath(QStringLiteral("Classes/") + name));

        // Acts as the next program start: the new window has to find the earlier choice again by
        // itself, as nothing is selected by the test here.
        window_.reset();
        window().show();
        ASSERT_NE(child<QListWidget>("lstCourses")->currentItem(), nullptr) << name.toStdString();
        EXPECT_EQ(child<QListWidget>("lstCourses")->currentItem()->text(), name);
    }
    EXPECT_EQ(chosen, names.size());
}

TEST_F(CourseListWindowTest, ChooseWithoutASelectionAsks)
{
    makeCourses();
    window().show();
    // In Qt this drops the selection but leaves the current row as it was, so the window must go
    // by the selection to notice that no course is picked.
    child<QListWidget>("lstCourses")->clearSelection();
    click(child<QPushButton>("cmdSetAndStart"));

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Please select a course")});
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(CourseListWindowTest, AddCourseFiltersTypedAndPastedTextAndListsTheNewCourse)
{
    window().show();
    withDialog("CmdNewCourse", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Course"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseName"));
        auto* number = dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseNumber"));
        auto* section = dialog.findChild<QLineEdit*>(QStringLiteral("txtSectionNumber"));
        EXPECT_EQ(name->maxLength(), 50);
        EXPECT_EQ(number->maxLength(), 25);
        EXPECT_EQ(section->maxLength(), 25);
        // The hyphen, brackets and quotes are dropped and the space stays. A hyphen inside the
        // name would clash with the one that joins name, number and section in the folder name.
        type(name, QStringLiteral("Bio-logy (\"x\")"));
        EXPECT_EQ(name->text(), QStringLiteral("Biology x"));
        // Pasted text brings no key press for each character, so a filter on keys alone would let
        // it through. Without the slash and the comma, "1/0,1" becomes "101".
        QApplication::clipboard()->setText(QStringLiteral("1/0,1"));
        number->paste();
        EXPECT_EQ(number->text(), QStringLiteral("101"));
        section->setText(QStringLiteral("A"));
        testsupport::saveRender(dialog, QStringLiteral("add-course.png"));
        // The page this opens is checked after the dialog has closed, through the recorded
        // addresses.
        pressKey(name, Qt::Key_F1);
        // The dialog's confirm button has the same object name as the button of the list window,
        // so the search starts at the dialog.
        click(dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse")));
        EXPECT_FALSE(dialog.isVisible());
    });
    auto* list = child<QListWidget>("lstCourses");
    ASSERT_EQ(list->count(), 1);
    // The three parts are joined with hyphens: "Biology x", "101" and "A" give "Biology x-101-A",
    // which is also the folder name.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Biology x-101-A"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(child("cmdSetAndStart")->isEnabled());
    EXPECT_TRUE(QFile::exists(QDir(root.path()).filePath(QStringLiteral("Classes/Biology x-101-A/Roster.txt"))));
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_TRUE(desktop.urls().at(0).endsWith(QStringLiteral("add.htm")));
}

TEST_F(CourseListWindowTest, CreateKeepsTheDialogOpenForABlankOrExistingName)
{
    makeCourses();
    window().show();
    withDialog("CmdNewCourse", [&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseName"));
        auto* create = dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse"));
        // A number alone is not enough: with the name still blank, the first click must bring up
        // the message and leave the dialog open.
        dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseNumber"))->setText(QStringLiteral("101"));
        click(create);
        EXPECT_TRUE(dialog.isVisible());
        // Differs from the existing Astronomy only in case and must still count as taken. The
        // number is cleared next, as otherwise the full name would be "astronomy-101", which does
        // not exist yet.
        name->setText(QStringLiteral("astronomy"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseNumber"))->clear();
        click(create);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")));
        EXPECT_FALSE(dialog.isVisible());
    });
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Please enter your course name"),
                                          polling::AddCourseForm::kExistsText}));
    EXPECT_EQ(child<QListWidget>("lstCourses")->count(), 3);
}

TEST_F(CourseListWindowTest, EditFillsTheBoxesFromTheCourseName)
{
    makeCourses();
    window().show();
    // Row 2 is physics-101-A, whose hyphens let the dialog split it into physics, 101 and A.
    child<QListWidget>("lstCourses")->setCurrentRow(2);
    withDialog("cmdRename", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Course"));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse"))->text(), QStringLiteral("&Update"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseName"))->text(), QStringLiteral("physics"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseNumber"))->text(), QStringLiteral("101"));
        // Only the section changes, so the folder must go from physics-101-A to physics-101-B.
        dialog.findChild<QLineEdit*>(QStringLiteral("txtSectionNumber"))->setText(QStringLiteral("B"));
        testsupport::saveRender(dialog, QStringLiteral("edit-course.png"));
        click(dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse")));
    });
    EXPECT_EQ(boxes.texts(), QStringList{polling::CourseList::kRenamedText});
    EXPECT_EQ(child<QListWidget>("lstCourses")->item(2)->text(), QStringLiteral("physics-101-B"));
    EXPECT_TRUE(QDir(root.path()).exists(QStringLiteral("Classes/physics-101-B/SessionData")));
}

TEST_F(CourseListWindowTest, DeleteRefreshesTheList)
{
    makeCourses();
    window().show();
    // Queued before the click, because the question is asked while the click is being handled.
    boxes.answerNext(platform::MsgAnswer::Yes);
    click(child<QPushButton>("cmdDelete"));
    auto* list = child<QListWidget>("lstCourses");
    ASSERT_EQ(list->count(), 2);
    // Astronomy was in row 0, selected from the start, so Biology moves up into its place.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Biology <b>II"));
    // Deleting moves the folder out of Classes and keeps it here.
    EXPECT_TRUE(QDir(root.path()).exists(QStringLiteral("Resources/DeletedClasses/Astronomy")));
}

TEST_F(CourseListWindowTest, HelpKeyAndExit)
{
    makeCourses();
    window().show();
    pressKey(child("lstCourses"), Qt::Key_F1);
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_TRUE(desktop.urls().at(0).endsWith(QStringLiteral("courses.htm")));

    // A close from code is an unload, not the close box.
    window().close();
    EXPECT_EQ(exits, 0);
    // Closing hid the window, so it is shown again before Exit is clicked.
    window().show();
    click(child<QPushButton>("cmdExit"));
    EXPECT_EQ(exits, 1);
}

// Choose is drawn as the default button: Enter in the list chooses the selected course, and
// Enter on another button presses that button instead.
TEST_F(CourseListWindowTest, EnterPressesChooseTheDefaultButton)
{
    makeCourses();
    auto* list = child<QListWidget>("lstCourses");
    // Focus is set before the window is shown, so the list has the keyboard as soon as the window
    // becomes active.
    list->setFocus();
    ASSERT_EQ(testsupport::showAndActivate(window()), list);
    EXPECT_TRUE(child<QPushButton>("cmdSetAndStart")->isDefault());
    list->setCurrentRow(2);
    // Sent to the native window and not to the list, so Qt passes the key on by focus, as with a
    // real key press.
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(course.folder, QDir(root.path()).filePath(QStringLiteral("Classes/physics-101-A")));
}

} // namespace
