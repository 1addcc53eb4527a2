/*
 * Drives one question dialog through its showings and checks what OK and Cancel leave behind in
 * the session model, the chart, the correct-answer table and the title list. The fixture shares
 * one title list with the dialog, so a test first fills the list, then opens the dialog, enters
 * title and answer and presses OK, and afterwards inspects that same list. OK moves the question
 * counter on, which makes a second showing in the same test the next question. The key filter
 * tests at the end call plain functions and need no session.
 */
#include "polling/session_window/QuestionEntry.h"

#include "polling/model/TimeOfDay.h"
#include "polling/session_window/QuestionText.h"
#include "tests/polling/session_window/DialogFixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

using polling::ChartButton;
using polling::QuestionEntry;
using polling::QuestionTitleList;

namespace {

// The session parts are a base class rather than members, so they are built before the dialog
// below, which takes them in its initializer.
class QuestionEntryTest : public ::testing::Test, protected dialogtest::SessionParts {
protected:
    // The title list filled from these file bytes.
    void fill(QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // A failed assertion leaves only this helper; the calling test goes on with whatever the
        // list then holds.
        ASSERT_TRUE(titles.fillQuestionCombo(buffer));
    }

    // One showing of the dialog: it opens, the instructor types the title (when given) and the
    // answer, and presses OK.
    void ask(const std::optional<QString>& typedTitle, const QString& answer)
    {
        entry.open();
        // No value keeps the preselected item, while an empty string counts as typing an empty
        // title, which OK inserts as an item of its own.
        if (typedTitle)
            entry.typeTitle(*typedTitle);
        // Set after the title, so the answer given by the test replaces whatever the dialog
        // suggested.
        entry.setAnswerText(answer);
        entry.ok();
    }

