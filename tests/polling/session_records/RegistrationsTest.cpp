/*
 * Tests the pairing of students with remotes in two tables: a permanent one, read from and written
 * to RemoteID.csv, and one for remotes lent during a session. Loading cleans each line into a
 * pair, and look-ups ask the permanent table before the session table. Changes to the permanent
 * table set an update flag, without which saveRemoteIdFile leaves the file alone. Refusals and
 * failed saves are checked through the recorded message boxes, dropped lines through the debug
 * log. Pairs in both tables start at slot 1.
 */
#include "polling/session_records/Registrations.h"

#include "foundation/Logs.h"
#include "foundation/RemoteId.h"
#include "foundation/SaveFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using foundation::FileResult;
using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using polling::RegistrationPair;
using polling::Registrations;

namespace {

// Relative to the course folder; the paths for loading and for saving are both made from it.
constexpr const char* kRemoteIds = "SessionData/RemoteID.csv";

// The members depend on those declared above them, so their order must stay. The logs go in as a
// pointer that can be left out, as the tests do when they only reload a file.
struct RegistrationsFixture : ::testing::Test {
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes messages;
    testsupport::FakeClock clock;
    foundation::OpenCourse openCourse{course.folder()};
    foundation::Logs logs{clock, openCourse};
    Registrations registrations{messages, openCourse, &logs};

    void SetUp() override
    {
        logs.setDebugLogPath(QStringLiteral("SessionData\\L2609140930.log"));
        logs.setDiagnosticLevel(5);
        // The path for saving is set apart from the one passed to loadRemoteIdFile, so a test can
        // save without having loaded anything.
        registrations.setRemoteIdFilePath(course.path(QString::fromLatin1(kRemoteIds)));
    }

    // Each call replaces the file and then the permanent table, which is how tests play a reload.
    void load(const QByteArray& file)
    {
        course.write(QString::fromLatin1(kRemoteIds), file);
        registrations.loadRemoteIdFile(course.path(QString::fromLatin1(kRemoteIds)));
    }
    QList<RegistrationPair> permanentPairs() const
    {
        // Slot 0 holds no pair, so the slots in use are 1 up to the count; the slots behind them
        // are left out.
        return registrations.registrationPairs().mid(1, registrations.registrationCount());
    }
    QByteArray debugLog() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }
};

struct LineRow {
    const char* name;
    QByteArray line;
    // False means that the line must add no pair at all, and student and remote are then not
    // looked at.
    bool kept;
    const char* student;
    const char* remote;
};

// GoogleTest finds this function through the namespace of the row type, so it has to stay there.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const LineRow& row, std::ostream* out)
{
    *out << row.name;
}

class RemoteIdLineTest : public RegistrationsFixture, public ::testing::WithParamInterface<LineRow> {};

} // namespace

TEST_P(RemoteIdLineTest, LoadsTheLineForm)
{
    const LineRow& row = GetParam();
    load(row.line + "\r\n");
    if (!row.kept) {
        EXPECT_EQ(registrations.registrationCount(), 0);
        return;
    }
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{QString::fromLatin1(row.student), QString::fromLatin1(row.remote)}}));
}

