#include "tests/polling/web_voting/SatelliteTestSupport.h"

#include "tests/support/NamedRows.h"
#include "tests/support/RecordingProcesses.h"
#include "foundation/RemoteId.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/web_voting/SatelliteLink.h"
#include "foundation/VoteLedger.h"

#include "platform/NestedWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using foundation::CheckAnswer;
using polling::PollPhase;
using satellitetest::ScriptedSatelliteService;

const QString kWexlink = QStringLiteral("/opt/zantavox/wexlink");
const QString kSession = QStringLiteral("S-1");
const QString kPoll = QStringLiteral("P7");

class SatelliteLinkFixture : public ::testing::Test {
protected:
    SatelliteLinkFixture()
    {
        satellite.satelliteMode = true;
        model.questionCounter = 3; // question 2 runs
        makeLink(false);
    }

    void makeLink(bool debug)
    {
        link = std::make_unique<polling::SatelliteLink>(
            polling::SatelliteLink::Services{.satellite = satellite,
                                             .state = state,
                                             .model = model,
                                             .service = service,
                                             .processes = processes},
            polling::SatelliteLink::Hooks{.togglePolling =
                                              [this] {
                                                  ++toggles;
                                                  if (onToggle)
                                                      onToggle();
                                              },
                                          .performExit = [this] { ++exits; },
                                          .applyHostTimer = [this](const QString& mode) { timerModes.append(mode); },
                                          .wexlinkPath = [this] { return wexlink; },
                                          .writeWebLog = [this](const QString& line) { webLog.append(line); },
                                          .letEventsRun =
                                              [this] {
                                                  if (onEvents)
                                                      onEvents();
                                              }},
            polling::SatelliteLink::Options{.debug = debug, .liveTimer = false});
    }

    // A receiver remote in the slot, with its answer to the running question (0 none).
    void addRemote(int slot, qint32 id, qint16 answer)
    {
        model.setVoterIdentity(slot, id);
        model.voter(slot).editQuestion(model.runningQuestion()).answer = answer;
        model.voterCount = std::max(model.voterCount, slot);
    }

    foundation::SatelliteState satellite;
    polling::PollState state;
    polling::SessionModel model;
    ScriptedSatelliteService service;
    testsupport::RecordingProcesses processes;
    QString wexlink;
    int toggles = 0;
    int exits = 0;
    std::function<void()> onToggle;
    // The program's events that run between two of the direct road's requests.
    std::function<void()> onEvents;
    QStringList timerModes;
    QStringList webLog;
    std::unique_ptr<polling::SatelliteLink> link;
};

// --- The follower step from each start state ---

struct StepRow {
    const char* name;
    bool satelliteMode;
    const char* session; // host fields when the step begins
    const char* poll;
    PollPhase phase;
    CheckAnswer answer;
    const char* sessionAfter; // host fields an answer leaves
    const char* pollAfter;
    // expected
    int checks;
    int toggles;
    int exits;
    bool timerOn;
    const char* votesFor; // the poll the local votes went to; "" none sent
};

class FollowerStepTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<StepRow> {};

TEST_P(FollowerStepTest, FollowsTheHostOnlyOnAnAnswer)
{
    const StepRow& row = GetParam();
    satellite.satelliteMode = row.satelliteMode;
    satellite.hostSessionId = QString::fromLatin1(row.session);
    satellite.hostPollIndex = QString::fromLatin1(row.poll);
    state.phase = row.phase;
    service.check = {row.answer, QString::fromLatin1(row.sessionAfter), QString::fromLatin1(row.pollAfter),
                     QStringLiteral("4")};
    addRemote(1, 0x100001, 2);
    const foundation::SatelliteState before = satellite;
    link->setCheckPollingEnabled(true);

    link->step();

    EXPECT_EQ(service.checks, row.checks);
    EXPECT_EQ(toggles, row.toggles);
    EXPECT_EQ(exits, row.exits);
    EXPECT_EQ(link->checkPollingEnabled(), row.timerOn);
    const QString votesFor = QString::fromLatin1(row.votesFor);
    if (votesFor.isEmpty()) {
        EXPECT_TRUE(service.votes.isEmpty()) << service.votes.join(u' ').toStdString();
    } else {
        EXPECT_EQ(service.votes, QStringList{QString::fromLatin1(row.session) + u'|' + votesFor + u'|' +
                                             foundation::formatRemoteId(0x100001) + QStringLiteral(",2")});
    }
    if (row.answer == CheckAnswer::NoAnswer) {
        EXPECT_EQ(satellite, before);
        EXPECT_TRUE(timerModes.isEmpty());
    }
    if (row.answer == CheckAnswer::Yes && row.checks > 0) {
        EXPECT_EQ(timerModes, QStringList{QStringLiteral("4")});
    }
}

constexpr auto Wait = PollPhase::Waiting;
constexpr auto Start = PollPhase::Idle;
constexpr auto Stop = PollPhase::Running;
constexpr auto Yes = CheckAnswer::Yes;
constexpr auto No = CheckAnswer::No;
constexpr auto None = CheckAnswer::NoAnswer;

