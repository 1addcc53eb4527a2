/*
 * Checks the registration table, which pairs students with remotes in numbered slots, and its file
 * RemoteID.csv. A test loads a file or adds pairs directly, then reads the slots, the look-ups,
 * the boxes and the file written back. Adding changes only memory until a save, removing rewrites
 * the file itself, and a merged save reads the file afresh and appends new pairs to the lines it
 * finds. Remotes are compared without #, leading zeros, blanks and case, while students are
 * compared exactly or loosely depending on the call. The last group checks the look-ups against a
 * plain scan over thousands of pairs.
 */
#include "gradebook/course_data/Registrations.h"

#include "gradebook/course_data/CourseContext.h"
#include "gradebook/course_data/RemoteIdText.h"
#include "gradebook/course_data/RosterTable.h"

#include "foundation/Text.h"

#include "tests/gradebook/course_data/RecordingProgress.h"
#include "tests/support/FailingDevice.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <functional>

using gradebook::RegistrationPair;
using gradebook::RegistrationTable;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

const QString kRegistrationsFile = QStringLiteral("SessionData/RemoteID.csv");

// The table is built from the boxes, the progress sink and the context, so it is declared after
// them. The roster is not part of it and is handed to the removal calls instead.
class Registrations : public ::testing::Test {
protected:
    Registrations() { context.courseFolder = course.folder(); }

    void load(const QByteArray& bytes)
    {
        course.write(kRegistrationsFile, bytes);
        table.loadRemoteIdFile(course.path(kRegistrationsFile));
    }
    [[nodiscard]] QList<RegistrationPair> pairs() const
    {
        QList<RegistrationPair> out;
        // Slots count from 1 up to and including registrationCount.
        for (int slot = 1; slot <= table.registrationCount(); ++slot)
            out.append(table.pairAt(slot));
        return out;
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    gradebooktest::RecordingProgress progress;
    gradebook::CourseContext context;
    gradebook::RosterTable roster;
    RegistrationTable table{boxes, progress, context};
};

class LineForms : public Registrations, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineForms, LoadAsTheNormalisedPair)
{
    load(QByteArray(GetParam()) + "\r\n");
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S1001"), QStringLiteral("1A2B3C")}}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Loading drops the #, leading zeros, blanks, quotes and whatever follows a second comma, and
// turns the remote to upper case. It does not judge the remote itself: these lines would load even
// if the add calls refused such an ID.
INSTANTIATE_TEST_SUITE_P(Forms, LineForms,
                         ::testing::Values("#001A2B3C,\"S1001\"", "001a2b3c,S1001", "\"#1A2B3C\",\"S1001\"",
                                           "  #1a2b3c , S1001 ,extra"));

TEST_F(Registrations, LoadReportsItsProgress)
{
    load("#1A2B3C2D,\"S1\"\r\n");
    EXPECT_EQ(progress.messages, (QStringList{QStringLiteral("Reading Remote Id(s) .... Patience requested"),
                                              QStringLiteral("Remote Id(s) file read sucessfully")}));
}

// The first load fills a slot, so the count of 0 shows that the failed load emptied the table, not
// that it was empty all along.
TEST_F(Registrations, AMissingFileLeavesTheTableEmptyWithoutAMessage)
{
    load("#1A2B3C2D,\"S1\"\r\n");
    table.loadRemoteIdFile(course.path(QStringLiteral("SessionData/None.csv")));
    EXPECT_EQ(table.registrationCount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The student who comes first in the file keeps the remote. The refused line costs only itself:
// the one after it is still loaded.
TEST_F(Registrations, ARemoteGivenToASecondStudentIsRefusedWithTheWarning)
{
    context.helpDeskEmail = QStringLiteral("help@example.org");
    load("#1A2B3C2D,\"S1001\"\r\n#1A2B3C2D,\"S1002\"\r\n#AB12CD0F,\"S1003\"\r\n");
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S1001"), QStringLiteral("1A2B3C2D")},
                                                {QStringLiteral("S1003"), QStringLiteral("AB12CD0F")}}));
    ASSERT_EQ(boxes.shown().size(), 1);
    const platform::MessageRequest& box = boxes.shown().at(0);
    EXPECT_EQ(box.title, QStringLiteral("Remote Assigned to more than one Student"));
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.at(0), QStringLiteral("Error: The following Zantavox remote ID (clicker ID 1A2B3C2D) and all "
                                          "accompanying votes/points have already been assigned to S1001."));
    EXPECT_EQ(lines.at(1), QStringLiteral("We cannot assign this same clicker ID to S1002."));
    EXPECT_TRUE(lines.at(2).isEmpty());
    EXPECT_EQ(lines.at(6), QStringLiteral("They cannot share an Zantavox for the same class/section."));
    EXPECT_EQ(lines.at(13), QStringLiteral("If you have questions or are unsure about how to proceed, contact "
                                           "help@example.org for additional assistance."));
}

