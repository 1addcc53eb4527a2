/*
 * Checks how a ChartController turns the session's questions into values, captions, colours and
 * button states, in its Results and Compare variants. A test picks a question with setMyQuestion,
 * loads it with testData and then marks, steps or activates; the scheme last drawn and the labels
 * show the outcome. Marks are shared through the correct-answer table, which is keyed by title and
 * counts answers from 1, while bars count from 0. Results writes marks and letters back, whereas
 * Compare leaves the table and the session as they are.
 */
#include "tests/polling/results/ChartFixture.h"

#include "polling/results/ChartScheme.h"

using polling::ChartButton;
using polling::ChartController;
namespace ChartLabelColors = polling::ChartLabelColors;
using polling::ChartScheme;
using polling::ChartVariant;
using polling::Rgb;

namespace {

using ChartControllerTest = charttest::ChartFixture;

std::array<Rgb, 5> allOf(Rgb color)
{
    std::array<Rgb, 5> colors;
    colors.fill(color);
    return colors;
}

// A mark colours the label of one bar and leaves the other four plain, so the expected array
// starts from the plain one.
std::array<Rgb, 5> marked(int bar, Rgb color)
{
    std::array<Rgb, 5> colors = allOf(ChartLabelColors::Plain);
    colors[static_cast<std::size_t>(bar)] = color;
    return colors;
}

TEST_F(ChartControllerTest, TestDataLoadsTheShownQuestionInTheCoursesScheme)
{
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(2);
    chart->testData();

    EXPECT_EQ(chart->header(), QStringLiteral("Q2"));
    EXPECT_EQ(chart->values(), (std::array<double, 5>{3, 0, 5, 0, 0}));
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
    // 3 of 8.001 is 37.495 %, which rounds down to 37; 5 of 8.001 is 62.492 % and gives 62.
    EXPECT_EQ(chart->labels().percentCaptions[0], QStringLiteral("37 %"));
    EXPECT_EQ(chart->labels().percentCaptions[2], QStringLiteral("62 %"));
    EXPECT_EQ(chart->labels().percentCaptions[1], QStringLiteral("0 %"));
    EXPECT_EQ(chart->labels().letterColors, allOf(ChartLabelColors::Plain));
    EXPECT_EQ(chart->layout().bars[2].count, QStringLiteral("5"));
    EXPECT_TRUE(chart->dataIsSet());
    EXPECT_TRUE(chart->graphDisplayed());
}

struct SchemeRow {
    const char* name;
    const char* chartType;
    bool monochrome;
};

class ChartSchemeSettingTest : public charttest::ChartFixture, public ::testing::WithParamInterface<SchemeRow> {};

TEST_P(ChartSchemeSettingTest, OnlyExactlyTwoIsMonochrome)
{
    // The setting is compared as text and not as a number, so " 2" with its blank falls back to
    // the multicolour scheme just like "3" or an empty text.
    course.settings().pollingSession.chartTypeText = QString::fromLatin1(GetParam().chartType);
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(1);
    chart->testData();
    EXPECT_EQ(chart->drawnScheme(), GetParam().monochrome ? ChartScheme::monochrome() : ChartScheme::multiColor());
    // A mark leaves the question's chart type plain: 2 for exactly "2", else 1.
    chart->highlightCorrectAnswer(0);
    EXPECT_EQ(session.sessionQuestions(1).chartType, GetParam().monochrome ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChartSchemeSettingTest,
                         ::testing::Values(SchemeRow{"one", "1", false}, SchemeRow{"two", "2", true},
                                           SchemeRow{"two_with_blank", " 2", false},
                                           SchemeRow{"three", "3", false}, SchemeRow{"empty", "", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChartControllerTest, TestDataRedrawsAStoredMarkOnlyWhileVisible)
{
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(2);
    session.question(2).chartType = 13; // a mark on bar 2 (C)
    visible = false;
    chart->testData();
    // While the chart is hidden, testData passes over the mark although the question's chart type
    // already holds it.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());

    visible = true;
    chart->testData();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(2));
    // A mark restored from the chart type gives its label the Highlighted colour, unlike a mark
    // found in the answer table, which gives Picked.
    EXPECT_EQ(chart->labels().letterColors, marked(2, ChartLabelColors::Highlighted));
    // Restoring also stores the answer under the title, and bar 2 becomes answer 3.
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Q2")), 3);
}

struct StepRow {
    const char* name;
    qint16 from;
    bool next; // else previous
    qint16 to;
    bool previousEnabled;
    bool nextEnabled;
};

class ChartStepTest : public charttest::ChartFixture, public ::testing::WithParamInterface<StepRow> {};

TEST_P(ChartStepTest, StepsStopAtTheFirstAndLastQuestion)
{
    // Both variants share the same stepping rules, so each row runs for both.
    for (ChartVariant variant : {ChartVariant::Results, ChartVariant::Compare}) {
        auto chart = make(variant);
        chart->setMyQuestion(GetParam().from);
        if (GetParam().next)
            chart->next();
        else
            chart->previous();
        // A step that cannot move keeps the question but still loads it and sets the buttons; the
        // header is right even though testData was not called.
        EXPECT_EQ(chart->myQuestion(), GetParam().to);
        EXPECT_EQ(chart->header(), QStringLiteral("Q%1").arg(GetParam().to));
        EXPECT_EQ(chart->buttonEnabled(ChartButton::Previous), GetParam().previousEnabled);
        EXPECT_EQ(chart->buttonEnabled(ChartButton::Next), GetParam().nextEnabled);
    }
}

// The fixture has three questions: Previous is off at question 1 and Next at question 3.
INSTANTIATE_TEST_SUITE_P(Rows, ChartStepTest,
                         ::testing::Values(StepRow{"next_to_middle", 1, true, 2, true, true},
                                           StepRow{"next_to_last", 2, true, 3, true, false},
                                           StepRow{"next_on_last_keeps_it", 3, true, 3, true, false},
                                           StepRow{"previous_to_first", 2, false, 1, false, true},
                                           StepRow{"previous_on_first_keeps_it", 1, false, 1, false, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ChartControllerTest, StepShowsTheStoredMarkExceptForAnAnonymousQuestion)
{
    // Titles match without regard to outer blanks and letter case, so "q2 " serves Q2. Answer 4 is
    // bar 3.
    correctAnswers.setCorrectAnswer(QStringLiteral("q2 "), 4);
    correctAnswers.setCorrectAnswer(QStringLiteral("Q3"), 1);
    session.question(3).anonymous = -1;
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(1);

    chart->next();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(3));
    EXPECT_EQ(chart->labels().letterColors, marked(3, ChartLabelColors::Picked));
    EXPECT_EQ(chart->labels().percentColors, marked(3, ChartLabelColors::Picked));
    EXPECT_TRUE(chart->answerPicking());

    // Question 3 has a stored answer too, but being anonymous it is drawn without the mark, and
    // answer picking is switched off.
    chart->next();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
    EXPECT_EQ(chart->labels().letterColors, allOf(ChartLabelColors::Plain));
    EXPECT_FALSE(chart->answerPicking());
}

TEST_F(ChartControllerTest, ActivationMarksTheTitlesAnswerAndSetsTheButtons)
{
    correctAnswers.setCorrectAnswer(QStringLiteral("Q3"), 2);
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(3);
    chart->testData();
    // Activation looks up the title, finds answer 2, marks bar 1 and reports the letter B.
    chart->activate();

    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(1));
    EXPECT_EQ(chart->labels().letterColors, marked(1, ChartLabelColors::Picked));
    EXPECT_EQ(letters, QStringList{QStringLiteral("Q3=B")});
    // The chart type says 1, plain multicolour: the mark is kept in the answer table and not in
    // the question.
    EXPECT_EQ(session.sessionQuestions(3).chartType, 1);
    EXPECT_TRUE(chart->buttonEnabled(ChartButton::Previous));
    EXPECT_FALSE(chart->buttonEnabled(ChartButton::Next));
    EXPECT_EQ(chart->labels().percentCaptions[4], QStringLiteral("100 %"));
    // Other calls may be recorded as well, so these two are looked for without fixing their order.
    EXPECT_TRUE(calls.contains(QStringLiteral("closeStrip")));
    EXPECT_TRUE(calls.contains(QStringLiteral("topMost")));
}

TEST_F(ChartControllerTest, ActivationOfAnAnonymousQuestionClearsItsAnswerAndTheMouse)
{
    session.question(2).anonymous = -1;
    session.question(2).correctAnswer = 3;
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(2);
    visible = false;
    chart->activate();
    // The answer is cleared before visibility is looked at, so a hidden chart resets it too.
    EXPECT_EQ(session.sessionQuestions(2).correctAnswer, 0);
    EXPECT_EQ(chart->drawings(), 0); // hidden: nothing more

    visible = true;
    chart->activate();
    EXPECT_FALSE(chart->answerPicking());
}

TEST_F(ChartControllerTest, ActivationBeforeAnyQuestionDisablesBothSteps)
{
    // The counter holds the number of the next question, so 1 means that none has been asked yet.
    session.questionCounter = 1;
    for (ChartVariant variant : {ChartVariant::Results, ChartVariant::Compare}) {
        auto chart = make(variant);
        chart->testData();
        chart->activate();
        EXPECT_FALSE(chart->buttonEnabled(ChartButton::Previous));
        EXPECT_FALSE(chart->buttonEnabled(ChartButton::Next));
        // Without votes the captions must still be filled, not left empty.
        EXPECT_EQ(chart->labels().percentCaptions, (std::array<QString, 5>{
                                                       QStringLiteral("0 %"), QStringLiteral("0 %"), QStringLiteral("0 %"),
                                                       QStringLiteral("0 %"), QStringLiteral("0 %")}));
    }
}

TEST_F(ChartControllerTest, MarkingOneTitleMarksEveryQuestionOfThatTitle)
{
    session.question(3).title = QStringLiteral("  q1 ");
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(1);
    chart->testData();
    chart->highlightCorrectAnswer(4);
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Q1")), 5);
    EXPECT_EQ(letters, QStringList{QStringLiteral("Q1=E")});

    chart->setMyQuestion(3);
    chart->testData();
    // Question 3 was not marked itself. The search finds answer 5 under the title it shares with
    // question 1 and marks bar 4.
    chart->searchCorrectAnswer();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(4));
}

TEST_F(ChartControllerTest, SearchWithAnswerZeroReloadsWithoutAMark)
{
    correctAnswers.setCorrectAnswer(QStringLiteral("Q2"), 0);
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(2);
    chart->highlightCorrectAnswer(1);
    ASSERT_EQ(chart->drawnScheme(), ChartScheme::highlight(1));
    // The marking above has stored answer 2, so it is set back to 0 here. The chart keeps showing
    // the mark until the search runs.
    correctAnswers.setCorrectAnswer(QStringLiteral("Q2"), 0);

    chart->searchCorrectAnswer();
    // Answer 0 means that there is no mark, so the search has to take the painted one away by
    // loading the question again.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
    EXPECT_EQ(chart->labels().letterColors, allOf(ChartLabelColors::Plain));
}

TEST_F(ChartControllerTest, AFullTablePaintsTheMarkButStoresNothing)
{
    // Gives each slot a title of its own, so that no room is left for Q1.
    for (int slot = 0; slot < polling::CorrectAnswerTable::kSlots; ++slot)
        correctAnswers.setCorrectAnswer(QStringLiteral("Other %1").arg(slot), 1);
    auto chart = make(ChartVariant::Results);
    chart->setMyQuestion(1);
    chart->highlightCorrectAnswer(2);
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(2));
    // 0 is also what the table gives for a title it does not hold.
    EXPECT_EQ(correctAnswers.getCorrectAnswer(QStringLiteral("Q1")), 0);

    chart->testData();
    chart->searchCorrectAnswer();
    // The mark was only painted. Neither the table nor the chart type holds it, so loading the
    // question again loses it.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
}

TEST_F(ChartControllerTest, CompareWritesNothingAndShowsTheMarkOfAnAnonymousQuestionOnlyAtActivation)
{
    correctAnswers.setCorrectAnswer(QStringLiteral("Q3"), 5);
    session.question(3).anonymous = -1;
    session.question(3).correctAnswer = 5;
    // A copy taken before the chart exists, so that a write by Compare would show up in the
    // comparisons below.
    const polling::CorrectAnswerTable before = correctAnswers;
    auto chart = make(ChartVariant::Compare);
    chart->setMyQuestion(3);
    chart->testData();
    chart->activate();

    // Activation in Compare marks bar 4 from answer 5 although the question is anonymous; the
    // steps further down leave the mark out.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::highlight(4));
    EXPECT_EQ(chart->labels().letterColors, marked(4, ChartLabelColors::Picked));
    // Neither closeStrip nor topMost appears, which Results does call at activation.
    EXPECT_EQ(calls, QStringList{QStringLiteral("layout")});
    // Results would have set this to 0, as it does for an anonymous question.
    EXPECT_EQ(session.sessionQuestions(3).correctAnswer, 5);
    EXPECT_EQ(session.sessionQuestions(3).chartType, 1);
    EXPECT_EQ(correctAnswers.slots(), before.slots());
    EXPECT_TRUE(letters.isEmpty());

    // Going back to question 2 and forward again reaches question 3 by a step instead of an
    // activation.
    chart->previous();
    chart->next();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
    EXPECT_EQ(correctAnswers.slots(), before.slots());
}

TEST_F(ChartControllerTest, CompareSchemeForAnotherChartTypeDiffersBetweenActivationAndSteps)
{
    course.settings().pollingSession.chartTypeText = QStringLiteral("3");
    auto chart = make(ChartVariant::Compare);
    chart->setMyQuestion(1);
    chart->testData();
    chart->activate();
    // For the type "3" activation draws monochrome and a step draws multicolour. The two paths
    // choose the scheme separately, so a change to one must not carry over to the other.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::monochrome());
    chart->next();
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::multiColor());
}