INSTANTIATE_TEST_SUITE_P(
    States, FollowerStepTest,
    ::testing::Values(
        // name, mode, S, P, bar, answer, S after, P after | checks, toggles, exits, timer, votes
        StepRow{"NotSatellite", false, "S-1", "P7", Stop, Yes, "S-1", "P7", 0, 0, 0, false, ""},
        StepRow{"NoHostSessionKnownCloses", true, "", "", Start, Yes, "S-1", "P7", 0, 0, 1, false, ""},
        StepRow{"HostPollStartsWhileBarReadsStart", true, "S-1", "", Start, Yes, "S-1", "P7", 1, 1, 0, true, ""},
        StepRow{"HostPollStartsWhileBarReadsWait", true, "S-1", "", Wait, Yes, "S-1", "P7", 1, 0, 0, true, ""},
        StepRow{"HostPollStartsWhileBarReadsStop", true, "S-1", "", Stop, Yes, "S-1", "P7", 1, 0, 0, true, ""},
        StepRow{"NoHostPollYet", true, "S-1", "", Start, No, "S-1", "", 1, 0, 0, true, ""},
        StepRow{"HostSessionGoneWhileBarReadsStop", true, "S-1", "", Stop, No, "", "", 1, 1, 1, true, ""},
        StepRow{"HostSessionGoneWhileBarReadsStart", true, "S-1", "", Start, No, "", "", 1, 0, 1, true, ""},
        StepRow{"WaitingAndUnanswered", true, "S-1", "", Stop, None, "", "", 1, 0, 0, true, ""},
        StepRow{"FollowingARunningHostPoll", true, "S-1", "P7", Stop, Yes, "S-1", "P7", 1, 0, 0, true, "P7"},
        StepRow{"HostPollEndedWhileBarReadsStop", true, "S-1", "P7", Stop, No, "S-1", "", 1, 1, 0, true, "P7"},
        StepRow{"HostPollEndedWhileBarReadsWait", true, "S-1", "P7", Wait, No, "S-1", "", 1, 0, 0, true, "P7"},
        StepRow{"HostPollEndedWhileBarReadsStart", true, "S-1", "P7", Start, No, "S-1", "", 1, 0, 0, true, "P7"},
        StepRow{"HostSessionGoneWhileFollowing", true, "S-1", "P7", Stop, No, "", "", 1, 1, 1, true, "P7"},
        StepRow{"FollowingAndUnanswered", true, "S-1", "P7", Stop, None, "", "", 1, 0, 0, true, ""},
        // A host gone from P7 straight to P8 has ended P7: the local poll stops (its own step,
        // not run here, takes up P8), and the step's votes still go to P7.
        StepRow{"HostMovedToANewPoll", true, "S-1", "P7", Stop, Yes, "S-1", "P8", 1, 1, 0, true, "P7"}),
    [](const ::testing::TestParamInfo<StepRow>& row) { return std::string(row.param.name); });

TEST_F(SatelliteLinkFixture, AStopInsideTheStepRunsTheNextStepFirstAndTheVotesStillGoToTheEndedPoll)
{
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    service.check = {CheckAnswer::No, kSession, QString(), QString()};
    addRemote(1, 0x100001, 3);
    // The stop's final-vote wait runs a step of its own; by then the host has its next poll.
    onToggle = [this] {
        state.phase = PollPhase::Idle;
        service.check = {CheckAnswer::Yes, kSession, QStringLiteral("P8"), QStringLiteral("0")};
        onToggle = [this] {
            // The next question runs, not yet answered.
            state.phase = PollPhase::Running;
            ++model.questionCounter;
        };
        link->step();
    };

    link->step();

    EXPECT_EQ(service.checks, 2);
    EXPECT_EQ(toggles, 2); // stopped, then started for P8
    EXPECT_EQ(satellite.hostPollIndex, QStringLiteral("P8"));
    // The ended poll's question, not the one that has just started.
    EXPECT_EQ(service.votes, QStringList{kSession + QStringLiteral("|P7|") + foundation::formatRemoteId(0x100001) +
                                         QStringLiteral(",3")});
    // The next poll has started: nothing more goes to the ended one.
    EXPECT_FALSE(link->endedPoll().has_value());
    EXPECT_TRUE(link->checkPollingEnabled());
    EXPECT_EQ(exits, 0);
}

// --- The host's poll changes between two checks ---

struct PollChangeRow {
    const char* name;
    bool wexlinkRoad;
    // The check of the stop's own step: answered with P8, or not at all (the next step asks).
    bool innerCheckAnswered;
};