// While loading, students are compared exactly. The same pair under another spelling of the remote
// is kept a second time, but s1001 against S1001 counts as another student and is refused.
TEST_F(Registrations, ARepeatedPairIsKeptTwiceButAnotherCaseIsAConflict)
{
    load("#1A2B3C2D,\"S1001\"\r\n#001a2b3c2d,\"S1001\"\r\n#1A2B3C2D,\"s1001\"\r\n");
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S1001"), QStringLiteral("1A2B3C2D")},
                                                {QStringLiteral("S1001"), QStringLiteral("1A2B3C2D")}}));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("to s1001.")));
}

// A read remote is looked up under the same comparison as every other look-up: "0#5" reads
// as "#5", which is remote 5 there, whichever form the line gave.
TEST_F(Registrations, ARemoteIsLookedUpUnderTheRemoteComparisonWhileLoading)
{
    load("0#5,\"S1\"\r\n0#5,\"S2\"\r\n#5,\"S3\"\r\n");
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S1"), QStringLiteral("#5")}}));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("to S2.")));
    EXPECT_TRUE(boxes.texts().at(1).contains(QStringLiteral("to S3.")));
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("5")), QStringLiteral("S1"));
}

// A single character after the comma is enough for a pair, nothing at all is not. So the third
// line is skipped, while the last one still has ,x after its first comma and gives a pair with an
// empty student.
TEST_F(Registrations, StudentIdsLoseEveryHashAndShortLinesAreSkipped)
{
    load("#1A2B3C2D,#S10#01\r\n#2A2B3C2D,7\r\n#3A2B3C2D,\r\n4A2B3C2D\r\n\r\n5A2B3C2D,,x\r\n");
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S1001"), QStringLiteral("1A2B3C2D")},
                                                {QStringLiteral("7"), QStringLiteral("2A2B3C2D")},
                                                {QString(), QStringLiteral("5A2B3C2D")}}));
}

// The two add calls take their arguments in opposite order: the remote first in
// addRemoteRegistration, the student first in addRegistrationPair. Both are QString, so a swap
// compiles. The save trims both fields and puts one # in front, but keeps the letter case.
TEST_F(Registrations, SaveWritesTrimmedPairsInTheLineForm)
{
    ASSERT_TRUE(table.addRemoteRegistration(QStringLiteral("#1A2B3C0D "), QStringLiteral("  S1001 ")));
    ASSERT_TRUE(table.addRegistrationPair(QStringLiteral(" S2 "), QStringLiteral(" ab12cd74")));
    ASSERT_TRUE(table.saveRemoteIdFile(course.path(kRegistrationsFile)).ok);
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#1A2B3C0D,\"S1001\"\r\n#ab12cd74,\"S2\"\r\n"));
    EXPECT_EQ(progress.messages, QStringList{QStringLiteral("Updating Remote File with new Information")});
}

// The pair added before the failed save stays in the table, so a later save can still store it,
// while the file on disk keeps its one line.
TEST_F(Registrations, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    load("#1A2B3C2D,\"S1\"\r\n");
    ASSERT_TRUE(table.addRemoteRegistration(QStringLiteral("AB12CD74"), QStringLiteral("S2")));
    const QString badPath = course.path(QStringLiteral("NoFolder/RemoteID.csv"));
    EXPECT_FALSE(table.saveRemoteIdFile(badPath).ok);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0),
              (platform::MessageRequest{QStringLiteral("Unable to write remote id file ") + badPath +
                                            QStringLiteral(" new registrations not stored."),
                                        QString(), MsgButtons::Ok, MsgIcon::None}));
    EXPECT_EQ(table.registrationCount(), 2);
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#1A2B3C2D,\"S1\"\r\n"));
}

class FailingWrites : public Registrations, public ::testing::WithParamInterface<qint64> {};

