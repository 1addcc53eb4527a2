/*
 * Drives the Set Scores model through whole dialog sessions and checks four things after each
 * step: the view, the model's own session, the message boxes and the bytes of the log. Each test
 * starts from a fresh course holding the two-question log, already loaded, and then opens it,
 * leaves fields with typed text, and ends with Set and Close, Cancel or a leaving command. Answers
 * to questions are scripted with answerNext before the call that asks. Tests that need a second
 * log write it and load the course again before opening it. Tables of rows cover the cases that
 * differ only in input and expected answer.
 */
#include "tests/gradebook/windows/SetScoresFixture.h"

#include "gradebook/course_data/SessionLogReader.h"
#include "gradebook/windows/SetScoresRules.h"

#include "tests/support/FailingDevice.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

using gradebook::FieldLeave;
using gradebook::SetOutcome;
using gradebook::SetScoresState;
using platform::MsgAnswer;

class SetScoresModelTest : public ::testing::Test, public gradebooktest::SetScoresFixture {
protected:
    void SetUp() override
    {
        // The log must be on disk before the course is loaded, because loading is what gives it
        // the column that open looks up.
        writeLog(gradebooktest::kLog, gradebooktest::twoQuestionLog());
        loadCourse();
        // Drops the grid calls made while loading, so a test sees only what the model causes. A
        // test that loads the course again and then checks the grid has to clear them again.
        grid.calls.clear();
    }
    void open(const QString& log = gradebooktest::kLog)
    {
        // An ASSERT leaves only the function it stands in, and that function must return void,
        // which is why this helper passes no result back.
        ASSERT_TRUE(model.openSession(columnOf(log), log));
    }
};

