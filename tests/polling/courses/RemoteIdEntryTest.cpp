#include "polling/courses/RemoteIdEntry.h"

#include "foundation/OpenCourse.h"
#include "polling/courses/ClassRoster.h"
#include "polling/model/PollState.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RecordingCoursesViews.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MessageRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using polling::ClassRoster;
using polling::ClassRosterRecord;
using polling::RegistrationPair;
using polling::RemoteIdEntry;
using SetResult = polling::RemoteIdEntry::SetResult;

const char* const kRemoteIds = "SessionData/RemoteID.csv";
const QString kNotValid = QStringLiteral("Not a valid Remote ID \r\n Please check ID on remote and try again, or cancel.");

ClassRoster rosterOf(const std::vector<ClassRosterRecord>& students)
{
    ClassRoster roster;
    // The count is raised before it is used as the index, so the first student lands in entries[1]
    // and entry 0 keeps its default. Two students fill entries 1 and 2 and leave the count at 2.
    for (const ClassRosterRecord& student : students)
        roster.entries[static_cast<std::size_t>(++roster.count)] = student;
    return roster;
}

class RemoteIdEntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file path is set before any binding, because a binding for the term writes the file
        // at once.
        registrations.setRemoteIdFilePath(course.path(QString::fromLatin1(kRemoteIds)));
        roster = rosterOf({{QStringLiteral("js123"), QStringLiteral("John"), QStringLiteral("Smith")},
                           {QStringLiteral("x"), QStringLiteral("Ann"), QStringLiteral("Doe")}});
    }

    QList<RegistrationPair> permanentPairs() const
    {
        // The pairs are numbered from 1, so element 0 is skipped and as many as the count says are
        // taken. A count of 0 gives an empty list.
        return registrations.registrationPairs().mid(1, registrations.registrationCount());
    }
    QList<RegistrationPair> sessionPairs() const
    {
        return registrations.sessionRegistrationPairs().mid(1, registrations.sessionRegistrationCount());
    }

    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FixedScreen screen;
    // Members are built in the order of their declaration: openCourse needs the course folder,
    // registrations needs boxes and openCourse, and entry takes nearly all of them, so it has to
    // stay last.
    foundation::OpenCourse openCourse{course.folder()};
    polling::Registrations registrations{boxes, openCourse};
    polling::PollState state;
    testsupport::RecordingRollCallWindow rollCall;
    ClassRoster roster;
    QList<int> scrollSteps;
    // The callback records the scroll steps, so a test can see both their values and how often one
    // was reported.
    RemoteIdEntry entry{{boxes, screen, registrations, state, rollCall, roster, openCourse},
                        {[this](int step) { scrollSteps.append(step); }}};
};

// ---- Set and Close: the ID check and what it binds ----

struct SetRow {
    const char* name;
    const char* remote;
    // Either an item of the student list or freely typed text. The ID is the part before the
    // bracket, so "js123 (Smith, John)" binds js123.
    const char* student;
    int registerIndex; // 0 loan, 1 for the term
    SetResult result;
    // The texts of the boxes expected, in the order shown; an empty list means that no box may
    // appear.
    QStringList boxes;
    // In each pair the student ID comes first and the remote ID second, as it is stored and not as
    // it was typed.
    QList<RegistrationPair> permanent;
    QList<RegistrationPair> session;
};

class SetAndClose : public RemoteIdEntryFixture, public ::testing::WithParamInterface<SetRow> {};

// Each row starts with no bindings and no file, so the lists compared are exactly what this one
// call left behind.
TEST_P(SetAndClose, ChecksTheIdThenBindsTheChosenStudent)
{
    const SetRow& row = GetParam();
    EXPECT_EQ(entry.setAndClose(QString::fromLatin1(row.remote), QString::fromLatin1(row.student), row.registerIndex),
              row.result);
    EXPECT_EQ(boxes.texts(), row.boxes);
    EXPECT_EQ(permanentPairs(), row.permanent);
    EXPECT_EQ(sessionPairs(), row.session);
    // The choice between loan and term is remembered even when the ID is turned down, as the rows
    // with InvalidRemote show.
    EXPECT_EQ(entry.loan(), row.registerIndex == 0);
    // The file appears with the first binding for the term; a loan, an invalid ID or a missing
    // student does not create it.
    EXPECT_EQ(course.exists(QString::fromLatin1(kRemoteIds)), !row.permanent.isEmpty());
}

