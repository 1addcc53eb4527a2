/*
 * Checks the number, percent, date, cap and points rules behind the score settings as plain
 * functions, with no window and no course on disk. The larger rules are tables: a row struct holds
 * the inputs and the expected result, and one parameterized test feeds each row to the function.
 * The row's name ends up in the test's name, so gtest needs it unique within its table and made of
 * letters and digits.
 */
#include "gradebook/windows/SetScoresRules.h"

#include "foundation/NumberText.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

using gradebook::MinResponsesOutcome;
using Kind = gradebook::MinResponsesOutcome::Kind;

struct NumberRow {
    const char* name;
    double value;
    QString plain;
    QString participation;
    QString rounded;
};

class NumberForms : public ::testing::TestWithParam<NumberRow> {};

// The participation form drops the zero before the point of a positive fraction, so 0.5 gives .5,
// but -0.5 keeps it. The rounded form stops at two decimals, while the other two carry a third to
// 15 digits.
TEST_P(NumberForms, ShowTheBoxesTexts)
{
    const NumberRow& row = GetParam();
    EXPECT_EQ(foundation::numberTextWithZero(row.value), row.plain);
    EXPECT_EQ(gradebook::participationText(row.value), row.participation);
    EXPECT_EQ(gradebook::roundedNumberText(row.value), row.rounded);
}

// 0.125 and 0.375 are exact in binary, so they are true ties at the second decimal and go to the
// even digit: 0.12 and 0.38.
INSTANTIATE_TEST_SUITE_P(
    Rows, NumberForms,
    ::testing::Values(NumberRow{"Half", 0.5, "0.5", ".5", "0.5"}, NumberRow{"One", 1, "1", "1", "1"},
                      NumberRow{"Zero", 0, "0", "0", "0"}, NumberRow{"TwoAndAHalf", 2.5, "2.5", "2.5", "2.5"},
                      NumberRow{"Third", 1.0 / 3, "0.333333333333333", ".333333333333333", "0.33"},
                      NumberRow{"EighthRoundsToEven", 0.125, "0.125", ".125", "0.12"},
                      NumberRow{"ThreeEighthsRoundsToEven", 0.375, "0.375", ".375", "0.38"},
                      NumberRow{"NegativeHalf", -0.5, "-0.5", "-0.5", "-0.5"},
                      NumberRow{"NoCap", -1, "-1", "-1", "-1"}),
    [](const ::testing::TestParamInfo<NumberRow>& row) { return std::string(row.param.name); });

struct PercentRow {
    const char* name;
    int count;
    int total;
    int percent;
};

class VotePercents : public ::testing::TestWithParam<PercentRow> {};

TEST_P(VotePercents, RoundHalvesToEven)
{
    EXPECT_EQ(gradebook::votePercent(GetParam().count, GetParam().total), GetParam().percent);
}

// 1 of 8 is 12.5 and goes down to 12; 3 of 8 is 37.5 and goes up to 38. A total of 0 gives 0
// percent even with 4 votes.
INSTANTIATE_TEST_SUITE_P(Rows, VotePercents,
                         ::testing::Values(PercentRow{"OneOfThree", 1, 3, 33}, PercentRow{"OneOfEight", 1, 8, 12},
                                           PercentRow{"ThreeOfEight", 3, 8, 38}, PercentRow{"NoVotes", 0, 0, 0},
                                           PercentRow{"ExcludedTotal", 4, 0, 0}, PercentRow{"All", 5, 5, 100}),
                         [](const ::testing::TestParamInfo<PercentRow>& row) { return std::string(row.param.name); });

struct StampRow {
    const char* name;
    QString log;
    QString date;
    QString time;
};

class SessionStamps : public ::testing::TestWithParam<StampRow> {};

TEST_P(SessionStamps, ComeFromTheLogName)
{
    EXPECT_EQ(gradebook::sessionDateText(GetParam().log), GetParam().date);
    EXPECT_EQ(gradebook::sessionTimeText(GetParam().log), GetParam().time);
}

