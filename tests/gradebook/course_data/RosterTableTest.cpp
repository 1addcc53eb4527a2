/*
 * Checks how the roster table stores students by slot and finds them again by ID. The tests fill a
 * table through the name, remote and append calls, then read it back both by slot number and by
 * ID, since a lookup ignores letter case and surrounding blanks while the slot keeps the text as
 * it was given. Later tests reuse one table after clear() or setRosterCount(), where a lookup must
 * follow what the slots hold now and not what they held before. The last test compares every
 * lookup with a plain scan of the slots.
 */
#include "gradebook/course_data/RosterTable.h"

#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

using gradebook::RosterRecord;
using gradebook::RosterTable;

namespace {

TEST(RosterTable, FindsAnIdInAnyCaseWithBlanksAround)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("JSMITH"), QStringLiteral("Jane"), QStringLiteral("Smith"));
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("  jsmith "), false), 0);
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral(" jSmith")).lastName, QStringLiteral("Smith"));
}

TEST(RosterTable, FindWithoutAddLeavesTheTableAndWithAddAppendsTheIdUntrimmed)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("A1"), QString(), QString());
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("B2"), false), -1);
    EXPECT_EQ(roster.rosterCount(), 1);

    // The blanks and lower case matter only to the comparison: the new slot keeps " b2 " exactly,
    // and the search for "B2" two steps later still lands on it instead of adding a second entry.
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral(" b2 "), true), 1);
    EXPECT_EQ(roster.rosterCount(), 2);
    EXPECT_EQ(roster.at(1).studentId, QStringLiteral(" b2 "));
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("B2"), true), 1);
    EXPECT_EQ(roster.rosterCount(), 2);
}

TEST(RosterTable, RepeatedNamesOverwriteTheFirstEntryInTheLaterForm)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("s1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    roster.setRosterNames(QStringLiteral("S1001"), QStringLiteral("Anne"), QStringLiteral("Leigh"));
    EXPECT_EQ(roster.rosterCount(), 1);
    // Fields in order are student ID, remote ID, first name, last name, match score and Angel user
    // ID. The ID itself takes the later spelling too, so "s1001" has become "S1001" in the same
    // slot.
    EXPECT_EQ(roster.at(0), (RosterRecord{QStringLiteral("S1001"), QString(), QStringLiteral("Anne"),
                                          QStringLiteral("Leigh"), 0, QString()}));
}

struct RosterTableRemoteRow {
    const char* name;
    QString stored;
    // When true, a stored remote that is more than blanks wins over the new one. When false, the
    // new one replaces whatever is there.
    bool keep;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const RosterTableRemoteRow& row, std::ostream* os)
{
    *os << row.name;
}

class SetRosterRemoteTest : public ::testing::TestWithParam<RosterTableRemoteRow> {};

TEST_P(SetRosterRemoteTest, KeepsOrReplacesTheStoredRemote)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("S1"), QString(), QString());
    // Writes the slot directly, which puts the starting value in place without going through the
    // keep rule that the next call is meant to show.
    roster.setRemoteAt(0, GetParam().stored);
    roster.setRosterRemote(QStringLiteral("s1"), QStringLiteral("B"), GetParam().keep);
    EXPECT_EQ(roster.at(0).remoteId, GetParam().expected);
}

// Two spaces count as blank and are replaced even with keep set. In KeepCaseDiffers the stored "b"
// stays as it is, so a remote differing only in case does not rewrite the text.
INSTANTIATE_TEST_SUITE_P(Rows, SetRosterRemoteTest,
                         ::testing::Values(RosterTableRemoteRow{"KeepOther", QStringLiteral("A"), true, QStringLiteral("A")},
                                           RosterTableRemoteRow{"KeepBlank", QString(), true, QStringLiteral("B")},
                                           RosterTableRemoteRow{"KeepSpaces", QStringLiteral("  "), true, QStringLiteral("B")},
                                           RosterTableRemoteRow{"KeepCaseDiffers", QStringLiteral("b"), true, QStringLiteral("b")},
                                           RosterTableRemoteRow{"ReplaceOther", QStringLiteral("A"), false, QStringLiteral("B")},
                                           RosterTableRemoteRow{"ReplaceBlank", QString(), false, QStringLiteral("B")}),
                         [](const ::testing::TestParamInfo<RosterTableRemoteRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(RosterTable, SetRosterRemoteOfAnAbsentIdAddsItWithBlankNames)
{
    RosterTable roster;
    roster.setRosterRemote(QStringLiteral("S9"), QStringLiteral("1A2B3C2D"), true);
    EXPECT_EQ(roster.rosterCount(), 1);
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral("S9")),
              (RosterRecord{QStringLiteral("S9"), QStringLiteral("1A2B3C2D"), QString(), QString(), 0, QString()}));
}

