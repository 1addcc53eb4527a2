/*
 * Exercises the title list by itself, without the dialog: which item is preselected for a
 * question, what OK changes in the list, and how the answer entries are handed out. Preselection
 * starts from the item last used, which recordOk updates, so the tests call the two in turn and
 * raise the question counter themselves. OK also renames the default item at the end to the next
 * question's number. The remaining tests cover the answer table and the small functions that trim
 * a text and turn an answer into a number.
 */
#include "polling/session_window/QuestionText.h"
#include "polling/session_window/QuestionTitleList.h"
#include "tests/support/NamedRows.h"

#include <QBuffer>

#include <gtest/gtest.h>

using polling::QuestionAnswerEntry;
using polling::QuestionTitleList;

namespace {


// The list is returned by value after the reading is done, so it does not need the local buffer
// any more.
QuestionTitleList listOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QuestionTitleList list;
    (void)list.fillQuestionCombo(buffer);
    return list;
}

QStringList texts(const QuestionTitleList& list)
{
    QStringList out;
    for (const auto& item : list.items())
        out << item.text;
    return out;
}

// One question as the dialog runs it: opens, the instructor keeps the preselected item, OK.
int askPreselected(QuestionTitleList& list, int& questionCounter)
{
    const int selected = list.preselect(questionCounter);
    // Passes on the item's own text and suggested answer, as for an instructor who changes
    // nothing. The list does not keep the counter, so it has to be raised here, after the OK.
    list.recordOk(selected, list.items().at(selected).text, list.answerFor(selected).value_or(QString()),
                  questionCounter);
    ++questionCounter;
    return selected;
}

// ---- preselection ----

TEST(PreselectTest, TheFileQuestionsComeInOrderThenTheNumberedDefault)
{
    QuestionTitleList list = listOf("One,A\r\nTwo,B\r\nThree,C\r\n");
    int counter = 1;
    QStringList asked;
    for (int i = 0; i < 5; ++i)
        asked << list.items().at(askPreselected(list, counter)).text;
    // recordOk renamed the default item after each OK, so read the titles asked at the time.
    EXPECT_EQ(asked.mid(0, 3), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    // Questions 4 and 5 both used the default item, which was renamed each time and not
    // duplicated, so four items remain after five questions.
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                        QStringLiteral("Question 6")}));
    EXPECT_EQ(counter, 6);
}

TEST(PreselectTest, WithoutAFileTheDefaultItemIsChosenEveryTime)
{
    QuestionTitleList list;
    (void)list.fillQuestionCombo(QString());
    int counter = 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(askPreselected(list, counter), 0);
    // The single item is renamed from "Question 1" to "Question 4" by three OKs and stays at index
    // 0.
    EXPECT_EQ(texts(list), QStringList{QStringLiteral("Question 4")});
}

struct PreselectRow {
    const char* name;
    QStringList items; // the last is the default item
    // Index of the last item to be marked as used, or -1 when no question was asked yet.
    int lastUsed;
    int questionCounter;
    int selected;
    // The titles after preselecting, which show whether a numbered title was added.
    QStringList after;
};

class PreselectRowTest : public ::testing::TestWithParam<PreselectRow> {};

TEST_P(PreselectRowTest, ChoosesOneItem)
{
    const PreselectRow& row = GetParam();
    QByteArray bytes;
    // Stops before the last item, because the list makes its default item itself; only its text is
    // set below.
    for (qsizetype i = 0; i + 1 < row.items.size(); ++i)
        bytes += row.items.at(i).toLatin1() + "\r\n";
    QuestionTitleList list = listOf(bytes);
    list.setLastTitle(row.items.last());
    // Marks the items up to lastUsed as used, in order, through the same call that OK makes.
    for (int i = 0; i <= row.lastUsed; ++i)
        (void)list.recordOk(i, list.items().at(i).text, QString(), i + 1);
    // Needed a second time, because each recordOk above renamed the default item. With lastUsed 1
    // it would read "Question 3" instead of the row's text.
    list.setLastTitle(row.items.last());
    EXPECT_EQ(list.preselect(row.questionCounter), row.selected);
    EXPECT_EQ(texts(list), row.after);
}

