/*
 * Tests the rules around joining a host's course from the course list: the state of the join
 * button, and what a join does to the course folder, the satellite flag and the open course. Real
 * folders under temporary roots stand in for the data and program folders, while the join window
 * is replaced by a hook that returns joinAnswer. A test first creates courses and files, then
 * selects an entry through list(), and finally calls rules().join(), since both helpers build
 * their object at the first call.
 */
#include "polling/web_voting/HostCourseJoinRules.h"

#include "foundation/OpenCourse.h"
#include "polling/courses/CourseList.h"
#include "tests/polling/web_voting/JoinFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedRows.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using polling::HostCourseJoinRules;
using polling::JoinButtonState;

class HostCourseJoinRulesTest : public jointest::JoinFixture {
protected:
    // The base set-up runs first. The Classes folder must exist before a test adds courses or
    // loads the list.
    void SetUp() override
    {
        JoinFixture::SetUp();
        ASSERT_TRUE(QDir(dataRoot.path()).mkpath(QStringLiteral("Classes")));
    }

    // Built at the first call, so a test can still change the settings file or add programs to the
    // program folder beforehand. Later calls return the same object.
    HostCourseJoinRules& rules()
    {
        if (!rules_) {
            rules_ = std::make_unique<HostCourseJoinRules>(
                HostCourseJoinRules::Services{.boxes = boxes, .satellite = satellite, .client = *client,
                                              .programFolder = program.path()},
                HostCourseJoinRules::Hooks{.showJoinWindow = [this] {
                    ++windows;
                    // Noted at the moment the window is shown, which proves that the settings file
                    // is made before the window and not after it.
                    configAtWindow = QFileInfo(configOf(QStringLiteral("Bio 101"))).isFile();
                    return joinAnswer;
                }});
        }
        return *rules_;
    }

    // The course folders are read once, at the first call. A course made after that call would not
    // be in the list, so makeCourse has to come first.
    polling::CourseList& list()
    {
        if (!list_) {
            list_ = std::make_unique<polling::CourseList>(
                polling::CourseList::Services{.boxes = boxes, .satellite = &satellite}, dataRoot.path(), openCourse,
                polling::CourseList::Hooks{.courseChosen = [this] { ++chosen; }});
            list_->load();
        }
        return *list_;
    }

