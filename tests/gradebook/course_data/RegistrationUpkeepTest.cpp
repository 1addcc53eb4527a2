/*
 * Checks two upkeep steps on a course's RemoteID.csv: pruning the registrations of students who
 * are missing from the roster, and adding alias registrations for certain remotes. The fixture
 * works on a temporary course folder, with scripted message boxes and a fake clock. A test writes
 * the file, scripts an answer where one is needed, runs a step and then compares the file, the
 * day's backup and the boxes shown. A step that rewrites the file makes the backup first; if
 * nothing has to change, or the backup fails, the file keeps its bytes.
 */
#include "gradebook/course_data/RegistrationUpkeep.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/RosterTable.h"

#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using gradebook::RegistrationUpkeep;
using platform::MsgAnswer;

namespace {

const QString kFile = QStringLiteral("SessionData/RemoteID.csv");
// The fake clock's day is 14 September 2026; the tests run in the en_US locale.
const QString kBackup = QStringLiteral("SessionData/RemoteID_Copy_9_14_2026.csv");

const QString kPruneQuestion = QStringLiteral(
    "Your class roster has changed. This may have happened if students recently dropped your class. \r\n"
    "Would you like to remove the students that no longer appear in your course roster from Markolin?");
const QString kPruneDone = QStringLiteral(
    "Students have been removed from your course roster. You can now click the missing students' remote(ID)s in the "
    "Markolin main screen to remove them. \r\nOr, you can assign the ID(s) to a different student.");

// The upkeep object is built from the members declared before it, so it has to stay last. It is
// also built before the constructor body fills in the folders, so it must see changes made to the
// context later; the test that switches to another course relies on the same thing.
class Upkeep : public ::testing::Test {
protected:
    Upkeep()
    {
        context.courseFolder = course.folder();
        context.appFolder = course.path(QStringLiteral("App"));
        QDir().mkpath(context.appFolder);
    }

    void rosterOf(const QStringList& ids)
    {
        for (const QString& id : ids)
            roster.setRosterNames(id, QString(), QString());
    }
    // The companion is an executable of that name.
    void installLectorbridge(const QString& relative = QStringLiteral("App/lectorbridge"))
    {
        course.write(relative, "program");
        QFile(course.path(relative)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    [[nodiscard]] QString file() const { return course.path(kFile); }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FakeClock clock;
    gradebook::CourseContext context;
    gradebook::RosterTable roster;
    RegistrationUpkeep upkeep{boxes, clock, roster, context};
};

// Only the folder comes from the given path. The name is spelled RemoteID_Copy_ whatever the case
// of the input, and the date goes in month first and without padding.
TEST(RemoteIdBackup, NamesTheDaysCopyBesideTheFile)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(gradebook::remoteIdBackupPath(QStringLiteral("/c/SessionData/remoteid.CSV"), QDate(2010, 9, 28), us),
              QStringLiteral("/c/SessionData/RemoteID_Copy_9_28_2010.csv"));
}

// The second ID differs from the roster's in case and blanks and still counts as present. With
// nobody missing, the file is not even normalised.
TEST_F(Upkeep, AllStudentsInTheRosterLeaveTheFileUntouched)
{
    const QByteArray bytes = "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\" s2 \"\r\n";
    course.write(kFile, bytes);
    rosterOf({QStringLiteral("S1"), QStringLiteral("S2")});
    upkeep.pruneRemovedStudents(file());
    EXPECT_FALSE(upkeep.rosterChanged());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(course.read(kFile), bytes);
    EXPECT_FALSE(course.exists(kBackup));
}

// S1 stays, GONE is not in the roster and goes, and the line without a student goes too. The last
// line stays but is normalised: 00C0FFEE , S3 becomes "#00C0FFEE","S3". The backup holds the bytes
// from before the rewrite.
TEST_F(Upkeep, YesBacksUpAndKeepsOnlyRosterStudents)
{
    const QByteArray bytes = "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"GONE\"\r\n#2A2B3C2D,\r\n00C0FFEE , S3 \r\n";
    course.write(kFile, bytes);
    rosterOf({QStringLiteral("S1"), QStringLiteral("S3")});
    boxes.answerNext(MsgAnswer::Yes);
    upkeep.pruneRemovedStudents(file());

    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{kPruneQuestion, QString(), platform::MsgButtons::YesNo,
                                                             platform::MsgIcon::Question, MsgAnswer::No}));
    EXPECT_EQ(boxes.shown().at(1).text, kPruneDone);
    EXPECT_EQ(course.read(kBackup), bytes);
    EXPECT_EQ(course.read(kFile), QByteArray("\"#1A2B3C2D\",\"S1\"\r\n\"#00C0FFEE\",\"S3\"\r\n"));
}