// Turns the literals into a QStringList, which keeps the rows below readable.
QStringList l(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

// Where the item after the one last used is the default item, its text has to match the counter.
// With counter 5 and "Question 2" it does not, so "Question 5" is added at index 2. "question 2 "
// does match for counter 2, since case and the outer blank are ignored, and nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Rows, PreselectRowTest,
    ::testing::Values(
        PreselectRow{"TheFirstFileTitleAtTheStart", l({"One", "Two", "Question 1"}), -1, 1, 0,
                     l({"One", "Two", "Question 1"})},
        PreselectRow{"TheItemAfterTheOneLastUsed", l({"One", "Two", "Question 2"}), 0, 2, 1,
                     l({"One", "Two", "Question 2"})},
        PreselectRow{"AfterTheLastFileTitleTheDefaultItem", l({"One", "Two", "Question 3"}), 1, 3, 2,
                     l({"One", "Two", "Question 3"})},
        PreselectRow{"AShorterListFindsTheNumberedTitle", l({"One", "Question 3"}), 0, 3, 1, l({"One", "Question 3"})},
        PreselectRow{"AShorterListAddsAMissingNumberedTitle", l({"One", "Question 2"}), 0, 5, 2,
                     l({"One", "Question 2", "Question 5"})},
        PreselectRow{"TheNumberedTitleIsFoundWithoutCase", l({"One", "Two", "question 2 "}), 1, 2, 2,
                     l({"One", "Two", "question 2 "})}),
    rowName<PreselectRow>);

TEST(PreselectTest, ABlankItemIsPassedForTheNumberedTitle)
{
    QuestionTitleList list = listOf("One,A\r\nTwo,B\r\n");
    // OKs with empty typed titles list empty items after the item last used.
    (void)list.recordOk(-1, QString(), QString(), 1);
    (void)list.recordOk(-1, QString(), QString(), 2);
    (void)list.recordOk(0, QString(), QString(), 3);
    // The first two OKs put empty items at 0 and 1; the third chose item 0 and so moved the item
    // last used back to 0.
    ASSERT_EQ(texts(list), (QStringList{QString(), QString(), QStringLiteral("One"), QStringLiteral("Two"),
                                        QStringLiteral("Question 4")}));
    // The item after the one last used is the blank at 1. Preselection then goes to "Question 4"
    // at the end, not on to "One", and adds nothing.
    EXPECT_EQ(list.preselect(4), 4);
    EXPECT_EQ(list.items().size(), 5);
}

// Builds the same text that the list gives its default item, so that the comparisons below hold.
QString numbered(int question)
{
    return QStringLiteral("Question ") + QString::number(question);
}

// A question set up without the dialog (the setting off, or the on-the-fly window up) leaves its
// own number on the default item; the dialog then adds the next number after it, and a title
// typed for that next question goes before both. The item after the one last used is then the
// earlier question's number, which the next question must not be offered.
TEST(PreselectTest, ANumberedTitleLeftByAnEarlierQuestionIsNotOfferedForTheNext)
{
    // Without a file the list ends as "Pulleys", "Question 1", "Question 3"; with one it is "One",
    // "Pulleys", "Question 2", "Question 4". In both the item after "Pulleys" carries an old
    // number.
    for (const QByteArray& file : {QByteArray(), QByteArray("One,A\r\n")}) {
        SCOPED_TRACE(file.constData());
        QuestionTitleList list = listOf(file);
        int counter = 1;
        if (!file.isEmpty())
            askPreselected(list, counter); // "One" as question 1
        // Stands for the question set up without the dialog: the default item takes its number,
        // but no item is marked as used.
        list.setLastTitle(numbered(counter));
        ++counter;
        const int offered = list.preselect(counter);
        // The default item still has the earlier number, so preselecting has to add an item with
        // the current one.
        ASSERT_EQ(list.items().at(offered).text, numbered(counter));
        (void)list.recordOk(-1, QStringLiteral("Pulleys"), QString(), counter);
        ++counter;

        const int third = list.preselect(counter);
        EXPECT_EQ(list.items().at(third).text, numbered(counter));
        EXPECT_EQ(list.answerFor(third), QString());
        // The title offered must be the default item at the end, not a further one added behind
        // it.
        EXPECT_EQ(third, list.items().size() - 1);
    }
}