// The rows go from accepted to odd input. "0012322" is stored as 12322, while "000" is turned down
// just like an empty ID. 1A2B3C0E differs from the accepted 1a2b3c0d by its last digit. An empty
// student still closes, without a binding or a box, and "(js200" keeps its bracket, since cutting
// there would leave no ID at all.
INSTANTIATE_TEST_SUITE_P(
    RemoteIdEntry, SetAndClose,
    ::testing::Values(
        SetRow{"LoanOfAListedStudent", "12322", "js123 (Smith, John)", 0, SetResult::Closed, {}, {},
               {{"js123", "12322"}}},
        SetRow{"TermOfAListedStudent", "12322", "js123 (Smith, John)", 1, SetResult::Closed, {},
               {{"js123", "12322"}}, {}},
        SetRow{"LeadingZerosGoBeforeTheCheck", "0012322", "js123 (Smith, John)", 1, SetResult::Closed, {},
               {{"js123", "12322"}}, {}},
        SetRow{"LowerCaseLettersPassAndAreStoredUpperCase", "1a2b3c0d", "x (Doe, Ann)", 1, SetResult::Closed, {},
               {{"x", "1A2B3C0D"}}, {}},
        SetRow{"BlanksAroundTheIdAreTrimmed", " 12322 ", "x (Doe, Ann)", 0, SetResult::Closed, {}, {},
               {{"x", "12322"}}},
        SetRow{"WrongCheckDigits", "1A2B3C0E", "js123 (Smith, John)", 1, SetResult::InvalidRemote, {kNotValid}, {},
               {}},
        SetRow{"EmptyId", "", "js123 (Smith, John)", 0, SetResult::InvalidRemote, {kNotValid}, {}, {}},
        SetRow{"OnlyZeros", "000", "js123 (Smith, John)", 0, SetResult::InvalidRemote, {kNotValid}, {}, {}},
        SetRow{"NoStudentClosesWithoutBinding", "12322", "", 1, SetResult::Closed, {}, {}, {}},
        SetRow{"ATypedStudentOutsideTheRoster", "12322", "js200", 1, SetResult::Closed, {}, {{"js200", "12322"}},
               {}},
        SetRow{"AParenAtTheStartKeepsTheWholeText", "12322", "(js200", 0, SetResult::Closed, {}, {},
               {{"(js200", "12322"}}}));

TEST_F(RemoteIdEntryFixture, TheInvalidIdBoxCarriesTheProgramsTitle)
{
    EXPECT_EQ(entry.setAndClose(QStringLiteral("G1"), QStringLiteral("x"), 0), SetResult::InvalidRemote);
    EXPECT_EQ(boxes.shown(), QList<MessageRequest>({{kNotValid, QStringLiteral("Zantavox"), MsgButtons::Ok, MsgIcon::None}}));
}