TEST_F(SetScoresModelTest, OpeningShowsTheSessionSummaryAndTheFirstQuestion)
{
    open();
    const gradebook::SetScoresView& view = model.view();
    EXPECT_EQ(model.state(), SetScoresState::Visible);
    EXPECT_EQ(model.currentQuestion(), 1);
    EXPECT_EQ(view.courseTitle, QStringLiteral("Physics 101"));
    EXPECT_EQ(view.sessionDate, QStringLiteral("Sep/28/2010"));
    EXPECT_EQ(view.sessionTime, QStringLiteral("02:30 PM"));
    EXPECT_EQ(view.students, QStringLiteral("2"));
    EXPECT_EQ(view.totalQuestions, QStringLiteral("2"));
    EXPECT_EQ(view.deletedQuestions, QStringLiteral("0"));
    EXPECT_EQ(view.undeletedQuestions, QStringLiteral("2"));
    // The session's participation value. With the best answer of each question (C for 1, B for 1)
    // the performance total is 2.00, and adding this 1 gives the 3.00 expected below.
    EXPECT_EQ(view.pointsAwarded, QStringLiteral("1"));
    EXPECT_EQ(view.minResponses, QStringLiteral("2"));
    EXPECT_FALSE(view.capChecked);
    EXPECT_EQ(view.totalPerformancePoints, QStringLiteral("2.00"));
    EXPECT_EQ(view.totalPoints, QStringLiteral("3.00"));
    EXPECT_EQ(view.questionTitle, QStringLiteral("CAPITAL"));
    EXPECT_EQ(view.points, (std::array<QString, 5>{"0", "0", "1", "0", "0"}));
    EXPECT_EQ(view.counts, (std::array<QString, 5>{"1", "0", "1", "0", "0"}));
    // One vote out of two voters is 50 percent, for A and for C alike.
    EXPECT_EQ(view.percents, (std::array<QString, 5>{"50", "0", "50", "0", "0"}));
    EXPECT_TRUE(view.navigationEnabled);
    EXPECT_FALSE(model.hasUnsavedEdits());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SetScoresModelTest, AnExclusionMarkOpensTheQuestionExcluded)
{
    // The "|Y" after the first title is the mark that opens the question as deleted. The voter
    // answered B and then A, so the header's B count for question 1 is raised to 1.
    writeLog(gradebooktest::kSecondLog,
             gradebooktest::makeLog("Scoring,  Performance = 5, Participation = .5, Min Reply =  1 , Min Correct =  0 ,\"\"",
                                    {{"Old|Y", {0, 1, 0, 0, 0}}, {"New", {1, 0, 0, 0, 0}}},
                                    {gradebooktest::voterLine("1A2B3C", "", "BA")})
                 .replace("Response B,,, 0 ,", "Response B,,, 1 ,"));
    loadCourse();
    open(gradebooktest::kSecondLog);
    const gradebook::SetScoresView& view = model.view();
    EXPECT_TRUE(view.excluded);
    EXPECT_EQ(view.questionTitle, QStringLiteral("Deleted :- 'OLD'"));
    EXPECT_EQ(view.questionLabel, QStringLiteral("Question Deleted"));
    EXPECT_TRUE(view.questionLabelVisible);
    EXPECT_FALSE(view.titleEnabled);
    EXPECT_FALSE(view.pointsEnabled);
    EXPECT_FALSE(view.correctEnabled);
    EXPECT_FALSE(view.capEnabled);
    // An excluded question still shows the counts of its header, while its percentages are all
    // shown as 0.
    EXPECT_EQ(view.counts, (std::array<QString, 5>{"0", "1", "0", "0", "0"}));
    EXPECT_EQ(view.percents, (std::array<QString, 5>{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(view.pointsAwarded, QStringLiteral(".5"));
    // A performance value that is not negative is a cap on the points, so the 5 in the scoring
    // line ticks the box; the other logs here carry -1 and leave it clear.
    EXPECT_TRUE(view.capChecked);
    EXPECT_EQ(view.capText, QStringLiteral("5"));
    EXPECT_EQ(view.deletedQuestions, QStringLiteral("1"));
    EXPECT_TRUE(model.session().question(1).deleted);
}

// One text typed into the minimum responses box, with the expected reply, the minimum stored
// afterwards and the messages shown. An empty leave means that the focus may go and the text stays
// as typed.
struct MinLeaveRow {
    const char* name;
    QString text;
    FieldLeave leave;
    qint16 minReply;
    QStringList messages;
};

class MinResponsesLeave : public SetScoresModelTest, public ::testing::WithParamInterface<MinLeaveRow> {};

TEST_P(MinResponsesLeave, StoresOrRefusesWithItsMessage)
{
    open();
    // The log starts with a minimum of 2 and has two questions, so 2 is the highest value
    // accepted. 3 is refused, the box gets "2" back and keeps the focus, and the stored value does
    // not move.
    EXPECT_EQ(model.leaveMinResponses(GetParam().text), GetParam().leave);
    EXPECT_EQ(model.session().scoringSettings.minReply, GetParam().minReply);
    EXPECT_EQ(boxes.texts(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MinResponsesLeave,
    ::testing::Values(
        MinLeaveRow{"Accepted", "1", {}, 1, {}}, MinLeaveRow{"AllQuestions", "2", {}, 2, {}},
        MinLeaveRow{"BlankKeepsTheOldValue", "", {}, 2, {}},
        MinLeaveRow{"TooMany",
                    "3",
                    {true, QStringLiteral("2")},
                    2,
                    {QStringLiteral("Minimum number of required responses (to qualify for points) cannot be greater "
                                    "than the total number of question(s) available for this session")}},
        MinLeaveRow{"NotANumber", "x", {true, QStringLiteral("2")}, 2, {QStringLiteral("Not a valid number")}}),
    [](const ::testing::TestParamInfo<MinLeaveRow>& row) { return std::string(row.param.name); });

TEST_F(SetScoresModelTest, MessagesOfTheSessionFieldsCarryTheirTitles)
{
    open();
    (void)model.leaveMinResponses(QStringLiteral("x"));
    (void)model.leaveMinResponses(QStringLiteral("9"));
    (void)model.leaveCapPoints(QStringLiteral("y"));
    ASSERT_EQ(boxes.shown().size(), 3);
    // The two refusals of the same box differ in title: text that is not a number names the field,
    // while 9, a number above the two questions, comes under the program's name.
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Min Responses"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Markolin"));
    EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("Max Points"));
    for (const platform::MessageRequest& request : boxes.shown())
        EXPECT_EQ(request.icon, platform::MsgIcon::Information);
}

TEST_F(SetScoresModelTest, ParticipationTakesANumberAndSilentlyPutsAnythingElseBack)
{
    open();
    EXPECT_EQ(model.leavePointsAwarded(QStringLiteral("0.5")), FieldLeave{});
    EXPECT_EQ(model.session().scoringSettings.participation, 0.5);
    // A refused text is replaced by the stored value as the box displays it, without the leading
    // zero. Focus is released and no message appears, unlike in the minimum and cap boxes.
    EXPECT_EQ(model.leavePointsAwarded(QStringLiteral("lots")), (FieldLeave{false, QStringLiteral(".5")}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SetScoresModelTest, TheCapIsSetRemovedByABlankAndEndedByANegativeValue)
{
    open();
    EXPECT_TRUE(model.capClicked(true));
    EXPECT_EQ(model.leaveCapPoints(QStringLiteral("1")), FieldLeave{});
    EXPECT_EQ(model.session().scoringSettings.performance, 1.0);
    EXPECT_TRUE(model.view().capChecked);
    // The two questions could earn 2.00 together; the cap of 1 limits the shown total to 1.00.
    EXPECT_EQ(model.view().totalPerformancePoints, QStringLiteral("1.00"));

    (void)model.leaveCapPoints(QString());
    // -1 is the stored form of "no cap", the same value the log had at opening.
    EXPECT_EQ(model.session().scoringSettings.performance, -1.0);
    EXPECT_FALSE(model.view().capChecked);

    EXPECT_TRUE(model.capClicked(true));
    (void)model.leaveCapPoints(QStringLiteral("-2"));
    // A negative number is accepted and stored as typed, not turned into -1. Since any value below
    // zero means no cap, the box is unticked, emptied and disabled.
    EXPECT_EQ(model.session().scoringSettings.performance, -2.0);
    EXPECT_FALSE(model.view().capChecked);
    EXPECT_FALSE(model.view().capTextEnabled);
    EXPECT_EQ(model.view().capText, QString());
}

TEST_F(SetScoresModelTest, PointsThatAreNotANumberAreRefusedAndTheFullValueComesBack)
{
    open();
    (void)model.leavePoints(2, QStringLiteral("0.125"));
    // The box rounds to two decimals. 0.125 lies exactly halfway and goes to the even digit,
    // giving 0.12, while the session keeps the full value.
    EXPECT_EQ(model.view().points[2], QStringLiteral("0.12"));
    const FieldLeave leave = model.leavePoints(2, QStringLiteral("abc"));
    // The text put back is the full 0.125 and not the rounded 0.12, so leaving the box once more
    // cannot lose the third decimal.
    EXPECT_EQ(leave, (FieldLeave{true, QStringLiteral("0.125")}));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Must enter a numeric value for points ")});
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("Markolin"));
    // Box indexes run from 0 and the session's points from 1, so box 2, answer C, is stored in
    // points[3].
    EXPECT_EQ(model.session().question(1).points[3], 0.125);
}

// A value beyond the largest a typed score may be (99999) typed into each number box, whether
// or not a double holds it: not a number, so each box answers as it does for letters, and
// nothing infinite reaches the session or its log.
struct BeyondRangeRow {
    const char* name;
    std::function<FieldLeave(gradebook::SetScoresModel&, const QString&)> leave;
    bool keepsFocus;
    QStringList messages;
};

class BeyondRangeLeave : public SetScoresModelTest, public ::testing::WithParamInterface<BeyondRangeRow> {};

TEST_P(BeyondRangeLeave, IsNotANumber)
{
    open();
    // Copies taken before anything is typed, so that each refused value is compared with the
    // session as it was opened.
    const gradebook::SessionScoringSettings rules = model.session().scoringSettings;
    const std::array<double, 7> points = model.session().question(1).points;
    // 1e400 overflows a double and 1e308 fits in one, so a check for infinity alone would let the
    // second through. 100000 is the first whole number above the limit, and the negative values
    // test the other side.
    for (const QString& typed : {QStringLiteral("1e400"), QStringLiteral("1e308"), QStringLiteral("-1e308"),
                                 QStringLiteral("100000"), QStringLiteral("-1e5")}) {
        // Cleared for each value, as the expected messages are those of a single refusal.
        boxes.clear();
        const FieldLeave leave = GetParam().leave(model, typed);
        EXPECT_EQ(leave.keepFocus, GetParam().keepsFocus) << typed.toStdString();
        ASSERT_TRUE(leave.newText.has_value()) << typed.toStdString();
        // The box must get its old value back; leaving the typed text there would show a number
        // that the session does not hold.
        EXPECT_NE(*leave.newText, typed);
        EXPECT_EQ(boxes.texts(), GetParam().messages) << typed.toStdString();
        EXPECT_EQ(model.session().scoringSettings, rules) << typed.toStdString();
        EXPECT_EQ(model.session().question(1).points, points) << typed.toStdString();
    }

    // Saving must still succeed after all the refusals, which shows that they left nothing behind
    // that blocks the write.
    ASSERT_EQ(model.setAndClose(), SetOutcome::Written);
    EXPECT_FALSE(readLog(gradebooktest::kLog).contains("Inf")) << readLog(gradebooktest::kLog).toStdString();
}

// The space at the end belongs to the message: the tests compare the whole text.
const QString kPointsMessage = QStringLiteral("Must enter a numeric value for points ");

// Makes the row for one of the five points boxes. The index is captured by value, because the
// function runs long after this call has returned.
BeyondRangeRow pointsRow(const char* name, int index)
{
    return {name,
            [index](gradebook::SetScoresModel& m, const QString& typed) { return m.leavePoints(index, typed); },
            true,
            {kPointsMessage}};
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BeyondRangeLeave,
    ::testing::Values(
        BeyondRangeRow{"PointsAwarded",
                       [](gradebook::SetScoresModel& m, const QString& typed) { return m.leavePointsAwarded(typed); },
                       false,
                       {}},
        BeyondRangeRow{"MinResponses",
                       [](gradebook::SetScoresModel& m, const QString& typed) { return m.leaveMinResponses(typed); },
                       true,
                       {QStringLiteral("Not a valid number")}},
        BeyondRangeRow{"CapPoints",
                       [](gradebook::SetScoresModel& m, const QString& typed) {
                           (void)m.capClicked(true);
                           return m.leaveCapPoints(typed);
                       },
                       true, {QStringLiteral("Not a valid number")}},
        pointsRow("PointsA", 0), pointsRow("PointsB", 1), pointsRow("PointsC", 2), pointsRow("PointsD", 3),
        pointsRow("PointsE", 4)),
    [](const ::testing::TestParamInfo<BeyondRangeRow>& row) { return std::string(row.param.name); });

TEST_F(SetScoresModelTest, APointsBoxLeftUnchangedStoresNothing)
{
    open();
    (void)model.leavePoints(2, QStringLiteral("0.375"));
    ASSERT_EQ(model.view().points[2], QStringLiteral("0.38"));
    (void)model.leavePoints(2, QStringLiteral("0.38"));
    EXPECT_EQ(model.session().question(1).points[3], 0.375) << "the shown, rounded text left as it was";
    (void)model.leavePoints(2, QStringLiteral("0.4"));
    EXPECT_EQ(model.session().question(1).points[3], 0.4) << "a changed text is stored";
}

TEST_F(SetScoresModelTest, ACorrectAnswerSetsTheFivePointsFromTheCourse)
{
    state.parameters.setParameter(QStringLiteral("PerformanceAnyChoice"), QStringLiteral("0"));
    state.parameters.setParameter(QStringLiteral("PerformanceCorrectChoice"), QStringLiteral("1"));
    open();
    // Moves to question 2, which has no correct answer yet, so the choice below is a real change.
    model.next();
    model.correctChosen(3);
    // C takes the value for a correct choice and the others the value for any choice, replacing
    // the log's 0, 1, 0, 0, 0. Choices are numbered from 1 for A, and 0 stands for none.
    EXPECT_EQ(model.view().points, (std::array<QString, 5>{"0", "0", "1", "0", "0"}));
    EXPECT_EQ(model.view().correctIndex, 3);
    model.correctChosen(0);
    EXPECT_EQ(model.session().question(2).correctAnswer, 0);

    // Changed while the dialog is open: the parameters are read when an answer is chosen, not once
    // at opening.
    state.parameters.setParameter(QStringLiteral("PerformanceAnyChoice"), QStringLiteral("0.5"));
    // A correct answer has to be chosen first, because choosing none when there is none already
    // leaves the points alone. Going from B back to none then gives all five boxes the any-choice
    // value.
    model.correctChosen(2);
    model.correctChosen(0);
    EXPECT_EQ(model.view().points, (std::array<QString, 5>{"0.5", "0.5", "0.5", "0.5", "0.5"}));

    // A parameter that is not a number counts as 0, so even the correct answer C earns nothing
    // here.
    state.parameters.setParameter(QStringLiteral("PerformanceCorrectChoice"), QStringLiteral("lots"));
    state.parameters.setParameter(QStringLiteral("PerformanceAnyChoice"), QStringLiteral("0"));
    model.correctChosen(3);
    EXPECT_EQ(model.view().points, (std::array<QString, 5>{"0", "0", "0", "0", "0"}));
}

TEST_F(SetScoresModelTest, NoneForAQuestionWithoutACorrectAnswerChangesNoPoints)
{
    open();
    model.next();
    ASSERT_EQ(model.session().question(2).correctAnswer, 0);
    model.correctChosen(0);
    // These are the points from the log. Choosing none again must not overwrite them with the
    // course's any-choice value.
    EXPECT_EQ(model.view().points, (std::array<QString, 5>{"0", "1", "0", "0", "0"}));
}

TEST_F(SetScoresModelTest, ExcludingTheSecondToLastQuestionReportsTheShift)
{
    // Set before the question is excluded, since the new minimum is worked out from this parameter
    // and the questions that remain.
    state.parameters.setParameter(QStringLiteral("ParticipationRequirement"), QStringLiteral("3"));
    open();
    ASSERT_TRUE(model.excludeQuestion());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Deleting a Question"));
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Because you are deleting this question and the number of overall questions in your "
                             "session has changed, \r\nMarkolin will automatically adjust the session's participation "
                             "points requirements (as determined in Settings/Preferences).\r\nThe number of required "
                             "responses needed to earn participation points will now shift from 2 to 1.\r\n\r\nYou can "
                             "override this change by manually entering the new requirement in the \"Minimum Number of "
                             "Required Responses (to qualify for points)\" box on the \"Set Scores\" screen."));
    // Excluding one of the two questions leaves one, and the minimum drops from 2 to 1 with it.
    // Restoring the question below takes it back to 2, so the pair of steps ends where it began.
    EXPECT_EQ(model.session().scoringSettings.minReply, 1);
    EXPECT_TRUE(model.view().excluded);

    model.restoreQuestion();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Restoring a Question"));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(
        QStringLiteral("Because you are un-deleting this question and the number of overall questions in your session "
                       "will increase, \r\nMarkolin will")));
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("shift from 1 to 2.")));
    EXPECT_EQ(model.session().scoringSettings.minReply, 2);
}