// The two pairs make two lines of 16 bytes, 32 in all, which is more than any of the limits 0, 10
// and 20. The result must carry the device's own error text, so that a caller can pass on the real
// cause.
TEST_P(FailingWrites, ReportTheDeviceError)
{
    load("#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"S2\"\r\n");
    testsupport::FailingDevice device(GetParam());
    const foundation::FileResult result = table.writeRemoteIdFile(device);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
}

INSTANTIATE_TEST_SUITE_P(Limits, FailingWrites, ::testing::Values(0, 10, 20));

// The hashes go and the student is trimmed, but the remote's zeros, letter case and trailing blank
// stay in the slot; the look-up finds it as ABAB all the same. Adding does not touch the file: a
// save has to follow.
TEST_F(Registrations, AddRemoteRegistrationKeepsTheRemoteAsGivenApartFromHashes)
{
    ASSERT_TRUE(table.addRemoteRegistration(QStringLiteral("##00abab "), QStringLiteral(" S1 ")));
    EXPECT_EQ(table.pairAt(1), (RegistrationPair{QStringLiteral("S1"), QStringLiteral("00abab ")}));
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("ABAB")), QStringLiteral("S1"));
    EXPECT_FALSE(course.exists(kRegistrationsFile));
}

// The look-ups differ in strictness. getStudentRemotes ignores case and blanks, names a repeated
// remote once and puts a comma after each. getRemoteOfStudent wants the exact ID and answers Not
// Registered for an unknown one, but an empty text for an empty ID.
TEST_F(Registrations, LookUps)
{
    load("#1A2B3C2D,\"S1001\"\r\n#AB12CD0F,\"S1001\"\r\n#1A2B3C2D,\"S1001\"\r\n#2B2B3C2D,\"S2\"\r\n");
    EXPECT_EQ(table.getStudentRemotes(QStringLiteral(" s1001 ")), QStringLiteral("1A2B3C2D,AB12CD0F,"));
    EXPECT_EQ(table.getStudentRemotes(QStringLiteral("S3")), QString());
    EXPECT_EQ(table.getRemoteOfStudent(QStringLiteral("S2")), QStringLiteral("2B2B3C2D"));
    EXPECT_EQ(table.getRemoteOfStudent(QStringLiteral("s2")), QStringLiteral("Not Registered"));
    EXPECT_EQ(table.getRemoteOfStudent(QString()), QString());
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("#0ab12cd0f")), QStringLiteral("S1001"));
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("FFFFFF")), QString());
}

// S1 holds the remote in slots 1 and 3 under two spellings, and both go. The pair in slot 2 moves
// up to slot 1, and the freed slots read as question marks. The call also clears the remote in the
// roster and rewrites the file, so no separate save has to follow.
TEST_F(Registrations, RemovingARemoteRemovesEveryPairOfItAndItsRosterRemotes)
{
    load("#1A2B3C0D,\"S1\"\r\n#AB12CD0F,\"S2\"\r\n");
    ASSERT_TRUE(table.addRemoteRegistration(QStringLiteral("#001a2b3c0d"), QStringLiteral("S1")));
    roster.setRosterRemote(QStringLiteral("S1"), QStringLiteral("#1a2b3c0d"), false);
    roster.setRosterRemote(QStringLiteral("S2"), QStringLiteral("AB12CD0F"), false);
    // Loading has already reported its own messages; without this, first() would be one of those.
    progress.messages.clear();

    ASSERT_TRUE(table.removeRemoteRegistration(QStringLiteral("1A2B3C0D"), roster).ok);
    EXPECT_EQ(pairs(), (QList<RegistrationPair>{{QStringLiteral("S2"), QStringLiteral("AB12CD0F")}}));
    EXPECT_EQ(table.pairAt(2), (RegistrationPair{QStringLiteral("??"), QStringLiteral("??")}));
    EXPECT_EQ(table.pairAt(3), (RegistrationPair{QStringLiteral("??"), QStringLiteral("??")}));
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("1A2B3C0D")), QString());
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral("S1")).remoteId, QString());
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral("S2")).remoteId, QStringLiteral("AB12CD0F"));
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#AB12CD0F,\"S2\"\r\n"));
    EXPECT_EQ(progress.messages.first(), QStringLiteral("Removing Remote ID from Memory"));
}

