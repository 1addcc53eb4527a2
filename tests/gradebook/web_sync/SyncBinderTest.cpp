/*
 * Binds rows of the students table to students and checks both ends of the write: the row's ID and
 * Remote, and the pair appended to the registration table. A refused binding leaves the row and
 * the table as they were and gives its reason as an outcome. The course is filled before the
 * binder is built on fx.sync, because undo and newPairs tell the binder's own pairs from those
 * already held.
 */
#include "gradebook/web_sync/SyncBinder.h"

#include "tests/gradebook/web_sync/SyncFixture.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

class Binder : public ::testing::Test {
protected:
    // gtest builds a new object for each test, so no row or pair carries over.
    gradebooktest::SyncFixture fx;
};

TEST_F(Binder, BindsTheRowAndAppendsThePairAsGiven)
{
    const int row = fx.studentRow(QStringLiteral("#0A1B2C3D"), QStringLiteral("0A1B2C3D"));
    SyncBinder binder(fx.sync);

    const BindResult result = binder.bindRow(row, QStringLiteral("s100"), QStringLiteral("0A1B2C3D"));

    EXPECT_TRUE(result.bound());
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("s100"));
    EXPECT_EQ(fx.data.row(row).remote, QStringLiteral("0A1B2C3D"));
    ASSERT_EQ(fx.registrations.registrationCount(), 1);
    EXPECT_EQ(fx.registrations.pairAt(1), (RegistrationPair{QStringLiteral("s100"), QStringLiteral("0A1B2C3D")}));
    EXPECT_EQ(binder.newPairs(), (std::vector<RegistrationPair>{fx.registrations.pairAt(1)}));
    EXPECT_EQ(binder.boundCount(), 1);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_F(Binder, TheSameStudentMayTakeTheSamePairTwice)
{
    const int first = fx.studentRow(QStringLiteral("#0A1B2C3D"));
    const int second = fx.studentRow(QStringLiteral("#0A1B2C3D"));
    SyncBinder binder(fx.sync);

    EXPECT_TRUE(binder.bindRow(first, QStringLiteral("S1"), QStringLiteral("0A1B2C3D")).bound());
    // S1 and s1 count as one student, and 0A1B2C3D and A1B2C3D as one remote, so this is no
    // conflict; the pair is still appended a second time.
    EXPECT_TRUE(binder.bindRow(second, QStringLiteral("s1"), QStringLiteral("A1B2C3D")).bound());
    EXPECT_EQ(fx.registrations.registrationCount(), 2);
}

TEST_F(Binder, ARemoteAnotherStudentHoldsIsLoggedAndLeftAlone)
{
    // Held without the leading zero and asked for below with a hash, a zero and small letters: the
    // owner is found only if both spellings come down to A1B2C3D.
    fx.registerRemotes("#A1B2C3D,\"S9\"\r\n");
    const int row = fx.studentRow(QStringLiteral("#0A1B2C3D"));
    SyncBinder binder(fx.sync);

    const BindResult result = binder.bindRow(row, QStringLiteral("S1"), QStringLiteral("#0a1b2c3d"));

    EXPECT_EQ(result.outcome, BindOutcome::OwnedByOther);
    EXPECT_EQ(result.owner, QStringLiteral("S9"));
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("#0A1B2C3D"));
    EXPECT_EQ(fx.registrations.registrationCount(), 1);
    // The log quotes the remote as the caller spelled it, not the form used for comparing.
    EXPECT_EQ(fx.read(QStringLiteral("SessionData/ClickerCheck.txt")),
              "\"Remote #0a1b2c3d is already registered to S9; the web registration sync would give it to "
              "S1.\r\n-----------------------\r\n\"\r\n");
    EXPECT_TRUE(fx.memory.openedConflictFile);

    SyncEndCounts counts;
    binder.addCountsTo(counts);
    EXPECT_EQ(counts.conflicts, 1);
}

TEST_F(Binder, AFullTableLeavesTheRowUnregistered)
{
    QByteArray file;
    // Entry 0 is #10000000 for S0, entry 1 is #10000100 for S1. Each remote ends in 00, so
    // 0A1B2C3D is not among them and the full table is the only ground for refusal.
    for (int i = 0; i < RegistrationTable::kCapacity; ++i)
        file += "#" + QByteArray::number(0x100000 + i, 16).toUpper() + "00,\"S" + QByteArray::number(i) + "\"\r\n";
    fx.registerRemotes(file);
    // Drops any box from the loading, so that the last check covers bindRow alone.
    fx.boxes.clear();
    const int row = fx.studentRow(QStringLiteral("#0A1B2C3D"));
    SyncBinder binder(fx.sync);

    EXPECT_EQ(binder.bindRow(row, QStringLiteral("T1"), QStringLiteral("0A1B2C3D")).outcome, BindOutcome::TableFull);
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("#0A1B2C3D"));
    EXPECT_EQ(binder.tableFullCount(), 1);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_F(Binder, RefusesRemotesThatMayNotReachTheFileAndRowsOutOfTheTable)
{
    const int row = fx.studentRow(QStringLiteral("#0A1B2C3D"));
    SyncBinder binder(fx.sync);

    // A comma or a quote would break the line format of the file, #remote,"student".
    EXPECT_EQ(binder.bindRow(row, QStringLiteral("S1"), QStringLiteral("0A1B,\"C3D")).outcome,
              BindOutcome::InvalidRemote);
    // A row above or below the table gets the same outcome as a bad remote, and nothing is
    // appended.
    EXPECT_EQ(binder.bindRow(4001, QStringLiteral("S1"), QStringLiteral("0A1B2C3D")).outcome,
              BindOutcome::InvalidRemote);
    EXPECT_EQ(binder.bindRow(-1, QStringLiteral("S1"), QStringLiteral("0A1B2C3D")).outcome,
              BindOutcome::InvalidRemote);
    EXPECT_EQ(fx.registrations.registrationCount(), 0);
}

TEST_F(Binder, UndoRestoresRowsAndTheRegistrationTable)
{
    // Held before the binder exists, so undo has to keep it: the count goes from 3 back to 1, not
    // to 0.
    fx.registerRemotes("#11111100,\"S0\"\r\n");
    const int a = fx.studentRow(QStringLiteral("#0A1B2C3D"), QStringLiteral("0A1B2C3D"));
    const int b = fx.studentRow(QStringLiteral("#ABCDEF123456"));
    const CourseData before = fx.data;
    SyncBinder binder(fx.sync);
    ASSERT_TRUE(binder.bindRow(a, QStringLiteral("S1"), QStringLiteral("0A1B2C3D")).bound());
    ASSERT_TRUE(binder.bindRow(b, QStringLiteral("S2"), QStringLiteral("ABCDEF123456")).bound());

    binder.undo();

    EXPECT_EQ(fx.data.studentTable, before.studentTable);
    EXPECT_EQ(fx.registrations.registrationCount(), 1);
    EXPECT_TRUE(fx.registrations.getStudentOfRemote(QStringLiteral("0A1B2C3D")).isEmpty());
    EXPECT_EQ(fx.registrations.getStudentOfRemote(QStringLiteral("11111100")), QStringLiteral("S0"));
    EXPECT_TRUE(binder.newPairs().empty());
    // The remote is free again for a later binding.
    SyncBinder next(fx.sync);
    EXPECT_TRUE(next.bindRow(a, QStringLiteral("S3"), QStringLiteral("0A1B2C3D")).bound());
}

} // namespace