    // Creates just the bare folder, with no SessionData in it, so anything found inside later was
    // made by the join.
    void makeCourse(const QString& name)
    {
        ASSERT_TRUE(QDir(dataRoot.path()).mkpath(QStringLiteral("Classes/") + name));
    }
    [[nodiscard]] QString courseFolder(const QString& name) const
    {
        return QDir(dataRoot.path()).filePath(QStringLiteral("Classes/") + name);
    }
    [[nodiscard]] QString configOf(const QString& name) const
    {
        return courseFolder(name) + QStringLiteral("/SessionData/Config.csv");
    }
    void installWexlink()
    {
        const QString path = QDir(program.path()).filePath(QStringLiteral("wexlink"));
        // The content is a mere stub. What turns it into a program is the owner's execute
        // permission set on the next line.
        testsupport::writeFile(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QTemporaryDir dataRoot;
    QTemporaryDir program;
    foundation::OpenCourse openCourse;
    // What the join window hook answers: true for a completed join, false for a cancel. It is read
    // when the window is shown, so it can be set at any time before join().
    bool joinAnswer = true;
    int windows = 0;
    int chosen = 0;
    bool configAtWindow = false;
    std::unique_ptr<HostCourseJoinRules> rules_;
    std::unique_ptr<polling::CourseList> list_;
};

// One case of the button's state: the files and the key that exist, and the two flags expected
// from them.
struct ButtonRow {
    const char* name;
    bool settingsFile;
    QString showRemote; // empty: no such key
    bool wexlink;
    JoinButtonState state;
};

class JoinButtonRules : public HostCourseJoinRulesTest, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(JoinButtonRules, FollowTheSettingsFileAndTheWebLink)
{
    const ButtonRow& row = GetParam();
    // The key is written before the file may be removed. In the other order, the write could bring
    // the settings file back and spoil the case without one.
    if (!row.showRemote.isEmpty()) {
        (void)foundation::writeIniString(QStringLiteral("RemoteBase"), QStringLiteral("ShowRemoteOption"), row.showRemote,
                                         client->configFile());
    }
    if (!row.settingsFile) {
        ASSERT_TRUE(QFile::remove(client->configFile()));
    }
    if (row.wexlink)
        installWexlink();
    EXPECT_EQ(rules().joinButtonState(), row.state);
}

// The first flag follows the ShowRemoteOption key and the second follows the web link program;
// without a settings file both are false, even with the program installed. The value " true "
// counts as on, so neither spaces nor letter case matter.
INSTANTIATE_TEST_SUITE_P(
    Table, JoinButtonRules,
    ::testing::Values(ButtonRow{"NoSettingsFile", false, QStringLiteral("TRUE"), true, {false, false}},
                      ButtonRow{"NoRemoteOption", true, QString(), true, {false, true}},
                      ButtonRow{"RemoteOptionOff", true, QStringLiteral("FALSE"), true, {false, true}},
                      ButtonRow{"ShownAndEnabled", true, QStringLiteral(" true "), true, {true, true}},
                      ButtonRow{"ShownWithoutTheWebLink", true, QStringLiteral("TRUE"), false, {true, false}}),
    [](const ::testing::TestParamInfo<ButtonRow>& row) { return std::string(row.param.name); });

TEST_F(HostCourseJoinRulesTest, AJoinOpensTheCourseAsASatellite)
{
    makeCourse(QStringLiteral("Bio 101"));
    // The only course made is entry 0.
    list().setSelectedIndex(0);
    rules().join(list());

    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(configAtWindow);
    EXPECT_TRUE(satellite.satelliteMode);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(openCourse.folder, courseFolder(QStringLiteral("Bio 101")));
    // The course began as an empty folder, so these three subfolders must come from the join.
    for (const char* name : {"SessionData", "Reports", "Images"})
        EXPECT_TRUE(QDir(courseFolder(QStringLiteral("Bio 101"))).exists(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(HostCourseJoinRulesTest, CancelKeepsTheMadeSettingsAndTurnsSatelliteModeOff)
{
    makeCourse(QStringLiteral("Bio 101"));
    // Starts as true so that the check below shows the cancel actively turning it off, not just
    // leaving it alone.
    satellite.satelliteMode = true;
    joinAnswer = false;
    list().setSelectedIndex(0);
    rules().join(list());

    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(satellite.satelliteMode);
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(openCourse.folder.isEmpty());
    // The settings file is made before the window opens, and cancelling does not take it back.
    EXPECT_TRUE(QFileInfo(configOf(QStringLiteral("Bio 101"))).isFile());
}

TEST_F(HostCourseJoinRulesTest, AnExistingSettingsFileIsKept)
{
    makeCourse(QStringLiteral("Bio 101"));
    ASSERT_TRUE(QDir(courseFolder(QStringLiteral("Bio 101"))).mkpath(QStringLiteral("SessionData")));
    // Unlike a generated file, this one has known content, so the byte comparison below would
    // notice any rewriting.
    testsupport::writeFile(configOf(QStringLiteral("Bio 101")), "TIMER,7\r\n");
    list().setSelectedIndex(0);
    rules().join(list());

    EXPECT_EQ(windows, 1);
    EXPECT_EQ(testsupport::readFile(configOf(QStringLiteral("Bio 101"))), QByteArray("TIMER,7\r\n"));
}

// One case in which the join is refused, with the exact message expected.
struct RefusalRow {
    const char* name;
    bool course;        // one course is listed
    int selected;
    bool blockSettings; // SessionData is a file, so no settings can be made
    QString text;
    QString title;
};

class JoinRefusals : public HostCourseJoinRulesTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(JoinRefusals, SayWhyAndOpenNothing)
{
    const RefusalRow& row = GetParam();
    if (row.course)
        makeCourse(QStringLiteral("Bio 101"));
    // A plain file with the name SessionData prevents a folder of that name from being made, so
    // the settings file cannot be created inside it.
    if (row.blockSettings)
        testsupport::writeFile(courseFolder(QStringLiteral("Bio 101")) + QStringLiteral("/SessionData"), "x");
    // Set so that a refusal can be told from a cancel: a refusal leaves satellite mode as it was,
    // whereas a cancelled window turns it off.
    satellite.satelliteMode = true;
    list().setSelectedIndex(row.selected);
    rules().join(list());

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(),
              (platform::MessageRequest{row.text, row.title, platform::MsgButtons::Ok, platform::MsgIcon::Information}));
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(satellite.satelliteMode);
    EXPECT_EQ(chosen, 0);
}

// With no courses made, entry 0 is the list's placeholder, and selecting it gives the same message
// as selecting nothing (-1). In the last row the selection is valid and the failure comes later,
// so both text and title differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinRefusals,
    ::testing::Values(
        RefusalRow{"NothingSelected", true, -1, false, QStringLiteral("Please select a course"), QStringLiteral("Zantavox")},
        RefusalRow{"OnlyThePlaceholder", false, 0, false, QStringLiteral("Please select a course"),
                   QStringLiteral("Zantavox")},
        RefusalRow{"SettingsCannotBeMade", true, 0, true,
                   QStringLiteral("Please set your Settings and Preferences for this course and then try again"),
                   QStringLiteral("Nimbuvo")}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

} // namespace