// Blanks around a field go first, then hashes, then zeros: "##0a1b2c3" becomes "0a1b2c3", then
// "a1b2c3", and is stored in capitals. A blank behind the hash stops the zeros from being taken
// off, and the last character stays even if it is a zero or a hash. An empty student is skipped
// when it ends the line but kept when another comma follows.
const LineRow kLineRows[] = {
    {"QuotedWithHashAndZeros", "\"#00a1b2c3\",\"S123\"", true, "S123", "A1B2C3"},
    {"PlainWithTwoHashes", "##0a1b2c3,S123", true, "S123", "A1B2C3"},
    {"AsWritten", "#A1B2C3,\"S123\"", true, "S123", "A1B2C3"},
    {"BlanksAroundBothTrimmed", "  a1b2c3 ,  S 1 , more", true, "S 1", "A1B2C3"},
    {"BlankAfterHashStopsStripping", "# 00A1,S1", true, "S1", " 00A1"},
    {"OnlyZerosKeepOne", "0000,S1", true, "S1", "0"},
    {"OnlyHashKept", "#,S1", true, "S1", "#"},
    {"CommaInsideQuotedStudent", "A1,\"Doe, Jane\"", true, "Doe, Jane", "A1"},
    {"EmptyStudentAtTheEndSkipped", "A1B2C3,", false, "", ""},
    {"ThreeFieldsWithEmptyStudentKept", "A1B2C3,,", true, "", "A1B2C3"},
    {"SingleFieldSkipped", "A1B2C3", false, "", ""},
    {"EmptyLineSkipped", "", false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, RemoteIdLineTest, ::testing::ValuesIn(kLineRows),
                         [](const auto& row) { return std::string(row.param.name); });

namespace {

struct RegistrationsLinkRow {
    const char* name;
    const char* target; // relative to the course folder
    bool read;
};

void PrintTo(const RegistrationsLinkRow& row, std::ostream* out)
{
    *out << row.name;
}

class LinkedRemoteIdFileTest : public RegistrationsFixture, public ::testing::WithParamInterface<RegistrationsLinkRow> {};

} // namespace

// RemoteID.csv is read only when, its links followed, it is a file of the open course.
TEST_P(LinkedRemoteIdFileTest, IsReadOnlyInsideTheCourse)
{
    const QString target = QString::fromLatin1(GetParam().target);
    // The content is valid in all rows, so only the place of the file decides whether it is read.
    course.write(target, "#1A2B3C0D,\"S1\"\r\n");
    // The link stands at the usual path inside the course. It is asserted because a missing file
    // loads no pairs either, and the count alone could not tell the two apart.
    ASSERT_TRUE(QFile::link(course.path(target), course.path(QString::fromLatin1(kRemoteIds))));
    registrations.loadRemoteIdFile(course.path(QString::fromLatin1(kRemoteIds)));
    EXPECT_EQ(registrations.registrationCount(), GetParam().read ? 1 : 0);
    EXPECT_EQ(debugLog().contains("Not read, not a file of the course: "), !GetParam().read) << debugLog().toStdString();
}

// One step up leads to a neighbour of the course folder, two steps lead further out. The last row
// shows that being a link is no reason to refuse the file.
const RegistrationsLinkRow kLinkRows[] = {
    {"ToAnotherCourse", "../Chemistry/SessionData/RemoteID.csv", false},
    {"OutsideTheCourses", "../../Outside/RemoteID.csv", false},
    {"ToAFileOfTheCourse", "Reports/RemoteID.csv", true},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkedRemoteIdFileTest, ::testing::ValuesIn(kLinkRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RegistrationsFixture, TheFirstOwnerOfARemoteWins)
{
    // After cleaning, lines one, three and four all name A1. The third gives it to another student
    // and is dropped; the fourth repeats the owner S1 and is kept, so four of the five lines
    // become pairs.
    load("#A1,\"S1\"\r\n#B2,\"S2\"\r\n#a1,\"S3\"\r\n#0A1,\"S1\"\r\n#C3,\"S4\"\r\n");
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{"S1", "A1"}, {"S2", "B2"}, {"S1", "A1"}, {"S4", "C3"}}));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("A1")), QStringLiteral("S1"));
    const QByteArray log = debugLog();
    EXPECT_TRUE(log.contains(" , Error: Remote ID A1 already assigned to S1. Unable to assign to S3\"\r\n"));
    // A single line in the log: the repeat by the same student is not reported.
    EXPECT_EQ(log.count("\r\n"), 1);
}

TEST_F(RegistrationsFixture, ADroppedLineIsNotLoggedAtDiagnosticLevelZero)
{
    logs.setDiagnosticLevel(0);
    load("#A1,\"S1\"\r\n#A1,\"S3\"\r\n");
    EXPECT_EQ(registrations.registrationCount(), 1);
    EXPECT_TRUE(debugLog().isEmpty());
}