TEST_F(Registrations, RemovingTheLastPairLeavesQuestionMarksInItsSlot)
{
    load("#1A2B3C2D,\"S1\"\r\n#AB12CD0F,\"S2\"\r\n");
    ASSERT_TRUE(table.removeRemoteRegistration(QStringLiteral("AB12CD0F"), roster).ok);
    EXPECT_EQ(table.registrationCount(), 1);
    EXPECT_EQ(table.pairAt(2), (RegistrationPair{QStringLiteral("??"), QStringLiteral("??")}));
}

// A remote that is in no slot may still stand in the roster, so the removal does not stop when the
// table has no match. The blanks around the comma vanish from the file, which shows that it was
// written again.
TEST_F(Registrations, RemovingAnUnregisteredRemoteStillClearsTheRosterAndRewrites)
{
    course.write(kRegistrationsFile, "#1A2B3C2D , \"S1\"\r\n");
    table.loadRemoteIdFile(course.path(kRegistrationsFile));
    roster.setRosterRemote(QStringLiteral("S9"), QStringLiteral("00C0FFEE"), false);
    ASSERT_TRUE(table.removeRemoteRegistration(QStringLiteral("#c0ffee"), roster).ok);
    EXPECT_EQ(table.registrationCount(), 1);
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral("S9")).remoteId, QString());
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#1A2B3C2D,\"S1\"\r\n"));
}

// The file holds kCapacity + 3 registrations and one junk line. The box counts the 3 that found no
// slot, while unloadedLines keeps all 4, so that the next save can write them after the table's
// own lines and the file comes out byte for byte the same.
TEST_F(Registrations, LinesBeyondTheTableAreReportedAndKeptAtTheNextSave)
{
    QByteArray bytes;
    for (int i = 1; i <= RegistrationTable::kCapacity + 3; ++i)
        bytes += "#" + QByteArray::number(0x100000 + i, 16).toUpper() + ",\"S" + QByteArray::number(i) + "\"\r\n";
    bytes += "junk\r\n";
    load(bytes);
    EXPECT_EQ(table.registrationCount(), RegistrationTable::kCapacity);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("3 registration line(s)")));
    EXPECT_EQ(table.unloadedLines().size(), 4);

    // C0FF3F has matching check digits, since C0 xor FF = 3F, so the full table is the reason for
    // this refusal.
    EXPECT_FALSE(table.addRemoteRegistration(QStringLiteral("C0FF3F"), QStringLiteral("S9")));
    EXPECT_EQ(boxes.shown().size(), 2);
    ASSERT_TRUE(table.saveRemoteIdFile(course.path(kRegistrationsFile)).ok);
    EXPECT_EQ(course.read(kRegistrationsFile), bytes);
}

// A remote is stored only when it is one: a receiver remote's text form or a web voter's
// 12-character ID. Anything else would be written into the file's remote field as it is.
struct RemoteRow {
    const char* name;
    QString remote;
    bool stored;
};

class RemotesToStore : public Registrations, public ::testing::WithParamInterface<RemoteRow> {
protected:
    // The box must quote a refused remote exactly as it was given, blanks and line breaks
    // included. A failing ASSERT leaves only this helper, not the test, so callers should have
    // nothing after the call that depends on it.
    void expectStoredOrRefused(bool added)
    {
        const RemoteRow& row = GetParam();
        EXPECT_EQ(added, row.stored);
        EXPECT_EQ(table.registrationCount(), row.stored ? 1 : 0);
        if (row.stored) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            return;
        }
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0),
                  (platform::MessageRequest{QStringLiteral("Remote ") + row.remote +
                                                QStringLiteral(" is not a valid remote ID. It was not registered."),
                                            QString(), MsgButtons::Ok, MsgIcon::Exclamation}));
    }
};

TEST_P(RemotesToStore, ThroughTheStudentDialogsRegistration)
{
    expectStoredOrRefused(table.addRemoteRegistration(GetParam().remote, QStringLiteral("S001")));
}

TEST_P(RemotesToStore, ThroughTheWebSyncsRegistration)
{
    expectStoredOrRefused(table.addRegistrationPair(QStringLiteral("S001"), GetParam().remote));
}

