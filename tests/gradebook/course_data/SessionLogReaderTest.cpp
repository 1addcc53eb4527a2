/*
 * Checks how a session log, a comma-separated text with ten header lines and then one line per
 * voter, turns into question and voter records. The Reader fixture writes bytes to a log file,
 * loads it through loadSessionFile and leaves the result in fx.session, which the tests then
 * inspect. Parameterised suites feed it variants of a single header line or voter line, while the
 * later tests load twice into one session to see what is cleared. Registrations must be in place
 * before a load, since voter ids are resolved while the lines are read.
 */
#include "gradebook/course_data/SessionLogReader.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include "foundation/LineReader.h"

#include <QBuffer>

#include <gtest/gtest.h>

using gradebook::AnswerCode;
using gradebook::answerCodeFromText;
using gradebook::loadSessionFile;
using gradebook::SessionScoringSettings;
using gradebooktest::joinCrLf;

namespace {

// Three leading columns, then six per question: the title and five cell headings. Counting from 0,
// Q1 therefore sits in column 3 and Q2 in column 9, and the other header lines must place their
// values in the same columns.
const QByteArray kTitles = "Question, ,,\"Q1\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time "
                           ",\"Q2\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
const QList<QByteArray> kTwoQuestionHeader = {
    "Scoring,  Performance = 2, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"",
    kTitles,
    "Start Time,,,09:30:05,,,,,,09:32:00,,,,,",
    "Stop Time,,,09:31:10,,,,,,09:33:00,,,,,",
    "Correct Answer,,,2,,,,,,1,,,,,",
    "Response A,,, 0 , .5 ,,,,, 1 , 1 ,,,,,",
    "Response B,,, 2 , 1.5 ,,,,, 0 , 0 ,,,,,",
    "Response C,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
    "Response D,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
    "Response E,,, 0 , .5 ,,,,, 0 , 0 ,,,,,",
};

// Works on a copy, because the shared header is used by other tests.
QList<QByteArray> withScoringLine(const QByteArray& line)
{
    QList<QByteArray> lines = kTwoQuestionHeader;
    lines[0] = line;
    return lines;
}

class Reader : public ::testing::Test {
protected:
    // The ASSERT inside returns from this helper only, not from the calling test, which goes on to
    // its own checks after a failed load. Such a macro also requires the helper to return void.
    void load(const QByteArray& bytes, const QString& name = QStringLiteral("L1009281430.csv"))
    {
        fx.writeLog(name, bytes);
        ASSERT_TRUE(loadSessionFile(fx.session, fx.registrations, fx.logPath(name)).ok);
    }
    // Voter lines go straight after the ten header lines; an empty list gives a log with questions
    // and no voters.
    void loadHeaderWith(const QList<QByteArray>& voterLines)
    {
        QList<QByteArray> lines = kTwoQuestionHeader;
        lines.append(voterLines);
        load(joinCrLf(lines));
    }

    // GoogleTest builds a new fixture object for each test, so sessions and registrations do not
    // carry over between tests.
    gradebooktest::CourseFixture fx;
};

// ---- line 1 -------------------------------------------------------------------------------

struct ScoringCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    const char* line;
    SessionScoringSettings expected;
    const char* title;
};

// Reader already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ScoringLine : public Reader, public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(ScoringLine, GivesTheRulesAndTheTitle)
{
    load(joinCrLf({GetParam().line, kTitles}));
    EXPECT_EQ(fx.session.scoringSettings, GetParam().expected);
    // Row 0 belongs to the session itself and carries its title; questions start at row 1.
    EXPECT_EQ(fx.session.question(0).title, QString::fromLatin1(GetParam().title));
}