TEST_F(RegistrationsFixture, IdenticalLinesGiveTwoPairsAndAreBothWrittenBack)
{
    load("#A1,\"S1\"\r\n#A1,\"S1\"\r\n");
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{"S1", "A1"}, {"S1", "A1"}}));
    // Loading does not count as a change, so the flag is set by hand; without it nothing would be
    // written and the check below would only see the test's own input.
    registrations.setUpdateClickerIdFile(true);
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#A1,\"S1\"\r\n#A1,\"S1\"\r\n"));
}

TEST_F(RegistrationsFixture, AtMost4000PairsAreLoaded)
{
    QByteArray file = "#DUP,\"first\"\r\n#DUP,\"second\"\r\n"; // the dropped line takes no slot
    for (int i = 1; i <= 4005; ++i)
        file += "#" + QByteArray::number(i, 16).toUpper() + ",\"S" + QByteArray::number(i) + "\"\r\n";
    load(file);
    ASSERT_EQ(registrations.registrationCount(), Registrations::kCapacity);
    // DUP takes slot 1 and S1 slot 2, so slot 4000 holds S3999 with remote F9F. Had the dropped
    // line used a slot, S3998 would stand here.
    EXPECT_EQ(registrations.registrationPairs()[4000], (RegistrationPair{"S3999", QString::number(3999, 16).toUpper()}));
    // 4000 is fa0 in hexadecimal, the first remote past the limit. A remote that is not found is
    // given back as it was asked for, in lower case here.
    EXPECT_EQ(registrations.getStudentForRemote(QString::number(4000, 16)), QString::number(4000, 16));
}

TEST_F(RegistrationsFixture, AMissingFileEmptiesThePermanentTableAndKeepsLentClickers)
{
    load("#A1,\"S1\"\r\n");
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("b2"), QStringLiteral("Guest")));
    registrations.loadRemoteIdFile(course.path(QStringLiteral("SessionData/missing.csv")));
    EXPECT_EQ(registrations.registrationCount(), 0);
    // The session count returns to 0 on a load although the lent pair still answers below, so a
    // search of the session table must not stop at this count.
    EXPECT_EQ(registrations.sessionRegistrationCount(), 0);
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("A1")), QStringLiteral("A1"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("B2")), QStringLiteral("Guest"));
    EXPECT_TRUE(registrations.sessionPairFound());
    // Still found by student and still removable after the reload.
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("guest")), QStringLiteral("B2"));
    registrations.unassignRemote(QStringLiteral("B2"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("B2")), QStringLiteral("B2"));
    // A missing file is taken as an empty table and brings up no message box.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(RegistrationsFixture, SavesInTheLineFormAndReloadsTheSamePairs)
{
    load("\"#00a1b2c3\",\"S123\"\r\n");
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral("ff01fe"), QStringLiteral(" Doe, Jane ")));
    EXPECT_EQ(registrations.registeredCount(), 2);
    EXPECT_TRUE(registrations.updateClickerIdFile());
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    // The saved form is a hash, the remote without leading zeros, a comma and the student in
    // quotes. The loaded line is rewritten in this form too, and the blanks around the typed
    // student are kept.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#A1B2C3,\"S123\"\r\n#FF01FE,\" Doe, Jane \"\r\n"));
    // The flag stays set: every later call writes again.
    EXPECT_TRUE(registrations.updateClickerIdFile());

    Registrations reloaded(messages, openCourse);
    reloaded.loadRemoteIdFile(course.path(QString::fromLatin1(kRemoteIds)));
    // The comma survives because the student is quoted, but loading trims the field, so " Doe,
    // Jane " comes back without its outer blanks.
    EXPECT_EQ(reloaded.registrationPairs().mid(1, reloaded.registrationCount()),
              QList<RegistrationPair>({{"S123", "A1B2C3"}, {"Doe, Jane", "FF01FE"}}));
}