// Question 2 of the satellite follows host poll P7; the satellite's next check finds the host
// already on P8 (its line sent back to back after a silence). P7 has ended there: the local poll
// stops, question 2's answers go to P7 alone, and the local poll for P8 starts as after an empty
// index, on question 3, whose answers alone go to P8.
class HostPollChangeTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<PollChangeRow> {
protected:
    void SetUp() override
    {
        wexlink = GetParam().wexlinkRoad ? kWexlink : QString();
        satellite.hostSessionId = kSession;
        satellite.hostPollIndex = kPoll;
        state.phase = PollPhase::Running;
        addRemote(1, 0x100001, 2);
        addRemote(2, 0x100002, 4);
        service.check = {CheckAnswer::Yes, kSession, QStringLiteral("P8"), QStringLiteral("0")};
        onToggle = [this] {
            if (state.phase == PollPhase::Running) {
                // The stop: its final-vote wait runs a step of its own.
                state.phase = PollPhase::Idle;
                if (!GetParam().innerCheckAnswered)
                    service.check.answer = CheckAnswer::NoAnswer;
                link->step();
                service.check.answer = CheckAnswer::Yes;
            } else {
                // The start of the next question, not yet answered.
                state.phase = PollPhase::Running;
                ++model.questionCounter;
            }
        };
    }

    // Everything sent so far, one line per vote, as "<poll>|<entry>".
    [[nodiscard]] QStringList sent() const
    {
        QStringList out;
        for (const QString& request : service.votes)
            out << request.section(u'|', 1);
        for (qsizetype i = startsSeen; i < processes.starts().size(); ++i) {
            const QStringList pieces = processes.starts().at(i).arguments.join(u' ').split(u'_');
            for (const QString& entry : pieces.value(3).split(u'|'))
                out << pieces.value(2) + u'|' + entry;
        }
        return out;
    }

    qsizetype startsSeen = 0;
};

TEST_P(HostPollChangeTest, EndsTheLocalPollAndSendsTheEndedQuestionToItsOwnPoll)
{
    const QString first = foundation::formatRemoteId(0x100001);
    const QString second = foundation::formatRemoteId(0x100002);

    link->step();
    if (!GetParam().innerCheckAnswered) {
        // The local poll has stopped; P8 is taken up by the next step.
        EXPECT_EQ(toggles, 1);
        EXPECT_TRUE(satellite.hostPollIndex.isEmpty());
        link->step();
    }

    EXPECT_EQ(toggles, 2); // stopped for P7, started for P8
    EXPECT_EQ(model.runningQuestion(), 3);
    EXPECT_EQ(satellite.hostPollIndex, QStringLiteral("P8"));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("P7|") + first + QStringLiteral(",2"),
                                   QStringLiteral("P7|") + second + QStringLiteral(",4")}));

    // Following P8: question 3's answers, and only to P8.
    model.voter(2).editQuestion(model.runningQuestion()).answer = 5;
    service.votes.clear();
    startsSeen = processes.starts().size();
    link->step();
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("P8|") + first + QStringLiteral(",0"),
                                   QStringLiteral("P8|") + second + QStringLiteral(",5")}));
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, HostPollChangeTest,
                         ::testing::Values(PollChangeRow{"Direct", false, true},
                                           PollChangeRow{"DirectNextPollTakenUpByTheNextStep", false, false},
                                           PollChangeRow{"Wexlink", true, true},
                                           PollChangeRow{"WexlinkNextPollTakenUpByTheNextStep", true, false}),
                         rowName<PollChangeRow>);

// --- The direct road sends each remote's newest answer ---

struct NewestAnswerRow {
    const char* name;
    // The service has taken every answer in a step before this one.
    bool takenBefore;
    // While the request carrying this remote's entry waits, the student of `changer` presses
    // `newCode` (a remote of slot 1..3); the receiver's tick takes the press in once the request
    // is over.
    int waitingSlot;
    int changer;
    int newCode;
    // The requests of the step, as "<slot>,<code>".
    QStringList expected;
};

// Three remotes (2, 4 and 1 at first) and a service slow enough that students answer again
// while a request waits: the program's events run between two requests, and each request reads
// the answers afresh, so none carries an answer the student has changed since, and a changed
// answer goes before the re-sends of answers the service has already taken.
class NewestAnswerTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<NewestAnswerRow> {};