TEST_F(RemoteIdEntryFixture, APermanentBindingRewritesRemoteIdCsvAtOnce)
{
    ASSERT_EQ(entry.setAndClose(QStringLiteral("12322"), QStringLiteral("js123 (Smith, John)"), 1), SetResult::Closed);
    ASSERT_EQ(entry.setAndClose(QStringLiteral("001a2b3c0d"), QStringLiteral("x (Doe, Ann)"), 1), SetResult::Closed);
    // The second binding keeps the first row, so the file holds the whole list in the order of
    // binding. "001a2b3c0d" is written as #1A2B3C0D, without its zeros and in upper case.
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#12322,\"js123\"\r\n#1A2B3C0D,\"x\"\r\n"));
    // A loan never reaches the file.
    ASSERT_EQ(entry.setAndClose(QStringLiteral("A1B213"), QStringLiteral("js200"), 0), SetResult::Closed);
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), QByteArray("#12322,\"js123\"\r\n#1A2B3C0D,\"x\"\r\n"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(RemoteIdEntryFixture, ARemoteBoundAlreadyIsRefusedForTheTermAndOnLoan)
{
    ASSERT_EQ(entry.setAndClose(QStringLiteral("12322"), QStringLiteral("js123 (Smith, John)"), 1), SetResult::Closed);
    ASSERT_EQ(entry.setAndClose(QStringLiteral("A1B213"), QStringLiteral("x"), 0), SetResult::Closed);
    // The file is kept for comparison at the end, because a refusal must not change it.
    const QByteArray before = course.read(QString::fromLatin1(kRemoteIds));

    // Even to the same student.
    EXPECT_EQ(entry.setAndClose(QStringLiteral("12322"), QStringLiteral("js123 (Smith, John)"), 1), SetResult::Refused);
    // Typed in lower case, the ID still matches the stored A1B213, yet the box repeats it as
    // typed. The refusal on loan also has its own wording, no title and no icon, unlike the one
    // for the term.
    EXPECT_EQ(entry.setAndClose(QStringLiteral("a1b213"), QStringLiteral("js200"), 0), SetResult::Refused);
    EXPECT_EQ(boxes.shown(),
              QList<MessageRequest>({{QStringLiteral("Sorry, remote 12322 already assigned to js123"),
                                      QStringLiteral("Remote already assigned"), MsgButtons::Ok, MsgIcon::Exclamation},
                                     {QStringLiteral("Sorry remote a1b213 already assigned to x"), QString(),
                                      MsgButtons::Ok, MsgIcon::None}}));
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{"js123", "12322"}}));
    EXPECT_EQ(sessionPairs(), QList<RegistrationPair>({{"x", "A1B213"}}));
    EXPECT_EQ(course.read(QString::fromLatin1(kRemoteIds)), before);
}

TEST_F(RemoteIdEntryFixture, AFileThatCannotBeWrittenIsReportedAndTheBindingStays)
{
    // This path replaces the one from SetUp. It runs through RemoteID.csv as if that were a
    // folder, and as the next line makes it a file, nothing can be created beneath it.
    registrations.setRemoteIdFilePath(course.path(QStringLiteral("Reports/RemoteID.csv/inside")));
    course.write(QStringLiteral("Reports/RemoteID.csv"), "a file, not a folder");
    // A failed write does not count as a refusal: the entry closes, one box reports the failure,
    // and the binding stays in memory.
    EXPECT_EQ(entry.setAndClose(QStringLiteral("12322"), QStringLiteral("x"), 1), SetResult::Closed);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().startsWith(QStringLiteral("Unable to write remote id file ")));
    EXPECT_EQ(permanentPairs(), QList<RegistrationPair>({{"x", "12322"}}));
}

// ---- The student list ----

struct RemoteIdEntryListRow {
    const char* name;
    std::vector<ClassRosterRecord> roster; // as the roster loading leaves it in that display order
};

class StudentList : public ::testing::TestWithParam<RemoteIdEntryListRow> {};

// Sorting without regard to case puts cd1 before CD2; by character code CD2 would lead the whole
// list, as capitals come before small letters. The items keep the spelling of the roster.
TEST_P(StudentList, IsSortedWithoutRegardToCaseWhateverTheDisplayOrder)
{
    EXPECT_EQ(RemoteIdEntry::studentItems(rosterOf(GetParam().roster)),
              QStringList({"ab9 (Zorn, Eve)", "cd1 (adams, Bo)", "CD2 (Adams, Al)", "x (Doe, Ann)"}));
}

