/*
 * Checks the roll call, in which twenty rows scroll down a window, take unregistered students from
 * the roster as they wrap, and let a remote register with two letter presses. The fixture joins an
 * in-memory roster, a registration store and a fake clock to one roll call, so a test sets the
 * time and the row positions itself. A case adds students, loads with a display mode, ticks until
 * the rows hold students, then presses letters and reads the rows or the registrations. The
 * students to hand out are fixed at the first tick, so the roster is filled before it. Other cases
 * clear a registration with two Ds.
 */
#include "polling/courses/RollCall.h"

#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "polling/courses/ClassRoster.h"
#include "polling/courses/RollCallLayout.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <string>

namespace {

using polling::ClassRosterRecord;
using polling::RollCall;
using polling::RollCallShade;

// The letters A to D as the key numbers registerStudent takes. Keys count from 1 but rows from 0:
// key 1 is the first letter of rows 0, 5, 10 and 15.
constexpr qint16 kA = 1;
constexpr qint16 kB = 2;
constexpr qint16 kC = 3;
constexpr qint16 kD = 4;
// A key without a letter, as the rows use just the five letters A to E. A press of it must change
// nothing.
constexpr qint16 kSixthKey = 6;

class RollCallTest : public ::testing::Test {
protected:
    // The path names a folder that is not expected to exist, so no registrations stored on disk
    // can reach a test.
    RollCallTest() { registrations.setRemoteIdFilePath(QStringLiteral("/nonexistent/RemoteID.csv")); }