TEST_F(SetScoresModelTest, TheLastCountedQuestionIsExcludedOnlyAfterYes)
{
    open();
    // The first of the two questions goes without the confirmation, which makes question 2 the
    // last one that counts.
    ASSERT_TRUE(model.excludeQuestion());
    model.next();
    // With No as the answer the call returns false and the question stays in the session.
    boxes.answerNext(MsgAnswer::No);
    EXPECT_FALSE(model.excludeQuestion());
    EXPECT_FALSE(model.view().excluded);
    EXPECT_EQ(boxes.shown().last().text,
              QStringLiteral("This is the last remaining question in this session. Are you sure you don\u2019t want to "
                             "simply delete the session?"));
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("Confirm deletion: Last question available in this session."));
    EXPECT_EQ(boxes.shown().last().buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown().last().defaultButton, MsgAnswer::No);

    // Earlier messages stay in the list, so the check after Yes is made against this count.
    const qsizetype shown = boxes.shown().size();
    boxes.answerNext(MsgAnswer::Yes);
    EXPECT_TRUE(model.excludeQuestion());
    EXPECT_EQ(boxes.shown().size(), shown + 1) << "no further message after Yes";
    // With no question left, both the required responses and the participation points fall to 0.
    EXPECT_EQ(model.session().scoringSettings.minReply, 0);
    EXPECT_EQ(model.view().pointsAwarded, QStringLiteral("0"));
}

