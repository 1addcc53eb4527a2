/*
 * Tests the course chooser as a real widget over temporary folders: what it lists and selects, how
 * a course is opened, and how help and exit behave. Tests lay out course folders and Options.csv
 * first and then call window(), which builds the widget on first use. Opening a course hides the
 * chooser, sets the course folder in the shared state and writes the choice to Options.csv, from
 * which the next showing takes its selection. The hooks only count, so opening the main window and
 * ending the program have no further effect here.
 */
#include "gradebook/main_window/widgets/CourseChooserWindow.h"

#include "foundation/ContextHelp.h"
#include "gradebook/course_data/Progress.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using gradebook::CourseChooserWindow;
using gradebook::MainLayout;
using testsupport::click;
using testsupport::pressKey;

class CourseChooserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir dir(program.path());
        dir.mkpath(QStringLiteral("zantavox help"));
        dir.mkpath(QStringLiteral("Resources"));
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/index.html")), "<html>index</html>");
        testsupport::writeFile(dir.filePath(QStringLiteral("zantavox help/chooser.htm")), "<html>chooser</html>");
        // The key equals the window's object name; that is how F1 finds chooser.htm instead of the
        // index page.
        testsupport::writeFile(dir.filePath(QStringLiteral("Resources/helpmaster.ini")),
                               "[HelpIndex]\r\nfrmCourseList_markolin=chooser.htm\r\n");
        help = std::make_unique<foundation::ContextHelp>(desktop, foundation::helpFoldersFor(program.path()));
        state.dataRoot = root.path();
        state.context.courseFolder = root.path();
        // A fatal failure in SetUp keeps the test body from running without the Classes folder.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes")));
    }
    // The window is built from other members of this fixture, so it has to go while they still
    // exist. Being the last member, window_ would also be destroyed first without this.
    void TearDown() override { window_.reset(); }

    // Creates the course folder with its SessionData; the web voting setting in Config.csv is what
    // earns a course the (*) mark. A failed ASSERT_TRUE leaves only this function, and the calling
    // test goes on.
    void makeCourse(const QString& name, bool webVoting = false) const
    {
        const QDir classes(QDir(root.path()).filePath(QStringLiteral("Classes")));
        ASSERT_TRUE(classes.mkpath(name + QStringLiteral("/SessionData")));
        if (webVoting)
            testsupport::writeFile(classes.filePath(name + QStringLiteral("/SessionData/Config.csv")),
                                   "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n");
    }
    // Writes the line as given, so a test can also supply a spelling the program itself would not
    // write.
    void remember(const QByteArray& line) const
    {
        testsupport::writeFile(QDir(root.path()).filePath(QStringLiteral("Classes/Options.csv")), line);
    }

    // Built at the first call, so that a test can prepare its files beforehand. After
    // window_.reset() the next call builds a new one.
    CourseChooserWindow& window()
    {
        if (!window_) {
            // The hooks reach the window through window_, which is set only after the constructor
            // returns, so they must not be called during construction.
            window_ = std::make_unique<CourseChooserWindow>(
                state, boxes, screen, *help,
                gradebook::CourseChooser::Hooks{.hideChooser = [this] { window_->hide(); },
                                                .openMainWindow = [this](MainLayout) { ++opened; },
                                                .exitProgram = [this] { ++exits; }});
        }
        return *window_;
    }
    template <class T = QWidget>
    T* child(const char* name)
    {
        return window().findChild<T*>(QString::fromLatin1(name));
    }
    // The clicks go to the viewport, because that is where a list view takes mouse input for its
    // items; the point is in viewport coordinates.
    void doubleClickList(QPoint at)
    {
        // A user's double-click: a whole click, then the second press that the system reports as
        // a double-click.
        QWidget* viewport = child<QListWidget>("lstCourses")->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }

    QTemporaryDir root;
    QTemporaryDir program;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    // A fixed size and resolution make the expected sizes and positions the same on any machine.
    testsupport::FixedScreen screen{QSize(1280, 1024), 96};
    std::unique_ptr<foundation::ContextHelp> help;
    gradebook::NullProgress progress;
    gradebook::GradebookState state{boxes, progress};
    int opened = 0;
    int exits = 0;
    std::unique_ptr<CourseChooserWindow> window_;
};

