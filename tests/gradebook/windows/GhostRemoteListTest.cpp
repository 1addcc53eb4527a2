/*
 * Checks the list of unregistered remotes from its building to its searching, mostly through
 * tables of named rows. A course table is filled by hand, loadGhostRemotes turns its "#" rows into
 * padded, numbered entries with averages, and ticks are then set directly or by
 * searchGhostRemotes. Row and scroll arithmetic, number display and the key filters of the search
 * boxes are checked on their own, without a list. The search rows share one fixed list, so
 * changing one of its remotes or totals affects many expectations at once.
 */
#include "gradebook/windows/GhostRemoteList.h"
#include "gradebook/windows/GhostRemoteSearch.h"
#include "gradebook/windows/GhostRemotesPage.h"
#include "gradebook/windows/ListRows.h"

#include "tests/gradebook/windows/GhostRemoteFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

namespace {

using gradebook::GhostRemoteList;
using gradebook::GhostRemoteRecord;
using gradebook::ListRows;
using gradebooktest::GhostFixture;

// --- list building --------------------------------------------------------------------------

struct BuildRow {
    const char* name;
    // The ID as it stands in the student table, with its "#" and possibly blanks around it.
    QString id;
    double total;
    int sessions;
    QString remote;   // as listed
    double average;
};

class GhostRemoteBuildTest : public ::testing::TestWithParam<BuildRow> {};

// Row 1 holds a registered student, whose ID has no "#", so a count of 1 shows that this row is
// skipped. The last two values expected of the entry are its tick, off after a load, and its
// serial, 0 for the first entry.
TEST_P(GhostRemoteBuildTest, ListsTheRemoteWithItsFigures)
{
    const BuildRow& row = GetParam();
    gradebook::CourseData course;
    course.sessionCount = row.sessions;
    course.row(1).id = QStringLiteral("S100");
    course.row(2).id = row.id;
    course.row(2).score[0] = row.total;
    course.studentCount = 2;

    GhostRemoteList list;
    list.loadGhostRemotes(course);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0), (GhostRemoteRecord{row.remote, row.total, row.average, false, 0}));
}

// IDs shorter than eight characters are filled with zeros on the left, and the twelve-character
// one is left alone. The average is total over sessions to two decimals: 37 / 3 gives 12.33. A
// total of zero or less, or no sessions, gives 0. Both 0.125 and 0.375 are exact in binary, so
// they are true ties and show rounding to the even digit: 0.12 and 0.38.
INSTANTIATE_TEST_SUITE_P(
    Rows, GhostRemoteBuildTest,
    ::testing::Values(BuildRow{"SixCharactersPadded", QStringLiteral("#A1B2C3"), 37, 3, QStringLiteral("00A1B2C3"), 12.33},
                      BuildRow{"SevenCharactersPadded", QStringLiteral("#A1B2C3D"), 4, 2, QStringLiteral("0A1B2C3D"), 2},
                      BuildRow{"EightKept", QStringLiteral("#1A2B3C0D"), 1, 3, QStringLiteral("1A2B3C0D"), 0.33},
                      BuildRow{"WebIdOfTwelveUnchanged", QStringLiteral("#ABCDEF123456"), 5, 2,
                               QStringLiteral("ABCDEF123456"), 2.5},
                      BuildRow{"EveryHashRemoved", QStringLiteral("##C0FFEE"), 3, 1, QStringLiteral("00C0FFEE"), 3},
                      BuildRow{"BlanksAroundTrimmed", QStringLiteral("  #C0FFEE "), 3, 1, QStringLiteral("00C0FFEE"), 3},
                      BuildRow{"ZeroTotalAveragesZero", QStringLiteral("#C0FFEE"), 0, 3, QStringLiteral("00C0FFEE"), 0},
                      BuildRow{"NegativeTotalAveragesZero", QStringLiteral("#C0FFEE"), -2, 3, QStringLiteral("00C0FFEE"), 0},
                      BuildRow{"NoSessionsAveragesZero", QStringLiteral("#C0FFEE"), 6, 0, QStringLiteral("00C0FFEE"), 0},
                      BuildRow{"HalfGoesToEvenDown", QStringLiteral("#C0FFEE"), 0.125, 1, QStringLiteral("00C0FFEE"), 0.12},
                      BuildRow{"HalfGoesToEvenUp", QStringLiteral("#C0FFEE"), 0.375, 1, QStringLiteral("00C0FFEE"), 0.38}),
    [](const ::testing::TestParamInfo<BuildRow>& row) { return std::string(row.param.name); });