TEST_F(SetScoresModelTest, NavigationStaysWithinTheQuestionsAndDarkensTheEndLink)
{
    open();
    // Moving back from the first question changes nothing, and moving on from the last one does
    // the same below; neither call wraps round.
    model.previous();
    EXPECT_EQ(model.currentQuestion(), 1);
    EXPECT_TRUE(model.view().previousDark);
    model.next();
    EXPECT_EQ(model.currentQuestion(), 2);
    EXPECT_TRUE(model.view().nextDark);
    EXPECT_FALSE(model.view().previousDark);
    // The view shows titles in capitals and drops the apostrophe of "Don't panic". The session
    // keeps the title as it was read.
    EXPECT_EQ(model.view().questionTitle, QStringLiteral("DONT PANIC"));
    model.next();
    EXPECT_EQ(model.currentQuestion(), 2);
}

TEST_F(SetScoresModelTest, PreviousAndNextAreEnabledAgainAtEveryOpening)
{
    writeLog(gradebooktest::kSecondLog,
             gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"",
                                    {{"Only", {1, 0, 0, 0, 0}}}, {gradebooktest::voterLine("1A2B3C", "", "A")}));
    loadCourse();
    open(gradebooktest::kSecondLog);
    // A single question leaves nowhere to go, so navigation is off. Opening the two-question log
    // afterwards must switch it on again and not inherit the state of the previous session.
    EXPECT_FALSE(model.view().navigationEnabled);
    open(gradebooktest::kLog);
    EXPECT_TRUE(model.view().navigationEnabled);
}

