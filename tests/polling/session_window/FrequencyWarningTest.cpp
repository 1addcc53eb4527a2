/*
 * Checks the wording of the frequency warning and the delay after which it closes by itself. Both
 * come from static functions, so the tests need no window, timer or course: key letters go in and
 * a set of texts comes out, or a stored code goes in and an optional number of milliseconds comes
 * out. DialogFixture.h also brings in the optional and string headers that the row types use.
 */
#include "polling/session_window/FrequencyWarning.h"

#include "tests/polling/session_window/DialogFixture.h"

#include <gtest/gtest.h>

using polling::FrequencyWarning;

namespace {

struct LettersRow {
    std::string name;
    const char* first;
    const char* second;
    const char* heading;
    const char* step2;
};

class FrequencyWarningTextTest : public ::testing::TestWithParam<LettersRow> {};

TEST_P(FrequencyWarningTextTest, NamesTheTwoKeysOfTheClassFrequency)
{
    const LettersRow& row = GetParam();
    const FrequencyWarning::Texts texts = FrequencyWarning::texts(QString::fromLatin1(row.first), QString::fromLatin1(row.second));
    EXPECT_EQ(texts.heading, QString::fromLatin1(row.heading));
    EXPECT_EQ(texts.step2, QString::fromLatin1(row.step2));
}

// The letters go into the heading and step 2 exactly as given: the last row's lower-case b is not
// raised to a capital.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrequencyWarningTextTest,
    ::testing::Values(LettersRow{"BC", "B", "C", "Change Your Clicker to Frequency BC", "2. Press \"B\" Then \"C\""},
                      LettersRow{"DA", "D", "A", "Change Your Clicker to Frequency DA", "2. Press \"D\" Then \"A\""},
                      LettersRow{"AsStored", "b", "A", "Change Your Clicker to Frequency bA", "2. Press \"b\" Then \"A\""}),
    rowName<LettersRow>);

// Googletest runs the rows above under the prefix Rows/, so a filter on the plain suite name finds
// this test but not them.
TEST(FrequencyWarningTextTest, TheFixedTextsKeepTheirRunsOfBlanks)
{
    const FrequencyWarning::Texts texts = FrequencyWarning::texts(QStringLiteral("B"), QStringLiteral("C"));
    EXPECT_EQ(texts.caption, QStringLiteral("Clicker Frequency Warning"));
    EXPECT_EQ(texts.step1, QStringLiteral("1. Hold your On / Off button for 2 Seconds       (the blue Power light will flash)."));
    // The two adjacent literals join into one text, so the blank that ends the first keeps "new"
    // and "code" apart.
    EXPECT_EQ(texts.step3, QStringLiteral("3. Your \"Vote Status\" will turn green after      you have entered this new "
                                          "code. Your       frequency has changed."));
    EXPECT_EQ(texts.step4, QStringLiteral("4. You May Vote."));
    EXPECT_EQ(texts.warnAgain, QStringLiteral("Warn again on next question"));
    EXPECT_EQ(texts.close, QStringLiteral("&Close"));
}

struct AlertRow {
    std::string name;
    const char* frequencyAlert;
    // Empty means that no self-close delay is set, which differs from a delay of zero.
    std::optional<int> closesAfterMs;
};

class AutoCloseTest : public ::testing::TestWithParam<AlertRow> {};

TEST_P(AutoCloseTest, ClosesByItselfOnlyForTheThreeTimedCodes)
{
    EXPECT_EQ(FrequencyWarning::autoCloseMs(QString::fromLatin1(GetParam().frequencyAlert)), GetParam().closesAfterMs);
}

// Codes are matched as text after the blanks around them are dropped: " 2 " gives 15000, while
// "01" gives no delay although its number is 1. An empty or unlisted code also gives none.
INSTANTIATE_TEST_SUITE_P(Rows, AutoCloseTest,
                         ::testing::Values(AlertRow{"Five", "1", 5000}, AlertRow{"Fifteen", "2", 15000},
                                           AlertRow{"Thirty", "3", 30000}, AlertRow{"Blanks", " 2 ", 15000},
                                           AlertRow{"UntilClosed", "0", std::nullopt},
                                           AlertRow{"Never", "4", std::nullopt}, AlertRow{"Empty", "", std::nullopt},
                                           AlertRow{"Other", "5", std::nullopt},
                                           AlertRow{"Leading", "01", std::nullopt}),
                         rowName<AlertRow>);

} // namespace
