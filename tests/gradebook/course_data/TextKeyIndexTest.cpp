/*
 * Checks an index that finds the position of a recorded text by its compare key. Each row records
 * its texts in order, compares what insert returns with a plain scan of the earlier texts, then
 * looks up one query. The index reaches the texts through a callback passed to both insert and
 * find, so the list behind it has to stay in step with the recorded positions.
 */
#include "gradebook/course_data/TextKeyIndex.h"

#include "foundation/Text.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct KeyIndexCase {
    const char* name;
    QStringList texts; // recorded at positions 1, 2, ...
    int generated;     // then "V0".."V<n-1>" recorded after them
    QString query;
    int expected; // the position found, -1 for none
};

class TextKeyIndexLookUp : public ::testing::TestWithParam<KeyIndexCase> {};

// A text is found by its compare key (blanks around it and letter case aside) as a scan of
// the recorded texts from the first would find it: the first position of a key answers.
TEST_P(TextKeyIndexLookUp, FindsTheFirstPositionOfTheKey)
{
    const KeyIndexCase& row = GetParam();
    QStringList texts = row.texts;
    for (int n = 0; n < row.generated; ++n)
        texts.append(QStringLiteral("V%1").arg(n));
    // Positions count from 1 but the list from 0. The view points into the list's own strings, so
    // texts must not change while a returned view is in use.
    const auto textAt = [&texts](int position) { return QStringView(texts.at(position - 1)); };

    gradebook::TextKeyIndex index;
    for (int position = 1; position <= texts.size(); ++position) {
        const QString& text = texts.at(position - 1);
        // A new key is expected to give its own position, a repeated one the earlier position:
        // with x, s1 and "S1 " the third insert returns 2.
        int firstOfKey = position;
        for (int earlier = 1; earlier < position; ++earlier) {
            if (foundation::compareKey(texts.at(earlier - 1)) == foundation::compareKey(text)) {
                firstOfKey = earlier;
                break;
            }
        }
        EXPECT_EQ(index.insert(text, position, textAt), firstOfKey) << "recording " << text.toStdString();
    }
    EXPECT_EQ(index.find(row.query, textAt), row.expected);
}

// In GrownTable the text first takes position 1 and V0 position 2, so Vn sits at n + 2 and v777 is
// found at 779.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextKeyIndexLookUp,
    ::testing::Values(KeyIndexCase{"Exact", {QStringLiteral("S1"), QStringLiteral("S2")}, 0, QStringLiteral("S2"), 2},
                      KeyIndexCase{"LetterCase", {QStringLiteral("abc")}, 0, QStringLiteral("ABC"), 1},
                      KeyIndexCase{"BlanksAround", {QStringLiteral("  S1 ")}, 0, QStringLiteral("S1"), 1},
                      KeyIndexCase{"TabIsPartOfTheText", {QStringLiteral("S1\t")}, 0, QStringLiteral("S1"), -1},
                      KeyIndexCase{"AccentedLetterCase", {QStringLiteral("\u00e9mile")}, 0,
                                   QStringLiteral("\u00c9MILE"), 1},
                      KeyIndexCase{"FirstOfTheKeyKept", {QStringLiteral("x"), QStringLiteral("s1"), QStringLiteral("S1 ")}, 0, QStringLiteral("S1"), 2},
                      KeyIndexCase{"Missing", {QStringLiteral("S1")}, 0, QStringLiteral("S10"), -1},
                      KeyIndexCase{"EmptyText", {QStringLiteral("S1"), QStringLiteral("")}, 0, QStringLiteral("  "), 2},
                      KeyIndexCase{"NothingRecorded", {}, 0, QStringLiteral("S1"), -1},
                      KeyIndexCase{"GrownTable", {QStringLiteral("first")}, 1000, QStringLiteral("v777"), 779}),
    [](const ::testing::TestParamInfo<KeyIndexCase>& param) { return std::string(param.param.name); });

} // namespace