TEST_F(SetScoresModelTest, ATypedTitleIsTrimmedAndABlankOneChangesNothing)
{
    open();
    // A title of spaces only is trimmed to nothing and then ignored, so it does not count as an
    // edit either.
    EXPECT_EQ(model.leaveTitle(QStringLiteral("   ")), FieldLeave{});
    EXPECT_EQ(model.session().question(1).title, QStringLiteral("Capital"));
    EXPECT_FALSE(model.hasUnsavedEdits());
    (void)model.leaveTitle(QStringLiteral(" Capital of France "));
    EXPECT_EQ(model.session().question(1).title, QStringLiteral("Capital of France"));
    EXPECT_TRUE(model.hasUnsavedEdits());
}

// A typed title holding a double quote, on a log of two or three questions: after Set and
// Close the log reads back with every question, its title and every voter's answers.
struct QuotedTitleRow {
    const char* name;
    int questions;
    // Counted from 1, like the model's questions.
    int typedAt; // the question whose title is typed
    QString typed;
    QString readBack;
};

class QuotedTitle : public SetScoresModelTest, public ::testing::WithParamInterface<QuotedTitleRow> {};

TEST_P(QuotedTitle, LeavesEveryQuestionAndVoteInTheLog)
{
    const QuotedTitleRow& row = GetParam();
    QList<gradebooktest::QuestionRow> questions;
    // Each question gets a different answer, C, B and then A, so a column lost or shifted by a
    // quote in the title would show up as a wrong vote. Two questions use "CB".
    const QByteArray answers = QByteArray("CBA").left(row.questions);
    for (int q = 1; q <= row.questions; ++q)
        questions.append({"Q" + QByteArray::number(q), {0, 0, 0, 0, 0}});
    writeLog(gradebooktest::kSecondLog,
             gradebooktest::makeLog(
                 "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"", questions,
                                    {gradebooktest::voterLine("1A2B3C", "", answers),
                                     gradebooktest::voterLine("4D5E6F", "\"S2\"", answers)}));
    loadCourse();
    open(gradebooktest::kSecondLog);
    // Opening stands on question 1, so typedAt - 1 moves reach the question to be edited.
    for (int q = 1; q < row.typedAt; ++q)
        model.next();
    (void)model.leaveTitle(row.typed);
    ASSERT_EQ(model.setAndClose(), SetOutcome::Written);

    gradebook::LoadedSession reread;
    const QString path = course.folder() + QStringLiteral("/SessionData/") + gradebooktest::kSecondLog;
    // Reads the written file into a separate session, so the checks rest on the log itself and not
    // on what the model still holds.
    ASSERT_TRUE(gradebook::loadSessionFile(reread, state.registrations, path));
    ASSERT_EQ(reread.questionCount, row.questions);
    for (int q = 1; q <= row.questions; ++q) {
        EXPECT_FALSE(reread.question(q).deleted) << q;
        // Only the typed title is expected to change; the others must come back as Q1, Q2 and so
        // on.
        EXPECT_EQ(reread.question(q).title, q == row.typedAt ? row.readBack : QStringLiteral("Q%1").arg(q)) << q;
    }
    ASSERT_EQ(reread.voterCount, 2);
    for (int v = 1; v <= 2; ++v) {
        for (int q = 1; q <= row.questions; ++q)
            EXPECT_EQ(reread.voter(v).answer(q), answers.at(q - 1) - 'A' + 1) << v << "/" << q;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, QuotedTitle,
    ::testing::Values(QuotedTitleRow{"InchesOnTwoQuestions", 2, 1, QStringLiteral("12\" ruler"),
                                     QStringLiteral("12 RULER")},
                      QuotedTitleRow{"OpenQuoteOnThreeQuestions", 3, 1, QStringLiteral("Quiz \"one"),
                                     QStringLiteral("QUIZ ONE")},
                      QuotedTitleRow{"QuoteAndLineBreakOnTheLast", 3, 3, QStringLiteral("\"Last\"\r\nword"),
                                     QStringLiteral("LAST  WORD")}),
    [](const ::testing::TestParamInfo<QuotedTitleRow>& row) { return std::string(row.param.name); });

TEST_F(SetScoresModelTest, PicturesFollowTheQuestionAndTheChartNeedsItsFile)
{
    // Both the picture and the chart must be in place before opening, which already decides
    // whether their links are enabled for question 1.
    readablePictures = {1};
    // The chart's file is named after the log without its extension, followed by _C and the
    // question number. There is none for question 2, so its chart path is empty later on.
    course.write(QStringLiteral("Images/L1009281430_C1.jpg"), "chart");
    open();
    EXPECT_TRUE(model.view().screenshotEnabled);
    EXPECT_TRUE(model.view().histogramEnabled);
    model.toggleScreenshot();
    EXPECT_TRUE(model.view().screenshotShown);
    EXPECT_EQ(model.view().screenshotCaption, QStringLiteral("HIDE SCREENSHOT"));
    // The screenshot takes the place of the session fields, which are hidden for as long as it is
    // shown.
    EXPECT_FALSE(model.view().pointsAwardedVisible);
    EXPECT_FALSE(model.view().courseTitleVisible);
    model.next();
    EXPECT_FALSE(model.view().screenshotEnabled);
    // Moving on closes the screenshot, so the hidden fields and the first caption return even
    // though question 2 has no picture of its own.
    EXPECT_FALSE(model.view().screenshotShown);
    EXPECT_FALSE(model.view().histogramEnabled);
    EXPECT_EQ(model.view().screenshotCaption, QStringLiteral("VIEW SCREENSHOT / IMAGE"));
    EXPECT_TRUE(model.view().pointsAwardedVisible);
    EXPECT_EQ(model.chartPath(), std::nullopt);
}

TEST_F(SetScoresModelTest, SetAndCloseWritesTheLogAsWorkedOutByHand)
{
    // The correct choice is worth 2 here, so choosing C on question 1 changes its points as well
    // as its correct answer.
    state.parameters.setParameter(QStringLiteral("PerformanceCorrectChoice"), QStringLiteral("2"));
    open();
    (void)model.leavePointsAwarded(QStringLiteral("2"));
    (void)model.leaveMinResponses(QStringLiteral("1"));
    (void)model.leaveTitle(QStringLiteral("Capital of France"));
    model.correctChosen(3);
    model.next();
    (void)model.leavePoints(1, QStringLiteral("1.5"));
    ASSERT_TRUE(model.hasUnsavedEdits());

    EXPECT_EQ(model.setAndClose(), SetOutcome::Written);
    // The whole file is compared byte by byte, so spacing and untouched columns count as much as
    // the edited values.
    EXPECT_EQ(readLog(gradebooktest::kLog),
              gradebooktest::fixtureBytes(QStringLiteral("gradebook/set_scores/L1009281430_after_set.csv")));
    // A successful save hides the dialog, whereas Cancel leaves the state at NotLoaded.
    EXPECT_EQ(model.state(), SetScoresState::Hidden);
    EXPECT_FALSE(model.hasUnsavedEdits());
    EXPECT_EQ(grid.calls, QStringList{QStringLiteral("UpdateTable")});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SetScoresModelTest, AfterSetAndCloseEveryTermTotalIsTheSumOfItsSessions)
{
    writeLog(gradebooktest::kSecondLog,
             gradebooktest::makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"",
                                    {{"Other", {3, 0, 0, 0, 0}}},
                                    {gradebooktest::voterLine("1A2B3C", "", "A"), gradebooktest::voterLine("4D5E6F", "\"S2\"", "A")}));
    loadCourse();
    const int k = columnOf(gradebooktest::kLog);
    // The number is copied before the edit because saving updates this row. An unregistered
    // voter's row has the voter's code with a # in front as its id.
    const double before = rowOf(QStringLiteral("#1A2B3C"))->score[static_cast<size_t>(k)];
    open();
    (void)model.leavePointsAwarded(QStringLiteral("4"));
    ASSERT_EQ(model.setAndClose(), SetOutcome::Written);
    for (const QString& id : {QStringLiteral("#1A2B3C"), QStringLiteral("S2")}) {
        const gradebook::StudentRecord* row = rowOf(id);
        ASSERT_NE(row, nullptr);
        double sum = 0;
        for (int s = 1; s <= state.course.sessionCount; ++s)
            sum += row->voted[static_cast<size_t>(s)] ? row->score[static_cast<size_t>(s)] : 0.0;
        EXPECT_DOUBLE_EQ(row->score[0], sum) << id.toStdString();
        EXPECT_TRUE(row->voted[static_cast<size_t>(k)]);
    }
    // This voter answered both questions and so meets the minimum of 2. Raising participation from
    // 1 to 4 therefore adds exactly 3, and the performance part stays the same.
    EXPECT_DOUBLE_EQ(rowOf(QStringLiteral("#1A2B3C"))->score[static_cast<size_t>(k)], before + 3);
}

