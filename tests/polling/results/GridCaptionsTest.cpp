#include "polling/results/GridCaptions.h"

#include "foundation/OpenCourse.h"
#include "foundation/RemoteId.h"
#include "polling/model/SessionModel.h"
#include "polling/results/VoteGridModel.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr qint32 kRegistered = 0x12AB34;
constexpr qint32 kStranger = 0x12345; // text form of 7 characters

// The captions in the editions and settings that decide whether student IDs show.
struct GridCaptionsCaptionRow {
    std::string name;
    bool k12;
    bool acceptUnregistered;
    bool displayStudentId;
    QString registered; // caption of the registered remote
    QString stranger;   // caption of a remote registered to nobody
};

class GridCaptionsTest : public ::testing::TestWithParam<GridCaptionsCaptionRow> {
protected:
    GridCaptionsTest() : config({.k12Edition = GetParam().k12}, course)
    {
        config.settings().registrationAndExport.acceptUnregisteredVotes = GetParam().acceptUnregistered;
        config.settings().registrationAndExport.displayStudentId = GetParam().displayStudentId;
        EXPECT_TRUE(registrations.assignRemote(foundation::formatRemoteId(kRegistered), QStringLiteral("S0042")));
    }

    foundation::OpenCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    polling::CourseConfig config;
    polling::Registrations registrations{boxes, course};
    polling::SessionModel session;
    polling::GridCaptions captions{session, config, registrations};
};

TEST_P(GridCaptionsTest, CaptionsRemotesWebVotersAndOnlyTheVotersCells)
{
    const GridCaptionsCaptionRow& row = GetParam();
    EXPECT_EQ(captions.showsStudentIds(), row.k12 && !row.acceptUnregistered && row.displayStudentId);
    EXPECT_EQ(captions.cellCaptionForId(foundation::formatRemoteId(kRegistered)), row.registered);
    EXPECT_EQ(captions.cellCaptionForId(foundation::formatRemoteId(kStranger)), row.stranger);

    session.setVoterIdentity(1, kRegistered);
    session.setVoterIdentity(2, 1, QStringLiteral("  jdoe@web "));
    session.setVoterIdentity(3, kStranger);
    session.setVoterIdentity(4, 0x777777);
    session.voterCount = 3;
    polling::VoteGridModel cells;
    ASSERT_TRUE(cells.setCaption(5, QStringLiteral("OLD")));
    polling::GridCaptions::Sync sync;
    captions.updateValues(cells, sync);

    EXPECT_EQ(cells.caption(1), row.registered);
    EXPECT_EQ(cells.caption(2), QStringLiteral("jdoe@web"));
    EXPECT_EQ(cells.caption(3), row.stranger);
    EXPECT_EQ(cells.caption(4), QString()); // beyond the voters
    EXPECT_EQ(cells.caption(5), QStringLiteral("OLD"));
}

const QString kRegisteredPadded = foundation::padRemoteId(foundation::formatRemoteId(kRegistered));
const QString kStrangerPadded = foundation::padRemoteId(foundation::formatRemoteId(kStranger));

INSTANTIATE_TEST_SUITE_P(
    Editions, GridCaptionsTest,
    ::testing::Values(GridCaptionsCaptionRow{"Standard", false, false, true, kRegisteredPadded, kStrangerPadded},
                      // The K-12 edition shows the student, and a remote of nobody as its plain text.
                      GridCaptionsCaptionRow{"K12StudentIds", true, false, true, "S0042", foundation::formatRemoteId(kStranger)},
                      GridCaptionsCaptionRow{"K12AcceptingUnregistered", true, true, true, kRegisteredPadded, kStrangerPadded},
                      GridCaptionsCaptionRow{"K12WithoutStudentIds", true, false, false, kRegisteredPadded, kStrangerPadded}),
    [](const auto& row) { return row.param.name; });

// After the first pass only what may differ is written again; the captions are always those a
// full pass gives: slots given a new identity, voters new to the count, cells captioned by
// others in between, and a count that shrinks and grows again.
TEST(GridCaptionsUpdateTest, LaterPassesGiveWhatAFullPassGives)
{
    foundation::OpenCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    polling::CourseConfig config({}, course);
    polling::Registrations registrations{boxes, course};
    polling::SessionModel session;
    polling::GridCaptions captions{session, config, registrations};
    polling::VoteGridModel cells;
    polling::GridCaptions::Sync sync;
    const auto expectFullPass = [&](const char* step) {
        polling::VoteGridModel fresh;
        for (int cell = 1; cell <= 60; ++cell)
            (void)fresh.setCaption(cell, cells.caption(cell));
        polling::GridCaptions::Sync freshSync;
        captions.updateValues(fresh, freshSync);
        for (int cell = 1; cell <= 60; ++cell)
            ASSERT_EQ(cells.caption(cell), fresh.caption(cell)) << step << ", cell " << cell;
    };

    for (int slot = 1; slot <= 40; ++slot)
        session.setVoterIdentity(slot, 0x200000 + slot);
    session.voterCount = 30;
    captions.updateValues(cells, sync);
    expectFullPass("first");

    session.setVoterIdentity(31, 1, QStringLiteral("web-31")); // a new voter
    session.setVoterIdentity(4, 1, QStringLiteral(" web-4 "));   // a slot that changed
    session.voterCount = 31;
    (void)cells.setCaption(9, QStringLiteral("NAME"));          // captioned by a vote
    (void)cells.setCaption(45, QStringLiteral("ABOVE"));        // beyond the voters: stays
    EXPECT_EQ(captions.updateValues(cells, sync), (std::vector<int>{31, 4, 9})); // what to paint again
    expectFullPass("second");
    EXPECT_EQ(cells.caption(31), QStringLiteral("web-31"));
    EXPECT_EQ(cells.caption(4), QStringLiteral("web-4"));
    EXPECT_EQ(cells.caption(45), QStringLiteral("ABOVE"));

    session.voterCount = 10;
    session.setVoterIdentity(20, 0x300000);
    captions.updateValues(cells, sync);
    session.voterCount = 35;
    captions.updateValues(cells, sync);
    expectFullPass("shrunk and grown");
    EXPECT_EQ(cells.caption(20), foundation::padRemoteId(foundation::formatRemoteId(0x300000)));
}

} // namespace