// The digits after the L are year, month, day, hour and minute, two each: L1009281430 is Sep 28,
// 2010, 14:30. Digits that form no date or time, such as month 13 or minute 99, are shown as they
// stand, without month name or AM/PM.
INSTANTIATE_TEST_SUITE_P(
    Rows, SessionStamps,
    ::testing::Values(StampRow{"Afternoon", "L1009281430.csv", "Sep/28/2010", "02:30 PM"},
                      StampRow{"Morning", "L1101050905.csv", "Jan/05/2011", "09:05 AM"},
                      StampRow{"Midnight", "L1112310000.csv", "Dec/31/2011", "12:00 AM"},
                      StampRow{"Noon", "L1112311200.csv", "Dec/31/2011", "12:00 PM"},
                      StampRow{"NoDate", "L1013401299.csv", "13/40/2010", "12:99"}),
    [](const ::testing::TestParamInfo<StampRow>& row) { return std::string(row.param.name); });

struct MinRow {
    const char* name;
    QString text;
    int questions;
    MinResponsesOutcome outcome;
};

class MinResponses : public ::testing::TestWithParam<MinRow> {};

TEST_P(MinResponses, AreCheckedAgainstEveryQuestion)
{
    EXPECT_EQ(gradebook::minResponsesOutcome(GetParam().text, GetParam().questions), GetParam().outcome);
}

// 3.5 passes against 3 questions although it is stored as 4, so the limit is not applied to the
// rounded number. Halves go to the even neighbour, so 2.5 becomes 2. Negative numbers pass but are
// held at -32768, the lowest 16-bit value: -99999 is accepted that way, while -1e5 no longer
// counts as a number.
INSTANTIATE_TEST_SUITE_P(
    Rows, MinResponses,
    ::testing::Values(MinRow{"Blank", "", 3, {Kind::Blank, 0}}, MinRow{"Blanks", "  ", 3, {Kind::Blank, 0}},
                      MinRow{"Equal", "3", 3, {Kind::Accepted, 3}}, MinRow{"Above", "4", 3, {Kind::TooMany, 0}},
                      MinRow{"FractionBelow", "3.5", 3, {Kind::Accepted, 4}},
                      MinRow{"HalfToEven", "2.5", 3, {Kind::Accepted, 2}},
                      MinRow{"Negative", "-2", 3, {Kind::Accepted, -2}},
                      MinRow{"Letters", "ab", 3, {Kind::NotANumber, 0}},
                      MinRow{"TwoPoints", "1.2.3", 3, {Kind::NotANumber, 0}},
                      MinRow{"LargestNegative", "-99999", 3, {Kind::Accepted, -32768}},
                      MinRow{"BeyondTheLargest", "1e308", 3, {Kind::NotANumber, 0}},
                      MinRow{"BeyondTheLargestNegative", "-1e5", 3, {Kind::NotANumber, 0}}),
    [](const ::testing::TestParamInfo<MinRow>& row) { return std::string(row.param.name); });

TEST(MinResponsesAtSet, BlankCountsZeroAndOnlyMoreThanTheQuestionsIsRefused)
{
    EXPECT_FALSE(gradebook::minResponsesExceed(QString(), 0));
    EXPECT_FALSE(gradebook::minResponsesExceed(QStringLiteral("3"), 3));
    EXPECT_TRUE(gradebook::minResponsesExceed(QStringLiteral("4"), 3));
}

struct CapRow {
    const char* name;
    QString text;
    QString kept;
};

class CapWhileOff : public ::testing::TestWithParam<CapRow> {};

TEST_P(CapWhileOff, KeepsOnlyANumberNotBelowMinusAHalf)
{
    EXPECT_EQ(gradebook::capTextWhileOff(GetParam().text), GetParam().kept);
}