TEST_F(RegistrationsFixture, NothingChangedLeavesTheFileUntouched)
{
    load("\"#00a1b2c3\",\"S123\"\r\n");
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    // The zeros and lower-case letters are still there, which shows that the file was not
    // rewritten. A save with nothing to do still reports success.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("\"#00a1b2c3\",\"S123\"\r\n"));
}

TEST_F(RegistrationsFixture, AFailedSaveShowsItsMessageKeepsTheOldFileAndIsRetried)
{
    // The fixture's own table is needed here only to put the file on disk; the object under test
    // loads it again below.
    load("#A1,\"S1\"\r\n");
    int attempts = 0;
    // The last argument replaces the function that writes the file. This one starts a real
    // saveWholeFile, puts out two bytes and then fails, so the old file is tested against a write
    // that had already begun.
    Registrations failing(
        messages, openCourse, &logs, [&attempts](const QString& path, const foundation::DeviceWriter&) {
            ++attempts;
            return foundation::saveWholeFile(path, [](QIODevice& device) {
                (void)foundation::writeAll(device, QByteArray("#B"));
                return FileResult::failure(QStringLiteral("No space left on device"));
            });
        });
    const QString path = course.path(QString::fromLatin1(kRemoteIds));
    failing.setRemoteIdFilePath(path);
    failing.loadRemoteIdFile(path);
    ASSERT_TRUE(failing.assignRemote(QStringLiteral("12322"), QStringLiteral("S2")));

    EXPECT_FALSE(failing.saveRemoteIdFile().ok);
    EXPECT_EQ(messages.shown(), QList<MessageRequest>({{QStringLiteral("Unable to write remote id file ") + path
                                                            + QStringLiteral(" new registrations not stored."),
                                                        QString(), MsgButtons::Ok, MsgIcon::None}}));
    // The two bytes must not show up here: the old content stays until a whole new file has been
    // written.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#A1,\"S1\"\r\n"));
    // The flag stays set after a failure, so the next call tries again and the writer runs a
    // second time.
    EXPECT_TRUE(failing.updateClickerIdFile());
    EXPECT_FALSE(failing.saveRemoteIdFile().ok);
    EXPECT_EQ(attempts, 2);
}

TEST_F(RegistrationsFixture, AFolderThatCannotHoldTheFileIsReported)
{
    // Reports/RemoteID.csv is made a file in the next step, so no folder can be created below it
    // and the save has to fail.
    registrations.setRemoteIdFilePath(course.path(QStringLiteral("Reports/RemoteID.csv/inside")));
    course.write(QStringLiteral("Reports/RemoteID.csv"), "a file, not a folder");
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral("11110"), QStringLiteral("S1")));
    EXPECT_FALSE(registrations.saveRemoteIdFile().ok);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().front().startsWith(QStringLiteral("Unable to write remote id file ")));
}

TEST_F(RegistrationsFixture, AssignRemoteStoresTheRemoteUpperCasedAndTheStudentAsGiven)
{
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral(" 1a2b3c0d"), QStringLiteral(" S1 ")));
    // Only the case of the remote is changed: its leading blank is accepted and stored along with
    // it.
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{" S1 ", " 1A2B3C0D"}}));
    // Look-ups ignore case and outer blanks on both sides, so "1A2B3C0D " finds the stored "
    // 1A2B3C0D" and "s1" finds " S1 ".
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("1A2B3C0D ")), QStringLiteral(" S1 "));
    EXPECT_FALSE(registrations.sessionPairFound());
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("s1")), QStringLiteral(" 1A2B3C0D"));
}

