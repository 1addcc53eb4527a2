/*
 * Opens the question dialog as a poll start does and checks what it offers, what it accepts and
 * what it leaves behind in the session. Opening it blocks until it is closed, so a test first
 * registers a callback that works the open dialog and ends with a click, then makes the call and
 * reads the result. What carries over from one question to the next is the title list with its
 * answer entries and the model's question counter. Tests therefore write the question file first,
 * fill the combo box from it, and only then ask.
 */
#include "polling/session_window/widgets/QuestionDialog.h"

#include "tests/polling/session_window/widgets/PollDialogsFixture.h"
#include "tests/support/TitleBar.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {


// The boxes are looked up afresh at each use, since the dialog exists only while it is loaded. The
// lookups go through the dialog's pointer, so they need a loaded dialog.
class QuestionDialogTest : public ::testing::Test, protected dialogtest::PollDialogsParts {
protected:
    [[nodiscard]] polling::QuestionDialog* dialog() const { return dialogs.questionDialog(); }
    [[nodiscard]] QComboBox* titleBox() const { return dialog()->findChild<QComboBox*>(QStringLiteral("Combo1")); }
    [[nodiscard]] QLineEdit* answerBox() const { return dialog()->findChild<QLineEdit*>(QStringLiteral("txtPassword")); }
    void clickButton(const char* button) const
    {
        click(dialog()->findChild<QPushButton*>(QString::fromLatin1(button)));
    }

    // One question through the dialog: what it showed when it opened, and whether OK closed it.
    struct Shown {
        QString title;
        QString answer;
        bool ok = false;
    };
    Shown ask(const std::function<void()>& whileOpen = {}, const char* button = "CmdOK")
    {
        Shown shown;
        // Capturing the locals by reference works because the callback runs before
        // showQuestionDialog returns.
        onceWhenShown([&] {
            // Read before whileOpen runs, so the result holds what the dialog offered and not what
            // the test typed.
            shown.title = titleBox()->currentText();
            shown.answer = answerBox()->text();
            // Calling an empty std::function throws, and most callers that only want the title
            // pass none.
            if (whileOpen)
                whileOpen();
            // Ends the modal showing; without it the call below would not return.
            clickButton(button);
        });
        shown.ok = dialogs.showQuestionDialog();
        return shown;
    }
};

TEST_F(QuestionDialogTest, OpensUnderTheBarWithTheFileQuestionsInOrder)
{
    writeQuestionList("Photosynthesis,b\r\nCell walls\r\n");
    dialogs.loadQuestionList();
    dialogs.fillQuestionCombo();
    // Left, top, width and height in twips. The lower edge is 300 + 600 = 900, and at 15 twips to
    // the pixel the dialog opens at 60; its left edge is 0 although the bar starts at 2000.
    bar = {2000, 300, 9000, 600};

    onceWhenShown([&] {
        EXPECT_TRUE(dialogs.questionDialogVisible());
        testsupport::expectTitleBar(*dialog(), testsupport::Bar::None, testsupport::Border::Fixed);
        EXPECT_EQ(dialog()->pos(), QPoint(0, 60)); // 900 twips
        EXPECT_EQ(dialog()->size(), QSize(258, 89));
        // The offered title is selected, so typing replaces it.
        EXPECT_EQ(titleBox()->lineEdit()->selectedText(), QStringLiteral("Photosynthesis"));
        testsupport::saveRender(*dialog(), QStringLiteral("question-dialog.png"));
        clickButton("CmdOK");
    });
    EXPECT_TRUE(dialogs.showQuestionDialog());
    EXPECT_FALSE(dialogs.questionDialogVisible());
    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Photosynthesis"));
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 2);

    QStringList titles;
    // Question 1 has used the first title, so the second comes next. After that the file has none
    // left and the default titles carry the number of the question asked, 3 and then 4.
    for (int i = 0; i < 3; ++i)
        titles << ask().title;
    EXPECT_EQ(titles, (QStringList{"Cell walls", "Question 3", "Question 4"}));
    // There was room below the bar, so it was not moved.
    EXPECT_TRUE(barTops.isEmpty());
    EXPECT_EQ(dialogs.questionTitle(), QStringLiteral("Question 4"));
}

struct TypedRow {
    std::string name;
    const char* keys;
    const char* boxHolds;
    // Stays 0 when the box holds no letter.
    int correctAnswer;
};

// WithParamInterface adds just the parameter, as the fixture already derives from Test and
// TestWithParam would bring in a second one.
class AnswerTypingTest : public QuestionDialogTest, public ::testing::WithParamInterface<TypedRow> {};