// ---- OK's upkeep and the answers of typed titles ----

TEST(RecordOkTest, ATypedTitleGoesAfterTheItemLastUsedWithItsAnswerInTheNextFreeEntry)
{
    QuestionTitleList list = listOf("One,A\r\nTwo,B\r\nThree,C\r\n");
    (void)list.recordOk(0, QStringLiteral("One"), QStringLiteral("A"), 1);
    // The return value is the default item's new text, one number past the question just recorded.
    const QString next = list.recordOk(-1, QStringLiteral("Typed"), QStringLiteral(" d"), 2);
    EXPECT_EQ(next, QStringLiteral("Question 3"));
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("One"), QStringLiteral("Typed"), QStringLiteral("Two"),
                                        QStringLiteral("Three"), QStringLiteral("Question 3")}));
    EXPECT_EQ(list.lastTitleListIndex(), 1);
    // Entries 1-3 the file's, 4 "Question 1", 5 the typed title, its answer untrimmed.
    EXPECT_EQ(list.items().at(1).entry, 5);
    EXPECT_EQ(list.answers().entry(5), (QuestionAnswerEntry{QStringLiteral("Typed"), QStringLiteral(" d")}));
    // The file's second answer is untouched although the typed title was question 2.
    EXPECT_EQ(list.answers().entry(2), (QuestionAnswerEntry{QStringLiteral("Two"), QStringLiteral("B")}));
    // The typed title at index 1 is now the item last used, so the file goes on with "Two" at
    // index 2 and no file title is lost.
    EXPECT_EQ(list.preselect(3), 2);
}

// If the default item at index 2 counted as last used, "Two" would be passed over for the next
// question.
TEST(RecordOkTest, ChoosingTheDefaultItemLeavesTheItemLastUsed)
{
    QuestionTitleList list = listOf("One,A\r\nTwo,B\r\n");
    (void)list.recordOk(0, QStringLiteral("One"), QString(), 1);
    (void)list.recordOk(2, QStringLiteral("Question 2"), QString(), 2);
    EXPECT_EQ(list.lastTitleListIndex(), 0);
    EXPECT_EQ(list.items().last().text, QStringLiteral("Question 3"));
}

TEST(QuestionAnswerTableTest, OnTheFlyTitlesTakeTheNextFreeEntriesUntilEntry99)
{
    QuestionTitleList list = listOf("One,A\r\n");
    auto& answers = list.answers();
    // Entry 1 holds "One" and entry 2 "Question 1", so the first free entry is 3.
    EXPECT_EQ(answers.append(QStringLiteral("Fly 1"), QStringLiteral("C")), 3);
    int last = 3;
    // Far more than fit: entries 4 to 99 take 96 of these titles, and append returns 0 for the
    // rest, which is why only other results are remembered.
    for (int i = 0; i < 200; ++i) {
        const int entry = answers.append(QStringLiteral("Fly"), QStringLiteral("D"));
        if (entry != 0)
            last = entry;
    }
    EXPECT_EQ(last, 99);
    EXPECT_EQ(answers.entry(1), (QuestionAnswerEntry{QStringLiteral("One"), QStringLiteral("A")}));
    // Reading past the table gives an empty entry.
    EXPECT_EQ(answers.entry(100), QuestionAnswerEntry{});
}