TEST(RosterTable, GetRosterRecordOfAnAbsentIdIsBlankAndChangesNothing)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(roster.getRosterRecord(QStringLiteral("S2")), RosterRecord{});
    EXPECT_EQ(roster.rosterCount(), 1);
}

TEST(RosterTable, ReadersFillingFromSlotOneLeaveSlotZeroEmpty)
{
    RosterTable roster;
    // Raising the count to 1 on an empty table makes the first student land in slot 1. The count
    // then reads 2 for a single student, because it covers the unused slot 0 as well.
    roster.setRosterCount(1);
    roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("S1"), false), 1);
    EXPECT_TRUE(roster.at(0).studentId.isEmpty());
    // Slot 0 has an empty ID, yet a search for an empty ID must not match it. A blank ID is not
    // added either, even when adding is asked for, so the count stays at 2.
    EXPECT_EQ(roster.findRosterStudent(QString(), false), -1);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("  "), true), -1);
    EXPECT_EQ(roster.rosterCount(), 2);
}

TEST(RosterTable, ClearBlanksEverythingButTheAngelUserId)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    roster.setRemoteAt(0, QStringLiteral("1A"));
    roster.setMatchScoreAt(0, 7);
    roster.setAngelUserIdAt(0, QStringLiteral("u-1"));
    roster.clear();
    // The slot is still readable after clear() although the count is 0, which is how the surviving
    // user ID can be seen.
    EXPECT_EQ(roster.at(0), (RosterRecord{QString(), QString(), QString(), QString(), 0, QStringLiteral("u-1")}));
    EXPECT_EQ(roster.rosterCount(), 0);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("S1"), false), -1);
    EXPECT_FALSE(roster.hasStudents());
}

TEST(RosterTable, ClearBlanksSlotsWrittenPastTheLastStudent)
{
    RosterTable roster;
    roster.setRosterNames(QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("B"));
    // The count is 1 here, so slots 3000 and kSlots - 1 lie far beyond it. A clear() that stopped
    // at the count would leave this remote and score behind for a later student in those slots.
    roster.setRemoteAt(3000, QStringLiteral("1A"));
    roster.setMatchScoreAt(RosterTable::kSlots - 1, 7);
    roster.clear();
    EXPECT_EQ(roster.at(3000), RosterRecord{});
    EXPECT_EQ(roster.at(RosterTable::kSlots - 1), RosterRecord{});
}

// A reader stores into the buffers the table kept from the read before; what a caller copied
// out of the table then must not change.
TEST(RosterTable, ReadingAgainLeavesCopiesOfTheEarlierTextsAsTheyWere)
{
    // Passes the lookup key along with the views instead of leaving the table to derive it. The
    // key must be trimmed and upper-cased, the form in which lookups compare, or the searches at
    // the end would miss.
    const auto store = [](RosterTable& roster, QStringView id, QStringView first, QStringView last) {
        const QString key = id.trimmed().toString().toUpper();
        return roster.setRosterNames(id, first, last, RosterTable::idKey(key));
    };
    RosterTable roster;
    ASSERT_EQ(store(roster, u"S1", u"Ann", u"Lee"), 0);
    ASSERT_EQ(store(roster, u"s2", u"Bo", u"Kim"), 1);
    // QString copies share one buffer until somebody writes through a detaching call. If the table
    // refilled its old buffers without regard to that sharing, these two records would change
    // along with the slots.
    const RosterRecord first = roster.at(0);
    const RosterRecord second = roster.at(1);
    roster.clear();
    ASSERT_EQ(store(roster, u"t1", u"Cy", u"Ng"), 0);
    // "Okonkwo-Smith" is longer than the "Kim" stored in this slot before, so the reuse is tried
    // with a text that outgrows the earlier one as well as with short ones.
    ASSERT_EQ(store(roster, u"T2", u"Di", u"Okonkwo-Smith"), 1);
    EXPECT_EQ(first, (RosterRecord{QStringLiteral("S1"), QString(), QStringLiteral("Ann"), QStringLiteral("Lee")}));
    EXPECT_EQ(second, (RosterRecord{QStringLiteral("s2"), QString(), QStringLiteral("Bo"), QStringLiteral("Kim")}));
    EXPECT_EQ(roster.at(0), (RosterRecord{QStringLiteral("t1"), QString(), QStringLiteral("Cy"), QStringLiteral("Ng")}));
    EXPECT_EQ(roster.at(1).lastName, QStringLiteral("Okonkwo-Smith"));
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("T1"), false), 0);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("t2"), false), 1);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("S1"), false), -1);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("S2"), false), -1);
}