    // Must stay declared before the dialog: members are built in this order and destroyed in
    // reverse, and the dialog works on this very list.
    QuestionTitleList titles;
    QuestionEntry entry{{.clock = clock,
                         .logs = logs,
                         .parameters = parameters,
                         .course = config,
                         .model = model,
                         .correctAnswers = correctAnswers,
                         .chart = chart,
                         .satellite = satellite,
                         .titles = titles}};
};

// One answer text with two expected results, because the record and the table read the answer box
// by different rules. "b" gives 2 in both; "2" gives 2 in the record and nothing in the table.
struct AnswerRow {
    std::string name;
    const char* answer;
    int correctAnswer;             // of the question record
    std::optional<int> storedForTitle; // in the correct-answer table
};

class OkPatternTest : public QuestionEntryTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(OkPatternTest, TheAnswerBoxGivesTheRecordAndTheTitleTheirAnswers)
{
    fill("Photosynthesis\r\n");
    ask(std::nullopt, QString::fromLatin1(GetParam().answer));

    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, GetParam().correctAnswer);
    const auto stored = storedAnswer(QStringLiteral("Photosynthesis"));
    // Compared as an optional so that a title without a stored answer cannot pass for one stored
    // with the number 0.
    EXPECT_EQ(stored ? std::optional<int>(*stored) : std::nullopt, GetParam().storedForTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OkPatternTest,
    ::testing::Values(AnswerRow{"Capital", "B", 2, 2}, AnswerRow{"Small", "b", 2, 2},
                      // a digit counts for the record only
                      AnswerRow{"Digit", "2", 2, std::nullopt},
                      // a trailing blank defeats the patterns, not the trimmed letter
                      AnswerRow{"LetterAndBlank", "B ", 0, 2}, AnswerRow{"LeadingBlank", " c", 3, 3},
                      AnswerRow{"NoAnswer", "x", 0, std::nullopt}, AnswerRow{"Empty", "", 0, std::nullopt},
                      AnswerRow{"PastE", "F", 0, std::nullopt}, AnswerRow{"TwoOfAPattern", "Aa", 1, std::nullopt}),
    rowName<AnswerRow>);

TEST_F(QuestionEntryTest, OkSetsUpTheRecordTheChartAndTheNextTitle)
{
    config.settings().scoring.performanceAnyChoice = QStringLiteral("1");
    config.settings().scoring.performanceCorrectChoice = QStringLiteral("3");
    parameters.setParameter(QStringLiteral("ChartType"), QStringLiteral("2"));
    fill("  Cell walls,C\r\n");
    // The 65,000 milliseconds are 65 seconds, so the start time of 9:31:05 expected below means
    // the fixture's clock begins at 9:30:00.
    clock.advance(65'000);

    ask(std::nullopt, QStringLiteral("C"));

    const polling::SessionQuestionRecord& record = model.sessionQuestions(1);
    EXPECT_EQ(record.title, QStringLiteral("Cell walls"));
    EXPECT_EQ(record.chartType, 2);
    EXPECT_EQ(record.anonymous, 0);
    // The index is the number of the choice, 1 to 5 for A to E. Entries 0 and 6 belong to no
    // choice and earn nothing.
    EXPECT_EQ(record.answerPoints, (std::array<double, 7>{0, 1, 1, 3, 1, 1, 0})); // C earns 3, not 1 + 3
    EXPECT_EQ(record.startTime, polling::timeOfDayText(9 * 3600 + 31 * 60 + 5));
    EXPECT_EQ(chart.header, QStringLiteral("Cell walls"));
    EXPECT_EQ(chart.shownQuestion, 1);
    EXPECT_TRUE(chart.buttons[ChartButton::Previous]);
    EXPECT_FALSE(chart.buttons[ChartButton::Next]);
    EXPECT_EQ(model.questionCounter, 2);
    EXPECT_TRUE(entry.loginSucceeded());
    // After OK the dialog knows two titles: the question just asked, and the one offered for the
    // next showing. The only file title is used up, so the default item is offered, renamed from
    // "Question 1" to "Question 2".
    EXPECT_EQ(entry.questionTitle(), QStringLiteral("Cell walls"));
    EXPECT_EQ(entry.titleText(), QStringLiteral("Question 2"));
    EXPECT_EQ(titles.items().last().text, QStringLiteral("Question 2"));
}

TEST_F(QuestionEntryTest, AnAnonymousQuestionLocksTheAnswerAndStoresNoCorrectAnswer)
{
    satellite.anonymousQuestion = true;
    fill("Opinion poll,A\r\n");

    entry.open();
    EXPECT_FALSE(entry.answerEnabled());
    EXPECT_EQ(entry.answerText(), QString());
    entry.setAnswerText(QStringLiteral("A")); // what the window would refuse anyway
    entry.ok();

    // An anonymous question is marked -1, not 1; an ordinary one has 0. The correct answer stays 0
    // although both the file and the call above supplied "A".
    EXPECT_EQ(model.sessionQuestions(1).anonymous, -1);
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 0);
    EXPECT_FALSE(storedAnswer(QStringLiteral("Opinion poll")));
}

struct ChartTypeRow {
    std::string name;
    std::optional<const char*> parameter;
    int chartType;
};

class ChartTypeTest : public QuestionEntryTest, public ::testing::WithParamInterface<ChartTypeRow> {};

TEST_P(ChartTypeTest, TheRecordTakesTheParameterRoundedHalfToEven)
{
    if (GetParam().parameter)
        parameters.setParameter(QStringLiteral("ChartType"), QString::fromLatin1(*GetParam().parameter));
    // A value that neither the parameter nor the fallback of 1 produces, so the "TooLarge" row can
    // tell a skipped assignment from a default.
    model.question(1).chartType = 7;
    fill("");
    ask(std::nullopt, QString());
    EXPECT_EQ(model.sessionQuestions(1).chartType, GetParam().chartType);
}

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. A missing or non-numeric
// parameter gives 1.
INSTANTIATE_TEST_SUITE_P(Rows, ChartTypeTest,
                         ::testing::Values(ChartTypeRow{"Missing", std::nullopt, 1}, ChartTypeRow{"Two", "2", 2},
                                           ChartTypeRow{"Text", "bars", 1}, ChartTypeRow{"HalfDown", "2.5", 2},
                                           ChartTypeRow{"HalfUp", "3.5", 4},
                                           // too large for the record: that step is skipped
                                           ChartTypeRow{"TooLarge", "99999", 7}),
                         rowName<ChartTypeRow>);

TEST_F(QuestionEntryTest, ATypedTitleNeverReplacesTheAnswerOfAFileTitle)
{
    fill("First,A\r\nSecond,B\r\n");
    ask(std::nullopt, QStringLiteral("A"));              // question 1: "First" preselected
    ask(QStringLiteral("My own"), QStringLiteral("d")); // question 2: typed

    // Entries 1 and 2 belong to the file and 3 to "Question 1", so the typed title gets 4. Storing
    // by question number instead would overwrite entry 2, the answer of "Second".
    EXPECT_EQ(titles.answers().entry(2), (polling::QuestionAnswerEntry{"Second", "B"}));
    EXPECT_EQ(titles.answers().entry(4), (polling::QuestionAnswerEntry{"My own", "d"}));
    QStringList texts;
    for (const auto& item : titles.items())
        texts << item.text;
    // The typed title goes in after "First", the item last used, and the default item at the end
    // was renamed after both OKs.
    EXPECT_EQ(texts, (QStringList{"First", "My own", "Second", "Question 3"}));
    EXPECT_EQ(storedAnswer(QStringLiteral("My own")), 4);

    // The next showing goes on with the file's next title and its own answer.
    entry.open();
    EXPECT_EQ(entry.titleText(), QStringLiteral("Second"));
    EXPECT_EQ(entry.answerText(), QStringLiteral("B"));
}

TEST_F(QuestionEntryTest, CancelChangesNothingOfTheSession)
{
    fill("First,A\r\n");
    entry.open();
    entry.cancel();
    EXPECT_FALSE(entry.loginSucceeded());
    EXPECT_EQ(model.questionCounter, 1);
    // Comparing with a default record covers the whole record, not just the title.
    EXPECT_EQ(model.sessionQuestions(1), polling::SessionQuestionRecord{});
    EXPECT_TRUE(chart.calls.isEmpty());
}

TEST_F(QuestionEntryTest, AnEmptyTitleIsRecordedAndInsertedButStoresNoAnswer)
{
    fill("");
    // An empty typed title, unlike no title, replaces the preselected "Question 1".
    ask(QString(), QStringLiteral("A"));
    EXPECT_EQ(model.sessionQuestions(1).title, QString());
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 1);
    EXPECT_EQ(titles.items().first().text, QString());
    // The correct-answer table is keyed by title, so without one there is nothing to store, even
    // though the record gets its answer 1.
    EXPECT_TRUE(correctAnswers.slots().first().title.isEmpty());
}