const ClassRosterRecord kAdamsAl{"CD2", "Al", "Adams"};
// The blanks around these fields must be gone in the item, which reads "cd1 (adams, Bo)".
const ClassRosterRecord kAdamsBo{" cd1 ", " Bo ", " adams "};
const ClassRosterRecord kDoe{"x", "Ann", "Doe"};
const ClassRosterRecord kZorn{"ab9", "Eve", "Zorn"};
// An ID of blanks counts as none, so this student is left out wherever the roster has them.
const ClassRosterRecord kNoId{"  ", "No", "Id"};

INSTANTIATE_TEST_SUITE_P(RemoteIdEntry, StudentList,
                         ::testing::Values(RemoteIdEntryListRow{"LastNameFirstName", {kAdamsAl, kAdamsBo, kDoe, kNoId, kZorn}},
                                           RemoteIdEntryListRow{"StudentId", {kZorn, kAdamsBo, kAdamsAl, kNoId, kDoe}},
                                           RemoteIdEntryListRow{"LastNameInitialStudentId", {kAdamsAl, kAdamsBo, kDoe, kZorn, kNoId}}));

TEST(RemoteIdEntryList, HoldsEntryZeroWhenItHasAnIdAndNothingPastTheCount)
{
    ClassRoster roster = rosterOf({kDoe});
    // Entry 0 lies outside the count of 1 but is listed once it has an ID; entry 2 has an ID too
    // but lies past the count. In an empty roster entry 0 has no ID, so the list stays empty.
    roster.entries[0] = kZorn;
    roster.entries[2] = kAdamsAl; // a leftover past the count
    EXPECT_EQ(RemoteIdEntry::studentItems(roster), QStringList({"ab9 (Zorn, Eve)", "x (Doe, Ann)"}));
    EXPECT_TRUE(RemoteIdEntry::studentItems(ClassRoster{}).isEmpty());
}

// ---- The boxes' filters ----

struct KeyRow {
    const char* name;
    // The character code of the key, not a key number: 'A' and 'a' are separate codes and both
    // have to pass.
    int code;
    bool accepted;
};

class RemoteIdKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(RemoteIdKeys, PassOnlyHexDigitsBackspaceAndEnter)
{
    EXPECT_EQ(RemoteIdEntry::acceptsRemoteIdKey(GetParam().code), GetParam().accepted);
}

// G and g sit just past the accepted letters and mark the edge of the range. Backspace and Enter
// arrive as control codes 8 and 13 and must pass, whereas Tab and code 22, which Ctrl+V produces,
// are held back.
INSTANTIATE_TEST_SUITE_P(RemoteIdEntry, RemoteIdKeys,
                         ::testing::Values(KeyRow{"Zero", '0', true}, KeyRow{"Nine", '9', true},
                                           KeyRow{"UpperA", 'A', true}, KeyRow{"UpperF", 'F', true},
                                           KeyRow{"LowerA", 'a', true}, KeyRow{"LowerF", 'f', true},
                                           KeyRow{"Backspace", 8, true}, KeyRow{"Enter", 13, true},
                                           KeyRow{"UpperG", 'G', false}, KeyRow{"LowerG", 'g', false},
                                           KeyRow{"Blank", ' ', false}, KeyRow{"Minus", '-', false},
                                           KeyRow{"Hash", '#', false}, KeyRow{"Paste", 22, false},
                                           KeyRow{"Tab", 9, false}, KeyRow{"EWithAccent", 0xC9, false}));

struct TextRow {
    const char* name;
    QString typedOrPasted;
    QString kept;
};

class StudentText : public ::testing::TestWithParam<TextRow> {};

// In RemoteID.csv a student ID stands between double quotes and a line break ends the row, and
// these characters are among those dropped here. Blanks, brackets, commas, apostrophes and
// accented letters stay, so a whole list item can be pasted unchanged.
TEST_P(StudentText, LosesQuotesLineBreaksAndControlCharacters)
{
    EXPECT_EQ(RemoteIdEntry::filterStudentText(GetParam().typedOrPasted), GetParam().kept);
}