    // Students sit from entry 1 onward, so the count goes up first and then serves as the index:
    // the first student lands in entries[1] with a count of 1. Entry 0 is left as it is.
    void addStudent(const QString& id, const QString& first = QString(), const QString& last = QString())
    {
        ++roster.count;
        roster.entries[static_cast<size_t>(roster.count)] = ClassRosterRecord{id, first, last};
    }
    // Pads the number to two digits: student 1 becomes S01, named First1 Last1, and shows in mode
    // 2 as "Last1, F, S01".
    void addStudents(int n)
    {
        for (int k = 1; k <= n; ++k)
            addStudent(QStringLiteral("S%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("First%1").arg(k),
                       QStringLiteral("Last%1").arg(k));
    }
    // Mode 2 shows last name, initial and ID, which the expected captions below rely on. The false
    // asks for the normal layout; the compact one has its letter band elsewhere.
    void load(const QString& mode = QStringLiteral("2")) { rollCall.load(mode, false); }
    // Two ticks of a whole area's height: every row wraps, in row order, and takes the next
    // student; then one step puts every row at the given top.
    void wrapAllRowsTo(int top)
    {
        // A row wraps on the tick after it has reached the wrap height, not on the tick that takes
        // it there. So the first tick adds the whole height and the second sends the rows to 0.
        // With a top of 4000 the third gives 0 + 4000 for all twenty rows: they lie on one
        // another, and every filled row is in the letter band at once.
        rollCall.setScrollStep(RollCall::kWrapTop);
        rollCall.scrollTick();
        rollCall.scrollTick();
        rollCall.setScrollStep(top);
        rollCall.scrollTick();
    }
    // Presses carry the remote as a number, while registrations are looked up by its text; this
    // turns the one into the other.
    static QString id(qint32 remote) { return foundation::formatRemoteId(remote); }

    // Members are constructed in the order they are declared, and later ones are given earlier
    // ones: registrations takes boxes and course, rollCall takes roster, registrations and clock.
    // Moving rollCall further up would hand it objects that are not constructed yet.
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse course;
    polling::Registrations registrations{boxes, course};
    testsupport::FakeClock clock;
    polling::ClassRoster roster;
    RollCall rollCall{roster, registrations, clock};
};

// --- Letters ---

struct LetterRow {
    // Becomes the end of the test's name, so it must be unique in its list and hold nothing but
    // letters, digits and underscores.
    std::string name;
    int row;
    QChar first;
    QChar confirm;
};

class RollCallLetters : public ::testing::TestWithParam<LetterRow> {};

TEST_P(RollCallLetters, RepeatEveryFiveRows)
{
    EXPECT_EQ(RollCall::firstLetterOf(GetParam().row), GetParam().first);
    EXPECT_EQ(RollCall::confirmLetterOf(GetParam().row), GetParam().confirm);
}

// Both letters follow from the row number modulo 5, with the confirm letter two places further on.
// Row 3 gives D, then (3 + 2) % 5 = 0, which is A. Row 19 gives 4, which is E, then (4 + 2) % 5 =
// 1, which is B.
INSTANTIATE_TEST_SUITE_P(Rows, RollCallLetters,
                         ::testing::Values(LetterRow{"row0", 0, u'A', u'C'}, LetterRow{"row1", 1, u'B', u'D'},
                                           LetterRow{"row2", 2, u'C', u'E'}, LetterRow{"row3", 3, u'D', u'A'},
                                           LetterRow{"row4", 4, u'E', u'B'}, LetterRow{"row5", 5, u'A', u'C'},
                                           LetterRow{"row19", 19, u'E', u'B'}),
                         [](const auto& row) { return row.param.name; });

// --- Display text in every mode ---

struct DisplayRow {
    std::string name;
    QString mode;
    ClassRosterRecord record;
    bool twin; // a second Smith, John is on the roster
    QString expected;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base next to the one of the fixture.
class RollCallDisplayText : public RollCallTest, public ::testing::WithParamInterface<DisplayRow> {};

TEST_P(RollCallDisplayText, FollowsTheDisplayMode)
{
    const DisplayRow& row = GetParam();
    addStudent(row.record.studentId, row.record.firstName, row.record.lastName);
    if (row.twin)
        addStudent(QStringLiteral("99999"), QStringLiteral("John"), QStringLiteral("Smith"));
    // Loaded after both students are in, so that the name check can see the twin. The record under
    // test is entries[1]; the twin sits in entries[2].
    load(row.mode);
    EXPECT_EQ(rollCall.rowDisplayText(roster.entries[1]), row.expected);
}

const ClassRosterRecord kSmith{QStringLiteral("12345"), QStringLiteral("John"), QStringLiteral("Smith")};

// Mode 0 gives "last, first" unless another student has the same name, when it falls back to the
// form with initial and ID. The match trims blanks and ignores case, so "JOHN" with " smith " is a
// twin of John Smith. Without a last name the ID comes first, followed by at most ten characters
// of the untrimmed first name: " Maximilianus" leaves its blank and nine letters. The mode text is
// trimmed too, and an empty one counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, RollCallDisplayText,
    ::testing::Values(
        DisplayRow{"mode0Name", QStringLiteral("0"), kSmith, false, QStringLiteral("Smith, John")},
        DisplayRow{"mode0TwinUsesIdForm", QStringLiteral("0"), kSmith, true, QStringLiteral("Smith, J, 12345")},
        DisplayRow{"mode0TwinOtherCase", QStringLiteral("0"),
                   {QStringLiteral("12345"), QStringLiteral("JOHN"), QStringLiteral(" smith ")}, true,
                   QStringLiteral("smith, J, 12345")},
        DisplayRow{"mode0NoFirstName", QStringLiteral("0"), {QStringLiteral("12345"), QString(), QStringLiteral("Smith")},
                   false, QStringLiteral("Smith, ")},
        DisplayRow{"emptyModeIs0", QString(), kSmith, false, QStringLiteral("Smith, John")},
        DisplayRow{"mode1Id", QStringLiteral("1"), kSmith, false, QStringLiteral("12345")},
        DisplayRow{"mode2IdForm", QStringLiteral(" 2 "), kSmith, false, QStringLiteral("Smith, J, 12345")},
        DisplayRow{"mode2NoFirstName", QStringLiteral("2"), {QStringLiteral("12345"), QString(), QStringLiteral("Smith")},
                   false, QStringLiteral("Smith, 12345")},
        DisplayRow{"mode7Id", QStringLiteral("7"), kSmith, false, QStringLiteral("12345")},
        DisplayRow{"noLastNameAnyMode", QStringLiteral("0"), {QStringLiteral("12345"), QStringLiteral("John"), QString()},
                   false, QStringLiteral("12345, John")},
        DisplayRow{"noLastNameTenCharacters", QStringLiteral("2"),
                   {QStringLiteral("12345"), QStringLiteral(" Maximilianus"), QString()}, false,
                   QStringLiteral("12345,  Maximilia")},
        DisplayRow{"noNameAtAll", QStringLiteral("1"), {QStringLiteral(" 12345 "), QString(), QString()}, false,
                   QStringLiteral("12345")}),
    [](const auto& row) { return row.param.name; });

// --- Instructions ---

struct InstructionRow {
    std::string name;
    QString mode;
    QString lookFor;
    QString stepTwo;
};

class RollCallInstructions : public ::testing::TestWithParam<InstructionRow> {};

TEST_P(RollCallInstructions, NameWhatToLookFor)
{
    // instructionsFor takes a mode number, so the text goes through displayModeOf first. Empty
    // text and text that is not a number both have to come out with the wording of mode 0.
    const RollCall::Instructions texts = RollCall::instructionsFor(RollCall::displayModeOf(GetParam().mode));
    EXPECT_EQ(texts.lookFor, GetParam().lookFor);
    EXPECT_EQ(texts.stepTwo, GetParam().stepTwo);
}

// Mode 7 stands for a number outside 0 to 2. It asks for the "Student ID" where mode 1 asks for
// the "ID", though both share the same step two.
INSTANTIATE_TEST_SUITE_P(
    Modes, RollCallInstructions,
    ::testing::Values(
        InstructionRow{"mode0", QStringLiteral("0"), QStringLiteral("Look for your Name"),
                       QStringLiteral("Press the LETTER next to your Name to REGISTER your Zantavox")},
        InstructionRow{"empty", QString(), QStringLiteral("Look for your Name"),
                       QStringLiteral("Press the LETTER next to your Name to REGISTER your Zantavox")},
        InstructionRow{"notANumber", QStringLiteral("x"), QStringLiteral("Look for your Name"),
                       QStringLiteral("Press the LETTER next to your Name to REGISTER your Zantavox")},
        InstructionRow{"mode1", QStringLiteral("1"), QStringLiteral("Look for your ID"),
                       QStringLiteral("Press the LETTER next to your ID to REGISTER your Zantavox")},
        InstructionRow{"mode2", QStringLiteral("2"), QStringLiteral("Look for your Name and ID"),
                       QStringLiteral("Press the LETTER next to your Name/ID to REGISTER your Zantavox")},
        InstructionRow{"mode7", QStringLiteral("7"), QStringLiteral("Look for your Student ID"),
                       QStringLiteral("Press the LETTER next to your ID to REGISTER your Zantavox")}),
    [](const auto& row) { return row.param.name; });

TEST(RollCallInstructionTexts, StepThreeNamesTheSecondLetter)
{
    // Passes the mode number directly; 2 brings in the "Name/ID" wording, as it does in step two.
    EXPECT_EQ(RollCall::instructionsFor(2).stepThree,
              QStringLiteral("Press the SECOND LETTER next to your Name/ID to CONFIRM your registration"));
}

// --- Duplicate names ---

TEST_F(RollCallTest, DuplicateNamesAreFoundOnlyInNameMode)
{
    // John Smith occurs twice once case is ignored. Jane Smith counts once, because her second
    // record has no ID. The name is asked for as "last,first" with no blank after the comma,
    // unlike the displayed text.
    addStudent(QStringLiteral("1"), QStringLiteral("John"), QStringLiteral("Smith"));
    addStudent(QStringLiteral("2"), QStringLiteral("John"), QStringLiteral("SMITH"));
    addStudent(QStringLiteral("3"), QStringLiteral("Jane"), QStringLiteral("Smith"));
    addStudent(QString(), QStringLiteral("Jane"), QStringLiteral("Smith")); // no ID: left out
    load(QStringLiteral("0"));
    EXPECT_TRUE(rollCall.isDuplicateName(QStringLiteral("smith,john")));
    EXPECT_FALSE(rollCall.isDuplicateName(QStringLiteral("Smith,Jane")));
    EXPECT_FALSE(rollCall.isDuplicateName(QStringLiteral("  ")));
    // Loading again in another mode drops the duplicates found before, although the roster is
    // unchanged.
    load(QStringLiteral("1"));
    EXPECT_FALSE(rollCall.isDuplicateName(QStringLiteral("Smith,John")));
}

// --- Hand-out ---

TEST_F(RollCallTest, EveryRowStartsBlankAndTheBottomRowWrapsFirst)
{
    addStudents(3);
    load();
    // The caption of a blank row is a single space, not an empty text. A later test relies on this
    // to tell blank rows from filled ones.
    for (const auto& row : rollCall.rows()) {
        EXPECT_EQ(row.caption, QStringLiteral(" "));
        EXPECT_TRUE(row.studentId.isEmpty());
    }
    // Row 19 starts lowest and so reaches the wrap height first. The division gives the number of
    // ticks that takes at the starting speed, after which the row stands at exactly 10000.
    const int ticksToTheEnd = (RollCall::kWrapTop - RollCall::kRowTops[19]) / RollCall::kFirstStep;
    for (int tick = 0; tick < ticksToTheEnd; ++tick)
        rollCall.scrollTick();
    EXPECT_EQ(rollCall.row(19).top, 10000);
    EXPECT_TRUE(rollCall.row(19).studentId.isEmpty());
    // Standing at the wrap height is not yet a wrap. This next tick puts the row back to 0 and
    // hands it a student in the same go.
    rollCall.scrollTick();
    EXPECT_EQ(rollCall.row(19).top, 0);
    EXPECT_EQ(rollCall.row(19).studentId, QStringLiteral("S01"));
    EXPECT_EQ(rollCall.row(19).caption, QStringLiteral("Last1, F, S01"));
    // The cursor is the number of the student handed out last, and the end is the last number in
    // the range, here the whole roster of three.
    EXPECT_EQ(rollCall.rollCallCursor(), 1);
    EXPECT_EQ(rollCall.handOutEnd(), 3);
}

TEST_F(RollCallTest, EachUnregisteredStudentIsOnOneRowAtMost)
{
    addStudents(3);
    load();
    wrapAllRowsTo(100);
    QStringList shown;
    for (const auto& row : rollCall.rows())
        shown << row.studentId;
    // Rows 0 to 2 take the three students. From row 3 on the cycle is back at students who are
    // still showing, so the other 20 - 3 = 17 rows stay blank and the cursor rests at 3.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03"), QString()}));
    EXPECT_EQ(shown.count(QString()), 17);
    EXPECT_EQ(rollCall.rollCallCursor(), 3);
}

// With S02 registered, rows 0 to 2 take S01, S03 and S04. Row 3 comes round to S01, who is still
// on row 0, and stays blank.
TEST_F(RollCallTest, RegisteredStudentsAreSkippedAndTheRangeIsFixedAtTheFirstTick)
{
    addStudents(4);
    ASSERT_TRUE(registrations.assignRemote(id(0x111111), QStringLiteral("s02"))); // any letter case
    ASSERT_TRUE(registrations.assignRemote(id(0x222222), QStringLiteral("GONE"))); // not on the roster
    // At this point the count covers both assignments, on the roster or not. The first scroll tick
    // recounts: GONE drops out, while S02 is found although it was assigned as "s02".
    EXPECT_EQ(registrations.registeredCount(), 2);
    load();
    rollCall.scrollTick();
    EXPECT_EQ(registrations.registeredCount(), 1); // recounted over the roster
    addStudent(QStringLiteral("S05")); // after the first tick: outside the range
    wrapAllRowsTo(100);
    EXPECT_EQ(rollCall.row(0).studentId, QStringLiteral("S01"));
    EXPECT_EQ(rollCall.row(1).studentId, QStringLiteral("S03"));
    EXPECT_EQ(rollCall.row(2).studentId, QStringLiteral("S04"));
    EXPECT_TRUE(rollCall.row(3).studentId.isEmpty());
    EXPECT_EQ(rollCall.handOutEnd(), 4);
}

TEST_F(RollCallTest, AStudentStillOnARowKeepsTheNextWrapBlankAndTheCursorStill)
{
    addStudents(2);
    load();
    // Row 19 wraps first and takes S01; row 18 follows and takes S02.
    rollCall.setScrollStep(30);
    // The bound of 1000 ticks ends the loop if the row never fills, so that the assertions below
    // fail instead of the test hanging.
    for (int tick = 0; tick < 1000 && rollCall.row(18).studentId.isEmpty(); ++tick)
        rollCall.scrollTick();
    ASSERT_EQ(rollCall.row(19).studentId, QStringLiteral("S01"));
    ASSERT_EQ(rollCall.row(18).studentId, QStringLiteral("S02"));
    ASSERT_EQ(rollCall.rollCallCursor(), 2);
    // Row 17 wraps next: the cycle comes back to S01, who is on row 19.
    for (int tick = 0; tick < 1000 && rollCall.row(17).top != 0; ++tick)
        rollCall.scrollTick();
    // The top of 0 proves that row 17 did wrap, so its blank caption comes from the hand-out and
    // not from a row still on its way. The unmoved cursor makes the next wrap start looking from
    // the same place.
    ASSERT_EQ(rollCall.row(17).top, 0);
    EXPECT_TRUE(rollCall.row(17).studentId.isEmpty());
    EXPECT_EQ(rollCall.row(17).caption, QStringLiteral(" "));
    EXPECT_EQ(rollCall.rollCallCursor(), 2);
}

// The rows stand evenly, a twentieth of the wrapping height apart, and stay so as they wrap at
// every speed: a row may lag by the twips it loses at its wrap, which stays within a few pixels.
struct SpacingRow {
    std::string name;
    int step;
    int slack; // twips a gap may differ from the pitch
};

class RollCallSpacing : public RollCallTest, public ::testing::WithParamInterface<SpacingRow> {};

TEST_P(RollCallSpacing, RowsStayEvenlySpacedAsTheyWrap)
{
    addStudents(30);
    load();
    // Returns the distances between neighbouring rows, closing the circle with the one from the
    // lowest row round to the highest. For tops 0, 500 up to 9500 and a wrap at 10000, that last
    // one is 0 + 10000 - 9500 = 500. Without it, a gap opening at the wrap would go unnoticed.
    const auto gaps = [&] {
        std::vector<int> tops;
        for (const auto& row : rollCall.rows())
            tops.push_back(row.top);
        // Rows keep their index when they wrap, so row 19 soon stands above row 0. Differences
        // between neighbours make sense only after sorting by position.
        std::sort(tops.begin(), tops.end());
        std::vector<int> between;
        for (std::size_t i = 1; i < tops.size(); ++i)
            between.push_back(tops[i] - tops[i - 1]);
        between.push_back(tops.front() + RollCall::kWrapTop - tops.back());
        return between;
    };
    for (const int gap : gaps())
        ASSERT_EQ(gap, RollCall::kRowPitch);

    rollCall.setScrollStep(GetParam().step);
    // Three passes of every row over the area, checked at every tick.
    for (int tick = 0; tick < 3 * RollCall::kWrapTop / GetParam().step; ++tick) {
        rollCall.scrollTick();
        for (const int gap : gaps())
            ASSERT_NEAR(gap, RollCall::kRowPitch, GetParam().slack) << "tick " << tick;
    }
}

// At steps of 10 and 20 the pitch of 500 is a multiple of the step, so the rows lose one step
// alike at each wrap. At 30 it is not: a row at 9500 stands at 10010 after 17 ticks and then goes
// to 0 where 10040 would have kept pace, losing 40. Other rows lose other amounts, so the gaps
// drift further and need more slack.
INSTANTIATE_TEST_SUITE_P(Speeds, RollCallSpacing,
                         ::testing::Values(SpacingRow{"Slow", 10, 10}, SpacingRow{"Medium", 20, 20},
                                           SpacingRow{"Fast", 30, 75}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RollCallTest, AnEmptyRosterLeavesTheRowsStill)
{
    // The roster count is 0, so the tick has no one to hand out and moves nothing, not even blank
    // rows.
    load();
    rollCall.scrollTick();
    EXPECT_EQ(rollCall.row(0).top, RollCall::kRowTops[0]);
}

// --- Letter band ---

struct BandRow {
    std::string name;
    int top;
    bool compact;
    bool shown;
};

class RollCallBand : public RollCallTest, public ::testing::WithParamInterface<BandRow> {};

TEST_P(RollCallBand, ShowsTheLettersOnlyInsideTheBand)
{
    // Twenty students fill all twenty rows, so row 0 holds one. A blank row would show no letters
    // at any height and spoil the check.
    addStudents(20);
    rollCall.load(QStringLiteral("2"), GetParam().compact);
    wrapAllRowsTo(GetParam().top);
    const auto& row = rollCall.row(0);
    EXPECT_EQ(row.firstLetter.visible, GetParam().shown);
    EXPECT_EQ(row.confirmLetter.visible, GetParam().shown);
    EXPECT_EQ(row.firstLetter.enabled, GetParam().shown);
}

// Both edges lie outside the band: 3151 and 5199 show the letters, 3150 and 5200 do not. The
// compact band lies higher: 2401 shows them there, while 4300, which is inside the normal band,
// does not.
INSTANTIATE_TEST_SUITE_P(Tops, RollCallBand,
                         ::testing::Values(BandRow{"atTopEdge", 3150, false, false},
                                           BandRow{"justInside", 3151, false, true},
                                           BandRow{"justAboveBottom", 5199, false, true},
                                           BandRow{"atBottomEdge", 5200, false, false},
                                           BandRow{"compactInside", 2401, true, true},
                                           BandRow{"compactBelow", 4300, true, false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RollCallTest, ABlankRowShowsNoLettersInTheBand)
{
    addStudents(1);
    load();
    // Both rows stand at 4000, inside the band, so what sets them apart is that row 0 took the one
    // student and row 1 got none.
    wrapAllRowsTo(4000);
    EXPECT_TRUE(rollCall.row(0).firstLetter.visible);
    EXPECT_FALSE(rollCall.row(1).firstLetter.visible);
}

// --- Blink ---

TEST_F(RollCallTest, BlinkPaintsAFlashedBoxGreenOnceThenHidesDisabledBoxes)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    // The press disables the first letter of row 0, enables its confirm letter and sets the row's
    // flash. The first blink uses the flash up and leaves the green box in view; from the second
    // blink on the box is treated as an ordinary disabled one and hidden.
    rollCall.registerStudent(kA, 0x10);
    ASSERT_EQ(rollCall.row(0).pendingRemote, 0x10);
    rollCall.blinkTick();
    EXPECT_EQ(rollCall.row(0).firstLetter.background, RollCallShade::Green);
    EXPECT_TRUE(rollCall.row(0).firstLetter.visible);
    EXPECT_FALSE(rollCall.row(0).flash);
    rollCall.blinkTick();
    EXPECT_FALSE(rollCall.row(0).firstLetter.visible);
    EXPECT_TRUE(rollCall.row(0).confirmLetter.visible);
    EXPECT_EQ(rollCall.row(0).confirmLetter.text, RollCallShade::Blue);
    EXPECT_EQ(rollCall.row(0).confirmLetter.background, RollCallShade::WindowBackground);
    // A free row in the band: its blank confirm box is hidden by the blink, shown by the scroll.
    EXPECT_FALSE(rollCall.row(1).confirmLetter.visible);
    EXPECT_TRUE(rollCall.row(1).firstLetter.visible);
    EXPECT_EQ(rollCall.row(1).firstLetter.text, RollCallShade::Blue);
}

// --- Presses ---

TEST_F(RollCallTest, FirstPressMakesTheRemotePendingOnTheFirstRowOfItsLetter)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    // Key 2 is B, and row 1 is the first row in the band with that letter. The remote's text and "
    // = " go in front of the row's caption, and the row's confirm letter is D, two places after B.
    rollCall.registerStudent(kB, 0x123456);
    const auto& row = rollCall.row(1);
    EXPECT_EQ(row.pendingRemote, 0x123456);
    EXPECT_EQ(row.caption, id(0x123456) + QStringLiteral(" = Last2, F, S02"));
    EXPECT_FALSE(row.firstLetter.enabled);
    EXPECT_EQ(row.firstLetter.background, RollCallShade::Green);
    EXPECT_EQ(row.confirmLetter,
              (polling::LetterBox{QStringLiteral("D"), true, true, RollCallShade::White, RollCallShade::Black}));
    EXPECT_TRUE(row.flash);
    // The first press leaves the registrations alone; it takes the confirm letter to make one.
    EXPECT_EQ(registrations.registrationCount(), 0);
}

TEST_F(RollCallTest, TwoRemotesOnOneLetterTakeRowsInOrderAndAThirdFindsNone)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    // A is the first letter of rows 0, 5, 10 and 15, all of them in the band. Four remotes take
    // one row each, and the fifth is dropped rather than pushing out a pending one.
    rollCall.registerStudent(kA, 0x21);
    rollCall.registerStudent(kA, 0x22);
    rollCall.registerStudent(kA, 0x23);
    rollCall.registerStudent(kA, 0x24);
    rollCall.registerStudent(kA, 0x25);
    EXPECT_EQ(rollCall.row(0).pendingRemote, 0x21);
    EXPECT_EQ(rollCall.row(5).pendingRemote, 0x22);
    EXPECT_EQ(rollCall.row(10).pendingRemote, 0x23);
    EXPECT_EQ(rollCall.row(15).pendingRemote, 0x24);
    for (const auto& row : rollCall.rows())
        EXPECT_NE(row.pendingRemote, 0x25);
}

TEST_F(RollCallTest, NoPressOutsideTheBandAndNoSixthKey)
{
    addStudents(20);
    load();
    // 6000 is below the band, which ends before 5200, so the press finds no row although row 0
    // holds a student.
    wrapAllRowsTo(6000);
    rollCall.registerStudent(kA, 0x21);
    EXPECT_EQ(rollCall.row(0).pendingRemote, 0);
    // A negative step moves the rows up: 6000 - 2000 = 4000 puts them inside the band. The sixth
    // key is then refused for its number and not for the rows' position.
    rollCall.setScrollStep(-2000);
    rollCall.scrollTick();
    rollCall.registerStudent(kSixthKey, 0x21);
    for (const auto& row : rollCall.rows())
        EXPECT_EQ(row.pendingRemote, 0);
}

struct SecondPressRow {
    std::string name;
    qint16 secondLetter;
    bool registered;
};

class RollCallSecondPress : public RollCallTest, public ::testing::WithParamInterface<SecondPressRow> {};

TEST_P(RollCallSecondPress, OnlyTheConfirmLetterRegisters)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    rollCall.registerStudent(kA, 0x4321); // row 0, confirm letter C
    rollCall.registerStudent(GetParam().secondLetter, 0x4321);
    // For a remote without a student, getStudentForRemote gives back the remote's own text, so
    // that text means "not registered" here.
    EXPECT_EQ(registrations.getStudentForRemote(id(0x4321)),
              GetParam().registered ? QStringLiteral("S01") : id(0x4321));
    // A confirm box that is still enabled means the row goes on waiting for its second letter. A
    // wrong letter does not cancel the pending remote.
    EXPECT_EQ(rollCall.row(0).confirmLetter.enabled, !GetParam().registered);
    // A pending remote never starts on a second row.
    int pendingRows = 0;
    // The count is 1 in all four cases. B would be the first letter of row 1, but a remote pending
    // on row 0 does not start there as well, and registering leaves the pending mark in place.
    for (const auto& row : rollCall.rows())
        pendingRows += row.pendingRemote == 0x4321 ? 1 : 0;
    EXPECT_EQ(pendingRows, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Letters, RollCallSecondPress,
                         ::testing::Values(SecondPressRow{"confirmLetter", kC, true},
                                           SecondPressRow{"firstLetterAgain", kA, false},
                                           SecondPressRow{"otherRowsLetter", kB, false},
                                           SecondPressRow{"sixthKey", kSixthKey, false}),
                         [](const auto& row) { return row.param.name; });

TEST_F(RollCallTest, ARegisteredStudentStaysUntilHisRowWrapsAndIsNotHandedOutAgain)
{
    addStudents(2);
    load();
    wrapAllRowsTo(4000);
    rollCall.registerStudent(kA, 0x4321);
    rollCall.registerStudent(kC, 0x4321);
    EXPECT_EQ(rollCall.row(0).studentId, QStringLiteral("S01"));
    rollCall.setScrollStep(RollCall::kWrapTop);
    // The first tick takes the rows from 4000 past the wrap height; the second wraps them in row
    // order, and that order decides who finds S02 free.
    rollCall.scrollTick();
    rollCall.scrollTick();
    for (const auto& row : rollCall.rows())
        EXPECT_NE(row.studentId, QStringLiteral("S01"));
    // Row 0 wrapped while S02 was still on row 1; row 1 then took him again.
    EXPECT_TRUE(rollCall.row(0).studentId.isEmpty());
    EXPECT_EQ(rollCall.row(1).studentId, QStringLiteral("S02"));
}

TEST_F(RollCallTest, AWrapReleasesThePendingRemote)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    rollCall.registerStudent(kA, 0x77);
    rollCall.setScrollStep(RollCall::kWrapTop);
    rollCall.scrollTick();
    rollCall.scrollTick();
    EXPECT_EQ(rollCall.row(0).pendingRemote, 0);
    rollCall.setScrollStep(4000);
    rollCall.scrollTick();
    // Shows that the release is complete: a remote still pending on row 0 could not start on row 1
    // with B.
    rollCall.registerStudent(kB, 0x77);
    EXPECT_EQ(rollCall.row(1).pendingRemote, 0x77);
}

TEST_F(RollCallTest, AVoteBetweenTwoRowsSeesWholeRows)
{
    addStudents(20);
    load();
    wrapAllRowsTo(4000);
    // Brings all rows past the wrap height, so that the next tick wraps every one of them and
    // hands out students while events come in.
    rollCall.setScrollStep(RollCall::kWrapTop);
    rollCall.scrollTick();
    // During the wrapping tick a vote comes in after every row: each row it sees is either
    // blank and without letters or holds its student, never half of one.
    int checks = 0;
    clock.onProcessEvents([&] {
        for (const auto& row : rollCall.rows()) {
            ++checks;
            EXPECT_EQ(row.studentId.isEmpty(), row.caption == QStringLiteral(" "));
            if (row.studentId.isEmpty()) {
                EXPECT_EQ(row.pendingRemote, 0);
            }
        }
    });
    rollCall.scrollTick();
    // The callback refers to local variables of this test, so it is taken out before they go out
    // of scope.
    clock.onProcessEvents({});
    // A call looks at 20 rows, so more than 400 checks means at least 21 calls in the tick.
    // Without this line, a tick that let no events through would pass with nothing checked.
    EXPECT_GT(checks, 20 * 20);
}

// --- Clearing with D D ---

class RollCallClear : public RollCallTest {
protected:
    // The remotes are assigned before the first tick, so a test that wraps the rows finds S01 and
    // S02 left out of the hand-out.
    void SetUp() override
    {
        addStudents(20);
        load();
        ASSERT_TRUE(registrations.assignRemote(id(0x500), QStringLiteral("S01")));
        ASSERT_TRUE(registrations.assignRemote(id(0x600), QStringLiteral("S02")));
    }
};

TEST_F(RollCallClear, TwoDsAfterTheGuardClearTheRegistration)
{
    // The remote already has a student, so D starts a clear instead of looking for a row. State 1
    // waits for the second D, and state 3 means the registration is gone.
    rollCall.registerStudent(kD, 0x500);
    EXPECT_EQ(rollCall.clearState(), 1);
    EXPECT_EQ(rollCall.clearStatus(), QStringLiteral("S01"));
    EXPECT_EQ(rollCall.clearInstruction(), QStringLiteral("Press D again to confirm clearing remote."));
    // A second D after 200 ms is too soon and is ignored, so one long or repeated press cannot
    // clear by itself. After 1000 ms it counts. Other cases get through with 600, so the guard
    // ends somewhere between 200 and 600 ms.
    clock.advance(200);
    rollCall.registerStudent(kD, 0x500); // inside the guard
    EXPECT_EQ(rollCall.clearState(), 1);
    clock.advance(800);
    rollCall.registerStudent(kD, 0x500);
    EXPECT_EQ(rollCall.clearState(), 3);
    EXPECT_EQ(rollCall.clearStatus(), QStringLiteral("Cleared ") + id(0x500));
    EXPECT_EQ(rollCall.clearInstruction(), QStringLiteral("Remote Registration Cleared"));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("S01")), QStringLiteral("Not Registered"));
    EXPECT_TRUE(registrations.updateClickerIdFile());
}

