/*
 * Runs the web voter pass without its window. start walks the rows whose ID is a hash and a
 * web-voter ID, asks the scripted service about each and binds the row when the student ID it
 * returns is in the roster. If only a name matches, the pass stops at Stage::Choosing until
 * accept, ignore or ignoreAll lets it go on; without a match it moves to the next row. Bindings go
 * through the binder that the tests also read, so cancel can take them back and done can keep
 * them.
 */
#include "gradebook/web_sync/WebVoterPass.h"

#include "gradebook/web_sync/SyncBinder.h"

#include "tests/gradebook/web_sync/SyncFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

using namespace gradebook;
using Stage = WebVoterPass::Stage;

namespace {

// Twelve characters each, where a remote such as 0A1B2C3D has eight; the pass asks about the first
// kind and passes over the second.
const QString kVoterA = QStringLiteral("WEBVOTER000A");
const QString kVoterB = QStringLiteral("WEBVOTER000B");
const QString kVoterC = QStringLiteral("WEBVOTER000C");

class WebVoterSync : public ::testing::Test {
protected:
    gradebooktest::SyncFixture fx;
    // The window's load: after the course is set up, as the binder marks the pairs held then.
    void open()
    {
        binder.emplace(fx.sync);
        // The pass binds through this very binder, so the binder has to exist first.
        pass.emplace(fx.sync, *binder);
    }

