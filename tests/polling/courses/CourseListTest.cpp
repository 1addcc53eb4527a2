/*
 * Drives a CourseList over a real temporary folder tree and checks what it leaves on disk, in its
 * items, in the message boxes and in the requests that a fake web service records. A typical test
 * makes course folders, calls load(), sets the form's answer or queues box answers, and then runs
 * one action. Folder moves pass through an object that can be told to fail, while web requests
 * travel over a real HTTP client. A test that needs the service must start it before its first
 * call of list(), which takes the client pointer as it is at that moment.
 */
#include "polling/courses/CourseList.h"

#include "foundation/OpenCourse.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"
#include "tests/support/FailingFolderMove.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace {

using polling::CourseList;
using polling::CourseNameParts;
using testsupport::readFile;
using testsupport::writeFile;

// startService writes this and the password to the settings file in Base64; the recorded requests
// must show both as plain text.
const QString kEmail = QStringLiteral("prof.x@uni.edu");
const QString kPassword = QStringLiteral("S3cret pass");

class CourseListTest : public ::testing::Test {
protected:
    [[nodiscard]] QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    // Without an argument the result is "Classes/" with its slash at the end, which the directory
    // calls take as the folder itself.
    [[nodiscard]] QString classes(const QString& relative = {}) const
    {
        return path(QStringLiteral("Classes/") + relative);
    }

    // Makes the smallest course the tests need: SessionData, and a Config.csv just for web voting.
    // A failed ASSERT here leaves this helper but not the test that called it, so the test would
    // go on to its own checks.
    void makeCourse(const QString& name, bool webVoting = false)
    {
        ASSERT_TRUE(QDir().mkpath(classes(name + QStringLiteral("/SessionData"))));
        if (webVoting)
            writeFile(classes(name + QStringLiteral("/SessionData/Config.csv")), "\"ENABLEWEBVOTING\",\"TRUE\"\r\n");
    }

    // The fake service and a client whose settings file names it.
    void startService()
    {
        // Must run before the first list() call: the list is built with web.get(), so a client
        // made later would leave it holding a null pointer.
        service = std::make_unique<testsupport::FakeWebService>();
        ASSERT_TRUE(service->isListening());
        service->addInstructor(kEmail, kPassword);
        platform::HttpOptions options;
        // Short limits, so that a request that gets no reply fails within about a second and does
        // not hold up the run.
        options.connectTimeoutMs = 900;
        options.totalTimeoutMs = 900;
        http = std::make_unique<platform::CurlHttp>(options);
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("program/Resources"))));
        web = std::make_unique<foundation::WebServiceClient>(*http, clock, path(QStringLiteral("program/Resources")));
        web->setMessageBoxes(&boxes);
        // The client already exists when this file is written, so it cannot rely on having read
        // the settings in its constructor.
        writeFile(path(QStringLiteral("program/Resources/web_voting_config.ini")),
                  ("[WebVoting]\r\nwsHost=" + service->wsHost() + "\r\nAuthFlag=FALSE\r\n\r\n[InstDetails]\r\nEmail=" +
                   kEmail.toLatin1().toBase64() + "\r\nPwd=" + kPassword.toLatin1().toBase64() + "\r\n")
                      .toLatin1());
    }

    CourseList& list()
    {
        // Built on first use, so that a test can start the service beforehand, and kept
        // afterwards, so that the selection and items last through the test. The hooks capture
        // this and read the fixture's members when they are called, which lets a test change the
        // answer between two actions.
        if (!list_) {
            list_ = std::make_unique<CourseList>(
                CourseList::Services{.boxes = boxes, .folders = &folders, .web = web.get(), .satellite = &satellite},
                root.path(), course,
                CourseList::Hooks{.hideList = [this] { calls << QStringLiteral("hide"); },
                                  .courseChosen = [this] { calls << QStringLiteral("chosen"); },
                                  .askCourseName =
                                      [this](const polling::AddCourseForm::Texts& texts, const CourseNameParts& parts) {
                                          // Stands in for the form: it records what the list asked
                                          // with and returns the prepared answer without checking
                                          // it. An empty optional counts as a cancelled form. The
                                          // answer is not used up, so it is given again until a
                                          // test sets another.
                                          asked.emplace_back(texts, parts);
                                          return answer;
                                      },
                                  .exitProgram = [this] { calls << QStringLiteral("exit"); }});
        }
        return *list_;
    }

    // Declared first and so destroyed last: the folder tree outlives the objects that work in it.
    QTemporaryDir root;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FailingFolderMove folders;
    testsupport::FakeClock clock;
    foundation::OpenCourse course;
    foundation::SatelliteState satellite;
    std::unique_ptr<testsupport::FakeWebService> service;
    std::unique_ptr<platform::CurlHttp> http;
    // Declared after http and clock, which it is built from, so that it is destroyed before them.
    std::unique_ptr<foundation::WebServiceClient> web;
    QStringList calls;
    std::optional<CourseNameParts> answer;
    std::vector<std::pair<polling::AddCourseForm::Texts, CourseNameParts>> asked;
    // Last on purpose: members are destroyed in reverse order, and the list was handed the boxes,
    // the folder mover, the client and the course above.
    std::unique_ptr<CourseList> list_;
};