// incrementNames drives the time-out. A clear left unconfirmed goes 1, 2, 0; a finished one goes
// 3, 4, 0. The status texts end differently: after 1, 2, 0 it is a single space and turns empty
// one call later, while after 3, 4, 0 it is already empty and the "Cleared" instruction stays.
TEST_F(RollCallClear, TheStateMachineTimesOut)
{
    rollCall.registerStudent(kD, 0x500);
    rollCall.incrementNames();
    EXPECT_EQ(rollCall.clearState(), 2);
    rollCall.incrementNames();
    EXPECT_EQ(rollCall.clearState(), 0);
    EXPECT_EQ(rollCall.clearStatus(), QStringLiteral(" "));
    rollCall.incrementNames();
    EXPECT_EQ(rollCall.clearStatus(), QString());
    // A D after the time-out is a first D again.
    clock.advance(1000);
    rollCall.registerStudent(kD, 0x500);
    EXPECT_EQ(rollCall.clearState(), 1);
    clock.advance(1000);
    rollCall.incrementNames();
    rollCall.registerStudent(kD, 0x500); // state 2 still takes the second D
    EXPECT_EQ(rollCall.clearState(), 3);
    rollCall.incrementNames();
    EXPECT_EQ(rollCall.clearState(), 4);
    rollCall.incrementNames();
    EXPECT_EQ(rollCall.clearState(), 0);
    EXPECT_EQ(rollCall.clearStatus(), QString());
    EXPECT_EQ(rollCall.clearInstruction(), QStringLiteral("Remote Registration Cleared"));
}