TEST_F(RegistrationsFixture, ATypedStudentStaysInItsFieldAndAddsNoPair)
{
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral("1A2B3C0D"), QStringLiteral("Smith\r\n#BADBAD,\"Mallory\"")));
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    // Carriage return and line feed each become a blank and double quotes become single ones. A
    // raw line break would start a second line and a raw quote would end the field early; the
    // comma may stay because the field is quoted.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#1A2B3C0D,\"Smith  #BADBAD,'Mallory'\"\r\n"));

    Registrations reloaded(messages, openCourse);
    reloaded.loadRemoteIdFile(course.path(QString::fromLatin1(kRemoteIds)));
    EXPECT_EQ(reloaded.registrationPairs().mid(1, reloaded.registrationCount()),
              QList<RegistrationPair>({{"Smith  #BADBAD,'Mallory'", "1A2B3C0D"}}));
    EXPECT_EQ(reloaded.getStudentForRemote(QStringLiteral("BADBAD")), QStringLiteral("BADBAD"));
}

TEST_F(RegistrationsFixture, ARemoteReadWithACommaIsWrittenBackInOneField)
{
    load("\"#A,B\",\"S1\"\r\n");
    ASSERT_EQ(permanentPairs(), QList<RegistrationPair>({{"S1", "A,B"}}));
    registrations.setUpdateClickerIdFile(true);
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    // The remote is written without quotes, so a comma in it would split the line into three
    // fields. It becomes a blank, which means that this remote reads back as "A B".
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#A B,\"S1\"\r\n"));
}

struct InvalidRemoteRow {
    const char* name;
    const char* remote;
};

void PrintTo(const InvalidRemoteRow& row, std::ostream* out)
{
    *out << row.name;
}

class InvalidRemoteTest : public RegistrationsFixture, public ::testing::WithParamInterface<InvalidRemoteRow> {};

// Only a remote's own ID text is stored for good: anything else would be written into the
// file as it stands and read back as something else.
TEST_P(InvalidRemoteTest, IsRefusedWithAMessageAndNothingIsStored)
{
    const QString remote = QString::fromLatin1(GetParam().remote);
    EXPECT_FALSE(registrations.assignRemote(remote, QStringLiteral("S001")));
    EXPECT_EQ(messages.shown(), QList<MessageRequest>({{QStringLiteral("Sorry, remote ") + remote
                                                            + QStringLiteral(" is not a valid remote ID."),
                                                        QString(), MsgButtons::Ok, MsgIcon::Exclamation}}));
    EXPECT_EQ(registrations.registrationCount(), 0);
    EXPECT_EQ(registrations.registeredCount(), 0);
    // A refused pair must not set the flag, or the next save would rewrite the file for no change.
    EXPECT_FALSE(registrations.updateClickerIdFile());

    // A valid registration then writes the file: the refused one is not in it.
    ASSERT_TRUE(registrations.assignRemote(QStringLiteral("12322"), QStringLiteral("S003")));
    ASSERT_TRUE(registrations.saveRemoteIdFile().ok);
    Registrations reloaded(messages, openCourse);
    reloaded.loadRemoteIdFile(course.path(QString::fromLatin1(kRemoteIds)));
    EXPECT_EQ(reloaded.registrationPairs().mid(1, reloaded.registrationCount()),
              QList<RegistrationPair>({{"S003", "12322"}}));
}