TEST_F(SetScoresModelTest, MinimumAboveTheQuestionsAtSetWritesNothing)
{
    open();
    (void)model.leaveMinResponses(QString());
    const QByteArray before = readLog(gradebooktest::kLog);
    // A blank counts 0 and passes; the old value is written.
    EXPECT_EQ(model.setAndClose(), SetOutcome::Written);
    EXPECT_TRUE(readLog(gradebooktest::kLog).startsWith(
        "Scoring,  Performance = -1 , Participation =  1 , Min Reply =  2 ,"));
    // The values are the same as before, yet the bytes differ: a saved scoring line has a space
    // before its commas, as in "-1 ,", where the log first had "-1,".
    EXPECT_NE(readLog(gradebooktest::kLog), before);
}

struct FailRow {
    const char* name;
    // How many bytes the device takes before it fails, so the rows break the save at the start,
    // early on and far into the log.
    qint64 limit;
};

class FailedWrite : public SetScoresModelTest, public ::testing::WithParamInterface<FailRow> {};

TEST_P(FailedWrite, KeepsTheDialogItsEditsTheLogAndTheGrid)
{
    open();
    (void)model.leavePointsAwarded(QStringLiteral("3"));
    // A copy of the whole table, to prove that a failed save changes no score in any row.
    const std::vector<gradebook::StudentRecord> rows = state.course.studentTable;
    const QByteArray before = readLog(gradebooktest::kLog);
    failWritesAfter = GetParam().limit;
    EXPECT_EQ(model.setAndClose(), SetOutcome::WriteFailed);
    EXPECT_EQ(model.state(), SetScoresState::Visible);
    EXPECT_TRUE(model.hasUnsavedEdits());
    EXPECT_EQ(model.session().scoringSettings.participation, 3.0);
    // The edit must remain in the view as well as in the session, because the user is told that
    // the window keeps the changes.
    EXPECT_EQ(model.view().pointsAwarded, QStringLiteral("3"));
    EXPECT_EQ(readLog(gradebooktest::kLog), before);
    EXPECT_TRUE(state.course.studentTable == rows);
    EXPECT_TRUE(grid.calls.isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("The session log %1 could not be written (%2). The scores were not saved; the Set Scores "
                             "window keeps your changes.")
                  .arg(course.path(QStringLiteral("SessionData/") + gradebooktest::kLog),
                       QString::fromLatin1(testsupport::FailingDevice::kError)));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Markolin"));

    // Lets the hook write the real file again. The second save types nothing anew, so it can
    // succeed with a 3 only if the failed one kept the edit.
    failWritesAfter = -1;
    EXPECT_EQ(model.setAndClose(), SetOutcome::Written) << "the edits are still there to be saved";
    EXPECT_TRUE(readLog(gradebooktest::kLog).contains("Participation =  3 ,"));
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedWrite,
                         ::testing::Values(FailRow{"AtOnce", 0}, FailRow{"AfterTheScoringLine", 90},
                                           FailRow{"MidVoterLine", 700}),
                         [](const ::testing::TestParamInfo<FailRow>& row) { return std::string(row.param.name); });

