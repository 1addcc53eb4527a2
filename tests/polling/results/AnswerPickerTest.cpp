/*
 * Checks when the strip for picking the correct answer may be shown and what a pick changes. A
 * table of rows covers mayShow; the other tests run an AnswerPicker over a chart and its
 * correct-answer table, where pickAnswer marks a bar, stores the answer under the question's title
 * and reports the letter. The chart's question has to be set before a pick, since the title comes
 * from it.
 */
#include "tests/polling/results/ChartFixture.h"

#include "polling/results/AnswerPicker.h"
#include "polling/results/ChartScheme.h"

using polling::AnswerPicker;
using polling::ChartScheme;
using polling::ChartVariant;

namespace {

struct ShowRow {
    const char* name;
    const char* startCaption;
    qint16 anonymous;
    // When set, a pick is made first; it marks the strip as used, which blocks it until
    // clearStripUsed().
    bool used;
    bool shows;
};

class AnswerPickerShowTest : public ::testing::TestWithParam<ShowRow> {};

TEST_P(AnswerPickerShowTest, ShowsOnlyWhileNoPollRunsForANamedQuestion)
{
    foundation::OpenCourse openCourse;
    polling::CourseConfig course({}, openCourse);
    polling::SessionModel session;
    polling::CorrectAnswerTable table;
    polling::ChartController chart(ChartVariant::Results, session, table, course, {}, {});
    AnswerPicker picker(chart, table);
    if (GetParam().used)
        picker.pickAnswer(0);
    EXPECT_EQ(picker.mayShow(GetParam().anonymous, QString::fromLatin1(GetParam().startCaption)), GetParam().shows);
}

// Blanks, letter case and the "(*)" suffix do not matter for START. STOP and WAIT refuse, and so
// does an anonymous question, which is stored as -1.
INSTANTIATE_TEST_SUITE_P(Rows, AnswerPickerShowTest,
                         ::testing::Values(ShowRow{"start", "START", 0, false, true},
                                           ShowRow{"start_anonymous_next", "START (*)", 0, false, true},
                                           ShowRow{"start_lower_case_blanks", " start ", 0, false, true},
                                           ShowRow{"stop", "STOP", 0, false, false},
                                           ShowRow{"stop_anonymous", "STOP (*)", 0, false, false},
                                           ShowRow{"wait", "WAIT", 0, false, false},
                                           ShowRow{"anonymous_question", "START", -1, false, false},
                                           ShowRow{"used_since_background", "START", 0, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

using AnswerPickerTest = charttest::ChartFixture;

TEST_F(AnswerPickerTest, LetterMarksStoresAndSetsTheQuestionListLetter)
{
    auto chart = make(ChartVariant::Results);
    AnswerPicker picker(*chart, correctAnswers);
    chart->setMyQuestion(2);
    chart->testData();

    // Picks count from 0 and stored answers from 1, so pick 1 is bar B and is stored as 2.
    picker.pickAnswer(1);
    EXPECT_TRUE(picker.stripUsed());
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Q2")), 2);
    EXPECT_EQ(letters, QStringList{QStringLiteral("Q2=B")});
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(1));
    // The record's own answer waits for the session log's next write.
    EXPECT_EQ(session.sessionQuestions(2).correctAnswer, 0);

    picker.clearStripUsed();
    EXPECT_FALSE(picker.stripUsed());
}

TEST_F(AnswerPickerTest, QuestionMarkClearsTheMarkAndAddsANewTitleWithZero)
{
    auto chart = make(ChartVariant::Results);
    AnswerPicker picker(*chart, correctAnswers);
    chart->setMyQuestion(3);
    chart->testData();
    picker.pickAnswer(4);
    picker.clearAnswerMark();
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Q3")), 0);
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
    // "?" leaves the question list's letter alone.
    EXPECT_EQ(letters, QStringList{QStringLiteral("Q3=E")});

    chart->setMyQuestion(1);
    chart->testData();
    picker.clearAnswerMark();
    // Q3 keeps slot 0 with answer 0, so Q1 lands in slot 1. The slots are read directly because
    // getCorrectAnswer also gives 0 for a title the table does not hold.
    ASSERT_EQ(correctAnswers.slots()[1].title, QStringLiteral("Q1"));
    EXPECT_EQ(correctAnswers.slots()[1].answer, 0);
}

} // namespace