TEST(GhostRemoteListTest, FollowsTheTableOrderAndNumbersTheEntries)
{
    gradebook::CourseData course;
    course.sessionCount = 2;
    // The empty ID in the middle must not end the walk, since "#A1" comes after it. "x#C3" has its
    // "#" in the wrong place and is not listed.
    const QStringList ids{QStringLiteral("S1"), QStringLiteral("#B2"), QStringLiteral(""), QStringLiteral("#A1"),
                          QStringLiteral("x#C3")};
    for (int i = 0; i < ids.size(); ++i)
        course.row(i + 1).id = ids[i];
    course.row(0).id = QStringLiteral("#F0"); // row 0 is walked too
    GhostRemoteList list;
    list.loadGhostRemotes(course);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0).remote, QStringLiteral("000000F0"));
    EXPECT_EQ(list.at(1).remote, QStringLiteral("000000B2"));
    EXPECT_EQ(list.at(2).remote, QStringLiteral("000000A1"));
    // Serials count the listed entries from 0, not the table rows: "#A1" sits in row 4 but gets
    // serial 2.
    EXPECT_EQ(list.at(2).serial, 2);
    // Reading past the last entry is allowed and yields a blank one.
    EXPECT_TRUE(list.at(3).isBlank());

    // A new load starts from scratch.
    course.row(0).id.clear();
    // With row 0 cleared, "#B2" moves up to entry 0. The tick set here must not pass to it on the
    // reload.
    list.at(0).selected = true;
    list.loadGhostRemotes(course);
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(list.anyTicked());
}

TEST(GhostRemoteListTest, TicksOneAllOrNoneAndNamesTheTickedWithoutLeadingZeros)
{
    gradebook::CourseData course;
    for (const QString& id : {QStringLiteral("#A1B2C3"), QStringLiteral("#ABCDEF123456"), QStringLiteral("#C0FFEE")})
        course.row(++course.studentCount).id = id;
    GhostRemoteList list;
    list.loadGhostRemotes(course);

    // Ticked in reverse on purpose: the names below still come back in list order. They also lose
    // their padding, so the entry listed as 00A1B2C3 is returned as A1B2C3.
    list.setRemoteSelected(2, true);
    list.setRemoteSelected(0, true);
    list.setRemoteSelected(7, true); // a blank entry is never ticked
    EXPECT_FALSE(list.at(7).selected);
    EXPECT_EQ(list.tickedRemotes(), (QStringList{QStringLiteral("A1B2C3"), QStringLiteral("C0FFEE")}));

    list.selectAllRemotes(true);
    EXPECT_EQ(list.tickedRemotes().size(), 3);
    list.selectAllRemotes(false);
    EXPECT_FALSE(list.anyTicked());
}