TEST_P(NewestAnswerTest, EachRequestCarriesTheAnswerAsItIsWhenItGoes)
{
    const NewestAnswerRow& row = GetParam();
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    service.check = {CheckAnswer::Yes, kSession, kPoll, QStringLiteral("0")};
    const QList<qint32> remotes{0x100001, 0x100002, 0x100003};
    addRemote(1, remotes.at(0), 2);
    addRemote(2, remotes.at(1), 4);
    addRemote(3, remotes.at(2), 1);
    if (row.takenBefore) {
        link->step();
        ASSERT_EQ(service.votes.size(), 3);
        service.votes.clear();
    }
    const QString waiting = foundation::formatRemoteId(remotes.at(row.waitingSlot - 1)) + u',';
    bool pressed = false;
    bool taken = false;
    service.answerVote = [&](const QString& entry) {
        pressed = pressed || entry.startsWith(waiting);
        return foundation::VoteAnswer::Taken;
    };
    onEvents = [&] {
        if (pressed && !taken) {
            taken = true;
            model.voter(row.changer).editQuestion(model.runningQuestion()).answer = static_cast<qint16>(row.newCode);
        }
    };

    link->step();

    QStringList requests;
    for (const QString& request : service.votes) {
        const QString entry = request.section(u'|', 2);
        const int slot = static_cast<int>(remotes.indexOf(foundation::parseRemoteId(entry.section(u',', 0, 0)).value_or(0))) + 1;
        requests << QString::number(slot) + u',' + entry.section(u',', 1);
    }
    EXPECT_EQ(requests, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NewestAnswerTest,
    ::testing::Values(
        // The first step: the third student's new answer goes, not the one the step began with.
        NewestAnswerRow{"ChangedBeforeItsTurn", false, 1, 3, 5, {"1,2", "2,4", "3,5"}},
        // Every answer taken before: the changed one goes before the re-sends.
        NewestAnswerRow{"ChangedWhileAReSendWaits", true, 1, 3, 5, {"1,2", "3,5", "2,4"}},
        // An answer already sent in this step and changed since goes again, at once.
        NewestAnswerRow{"ChangedAfterItsTurn", false, 2, 1, 3, {"1,2", "2,4", "1,3", "3,1"}},
        NewestAnswerRow{"ChangedWhileItsOwnRequestWaits", true, 1, 1, 4, {"1,2", "1,4", "2,4", "3,1"}}),
    rowName<NewestAnswerRow>);

// The events that run between two requests may ask for a step (the satellite's own stop runs
// one): it runs once the step that sends has ended, never inside it.
TEST_F(SatelliteLinkFixture, AStepAskedForWhileTheVotesGoRunsOnceTheyHaveGone)
{
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    service.check = {CheckAnswer::Yes, kSession, kPoll, QStringLiteral("0")};
    addRemote(1, 0x100001, 2);
    addRemote(2, 0x100002, 4);
    QList<int> checksAtEachVote;
    service.answerVote = [&](const QString&) {
        checksAtEachVote << service.checks;
        return foundation::VoteAnswer::Taken;
    };
    bool asked = false;
    onEvents = [&] {
        if (!asked) {
            asked = true;
            link->step();
        }
    };

    link->step();

    // The second vote went before the asked step's check; that step then sent its own votes.
    EXPECT_EQ(checksAtEachVote, (QList<int>{1, 1, 2, 2}));
    EXPECT_EQ(service.checks, 2);
    EXPECT_TRUE(link->checkPollingEnabled());
}

// The check timer fires inside another handler's wait as well (the receiver's tick lets events
// run as it reads the base). A step begun there would hold that handler, the tick that takes the
// students' new answers among them, for all of its requests: it begins once the wait is over.
TEST_F(SatelliteLinkFixture, TheTimersStepWaitsForTheEndOfAHandlersWaitItFiresIn)
{
    link = std::make_unique<polling::SatelliteLink>(
        polling::SatelliteLink::Services{
            .satellite = satellite, .state = state, .model = model, .service = service, .processes = processes},
        polling::SatelliteLink::Hooks{.togglePolling = [this] { ++toggles; }, .performExit = [this] { ++exits; }},
        polling::SatelliteLink::Options{.liveTimer = true});
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    service.check = {CheckAnswer::Yes, kSession, kPoll, QStringLiteral("0")};
    addRemote(1, 0x100001, 2);
    const auto pumpUntil = [](const std::function<bool()>& done, int ms) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };

    link->setCheckPollingEnabled(true);
    {
        const platform::NestedWait handlersWait;
        EXPECT_FALSE(pumpUntil([&] { return service.checks > 0; }, polling::SatelliteLink::kCheckIntervalMs * 2));
    }
    EXPECT_TRUE(pumpUntil([&] { return service.checks > 0 && !service.votes.isEmpty(); }, 30000));
    EXPECT_EQ(service.checks, 1);
}

// --- After the host's stop: what the service did not take goes again ---

struct AfterStopRow {
    const char* name;
    bool wexlinkRoad;
    foundation::VoteAnswer refusal; // the direct road's answer to the refused votes
};