// In 12AB348D the last two digits check the others: 12 xor AB xor 34 = 8D, so 12AB3480 is refused.
// The rows with a comma or a quote in a web voter's length have exactly 12 characters, which shows
// that the length alone does not let a remote through.
INSTANTIATE_TEST_SUITE_P(
    Remotes, RemotesToStore,
    ::testing::Values(RemoteRow{"ReceiverRemote", QStringLiteral("12AB348D"), true},
                      RemoteRow{"HashZerosAndBlanks", QStringLiteral(" #0012ab348d "), true},
                      RemoteRow{"WebVoter", QStringLiteral("ABCDEF123456"), true},
                      RemoteRow{"WrongCheckDigits", QStringLiteral("12AB3480"), false},
                      RemoteRow{"Comma", QStringLiteral("ABC,S002"), false},
                      RemoteRow{"CommaInAWebVotersLength", QStringLiteral("ABCDEF,S0002"), false},
                      RemoteRow{"QuoteInAWebVotersLength", QStringLiteral("ABCDEF\"S0002"), false},
                      RemoteRow{"LineBreak", QStringLiteral("12AB348D\r\n#BADBAD"), false},
                      RemoteRow{"Empty", QString(), false}),
    [](const ::testing::TestParamInfo<RemoteRow>& rowInfo) { return std::string(rowInfo.param.name); });

// Characters that could end the field are replaced: the carriage return, the line feed and the
// comma each by a blank, the double quotes by apostrophes. If the line break were written as it
// is, the text after it would load as a registration of BADBAD. The reload also drops the #, as it
// does in any student ID.
TEST_F(Registrations, ATypedStudentStaysInItsFieldAfterASaveAndAReload)
{
    ASSERT_TRUE(
        table.addRemoteRegistration(QStringLiteral("12AB348D"), QStringLiteral("Smith\r\n#BADBAD,\"Mallory\"")));
    ASSERT_TRUE(table.saveRemoteIdFile(course.path(kRegistrationsFile)).ok);
    // The gradebook reads the file with its quotes removed: the comma goes as well.
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#12AB348D,\"Smith  #BADBAD 'Mallory'\"\r\n"));

    table.loadRemoteIdFile(course.path(kRegistrationsFile));
    EXPECT_EQ(pairs(),
              (QList<RegistrationPair>{{QStringLiteral("Smith  BADBAD 'Mallory'"), QStringLiteral("12AB348D")}}));
    EXPECT_EQ(table.getStudentOfRemote(QStringLiteral("BADBAD")), QString());
}

// The flag belongs to the caller and must last for one sync. While it is false, the next entry
// replaces the old file and sets it; from then on entries are appended.
TEST_F(Registrations, ConflictLogReplacesTheFileOncePerSyncThenAppends)
{
    course.write(QStringLiteral("SessionData/ClickerCheck.txt"), "\"old entry\"\r\n");
    bool opened = false;
    gradebook::logClickerConflict(context, opened, QStringLiteral("first\r\nline"));
    EXPECT_TRUE(opened);
    gradebook::logClickerConflict(context, opened, QStringLiteral("second"));
    EXPECT_EQ(course.read(QStringLiteral("SessionData/ClickerCheck.txt")),
              QByteArray("\"first\r\nline\"\r\n\"second\"\r\n"));
}

// A name from the service holding a quote or a lone line break stays inside its entry's
// quotes; the entry keeps its own line breaks.
TEST_F(Registrations, ConflictEntryNamesStayInsideTheirQuotes)
{
    bool opened = false;
    const QString entry = gradebook::ownedRemoteEntryText(QStringLiteral("1A2B3C4D"), QStringLiteral("Ann \"AJ\" Lee"),
                                                          QStringLiteral("Bo\nKim"));
    gradebook::logClickerConflict(context, opened, entry);
    EXPECT_EQ(course.read(QStringLiteral("SessionData/ClickerCheck.txt")),
              QByteArray("\"Remote 1A2B3C4D is already registered to Ann 'AJ' Lee; the web registration sync would "
                         "give it to Bo Kim.\r\n-----------------------\r\n\"\r\n"));
}

} // namespace