// Values are taken by position and the label is optional: the bare 4 in the fourth place becomes
// Min Correct. Missing or unreadable values fall back to -1, 1, 1, 1. Halves go to the even
// neighbour for the two minimums, 2.5 to 2 and 3.5 to 4, while Performance keeps its 2.5. A comma
// inside the quotes stays part of the title.
INSTANTIATE_TEST_SUITE_P(
    ScoringLines, ScoringLine,
    ::testing::Values(
        ScoringCase{"GradebookForm",
                    "Scoring,  Performance = -1 , Participation =  .5 , Min Reply =  3 , Min Correct =  0 ,\"Lab, week 2\"",
                    {-1, 0.5, 3, 0}, "Lab, week 2"},
        ScoringCase{"PollingForm", "Scoring,  Performance = -1, Participation = .5, Min Reply = 3, Min Correct = 0,\"Lab, week 2\"",
                    {-1, 0.5, 3, 0}, "Lab, week 2"},
        ScoringCase{"OnlyTheWord", "Scoring", {-1, 1, 1, 1}, ""},
        ScoringCase{"NotNumbersKeepTheDefaults", "Scoring,  Performance = lots, Participation = , Min Reply = x,4", {-1, 1, 1, 4}, ""},
        ScoringCase{"HalvesRoundToEven", "Scoring,  Performance = 2.5, Participation = 1, Min Reply = 2.5, Min Correct = 3.5",
                    {2.5, 1, 2, 4}, ""},
        ScoringCase{"ExponentForm", "Scoring,  Performance =  1E-10 , Participation =  1.5E+20 ,Min Reply = 1,Min Correct = 1",
                    {1e-10, 1.5e20, 1, 1}, ""},
        ScoringCase{"ExcludedSessionTitle", "Scoring,  Performance = 1,Participation = 1,Min Reply = 1,Min Correct = 1,\" Quiz|y \"",
                    {1, 1, 1, 1}, "Quiz"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Reader, AnExclusionMarkOnTheSessionTitleMarksRowZeroDeleted)
{
    load(joinCrLf({"Scoring,1,1,1,1,\"Quiz|Y\"", kTitles}));
    EXPECT_TRUE(fx.session.question(0).deleted);
    EXPECT_EQ(fx.session.question(0).title, QStringLiteral("Quiz"));
}

// ---- header lines 2 to 10 -------------------------------------------------------------------

TEST_F(Reader, HeaderLinesFillTheQuestionRows)
{
    loadHeaderWith({});
    ASSERT_EQ(fx.session.questionCount, 2);
    const gradebook::QuestionRecord& q1 = fx.session.question(1);
    EXPECT_EQ(q1.title, QStringLiteral("Q1"));
    EXPECT_EQ(q1.startTime, QStringLiteral("09:30:05"));
    EXPECT_EQ(q1.stopTime, QStringLiteral("09:31:10"));
    EXPECT_EQ(q1.correctAnswer, 2);
    // Elements 1 to 5 are the counts of A to E. No header line supplies element 0; here it equals
    // their sum, 0 + 2 + 0 + 0 + 0 = 2.
    EXPECT_EQ(q1.count, (std::array<qint32, 7>{2, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(q1.points, (std::array<double, 7>{0, 0.5, 1.5, 0.5, 0.5, 0.5, 0}));
    EXPECT_EQ(q1.logFileName, QStringLiteral("L1009281430.csv"));
    EXPECT_EQ(fx.session.question(2).count[1], 1);
    EXPECT_EQ(fx.session.question(2).points[1], 1.0);
}

TEST_F(Reader, TitlesAndTimesLoseTheirLeadingBlanks)
{
    // The blanks stand inside the quotes for the title and in a bare field for the time, so both
    // ways of reading a field are covered.
    load(joinCrLf({"Scoring", "Question, , ,\"  Q1\" ,x,x,x,x,x", "Start Time, ,  ,  09:30:05,, , , ,"}));
    EXPECT_EQ(fx.session.question(1).title, QStringLiteral("Q1"));
    EXPECT_EQ(fx.session.question(1).startTime, QStringLiteral("09:30:05"));
}

struct CorrectAnswerCase {
    const char* name;
    const char* field;
    qint16 answer;
    bool deleted;
    const char* title;
};

class CorrectAnswerField : public Reader, public ::testing::WithParamInterface<CorrectAnswerCase> {};

TEST_P(CorrectAnswerField, GivesAnswerAndExclusion)
{
    load(joinCrLf({"Scoring", "Question, ,,\"Question 4\",a,b,c,d,e",
                "Start Time,,,1,,,,,", "Stop Time,,,1,,,,,",
                QByteArray("Correct Answer,,,") + GetParam().field + ",,,,,"}));
    ASSERT_EQ(fx.session.questionCount, 1);
    EXPECT_EQ(fx.session.question(1).correctAnswer, GetParam().answer);
    EXPECT_EQ(fx.session.question(1).deleted, GetParam().deleted);
    EXPECT_EQ(fx.session.question(1).title, QString::fromLatin1(GetParam().title));
}

// Digits and letters give the same code, 3 and c both being 3, and of several letters the first
// counts, so AB gives 1. A DELETED field sets the flag and also leaves |Y on the loaded title,
// unlike a mark found on the title line, which is stripped.
INSTANTIATE_TEST_SUITE_P(
    Fields, CorrectAnswerField,
    ::testing::Values(CorrectAnswerCase{"Digit", "3", 3, false, "Question 4"},
                      CorrectAnswerCase{"DigitWithBlanks", " 5 ", 5, false, "Question 4"},
                      CorrectAnswerCase{"Letter", "c", 3, false, "Question 4"},
                      CorrectAnswerCase{"TwoLetters", "AB", 1, false, "Question 4"},
                      CorrectAnswerCase{"NotALetter", "Z", 0, false, "Question 4"},
                      // No correct answer was marked: not A.
                      CorrectAnswerCase{"Empty", "", 0, false, "Question 4"},
                      CorrectAnswerCase{"DeletedWithLetter", "DELETED_C", 3, true, "Question 4|Y"},
                      CorrectAnswerCase{"DeletedWithoutLetter", "DELETED_", 0, true, "Question 4|Y"},
                      CorrectAnswerCase{"DeletedAlone", "DELETED", 0, true, "Question 4|Y"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Reader, ATitleMarkedExcludedLoadsWithoutTheMark)
{
    load(joinCrLf({"Scoring", "Question, ,,\"Question 4|Y\",a,b,c,d,e,\"Q5|y\",a,b,c,d,e"}));
    EXPECT_EQ(fx.session.question(1).title, QStringLiteral("Question 4"));
    EXPECT_TRUE(fx.session.question(1).deleted);
    EXPECT_EQ(fx.session.question(2).title, QStringLiteral("Q5"));
    EXPECT_TRUE(fx.session.question(2).deleted);
}

struct BrokenHeaderCase {
    const char* name;
    QByteArray bytes;
    int questions;
};

class BrokenHeader : public Reader, public ::testing::WithParamInterface<BrokenHeaderCase> {};

TEST_P(BrokenHeader, LeavesTheQuestionsItCouldRead)
{
    // load also asserts success: a header that cannot be used is not a failed load, it just yields
    // no questions.
    load(GetParam().bytes);
    EXPECT_EQ(fx.session.questionCount, GetParam().questions);
    EXPECT_EQ(fx.session.voterCount, 0);
}

// A number out of range discards the whole session, not just its own field: the titles before the
// 70000 and the voter after the 40000 are both lost. The record stores counts as qint32, which
// could hold 70000, so the limit is the reader's own and not that of the field.
INSTANTIATE_TEST_SUITE_P(
    Headers, BrokenHeader,
    ::testing::Values(BrokenHeaderCase{"EmptyFile", "", 0},
                      BrokenHeaderCase{"EndsBeforeTitles", "Scoring", 0},
                      BrokenHeaderCase{"MinReplyBeyondItsRange",
                                       joinCrLf(withScoringLine("Scoring,1,1,40000,1") +
                                             QList<QByteArray>{"#1A2B3C,,1,A,1,1,1,A,1,"}),
                                       0},
                      BrokenHeaderCase{"CountBeyondItsRange",
                                       joinCrLf({"Scoring", kTitles, "S", "S", "C", "Response A,,, 70000 , 1 ,"}), 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Reader, ALogEndingAmongTheHeaderLinesKeepsItsQuestions)
{
    load(joinCrLf({"Scoring", kTitles, "Start Time,,,09:30:05,,,,,,09:32:00,,,,,"}));
    EXPECT_EQ(fx.session.questionCount, 2);
    EXPECT_EQ(fx.session.question(2).startTime, QStringLiteral("09:32:00"));
    EXPECT_EQ(fx.session.voterCount, 0);
}

TEST_F(Reader, MoreThanAThousandTitlesLoadNoQuestion)
{
    // One title over the thousand drops all of them; the list is not cut down to the first
    // thousand.
    QByteArray titles = "Question, ,";
    for (int q = 1; q <= 1001; ++q)
        titles += ",\"T" + QByteArray::number(q) + "\",a,b,c,d,e";
    load(joinCrLf({"Scoring", titles}));
    EXPECT_EQ(fx.session.questionCount, 0);
}

// A thousand questions are read whole: no field limit cuts the line, so the last question
// keeps its title and every voter keeps its last answer.
TEST_F(Reader, AThousandQuestionLogIsReadWhole)
{
    QByteArray titles = "Question, ,";
    QByteArray counts = "Response A,,,";
    QByteArray voter = "#1A2B3C,,1,";
    for (int q = 1; q <= 1000; ++q) {
        titles += ",\"Title " + QByteArray::number(q) + "\",Score   ,  Final Answer Time, Number of Attempts, First "
                  "Response,  Time ";
        counts += " 1 , 2 ,,,,,";
        // Only the last answer is E, code 5, against A, code 1, everywhere else. A line cut short
        // or shifted by a group would therefore show at question 1000.
        voter += (q == 1000 ? "E" : "A") + QByteArray(", 2 ,1.000, 1 ,A,1.000,");
    }
    load(joinCrLf({"Scoring", titles, "S", "S", "C", counts, "B", "C", "D", "E", voter}));
    ASSERT_EQ(fx.session.questionCount, 1000);
    EXPECT_EQ(fx.session.question(1000).title, QStringLiteral("Title 1000"));
    EXPECT_EQ(fx.session.question(1000).points[1], 2.0);
    ASSERT_EQ(fx.session.voterCount, 1);
    EXPECT_EQ(fx.session.voter(1).answer(1000), 5);
    EXPECT_EQ(fx.session.voter(1).answer(999), 1);
}

// ---- voter lines --------------------------------------------------------------------------------

TEST_F(Reader, AVoterLineOfAnUnregisteredRemote)
{
    // The columns are remote, name, total, then six per question: answer, points, final answer
    // time, attempts, first response and its time. The line ends after the first group, so
    // question 2 stays at kNoValue.
    loadHeaderWith({"#00A1B2C3,,3,B,1,12.5,2,A,4.25,"});
    ASSERT_EQ(fx.session.voterCount, 1);
    const gradebook::VoterRecord& voter = fx.session.voter(1);
    // The leading 00 of the eight-character form is dropped, and without a name or registration
    // the id is the shortened remote behind a #.
    EXPECT_EQ(voter.remote, QStringLiteral("A1B2C3"));
    EXPECT_EQ(voter.id, QStringLiteral("#A1B2C3"));
    EXPECT_EQ(voter.points(0), 3.0);
    EXPECT_EQ(voter.answer(1), 2);
    EXPECT_EQ(voter.points(1), 1.0);
    EXPECT_EQ(voter.finalAnswerTime(1), 12.5);
    EXPECT_EQ(voter.attempts(1), 2);
    EXPECT_EQ(voter.firstResponse(1), 1);
    EXPECT_EQ(voter.firstResponseTime(1), 4.25);
    EXPECT_EQ(voter.answer(2), gradebook::kNoValue);
}

TEST_F(Reader, TheVoterIsTheNamedStudentElseTheRegisteredOne)
{
    // The first voter line writes its remote as 00A1B2C3 and still finds S1001, so the lookup uses
    // the shortened form. The second has a registration too, S1002, but the name in the line wins,
    // with its blanks trimmed.
    fx.registerRemotes("#A1B2C3,\"S1001\"\r\n#D4E5F6,\"S1002\"\r\n");
    loadHeaderWith({"#00A1B2C3,,3,B,1,12.5,2,A,4.25,", "#D4E5F6,\" S2002 \",3,B,1,12.5,2,A,4.25,"});
    ASSERT_EQ(fx.session.voterCount, 2);
    EXPECT_EQ(fx.session.voter(1).id, QStringLiteral("S1001"));
    EXPECT_EQ(fx.session.voter(2).id, QStringLiteral("S2002"));
}

TEST_F(Reader, LinesThatAreNotVotersTakeNoSlot)
{
    // The first three lines have no question group. They leave no gap either: the one real voter
    // gets slot 1.
    loadHeaderWith({"#123ABC,\"S42\"", "", "#123ABC,,2", "#D4E5F6,,1,C,1,1,1,C,1,"});
    ASSERT_EQ(fx.session.voterCount, 1);
    EXPECT_EQ(fx.session.voter(1).remote, QStringLiteral("D4E5F6"));
}

TEST_F(Reader, ASlotBelowOneIsNotFilled)
{
    // The header is loaded first so that the line has questions to fill. Slots count from 1, and a
    // result of 0 means that nothing was stored.
    loadHeaderWith({});
    EXPECT_EQ(gradebook::parseVoterLine(fx.session, fx.registrations, QStringLiteral("#1A2B3C,,1,A,1,1,1,A,1,"), 0), 0);
    EXPECT_EQ(gradebook::parseVoterLine(fx.session, fx.registrations, QStringLiteral("#1A2B3C,,1,A,1,1,1,A,1,"), -3), 0);
    EXPECT_EQ(gradebook::parseVoterLine(fx.session, fx.registrations, QStringLiteral("#1A2B3C,,1,A,1,1,1,A,1,"), 1), 1);
}

TEST_F(Reader, ColumnsThatAreNotNumbersLeaveTheirElementEmpty)
{
    // A bad column costs only its own value and the columns after it are still read. Attempts of
    // 2.5 become 2, the same rounding to even as on the scoring line.
    loadHeaderWith({"#1A2B3C,,x,B,lots,1E-10,2.5,A,"});
    const gradebook::VoterRecord& voter = fx.session.voter(1);
    EXPECT_EQ(voter.points(0), 0.0);
    EXPECT_EQ(voter.points(1), 0.0);
    EXPECT_EQ(voter.finalAnswerTime(1), 1e-10);
    EXPECT_EQ(voter.attempts(1), 2);
    EXPECT_EQ(voter.firstResponseTime(1), 0.0); // missing column
}

struct RemotePrefixCase {
    const char* remote;
    bool retry;
};

class RemotePrefixes : public Reader, public ::testing::WithParamInterface<RemotePrefixCase> {};

TEST_P(RemotePrefixes, ClearTheRetryFlagOnlyForReceiverRemotes)
{
    loadHeaderWith({QByteArray(GetParam().remote) + ",,1,A,1,1,1,A,1,"});
    EXPECT_EQ(fx.session.retryRemotePrefixes, GetParam().retry);
}

// The first character alone does not decide: 2F0A1B3C with eight characters clears the flag, while
// a twelve-character remote that also starts with 2 leaves it set.
INSTANTIATE_TEST_SUITE_P(RemoteRows, RemotePrefixes,
                         ::testing::Values(RemotePrefixCase{"#2F0A1B3C", false}, RemotePrefixCase{"#9ABCDE", false},
                                           RemotePrefixCase{"#1A2B3C", true}, RemotePrefixCase{"#21234567890A", true},
                                           RemotePrefixCase{"#02F0A1B3C", true}));

struct LetterCase {
    const char* text;
    AnswerCode code;
};

class Letters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(Letters, GiveTheirAnswerCode)
{
    EXPECT_EQ(answerCodeFromText(QString::fromLatin1(GetParam().text)), GetParam().code);
}

// Of several letters the highest code wins, wherever it stands: ab gives 2, EA gives 5 and XE
// gives 7. This differs from the correct answer field, where AB gives 1. Blank, empty and unknown
// texts give 6.
INSTANTIATE_TEST_SUITE_P(LetterTexts, Letters,
                         ::testing::Values(LetterCase{"A", 1}, LetterCase{"e", 5}, LetterCase{"ab", 2}, LetterCase{"EA", 5},
                                           LetterCase{"x", 7}, LetterCase{"XE", 7}, LetterCase{" ", 6}, LetterCase{"", 6},
                                           LetterCase{"?", 6}));

// ---- between loads ----------------------------------------------------------------------------

// Nothing of one session shows through a later, shorter one.
TEST_F(Reader, TheTablesAreClearedBeforeEachLog)
{
    // Fills two questions and two voters, so the shorter log that follows would expose leftovers
    // in question 2, in voter 2 and in the cells of voter 1.
    loadHeaderWith({"#1A2B3C,\"S1\",1,A,1,1,1,A,1,B,2,2,2,B,2,", "#D4E5F6,,1,C,1,1,1,C,1,"});
    load(joinCrLf({"Scoring", "Question, ,,\"Only\",a,b,c,d,e", "S", "S", "C", "Response A,,, 7 , 1 ,",
                "#1A2B3C,,1,"}));
    ASSERT_EQ(fx.session.questionCount, 1);
    EXPECT_EQ(fx.session.question(2), gradebook::QuestionRecord{});
    EXPECT_EQ(fx.session.question(1).startTime, QString()); // line 3 gives no column
    EXPECT_EQ(fx.session.question(1).count[2], 0);
    EXPECT_EQ(fx.session.voterCount, 0); // "#1A2B3C,,1," has no question group
    // Looks past voterCount on purpose: the slots themselves must be emptied, not just the count
    // reset.
    EXPECT_EQ(fx.session.voter(1).answer(1), gradebook::kNoValue);
    EXPECT_EQ(fx.session.voter(2).id, QString());
}

TEST_F(Reader, AnEmptyPathOnlyEmptiesTheVoters)
{
    loadHeaderWith({"#1A2B3C,,1,A,1,1,1,A,1,"});
    // An empty path counts as success and keeps the questions, whereas a path to a missing file
    // fails and empties both tables.
    ASSERT_TRUE(loadSessionFile(fx.session, fx.registrations, QString()).ok);
    EXPECT_EQ(fx.session.voterCount, 0);
    EXPECT_EQ(fx.session.questionCount, 2);
    EXPECT_EQ(fx.session.question(1).title, QStringLiteral("Q1"));
}

TEST_F(Reader, AMissingLogIsAFailureWithAnEmptySession)
{
    loadHeaderWith({"#1A2B3C,,1,A,1,1,1,A,1,"});
    EXPECT_FALSE(loadSessionFile(fx.session, fx.registrations, fx.logPath(QStringLiteral("L0000000000.csv"))).ok);
    EXPECT_EQ(fx.session.questionCount, 0);
    EXPECT_EQ(fx.session.voterCount, 0);
}

TEST_F(Reader, TheLogNameIsFoundWithoutLetterCase)
{
    // The name on disk differs from the requested one only in letter case, so on a case-sensitive
    // file system the plain path does not open and the reader has to look for a match.
    fx.writeLog(QStringLiteral("l1009281430.CSV"), joinCrLf(kTwoQuestionHeader));
    ASSERT_TRUE(loadSessionFile(fx.session, fx.registrations, fx.logPath(QStringLiteral("L1009281430.csv"))).ok);
    EXPECT_EQ(fx.session.questionCount, 2);
}

// ---- the polling program's log --------------------------------------------------------------

TEST_F(Reader, ALogWrittenByThePollingProgramLoads)
{
    load(gradebooktest::fixtureBytes(QStringLiteral("session_log/L2609140930.csv")), QStringLiteral("L2609140930.csv"));
    const gradebook::LoadedSession& s = fx.session;
    EXPECT_EQ(s.scoringSettings, (SessionScoringSettings{2, 0.5, 1, 0}));
    // A null QString compares equal to an empty one, so this holds for either.
    EXPECT_EQ(s.question(0).title, QString());
    ASSERT_EQ(s.questionCount, 2);
    EXPECT_EQ(s.question(1).title, QStringLiteral("Question 1"));
    EXPECT_EQ(s.question(1).correctAnswer, 2);
    EXPECT_EQ(s.question(1).points[2], 1.5);
    EXPECT_EQ(s.question(2).startTime, QStringLiteral("09:32:00"));
    EXPECT_EQ(s.question(2).count[3], 1);
    ASSERT_EQ(s.voterCount, 2);
    EXPECT_EQ(s.voter(1).id, QStringLiteral("#1A2B3C0D"));
    EXPECT_EQ(s.voter(1).points(0), 2.0);
    EXPECT_EQ(s.voter(1).finalAnswerTime(1), 7.5);
    EXPECT_EQ(s.voter(1).answer(2), gradebook::kAnonymous);
    EXPECT_EQ(s.voter(1).firstResponse(2), gradebook::kAnonymous);
    EXPECT_EQ(s.voter(2).id, QStringLiteral("S042"));
    EXPECT_EQ(s.voter(2).remote, QStringLiteral("ABCDE68"));
    EXPECT_EQ(s.voter(2).answer(2), gradebook::kNoAnswer);
}

TEST(ReaderDevice, ReadsFromAnOpenDevice)
{
    gradebooktest::CourseFixture fx;
    QByteArray bytes = joinCrLf(kTwoQuestionHeader) + "\r\n#1A2B3C,,1,A,1,1,1,A,1,";
    // QBuffer works directly on this byte array without owning it, so bytes has to outlive the
    // buffer.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // A device brings no log name of its own, so the caller passes the one that ends up in each
    // question's logFileName.
    gradebook::loadSessionFile(fx.session, fx.registrations, buffer, QStringLiteral("L1009281430.csv"));
    EXPECT_EQ(fx.session.questionCount, 2);
    EXPECT_EQ(fx.session.voterCount, 1);
    EXPECT_EQ(fx.session.question(2).logFileName, QStringLiteral("L1009281430.csv"));
}

} // namespace