// Three remotes answered question 2 of host poll P7; the step that sees the host's stop sends
// them, and the service takes the first alone. The steps after go on while the host has no poll.
class AfterTheHostsStopTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<AfterStopRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ledgerFolder.isValid());
        makeLink(false);
        wexlink = GetParam().wexlinkRoad ? kWexlink : QString();
        satellite.hostSessionId = kSession;
        satellite.hostPollIndex = kPoll;
        state.phase = PollPhase::Running;
        addRemote(1, 0x100001, 2);
        addRemote(2, 0x100002, 4);
        addRemote(3, 0x100003, 1);
        // The host's poll has ended; the stop's own step finds no next poll.
        service.check = {CheckAnswer::No, kSession, QString(), QString()};
        onToggle = [this] {
            state.phase = PollPhase::Idle;
            link->step();
        };
        service.answerVote = [this](const QString& entry) {
            return entry == vote(0x100001) || serviceTakes ? foundation::VoteAnswer::Taken : GetParam().refusal;
        };
    }

    void makeLink(bool debug)
    {
        // The link's hooks as the program gives them, with the ledger's folder.
        link = std::make_unique<polling::SatelliteLink>(
            polling::SatelliteLink::Services{.satellite = satellite,
                                             .state = state,
                                             .model = model,
                                             .service = service,
                                             .processes = processes},
            polling::SatelliteLink::Hooks{.togglePolling =
                                              [this] {
                                                  ++toggles;
                                                  if (onToggle)
                                                      onToggle();
                                              },
                                          .performExit = [this] { ++exits; },
                                          .applyHostTimer = {},
                                          .wexlinkPath = [this] { return wexlink; },
                                          .writeWebLog = {},
                                          .ledgerFolder = [this] { return ledgerFolder.path(); }},
            polling::SatelliteLink::Options{.debug = debug, .liveTimer = false});
    }

    [[nodiscard]] static QString vote(qint32 remote)
    {
        static const QMap<qint32, int> codes{{0x100001, 2}, {0x100002, 4}, {0x100003, 1}};
        return foundation::formatRemoteId(remote) + u',' + QString::number(codes.value(remote));
    }
    [[nodiscard]] static QString command(const QList<qint32>& remotes)
    {
        QStringList entries;
        for (const qint32 remote : remotes)
            entries << vote(remote);
        return QStringLiteral("PutVotes_") + kSession + u'_' + kPoll + u'_' + entries.join(u'|');
    }
    // What the web link's runs wrote: the remotes the service took (with the codes given).
    void ledgerTook(const QMap<qint32, int>& taken)
    {
        foundation::VoteLedger ledger{kSession, kPoll, {}};
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            ledger.markTaken({foundation::formatRemoteId(it.key()), it.value()}, 1000 + it.key());
        const foundation::VoteLedgerFile file(ledgerFolder.path(), kSession, kPoll);
        ASSERT_TRUE(file.save(ledger));
    }
    // What one step sent: the direct road's requests, or the web link's command lines.
    [[nodiscard]] QStringList sentBy(const std::function<void()>& step)
    {
        const qsizetype requests = service.votes.size();
        const qsizetype starts = processes.starts().size();
        step();
        QStringList sent;
        for (qsizetype i = requests; i < service.votes.size(); ++i)
            sent << service.votes.at(i);
        for (qsizetype i = starts; i < processes.starts().size(); ++i)
            sent << processes.starts().at(i).arguments.join(u' ');
        return sent;
    }
    [[nodiscard]] QStringList requests(const QList<qint32>& remotes) const
    {
        QStringList out;
        for (const qint32 remote : remotes)
            out << kSession + u'|' + kPoll + u'|' + vote(remote);
        return out;
    }
    // The step's expected sending: on the web link's road one command line of the remotes, on
    // the direct road one request each.
    [[nodiscard]] QStringList expected(const QList<qint32>& remotes) const
    {
        if (remotes.isEmpty())
            return {};
        return GetParam().wexlinkRoad ? QStringList{command(remotes)} : requests(remotes);
    }

    QTemporaryDir ledgerFolder;
    bool serviceTakes = false;
};