namespace {

// The entry text for a refused pair, handed to saveNewPairs as a callback. The order is the remote
// as the new pair spells it, the student who already has it, then the student who is refused.
QString ownedText(const QString& remote, const QString& owner, const QString& student)
{
    return remote + QStringLiteral(" owner ") + owner + QStringLiteral(" wanted by ") + student;
}

struct MergeRow {
    const char* name;
    QByteArray fileNow;  // RemoteID.csv as the save finds it; empty: no file
    std::vector<RegistrationPair> newPairs;
    QByteArray expected; // RemoteID.csv after the save
    int conflicts;
    QByteArray clickerCheck; // empty: no ClickerCheck.txt
};

class MergedSaves : public Registrations, public ::testing::WithParamInterface<MergeRow> {};

// The table is not loaded before the call, so the pairs kept from the file must come from
// saveNewPairs reading it. A conflict is no failure: file.ok and written are true in each row, and
// only the count and the log tell of it.
TEST_P(MergedSaves, KeepTheFileAndAppendTheNewPairsItDoesNotGiveAway)
{
    const MergeRow& row = GetParam();
    course.write(QStringLiteral("SessionData/Keep.txt"), "");
    if (!row.fileNow.isEmpty())
        course.write(kRegistrationsFile, row.fileNow);
    bool opened = false;
    const gradebook::MergedSave save = table.saveNewPairs(course.path(kRegistrationsFile), row.newPairs, opened, ownedText);
    EXPECT_TRUE(save.file.ok);
    EXPECT_TRUE(save.written);
    EXPECT_EQ(save.conflicts, row.conflicts);
    EXPECT_EQ(course.read(kRegistrationsFile), row.expected);
    EXPECT_EQ(course.exists(QStringLiteral("SessionData/ClickerCheck.txt")), !row.clickerCheck.isEmpty());
    if (!row.clickerCheck.isEmpty()) {
        EXPECT_EQ(course.read(QStringLiteral("SessionData/ClickerCheck.txt")), row.clickerCheck);
    }

    // The table is the file again.
    RegistrationTable reread{boxes, progress, context};
    reread.loadRemoteIdFile(course.path(kRegistrationsFile));
    ASSERT_EQ(table.registrationCount(), reread.registrationCount());
    for (int slot = 1; slot <= table.registrationCount(); ++slot)
        EXPECT_EQ(table.pairAt(slot), reread.pairAt(slot));
}

const RegistrationPair kNewS2{QStringLiteral("S2"), QStringLiteral("AB12CD74")};

// Lines already in the file are kept as they are, odd spacing and extra fields included; only new
// pairs are put into the save's own form. Owners are found by the remote comparison, so 00ab12cd74
// blocks AB12CD74. A new pair counts for those after it: in the last row S2 gets the remote and S4
// is logged as wanting it.
INSTANTIATE_TEST_SUITE_P(
    Rows, MergedSaves,
    ::testing::Values(
        MergeRow{"PairsThePollingProgramWroteMeanwhileStay",
                 "#1A2B3C2D,\"S1\"\r\n 001a2b3c , S7 ,polling\r\n", {kNewS2},
                 "#1A2B3C2D,\"S1\"\r\n 001a2b3c , S7 ,polling\r\n#AB12CD74,\"S2\"\r\n", 0, {}},
        MergeRow{"AnUnterminatedLastLineGetsItsEnd", "#1A2B3C2D,\"S1\"", {kNewS2},
                 "#1A2B3C2D,\"S1\"\r\n#AB12CD74,\"S2\"\r\n", 0, {}},
        MergeRow{"NoFileYet", {}, {kNewS2, {QStringLiteral(" S3 "), QStringLiteral("1A2B3C2D")}},
                 "#AB12CD74,\"S2\"\r\n#1A2B3C2D,\"S3\"\r\n", 0, {}},
        MergeRow{"ARemoteTheFileNowGivesAnotherStudentIsLogged", "#00ab12cd74,\"S9\"\r\n",
                 {kNewS2, {QStringLiteral("S3"), QStringLiteral("1A2B3C2D")}},
                 "#00ab12cd74,\"S9\"\r\n#1A2B3C2D,\"S3\"\r\n", 1, "\"AB12CD74 owner S9 wanted by S2\"\r\n"},
        MergeRow{"TheSameStudentAgainIsAnotherLine", "#AB12CD74,\"S2\"\r\n", {kNewS2},
                 "#AB12CD74,\"S2\"\r\n#AB12CD74,\"S2\"\r\n", 0, {}},
        // The reload would refuse the pair with its warning, as it refuses any other student.
        MergeRow{"AnotherLetterCaseIsAnotherStudent", "#AB12CD74,\"s2\"\r\n", {kNewS2},
                 "#AB12CD74,\"s2\"\r\n", 1, "\"AB12CD74 owner s2 wanted by S2\"\r\n"},
        MergeRow{"ASecondNewPairCannotTakeTheFirstOnesRemote", "#1A2B3C2D,\"S1\"\r\n",
                 {kNewS2, {QStringLiteral("S4"), QStringLiteral("#ab12cd74")}},
                 "#1A2B3C2D,\"S1\"\r\n#AB12CD74,\"S2\"\r\n", 1, "\"#ab12cd74 owner S2 wanted by S4\"\r\n"}),
    [](const ::testing::TestParamInfo<MergeRow>& rowInfo) { return std::string(rowInfo.param.name); });

// The result is ok although nothing was saved, so written is the field that tells whether the file
// was touched. Not even the missing line end is added.
TEST_F(Registrations, NoNewPairsWriteNothing)
{
    course.write(kRegistrationsFile, "#1A2B3C2D,\"S1\"");
    int saves = 0;
    bool opened = false;
    const gradebook::MergedSave save =
        table.saveNewPairs(course.path(kRegistrationsFile), {}, opened, ownedText,
                           [&saves](const QString&, const foundation::DeviceWriter&) {
                               ++saves;
                               return foundation::FileResult::success();
                           });
    EXPECT_TRUE(save.file.ok);
    EXPECT_FALSE(save.written);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#1A2B3C2D,\"S1\""));
}

// The saver runs the writer on a failing device and never opens the path. The pair appended before
// the save stays in the table, so two slots remain after either path: a failure neither takes
// pairs back nor reloads the file. The second path lies beside the course folder, and no file may
// appear there.
TEST_F(Registrations, AFailedMergedSaveKeepsTheFileAndTheTableAndSaysSo)
{
    load("#1A2B3C2D,\"S1\"\r\n");
    ASSERT_TRUE(table.appendSyncPair(kNewS2.student, kNewS2.remoteId));
    const auto failingSaver = [](const QString&, const foundation::DeviceWriter& writer) {
        testsupport::FailingDevice device(5);
        return writer(device);
    };
    const QString outside = course.root() + QStringLiteral("/RemoteID.csv");
    for (const QString& path : {course.path(kRegistrationsFile), outside}) {
        boxes.clear();
        bool opened = false;
        const gradebook::MergedSave save = table.saveNewPairs(path, {kNewS2}, opened, ownedText, failingSaver);
        EXPECT_FALSE(save.file.ok) << path.toStdString();
        EXPECT_FALSE(save.written);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Unable to write remote id file ") + path +
                                             QStringLiteral(" new registrations not stored.")});
        EXPECT_EQ(table.registrationCount(), 2);
    }
    EXPECT_EQ(course.read(kRegistrationsFile), QByteArray("#1A2B3C2D,\"S1\"\r\n"));
    EXPECT_FALSE(QFile::exists(outside));
}

} // namespace