    // Optional because neither can be built before the test has filled the course. The pass is
    // declared last and so destroyed first, while the binder it uses is still alive.
    std::optional<SyncBinder> binder;
    std::optional<WebVoterPass> pass;
};

// --- Counting the rows a pass visits ----------------------------------------------------------

struct CountRow {
    // Also the suffix of the generated test name, so it has to be unique in its table and hold no
    // blanks or punctuation.
    const char* name;
    QStringList rowIds;
    int expected;
};

// gtest finds this through the type's namespace and prints the name in its messages instead of the
// bytes of the row.
void PrintTo(const CountRow& row, std::ostream* out)
{
    *out << row.name;
}

class CountSyncCandidates : public ::testing::TestWithParam<CountRow> {};

TEST_P(CountSyncCandidates, CountsEveryRowWhoseTrimmedIdBeginsWithAHash)
{
    gradebooktest::SyncFixture fx;
    for (const QString& id : GetParam().rowIds)
        fx.studentRow(id);
    EXPECT_EQ(WebVoterPass::countSyncCandidates(fx.data), GetParam().expected);
}

// Remotes count here as well as web voters, though the pass asks about the latter only. The hash
// has to come first once blanks are trimmed, so "x#1" is left out.
INSTANTIATE_TEST_SUITE_P(
    WebVoterSync, CountSyncCandidates,
    ::testing::Values(CountRow{"EmptyTable", {}, 0},
                      CountRow{"RemotesAndWebVotersAlike",
                               {QStringLiteral("#0A1B2C3D"), QStringLiteral("#") + kVoterA},
                               2},
                      CountRow{"LeadingBlanks", {QStringLiteral("  #") + kVoterA}, 1},
                      CountRow{"StudentsAndBlanksLeftOut",
                               {QStringLiteral("S1"), QStringLiteral("   "), QString(), QStringLiteral("x#1")}, 0}),
    [](const ::testing::TestParamInfo<CountRow>& param) { return std::string(param.param.name); });

// --- Passes that end without a choice ---------------------------------------------------------

struct PassRow {
    const char* name;
    QStringList rowIds;
    QStringList askedIds;      // in order
    QString message;           // lblMsg at the end
    QString detail;            // lblDetail at the end
    // Compared from row 1 on for as many rows as are listed here; later rows go unchecked.
    // boundRemotes is read with the same index and must be no shorter.
    QStringList boundRowIds;   // the rows' IDs afterwards
    QStringList boundRemotes;  // the rows' Remotes afterwards
    // Counts only pairs the pass adds; those from remoteIdCsv are loaded before open and left out.
    int newPairs;
    bool serviceDown = false;
    QByteArray remoteIdCsv = {}; // pairs held before the pass
};

void PrintTo(const PassRow& row, std::ostream* out)
{
    *out << row.name;
}

class WebVoterPassEnd : public WebVoterSync, public ::testing::WithParamInterface<PassRow> {};

TEST_P(WebVoterPassEnd, AsksAboutEachWebVoterAndEndsWithTheResultTexts)
{
    const PassRow& p = GetParam();
    fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.rosterStudent(QStringLiteral("S2"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    fx.webVoters.enrol(kVoterA, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("s1"));
    // Neither S77 nor the names Zed and Zu are in the roster, so this voter gives no binding and
    // no choice.
    fx.webVoters.enrol(kVoterB, QStringLiteral("Zed"), QStringLiteral("Zu"), QStringLiteral("S77"));
    fx.webVoters.enrol(kVoterC, QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("S2"));
    if (!p.remoteIdCsv.isEmpty())
        fx.registerRemotes(p.remoteIdCsv);
    fx.webVoters.failAll = p.serviceDown;
    // The Remote x shows whether a row was written: it stays where nothing is bound.
    for (const QString& id : p.rowIds)
        fx.studentRow(id, QStringLiteral("x"));
    open();

    // Returns when the pass has ended or waits for a choice; these rows offer no choice, so it
    // must have finished.
    pass->start();

    EXPECT_EQ(pass->stage(), Stage::Finished);
    EXPECT_EQ(fx.webVoters.ids, p.askedIds);
    EXPECT_EQ(pass->messageText(), p.message);
    EXPECT_EQ(pass->detailText(), p.detail);
    for (int i = 0; i < p.boundRowIds.size(); ++i) {
        EXPECT_EQ(fx.data.row(i + 1).id, p.boundRowIds[i]) << "row " << i + 1;
        EXPECT_EQ(fx.data.row(i + 1).remote, p.boundRemotes[i]) << "row " << i + 1;
    }
    EXPECT_EQ(static_cast<int>(binder->newPairs().size()), p.newPairs);
    EXPECT_FALSE(pass->exitFlag());
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// The closing detail depends on whether a row was bound: with at least one the user is pointed to
// Done, with none to Cancel.
const QString kWithRecords =
    QStringLiteral("Process Completed......! Click 'Done' to Refresh the data with latest changes.");
const QString kWithout = QStringLiteral("Process Completed......! Click 'Cancel' to close the screen.");

// " #webvoter000a " is trimmed and raised to capitals before it is asked about. IDs with +, & or a
// blank inside are skipped without a request and do not count as unanswered. With WEBVOTER000C
// already held by S9, its row keeps the hash, the conflict is counted once and WEBVOTER000A is
// still bound. With the service down, the third silence in a row ends the pass: WEBVOTER000D is
// not asked about, and the message counts 3.
INSTANTIATE_TEST_SUITE_P(
    WebVoterSync, WebVoterPassEnd,
    ::testing::Values(
        PassRow{"OnlyRemotesNothingAsked",
                {QStringLiteral("#0A1B2C3D"), QStringLiteral("S5")},
                {},
                QStringLiteral("No records found/updated...!"),
                kWithout,
                {QStringLiteral("#0A1B2C3D")},
                {QStringLiteral("x")},
                0},
        // The course matches IDs by their exact letters: the binding takes the roster's spelling.
        PassRow{"StudentIdInRosterBindsInTheRostersLetterCase",
                {QStringLiteral("#0A1B2C3D"), QStringLiteral(" #webvoter000a ")},
                {kVoterA},
                QStringLiteral("1 Record(s) found/updated sucessfully...!"),
                kWithRecords,
                {QStringLiteral("#0A1B2C3D"), QStringLiteral("S1")},
                {QStringLiteral("x"), kVoterA},
                1},
        PassRow{"UnknownVoterAndUnknownStudentWithoutNamesakes",
                {QStringLiteral("#WEBVOTER000Z"), QStringLiteral("#") + kVoterB},
                {QStringLiteral("WEBVOTER000Z"), kVoterB},
                QStringLiteral("No records found/updated...!"),
                kWithout,
                {QStringLiteral("#WEBVOTER000Z"), QStringLiteral("#") + kVoterB},
                {QStringLiteral("x"), QStringLiteral("x")},
                0},
        PassRow{"IdsNotSafeInAnAddressAreNeverSent",
                {QStringLiteral("#WEB+VOTER&01"), QStringLiteral("#WEB VOTER 01"), QStringLiteral("#") + kVoterC},
                {kVoterC},
                QStringLiteral("1 Record(s) found/updated sucessfully...!"),
                kWithRecords,
                {QStringLiteral("#WEB+VOTER&01"), QStringLiteral("#WEB VOTER 01"), QStringLiteral("S2")},
                {QStringLiteral("x"), QStringLiteral("x"), kVoterC},
                1},
        PassRow{"RemoteOwnedByAnotherStudent",
                {QStringLiteral("#") + kVoterC, QStringLiteral("#") + kVoterA},
                {kVoterC, kVoterA},
                QStringLiteral("1 Record(s) found/updated sucessfully...! Remotes left unregistered because another "
                               "student already holds them (see ClickerCheck.txt): 1."),
                kWithRecords,
                {QStringLiteral("#") + kVoterC, QStringLiteral("S1")},
                {QStringLiteral("x"), kVoterA},
                1,
                false,
                "#WEBVOTER000C,\"S9\"\r\n"},
        PassRow{"ServiceDownEndsAfterThreeUnansweredInARow",
                {QStringLiteral("#") + kVoterA, QStringLiteral("#") + kVoterB, QStringLiteral("#") + kVoterC,
                 QStringLiteral("#WEBVOTER000D")},
                {kVoterA, kVoterB, kVoterC},
                QStringLiteral("No records found/updated...! 3 look-ups got no answer."),
                kWithout,
                {QStringLiteral("#") + kVoterA},
                {QStringLiteral("x")},
                0,
                true}),
    [](const ::testing::TestParamInfo<PassRow>& param) { return std::string(param.param.name); });

// --- The choice -------------------------------------------------------------------------------

// Roster: 0 Ann Lee S1, 1 Cal Lee S2, 2 Ann Fox S3, 3 Dee Moe S4, 4 Eve Lee "S(5)", 5 Fay Lee
// S2 (a second entry with S2's ID).
struct ChoiceCourse : WebVoterSync {
    void SetUp() override
    {
        fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
        fx.rosterStudent(QStringLiteral("S2"), QStringLiteral("Cal"), QStringLiteral("Lee"));
        fx.rosterStudent(QStringLiteral("S3"), QStringLiteral("Ann"), QStringLiteral("Fox"));
        fx.rosterStudent(QStringLiteral("S4"), QStringLiteral("Dee"), QStringLiteral("Moe"));
        fx.rosterStudent(QStringLiteral("S(5)"), QStringLiteral("Eve"), QStringLiteral("Lee"));
        // Shares S2 with entry 1, so an ID alone does not tell which entry was chosen; candidates
        // carry the roster position as well.
        fx.rosterStudent(QStringLiteral("S2"), QStringLiteral("Fay"), QStringLiteral("Lee"));
        // A voter bound by ID, then two voters whose student IDs the roster lacks.
        fx.webVoters.enrol(kVoterA, QStringLiteral("Dee"), QStringLiteral("Moe"), QStringLiteral("S4"));
        // Matches by name in spite of the letter case: ann fits entries 0 and 2, LEE fits 0, 1, 4
        // and 5. X9 is not in the roster, hence a choice instead of a binding.
        fx.webVoters.enrol(kVoterB, QStringLiteral("ann"), QStringLiteral("LEE"), QStringLiteral("X9"));
        // Only the first name fits, and only entry 4, so this choice has a single candidate.
        fx.webVoters.enrol(kVoterC, QStringLiteral("Eve"), QStringLiteral("Nox"), QStringLiteral("X8"));
        sureRow = fx.studentRow(QStringLiteral("#") + kVoterA);
        firstDoubtfulRow = fx.studentRow(QStringLiteral("#") + kVoterB);
        secondDoubtfulRow = fx.studentRow(QStringLiteral("#") + kVoterC);
    }
    int sureRow = 0;
    int firstDoubtfulRow = 0;
    int secondDoubtfulRow = 0;
};

TEST_F(ChoiceCourse, ADoubtfulVoterStopsThePassWithTheNamesakesInRosterOrder)
{
    open();
    pass->start();

    ASSERT_EQ(pass->stage(), Stage::Choosing);
    EXPECT_EQ(fx.data.row(sureRow).id, QStringLiteral("S4")); // bound before the stop, in the same pass
    EXPECT_EQ(pass->currentRow(), firstDoubtfulRow);
    EXPECT_EQ(pass->webTag(), kVoterB);
    EXPECT_EQ(pass->webItem(), QStringLiteral("LEE,ann (X9)"));
    // One matching name is enough, and an entry that matches by both appears once. Dee Moe matches
    // by neither, so from there on list position and roster position differ: Eve is at 3 in the
    // list and at 4 in the roster.
    EXPECT_EQ(pass->candidates(),
              (std::vector<RosterCandidate>{{QStringLiteral("Lee,Ann (S1)"), 0},
                                            {QStringLiteral("Lee,Cal (S2)"), 1},
                                            {QStringLiteral("Fox,Ann (S3)"), 2},
                                            {QStringLiteral("Lee,Eve (S(5))"), 4},
                                            {QStringLiteral("Lee,Fay (S2)"), 5}}));
    EXPECT_EQ(pass->detailText(),
              QStringLiteral("The remote WEBVOTER000B has been registered on the web to X9 and matches the students "
                             "in the right box who are in your roster. Choose a name from the roster and press Accept "
                             "to load web registration information into your roster."));
    // Voter B's row is the second of the three rows that began with a hash when the pass started.
    EXPECT_EQ(pass->messageText(), QStringLiteral("Processing... {2 Of 3}"));
}

struct AcceptRow {
    const char* name;
    // Position in candidates(), not in the roster.
    int candidate;
    QString boundId;
};

void PrintTo(const AcceptRow& row, std::ostream* out)
{
    *out << row.name;
}

class AcceptChoice : public ChoiceCourse, public ::testing::WithParamInterface<AcceptRow> {};

TEST_P(AcceptChoice, BindsTheRowToTheChosenEntryWithTheAskedVoterAndResumes)
{
    open();
    pass->start();
    pass->accept(GetParam().candidate);

    EXPECT_EQ(fx.data.row(firstDoubtfulRow).id, GetParam().boundId);
    EXPECT_EQ(fx.data.row(firstDoubtfulRow).remote, kVoterB);
    // The last pair is the accepted one; voter A's pair with S4 was added before it.
    EXPECT_EQ(binder->newPairs().back(), (RegistrationPair{GetParam().boundId, kVoterB}));
    // The pass went on to the next doubtful voter: Eve's first name matches entry 4 only.
    ASSERT_EQ(pass->stage(), Stage::Choosing);
    EXPECT_EQ(pass->webTag(), kVoterC);
    EXPECT_EQ(pass->candidates(), (std::vector<RosterCandidate>{{QStringLiteral("Lee,Eve (S(5))"), 4}}));
    // Rows 1 and 2 now hold student IDs, so the counter starts over with the one row that still
    // has a hash.
    EXPECT_EQ(pass->messageText(), QStringLiteral("Processing... {1 Of 1}"));
}

// Position 3 is Eve at roster entry 4; her ID has parentheses like those around it in the shown
// text, so S(5) has to come out whole. Position 4 is Fay at entry 5, who has the same ID as Cal,
// so S2 is expected.
INSTANTIATE_TEST_SUITE_P(WebVoterSync, AcceptChoice,
                         ::testing::Values(AcceptRow{"First", 0, QStringLiteral("S1")},
                                           AcceptRow{"IdWithParentheses", 3, QStringLiteral("S(5)")},
                                           AcceptRow{"SecondEntryOfADuplicateId", 4, QStringLiteral("S2")}),
                         [](const ::testing::TestParamInfo<AcceptRow>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ChoiceCourse, AcceptWithoutASelectionAsksForOneAndKeepsTheChoice)
{
    open();
    pass->start();
    const int pairs = fx.registrations.registrationCount();

    // Here -1 means that nothing is selected in the list.
    pass->accept(-1);

    EXPECT_EQ(fx.boxes.shown(),
              (QList<platform::MessageRequest>{{QStringLiteral("Please select a student from the roster and then try "
                                                               "again"),
                                                QStringLiteral("Markolin"), platform::MsgButtons::Ok,
                                                platform::MsgIcon::None}}));
    EXPECT_EQ(pass->stage(), Stage::Choosing);
    EXPECT_EQ(pass->currentRow(), firstDoubtfulRow);
    EXPECT_EQ(fx.registrations.registrationCount(), pairs);
}

struct SkipRow {
    const char* name;
    bool ignoreAll;
    // Stage right after the first button, not at the end; both cases end at Finished.
    Stage stageAfter;
    QString message;
};

void PrintTo(const SkipRow& row, std::ostream* out)
{
    *out << row.name;
}

class SkipChoice : public ChoiceCourse, public ::testing::WithParamInterface<SkipRow> {};

TEST_P(SkipChoice, IgnoreOffersTheNextChoiceAndIgnoreAllNoFurtherOne)
{
    // A sure voter after the doubtful ones is bound either way.
    fx.webVoters.enrol(QStringLiteral("WEBVOTER000D"), QStringLiteral("Ann"), QStringLiteral("Fox"),
                       QStringLiteral("s3"));
    // Row 4, behind both doubtful rows, shows that ignoreAll drops the later choices but not the
    // later sure bindings.
    const int lateSureRow = fx.studentRow(QStringLiteral("#WEBVOTER000D"));
    open();
    pass->start();

    GetParam().ignoreAll ? pass->ignoreAll() : pass->ignore();
    // After a plain ignore, voter C is offered next and has to be ignored as well before the pass
    // can end.
    if (GetParam().stageAfter == Stage::Choosing) {
        ASSERT_EQ(pass->stage(), Stage::Choosing);
        EXPECT_EQ(pass->webTag(), kVoterC);
        pass->ignore();
    }

    EXPECT_EQ(pass->stage(), Stage::Finished);
    EXPECT_EQ(fx.data.row(firstDoubtfulRow).id, QStringLiteral("#") + kVoterB);
    EXPECT_EQ(fx.data.row(secondDoubtfulRow).id, QStringLiteral("#") + kVoterC);
    EXPECT_EQ(fx.data.row(lateSureRow).id, QStringLiteral("S3")); // the roster's spelling
    EXPECT_EQ(pass->messageText(), GetParam().message);
    EXPECT_EQ(pass->detailText(), kWithRecords);
}

// Both ways bind the same two rows, voter A to S4 and WEBVOTER000D to S3, hence the same 2 in the
// message.
INSTANTIATE_TEST_SUITE_P(
    WebVoterSync, SkipChoice,
    ::testing::Values(SkipRow{"Ignore", false, Stage::Choosing,
                              QStringLiteral("2 Record(s) found/updated sucessfully...!")},
                      SkipRow{"IgnoreAll", true, Stage::Finished,
                              QStringLiteral("2 Record(s) found/updated sucessfully...!")}),
    [](const ::testing::TestParamInfo<SkipRow>& param) { return std::string(param.param.name); });

// --- Cancel -----------------------------------------------------------------------------------

TEST_F(ChoiceCourse, CancelDuringAChoiceTakesBackEveryBindingOfTheWindow)
{
    fx.registerRemotes("#0A1B2C3D,\"S9\"\r\n");
    const std::vector<StudentRecord> before = fx.data.studentTable;
    open();
    pass->start();
    pass->accept(0);
    // S9's earlier pair, the sure voter's and the accepted one. The pass now waits at voter C, and
    // cancel may remove only the last two.
    ASSERT_EQ(fx.registrations.registrationCount(), 3);

    pass->cancel();

    EXPECT_TRUE(pass->exitFlag());
    EXPECT_EQ(fx.data.studentTable, before);
    EXPECT_EQ(fx.registrations.registrationCount(), 1);
    EXPECT_TRUE(binder->newPairs().empty());
    // A button pressed after Cancel changes nothing.
    pass->ignore();
    EXPECT_TRUE(fx.data.studentTable == before);
}

TEST_F(ChoiceCourse, CancelWhileThePassRunsStopsItBeforeTheNextRequest)
{
    open();
    // The pass lets events be processed while it runs, and this hook acts like a Cancel pressed at
    // that moment. One recorded ID means that the first request has been sent and the second has
    // not, so cancel runs from inside start.
    fx.clock.onProcessEvents([this] {
        if (fx.webVoters.ids.size() == 1)
            pass->cancel();
    });

    pass->start();

    EXPECT_EQ(fx.webVoters.ids, QStringList{kVoterA});
    EXPECT_TRUE(pass->exitFlag());
    // Whether or not voter A had been bound by then, the row has its hashed ID again.
    EXPECT_EQ(fx.data.row(sureRow).id, QStringLiteral("#") + kVoterA);
    EXPECT_EQ(fx.registrations.registrationCount(), 0);
}

TEST_F(WebVoterSync, DoneClearsTheExitFlagAndKeepsTheBindings)
{
    fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.webVoters.enrol(kVoterA, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("S1"));
    fx.studentRow(QStringLiteral("#") + kVoterA);
    open();
    pass->start();

    pass->done();

    EXPECT_FALSE(pass->exitFlag());
    // done leaves the list of new pairs in place as well, where cancel would have emptied it.
    EXPECT_EQ(binder->newPairs(), (std::vector<RegistrationPair>{{QStringLiteral("S1"), kVoterA}}));
}

} // namespace
