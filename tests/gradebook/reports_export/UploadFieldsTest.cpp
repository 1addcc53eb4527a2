/*
 * Runs each sample text through uploadField and quotedUploadField and compares the two results
 * with separate columns of the row. A comma, double quote, carriage return or line feed makes
 * uploadField put quotes around the text, while quotedUploadField adds none and only doubles the
 * quotes inside.
 */
#include "gradebook/reports_export/UploadFields.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

struct FieldRow {
    const char* name;
    const char* text;
    const char* field;  // uploadField
    const char* quoted; // quotedUploadField
};

class UploadFieldQuoting : public ::testing::TestWithParam<FieldRow> {};

TEST_P(UploadFieldQuoting, QuotesOnlyWhatWouldSplitTheLine)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_EQ(gradebook::uploadField(text), QString::fromLatin1(GetParam().field));
    EXPECT_EQ(gradebook::quotedUploadField(text), QString::fromLatin1(GetParam().quoted));
}

// The Quote row shows the difference: say "hi" becomes "say ""hi""" in the first column but say
// ""hi"" in the second. Tabs and pipes pass through both functions unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, UploadFieldQuoting,
                         ::testing::Values(FieldRow{"Plain", "Quiz 1", "Quiz 1", "Quiz 1"},
                                           FieldRow{"Empty", "", "", ""},
                                           FieldRow{"Comma", "Lab, week 3", "\"Lab, week 3\"", "Lab, week 3"},
                                           FieldRow{"Quote", "say \"hi\"", "\"say \"\"hi\"\"\"", "say \"\"hi\"\""},
                                           FieldRow{"CarriageReturn", "a\rb", "\"a\rb\"", "a\rb"},
                                           FieldRow{"LineFeed", "a\nb", "\"a\nb\"", "a\nb"},
                                           FieldRow{"TabSplitsNothing", "a\tb", "a\tb", "a\tb"},
                                           FieldRow{"PipeAndPoints", "Quiz 3|7.5", "Quiz 3|7.5", "Quiz 3|7.5"}),
                         reportsexporttest::RowName());

} // namespace
