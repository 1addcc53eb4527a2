/*
 * Checks what a roster loader does to the files of a temporary course folder: it reads remote
 * registrations, and it renames roster files whose .txt extension was doubled. The registrations
 * and the loader share the same scripted message boxes and open course, so a test writes its
 * files, makes one loader call, then looks at the folder, the registrations or the messages. The
 * rename tests call fixRosterFileNames without a loadRoster before it.
 */
#include "polling/courses/RosterLoader.h"

#include "foundation/OpenCourse.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class RosterLoaderTest : public ::testing::Test {
protected:
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse openCourse{course.folder()};
    // Members are built in the order they are declared: paths needs the folder of course,
    // registrations needs boxes and openCourse, and loader needs all but course itself, so keep
    // this order.
    polling::SessionPaths paths{course.path(QStringLiteral("SessionData/RemoteID.csv")), {}, {}};
    polling::Registrations registrations{boxes, openCourse};
    polling::RosterLoader loader{boxes, openCourse, paths, registrations};
};

TEST_F(RosterLoaderTest, LoadRosterReadsTheRegistrations)
{
    // The two rows carry remote IDs of different lengths, eight and six digits after the #, and
    // both must count.
    course.write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C0D,\"S1\"\r\n#A1B2C3,\"S2\"\r\n");
    loader.loadRoster();
    EXPECT_EQ(registrations.registrationCount(), 2);
    EXPECT_NE(registrations.getRemoteForStudent(QStringLiteral("S2")), QStringLiteral("Not Registered"));
}

TEST_F(RosterLoaderTest, RenamesDoubledExtensions)
{
    course.write(QStringLiteral("Roster.txt.txt"), "roster");
    course.write(QStringLiteral("class.txt.txt"), "class");
    loader.fixRosterFileNames();

    EXPECT_EQ(course.read(QStringLiteral("Roster.txt")), QByteArray("roster"));
    EXPECT_EQ(course.read(QStringLiteral("class.txt")), QByteArray("class"));
    EXPECT_FALSE(course.exists(QStringLiteral("Roster.txt.txt")));
    EXPECT_FALSE(course.exists(QStringLiteral("class.txt.txt")));
    EXPECT_EQ(boxes.shown().size(), 0);
}

TEST_F(RosterLoaderTest, NeverRenamesOverAnExistingRoster)
{
    // The name differs from Roster.txt only in case, so a check for that exact name would miss it
    // on a case-sensitive file system.
    course.write(QStringLiteral("roster.TXT"), "kept");
    course.write(QStringLiteral("Roster.txt.txt"), "second");
    course.write(QStringLiteral("class.txt.txt"), "class");
    loader.fixRosterFileNames();

    EXPECT_EQ(course.read(QStringLiteral("roster.TXT")), QByteArray("kept"));
    EXPECT_EQ(course.read(QStringLiteral("Roster.txt.txt")), QByteArray("second"));
    // The first failure ends the step.
    EXPECT_TRUE(course.exists(QStringLiteral("class.txt.txt")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0),
              (platform::MessageRequest{
                  QStringLiteral("It seems you already have a roster file in your MyCourse folder. This may have "
                                 "happened because you have \r\n two roster files saved with different file "
                                 "extensions (e.g. \"roster.txt\" and \"roster.txt.txt\").\r\n Please review your two "
                                 "class roster files and remote one of them and then restart Zantavox."),
                  QStringLiteral("Warning!"), platform::MsgButtons::Ok, platform::MsgIcon::Critical}));
}

TEST_F(RosterLoaderTest, LeavesLinksAlone)
{
    // The link target lies outside the course folder, so following the link would touch a file
    // that is not the course's.
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret.txt"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret");
    file.close();
    ASSERT_TRUE(QFile::link(outside, course.path(QStringLiteral("Roster.txt.txt"))));
    ASSERT_TRUE(QDir().mkpath(course.path(QStringLiteral("class.txt.txt"))));
    loader.fixRosterFileNames();

    // isSymLink looks at the entry itself, so it proves that the link is still there under its old
    // name.
    EXPECT_TRUE(QFileInfo(course.path(QStringLiteral("Roster.txt.txt"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(course.path(QStringLiteral("Roster.txt"))));
    EXPECT_TRUE(QFileInfo(course.path(QStringLiteral("class.txt.txt"))).isDir());
    EXPECT_EQ(boxes.shown().size(), 0);
}

} // namespace