namespace {

// Look-ups answer as a scan from slot 1 would, whatever the table went through: thousands of
// pairs whose keys repeat under other spellings (case, blanks, "#" and "0", a student whose
// upper case is longer), cut back, refilled, or with remotes removed.
QString remoteForm(int number, int form)
{
    // The number picks the remote and the form only its spelling. Number 1 gives A0000D,
    // #00a0000d, a0000d between blanks and 0A0000D, which share one key. The hex text begins with
    // A, so the zeros put in front are the only leading ones.
    const QString hex = QString::number(0xA00000 + number * 13, 16);
    switch (form % 4) {
    case 0:
        return hex.toUpper();
    case 1:
        return QStringLiteral("#00") + hex;
    case 2:
        return QStringLiteral(" ") + hex + QStringLiteral(" ");
    default:
        return QStringLiteral("0") + hex.toUpper();
    }
}

QString studentForm(int number, int form)
{
    // Each number stands for two students, not one. Forms 0 and 1 differ in case and blanks only;
    // forms 2 and 3 agree because the upper case of ß is SS. An exact look-up tells all four
    // apart.
    switch (form % 4) {
    case 0:
        return QStringLiteral("S%1").arg(number);
    case 1:
        return QStringLiteral(" s%1 ").arg(number);
    case 2:
        return QStringLiteral("straße %1").arg(number);
    default:
        return QStringLiteral("STRASSE %1").arg(number);
    }
}

void appendPairs(RegistrationTable& table, int count, int remotes, int students, int offset)
{
    // Students, remotes and their spellings repeat at different paces, so a key comes back in a
    // later slot, spelled differently and with another partner. With offset 5, k = 0 gives i = 5:
    // student S5 and remote #00a00041. appendSyncPair has to accept these repeats, even a remote
    // that already belongs to someone else, or the ASSERT would fail.
    for (int k = 0; k < count; ++k) {
        const int i = k + offset;
        ASSERT_TRUE(table.appendSyncPair(studentForm(i % students, i / 7), remoteForm(i % remotes, i / 3)));
    }
}

struct ScanRow {
    const char* name;
    std::function<void(RegistrationTable&, gradebook::RosterTable&)> fill;
};

class LookUpsAsAScan : public Registrations, public ::testing::WithParamInterface<ScanRow> {
protected:
    // One scan from slot 1 gives every key's answer: the first slot of a key wins.
    void scan()
    {
        for (int slot = 1; slot <= table.registrationCount(); ++slot) {
            const RegistrationPair& pair = table.pairAt(slot);
            if (const QString key = gradebook::remoteIdKey(pair.remoteId); !studentOfRemote.contains(key))
                studentOfRemote.insert(key, pair.student);
            if (!remoteOfStudent.contains(pair.student))
                remoteOfStudent.insert(pair.student, pair.remoteId);
            // A remote counts as listed if its trimmed text occurs anywhere in the list so far, in
            // any letter case. Spelling and order therefore matter: after 0A0000D a plain a0000d
            // is left out, but after A0000D the form 0A0000D is added.
            QString& list = remotesOfStudent[foundation::compareKey(pair.student)];
            if (!list.contains(foundation::trimBlanks(pair.remoteId), Qt::CaseInsensitive))
                list += pair.remoteId + u',';
        }
    }