// -0.5 is still kept, and a kept text comes back as typed; a refused one becomes empty.
INSTANTIATE_TEST_SUITE_P(Rows, CapWhileOff,
                         ::testing::Values(CapRow{"Number", "5", "5"}, CapRow{"Zero", "0", "0"},
                                           CapRow{"MinusAHalf", "-0.5", "-0.5"}, CapRow{"MinusTwo", "-2", ""},
                                           CapRow{"Empty", "", ""}, CapRow{"Letters", "x", ""}),
                         [](const ::testing::TestParamInfo<CapRow>& row) { return std::string(row.param.name); });

struct CorrectRow {
    const char* name;
    // Counts from 1 for A to 5 for E; 0 means that no answer is correct.
    int index;
    double any;
    double correct;
    std::array<double, 5> points;
};

class CorrectAnswers : public ::testing::TestWithParam<CorrectRow> {};

TEST_P(CorrectAnswers, GiveEveryAnswerItsPoints)
{
    EXPECT_EQ(gradebook::correctAnswerPoints(GetParam().index, GetParam().any, GetParam().correct),
              GetParam().points);
}

// Every answer gets the any points and the correct one gets its own on top: A with 0.5 and 1 gives
// 1.5, the others 0.5. These values are exact doubles, so comparing them with == holds.
INSTANTIATE_TEST_SUITE_P(
    Rows, CorrectAnswers,
    ::testing::Values(CorrectRow{"C", 3, 0, 1, {0, 0, 1, 0, 0}}, CorrectRow{"AWithAny", 1, 0.5, 1, {1.5, .5, .5, .5, .5}},
                      CorrectRow{"None", 0, 0.5, 1, {.5, .5, .5, .5, .5}}, CorrectRow{"E", 5, 0, 2, {0, 0, 0, 0, 2}}),
    [](const ::testing::TestParamInfo<CorrectRow>& row) { return std::string(row.param.name); });

TEST(PointsParameter, IsZeroWhenNotANumber)
{
    EXPECT_EQ(gradebook::pointsParameter(QStringLiteral("2")), 2.0);
    EXPECT_EQ(gradebook::pointsParameter(QStringLiteral("two")), 0.0);
    EXPECT_EQ(gradebook::pointsParameter(QString()), 0.0);
    // Written into Config.csv by hand beyond what the settings tab stores: any plus correct
    // would be infinite.
    EXPECT_EQ(gradebook::pointsParameter(QStringLiteral("99999")), 99999.0);
    // 1e308 parses as a finite double, so being a number is not enough: the size is limited too.
    EXPECT_EQ(gradebook::pointsParameter(QStringLiteral("1e308")), 0.0);
}

TEST(QuestionTitles, AreCleanedAsTheLogWriterStoresThem)
{
    // Outer blanks and the apostrophe go, the bar and the text after it are cut, and the rest is
    // put in capitals.
    EXPECT_EQ(gradebook::cleanQuestionTitle(QStringLiteral(" Don't forget|y ")), QStringLiteral("DONT FORGET"));
    EXPECT_EQ(gradebook::cleanQuestionTitle(QStringLiteral("Deleted :- 'Week 3'")), QStringLiteral("WEEK 3"));
}

TEST(QuestionPictures, AreNamedAfterTheLogAndTheQuestion)
{
    EXPECT_EQ(gradebook::questionPicturePath(QStringLiteral("/c"), QStringLiteral("L1009281430.csv"), 12),
              QStringLiteral("/c/Images/L1009281430_Q12.jpg"));
    EXPECT_EQ(gradebook::chartPicturePath(QStringLiteral("/c"), QStringLiteral("L1009281430.csv"), 3),
              QStringLiteral("/c/Images/L1009281430_C3.jpg"));
    EXPECT_EQ(gradebook::questionPicturePath(QStringLiteral("/c"), QStringLiteral("L.cs"), 1), std::nullopt);
}

} // namespace