// After a No the flag stays true: it tells that a student was missing, not that anything was
// removed.
TEST_F(Upkeep, NoLeavesTheFileAndMakesNoBackup)
{
    const QByteArray bytes = "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"GONE\"\r\n";
    course.write(kFile, bytes);
    rosterOf({QStringLiteral("S1")});
    boxes.answerNext(MsgAnswer::No);
    upkeep.pruneRemovedStudents(file());
    EXPECT_TRUE(upkeep.rosterChanged());
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(course.read(kFile), bytes);
    EXPECT_FALSE(course.exists(kBackup));
}

// The question deletes registrations on Yes, so Enter alone answers No.
TEST_F(Upkeep, EnterAloneKeepsEveryRegistration)
{
    const QByteArray bytes = "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"GONE\"\r\n";
    course.write(kFile, bytes);
    rosterOf({QStringLiteral("S1")});
    upkeep.pruneRemovedStudents(file());
    EXPECT_EQ(boxes.unanswered(), 1);
    EXPECT_EQ(boxes.texts(), QStringList{kPruneQuestion});
    EXPECT_EQ(course.read(kFile), bytes);
    EXPECT_FALSE(course.exists(kBackup));
}

// The first copy of a day holds its oldest state, so a later prune must not replace it with a file
// that was already pruned. The rewrite goes ahead all the same.
TEST_F(Upkeep, TheDaysExistingBackupIsNotReplaced)
{
    course.write(kBackup, "first copy of the day");
    course.write(kFile, "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"GONE\"\r\n");
    rosterOf({QStringLiteral("S1")});
    boxes.answerNext(MsgAnswer::Yes);
    upkeep.pruneRemovedStudents(file());
    EXPECT_EQ(course.read(kBackup), QByteArray("first copy of the day"));
    EXPECT_EQ(course.read(kFile), QByteArray("\"#1A2B3C2D\",\"S1\"\r\n"));
}

// Against an empty roster each student would look dropped, so the step ends before the question
// instead of offering to remove the whole file.
TEST_F(Upkeep, AnEmptyRosterPrunesNothing)
{
    const QByteArray bytes = "#1A2B3C2D,\"S1\"\r\n";
    course.write(kFile, bytes);
    upkeep.pruneRemovedStudents(file());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(course.read(kFile), bytes);
}

TEST_F(Upkeep, AMissingFileStopsBothStepsQuietly)
{
    rosterOf({QStringLiteral("S1")});
    installLectorbridge();
    upkeep.pruneRemovedStudents(file());
    upkeep.addAliasRegistrations(file());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(course.exists(kFile));
}

// An alias takes 1 as its first digit, keeps the next five and gets new last two digits. For
// 3A1B2C0D, 1A xor 1B xor 2C = 2D gives 1A1B2C2D; for 9ABCDE12, 1A xor BC xor DE = 78 gives
// 1ABCDE78. The aliases follow after the file's own lines, and the second run finds them there and
// adds nothing.
TEST_F(Upkeep, AliasesOfRemotesBeginningWithThreeOrNine)
{
    installLectorbridge();
    course.write(kFile, "#3A1B2C0D,\"S1001\"\r\n#9abcde12,\"S1002\"\r\n");
    upkeep.addAliasRegistrations(file());
    const QByteArray once = course.read(kFile);
    EXPECT_EQ(once, QByteArray("\"#3A1B2C0D\",\"S1001\"\r\n\"#9ABCDE12\",\"S1002\"\r\n"
                               "\"#1A1B2C2D\",\"S1001\"\r\n\"#1ABCDE78\",\"S1002\"\r\n"));
    EXPECT_TRUE(course.exists(kBackup));

    upkeep.addAliasRegistrations(file());
    EXPECT_EQ(course.read(kFile), once);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Upkeep, LectorbridgeInResourcesCountsToo)
{
    installLectorbridge(QStringLiteral("App/Resources/lectorbridge"));
    course.write(kFile, "#3A1B2C0D,\"S1001\"\r\n");
    upkeep.addAliasRegistrations(file());
    EXPECT_TRUE(course.read(kFile).contains("\"#1A1B2C2D\",\"S1001\""));
}