// --- The list: sort, web mark, placeholder ---

struct ListRow {
    const char* name;
    std::vector<std::pair<const char*, bool>> folders; // name, web voting
    QStringList items;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one that CourseListTest already has.
class CourseListRows : public CourseListTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(CourseListRows, ListsTheCourseFolders)
{
    // Needed for the row without courses, where the placeholder must come from an empty Classes
    // folder and not from a missing one.
    ASSERT_TRUE(QDir().mkpath(classes()));
    for (const auto& [name, webVoting] : GetParam().folders)
        makeCourse(QString::fromUtf8(name), webVoting);
    list().load();
    EXPECT_EQ(list().items(), GetParam().items);
    EXPECT_EQ(list().showsPlaceholder(), GetParam().items.isEmpty());
    EXPECT_EQ(list().courseButtonsEnabled(), !GetParam().items.isEmpty());
    // With no Options.csv to name a course, the first item is selected; an empty list has no
    // selection, which is -1.
    EXPECT_EQ(list().selectedIndex(), GetParam().items.isEmpty() ? -1 : 0);
}

// The first row tells the two sort orders apart: by character code "Physics 101" would come before
// "b" and "c", because capitals sort first, but without regard to case it comes last.
INSTANTIATE_TEST_SUITE_P(
    Folders, CourseListRows,
    ::testing::Values(
        ListRow{"SortedWithoutLetterCase", {{"b", false}, {"A", false}, {"c", false}, {"Physics 101", false}},
                {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Physics 101")}},
        ListRow{"WebVotingCoursesMarked", {{"Chem", false}, {"Bio", true}},
                {QStringLiteral("Bio (*)"), QStringLiteral("Chem")}},
        ListRow{"EmptyClassesShowsThePlaceholder", {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The value decides and not the presence of the key: the file holds ENABLEWEBVOTING, but with
// FALSE the item stays plain "Bio".
TEST_F(CourseListTest, AWebVotingSwitchThatIsNotTrueGivesNoMark)
{
    makeCourse(QStringLiteral("Bio"));
    writeFile(classes(QStringLiteral("Bio/SessionData/Config.csv")), "\"ENABLEWEBVOTING\",\"FALSE\"\r\n");
    list().load();
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio")});
}

TEST_F(CourseListTest, FindsTheClassesFolderInAnyCase)
{
    // Made directly under the root, as classes() would spell the folder "Classes".
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("CLASSES/Bio")));
    list().load();
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio")});
}

// load() clears the id and leaves the name beside it as it was, so code that runs after a load
// cannot take a filled hostCourseName as a sign that an id is set.
TEST_F(CourseListTest, TheLoadForgetsTheHostCourseId)
{
    satellite.hostCourseId = QStringLiteral("77");
    satellite.hostCourseName = QStringLiteral("Host");
    list().load();
    EXPECT_TRUE(satellite.hostCourseId.isEmpty());
    EXPECT_EQ(satellite.hostCourseName, QStringLiteral("Host"));
}

// Item texts carry " (*)" for web voting, which is not part of the folder name; blanks around the
// name go as well.
TEST(CourseNameOfItemTest, DropsTheWebMark)
{
    EXPECT_EQ(CourseList::courseNameOfItem(QStringLiteral("Bio (*)")), QStringLiteral("Bio"));
    EXPECT_EQ(CourseList::courseNameOfItem(QStringLiteral(" Bio 2 ")), QStringLiteral("Bio 2"));
}

// --- Options.csv ---

struct OptionsRow {
    const char* name;
    std::optional<QByteArray> file; // none: no file
    QString remembered;
    // Index into the sorted items "A", "Bio (*)" and "Chem"; -1 means that nothing is selected.
    int selected;
};

class OptionsRows : public CourseListTest, public ::testing::WithParamInterface<OptionsRow> {};

TEST_P(OptionsRows, TheRememberedCourseIsSelected)
{
    makeCourse(QStringLiteral("A"));
    makeCourse(QStringLiteral("Bio"), true);
    makeCourse(QStringLiteral("Chem"));
    if (GetParam().file)
        writeFile(classes(QStringLiteral("Options.csv")), *GetParam().file);
    list().load();
    EXPECT_EQ(list().readSelectedCourse(), GetParam().remembered);
    EXPECT_EQ(list().selectedIndex(), GetParam().selected);
}

// A missing file, or a line without a second field, remembers nothing and falls back to item 0. A
// remembered name that matches no item gives -1 instead. The match ignores case but takes in the
// web mark: "bio (*)" finds item 1, while "Chem (*)" does not find "Chem". Keys may be quoted or
// bare, with blanks around them, and a lone carriage return also ends a line.
INSTANTIATE_TEST_SUITE_P(
    Forms, OptionsRows,
    ::testing::Values(OptionsRow{"NoFile", std::nullopt, {}, 0},
                      OptionsRow{"AsWritten", "\"SelectedClass\",\"Chem\"\r\n", QStringLiteral("Chem"), 2},
                      OptionsRow{"WebMarkAndCase", "\"SelectedClass\",\"bio (*)\"\r\n", QStringLiteral("bio (*)"), 1},
                      OptionsRow{"MarkGoneWithWebVoting", "\"SelectedClass\",\"Chem (*)\"\r\n",
                                 QStringLiteral("Chem (*)"), -1},
                      OptionsRow{"OtherKeyFirst", "Other,x\r\nSelectedClass,A\r\n", QStringLiteral("A"), 0},
                      OptionsRow{"KeyInAnyCaseWithBlanks", " selectedclass , Chem \r\n", QStringLiteral("Chem"), 2},
                      OptionsRow{"OneFieldOnly", "\"SelectedClass\"\r\n", {}, 0},
                      OptionsRow{"CarriageReturnsOnly", "x,y\rSelectedClass,Chem\r", QStringLiteral("Chem"), 2},
                      OptionsRow{"NotListed", "\"SelectedClass\",\"Gone\"\r\n", QStringLiteral("Gone"), -1},
                      OptionsRow{"FirstMatchingLineWins", "SelectedClass,Chem\r\nSelectedClass,A\r\n",
                                 QStringLiteral("Chem"), 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OptionsLineTest, IsOneQuotedLine)
{
    // The web mark is written too, since load() compares the remembered text with whole items. In
    // the second case the quote becomes an apostrophe and the line break a blank, so the file
    // still holds one line with two fields.
    EXPECT_EQ(CourseList::selectedCourseLine(QStringLiteral("Physics 101-A (*)")),
              QByteArray("\"SelectedClass\",\"Physics 101-A (*)\"\r\n"));
    // A folder name may hold a quote or a line break; the course stays in its field.
    EXPECT_EQ(CourseList::selectedCourseLine(QStringLiteral("12\" Rulers\nLab")),
              QByteArray("\"SelectedClass\",\"12' Rulers Lab\"\r\n"));
}

// --- Choose ---

TEST_F(CourseListTest, ChooseRemembersTheItemAndOpensTheCourse)
{
    makeCourse(QStringLiteral("Bio"), true);
    ASSERT_TRUE(QDir().mkpath(classes(QStringLiteral("Chem"))));
    list().load();
    list().setSelectedIndex(0);
    EXPECT_TRUE(list().choose());

    // The remembered text is the item with its mark, while the opened folder below is the plain
    // course name.
    EXPECT_EQ(readFile(classes(QStringLiteral("Options.csv"))), QByteArray("\"SelectedClass\",\"Bio (*)\"\r\n"));
    EXPECT_EQ(course.folder, classes(QStringLiteral("Bio")));
    // makeCourse gave Bio nothing but SessionData and its settings, so Reports and Images must
    // have been made by choose().
    for (const char* sub : {"SessionData", "Reports", "Images"})
        EXPECT_TRUE(QDir(course.folder).exists(QString::fromLatin1(sub))) << sub;
    // The order matters here: the list is hidden before the chosen course is announced.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("chosen")}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CourseListTest, ChooseWithoutASelectionSaysSo)
{
    makeCourse(QStringLiteral("Bio"));
    list().load();
    // load() has selected the first course by itself, so the selection has to be taken away again.
    list().setSelectedIndex(-1);
    EXPECT_FALSE(list().choose());

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Please select a course"),
                                                             QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_TRUE(course.folder.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(QFile::exists(classes(QStringLiteral("Options.csv"))));
}

TEST_F(CourseListTest, AnOptionsFileThatCannotBeWrittenIsReportedAndTheCourseStillOpens)
{
    makeCourse(QStringLiteral("Bio"));
    // A folder in the file's place makes the write fail whatever rights the test runs with, which
    // a read-only file would not do for an administrator.
    ASSERT_TRUE(QDir().mkpath(classes(QStringLiteral("Options.csv"))));
    list().load();
    EXPECT_TRUE(list().choose());
    ASSERT_EQ(boxes.texts().size(), 1);
    // Compares just the start of the text; what follows the path is left open.
    EXPECT_TRUE(boxes.texts().at(0).startsWith(CourseList::kOptionsNotWrittenText + classes(QStringLiteral("Options.csv"))));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("hide"), QStringLiteral("chosen")}));
}

TEST_F(CourseListTest, AFolderThatCannotBeMadeIsReportedAndTheCourseIsNotOpened)
{
    ASSERT_TRUE(QDir().mkpath(classes(QStringLiteral("Bio"))));
    // A plain file named Reports keeps a folder of that name from being made. Unlike a failed
    // write of Options.csv, this stops the opening: choose() returns false, course.folder stays
    // empty and no hook is called.
    writeFile(classes(QStringLiteral("Bio/Reports")), "a file where the folder belongs");
    list().load();
    EXPECT_FALSE(list().choose());
    EXPECT_EQ(boxes.texts(), QStringList{CourseList::kFolderNotMadeText + classes(QStringLiteral("Bio/Reports")) +
                                         QStringLiteral("\n\n") + CourseList::kNotOpenedText});
    EXPECT_TRUE(course.folder.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

// --- Add Course ---

TEST(RosterTemplateTest, ThirteenLinesEndingInAnEmptyOne)
{
    const QList<QByteArray> lines = CourseList::rosterTemplate().split('\n');
    ASSERT_EQ(lines.size(), 14); // 13 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    // The split is at the line feed, so every piece but the last keeps its carriage return; the
    // blank thirteenth line is therefore "\r" and not empty.
    EXPECT_EQ(lines.at(12), QByteArray("\r"));
    EXPECT_EQ(lines.at(0), QByteArray("!\r"));
    EXPECT_EQ(lines.at(6), QByteArray("! Lastname, Firstname, StudentID\r"));
    EXPECT_EQ(lines.at(8), QByteArray("! An example line is listed below for the student Jane Sample with\r"));
    EXPECT_EQ(lines.at(9), QByteArray("! unique id S0000001.\r"));
    EXPECT_EQ(lines.at(11), QByteArray("Sample, Jane, S0000001\r"));
    EXPECT_TRUE(CourseList::rosterTemplate().endsWith("\r\n\r\n"));
}

TEST_F(CourseListTest, AddCourseMakesTheFolderAndItsRosterOnlyAndSelectsIt)
{
    makeCourse(QStringLiteral("Chem"));
    writeFile(classes(QStringLiteral("Options.csv")), "\"SelectedClass\",\"Chem\"\r\n");
    // The list trims and joins the parts into "Bio-101", which sorts before "Chem" and so becomes
    // item 0.
    answer = CourseNameParts{QStringLiteral(" Bio "), QStringLiteral("101"), {}};
    list().load();
    list().addCourse();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.at(0).first, polling::AddCourseForm::addTexts());
    EXPECT_EQ(asked.at(0).second, CourseNameParts{});
    EXPECT_EQ(list().items(), (QStringList{QStringLiteral("Bio-101"), QStringLiteral("Chem")}));
    // The new course is selected although Options.csv names Chem. The file itself stays as it was,
    // because a course is remembered by choose() and not by being added.
    EXPECT_EQ(list().selectedIndex(), 0);
    // SessionData, Reports and Images are absent here; choose() makes them when the course is
    // first opened.
    EXPECT_EQ(QDir(classes(QStringLiteral("Bio-101"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Roster.txt")});
    EXPECT_EQ(readFile(classes(QStringLiteral("Bio-101/Roster.txt"))), CourseList::rosterTemplate());
    EXPECT_EQ(readFile(classes(QStringLiteral("Options.csv"))), QByteArray("\"SelectedClass\",\"Chem\"\r\n"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CourseListTest, AddCourseCancelledMakesNothing)
{
    ASSERT_TRUE(QDir().mkpath(classes()));
    list().load();
    // The answer was left empty, so the form counts as cancelled.
    list().addCourse();
    EXPECT_EQ(QDir(classes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST_F(CourseListTest, AnExistingRosterIsKept)
{
    makeCourse(QStringLiteral("Bio"));
    // The odd spelling shows that the search for a roster ignores case. Keeping the existing file
    // counts as success, so writeRosterTemplate returns true, and no second roster appears under
    // the usual spelling.
    writeFile(classes(QStringLiteral("Bio/roster.TXT")), "Doe, John, 1\r\n");
    EXPECT_TRUE(list().writeRosterTemplate(classes(QStringLiteral("Bio"))));
    EXPECT_EQ(readFile(classes(QStringLiteral("Bio/roster.TXT"))), QByteArray("Doe, John, 1\r\n"));
    EXPECT_FALSE(QFile::exists(classes(QStringLiteral("Bio/Roster.txt"))));
}

TEST_F(CourseListTest, AFolderThatCannotBeMadeIsReported)
{
    ASSERT_TRUE(QDir().mkpath(classes()));
    // A file with the course's name is not listed as a course, but it blocks the making of the
    // folder. The report starts with the full path and a colon, and the file keeps its content.
    writeFile(classes(QStringLiteral("Bio")), "a file");
    answer = CourseNameParts{QStringLiteral("Bio"), {}, {}};
    list().load();
    list().addCourse();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(classes(QStringLiteral("Bio: "))));
    EXPECT_EQ(readFile(classes(QStringLiteral("Bio"))), QByteArray("a file"));
}

// --- A link in Classes that leads outside ---

TEST_F(CourseListTest, ALinkInClassesIsNoCourseAndNothingGoesThroughIt)
{
    QTemporaryDir outside;
    writeFile(QDir(outside.path()).filePath(QStringLiteral("keep.txt")), "outside");
    makeCourse(QStringLiteral("Bio"));
    // The target comes first and the link second: Classes/Elsewhere leads to the outside folder.
    // The file keep.txt shows later whether anything was written or removed there.
    ASSERT_TRUE(QFile::link(outside.path(), classes(QStringLiteral("Elsewhere"))));
    list().load();
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio")});

    // Adding a course of the link's name neither writes through the link nor replaces it.
    answer = CourseNameParts{QStringLiteral("Elsewhere"), {}, {}};
    list().addCourse();
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep.txt")});
    // isSymLink looks at the link itself, so a real folder put in its place would be noticed.
    EXPECT_TRUE(QFileInfo(classes(QStringLiteral("Elsewhere"))).isSymLink());
    EXPECT_EQ(boxes.texts().size(), 1);

    // A delete of the link's name matches no course folder.
    boxes.answerNext(platform::MsgAnswer::Yes);
    list().setSelectedIndex(-1);
    list().deleteCourse();
    EXPECT_TRUE(QFileInfo(classes(QStringLiteral("Elsewhere"))).isSymLink());
    EXPECT_EQ(readFile(QDir(outside.path()).filePath(QStringLiteral("keep.txt"))), QByteArray("outside"));
}

// --- Edit ---

TEST_F(CourseListTest, EditRenamesAWebCourseInTheDecidedOrder)
{
    startService();
    makeCourse(QStringLiteral("Physics-101-A"), true);
    writeFile(classes(QStringLiteral("Physics-101-A/Roster.txt")), "Doe, John, 1\r\n");
    list().load();
    ASSERT_EQ(list().items(), QStringList{QStringLiteral("Physics-101-A (*)")});
    answer = CourseNameParts{QStringLiteral("Physics"), QStringLiteral("101"), QStringLiteral("B")};
    list().editCourse();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.at(0).first, polling::AddCourseForm::editTexts());
    // The old name is split after its web mark is dropped; otherwise the section would be
    // prefilled as "A (*)".
    EXPECT_EQ(asked.at(0).second, (CourseNameParts{QStringLiteral("Physics"), QStringLiteral("101"), QStringLiteral("A")}));
    EXPECT_FALSE(QFile::exists(classes(QStringLiteral("Physics-101-A"))));
    // The roster comes along with its content, since the whole folder is moved and not made anew.
    EXPECT_EQ(readFile(classes(QStringLiteral("Physics-101-B/Roster.txt"))), QByteArray("Doe, John, 1\r\n"));
    const QByteArray config = readFile(classes(QStringLiteral("Physics-101-B/SessionData/Config.csv")));
    EXPECT_TRUE(config.contains("\"COURSENAME\",\"Physics-101-B\"")) << config.constData();
    // Setting the new COURSENAME must leave the other settings in the file alone, or the course
    // would lose its web voting.
    EXPECT_TRUE(config.contains("\"ENABLEWEBVOTING\",\"TRUE\"")) << config.constData();

    ASSERT_EQ(service->requestCount(), 1);
    const testsupport::FakeRequest renc = service->requests().first();
    EXPECT_EQ(renc.function, QStringLiteral("renc"));
    EXPECT_TRUE(renc.quotedForm);
    // Email, password, old name, new name, in that order, and both names without the web mark.
    EXPECT_EQ(renc.fields, (QStringList{kEmail, kPassword, QStringLiteral("Physics-101-A"), QStringLiteral("Physics-101-B")}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Your course name and folder name have been changed")});
    EXPECT_EQ(boxes.shown().at(0).icon, platform::MsgIcon::None);
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Physics-101-B (*)")});
}

TEST_F(CourseListTest, EditOfACourseNeverOpenedGivesItSettings)
{
    // A bare folder without SessionData or Config.csv. The edit has to create both to store the
    // new name, and as web voting is off it needs no service.
    ASSERT_TRUE(QDir().mkpath(classes(QStringLiteral("Bio"))));
    answer = CourseNameParts{QStringLiteral("Biology"), {}, {}};
    list().load();
    list().editCourse();
    EXPECT_TRUE(readFile(classes(QStringLiteral("Biology/SessionData/Config.csv"))).contains("\"COURSENAME\",\"Biology\""));
    EXPECT_EQ(boxes.texts(), QStringList{CourseList::kRenamedText});
}

TEST_F(CourseListTest, AFailedMoveInEditChangesNothingAndSendsNothing)
{
    startService();
    makeCourse(QStringLiteral("Bio"), true);
    // Kept so that the settings can be compared byte for byte after the failed move.
    const QByteArray before = readFile(classes(QStringLiteral("Bio/SessionData/Config.csv")));
    answer = CourseNameParts{QStringLiteral("Biology"), {}, {}};
    // Makes the next folder move fail with this reason, which the message must repeat after a
    // blank line.
    folders.failNext(QStringLiteral("Device or resource busy"));
    list().load();
    list().editCourse();

    EXPECT_EQ(boxes.texts(), QStringList{CourseList::kNotRenamedText + QStringLiteral("\n\nDevice or resource busy")});
    EXPECT_EQ(QDir(classes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Bio")});
    EXPECT_EQ(readFile(classes(QStringLiteral("Bio/SessionData/Config.csv"))), before);
    // Nothing but the settings file may be in SessionData, so a failed edit leaves no helper file
    // behind.
    EXPECT_EQ(QDir(classes(QStringLiteral("Bio/SessionData"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Config.csv")});
    // A web course whose folder kept its name must keep it on the service too, so no rename may be
    // sent.
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio (*)")});
}

TEST_F(CourseListTest, EditRefusesAnExistingOrBadNameAndStopsWithoutASelection)
{
    makeCourse(QStringLiteral("Bio"));
    makeCourse(QStringLiteral("Chem"));
    list().load();
    answer = CourseNameParts{QStringLiteral("chem"), {}, {}};
    list().editCourse();
    answer = CourseNameParts{QStringLiteral(".."), {}, {}};
    list().editCourse();
    list().setSelectedIndex(-1);
    list().editCourse();
    EXPECT_EQ(boxes.texts(), (QStringList{polling::AddCourseForm::kExistsText, polling::AddCourseForm::kDotsText,
                                          CourseList::kNoSelectionText}));
    EXPECT_EQ(QDir(classes()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Bio"), QStringLiteral("Chem")}));
    // The folders were not merely put back: no move was even tried.
    EXPECT_TRUE(folders.calls().isEmpty());
}

// --- Delete ---

TEST_F(CourseListTest, DeleteMovesTheFolderThenTellsTheService)
{
    startService();
    makeCourse(QStringLiteral("Bio"), true);
    makeCourse(QStringLiteral("Chem"));
    list().load();
    boxes.answerNext(platform::MsgAnswer::Yes);
    list().deleteCourse();

    // No is the default answer, so pressing Enter at the question does not delete the course.
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{CourseList::kDeleteQuestion, QStringLiteral("Zantavox"),
                                                             platform::MsgButtons::YesNo, platform::MsgIcon::None,
                                                             platform::MsgAnswer::No}));
    // Deleting moves the course to Resources/DeletedClasses beside Classes. Neither of these
    // folders exists beforehand, as startService makes its Resources under "program", so
    // deleteCourse() has to create them.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Resources/DeletedClasses/Bio/SessionData/Config.csv"))));
    EXPECT_FALSE(QFile::exists(classes(QStringLiteral("Bio"))));
    ASSERT_EQ(service->requestCount(), 1);
    const testsupport::FakeRequest delc = service->requests().first();
    EXPECT_EQ(delc.function, QStringLiteral("delc"));
    EXPECT_TRUE(delc.quotedForm);
    // The service is told the plain folder name, not the item "Bio (*)".
    EXPECT_EQ(delc.fields, (QStringList{kEmail, kPassword, QStringLiteral("Bio")}));
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Chem")});
}

TEST_F(CourseListTest, DeleteOfACourseWithoutWebVotingSendsNothingAndNoStops)
{
    startService();
    makeCourse(QStringLiteral("Bio"));
    list().load();
    boxes.answerNext(platform::MsgAnswer::No);
    list().deleteCourse();
    EXPECT_TRUE(QFile::exists(classes(QStringLiteral("Bio"))));
    boxes.answerNext(platform::MsgAnswer::Yes);
    list().deleteCourse();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Resources/DeletedClasses/Bio"))));
    // The service is running and could be reached, so the zero shows that a course without web
    // voting is left out on purpose.
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_TRUE(list().showsPlaceholder());
}

// Edit leaves Options.csv alone, so the last chosen course, renamed, is no longer selected;
// Delete without a selection still asks, and after Yes only refreshes the list.
TEST_F(CourseListTest, AfterEditOfTheRememberedCourseDeleteFindsNothingToMove)
{
    makeCourse(QStringLiteral("Bio"));
    writeFile(classes(QStringLiteral("Options.csv")), "\"SelectedClass\",\"Bio\"\r\n");
    list().load();
    ASSERT_EQ(list().selectedIndex(), 0);
    answer = CourseNameParts{QStringLiteral("Biology"), {}, {}};
    list().editCourse();
    ASSERT_EQ(list().items(), QStringList{QStringLiteral("Biology")});
    // The refreshed list still looks for the remembered "Bio", finds just "Biology" and selects
    // nothing instead of falling back to the first item.
    EXPECT_EQ(list().selectedIndex(), -1);

    boxes.answerNext(platform::MsgAnswer::Yes);
    list().deleteCourse();

    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Your course name and folder name have been changed"),
                                          QStringLiteral("Are you sure you want to delete this course?")}));
    EXPECT_TRUE(QFile::exists(classes(QStringLiteral("Biology/SessionData"))));
    // With no course to move, not even the empty target folder is made.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Resources/DeletedClasses"))));
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Biology")});
    EXPECT_EQ(readFile(classes(QStringLiteral("Options.csv"))), QByteArray("\"SelectedClass\",\"Bio\"\r\n"));
}

TEST_F(CourseListTest, AFailedMoveInDeleteChangesNothingAndSendsNothing)
{
    startService();
    makeCourse(QStringLiteral("Bio"), true);
    // Resources exists from the start here, so the later check is about DeletedClasses alone: a
    // failed move must not leave it behind.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Resources"))));
    list().load();
    boxes.answerNext(platform::MsgAnswer::Yes);
    folders.failNext(QStringLiteral("Permission denied"));
    list().deleteCourse();

    EXPECT_EQ(boxes.texts().last(), CourseList::kNotDeletedText + QStringLiteral("\n\nPermission denied"));
    EXPECT_TRUE(QFile::exists(classes(QStringLiteral("Bio/SessionData/Config.csv"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Resources/DeletedClasses"))));
    EXPECT_EQ(service->requestCount(), 0);
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio (*)")});
}

TEST_F(CourseListTest, DeleteAsksBeforeMergingIntoAKeptCourse)
{
    makeCourse(QStringLiteral("Bio"));
    writeFile(classes(QStringLiteral("Bio/Roster.txt")), "new\r\n");
    // The kept copy has Reports and an old roster, the course in Classes has SessionData and a new
    // roster. After the merge these differences show which side each entry came from.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Resources/DeletedClasses/Bio/Reports"))));
    writeFile(path(QStringLiteral("Resources/DeletedClasses/Bio/Roster.txt")), "old\r\n");
    list().load();

    // Answers are used in the order they are queued: the first goes to the delete question, the
    // second to the merge question. No at the second one leaves the course in Classes, although
    // the delete itself was confirmed.
    boxes.answerNext(platform::MsgAnswer::Yes);
    boxes.answerNext(platform::MsgAnswer::No);
    list().deleteCourse();
    EXPECT_EQ(boxes.shown().at(1), (platform::MessageRequest{CourseList::kMergeQuestionStart + QStringLiteral("Bio") +
                                                                 CourseList::kMergeQuestionEnd,
                                                             QStringLiteral("Zantavox"), platform::MsgButtons::YesNo,
                                                             platform::MsgIcon::Question, platform::MsgAnswer::No}));
    EXPECT_EQ(readFile(classes(QStringLiteral("Bio/Roster.txt"))), QByteArray("new\r\n"));
    EXPECT_EQ(list().items(), QStringList{QStringLiteral("Bio")});

    boxes.answerNext(platform::MsgAnswer::Yes);
    boxes.answerNext(platform::MsgAnswer::Yes);
    list().deleteCourse();
    EXPECT_FALSE(QFile::exists(classes(QStringLiteral("Bio"))));
    // Where both sides have a file, the one from the deleted course wins. Reports, which just the
    // kept copy had, survives, and SessionData is added beside it.
    EXPECT_EQ(readFile(path(QStringLiteral("Resources/DeletedClasses/Bio/Roster.txt"))), QByteArray("new\r\n"));
    EXPECT_TRUE(QDir(path(QStringLiteral("Resources/DeletedClasses/Bio/Reports"))).exists());
    EXPECT_TRUE(QDir(path(QStringLiteral("Resources/DeletedClasses/Bio/SessionData"))).exists());
}

TEST_F(CourseListTest, ExitEndsTheProgram)
{
    // The list leaves the ending to the hook, so the test can call this without stopping the test
    // program; no load is needed first.
    list().exitProgram();
    EXPECT_EQ(calls, QStringList{QStringLiteral("exit")});
}

} // namespace