TEST_F(ChartControllerTest, HiddenCompareKeepsItsColoursUntilActivation)
{
    visible = false;
    auto chart = make(ChartVariant::Compare);
    chart->resetForLoad();
    chart->setMyQuestion(2);
    chart->testData();
    // Loading a question while hidden updates the captions but not the colours, so the pale scheme
    // set by resetForLoad is still there.
    EXPECT_EQ(chart->drawnScheme(), ChartScheme::pale());
    EXPECT_EQ(chart->labels().percentCaptions[0], QStringLiteral("37 %"));
}

TEST_F(ChartControllerTest, OnlyThePicturesFirstDrawingIsThin)
{
    auto chart = make(ChartVariant::Results);
    chart->resetForLoad();
    // drawGraph does nothing while no values are set, so the flag has to be raised before a first
    // drawing can take place.
    chart->setDataIsSet(true);
    chart->drawGraph();
    // The flag is read after the call: it stays true through the first drawing and turns false
    // with the second.
    EXPECT_TRUE(chart->firstDrawing());
    chart->drawGraph();
    EXPECT_FALSE(chart->firstDrawing());
}

TEST_F(ChartControllerTest, NothingIsDrawnBeforeValuesAreSet)
{
    auto chart = make(ChartVariant::Results);
    chart->drawGraph();
    // The call must neither reach the drawing hook nor bring up the labels.
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(chart->labels().visible);
}

} // namespace