// Whole numbers show no decimal point, fractions no trailing zeros, and a value below one keeps
// the zero before its point.
TEST(GhostRemoteListTest, ShowsNumbersInTheirShortestForm)
{
    EXPECT_EQ(gradebook::shownNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(gradebook::shownNumber(3), QStringLiteral("3"));
    EXPECT_EQ(gradebook::shownNumber(0.33), QStringLiteral("0.33"));
    EXPECT_EQ(gradebook::shownNumber(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(gradebook::shownNumber(0), QStringLiteral("0"));
}

// --- rows and scrolling -----------------------------------------------------------------------

struct RowsRow {
    const char* name;
    int entries;
    // In order: the rows shown, the furthest scroll position, and whether scrolling is enabled.
    ListRows rows;
    int pageUp;
    int pageDown;
};

class ListRowsTest : public ::testing::TestWithParam<RowsRow> {};

// The paging targets are read from the computed rows, so one table row checks the whole chain from
// entry count to scroll position.
TEST_P(ListRowsTest, ShowsAtMostTenRows)
{
    const ListRows rows = ListRows::forEntries(GetParam().entries);
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(rows.pageUpTarget(), GetParam().pageUp);
    EXPECT_EQ(rows.pageDownTarget(), GetParam().pageDown);
}

// With 25 entries ten rows show and the furthest position is 25 - 10 = 15, where page down lands.
// Eleven entries leave a single step, so page down goes to 1. Ten entries already enable scrolling
// although there is nowhere to go. An empty list keeps one row and uses -1 as position and as both
// targets.
INSTANTIATE_TEST_SUITE_P(Rows, ListRowsTest,
                         ::testing::Values(RowsRow{"EmptyListOneEmptyRowNoPaging", 0, {1, -1, false}, -1, -1},
                                           RowsRow{"One", 1, {1, 0, false}, 0, 0},
                                           RowsRow{"Nine", 9, {9, 0, false}, 0, 0},
                                           RowsRow{"TenEnabledAtZero", 10, {10, 0, true}, 0, 0},
                                           RowsRow{"Eleven", 11, {10, 1, true}, 0, 1},
                                           RowsRow{"TwentyFive", 25, {10, 15, true}, 0, 15}),
                         [](const ::testing::TestParamInfo<RowsRow>& row) { return std::string(row.param.name); });

// --- the search ------------------------------------------------------------------------------

struct SearchRow {
    const char* name;
    gradebook::GhostRemoteFilters filters;
    // The expected remotes in list order and in padded form.
    QStringList ticked;
};

// Remotes with their totals over 4 sessions: averages 10, 15, 20, 9.99, 20.01, 12.33, 0.
GhostRemoteList searchList()
{
    gradebook::CourseData course;
    // Four sessions make the averages easy to place around the limits: 39.96 / 4 = 9.99 falls just
    // below 10 and 80.04 / 4 = 20.01 just above 20.
    course.sessionCount = 4;
    const QList<std::pair<QString, double>> rows{
        {QStringLiteral("#A1B2C3D"), 40},     {QStringLiteral("#2C0001"), 60},    {QStringLiteral("#AB0002"), 80},
        {QStringLiteral("#CD0003"), 39.96},   {QStringLiteral("#EF0004"), 80.04}, {QStringLiteral("#120005"), 49.32},
        {QStringLiteral("#340006"), 0}};
    for (const auto& [id, total] : rows) {
        gradebook::StudentRecord& row = course.row(++course.studentCount);
        row.id = id;
        row.score[0] = total;
    }
    GhostRemoteList list;
    list.loadGhostRemotes(course);
    return list;
}

class GhostRemoteSearchTest : public ::testing::TestWithParam<SearchRow> {};

TEST_P(GhostRemoteSearchTest, TicksTheRemotesThatMeetACriterion)
{
    GhostRemoteList list = searchList();
    list.selectAllRemotes(true); // the search replaces earlier ticks
    gradebook::searchGhostRemotes(list, GetParam().filters);
    // Gathered from the entries themselves, because tickedRemotes would strip the leading zeros
    // that the expected IDs carry.
    QStringList ticked;
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i).selected)
            ticked.append(list.at(i).remote);
    }
    EXPECT_EQ(ticked, GetParam().ticked);
}

// Sets just the two ends of the average range; the other boxes stay empty and so add no criterion.
gradebook::GhostRemoteFilters averageRange(const char* low, const char* high)
{
    gradebook::GhostRemoteFilters f;
    f.averageLow = QString::fromLatin1(low);
    f.averageHigh = QString::fromLatin1(high);
    return f;
}

// Fills one box, chosen by a pointer to member, so that a row can test a single criterion by
// itself.
gradebook::GhostRemoteFilters with(QString gradebook::GhostRemoteFilters::*box, const char* text)
{
    gradebook::GhostRemoteFilters f;
    f.*box = QString::fromLatin1(text);
    return f;
}

using F = gradebook::GhostRemoteFilters;