TEST_F(RollCallClear, AnotherRemotesDsWaitUntilTheStateIsIdle)
{
    rollCall.registerStudent(kD, 0x500);
    clock.advance(1000);
    // The first D tied the state to 0x500. Two Ds from 0x600 neither move it nor touch S02, so one
    // remote cannot confirm or disturb the clear that another one began.
    rollCall.registerStudent(kD, 0x600);
    rollCall.registerStudent(kD, 0x600);
    EXPECT_EQ(rollCall.clearStatus(), QStringLiteral("S01"));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("S02")), id(0x600));
    rollCall.registerStudent(kA, 0x500); // any other letter of a registered remote does nothing
    EXPECT_EQ(rollCall.clearState(), 1);
}

TEST_F(RollCallClear, ALentRemoteClearsToo)
{
    // This remote is assigned for the session instead of through assignRemote, and the same two
    // presses have to find and remove it.
    ASSERT_TRUE(registrations.assignRemoteForSession(id(0x700), QStringLiteral("S03")));
    rollCall.registerStudent(kD, 0x700);
    clock.advance(600);
    rollCall.registerStudent(kD, 0x700);
    EXPECT_EQ(rollCall.clearState(), 3);
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("S03")), QStringLiteral("Not Registered"));
}

TEST_F(RollCallClear, TheGuardHoldsAcrossMidnightOnTheTickCount)
{
    // Assigned into the existing clock, because rollCall was built on that object. The time of day
    // runs from 23:59:59.800 to 00:00:00.400 and so goes backwards. The 32-bit tick count starts
    // 256 short of its wrap and ends at 344, yet the unsigned difference is still 600, which is
    // past the guard.
    clock = testsupport::FakeClock(QDateTime(QDate(2026, 9, 14), QTime(23, 59, 59, 800)), 0xFFFFFF00u);
    rollCall.registerStudent(kD, 0x500);
    clock.advance(600); // past midnight, and past the tick counter's wrap
    rollCall.registerStudent(kD, 0x500);
    EXPECT_EQ(rollCall.clearState(), 3);
}