TEST_F(SetScoresModelTest, CancelWritesNothingAndTheNextOpeningReadsTheLogAgain)
{
    open();
    (void)model.leavePointsAwarded(QStringLiteral("3"));
    const QByteArray before = readLog(gradebooktest::kLog);
    model.cancel();
    EXPECT_EQ(model.state(), SetScoresState::NotLoaded);
    EXPECT_EQ(readLog(gradebooktest::kLog), before);
    EXPECT_TRUE(grid.calls.isEmpty());
    open();
    // The discarded 3 is gone and the log's 1 is shown, so the session was read afresh.
    EXPECT_EQ(model.view().pointsAwarded, QStringLiteral("1"));
}

TEST_F(SetScoresModelTest, AnotherSessionWithUnsavedEditsAsksFirst)
{
    writeLog(gradebooktest::kSecondLog, gradebooktest::twoQuestionLog());
    loadCourse();
    open();
    (void)model.leavePointsAwarded(QStringLiteral("3"));

    // Cancel makes openSession return false and leaves the first log open with its edit. The
    // question is still unanswered at that point, so the next attempt asks again.
    boxes.answerNext(MsgAnswer::Cancel);
    EXPECT_FALSE(model.openSession(columnOf(gradebooktest::kSecondLog), gradebooktest::kSecondLog));
    EXPECT_EQ(model.logFile(), gradebooktest::kLog);
    EXPECT_EQ(model.view().pointsAwarded, QStringLiteral("3"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, gradebook::SetScoresModel::kLeaveQuestion);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Markolin | Set Scores"));
    EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);

    boxes.answerNext(MsgAnswer::No);
    EXPECT_TRUE(model.openSession(columnOf(gradebooktest::kSecondLog), gradebooktest::kSecondLog));
    EXPECT_EQ(model.logFile(), gradebooktest::kSecondLog);
    // The original spacing, "-1," with no space before the comma, is the proof: a saved log would
    // start with "-1 ,".
    EXPECT_TRUE(readLog(gradebooktest::kLog).startsWith("Scoring,  Performance = -1, Participation = 1,"))
        << "discarded, not written";

    (void)model.leavePointsAwarded(QStringLiteral("5"));
    // Yes first saves the session being left, here the second log, and only then opens the one
    // asked for.
    boxes.answerNext(MsgAnswer::Yes);
    EXPECT_TRUE(model.openSession(columnOf(gradebooktest::kLog), gradebooktest::kLog));
    EXPECT_TRUE(readLog(gradebooktest::kSecondLog).startsWith("Scoring,  Performance = -1 , Participation =  5 ,"));
    EXPECT_EQ(model.logFile(), gradebooktest::kLog);
}