// 1A2B3C00 differs from the accepted 1A2B3C0D only in its last two digits. 001A2B3C0D is the same
// ID with zeros in front, which loading would strip. Lines read from the file do not go through
// this check: there XYZ-like texts such as DUP are taken.
const InvalidRemoteRow kInvalidRemoteRows[] = {
    {"ASecondFieldAfterAComma", "ABC,S002"},
    {"ALineBreakAndAnotherPair", "12322\r\n#BADBADCC"},
    {"WrongCheckDigits", "1A2B3C00"},
    {"LeadingZeros", "001A2B3C0D"},
    {"NotHexadecimal", "XYZ"},
    {"Empty", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, InvalidRemoteTest, ::testing::ValuesIn(kInvalidRemoteRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct RefusalRow {
    const char* name;
    bool lent; // the remote is lent for the session, else registered for good
    // Selects the call that has to be refused: assignRemote when true, assignRemoteForSession when
    // false.
    bool permanentAttempt;
    MessageRequest box;
};

void PrintTo(const RefusalRow& row, std::ostream* out)
{
    *out << row.name;
}

class RefusalTest : public RegistrationsFixture, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RefusalTest, ATakenRemoteIsRefusedWithItsMessage)
{
    const RefusalRow& row = GetParam();
    if (row.lent)
        ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("ABCDE68"), QStringLiteral("Borrower")));
    else
        ASSERT_TRUE(registrations.assignRemote(QStringLiteral("ABCDE68"), QStringLiteral("Owner")));
    // Taken after the first assignment, so the counts at the end show that the refused one changed
    // neither table.
    const int count = registrations.registrationCount();
    const int sessionCount = registrations.sessionRegistrationCount();

    // The same student again is refused too.
    const QString student = QStringLiteral("Owner");
    // The small letters must still match the stored ABCDE68, and the message repeats the remote as
    // it was typed.
    const bool assigned = row.permanentAttempt ? registrations.assignRemote(QStringLiteral("abcde68"), student)
                                               : registrations.assignRemoteForSession(QStringLiteral("abcde68"), student);
    EXPECT_FALSE(assigned);
    EXPECT_EQ(messages.shown(), QList<MessageRequest>({row.box}));
    EXPECT_EQ(registrations.registrationCount(), count);
    EXPECT_EQ(registrations.sessionRegistrationCount(), sessionCount);
}

// The two calls word their refusals differently: the permanent one has a comma after Sorry, a
// second text and an exclamation icon, the session one has none of these. The whole request is
// compared, so a change to any part shows up here.
const RefusalRow kRefusalRows[] = {
    {"PermanentOverLent", true, true,
     {"Sorry, remote abcde68 already assigned to Borrower", "Remote already assigned", MsgButtons::Ok, MsgIcon::Exclamation}},
    {"PermanentOverRegistered", false, true,
     {"Sorry, remote abcde68 already assigned to Owner", "Remote already assigned", MsgButtons::Ok, MsgIcon::Exclamation}},
    {"SessionOverRegistered", false, false,
     {"Sorry remote abcde68 already assigned to Owner", QString(), MsgButtons::Ok, MsgIcon::None}},
    {"SessionOverLent", true, false,
     {"Sorry remote abcde68 already assigned to Borrower", QString(), MsgButtons::Ok, MsgIcon::None}},
};

INSTANTIATE_TEST_SUITE_P(Taken, RefusalTest, ::testing::ValuesIn(kRefusalRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RegistrationsFixture, AFullTableRefusesTheNewPairWithAMessage)
{
    for (int i = 1; i <= Registrations::kCapacity; ++i) {
        ASSERT_TRUE(registrations.assignRemote(foundation::formatRemoteId(i), QStringLiteral("P%1").arg(i)));
        // The offset keeps the two sets apart: the permanent table takes the numbers 1 to 4000 and
        // the session table 65537 to 69536. A shared remote would be refused as already assigned.
        ASSERT_TRUE(registrations.assignRemoteForSession(foundation::formatRemoteId(0x10000 + i), QStringLiteral("L%1").arg(i)));
    }
    ASSERT_TRUE(messages.shown().isEmpty());

    // A valid ID that is in neither table, so the only reason left for the refusal is the full
    // table.
    EXPECT_FALSE(registrations.assignRemote(QStringLiteral("FFFFF0F"), QStringLiteral("Late")));
    EXPECT_FALSE(registrations.assignRemoteForSession(QStringLiteral("FFFFF0F"), QStringLiteral("Late")));
    EXPECT_EQ(messages.shown(),
              QList<MessageRequest>(
                  {{"Sorry, remote FFFFF0F not assigned to Late. The course already has 4000 registered remotes.",
                    QString(), MsgButtons::Ok, MsgIcon::Exclamation},
                   {"Sorry remote FFFFF0F not assigned to Late. The session already has 4000 assigned remotes.",
                    QString(), MsgButtons::Ok, MsgIcon::Exclamation}}));
    EXPECT_EQ(registrations.registrationCount(), Registrations::kCapacity);
    EXPECT_EQ(registrations.sessionRegistrationCount(), Registrations::kCapacity);
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("FFFFF0F")), QStringLiteral("FFFFF0F"));

    // A removal makes room again in the permanent table.
    registrations.unassignRemote(QStringLiteral("101"));
    EXPECT_TRUE(registrations.assignRemote(QStringLiteral("FFFFF0F"), QStringLiteral("Late")));
}

