#include "polling/session_records/CorrectAnswerTable.h"

#include <gtest/gtest.h>

using polling::CorrectAnswerTable;

TEST(CorrectAnswerTable, ATitleInAnotherCaseOrWithBlanksIsTheSameTitle)
{
    CorrectAnswerTable table;
    table.SetCorrectAnswer(QStringLiteral("Question 1"), 2);
    table.SetCorrectAnswer(QStringLiteral("  QUESTION 1 "), 4);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("question 1")), 4);
    EXPECT_EQ(table.slots()[0], (CorrectAnswerTable::Slot{QStringLiteral("Question 1"), 4}));
    EXPECT_TRUE(table.slots()[1].Title.isEmpty());
}

TEST(CorrectAnswerTable, AnUnknownTitleHasNoAnswer)
{
    CorrectAnswerTable table;
    table.SetCorrectAnswer(QStringLiteral("Q1"), 3);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("Q2")), 0);
}

TEST(CorrectAnswerTable, ClearingAMarkStoresNone)
{
    CorrectAnswerTable table;
    table.SetCorrectAnswer(QStringLiteral("Q1"), 5);
    table.SetCorrectAnswer(QStringLiteral("q1"), 0);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("Q1")), 0);
    EXPECT_EQ(table.slots()[0].Title, QStringLiteral("Q1"));
}

TEST(CorrectAnswerTable, ABlankTitleHoldsTheFirstFreeSlotUntilANewTitleTakesIt)
{
    CorrectAnswerTable table;
    table.SetCorrectAnswer(QStringLiteral("Q1"), 1);
    table.SetCorrectAnswer(QStringLiteral("   "), 3);
    EXPECT_EQ(table.GetCorrectAnswer(QString()), 3);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral(" ")), 3);
    EXPECT_EQ(table.slots()[1].Answer, 3);

    table.SetCorrectAnswer(QStringLiteral("Q2"), 2);
    EXPECT_EQ(table.slots()[1], (CorrectAnswerTable::Slot{QStringLiteral("Q2"), 2}));
    EXPECT_EQ(table.GetCorrectAnswer(QString()), 0);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("Q1")), 1);
}

TEST(CorrectAnswerTable, AFullTableDropsANewTitleSilently)
{
    CorrectAnswerTable table;
    for (int i = 0; i < CorrectAnswerTable::kSlots; ++i)
        table.SetCorrectAnswer(QStringLiteral("Question %1").arg(i), static_cast<qint16>(i % 6));
    table.SetCorrectAnswer(QStringLiteral("One too many"), 4);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("One too many")), 0);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("question 1000")), 1000 % 6);
    EXPECT_EQ(table.GetCorrectAnswer(QString()), 0);
    // Titles already stored can still be changed.
    table.SetCorrectAnswer(QStringLiteral("Question 7"), 5);
    EXPECT_EQ(table.GetCorrectAnswer(QStringLiteral("Question 7")), 5);
}

TEST(CorrectAnswerTable, TitlesFillTheSlotsInOrderWithoutGaps)
{
    CorrectAnswerTable table;
    const char* titles[] = {"B", "a", "b ", "C"};
    for (const char* title : titles)
        table.SetCorrectAnswer(QString::fromLatin1(title), 1);
    QStringList stored;
    for (const auto& slot : table.slots()) {
        if (slot.Title.trimmed().isEmpty())
            break;
        stored << slot.Title;
    }
    EXPECT_EQ(stored, QStringList({"B", "a", "C"}));
}