// The Nul row builds its string from a QChar, because a literal would end at the zero and be
// empty. In the longest row two quotes, CR, LF and a tab drop out, which leaves js200.
INSTANTIATE_TEST_SUITE_P(
    RemoteIdEntry, StudentText,
    ::testing::Values(TextRow{"PlainLetter", "a", "a"}, TextRow{"DoubleQuote", "\"", ""},
                      TextRow{"CarriageReturn", "\r", ""}, TextRow{"LineFeed", "\n", ""}, TextRow{"Tab", "\t", ""},
                      TextRow{"Nul", QString(QChar(0)), ""}, TextRow{"Delete", QString(QChar(0x7F)), ""},
                      TextRow{"C1Control", QString(QChar(0x85)), ""}, TextRow{"Blank", " ", " "},
                      TextRow{"Accented", "\u00e9", "\u00e9"},
                      TextRow{"PastedItem", "js123 (Smith, John)", "js123 (Smith, John)"},
                      TextRow{"PastedWithQuotesAndBreaks", "\"js\r\n200\"\t", "js200"},
                      TextRow{"PastedApostrophe", "o'neil", "o'neil"}));

// ---- Roll Call ----

struct ScreenRow {
    const char* name;
    QSize size;
    bool allowed;
};

class RollCallScreen : public RemoteIdEntryFixture, public ::testing::WithParamInterface<ScreenRow> {};

// Both limits are inclusive, so 1024 by 720 passes, while 1023 wide or 719 high fails on that one
// side alone. A pass shows no box, and a failure shows exactly one.
TEST_P(RollCallScreen, NeedsAtLeast1024By720)
{
    screen.setSize(GetParam().size);
    EXPECT_EQ(entry.rollCallAllowed(), GetParam().allowed);
    if (GetParam().allowed) {
        EXPECT_TRUE(boxes.shown().isEmpty());
    } else {
        EXPECT_EQ(boxes.shown(),
                  QList<MessageRequest>({{QStringLiteral("You current screen resolution is less than the minimum "
                                                         "requirement (1024x768). Certain items on the screen may be "
                                                         "unreadable.\r\nPlease set the screen resolution to at least "
                                                         "1024x768 and try again."),
                                          QStringLiteral("Please check your screen resolution"), MsgButtons::Ok,
                                          MsgIcon::Information}}));
    }
    // Asking for permission starts nothing: whatever the answer, no registration runs and the
    // window stays hidden.
    EXPECT_FALSE(state.registering);
    EXPECT_FALSE(rollCall.visible);
}

INSTANTIATE_TEST_SUITE_P(RemoteIdEntry, RollCallScreen,
                         ::testing::Values(ScreenRow{"Exactly1024By720", {1024, 720}, true},
                                           ScreenRow{"Large", {1920, 1080}, true},
                                           ScreenRow{"TooNarrow", {1023, 768}, false},
                                           ScreenRow{"TooLow", {1024, 719}, false},
                                           ScreenRow{"Vga", {800, 600}, false}));

TEST_F(RemoteIdEntryFixture, StartRollCallOpensAFreshRollCallAndStartsTheBase)
{
    // The file is written after the fixture has built entry, so the 9 expected below shows that
    // the speed is read no earlier than the start of the roll call.
    course.write(QStringLiteral("SCREENMASTER.INI"), "[frmRegister]\r\nScrollingSpeedCourse=9\r\n");
    // The window starts out visible with its timer off, as if left from an earlier roll call. It
    // must be unloaded once and then shown again with the timer running.
    rollCall.visible = true;
    rollCall.scrollTimerEnabled = false;
    entry.startRollCall();
    EXPECT_EQ(rollCall.unloads, 1);
    EXPECT_TRUE(rollCall.visible);
    EXPECT_TRUE(rollCall.scrollTimerEnabled);
    EXPECT_TRUE(state.registering);
    EXPECT_TRUE(state.baseStartRequested);
    // Exactly one step is reported, with the value from the INI file; a second report would make
    // the list longer.
    EXPECT_EQ(scrollSteps, QList<int>({9}));
}

} // namespace
