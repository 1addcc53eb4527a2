/*
 * Checks how a course name typed in three parts becomes a folder name, how an old name is split
 * back into those parts, and which names and characters are turned down. Tables of rows drive the
 * static text functions, with one instantiation for each function. The fixture at the end runs
 * confirm() against a real temporary Classes folder and compares both its outcome and the message
 * boxes it shows.
 */
#include "polling/courses/AddCourseForm.h"

#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using polling::AddCourseForm;
using polling::CourseNameParts;

struct FolderNameRow {
    const char* name;
    CourseNameParts parts;
    QString folder;
};

class FolderNames : public ::testing::TestWithParam<FolderNameRow> {};

TEST_P(FolderNames, AreComposedFromTheTrimmedBoxes)
{
    EXPECT_EQ(AddCourseForm::buildCourseFolderName(GetParam().parts), GetParam().folder);
}

// A part that is blank after trimming is left out together with its dash. In "NumberOnly", "
// Physics ", " 101 " and two spaces give "Physics-101". "SectionOnly" gives "Physics-A", and a
// name of two parts is read back by editPrefill as name and number, so a section alone does not
// return to its own box.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FolderNames,
    ::testing::Values(
        FolderNameRow{"AllThree", {QStringLiteral("Physics"), QStringLiteral("101"), QStringLiteral("A")},
                      QStringLiteral("Physics-101-A")},
        FolderNameRow{"SectionOnly", {QStringLiteral("Physics"), {}, QStringLiteral("A")}, QStringLiteral("Physics-A")},
        FolderNameRow{"NumberOnly", {QStringLiteral(" Physics "), QStringLiteral(" 101 "), QStringLiteral("  ")},
                      QStringLiteral("Physics-101")},
        FolderNameRow{"NameOnly", {QStringLiteral("Lab 2"), {}, {}}, QStringLiteral("Lab 2")}),
    [](const auto& row) { return std::string(row.param.name); });

struct PrefillRow {
    const char* name;
    QString oldName;
    CourseNameParts parts;
};

class EditPrefill : public ::testing::TestWithParam<PrefillRow> {};

TEST_P(EditPrefill, SplitsTheOldNameAtEachDash)
{
    EXPECT_EQ(AddCourseForm::editPrefill(GetParam().oldName), GetParam().parts);
}

