/*
 * Runs the server time sync and the auto-vote file loader against a scripted service, a fake clock
 * and a temporary folder. Each test sets the shared satellite, service and clock members first and
 * then builds its object with makeSync, which hands over those same members, so what the sync
 * leaves in web and webLog can be read back afterwards. Both parts are tables: a row holds the
 * input and the expected outcome, and its name becomes the test's name.
 */
#include "tests/polling/web_voting/SatelliteTestSupport.h"

#include "tests/support/FakeClock.h"
#include "tests/support/NamedRows.h"
#include "polling/web_voting/ServerTimeSync.h"
#include "polling/web_voting/WebVotingHooks.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using satellitetest::ScriptedSatelliteService;

class ServerTimeSyncFixture : public ::testing::Test {
protected:
    polling::ServerTimeSync makeSync(bool debug)
    {
        // The log hook writes through this, so the returned object must not outlive the fixture.
        return polling::ServerTimeSync(
            polling::ServerTimeSync::Services{.satellite = satellite, .web = web, .clock = clock, .service = service},
            polling::ServerTimeSync::Hooks{.writeWebLog = [this](const QString& line) { webLog.append(line); }},
            polling::ServerTimeSync::Options{.programFolder = folder.path(), .debug = debug});
    }

    void writeAutoVoteFile(const QByteArray& bytes)
    {
        // A failed open marks the test as failed but leaves just this helper; the calling test
        // goes on.
        QFile file(folder.path() + QStringLiteral("/orbelaautovote.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    foundation::SatelliteState satellite;
    polling::WebVotingState web;
    testsupport::FakeClock clock;
    ScriptedSatelliteService service;
    QStringList webLog;
};

// --- The sync ---

struct SyncRow {
    const char* name;
    bool satelliteMode;
    bool configExists;
    quint32 tickBefore;
    int roundTripMs;
    std::optional<qint32> serverTime;
    // expected
    int requests;
    QStringList log;
    bool synced;
    qint32 serverTimeAtSync;
    qint32 tickAtSync;
};

class SyncTest : public ServerTimeSyncFixture, public ::testing::WithParamInterface<SyncRow> {};

TEST_P(SyncTest, KeepsTheServiceTimeWithTheTickHalfwayThroughTheRoundTrip)
{
    const SyncRow& row = GetParam();
    satellite.satelliteMode = row.satelliteMode;
    service.exists = row.configExists;
    service.time = row.serverTime;
    clock.setTick(row.tickBefore);
    // The clock moves while the service is being asked, so the ticks before and after differ by
    // exactly roundTripMs: 1000 and 300 give 1000 and 1300, with 1150 halfway.
    service.onServerTime = [this, &row] { clock.advance(row.roundTripMs); };

    makeSync(false).syncServerTime();

    EXPECT_EQ(service.timeRequests, row.requests);
    EXPECT_EQ(webLog, row.log);
    EXPECT_EQ(web.timeSynced, row.synced);
    EXPECT_EQ(web.serverTimeAtSync, row.serverTimeAtSync);
    EXPECT_EQ(web.tickAtSync, row.tickAtSync);
}

const auto kLog = [](std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromLatin1(line));
    return list;
};

// Half of 301 is 150.5 and goes to 150, half of 303 is 151.5 and goes to 152: a half goes to the
// even neighbour, where integer division would give 151 for the second. The large tick is
// 2147483657, which modulo 2147483647 is 10; masking off the top bit would give 9. A reply without
// a number is still logged, but the sync fields stay at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Ticks, SyncTest,
    ::testing::Values(
        SyncRow{"EvenRoundTrip", true, true, 1000, 300, 5000000, 1,
                kLog({"Server time 5000000", "Round trip 1000 1300 300ms"}), true, 5000000, 1150},
        SyncRow{"HalfRoundsDownToEven", true, true, 1000, 301, 77, 1,
                kLog({"Server time 77", "Round trip 1000 1301 301ms"}), true, 77, 1150},
        SyncRow{"HalfRoundsUpToEven", true, true, 1000, 303, 77, 1,
                kLog({"Server time 77", "Round trip 1000 1303 303ms"}), true, 77, 1152},
        SyncRow{"TicksTakenModuloTheLongRange", true, true, 2147483647u + 10u, 20, 9, 1,
                kLog({"Server time 9", "Round trip 10 30 20ms"}), true, 9, 20},
        SyncRow{"ReplyWithoutANumberLeavesTheSyncUnset", true, true, 1000, 300, std::nullopt, 1,
                kLog({"Server time ", "Round trip 1000 1300 300ms"}), false, 0, 0},
        SyncRow{"NotASatellite", false, true, 1000, 300, 5000000, 0, {}, false, 0, 0},
        SyncRow{"NoSettingsFile", true, false, 1000, 300, 5000000, 0, {}, false, 0, 0}),
    [](const ::testing::TestParamInfo<SyncRow>& row) { return std::string(row.param.name); });

// --- The auto-vote file ---

struct AutoVoteFileRow {
    const char* name;
    bool debug;
    const char* content; // nullptr: no file
    bool loaded;
    QStringList entries;
};

class AutoVoteFileTest : public ServerTimeSyncFixture, public ::testing::WithParamInterface<AutoVoteFileRow> {};

TEST_P(AutoVoteFileTest, IsReadOnlyUnderDebug)
{
    const AutoVoteFileRow& row = GetParam();
    if (row.content)
        writeAutoVoteFile(QByteArray(row.content));
    polling::ServerTimeSync sync = makeSync(row.debug);

    EXPECT_EQ(sync.loadAutoVotes(), row.loaded);
    EXPECT_EQ(sync.autoVotes(), row.entries);
}

// Empty lines are dropped, while the blank before A0000224 stays part of its entry. A file with
// nothing but empty lines counts as not loaded, just like a missing one. The last row has sound
// entries and still loads none, because debug is off.
INSTANTIATE_TEST_SUITE_P(
    Files, AutoVoteFileTest,
    ::testing::Values(
        AutoVoteFileRow{"NonEmptyLinesAsRead", true, "A0000125\r\n\r\n A0000224\r\nA0000327", true,
                        kLog({"A0000125", " A0000224", "A0000327"})},
        AutoVoteFileRow{"OnlyEmptyLines", true, "\r\n\r\n", false, {}},
        AutoVoteFileRow{"NoFile", true, nullptr, false, {}},
        AutoVoteFileRow{"AFileWithoutDebugInjectsNothing", false, "A0000125\r\nA0000224\r\n", false, {}}),
    [](const ::testing::TestParamInfo<AutoVoteFileRow>& row) { return std::string(row.param.name); });

} // namespace