TEST_F(QuestionEntryTest, OkTracesItsStepsAboveLevelEight)
{
    logs.setDiagnosticLevel(9);
    fill("");
    ask(std::nullopt, QString());
    // The closing 1 of the first two lines and 2 of the last two match the question counter before
    // and after OK, so the order of the steps shows in the text.
    EXPECT_EQ(debugLines(), (QStringList{"frmNewQuestion:Question OK clicked:1", "frmNewQuestion:GraphHeader Set1",
                                         "frmNewQuestion: Combo box set2", "frmNewQuestion:Hiding form2"}));
}

TEST_F(QuestionEntryTest, ChoosingAnItemFillsItsAnswer)
{
    fill("First,A\r\nSecond,b\r\n");
    entry.open();
    entry.chooseItem(1);
    EXPECT_EQ(entry.answerText(), QStringLiteral("b"));
    EXPECT_EQ(entry.selectedIndex(), 1);
    // An index past the end is ignored, leaving the answer of the earlier choice in the box.
    entry.chooseItem(7); // outside the list
    EXPECT_EQ(entry.answerText(), QStringLiteral("b"));
    // Typing clears the selection even when the text equals an item, so a typed "Second" is not
    // taken for the file's "Second".
    entry.typeTitle(QStringLiteral("Second"));
    EXPECT_EQ(entry.selectedIndex(), -1);
}

struct KeyRow {
    std::string name;
    int key;
    int titleLength;
    bool accepted;
};

class TitleKeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(TitleKeyTest, RefusesTypingPastThirtyCharacters)
{
    // The three trailing blanks must not count: with 29 letters the title is already 32 characters
    // long, and a further key is still accepted.
    const QString title = QString(GetParam().titleLength, u'x') + QStringLiteral("   ");
    EXPECT_EQ(QuestionEntry::acceptsTitleKey(GetParam().key, title), GetParam().accepted);
}

// At 30 characters a letter or a blank is refused, while Backspace (8), Tab (9) and Enter (13)
// still pass, so a full title can be shortened or left.
INSTANTIATE_TEST_SUITE_P(Rows, TitleKeyTest,
                         ::testing::Values(KeyRow{"Short", 'a', 29, true}, KeyRow{"Full", 'a', 30, false},
                                           KeyRow{"FullBackspace", 8, 30, true}, KeyRow{"FullEnter", 13, 30, true},
                                           KeyRow{"FullTab", 9, 31, true}, KeyRow{"FullBlank", ' ', 30, false}),
                         rowName<KeyRow>);

TEST(AnswerKeyTest, TakesTheLettersAToEAndBackspaceAndEnter)
{
    QString accepted;
    // Walks the ASCII codes upwards from 1, so the expected string is in code order: Backspace,
    // Enter, capitals, small letters. Tab and the digits are refused.
    for (int key = 1; key < 128; ++key) {
        if (polling::isAnswerKey(key))
            accepted += QChar(key);
    }
    EXPECT_EQ(accepted, QStringLiteral("\b\rABCDEabcde"));
}

} // namespace
