/*
 * Checks how a fixed set of slots stores one answer per question title. Titles are compared
 * trimmed and without regard to case, and the spelling stored first is kept. An answer of 0 stands
 * both for an unknown title and for a cleared mark. Each test builds its own table, so no state
 * passes between them.
 */
#include "polling/session_records/CorrectAnswerTable.h"

#include <gtest/gtest.h>

using polling::CorrectAnswerTable;

TEST(CorrectAnswerTable, ATitleInAnotherCaseOrWithBlanksIsTheSameTitle)
{
    CorrectAnswerTable table;
    table.setCorrectAnswer(QStringLiteral("Question 1"), 2);
    table.setCorrectAnswer(QStringLiteral("  QUESTION 1 "), 4);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("question 1")), 4);
    EXPECT_EQ(table.slots()[0], (CorrectAnswerTable::Slot{QStringLiteral("Question 1"), 4}));
    EXPECT_TRUE(table.slots()[1].title.isEmpty());
}

TEST(CorrectAnswerTable, AnUnknownTitleHasNoAnswer)
{
    CorrectAnswerTable table;
    table.setCorrectAnswer(QStringLiteral("Q1"), 3);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("Q2")), 0);
}

TEST(CorrectAnswerTable, ClearingAMarkStoresNone)
{
    CorrectAnswerTable table;
    table.setCorrectAnswer(QStringLiteral("Q1"), 5);
    table.setCorrectAnswer(QStringLiteral("q1"), 0);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("Q1")), 0);
    // Clearing a mark keeps the slot's title and changes just its answer.
    EXPECT_EQ(table.slots()[0].title, QStringLiteral("Q1"));
}

TEST(CorrectAnswerTable, ABlankTitleHoldsTheFirstFreeSlotUntilANewTitleTakesIt)
{
    CorrectAnswerTable table;
    table.setCorrectAnswer(QStringLiteral("Q1"), 1);
    // A blank title matches the empty title of a free slot, so the 3 lands in slot 1, right after
    // Q1.
    table.setCorrectAnswer(QStringLiteral("   "), 3);
    EXPECT_EQ(table.getCorrectAnswer(QString()), 3);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral(" ")), 3);
    EXPECT_EQ(table.slots()[1].answer, 3);

    // Q2 takes slot 1 and replaces the 3, so a blank title now finds the next free slot, whose
    // answer is 0.
    table.setCorrectAnswer(QStringLiteral("Q2"), 2);
    EXPECT_EQ(table.slots()[1], (CorrectAnswerTable::Slot{QStringLiteral("Q2"), 2}));
    EXPECT_EQ(table.getCorrectAnswer(QString()), 0);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("Q1")), 1);
}

TEST(CorrectAnswerTable, AFullTableDropsANewTitleSilently)
{
    CorrectAnswerTable table;
    for (int i = 0; i < CorrectAnswerTable::kSlots; ++i)
        table.setCorrectAnswer(QStringLiteral("Question %1").arg(i), static_cast<qint16>(i % 6));
    table.setCorrectAnswer(QStringLiteral("One too many"), 4);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("One too many")), 0);
    // This needs kSlots to be above 1000; 1000 % 6 is 4.
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("question 1000")), 1000 % 6);
    // No free slot is left for a blank title to match.
    EXPECT_EQ(table.getCorrectAnswer(QString()), 0);
    // Titles already stored can still be changed.
    table.setCorrectAnswer(QStringLiteral("Question 7"), 5);
    EXPECT_EQ(table.getCorrectAnswer(QStringLiteral("Question 7")), 5);
}

TEST(CorrectAnswerTable, TitlesFillTheSlotsInOrderWithoutGaps)
{
    CorrectAnswerTable table;
    // "b " matches "B", so four calls fill three slots.
    const char* titles[] = {"B", "a", "b ", "C"};
    for (const char* title : titles)
        table.setCorrectAnswer(QString::fromLatin1(title), 1);
    QStringList stored;
    for (const auto& slot : table.slots()) {
        if (slot.title.trimmed().isEmpty())
            break;
        stored << slot.title;
    }
    EXPECT_EQ(stored, QStringList({"B", "a", "C"}));
}