TEST_F(RollCallClear, AClearedRemoteStillPendingOnItsRowRegistersAgainWithTheConfirmLetter)
{
    wrapAllRowsTo(4000);
    rollCall.registerStudent(kB, 0x900); // row 1 (S02 is registered, so row 1 holds S03)
    // Read from the row, so the checks below hold whichever student the hand-out put there.
    const QString student = rollCall.row(1).studentId;
    rollCall.registerStudent(kD, 0x900); // confirm letter of row 1
    ASSERT_EQ(registrations.getStudentForRemote(id(0x900)), student);
    clock.advance(1000);
    // D was the confirm letter a moment ago. Now that the remote has a student, the same key
    // starts a clear, and the one after it completes the clear.
    rollCall.registerStudent(kD, 0x900);
    clock.advance(1000);
    rollCall.registerStudent(kD, 0x900);
    ASSERT_EQ(registrations.getStudentForRemote(id(0x900)), id(0x900));
    // The remote has no student any more but is still pending on row 1, so D counts as that row's
    // confirm letter again.
    rollCall.registerStudent(kD, 0x900);
    EXPECT_EQ(registrations.getStudentForRemote(id(0x900)), student);
}

TEST_F(RollCallClear, TheClearStatusColourFollowsTheState)
{
    rollCall.blinkTick();
    EXPECT_EQ(rollCall.clearStatusShade(), RollCallShade::Black);
    rollCall.registerStudent(kD, 0x500);
    rollCall.blinkTick();
    // Which of the two colours comes first is left open. What matters is that each blink swaps
    // them while the clear waits for its second D.
    const RollCallShade first = rollCall.clearStatusShade();
    rollCall.blinkTick();
    EXPECT_NE(rollCall.clearStatusShade(), first);
    EXPECT_TRUE(first == RollCallShade::Red || first == RollCallShade::Blue);
    clock.advance(600);
    rollCall.registerStudent(kD, 0x500);
    rollCall.blinkTick();
    EXPECT_EQ(rollCall.clearStatusShade(), RollCallShade::Red);
}

// --- Layout ---

TEST(RollCallLayoutTest, TheCompactLayoutMovesAndShrinks)
{
    const polling::RollCallLayout normal = polling::RollCallLayout::forScreen(false);
    const polling::RollCallLayout compact = polling::RollCallLayout::forScreen(true);
    EXPECT_EQ(compact.window, QSize(14410, 8920));
    EXPECT_EQ(compact.bottomPanel.topLeft(), QPoint(245, 8140));
    EXPECT_EQ(compact.closeButton.topLeft(), QPoint(10608, 8340));
    EXPECT_EQ(compact.speedFrame.left(), 8020);
    EXPECT_EQ(compact.stepTwo.top(), 2405);
    // The text hangs below its heading: the heading's top of 2405, plus the heading's height as in
    // the normal layout, plus 10.
    EXPECT_EQ(compact.stepTwoText.top(), 2405 + normal.stepTwo.height() + 10);
    EXPECT_EQ(compact.rowLeft, 3290);
    EXPECT_EQ(compact.clearStatus.left(), 5750);
    EXPECT_EQ(compact.rowsArea, QRect(260, 840, 14250, 9500));
    EXPECT_EQ(compact.headerPicture, QRect(275, 45, 4650, 675));
}

} // namespace
