#include "gradebook/course_data/RosterTable.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

using gradebook::RosterRecord;
using gradebook::RosterTable;

namespace {

TEST(RosterTable, FindsAnIdInAnyCaseWithBlanksAround)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("JSMITH"), QStringLiteral("Jane"), QStringLiteral("Smith"));
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("  jsmith "), false), 0);
    EXPECT_EQ(roster.GetRosterRecord(QStringLiteral(" jSmith")).LastName, QStringLiteral("Smith"));
}

TEST(RosterTable, FindWithoutAddLeavesTheTableAndWithAddAppendsTheIdUntrimmed)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("A1"), QString(), QString());
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("B2"), false), -1);
    EXPECT_EQ(roster.RosterCount(), 1);

    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral(" b2 "), true), 1);
    EXPECT_EQ(roster.RosterCount(), 2);
    EXPECT_EQ(roster.at(1).StudentID, QStringLiteral(" b2 "));
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("B2"), true), 1);
    EXPECT_EQ(roster.RosterCount(), 2);
}

TEST(RosterTable, RepeatedNamesOverwriteTheFirstEntryInTheLaterForm)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("s1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    roster.SetRosterNames(QStringLiteral("S1001"), QStringLiteral("Anne"), QStringLiteral("Leigh"));
    EXPECT_EQ(roster.RosterCount(), 1);
    EXPECT_EQ(roster.at(0), (RosterRecord{QStringLiteral("S1001"), QString(), QStringLiteral("Anne"),
                                          QStringLiteral("Leigh"), 0, QString()}));
}

struct RemoteRow {
    const char* name;
    QString stored;
    bool keep;
    QString expected;
};

void PrintTo(const RemoteRow& row, std::ostream* os)
{
    *os << row.name;
}

class SetRosterRemoteTest : public ::testing::TestWithParam<RemoteRow> {};

TEST_P(SetRosterRemoteTest, KeepsOrReplacesTheStoredRemote)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("S1"), QString(), QString());
    roster.setRemoteAt(0, GetParam().stored);
    roster.SetRosterRemote(QStringLiteral("s1"), QStringLiteral("B"), GetParam().keep);
    EXPECT_EQ(roster.at(0).RemoteID, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetRosterRemoteTest,
                         ::testing::Values(RemoteRow{"KeepOther", QStringLiteral("A"), true, QStringLiteral("A")},
                                           RemoteRow{"KeepBlank", QString(), true, QStringLiteral("B")},
                                           RemoteRow{"KeepSpaces", QStringLiteral("  "), true, QStringLiteral("B")},
                                           RemoteRow{"KeepCaseDiffers", QStringLiteral("b"), true, QStringLiteral("b")},
                                           RemoteRow{"ReplaceOther", QStringLiteral("A"), false, QStringLiteral("B")},
                                           RemoteRow{"ReplaceBlank", QString(), false, QStringLiteral("B")}),
                         [](const ::testing::TestParamInfo<RemoteRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(RosterTable, SetRosterRemoteOfAnAbsentIdAddsItWithBlankNames)
{
    RosterTable roster;
    roster.SetRosterRemote(QStringLiteral("S9"), QStringLiteral("1A2B3C2D"), true);
    EXPECT_EQ(roster.RosterCount(), 1);
    EXPECT_EQ(roster.GetRosterRecord(QStringLiteral("S9")),
              (RosterRecord{QStringLiteral("S9"), QStringLiteral("1A2B3C2D"), QString(), QString(), 0, QString()}));
}

TEST(RosterTable, GetRosterRecordOfAnAbsentIdIsBlankAndChangesNothing)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(roster.GetRosterRecord(QStringLiteral("S2")), RosterRecord{});
    EXPECT_EQ(roster.RosterCount(), 1);
}

TEST(RosterTable, ReadersFillingFromSlotOneLeaveSlotZeroEmpty)
{
    RosterTable roster;
    roster.setRosterCount(1);
    roster.SetRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("S1"), false), 1);
    EXPECT_TRUE(roster.at(0).StudentID.isEmpty());
    EXPECT_EQ(roster.FindRosterStudent(QString(), false), -1);
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("  "), true), -1);
    EXPECT_EQ(roster.RosterCount(), 2);
}

TEST(RosterTable, ClearBlanksEverythingButTheAngelUserId)
{
    RosterTable roster;
    roster.SetRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    roster.setRemoteAt(0, QStringLiteral("1A"));
    roster.setMatchScoreAt(0, 7);
    roster.setAngelUserIdAt(0, QStringLiteral("u-1"));
    roster.Clear();
    EXPECT_EQ(roster.at(0), (RosterRecord{QString(), QString(), QString(), QString(), 0, QStringLiteral("u-1")}));
    EXPECT_EQ(roster.RosterCount(), 0);
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("S1"), false), -1);
    EXPECT_FALSE(roster.hasStudents());
}

TEST(RosterTable, AFullTableRefusesANewStudentWithOneMessage)
{
    testsupport::ScriptedMessageBoxes boxes;
    RosterTable roster(&boxes);
    for (int i = 0; i < RosterTable::kSlots; ++i)
        roster.SetRosterNames(QStringLiteral("S%1").arg(i), QString(), QString());
    ASSERT_EQ(roster.RosterCount(), RosterTable::kSlots);
    ASSERT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("NEW1"), true), -1);
    roster.SetRosterNames(QStringLiteral("NEW2"), QStringLiteral("A"), QStringLiteral("B"));
    roster.SetRosterRemote(QStringLiteral("NEW3"), QStringLiteral("1A"), true);
    EXPECT_EQ(roster.RosterCount(), RosterTable::kSlots);
    EXPECT_EQ(roster.FindRosterStudent(QStringLiteral("NEW2"), false), -1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("NEW1")));
    // Students already in the table are still found and changed.
    roster.SetRosterRemote(QStringLiteral("s4000"), QStringLiteral("1A"), true);
    EXPECT_EQ(roster.at(4000).RemoteID, QStringLiteral("1A"));
}

} // namespace