TEST_F(RegistrationsFixture, UnassignRemoteMovesLaterPairsDownAndMarksTheOldLastSlot)
{
    load("#A1,\"S1\"\r\n#B2,\"S2\"\r\n#C3,\"S3\"\r\n");
    registrations.unassignRemote(QStringLiteral("A1"));
    // S2 and S3 move from slots 2 and 3 to slots 1 and 2, and the vacated slot 3 gets the marker.
    // The order of the remaining pairs is kept.
    EXPECT_EQ(registrations.registrationPairs().mid(1, 3),
              QList<RegistrationPair>({{"S2", "B2"}, {"S3", "C3"}, {"??", "??"}}));
    EXPECT_EQ(registrations.registrationCount(), 2);
    EXPECT_EQ(registrations.registeredCount(), 2);
    EXPECT_TRUE(registrations.updateClickerIdFile());
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("A1")), QStringLiteral("A1"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("C3")), QStringLiteral("S3"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(RegistrationsFixture, UnassignRemoteRemovesOnlyAnExactMatch)
{
    load("#A1,\"S1\"\r\n");
    registrations.unassignRemote(QStringLiteral("a1"));
    registrations.unassignRemote(QStringLiteral("Z9"));
    // Look-ups ignore case but removal does not. The message names what the look-up returns: S1
    // for a1, and for the unknown Z9 the remote itself.
    EXPECT_EQ(messages.texts(), QStringList({"Remote a1 NOT assigned S1", "Remote Z9 NOT assigned Z9"}));
    EXPECT_EQ(registrations.registrationCount(), 1);
    EXPECT_FALSE(registrations.updateClickerIdFile());
}

TEST_F(RegistrationsFixture, EverySessionPairStaysFindableAndRemovable)
{
    // Removing the first of two lent clickers marks a slot; the next loan goes beyond it.
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("A1"), QStringLiteral("Ann")));
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("B2"), QStringLiteral("Ben")));
    registrations.unassignRemote(QStringLiteral("A1"));
    // Ann had slot 1 and Ben slot 2. Removing A1 moved Ben to slot 1 and marked slot 2, and this
    // loan goes to slot 3 instead of filling the marked one. Unlike assignRemote, the call trims
    // the remote.
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral(" c3 "), QStringLiteral("Cy")));
    EXPECT_EQ(registrations.sessionRegistrationPairs().mid(0, 4),
              QList<RegistrationPair>({{}, {"Ben", "B2"}, {"??", "??"}, {"Cy", "C3"}}));
    // Two pairs are in use while the last one stands in slot 3, so a search bounded by the count
    // would miss Cy.
    EXPECT_EQ(registrations.sessionRegistrationCount(), 2);

    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral(" cy")), QStringLiteral("C3"));
    registrations.unassignRemote(QStringLiteral("C3"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("C3")), QStringLiteral("C3"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("B2")), QStringLiteral("Ben"));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Cy")), QStringLiteral("Not Registered"));
    // Loans belong to the session and are not written to RemoteID.csv, so they leave the update
    // flag alone.
    EXPECT_FALSE(registrations.updateClickerIdFile());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(RegistrationsFixture, LookUpsPreferThePermanentTable)
{
    load("#A1,\"Owner\"\r\n");
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("B2"), QStringLiteral("Owner")));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("OWNER ")), QStringLiteral("A1"));
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("b2")), QStringLiteral("Owner"));
    // Tells which table gave the last student that was found: true after the lent B2, false again
    // after the registered A1.
    EXPECT_TRUE(registrations.sessionPairFound());
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral(" a1")), QStringLiteral("Owner"));
    EXPECT_FALSE(registrations.sessionPairFound());
    // A remote found nowhere leaves the flag as it was.
    EXPECT_EQ(registrations.getStudentForRemote(QStringLiteral("zz")), QStringLiteral("zz"));
    EXPECT_FALSE(registrations.sessionPairFound());
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Nobody")), QStringLiteral("Not Registered"));
}