TEST_F(CourseChooserWindowTest, ShowsTheCoursesWithTheRememberedOneSelected)
{
    makeCourse(QStringLiteral("Physics 101"));
    makeCourse(QStringLiteral("Biology 101"), true);
    makeCourse(QStringLiteral("Astronomy"));
    // Small letters differ from the folder name and the mark is not part of it, yet the course
    // must be found.
    remember("\"SelectedClass\",\"biology 101 (*)\"\r\n");
    window().show();

    EXPECT_EQ(window().objectName(), QStringLiteral("frmCourseList_markolin"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Welcome to Markolin"));
    testsupport::expectTitleBar(window(), testsupport::Bar::MinimiseClose, testsupport::Border::Fixed);
    EXPECT_EQ(window().size(), QSize(483, 303)); // 7245 by 4545 twips at 96 dots per inch
    // Centred on the screen with whole-number division: (1280 - 483) / 2 gives 398 and (1024 -
    // 303) / 2 gives 360.
    EXPECT_EQ(window().pos(), QPoint((1280 - 483) / 2, (1024 - 303) / 2));
    EXPECT_EQ(child<QLabel>("Label1")->text(), QStringLiteral("Choose your course:"));
    EXPECT_TRUE(child<QLabel>("Label1")->font().bold());
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("(*) = Nimbuvo enabled course"));
    EXPECT_EQ(child<QPushButton>("cmdSetAndStart")->text(), QStringLiteral("&Open Markolin"));
    EXPECT_EQ(child<QPushButton>("cmdExit")->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(child<QPushButton>("cmdSetAndStart")->geometry(), QRect(11, 266, 125, 26));
    EXPECT_EQ(child<QListWidget>("lstCourses")->geometry(), QRect(11, 50, 458, 166));

    auto* list = child<QListWidget>("lstCourses");
    ASSERT_EQ(list->count(), 3);
    // The folders were made in another order, so this also shows that the list is sorted by name.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Astronomy"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Biology 101 (*)"));
    // The item keeps the bare folder name beside the text shown, since the text with its mark is
    // not a valid folder to open.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("Biology 101"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Physics 101"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_TRUE(child("cmdSetAndStart")->isEnabled());
    testsupport::saveRender(window(), QStringLiteral("gradebook-course-chooser.png"));
}

TEST_F(CourseChooserWindowTest, AnEmptyListDisablesOpenAndADoubleClickSaysSelectACourse)
{
    window().show();
    EXPECT_EQ(child<QListWidget>("lstCourses")->count(), 0);
    EXPECT_FALSE(child("cmdSetAndStart")->isEnabled());

    // There is no item under this point; the double-click must be answered even on the empty part
    // of the list.
    doubleClickList(QPoint(20, 20));

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Please select a course"),
                                                             QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_EQ(opened, 0);
    testsupport::saveRender(window(), QStringLiteral("gradebook-course-chooser-empty.png"));
}

TEST_F(CourseChooserWindowTest, OpenWithoutASelectionSaysSo)
{
    makeCourse(QStringLiteral("Biology"));
    window().show();
    // No course is remembered, so nothing is selected. The button is enabled all the same, since
    // only an empty list disables it, and the click has to be answered with the message.
    click(child<QPushButton>("cmdSetAndStart"));
    EXPECT_EQ(boxes.texts(), QStringList({"Please select a course"}));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(CourseChooserWindowTest, ADoubleClickOnACourseOpensIt)
{
    makeCourse(QStringLiteral("Astronomy"));
    makeCourse(QStringLiteral("Biology"));
    window().show();
    auto* list = child<QListWidget>("lstCourses");
    // visualItemRect gives viewport coordinates, which is what doubleClickList expects.
    doubleClickList(list->visualItemRect(list->item(1)).center());

    EXPECT_EQ(boxes.texts(), QStringList()) << boxes.texts().join(u'|').toStdString();
    // The double-click includes a plain click before it, and together they must open the course
    // only once.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(state.context.courseFolder, QDir(root.path()).filePath(QStringLiteral("Classes/Biology")));
    // Opening is what remembers the course; the file is created if it was not there.
    EXPECT_EQ(testsupport::readFile(QDir(root.path()).filePath(QStringLiteral("Classes/Options.csv"))),
              QByteArray("\"SelectedClass\",\"Biology\"\r\n"));
}

TEST_F(CourseChooserWindowTest, OpenButtonOpensTheSelectedCourse)
{
    makeCourse(QStringLiteral("Astronomy"));
    window().show();
    child<QListWidget>("lstCourses")->setCurrentRow(0);
    click(child<QPushButton>("cmdSetAndStart"));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(CourseChooserWindowTest, ShowingAgainSelectsTheRememberedCourseAgain)
{
    makeCourse(QStringLiteral("Astronomy"));
    makeCourse(QStringLiteral("Biology"));
    remember("\"SelectedClass\",\"Biology\"\r\n");
    window().show();
    // Selecting alone is not remembered. The second show reads the stored choice again and moves
    // the selection from row 0 back to row 1.
    child<QListWidget>("lstCourses")->setCurrentRow(0);
    window().hide();
    window().show();
    EXPECT_EQ(child<QListWidget>("lstCourses")->currentRow(), 1);
    // The chooser behind the widget keeps its own index, which must follow the list.
    EXPECT_EQ(window().chooser().selectedIndex(), 1);
}

// Folders made outside the programs may hold what the one line of Options.csv cannot keep
// as it is (a double quote, a comma, a tab); the course opened last is selected again at the
// next start all the same.
TEST_F(CourseChooserWindowTest, TheCourseOpenedLastIsSelectedAtTheNextStartWhateverItsName)
{
    const QStringList names = {QStringLiteral("12\" Rulers"), QStringLiteral("Art, Drawing"),
                               QStringLiteral("Tab\there"), QStringLiteral("Astronomy")};
    for (const QString& name : names)
        makeCourse(name);
    for (const QString& name : names) {
        // A new window takes the place of a program start, with the Options.csv of the previous
        // pass still in the folder.
        window_.reset();
        window().show();
        auto* list = child<QListWidget>("lstCourses");
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // Selected explicitly, because from the second pass on the list comes up with the previous
        // course selected.
        list->setCurrentItem(items.first());
        click(child<QPushButton>("cmdSetAndStart"));
        // The folder must carry the exact name, whatever had to be changed to fit it into
        // Options.csv.
        ASSERT_EQ(state.context.courseFolder, QDir(root.path()).filePath(QStringLiteral("Classes/") + name));

        window_.reset();
        window().show();
        // Checked first because the next line would otherwise read through a null pointer.
        ASSERT_NE(child<QListWidget>("lstCourses")->currentItem(), nullptr) << name.toStdString();
        EXPECT_EQ(child<QListWidget>("lstCourses")->currentItem()->text(), name);
    }
    // One opening for each name: showing the window again selects the course but does not open it.
    EXPECT_EQ(opened, names.size());
}

TEST_F(CourseChooserWindowTest, F1OpensTheWindowsHelpAndGoesNoFurther)
{
    makeCourse(QStringLiteral("Biology"));
    window().show();
    // The key is pressed in the list, not in the window itself, so the request has to find its way
    // up to the window's help page.
    pressKey(child("lstCourses"), Qt::Key_F1);
    // Exactly one page: a key press passed on after being handled could open a second one.
    ASSERT_EQ(desktop.urls().size(), 1);
    EXPECT_TRUE(desktop.urls().at(0).endsWith(QStringLiteral("/chooser.htm"))) << desktop.urls().at(0).toStdString();
}

TEST_F(CourseChooserWindowTest, ExitAndTheCloseBoxEndTheProgram)
{
    window().show();
    click(child<QPushButton>("cmdExit"));
    EXPECT_EQ(exits, 1);
    // The close box calls the same exit hook but does not close the window itself. As the hook
    // here only counts, the window must still be visible afterwards.
    window().close();
    EXPECT_EQ(exits, 2);
    EXPECT_TRUE(window().isVisible());
}

} // namespace