// Titles are compared without outer blanks and case, so "gravity " reaches both "Gravity" in entry
// 1 and " GRAVITY" in entry 4, which follows "Question 1" in entry 3.
TEST(QuestionAnswerTableTest, TheChartsLetterReachesEveryEntryOfItsTitleButNeverEntryZero)
{
    QuestionTitleList list = listOf("Gravity,c\r\nOther,B\r\n");
    (void)list.answers().append(QStringLiteral(" GRAVITY"), QString());
    list.answers().setQuestionAnswerLetter(QStringLiteral("gravity "), QStringLiteral("E"));
    EXPECT_EQ(list.answers().entry(1).answerText, QStringLiteral("E"));
    EXPECT_EQ(list.answers().entry(4).answerText, QStringLiteral("E"));
    EXPECT_EQ(list.answers().entry(2).answerText, QStringLiteral("B"));
    // An empty title would match the empty entry 0. A letter stored there would be suggested for
    // the default item, which points at that entry.
    list.answers().setQuestionAnswerLetter(QString(), QStringLiteral("A"));
    EXPECT_EQ(list.answers().entry(0), QuestionAnswerEntry{});
}

TEST(AnswerForTest, AnItemOutsideTheListLeavesTheBoxAlone)
{
    QuestionTitleList list = listOf("One,A\r\n");
    // No value means that the answer box keeps its text, while an empty string means that it is
    // cleared. Of the two items here only indexes 0 and 1 exist.
    EXPECT_EQ(list.answerFor(-1), std::nullopt);
    EXPECT_EQ(list.answerFor(2), std::nullopt);
    EXPECT_EQ(list.answerFor(1), QString()); // the default item points at entry 0
}

// ---- the texts of the dialog ----

struct TrimRow {
    const char* name;
    const char* text;
    const char* expected;
};

class TrimLeadingBlanksTest : public ::testing::TestWithParam<TrimRow> {};

// The text is trimmed in place and at least one character is left, so four blanks shrink to one
// and not to an empty string.
TEST_P(TrimLeadingBlanksTest, KeepsTheLastCharacter)
{
    QString text = QString::fromLatin1(GetParam().text);
    polling::trimLeadingBlanks(text);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().expected));
}

// Only the space counts as a blank: a leading tab stays, and so do trailing spaces.
INSTANTIATE_TEST_SUITE_P(Rows, TrimLeadingBlanksTest,
                         ::testing::Values(TrimRow{"Empty", "", ""}, TrimRow{"OneBlank", " ", " "},
                                           TrimRow{"BlanksOnly", "    ", " "}, TrimRow{"Leading", "  ab ", "ab "},
                                           TrimRow{"OnlyBlanksCount", "\tab", "\tab"}, TrimRow{"None", "ab", "ab"}),
                         rowName<TrimRow>);

struct PatternRow {
    const char* name;
    const char* answer;
    int expected;
};

class CorrectAnswerNumberTest : public ::testing::TestWithParam<PatternRow> {};

TEST_P(CorrectAnswerNumberTest, ReadsThePatterns)
{
    EXPECT_EQ(polling::correctAnswerNumber(QString::fromLatin1(GetParam().answer)), GetParam().expected);
}

// Leading blanks are dropped, so "  D" gives 4, but a trailing one stays and makes "E " unknown.
// An answer may be a longer piece of one pattern, as "Aa" gives 1, and whatever fits none gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, CorrectAnswerNumberTest,
    ::testing::Values(PatternRow{"UpperA", "A", 1}, PatternRow{"LowerB", "b", 2}, PatternRow{"DigitThree", "3", 3},
                      PatternRow{"LeadingBlanksGo", "  D", 4}, PatternRow{"UpperE", "E", 5},
                      PatternRow{"Empty", "", 0}, PatternRow{"X", "x", 0}, PatternRow{"CapitalX", "X", 0},
                      PatternRow{"ATrailingBlankFindsNothing", "E ", 0}, PatternRow{"TwoCharactersOfOnePattern", "Aa", 1},
                      PatternRow{"NotFromTheFirstCharacter", "xB", 0}, PatternRow{"Six", "6", 0},
                      PatternRow{"F", "F", 0}),
    rowName<PatternRow>);

} // namespace
