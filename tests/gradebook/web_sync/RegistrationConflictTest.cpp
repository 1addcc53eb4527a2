/*
 * Drives RegistrationConflict with the registrations and message boxes of SyncFixture to check
 * when a remote may be stored for a student. The table test stores the pairs already held, calls
 * registerRemote once, and then checks its return value, the needToUpdate flag, the stored pairs
 * and the box together. A refusal stores nothing, leaves the flag false and shows one box. A
 * separate test checks the list of students built from the roster.
 */
#include "gradebook/web_sync/RegistrationConflict.h"

#include "tests/gradebook/web_sync/SyncFixture.h"

#include <gtest/gtest.h>

#include <vector>

using gradebook::RegistrationConflict;
using gradebook::RegistrationPair;

namespace {

struct ConflictRow {
    const char* name;
    std::vector<RegistrationPair> held;
    QString remote;
    QString student;
    bool registered;
    QString boxText; // empty: no box
    QString boxTitle;
};

class ConflictDecisions : public ::testing::TestWithParam<ConflictRow>, public gradebooktest::SyncFixture {};

TEST_P(ConflictDecisions, RegisterOnlyARemoteNoOtherStudentHolds)
{
    const ConflictRow& row = GetParam();
    for (const RegistrationPair& pair : row.held)
        ASSERT_TRUE(registrations.appendSyncPair(pair.student, pair.remoteId));
    bool needToUpdate = false;
    RegistrationConflict conflict(registrations, boxes, needToUpdate);
    // Queued before the call, because the box is shown and answered while registerRemote runs.
    if (!row.boxText.isEmpty())
        boxes.answerNext(platform::MsgAnswer::Ok);

    EXPECT_EQ(conflict.registerRemote(row.remote, row.student), row.registered);
    EXPECT_EQ(needToUpdate, row.registered);
    const int held = static_cast<int>(row.held.size());
    // Success appends one pair, even if the same pair is held already: TheSameStudentsRemoteAgain
    // goes from 1 to 2.
    ASSERT_EQ(registrations.registrationCount(), held + (row.registered ? 1 : 0));
    if (row.registered) {
        // Pairs are numbered from 1, so the new one is at held + 1. The student is stored trimmed
        // and the remote without its '#': " S2 " and "#AB12CD74" become S2 and AB12CD74.
        EXPECT_EQ(registrations.pairAt(held + 1),
                  (RegistrationPair{row.student.trimmed(), row.remote.mid(row.remote.startsWith(u'#') ? 1 : 0)}));
    }
    if (row.boxText.isEmpty()) {
        EXPECT_TRUE(boxes.shown().isEmpty());
    } else {
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, row.boxText);
        EXPECT_EQ(boxes.shown().at(0).icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(boxes.shown().at(0).buttons, platform::MsgButtons::Ok);
        EXPECT_EQ(boxes.shown().at(0).title, row.boxTitle);
        EXPECT_EQ(boxes.unanswered(), 0);
    }
}

const RegistrationPair kHeldByS9{QStringLiteral("S9"), QStringLiteral("AB12CD74")};

// The remote 00ab12cd74 is recognised as the AB12CD74 held by S9 in spite of its lower case and
// two leading zeros, and the box quotes it as it was given. TheDesignText is refused with no pair
// held at all, so there the remote ID itself is the reason.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConflictDecisions,
    ::testing::Values(
        ConflictRow{"AFreeRemote", {}, QStringLiteral("#AB12CD74"), QStringLiteral(" S2 "), true, {}, {}},
        // Accepting the same registration in two openings stores it twice.
        ConflictRow{"TheSameStudentsRemoteAgain", {kHeldByS9}, QStringLiteral("AB12CD74"), QStringLiteral("S9"), true,
                    {}, {}},
        ConflictRow{"AnotherStudentsRemote", {kHeldByS9}, QStringLiteral("00ab12cd74"), QStringLiteral("S2"), false,
                    QStringLiteral("Remote 00ab12cd74 is already registered to S9."), QStringLiteral("Markolin")},
        ConflictRow{"TheDesignText", {}, QStringLiteral("000F89"), QStringLiteral("Student ID"), false,
                    QStringLiteral("Remote 000F89 is not a valid remote ID. It was not registered."), {}}),
    [](const ::testing::TestParamInfo<ConflictRow>& rowInfo) { return std::string(rowInfo.param.name); });


class ConflictRoster : public ::testing::Test, public gradebooktest::SyncFixture {};

TEST_F(ConflictRoster, TheListHoldsEveryEntryFromOneTrimmed)
{
    (void)rosterStudent(QStringLiteral("S0"), {}, {});
    (void)rosterStudent(QStringLiteral(" S1 "), {}, {});
    (void)rosterStudent(QStringLiteral("   "), {}, {});
    (void)rosterStudent(QStringLiteral("S3"), {}, {});
    // S0 takes roster entry 0, which the list leaves out, so an item's index is one less than its
    // roster index. The size is 4000 however few entries are filled; a blank ID and an unused
    // entry both give an empty item.
    const QStringList items = RegistrationConflict::rosterItems(roster);
    ASSERT_EQ(items.size(), 4000);
    EXPECT_EQ(items.mid(0, 4), (QStringList{QStringLiteral("S1"), QString(), QStringLiteral("S3"), QString()}));
}

} // namespace