    QHash<QString, QString> studentOfRemote;  // remote key -> student
    QHash<QString, QString> remoteOfStudent;  // exact student -> remote
    QHash<QString, QString> remotesOfStudent; // student key -> remote list
};

// The loops run past the 1300 remotes and 900 students that the rows use, so keys that were never
// registered are asked for too. For those the maps give an empty text, or Not Registered where
// getRemoteOfStudent is compared.
TEST_P(LookUpsAsAScan, FindTheFirstSlotOfEveryKey)
{
    GetParam().fill(table, roster);
    ASSERT_GT(table.registrationCount(), 0);
    scan();
    for (int number = 0; number < 1400; number += 3) {
        for (int form = 0; form < 4; ++form) {
            const QString remote = remoteForm(number, form);
            ASSERT_EQ(table.getStudentOfRemote(remote), studentOfRemote.value(gradebook::remoteIdKey(remote)))
                << remote.toStdString();
        }
    }
    for (int number = 0; number < 950; number += 2) {
        for (int form = 0; form < 4; ++form) {
            const QString student = studentForm(number, form);
            ASSERT_EQ(table.getRemoteOfStudent(student),
                      remoteOfStudent.value(student, QStringLiteral("Not Registered")))
                << student.toStdString();
            ASSERT_EQ(table.getStudentRemotes(student), remotesOfStudent.value(foundation::compareKey(student)))
                << student.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LookUpsAsAScan,
    ::testing::Values(
        ScanRow{"FullOfRepeats",
                [](RegistrationTable& table, gradebook::RosterTable&) {
                    appendPairs(table, RegistrationTable::kCapacity, 1300, 900, 0);
                    EXPECT_TRUE(table.isFull());
                }},
        ScanRow{"CutBackAndRefilled",
                [](RegistrationTable& table, gradebook::RosterTable&) {
                    // Remotes 1100 to 1299 occur only in slots that truncateTo(1000) cuts off, and
                    // the refill uses 0 to 1099. A look-up that still remembered a cut slot would
                    // wrongly answer for them.
                    appendPairs(table, 3000, 1300, 900, 0);
                    table.truncateTo(1000);
                    appendPairs(table, 2500, 1100, 700, 5);
                }},
        ScanRow{"RemotesRemoved",
                [](RegistrationTable& table, gradebook::RosterTable& roster) {
                    // Remotes 0, 17, 34 and so on up to 1292 are removed, each named in one
                    // spelling although its pairs may carry several. The refill covers i = 11 to
                    // 510, so some return, such as 17 at i = 17, and must then be found in their
                    // new slots.
                    appendPairs(table, 2000, 1300, 900, 0);
                    QStringList gone;
                    for (int number = 0; number < 1300; number += 17)
                        gone.append(remoteForm(number, number));
                    (void)table.removeRemoteRegistrations(gone, roster);
                    appendPairs(table, 500, 1300, 900, 11);
                }}),
    [](const ::testing::TestParamInfo<ScanRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