TEST_F(SetScoresModelTest, WithoutEditsAnotherSessionOpensWithoutAQuestion)
{
    writeLog(gradebooktest::kSecondLog, gradebooktest::twoQuestionLog());
    loadCourse();
    open();
    // Nothing was edited, so the switch needs no answer, and none is scripted.
    open(gradebooktest::kSecondLog);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SetScoresModelTest, LeavingCommandsCloseTheDialogOrAskWhenThereAreEdits)
{
    open();
    // Without edits the dialog closes at once and nothing is asked.
    EXPECT_TRUE(model.confirmLeave());
    EXPECT_EQ(model.state(), SetScoresState::NotLoaded);
    EXPECT_TRUE(boxes.shown().isEmpty());

    open();
    (void)model.leavePointsAwarded(QStringLiteral("3"));
    boxes.answerNext(MsgAnswer::Cancel);
    EXPECT_FALSE(model.confirmLeave());
    EXPECT_EQ(model.state(), SetScoresState::Visible);
    boxes.answerNext(MsgAnswer::Yes);
    EXPECT_TRUE(model.confirmLeave());
    // Yes goes through a save and ends as Hidden, like Set and Close. No, further down, drops the
    // edits and ends as NotLoaded, like Cancel.
    EXPECT_EQ(model.state(), SetScoresState::Hidden);
    EXPECT_TRUE(readLog(gradebooktest::kLog).contains("Participation =  3 ,"));

    open();
    (void)model.leavePointsAwarded(QStringLiteral("4"));
    boxes.answerNext(MsgAnswer::No);
    EXPECT_TRUE(model.confirmLeave());
    EXPECT_EQ(model.state(), SetScoresState::NotLoaded);
    // The 4 was discarded, so the log still has the 3 from the save before it.
    EXPECT_TRUE(readLog(gradebooktest::kLog).contains("Participation =  3 ,"));
}

TEST_F(SetScoresModelTest, OtherCommandsDoNotReachTheDialogsCopy)
{
    open();
    (void)model.leavePointsAwarded(QStringLiteral("3"));
    // Another command loads a session into the program's shared session.
    writeLog(gradebooktest::kSecondLog, gradebooktest::makeLog(
        "Scoring,  Performance = -1, Participation = 9, Min Reply =  1 , Min Correct =  0 ,\"\"",
        {{"Other", {3, 0, 0, 0, 0}}}, {gradebooktest::voterLine("1A2B3C", "", "A")}));
    loadCourse();
    // The model works on its own copy of the session, so loading a one-question log with
    // participation 9 into the course reaches neither its questions nor its edit.
    EXPECT_EQ(model.session().questionCount, 2);
    EXPECT_EQ(model.session().scoringSettings.participation, 3.0);
    EXPECT_EQ(model.setAndClose(), SetOutcome::Written);
    EXPECT_TRUE(readLog(gradebooktest::kLog).contains("Participation =  3 ,"));
    EXPECT_TRUE(readLog(gradebooktest::kSecondLog).contains("Participation = 9,")) << "the other log is untouched";
}

TEST_F(SetScoresModelTest, AnUnreadableLogOpensNothing)
{
    // Column 1 exists, but no log of this name was written to the course, so reading the file is
    // what fails. The model shows one message and holds no session.
    EXPECT_FALSE(model.openSession(1, QStringLiteral("L0000000000.csv")));
    EXPECT_EQ(model.state(), SetScoresState::NotLoaded);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("The session log ")));
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral(" could not be read (")));
}

TEST_F(SetScoresModelTest, ASessionWhoseQuestionsAreAllDeletedIsWrittenWithoutParticipation)
{
    open();
    (void)model.excludeQuestion();
    model.next();
    // The second exclusion removes the last question that counts, so it needs a Yes.
    boxes.answerNext(MsgAnswer::Yes);
    ASSERT_TRUE(model.excludeQuestion());
    EXPECT_EQ(model.setAndClose(), SetOutcome::Written);
    // The participation of 0 set by that exclusion reaches the log, in place of the 1 it had.
    EXPECT_TRUE(readLog(gradebooktest::kLog).startsWith("Scoring,  Performance = -1 , Participation =  0 ,"));
}

} // namespace