TEST(RosterTable, AFullTableRefusesANewStudentWithOneMessage)
{
    testsupport::ScriptedMessageBoxes boxes;
    RosterTable roster(&boxes);
    // Slot i receives the ID "S" followed by i, which is why "s4000" is expected in slot 4000
    // further down.
    for (int i = 0; i < RosterTable::kSlots; ++i)
        roster.setRosterNames(QStringLiteral("S%1").arg(i), QString(), QString());
    ASSERT_EQ(roster.rosterCount(), RosterTable::kSlots);
    ASSERT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("NEW1"), true), -1);
    roster.setRosterNames(QStringLiteral("NEW2"), QStringLiteral("A"), QStringLiteral("B"));
    roster.setRosterRemote(QStringLiteral("NEW3"), QStringLiteral("1A"), true);
    EXPECT_EQ(roster.rosterCount(), RosterTable::kSlots);
    EXPECT_EQ(roster.findRosterStudent(QStringLiteral("NEW2"), false), -1);
    // Three additions were refused, by three different calls, but only the first one spoke up, so
    // the single message names NEW1.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(QStringLiteral("NEW1")));
    // Students already in the table are still found and changed.
    roster.setRosterRemote(QStringLiteral("s4000"), QStringLiteral("1A"), true);
    EXPECT_EQ(roster.at(4000).remoteId, QStringLiteral("1A"));
}

} // namespace

namespace {

// Each key's slot as a scan from slot 0 finds it: the lowest one whose ID equals after
// trimming blanks and upper-casing.
QHash<QString, int> scannedSlots(const RosterTable& roster)
{
    QHash<QString, int> lowest;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const QString key = roster.at(slot).studentId.trimmed().toUpper();
        // Blank IDs are left out because a lookup never returns a slot for them. The contains()
        // test keeps the first slot met, since insert() would overwrite it with a later one.
        if (!key.isEmpty() && !lowest.contains(key))
            lowest.insert(key, slot);
    }
    return lowest;
}

TEST(RosterTable, RewrittenSlotsAreFoundAsAScanFromSlotZeroFindsThem)
{
    // A full table rewritten in place three times over, with IDs that repeat in other letter
    // cases and with blanks: every ID ever stored is then looked up.
    RosterTable roster;
    QStringList ids;
    quint32 seed = 17;
    // A fixed seed gives the same IDs on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the shift drops the low bits, which vary least in this
    // kind of generator.
    const auto next = [&seed](quint32 range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int round = 0; round < 3; ++round) {
        // Appending starts at slot 0 again, so each round overwrites the students of the round
        // before, and an ID that has lost all its slots must no longer be found.
        roster.setRosterCount(0);
        for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
            // There are only 3000 different numbers for more than 4000 slots, so each round is
            // bound to store some IDs more than once, and the lookup has to settle on the lowest
            // slot.
            const quint32 n = next(3000);
            QString id = QStringLiteral("s%1").arg(n);
            // The number decides the spelling: 9 gives "S9", 7 gives " s7 " and 21 gives " S21 ".
            if (n % 3 == 0)
                id = id.toUpper();
            if (n % 7 == 0)
                id = u' ' + id + u' ';
            ids.append(id);
            ASSERT_TRUE(roster.appendRosterEntry(id, QString(), QString()));
        }
    }
    const QHash<QString, int> expected = scannedSlots(roster);
    // An ID from an earlier round that no slot holds any more is missing from the scan, and
    // value() then supplies the -1 that the lookup must return.
    for (const QString& id : ids)
        ASSERT_EQ(roster.findRosterStudent(id, false), expected.value(id.trimmed().toUpper(), -1)) << id.toStdString();
}

} // namespace