TEST_P(AnswerTypingTest, TheAnswerBoxTakesOneLetterAToE)
{
    dialogs.fillQuestionCombo();
    const Shown shown = ask([&] {
        answerBox()->clear();
        type(answerBox(), QString::fromLatin1(GetParam().keys));
        EXPECT_EQ(answerBox()->text(), QString::fromLatin1(GetParam().boxHolds));
        // The letter is masked on the screen, while text() still gives the real one.
        EXPECT_EQ(answerBox()->displayText(), QString(answerBox()->text().size(), u'*'));
    });
    EXPECT_TRUE(shown.ok);
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, GetParam().correctAnswer);
}

// A refused key does not use up the one place: in "xd" the x is dropped and the d gives 4. In "ab"
// the a fills the box, so the b is dropped and the answer is 1.
INSTANTIATE_TEST_SUITE_P(Rows, AnswerTypingTest,
                         ::testing::Values(TypedRow{"Small", "c", "c", 3}, TypedRow{"Capital", "E", "E", 5},
                                           TypedRow{"PastE", "F", "", 0}, TypedRow{"Digit", "2", "", 0},
                                           TypedRow{"OnlyOne", "ab", "a", 1}, TypedRow{"RefusedThenTaken", "xd", "d", 4}),
                         rowName<TypedRow>);

TEST_F(QuestionDialogTest, ATypedTitleStopsAtThirtyCharactersAndGoesAfterTheLastUsedItem)
{
    writeQuestionList("First,A\r\nSecond,B\r\n");
    dialogs.fillQuestionCombo();
    (void)ask();
    const Shown shown = ask([&] {
        titleBox()->lineEdit()->clear();
        // Five characters more than the title may have; the surplus is dropped.
        type(titleBox()->lineEdit(), QString(35, u'z'));
        EXPECT_EQ(titleBox()->currentText().size(), 30);
        answerBox()->clear();
        type(answerBox(), QStringLiteral("e"));
    });
    EXPECT_EQ(shown.title, QStringLiteral("Second"));
    EXPECT_EQ(model.sessionQuestions(2).title, QString(30, u'z'));
    // Question 1 used item 0, so the typed title goes in at item 1 and pushes Second down. Items
    // move in this way, but answer entries keep their numbers.
    EXPECT_EQ(dialogs.titleList().items().at(1).text, QString(30, u'z'));
    // The file's second title keeps its answer; the typed one took the next free entry.
    EXPECT_EQ(dialogs.titleList().answers().entry(2).answerText, QStringLiteral("B"));
    EXPECT_EQ(dialogs.titleList().answers().entry(4).answerText, QStringLiteral("e"));
    // Second was offered but not used, so it is offered again.
    EXPECT_EQ(ask().title, QStringLiteral("Second"));
}

TEST_F(QuestionDialogTest, ChoosingATitleFromTheListFillsItsAnswer)
{
    writeQuestionList("First,A\r\nSecond,B\r\n");
    dialogs.fillQuestionCombo();
    (void)ask([&] {
        titleBox()->setCurrentIndex(1);
        // Qt sends activated only when a user makes the choice, so setting the index in code has
        // to be followed by sending it by hand.
        Q_EMIT titleBox()->activated(1);
        EXPECT_EQ(answerBox()->text(), QStringLiteral("B"));
    });
    EXPECT_EQ(model.sessionQuestions(1).title, QStringLiteral("Second"));
    EXPECT_EQ(model.sessionQuestions(1).correctAnswer, 2);
}

TEST_F(QuestionDialogTest, CancelStartsNothingAndTheCloseRequestIsIgnored)
{
    dialogs.fillQuestionCombo();
    const Shown shown = ask(
        [&] {
            // close() gives false when the window refuses the close event, so only the buttons end
            // the dialog.
            EXPECT_FALSE(dialog()->close());
            EXPECT_TRUE(dialog()->isVisible());
        },
        "CmdCancel");
    EXPECT_FALSE(shown.ok);
    EXPECT_EQ(model.questionCounter, 1);
    EXPECT_EQ(ask().title, QStringLiteral("Question 1"));
}

TEST_F(QuestionDialogTest, TheInstructorRemotesOkConfirmsTheOpenDialog)
{
    dialogs.fillQuestionCombo();
    // Goes through the call for the remote instead of a click, and must end the showing just the
    // same.
    onceWhenShown([&] { dialogs.pressQuestionDialogOk(); });
    EXPECT_TRUE(dialogs.showQuestionDialog());
    EXPECT_EQ(model.questionCounter, 2);
}

TEST_F(QuestionDialogTest, AnAnonymousQuestionShowsTheAnswerBoxEmptyAndDisabled)
{
    writeQuestionList("First,A\r\n");
    dialogs.fillQuestionCombo();
    // Set before the dialog opens; the file's answer A is then held back from the box.
    satellite.anonymousQuestion = true;
    const Shown shown = ask([&] { EXPECT_FALSE(answerBox()->isEnabled()); });
    EXPECT_EQ(shown.answer, QString());
    // The flag is stored as -1, so comparing it with 1 would miss it.
    EXPECT_EQ(model.sessionQuestions(1).anonymous, -1);
}