TEST_P(AfterTheHostsStopTest, UntakenVotesGoAgainAtEachStepUntilTakenAndNoneOnceTheNextPollStarts)
{
    const bool wexlinkRoad = GetParam().wexlinkRoad;
    const bool noAnswer = GetParam().refusal == foundation::VoteAnswer::NoAnswer;

    // The step that sees the stop: the whole list, as every step of the poll.
    QStringList sent = sentBy([this] { link->step(); });
    if (wexlinkRoad) {
        EXPECT_EQ(sent, expected({0x100001, 0x100002, 0x100003}));
        ledgerTook({{0x100001, 2}, {0x100002, 3}}); // the second remote's older answer
    } else {
        // The first request without an answer ends a step's sending.
        EXPECT_EQ(sent, noAnswer ? requests({0x100001, 0x100002}) : requests({0x100001, 0x100002, 0x100003}));
    }
    ASSERT_EQ(toggles, 1);
    ASSERT_TRUE(link->endedPoll().has_value());
    EXPECT_EQ(*link->endedPoll(), (polling::SatelliteLink::EndedPoll{kSession, kPoll, 2}));

    // The next step, the host still without a poll: the untaken alone go, to the ended poll
    // (on the direct road up to the first request without an answer).
    const QStringList refused =
        noAnswer && !wexlinkRoad ? requests({0x100002}) : expected({0x100002, 0x100003});
    sent = sentBy([this] { link->step(); });
    EXPECT_EQ(sent, refused);
    EXPECT_EQ(service.checks, 3);

    // Refused once more, then taken: each step sends them again until the service takes them.
    sent = sentBy([this] { link->step(); });
    EXPECT_EQ(sent, refused);
    serviceTakes = true;
    sent = sentBy([this] { link->step(); });
    EXPECT_EQ(sent, expected({0x100002, 0x100003}));
    if (wexlinkRoad)
        ledgerTook({{0x100001, 2}, {0x100002, 4}, {0x100003, 1}});

    // Every vote taken: nothing goes again, and the link forgets the poll (the web link's road
    // learns it from the ledger at its next step).
    sent = sentBy([this] { link->step(); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_FALSE(link->endedPoll().has_value());
    sent = sentBy([this] { link->step(); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(exits, 0);
}

TEST_P(AfterTheHostsStopTest, NothingOfTheEndedPollGoesOnceTheNextPollHasStarted)
{
    (void)sentBy([this] { link->step(); });
    if (GetParam().wexlinkRoad)
        ledgerTook({{0x100001, 2}});
    ASSERT_TRUE(link->endedPoll().has_value());

    // The host's next poll: the local poll starts on the next question, and P7's untaken votes
    // are not sent, neither to P7 nor to P8.
    service.check = {CheckAnswer::Yes, kSession, QStringLiteral("P8"), QStringLiteral("0")};
    onToggle = [this] {
        state.phase = PollPhase::Running;
        ++model.questionCounter;
    };
    QStringList sent = sentBy([this] { link->step(); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_FALSE(link->endedPoll().has_value());
    EXPECT_EQ(toggles, 2);

    // Following P8: only question 3's answers go, to P8.
    model.voter(2).editQuestion(model.runningQuestion()).answer = 5;
    serviceTakes = true;
    sent = sentBy([this] { link->step(); });
    const QString p8 = QStringLiteral("PutVotes_S-1_P8_") + foundation::formatRemoteId(0x100001) + QStringLiteral(",0|") +
                       foundation::formatRemoteId(0x100002) + QStringLiteral(",5|") +
                       foundation::formatRemoteId(0x100003) + QStringLiteral(",0");
    if (GetParam().wexlinkRoad) {
        EXPECT_EQ(sent, QStringList{p8});
    } else {
        QStringList requests;
        for (const QString& entry : p8.split(u'_').at(3).split(u'|'))
            requests << kSession + QStringLiteral("|P8|") + entry;
        EXPECT_EQ(sent, requests);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AfterTheHostsStopTest,
    ::testing::Values(AfterStopRow{"DirectErrorStatus", false, foundation::VoteAnswer::ErrorStatus},
                      AfterStopRow{"DirectNotTheServicesReply", false, foundation::VoteAnswer::NotReply},
                      AfterStopRow{"DirectStatusFalse", false, foundation::VoteAnswer::Refused},
                      AfterStopRow{"DirectNoAnswer", false, foundation::VoteAnswer::NoAnswer},
                      AfterStopRow{"WexlinkLedger", true, foundation::VoteAnswer::Taken}),
    rowName<AfterStopRow>);

// On the web link's road the satellite knows what was taken only from the ledger: one it cannot
// read (no private folder) sends the ended poll's whole list again rather than drop a vote.
TEST_F(SatelliteLinkFixture, AnEndedPollWhoseLedgerCannotBeReadSendsItsWholeListAgain)
{
    wexlink = kWexlink;
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    addRemote(1, 0x100001, 2);
    service.check = {CheckAnswer::No, kSession, QString(), QString()};
    onToggle = [this] { state.phase = PollPhase::Idle; };
    link->step();
    link->step();
    const QString whole = QStringLiteral("PutVotes_S-1_P7_") + foundation::formatRemoteId(0x100001) + QStringLiteral(",2");
    ASSERT_EQ(processes.starts().size(), 2);
    EXPECT_EQ(processes.starts().at(1).arguments, QStringList{whole});
}

// Six seconds without the service are three steps that get no answer: the class keeps its poll
// and its program, and sends its votes again once the service answers. Only the service's answer
// that the host's session is gone stops the local poll and closes the program.
TEST_F(SatelliteLinkFixture, AShortOutageKeepsTheClassAndOnlyAnAnswerThatTheSessionIsGoneClosesIt)
{
    constexpr int kOutageMs = 6000;
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    addRemote(1, 0x100001, 4);
    link->setCheckPollingEnabled(true);
    const QString vote = kSession + u'|' + kPoll + u'|' + foundation::formatRemoteId(0x100001) + QStringLiteral(",4");

    service.check = {CheckAnswer::NoAnswer, QString(), QString(), QString()};
    for (int elapsed = 0; elapsed < kOutageMs; elapsed += polling::SatelliteLink::kCheckIntervalMs)
        link->step();
    EXPECT_EQ(service.checks, 3);
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(satellite.hostSessionId, kSession);
    EXPECT_EQ(satellite.hostPollIndex, kPoll);
    EXPECT_TRUE(link->checkPollingEnabled());
    EXPECT_TRUE(service.votes.isEmpty());

    service.check = {CheckAnswer::Yes, kSession, kPoll, QStringLiteral("0")};
    link->step();
    EXPECT_EQ(service.votes, QStringList{vote});
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(exits, 0);

    service.check = {CheckAnswer::No, QString(), QString(), QString()};
    link->step();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(exits, 1);
}

// --- The vote list ---

TEST_F(SatelliteLinkFixture, TheVoteListHoldsEveryReceiverRemoteInSlotOrderAndNoWebVoter)
{
    addRemote(3, 0x100003, 5);
    addRemote(1, 0x100001, 2);
    addRemote(2, 0x100002, 0); // not voted on the running question
    model.setVoterIdentity(4, 1, QStringLiteral("abc12"));
    model.voter(4).editQuestion(model.runningQuestion()).answer = 1;
    model.voter(1).editQuestion(model.runningQuestion() - 1).answer = 4; // another question

    EXPECT_EQ(link->buildPutVotesList(), foundation::formatRemoteId(0x100001) + QStringLiteral(",2|") +
                                             foundation::formatRemoteId(0x100002) + QStringLiteral(",0|") +
                                             foundation::formatRemoteId(0x100003) + QStringLiteral(",5"));
}

TEST_F(SatelliteLinkFixture, AnEmptyVoteListSendsNothing)
{
    model.setVoterIdentity(1, 1, QStringLiteral("abc12"));
    EXPECT_EQ(link->buildPutVotesList(), QString());
    link->sendLocalVotes(kSession, kPoll);
    wexlink = kWexlink;
    link->sendLocalVotes(kSession, kPoll);
    EXPECT_TRUE(service.votes.isEmpty());
    EXPECT_TRUE(processes.starts().isEmpty());
}

// --- Both roads ---

struct SatelliteLinkRoadRow {
    const char* name;
    bool wexlinkPresent;
    bool configExists;
    qsizetype answeredVotes;
    int requests;      // AcceptVotes sent
    int wexlinkStarts; // command lines started
};

class VoteRoadTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<SatelliteLinkRoadRow> {};

TEST_P(VoteRoadTest, SendsTheWholeListOnOneRoad)
{
    const SatelliteLinkRoadRow& row = GetParam();
    wexlink = row.wexlinkPresent ? kWexlink : QString();
    service.exists = row.configExists;
    service.answeredVotes = row.answeredVotes;
    addRemote(1, 0x100001, 1);
    addRemote(2, 0x100002, 4);
    addRemote(3, 0x100003, 0);
    const QString list = link->buildPutVotesList();

    link->sendLocalVotes(QStringLiteral(" S-1 "), QStringLiteral(" P7 "));

    ASSERT_EQ(processes.starts().size(), row.wexlinkStarts);
    if (row.wexlinkStarts > 0) {
        EXPECT_EQ(processes.starts().first(),
                  (testsupport::RecordingProcesses::Start{kWexlink, {QStringLiteral("PutVotes_S-1_P7_") + list}}));
    }
    ASSERT_EQ(service.votes.size(), row.requests);
    const QStringList entries = list.split(u'|');
    for (int i = 0; i < row.requests; ++i)
        EXPECT_EQ(service.votes.at(i), QStringLiteral("S-1|P7|") + entries.at(i));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, VoteRoadTest,
    ::testing::Values(SatelliteLinkRoadRow{"WexlinkOneCommandLine", true, true, 99, 0, 1},
                      SatelliteLinkRoadRow{"DirectOneRequestPerRemote", false, true, 99, 3, 0},
                      SatelliteLinkRoadRow{"DirectStopsAtTheFirstUnansweredRequest", false, true, 1, 2, 0},
                      SatelliteLinkRoadRow{"DirectWithTheFirstUnanswered", false, true, 0, 1, 0},
                      SatelliteLinkRoadRow{"DirectWithoutSettingsFileSendsNothing", false, false, 99, 0, 0}),
    [](const ::testing::TestParamInfo<SatelliteLinkRoadRow>& row) { return std::string(row.param.name); });

// --- Command lines hold validated IDs and hex entries only ---

struct CommandRow {
    const char* name;
    const char* session;
    const char* poll;
    bool sent;
};

class CommandLineTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(CommandLineTest, CarriesOnlyServiceIdsAndVoteEntries)
{
    const CommandRow& row = GetParam();
    addRemote(1, 0x100001, 2);
    addRemote(2, 0x7FFFFFFF, 5);
    for (const bool present : {true, false}) {
        wexlink = present ? kWexlink : QString();
        link->sendLocalVotes(QString::fromLatin1(row.session), QString::fromLatin1(row.poll));
        link->sendAutoVotes(QString::fromLatin1(row.session), QString::fromLatin1(row.poll),
                            QStringLiteral("1A2B3C15,2|;rm -rf ~,3|../x,1|ABC 12,4|C0FFEE11,9"));
    }

    static const QRegularExpression command(QStringLiteral(
        "\\APutVotes_[A-Za-z0-9-]{1,64}_[A-Za-z0-9-]{1,64}_[0-9A-F]{1,10},[0-5](\\|[0-9A-F]{1,10},[0-5])*\\z"));
    for (const auto& start : processes.starts()) {
        EXPECT_EQ(start.program, kWexlink);
        ASSERT_EQ(start.arguments.size(), 1);
        EXPECT_TRUE(command.match(start.arguments.first()).hasMatch()) << start.arguments.first().toStdString();
    }
    static const QRegularExpression request(
        QStringLiteral("\\A[A-Za-z0-9-]{1,64}\\|[A-Za-z0-9-]{1,64}\\|[0-9A-F]{1,10},[0-5]\\z"));
    for (const QString& vote : service.votes)
        EXPECT_TRUE(request.match(vote).hasMatch()) << vote.toStdString();
    EXPECT_EQ(processes.starts().size(), row.sent ? 2 : 0);
    // Local votes: two remotes; test votes: the one entry of the right form.
    EXPECT_EQ(service.votes.size(), row.sent ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, CommandLineTest,
    ::testing::Values(CommandRow{"ServiceIds", "S-1", "P7", true},
                      CommandRow{"BlanksAroundAreTrimmed", "  S-1 ", " P7  ", true},
                      CommandRow{"BlankInsideTheSession", "S 1", "P7", false},
                      CommandRow{"ShellTextInThePoll", "S-1", "7;reboot", false},
                      CommandRow{"UnderscoreWouldSplitTheCommand", "S_1", "P7", false},
                      CommandRow{"PathInTheSession", "../S", "P7", false},
                      CommandRow{"EmptyPoll", "S-1", "", false},
                      CommandRow{"SessionOfSixtyFiveCharacters",
                                 "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "P7", false}),
    [](const ::testing::TestParamInfo<CommandRow>& row) { return std::string(row.param.name); });

// --- The auto votes of the test mode ---

struct AutoVoteRow {
    const char* name;
    bool debug;
    bool loaded;
    int starts;
};

class AutoVoteTest : public SatelliteLinkFixture, public ::testing::WithParamInterface<AutoVoteRow> {};

TEST_P(AutoVoteTest, AreSentOnlyUnderDebug)
{
    const AutoVoteRow& row = GetParam();
    makeLink(row.debug);
    if (row.loaded)
        link->setAutoVotes({QStringLiteral("A0000125"), QStringLiteral("A0000224"), QStringLiteral("A0000327")});
    wexlink = kWexlink;
    satellite.hostSessionId = kSession;
    satellite.hostPollIndex = kPoll;
    state.phase = PollPhase::Running;
    service.check = {CheckAnswer::Yes, kSession, kPoll, QStringLiteral("0")};
    addRemote(1, 0x100001, 2);

    link->step();

    ASSERT_EQ(processes.starts().size(), row.starts);
    if (row.starts == 2) {
        // 51 votes, then the command text, in the web log; the list used in a circle from entry 1.
        ASSERT_EQ(webLog.size(), 52);
        EXPECT_EQ(webLog.at(0), QStringLiteral("1 A0000224"));
        EXPECT_EQ(webLog.at(1), QStringLiteral("2 A0000327"));
        EXPECT_EQ(webLog.at(2), QStringLiteral("0 A0000125"));
        EXPECT_EQ(webLog.at(50), QStringLiteral("0 A0000125"));
        EXPECT_EQ(webLog.at(51), processes.starts().first().arguments.first());
        const QStringList votes = webLog.at(51).split(u'_').at(3).split(u'|');
        ASSERT_EQ(votes.size(), 51);
        for (const QString& vote : votes)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\AA0000[123]2[547],[1-5]\\z")).match(vote).hasMatch())
                << vote.toStdString();
    } else {
        EXPECT_TRUE(webLog.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoVoteTest,
                         ::testing::Values(AutoVoteRow{"DebugWithAList", true, true, 2},
                                           AutoVoteRow{"ListWithoutDebug", false, true, 1},
                                           AutoVoteRow{"DebugWithoutAList", true, false, 1}),
                         [](const ::testing::TestParamInfo<AutoVoteRow>& row) { return std::string(row.param.name); });

TEST_F(SatelliteLinkFixture, RandomVotesRepeatTheirSequenceInEveryRunAndCoverOneToFive)
{
    polling::PollState other;
    QString drawn;
    QString again;
    for (int i = 0; i < 200; ++i) {
        drawn += link->randomVote();
        std::uniform_int_distribution<int> answer(1, 5);
        again += QString::number(answer(other.randomVotes));
    }
    EXPECT_EQ(drawn, again);
    for (const QChar code : QStringLiteral("12345"))
        EXPECT_TRUE(drawn.contains(code)) << code.toLatin1();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[1-5]+\\z")).match(drawn).hasMatch());
}

} // namespace