TEST_F(RegistrationsFixture, AStudentsRemoteIsTheFirstMatchAfterEveryChange)
{
    // A student with two remotes keeps the first; when that one goes, the next one answers.
    load("#A1,\"Dee\"\r\n#B2,\" dee \"\r\n#C3,\"Eve\"\r\n");
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("DEE")), QStringLiteral("A1"));
    registrations.unassignRemote(QStringLiteral("A1"));
    // B2 has moved up to slot 1 and must now answer for the student, so whatever the look-up keeps
    // from before the removal has to be brought up to date.
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("dee")), QStringLiteral("B2"));
    // assignRemote takes only valid IDs, so these are made by formatRemoteId; the short ones
    // elsewhere in the test come from the file or are lent.
    const QString eveSecond = foundation::formatRemoteId(0x1234);
    const QString fays = foundation::formatRemoteId(0x5678);
    ASSERT_TRUE(registrations.assignRemote(eveSecond, QStringLiteral("Eve")));
    // The new pair goes behind C3, and the earlier slot keeps answering for Eve.
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Eve")), QStringLiteral("C3"));
    ASSERT_TRUE(registrations.assignRemote(fays, QStringLiteral("Fay")));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("fay")), fays);
    // Lent clickers: the first slot in use, a vacated slot never.
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("F1"), QStringLiteral("Gus")));
    ASSERT_TRUE(registrations.assignRemoteForSession(QStringLiteral("A2"), QStringLiteral("Gus")));
    registrations.unassignRemote(QStringLiteral("F1"));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Gus")), QStringLiteral("A2"));
    registrations.unassignRemote(QStringLiteral("A2"));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Gus")), QStringLiteral("Not Registered"));
    // The marker of a vacated slot must not be taken for a student's name, although both loans
    // have left such slots behind.
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("??")), QStringLiteral("Not Registered"));
    // A reload forgets the permanent pairs that are gone.
    load("#C3,\"Eve\"\r\n");
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("Dee")), QStringLiteral("Not Registered"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(StripLeading, KeepsTheLastCharacter)
{
    // Holds one input and the result expected from each function when it works alone; loading uses
    // them one after the other.
    struct Row {
        QString in;
        QString zeros;
        QString hashes;
    };
    // Stripping stops at the first other character, so "##0A" keeps its zero when only hashes go
    // and is unchanged when only zeros go. "0000" and "###" keep one character, an empty text
    // stays empty, and a leading blank stops both.
    const Row rows[] = {
        {"00A1", "A1", "00A1"}, {"0000", "0", "0000"}, {"##0A", "##0A", "0A"},
        {"###", "###", "#"},    {"", "", ""},          {" 0A", " 0A", " 0A"},
    };
    for (const Row& row : rows) {
        // The functions change their argument in place, so each one gets its own copy of the
        // input.
        QString zeros = row.in;
        polling::stripLeadingZeros(zeros);
        EXPECT_EQ(zeros, row.zeros) << row.in.toStdString();
        QString hashes = row.in;
        polling::stripLeadingHash(hashes);
        EXPECT_EQ(hashes, row.hashes) << row.in.toStdString();
    }
}