TEST_F(QuestionDialogTest, TheBarMovesUpWhenTheDialogWouldLeaveTheScreen)
{
    dialogs.fillQuestionCombo();
    // Only 11520 - 11100 = 420 twips, or 28 pixels, are left below the bar, too few for a dialog
    // 89 pixels high.
    bar = {0, 10500, 9000, 600}; // the screen is 11520 twips high
    onceWhenShown([&] {
        EXPECT_EQ(dialog()->pos(), QPoint(0, 611)); // 8565 + 600 twips
        clickButton("CmdOK");
    });
    EXPECT_TRUE(dialogs.showQuestionDialog());
    // Exactly one move was made. With the bar's top at 8565 the dialog starts at 9165 twips, which
    // is pixel 611.
    EXPECT_EQ(barTops, QList<int>{8565});
}

TEST_F(QuestionDialogTest, LoadsOnceAndStaysLoadedBetweenQuestions)
{
    // Setting a value is enough to load the dialog, without showing it.
    dialogs.setCaptureScreen(false);
    EXPECT_FALSE(dialogs.captureScreen());
    EXPECT_EQ(loadedWindows.names(), QStringList{QStringLiteral("frmNewQuestion")});
    dialogs.fillQuestionCombo();
    (void)ask();
    EXPECT_EQ(loadedWindows.names(), QStringList{QStringLiteral("frmNewQuestion")});
    loadedWindows.unloadAll({});
    EXPECT_EQ(dialogs.questionDialog(), nullptr);
}

TEST_F(QuestionDialogTest, TheDefaultTitleFollowsAQuestionSetUpWithoutTheDialog)
{
    dialogs.fillQuestionCombo();
    dialogs.setQuestionDialogLastTitle(QStringLiteral("Question 1"));
    // Stands for a question that was set up elsewhere: the counter moves on while the box still
    // shows the old title. The default is worked out again when the dialog opens.
    model.questionCounter = 2;
    EXPECT_EQ(titleBox()->currentText(), QStringLiteral("Question 1"));
    EXPECT_EQ(ask().title, QStringLiteral("Question 2"));
}

// ---- a broken QuestionList.csv ----

struct BrokenRow {
    std::string name;
    // Puts the broken file in the course folder and so must run before the list is loaded.
    std::function<void(const testsupport::TempCourse&)> make;
    QStringList titles;
};

class BrokenQuestionListTest : public QuestionDialogTest, public ::testing::WithParamInterface<BrokenRow> {};

TEST_P(BrokenQuestionListTest, TheSessionStartsWithWhatCouldBeReadAndQuestionOneLast)
{
    GetParam().make(course);
    dialogs.loadQuestionList();
    dialogs.fillQuestionCombo();
    QStringList titles;
    for (const auto& item : dialogs.titleList().items())
        titles << item.text;
    EXPECT_EQ(titles, GetParam().titles);
    EXPECT_TRUE(ask().ok);
    // The first title that could be read is offered first, and OK takes it for question 1.
    EXPECT_EQ(model.sessionQuestions(1).title, GetParam().titles.first());
}

// An unclosed quote spoils only its own line, whose commas become part of the title. Titles that
// are blank or one character long are dropped, and a folder in the file's place gives an empty
// list, leaving just the default title.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenQuestionListTest,
    ::testing::Values(
        BrokenRow{"AFolder",
                  [](const testsupport::TempCourse& c) { ASSERT_TRUE(QDir(c.folder()).mkdir("QuestionList.csv")); },
                  {"Question 1"}},
        BrokenRow{"OpenQuote",
                  [](const testsupport::TempCourse& c) { c.write("QuestionList.csv", "\"Half, open,A\r\nNext,B\r\n"); },
                  {"Half, open,A", "Next", "Question 1"}},
        BrokenRow{"NulAndBinary",
                  [](const testsupport::TempCourse& c) {
                      // The length is given because the text holds NUL bytes, at the first of
                      // which it would otherwise end: 10 bytes for the first line and 8 for the
                      // second.
                      c.write("QuestionList.csv", QByteArray("Ok one,C\r\n\0\0\xff\xfe,\x01\r\n", 18));
                  },
                  {"Ok one", QString::fromLatin1(QByteArray("\0\0\xff\xfe", 4)), "Question 1"}},
        BrokenRow{"OnlyShortTitles", [](const testsupport::TempCourse& c) { c.write("QuestionList.csv", "a\r\n ,\r\n\r\n"); },
                  {"Question 1"}}),
    rowName<BrokenRow>);

} // namespace
