/*
 * Drives the wait for a host session by hand, with recording hooks in place of a window, a service
 * and a timer. Each test builds a recorder, hands its hooks to the wait, calls load() for the
 * first text and then calls checkHostSession() once per tick. The recorder's lists and counters
 * then tell which text stood during and after each check, and whether the wait was hidden.
 */
#include "polling/web_voting/SatelliteWait.h"

#include "tests/support/NamedRows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using polling::SatelliteWait;

QString dots(int count)
{
    return QString(count, u'.') + QStringLiteral("Checking for host base");
}

// The wait with a session that starts at a given check (0: never), and what it showed.
struct WaitRecorder {
    int startsAtCheck = 0;
    int checks = 0;
    int hidden = 0;
    QStringList shown;
    QStringList shownDuringChecks;
    std::function<void()> duringCheck;

    // The hooks capture this, so the recorder must outlive the wait and stay where it is; the
    // tests declare it first.
    SatelliteWait::Hooks hooks()
    {
        return {.hostSessionStarted =
                    [this] {
                        ++checks;
                        // last() needs a non-empty list, so load() must have shown a text before
                        // the first check.
                        shownDuringChecks << shown.last();
                        if (duringCheck)
                            duringCheck();
                        // Without the zero test, checks >= 0 would hold at once and "never" would
                        // end the wait at the first check.
                        return startsAtCheck != 0 && checks >= startsAtCheck;
                    },
                .showStatus = [this](const QString& text) { shown << text; },
                .letEventsRun = [] {},
                .hide = [this] { ++hidden; }};
    }
};

struct DotsRow {
    const char* name;
    int checks;
    int dotsAfter;
};

class CheckingDots : public ::testing::TestWithParam<DotsRow> {};

TEST_P(CheckingDots, CountTheChecksUpToTenAndStartAgain)
{
    WaitRecorder recorder;
    SatelliteWait wait(recorder.hooks());
    wait.load();
    for (int i = 0; i < GetParam().checks; ++i)
        wait.checkHostSession();
    EXPECT_EQ(recorder.shown.last(), dots(GetParam().dotsAfter));
    EXPECT_EQ(recorder.hidden, 0);
}

// Nine checks leave ten dots; the tenth wraps to one, the eleventh gives two.
INSTANTIATE_TEST_SUITE_P(Table, CheckingDots,
                         ::testing::Values(DotsRow{"AfterLoading", 0, 1}, DotsRow{"AfterThreeChecks", 3, 4},
                                           DotsRow{"AfterNineChecks", 9, 10}, DotsRow{"AfterTheTenth", 10, 1},
                                           DotsRow{"AfterTheEleventh", 11, 2}),
                         [](const ::testing::TestParamInfo<DotsRow>& row) { return std::string(row.param.name); });

TEST(SatelliteWaitTest, ASessionStartingAtTheFourthCheckEndsTheWait)
{
    WaitRecorder recorder;
    recorder.startsAtCheck = 4;
    SatelliteWait wait(recorder.hooks());
    wait.load();
    for (int i = 0; i < 4; ++i)
        wait.checkHostSession();

    EXPECT_EQ(recorder.hidden, 1);
    EXPECT_EQ(recorder.shownDuringChecks, (QStringList{dots(1), dots(2), dots(3), dots(4)}));
    EXPECT_EQ(recorder.shown.last(), dots(4));
}

TEST(SatelliteWaitTest, TheTenthCheckShowsNoFullStop)
{
    WaitRecorder recorder;
    SatelliteWait wait(recorder.hooks());
    wait.load();
    for (int i = 0; i < 10; ++i)
        wait.checkHostSession();
    EXPECT_EQ(recorder.shownDuringChecks.at(8), dots(9));
    // Index 9 is the tenth check: the bare text stands only while it runs, and one dot follows.
    EXPECT_EQ(recorder.shownDuringChecks.at(9), dots(0));
}

TEST(SatelliteWaitTest, ATickDuringACheckStartsNoSecondCheck)
{
    WaitRecorder recorder;
    SatelliteWait wait(recorder.hooks());
    recorder.duringCheck = [&] {
        EXPECT_TRUE(wait.checking());
        // The nested call must return before the hook, or it would recurse without end.
        wait.checkHostSession();
    };
    wait.load();
    wait.checkHostSession();
    EXPECT_EQ(recorder.checks, 1);
    EXPECT_FALSE(wait.checking());
    recorder.duringCheck = nullptr;
    wait.checkHostSession();
    EXPECT_EQ(recorder.checks, 2);
}

} // namespace
