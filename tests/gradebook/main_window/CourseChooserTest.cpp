/*
 * Exercises the gradebook's course chooser against a real temporary folder: courses are subfolders
 * of Classes, and Options.csv in Classes holds the course chosen last. A test first lays out
 * folders and files, then asks the fixture for the chooser, which is built and filled on that
 * first request. Hooks replace hiding the window, opening the main window and leaving the program,
 * and they write to an event list whose order is compared. Message boxes and the screen are fakes,
 * so texts and the choice of layout can be checked directly.
 */
#include "gradebook/main_window/CourseChooser.h"

#include "gradebook/course_data/Progress.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using gradebook::CourseChooser;
using gradebook::MainLayout;

const QByteArray kWebVotingOn = "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n";

// Expected bytes come from the test data folder, whose macro has to be a string literal because it
// is joined to the path at compile time.
QByteArray golden(const char* name)
{
    return testsupport::readFile(QStringLiteral(ZV_TEST_DATA_DIR "/gradebook/main_window/") + QString::fromLatin1(name));
}

class CourseChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.dataRoot = root.path();
        state.context.courseFolder = root.path();
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes")));
    }

    // Without an argument the path keeps its final slash ("Classes/"); a caller that needs the
    // bare folder has to cut it off, as chopped(1) does below.
    QString classes(const QString& relative = {}) const
    {
        return QDir(root.path()).filePath(QStringLiteral("Classes/") + relative);
    }
    void makeCourse(const QString& name, bool webVoting = false) const
    {
        ASSERT_TRUE(QDir(classes()).mkpath(name + QStringLiteral("/SessionData")));
        if (webVoting)
            testsupport::writeFile(classes(name + QStringLiteral("/SessionData/Config.csv")), kWebVotingOn);
    }
    void remember(const QByteArray& bytes) const { testsupport::writeFile(classes(QStringLiteral("Options.csv")), bytes); }

    CourseChooser& chooser()
    {
        // Built once per fixture; later calls return the same object with its selection. Folders
        // must exist before the first call, since the list is filled here. After chooser_.reset()
        // the next call builds and fills a new one.
        if (!chooser_) {
            chooser_.emplace(state, boxes, screen,
                             CourseChooser::Hooks{.hideChooser = [this] { events << QStringLiteral("hide"); },
                                                  .openMainWindow =
                                                      [this](MainLayout layout) {
                                                          events << (layout == MainLayout::Normal
                                                                         ? QStringLiteral("open normal")
                                                                         : QStringLiteral("open 120"));
                                                      },
                                                  .exitProgram = [this] { events << QStringLiteral("exit"); }});
            chooser_->fillCourseList();
        }
        return *chooser_;
    }
    QStringList texts()
    {
        QStringList result;
        for (const CourseChooser::Item& item : chooser().items())
            result << item.text;
        return result;
    }

    QTemporaryDir root;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FixedScreen screen{QSize(1280, 1024), 96};
    gradebook::NullProgress progress;
    gradebook::GradebookState state{boxes, progress};
    QStringList events;
    // Declared last, so it is destroyed before the state, boxes, screen and events that it and its
    // hooks were given.
    std::optional<CourseChooser> chooser_;
};