// One to three parts fill the boxes from the left, trimmed: "Bio - 101" gives "Bio" and "101". If
// a part is blank, as in "Lab--2" or "Lab-", the whole old name goes into the first box instead.
// Four parts do not fit the three boxes, so all of them stay empty.
INSTANTIATE_TEST_SUITE_P(
    OldNames, EditPrefill,
    ::testing::Values(
        PrefillRow{"OnePart", QStringLiteral("Biology"), {QStringLiteral("Biology"), {}, {}}},
        PrefillRow{"TwoParts", QStringLiteral("Bio - 101"), {QStringLiteral("Bio"), QStringLiteral("101"), {}}},
        PrefillRow{"ThreeParts", QStringLiteral("Physics-101-A"),
                   {QStringLiteral("Physics"), QStringLiteral("101"), QStringLiteral("A")}},
        PrefillRow{"ABlankPart", QStringLiteral("Lab--2"), {QStringLiteral("Lab--2"), {}, {}}},
        PrefillRow{"TrailingDash", QStringLiteral("Lab-"), {QStringLiteral("Lab-"), {}, {}}},
        PrefillRow{"FourParts", QStringLiteral("A-B-C-D"), {}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefusalRow {
    const char* name;
    QString folder;
    // An empty refusal means that the name is accepted.
    QString refusal;
};

class NameRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(NameRefusals, RefuseWhatCannotBeACourseFolder)
{
    EXPECT_EQ(AddCourseForm::courseNameRefusal(GetParam().folder), GetParam().refusal);
}

// A dot is refused at either end of the name but allowed inside it, so "Bio 1." fails and "Bio
// 1.5_x=y" passes. Letters must exist in Windows-1252: the accented e and the euro sign do, the
// Greek omega does not. Control characters are refused even from the range above 0x7F, such as
// U+0085.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRefusals,
    ::testing::Values(
        RefusalRow{"Dot", QStringLiteral("."), AddCourseForm::kDotsText},
        RefusalRow{"DotDot", QStringLiteral(".."), AddCourseForm::kDotsText},
        RefusalRow{"LeadingDot", QStringLiteral(".hidden"), AddCourseForm::kDotsText},
        RefusalRow{"TrailingDot", QStringLiteral("Bio 1."), AddCourseForm::kDotsText},
        RefusalRow{"Slash", QStringLiteral("a/b"), AddCourseForm::kCharactersText},
        RefusalRow{"Backslash", QStringLiteral("a\\b"), AddCourseForm::kCharactersText},
        RefusalRow{"Tab", QStringLiteral("Bio\t1"), AddCourseForm::kCharactersText},
        RefusalRow{"Nul", QString(QStringLiteral("Bio")) + QChar(0) + QStringLiteral("x"), AddCourseForm::kCharactersText},
        RefusalRow{"C1Control", QStringLiteral("Bio\u0085"), AddCourseForm::kCharactersText},
        RefusalRow{"OutsideWindows1252", QStringLiteral("\u03a9 Physics"), AddCourseForm::kCharactersText},
        RefusalRow{"Cjk", QStringLiteral("\u7269\u7406"), AddCourseForm::kCharactersText},
        RefusalRow{"Windows1252Letters", QStringLiteral("Chimie g\u00e9n\u00e9rale \u20ac"), QString()},
        RefusalRow{"DotsInside", QStringLiteral("Bio 1.5_x=y"), QString()},
        RefusalRow{"Plain", QStringLiteral("Physics-101-A"), QString()}),
    [](const auto& row) { return std::string(row.param.name); });

struct FilterRow {
    const char* name;
    QString typed;
    QString kept;
};

class KeyFilter : public ::testing::TestWithParam<FilterRow> {};

TEST_P(KeyFilter, DropsTheRefusedCharacters)
{
    EXPECT_EQ(AddCourseForm::filterCourseNameText(GetParam().typed), GetParam().kept);
}

// The filter removes characters and leaves the rest in place: "Phys(ics), 101-A" loses its
// brackets, comma and dash and becomes "Physics 101A". Because the dash goes too, the dashes in a
// folder name composed from filtered parts are separators, which editPrefill can split at.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyFilter,
    ::testing::Values(FilterRow{"Slash", QStringLiteral("a/b"), QStringLiteral("ab")},
                      FilterRow{"EachOfTheTwentyNine", QStringLiteral("-></\\|,+)(*&^%$#@!~`{}[]:?;'\""), QString()},
                      FilterRow{"PastedName", QStringLiteral("Phys(ics), 101-A"), QStringLiteral("Physics 101A")},
                      FilterRow{"KeptCharacters", QStringLiteral("Lab 1.5_x=y"), QStringLiteral("Lab 1.5_x=y")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AddCourseFormTexts, AddAndEdit)
{
    // The extra parentheses around the braced value are needed, because the preprocessor would
    // otherwise take its commas as separators between macro arguments.
    EXPECT_EQ(AddCourseForm::addTexts(), (AddCourseForm::Texts{QStringLiteral("Add Course"),
                                                               QStringLiteral("Add your course information."),
                                                               QStringLiteral("Cr&eate")}));
    EXPECT_EQ(AddCourseForm::editTexts(), (AddCourseForm::Texts{QStringLiteral("Edit Course"),
                                                                QStringLiteral("Edit your course information."),
                                                                QStringLiteral("&Update")}));
}

class AddCourseFormTest : public ::testing::Test {
protected:
    // The form member is already built when SetUp runs, so the form has to look into Classes at
    // confirm() and not in its constructor. The folder's small first letter makes the later clash
    // with "Physics" a test of case too.
    void SetUp() override { ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Classes/physics"))); }

    QTemporaryDir root;
    testsupport::ScriptedMessageBoxes boxes;
    // Declared after root and boxes because its initialiser uses both.
    AddCourseForm form{boxes, QDir(root.path()).filePath(QStringLiteral("Classes"))};
};

TEST_F(AddCourseFormTest, ConfirmChecksTheNameInOrder)
{
    using Outcome = AddCourseForm::Outcome;
    // A number does not make up for a blank name.
    EXPECT_EQ(form.confirm({QStringLiteral("  "), QStringLiteral("101"), {}}), Outcome::BlankName);
    EXPECT_EQ(form.confirm({QStringLiteral("Physics"), {}, {}}), Outcome::Exists);
    // On disk "." would count as existing inside Classes, yet the expected outcome is Refused and
    // not Exists.
    EXPECT_EQ(form.confirm({QStringLiteral("."), {}, {}}), Outcome::Refused);
    EXPECT_EQ(form.confirm({QStringLiteral("a/b"), {}, {}}), Outcome::Refused);
    EXPECT_EQ(form.confirm({QStringLiteral("Physics"), QStringLiteral("101"), {}}), Outcome::Accepted);

    // Five calls give four boxes, since an accepted name shows none.
    ASSERT_EQ(boxes.shown().size(), 4);
    EXPECT_EQ(boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Please enter your course name"),
                                                             QStringLiteral("Zantavox"), platform::MsgButtons::Ok,
                                                             platform::MsgIcon::Information}));
    EXPECT_EQ(boxes.texts().mid(1), (QStringList{AddCourseForm::kExistsText, AddCourseForm::kDotsText,
                                                 AddCourseForm::kCharactersText}));
}

} // namespace