// Makes the course file a link to a file of that name beside the course, holding the bytes
// (none: the link points to nothing); returns the target.
QString linkOutOfTheCourse(const testsupport::TempCourse& course, const QString& relative, const QByteArray& bytes)
{
    const QString target = QDir(course.root()).filePath(QFileInfo(relative).fileName());
    // Null and empty differ here: QByteArray() makes no target and leaves the link dangling, while
    // an empty array that is not null would create an empty target.
    if (!bytes.isNull()) {
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // QFile::link does not replace an existing file, so the old one has to go first. The check
    // below is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    QFile::remove(course.path(relative));
    EXPECT_TRUE(QFile::link(target, course.path(relative)));
    return target;
}

// Both steps would have work to do if the link were followed: S1001 is not in the roster, and
// 3A1B2C0D begins with a digit that earns an alias. An unchanged target without a box or a backup
// therefore means that both stopped early.
TEST_F(Upkeep, ARemoteIdFileThatLinksOutOfTheCourseIsNeitherReadNorRewritten)
{
    installLectorbridge();
    rosterOf({QStringLiteral("S1002")});
    const QByteArray bytes = "#3A1B2C0D,\"S1001\"\r\n";
    const QString outside = linkOutOfTheCourse(course, kFile, bytes);
    upkeep.pruneRemovedStudents(file());
    upkeep.addAliasRegistrations(file());
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), bytes);
    EXPECT_FALSE(course.exists(kBackup));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The backup's link is dangling, so writing through it would create the outside file. Without a
// backup there is no rewrite either: the file keeps its bytes and one box says why.
TEST_F(Upkeep, ABackupNameThatLinksOutOfTheCourseGetsNoCopy)
{
    installLectorbridge();
    const QByteArray bytes = "#3A1B2C0D,\"S1001\"\r\n";
    course.write(kFile, bytes);
    const QString outside = linkOutOfTheCourse(course, kBackup, QByteArray());
    upkeep.addAliasRegistrations(file());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(course.read(kFile), bytes);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Unable to back up the remote id file ")));
}

struct AliasRow {
    const char* name;
    bool installed;
    QByteArray file;
    QByteArray expected; // empty: the file keeps its bytes
};

void PrintTo(const AliasRow& row, std::ostream* os)
{
    *os << row.name;
}

class AliasCases : public Upkeep, public ::testing::WithParamInterface<AliasRow> {};

TEST_P(AliasCases, RewriteOrLeaveTheFile)
{
    if (GetParam().installed)
        installLectorbridge();
    course.write(kFile, GetParam().file);
    upkeep.addAliasRegistrations(file());
    EXPECT_EQ(course.read(kFile), GetParam().expected.isEmpty() ? GetParam().file : GetParam().expected);
    EXPECT_EQ(course.exists(kBackup), !GetParam().expected.isEmpty());
}

// One eligible remote is enough for a rewrite, even if its alias is already there: the last row
// adds nothing, yet 1a1b2c2d comes out in upper case. The web voter's 12-character ID begins with
// 3 and still gets no alias.
INSTANTIATE_TEST_SUITE_P(
    Rows, AliasCases,
    ::testing::Values(
        AliasRow{"NotInstalled", false, "#3A1B2C0D,\"S1001\"\r\n", {}},
        AliasRow{"NoEligibleRemote", true, "#1A2B3C2D,\"S1\"\r\n#A1B2C3,\"S2\"\r\n", {}},
        AliasRow{"WebVoterGetsNoAlias", true, "#3ABCDEF01234,\"S1\"\r\n", {}},
        AliasRow{"ShortRemotesArePaddedOnRewrite", true, "#A1B2C3,\"S2\"\r\n#3A1B2C0D,\"S1\"\r\n",
                 "\"#00A1B2C3\",\"S2\"\r\n\"#3A1B2C0D\",\"S1\"\r\n\"#1A1B2C2D\",\"S1\"\r\n"},
        AliasRow{"ExistingAliasIsNotRepeated", true, "#3A1B2C0D,\"S1\"\r\n\"#1a1b2c2d\",\"S1\"\r\n",
                 "\"#3A1B2C0D\",\"S1\"\r\n\"#1A1B2C2D\",\"S1\"\r\n"}),
    [](const ::testing::TestParamInfo<AliasRow>& rowInfo) { return std::string(rowInfo.param.name); });