TEST_F(CourseChooserTest, ListsTheCourseFoldersSortedWithTheWebMark)
{
    makeCourse(QStringLiteral("physics 101"));
    makeCourse(QStringLiteral("Biology 101"), true);
    makeCourse(QStringLiteral("Astronomy "));
    testsupport::writeFile(classes(QStringLiteral("notes.txt")), "not a course");

    // The trailing blank of "Astronomy " is gone from the text, the web mark is added after the
    // name, and the plain file notes.txt is no course.
    EXPECT_EQ(texts(), QStringList({"Astronomy", "Biology 101 (*)", "physics 101"}));
    // folderName stays without the mark, so it can name the folder on disk while the text carries
    // the mark.
    EXPECT_EQ(chooser().items().at(1).folderName, QStringLiteral("Biology 101"));
    EXPECT_TRUE(chooser().openEnabled());
    EXPECT_EQ(chooser().selectedIndex(), -1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CourseChooserTest, AnEmptyClassesFolderGivesAnEmptyListAndNoOpen)
{
    EXPECT_TRUE(chooser().items().empty());
    EXPECT_FALSE(chooser().openEnabled());
    chooser().open();
    // An empty Classes folder is not an error: the one box comes from open() finding nothing
    // selected, not from filling the list.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Please select a course"),
                                                             QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CourseChooserTest, AClassesFolderThatCannotBeListedGivesAnEmptyListAndSaysSo)
{
    ASSERT_TRUE(QDir(classes()).removeRecursively());
    EXPECT_TRUE(chooser().items().empty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Markolin cannot list the courses in ") +
                                            QDir::toNativeSeparators(classes().chopped(1)) +
                                            QStringLiteral(". Check that the folder exists and that you may read it, "
                                                           "then start Markolin again."));
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Markolin"));
    EXPECT_EQ(boxes.shown().at(0).icon, platform::MsgIcon::Exclamation);
}

// --- The remembered course ---

struct RememberedRow {
    const char* name;
    const char* file; // nullptr: no Options.csv
    QString read;
    int selected; // after Activate, from nothing selected
};

class RememberedCourseTest : public CourseChooserTest, public ::testing::WithParamInterface<RememberedRow> {};

TEST_P(RememberedCourseTest, SelectsTheRememberedItem)
{
    makeCourse(QStringLiteral("Biology"));
    makeCourse(QStringLiteral("Chem"), true);
    // No web voting here: the mark is part of the folder's own name, so the item text looks just
    // like that of a marked course.
    makeCourse(QStringLiteral("Physics (*)"));
    // A null file leaves Options.csv absent, while "" writes an empty one; both must read as no
    // course.
    if (GetParam().file)
        remember(GetParam().file);
    ASSERT_EQ(texts(), QStringList({"Biology", "Chem (*)", "Physics (*)"}));

    // Reading returns the stored text even if no item has it: "Geology" is read back as such, and
    // it is the selection step that leaves the index at -1.
    EXPECT_EQ(chooser().readSelectedCourse(), GetParam().read);
    chooser().selectRememberedCourse();
    EXPECT_EQ(chooser().selectedIndex(), GetParam().selected);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The index follows the sorted list: Biology 0, Chem (*) 1, Physics (*) 2. The key and the item
// are matched without regard to case, yet the value is read back as written: "BIOLOGY" stays in
// capitals and still selects 0. Blanks around unquoted fields are dropped, and a line with the key
// but no second field counts as nothing remembered.
INSTANTIATE_TEST_SUITE_P(
    Rows, RememberedCourseTest,
    ::testing::Values(RememberedRow{"NoFile", nullptr, {}, -1}, RememberedRow{"EmptyFile", "", {}, -1},
                      RememberedRow{"AsWritten", "\"SelectedClass\",\"Biology\"\r\n", "Biology", 0},
                      RememberedRow{"OtherCase", "\"SelectedClass\",\"BIOLOGY\"\r\n", "BIOLOGY", 0},
                      RememberedRow{"KeyInAnyCaseWithBlanks", " selectedclass , Biology \r\n", "Biology", 0},
                      RememberedRow{"WebMark", "\"SelectedClass\",\"Chem (*)\"\r\n", "Chem (*)", 1},
                      // The mark is part of the text: a course whose web voting went off is not found.
                      RememberedRow{"MarkGone", "\"SelectedClass\",\"Biology (*)\"\r\n", "Biology (*)", -1},
                      RememberedRow{"MarkCame", "\"SelectedClass\",\"Chem\"\r\n", "Chem", -1},
                      RememberedRow{"NoLongerThere", "\"SelectedClass\",\"Geology\"\r\n", "Geology", -1},
                      RememberedRow{"OneFieldOnly", "\"SelectedClass\"\r\n", {}, -1},
                      RememberedRow{"OtherKeyFirst", "Other,Chem\r\nSelectedClass,Biology\r\n", "Biology", 0},
                      RememberedRow{"FirstMatchingLineWins", "SelectedClass,Chem (*)\r\nSelectedClass,Biology\r\n",
                                    "Chem (*)", 1},
                      RememberedRow{"FolderNamedWithTheMark", "\"SelectedClass\",\"Physics (*)\"\r\n", "Physics (*)",
                                    2}),
    [](const ::testing::TestParamInfo<RememberedRow>& row) { return std::string(row.param.name); });

TEST_F(CourseChooserTest, NoMatchLeavesTheSelectionAsItWas)
{
    makeCourse(QStringLiteral("Biology"));
    makeCourse(QStringLiteral("Chem"));
    remember("\"SelectedClass\",\"Geology\"\r\n");
    chooser().setSelectedIndex(1);
    chooser().selectRememberedCourse();
    EXPECT_EQ(chooser().selectedIndex(), 1);
}

// --- Open ---

TEST_F(CourseChooserTest, OpenRemembersTheItemAndOpensItsFolder)
{
    makeCourse(QStringLiteral("Biology 101"), true);
    testsupport::writeFile(classes(QStringLiteral("Biology 101/Roster.txt.txt")), "roster");
    chooser().setSelectedIndex(0);

    chooser().open();

    EXPECT_EQ(testsupport::readFile(classes(QStringLiteral("Options.csv"))), golden("Options_web_course.csv"));
    EXPECT_EQ(state.context.courseFolder, classes(QStringLiteral("Biology 101")));
    // SessionData exists from makeCourse; Reports and Images have to be created by open().
    for (const char* folder : {"SessionData", "Reports", "Images"})
        EXPECT_TRUE(QFileInfo(classes(QStringLiteral("Biology 101/")) + QString::fromLatin1(folder)).isDir()) << folder;
    EXPECT_TRUE(QFile::exists(classes(QStringLiteral("Biology 101/Roster.txt"))));
    EXPECT_EQ(events, QStringList({"hide", "open normal"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CourseChooserTest, AFolderNamedWithTheMarkOpensItself)
{
    makeCourse(QStringLiteral("Physics (*)"));
    chooser().setSelectedIndex(0);
    chooser().open();
    // The folder has to come from the item's folderName. Cutting " (*)" off the text would lead to
    // a folder "Physics", which does not exist.
    EXPECT_EQ(state.context.courseFolder, classes(QStringLiteral("Physics (*)")));
    EXPECT_TRUE(QFileInfo(classes(QStringLiteral("Physics (*)/Reports"))).isDir());
    EXPECT_EQ(testsupport::readFile(classes(QStringLiteral("Options.csv"))),
              QByteArray("\"SelectedClass\",\"Physics (*)\"\r\n"));
}

TEST_F(CourseChooserTest, TheFileIsWrittenInTheCoursesCodePage)
{
    makeCourse(QStringLiteral("Chimie \u00E9l\u00E9mentaire"));
    // The earlier file holds another course and a second key, so the golden bytes also settle what
    // saving does with existing lines.
    remember("\"SelectedClass\",\"Old\"\r\n\"Other\",\"x\"\r\n");
    chooser().setSelectedIndex(0);
    chooser().open();
    EXPECT_EQ(testsupport::readFile(classes(QStringLiteral("Options.csv"))), golden("Options_accented_course.csv"));
    // A new chooser reads the file the first one wrote, so the accented name has to survive both
    // writing and reading to match item 0.
    chooser_.reset();
    chooser().selectRememberedCourse();
    EXPECT_EQ(chooser().selectedIndex(), 0);
}

TEST_F(CourseChooserTest, TheSmallHighDpiScreenOpensThe120DpiLayout)
{
    screen.setSize(QSize(1024, 768));
    screen.setLogicalDpi(120);
    makeCourse(QStringLiteral("Biology"));
    chooser().setSelectedIndex(0);
    chooser().open();
    EXPECT_EQ(events, QStringList({"hide", "open 120"}));
}

TEST_F(CourseChooserTest, AnOptionsFileThatCannotBeWrittenIsReportedAndTheCourseOpens)
{
    makeCourse(QStringLiteral("Biology"));
    // A folder named Options.csv cannot be opened as a file for writing, and its content keeps it
    // from being replaced by a simple removal. This forces the failure without touching
    // permissions.
    ASSERT_TRUE(QDir(classes()).mkpath(QStringLiteral("Options.csv/in the way")));
    chooser().setSelectedIndex(0);

    chooser().open();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Markolin could not remember your course in ") +
                                                    QDir::toNativeSeparators(classes(QStringLiteral("Options.csv"))) +
                                                    QStringLiteral(":\n")))
        << boxes.shown().at(0).text.toStdString();
    EXPECT_TRUE(boxes.shown().at(0).text.endsWith(QStringLiteral("\n\nThe course opens all the same.")));
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Markolin"));
    EXPECT_EQ(state.context.courseFolder, classes(QStringLiteral("Biology")));
    EXPECT_EQ(events, QStringList({"hide", "open normal"}));
}

TEST_F(CourseChooserTest, ARosterWarningDoesNotStopTheOpen)
{
    makeCourse(QStringLiteral("Biology"));
    testsupport::writeFile(classes(QStringLiteral("Biology/roster.txt")), "a");
    // Two roster files side by side bring up one warning. The box is shown, and the opening still
    // goes through to the main window.
    testsupport::writeFile(classes(QStringLiteral("Biology/Roster.txt.txt")), "b");
    chooser().setSelectedIndex(0);
    chooser().open();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Warning!"));
    EXPECT_EQ(events, QStringList({"hide", "open normal"}));
}

TEST_F(CourseChooserTest, ExitEndsTheProgram)
{
    // Exit calls its hook alone: no "hide" comes before it.
    chooser().exit();
    EXPECT_EQ(events, QStringList({"exit"}));
}

} // namespace