// Criteria add up: in the union row the range 12 to 13 ticks 00120005 and the ID ticks 0A1B2C3D.
// Range ends are included, and a blank or non-numeric end is open. An exact ID is compared with
// the padded form, ignoring case. "AB," splits into "AB" and an empty piece, which every ID
// contains, so everything is ticked. Rows that spell out F{...} rely on the order of the fields:
// average range second and third, total range fifth and sixth, remote ID seventh.
INSTANTIATE_TEST_SUITE_P(
    Rows, GhostRemoteSearchTest,
    ::testing::Values(
        SearchRow{"EveryBoxEmptyUnticksAll", F{}, {}},
        SearchRow{"AverageBetweenBothEndsIncluded", averageRange("10", "20"),
                  {"0A1B2C3D", "002C0001", "00AB0002", "00120005"}},
        SearchRow{"AverageBetweenReversedTicksNone", averageRange("20", "10"), {}},
        SearchRow{"AverageUpToHigh", averageRange("", "9.99"), {"00CD0003", "00340006"}},
        SearchRow{"AverageFromLow", averageRange("20", " "), {"00AB0002", "00EF0004"}},
        SearchRow{"AverageEqualTwoDecimals", with(&F::averageEqual, "12.33"), {"00120005"}},
        SearchRow{"TotalEqualZero", with(&F::totalEqual, "0"), {"00340006"}},
        SearchRow{"TotalRange", F{{}, {}, {}, {}, QStringLiteral("60"), QStringLiteral("80"), {}, {}},
                  {"002C0001", "00AB0002"}},
        SearchRow{"RemoteIdWithoutCase", with(&F::remoteId, "0a1b2c3d"), {"0A1B2C3D"}},
        SearchRow{"RemoteIdWithoutItsPaddingTicksNothing", with(&F::remoteId, "A1B2C3D"), {}},
        SearchRow{"ContainingOnePiece", with(&F::remoteIdContaining, "2C"), {"0A1B2C3D", "002C0001"}},
        SearchRow{"ContainingEitherPiece", with(&F::remoteIdContaining, "AB,CD"), {"00AB0002", "00CD0003"}},
        SearchRow{"ContainingEndingInACommaTicksAll", with(&F::remoteIdContaining, "AB,"),
                  {"0A1B2C3D", "002C0001", "00AB0002", "00CD0003", "00EF0004", "00120005", "00340006"}},
        SearchRow{"UnionOfCriteria", F{{}, QStringLiteral("12"), QStringLiteral("13"), {}, {}, {}, QStringLiteral("0A1B2C3D"), {}},
                  {"0A1B2C3D", "00120005"}},
        SearchRow{"ABoxWithNoNumberCountsAsEmpty", F{QStringLiteral("."), QStringLiteral("abc"), {}, {}, {}, {}, {}, {}}, {}},
        SearchRow{"ALoneDotBesideANumberIsOpen", averageRange(".", "9.99"), {"00CD0003", "00340006"}}),
    [](const ::testing::TestParamInfo<SearchRow>& row) { return std::string(row.param.name); });

struct KeyRow {
    const char* name;
    int key;
    // What the box already holds; it decides whether another dot may be typed.
    QString text;
    // The key to pass on, or 0 when it is swallowed; the hex result below reads the same way.
    int decimal;
    int hex;
};

class SearchKeyFilterTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(SearchKeyFilterTest, PassesOnlyTheBoxesCharacters)
{
    EXPECT_EQ(gradebook::filterDecimalKey(GetParam().key, GetParam().text), GetParam().decimal);
    EXPECT_EQ(gradebook::filterHexKey(GetParam().key), GetParam().hex);
}

// A dot passes while the text is "12" but not when it is "1.2". The codes 8 and 13 are Backspace
// and Enter and must pass in both filters, or the boxes could not be edited or confirmed. Code 22
// is what Ctrl+V types, and both filters swallow it. Hex letters go through in the case they were
// typed.
INSTANTIATE_TEST_SUITE_P(Rows, SearchKeyFilterTest,
                         ::testing::Values(KeyRow{"Digit", '7', {}, '7', '7'},
                                           KeyRow{"FirstDot", '.', QStringLiteral("12"), '.', 0},
                                           KeyRow{"SecondDot", '.', QStringLiteral("1.2"), 0, 0},
                                           KeyRow{"Backspace", 8, {}, 8, 8},
                                           KeyRow{"Enter", 13, {}, 13, 13},
                                           KeyRow{"UpperHex", 'F', {}, 0, 'F'},
                                           KeyRow{"LowerHexStaysLower", 'c', {}, 0, 'c'},
                                           KeyRow{"BeyondHex", 'G', {}, 0, 0},
                                           KeyRow{"Comma", ',', {}, 0, 0},
                                           KeyRow{"Space", ' ', {}, 0, 0},
                                           KeyRow{"Minus", '-', {}, 0, 0},
                                           KeyRow{"CtrlV", 22, {}, 0, 0}),
                         [](const ::testing::TestParamInfo<KeyRow>& row) { return std::string(row.param.name); });

} // namespace