// The first prune works on three entries, the second file has only two lines. If the list were not
// emptied in between, S3, who is in the roster, would be written into the other course's file.
TEST_F(Upkeep, AnEarlierCoursesWorkListDoesNotReachThisFile)
{
    rosterOf({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    course.write(kFile, "#3A1B2C0D,\"S1\"\r\n#9A1B2C0D,\"S2\"\r\n#9B1B2C0D,\"S3\"\r\n");
    upkeep.pruneRemovedStudents(file());
    ASSERT_TRUE(boxes.shown().isEmpty());

    testsupport::TempCourse other(QStringLiteral("Chemistry"));
    other.write(kFile, "#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"GONE\"\r\n");
    context.courseFolder = other.folder();
    boxes.answerNext(MsgAnswer::Yes);
    upkeep.pruneRemovedStudents(other.path(kFile));
    EXPECT_EQ(other.read(kFile), QByteArray("\"#1A2B3C2D\",\"S1\"\r\n"));
}

// Entries are stored trimmed but otherwise as given; the comparison ignores the # and the letter
// case. Looking up a missing student, here the empty ID, has a side effect: it turns rosterChanged
// on.
TEST_F(Upkeep, WorkListHelpers)
{
    upkeep.clearRegistrationWorkList();
    EXPECT_TRUE(upkeep.addToWorkList(QStringLiteral(" S1 "), QStringLiteral(" #1a2b ")));
    EXPECT_EQ(upkeep.workAt(0).student, QStringLiteral("S1"));
    EXPECT_EQ(upkeep.workAt(0).remote, QStringLiteral("#1a2b"));
    EXPECT_TRUE(upkeep.isRemoteInWorkList(QStringLiteral("1A2B")));
    EXPECT_FALSE(upkeep.isRemoteInWorkList(QStringLiteral("1A2C")));

    rosterOf({QStringLiteral("S1")});
    EXPECT_TRUE(upkeep.isStudentInRoster(QStringLiteral(" s1 ")));
    EXPECT_FALSE(upkeep.rosterChanged());
    EXPECT_FALSE(upkeep.isStudentInRoster(QString()));
    EXPECT_TRUE(upkeep.rosterChanged());
}

// Only the first refusal shows a box, so a long file cannot raise one for each line. The second is
// silent but still returns false.
TEST_F(Upkeep, AFullWorkListRefusesWithOneMessage)
{
    upkeep.clearRegistrationWorkList();
    for (int i = 0; i < RegistrationUpkeep::kWorkListSlots; ++i)
        ASSERT_TRUE(upkeep.addToWorkList(QStringLiteral("S"), QString::number(i)));
    EXPECT_FALSE(upkeep.addToWorkList(QStringLiteral("S"), QStringLiteral("X1")));
    EXPECT_FALSE(upkeep.addToWorkList(QStringLiteral("S"), QStringLiteral("X2")));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(upkeep.isRemoteInWorkList(QStringLiteral("X1")));
}

// The file has one line more than the list has slots. Rewriting from the part that fits would lose
// the rest, so the step ends with one message and never asks its question.
TEST_F(Upkeep, AFileLargerThanTheWorkListIsLeftAsItIs)
{
    QByteArray bytes;
    for (int i = 0; i <= RegistrationUpkeep::kWorkListSlots; ++i)
        bytes += "#" + QByteArray::number(0x300000 + i, 16) + ",\"GONE\"\r\n";
    course.write(kFile, bytes);
    rosterOf({QStringLiteral("S1")});
    upkeep.pruneRemovedStudents(file());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("was left as it was")));
    EXPECT_EQ(course.read(kFile), bytes);
}

} // namespace
