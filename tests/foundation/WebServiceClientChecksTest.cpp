// The satellite's checks tell "no answer" from "no session" and "no poll": only an answer
// changes what the satellite knows. Also the service's clock.
#include "tests/foundation/WebFixture.h"

#include "tests/support/NamedRows.h"

using namespace foundation;
using namespace webtest;
using WebServiceClientChecksFault = FakeWebService::Fault;

namespace {

// checkPolling asks for the session first and for the poll second, so the poll tests script both
// names, while checkSession sends a single request.
const QString kCheckSession = QStringLiteral("CheckStartSession");
const QString kCheckPolling = QStringLiteral("CheckStartPolling");

// What the satellite knew before the check: a session and a poll of the host.
SatelliteState following()
{
    // The session ID, index and start time differ from those the scripted replies carry, so a
    // field wrongly kept or wrongly written shows up in the comparison. The anonymous flag starts
    // as true because a poll reply without AnonFlag turns it to false, which a state starting at
    // false could not show.
    SatelliteState state;
    state.satelliteMode = true;
    state.hostCourseId = QStringLiteral("C1");
    state.hostCourseName = QStringLiteral("Physics");
    state.hostSessionId = QStringLiteral("WS-OLD");
    state.hostPollIndex = QStringLiteral("3");
    state.hostPollStartTime = 777;
    state.anonymousQuestion = true;
    return state;
}

QString sessionReply(const QString& lines)
{
    return QStringLiteral("[Session]\r\n") + lines;
}

// A row scripts a reply or queues a fault. In NoAnswer rows sessionId is not read, so the empty
// string there is filler; in No rows it means that the stored ID must have been emptied.
struct SessionRow {
    const char* name;
    const char* reply; // the scripted [Session] lines; nullptr: the fault alone
    std::optional<WebServiceClientChecksFault> fault;
    CheckAnswer answer;
    const char* sessionId; // after a Yes or No
};

// GoogleTest builds a new fixture for each row, so the request count starts afresh and can be
// compared with a fixed number.
struct SessionChecks : WebFixture, ::testing::WithParamInterface<SessionRow> {};

} // namespace

TEST_P(SessionChecks, OnlyAnAnswerChangesTheHostSession)
{
    const SessionRow& row = GetParam();
    start();
    if (row.reply)
        service->scriptReply(kCheckSession, sessionReply(QString::fromLatin1(row.reply)));
    if (row.fault)
        service->queueFault(*row.fault);
    SatelliteState state = following();

    EXPECT_EQ(client->checkSession(state), row.answer);
    // The states are compared whole, and at most the session ID is replaced in the expected one. A
    // No therefore empties the ID but leaves the poll's index, start time and anonymity alone:
    // this check does not judge the poll.
    SatelliteState expected = following();
    if (row.answer != CheckAnswer::NoAnswer)
        expected.hostSessionId = QString::fromLatin1(row.sessionId);
    EXPECT_EQ(state, expected);
    // One request even after a fault: a check without an answer does not ask again by itself.
    EXPECT_EQ(service->requestCount(), 1);
}

// A readable Status makes the reply an answer, so TRUE with a missing or unusable ID is a No,
// while an ID without any Status is no answer at all. Blanks around the ID are trimmed (" WS-42 "
// gives "WS-42"), but a blank inside it spoils it. LongestId and IdTooLong stand on either side of
// the length limit.
INSTANTIATE_TEST_SUITE_P(
    Replies, SessionChecks,
    ::testing::Values(
        SessionRow{"Running", "Status=TRUE\r\nSessionID= WS-42 \r\n", std::nullopt, CheckAnswer::Yes, "WS-42"},
        SessionRow{"RunningLowerStatus", "Status=true\r\nSessionID=WS43\r\n", std::nullopt, CheckAnswer::Yes, "WS43"},
        SessionRow{"LongestId", "Status=TRUE\r\nSessionID=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n",
                   std::nullopt, CheckAnswer::Yes, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        SessionRow{"NoSession", "Status=FALSE\r\n", std::nullopt, CheckAnswer::No, ""},
        SessionRow{"RunningWithoutId", "Status=TRUE\r\n", std::nullopt, CheckAnswer::No, ""},
        SessionRow{"IdTooLong", "Status=TRUE\r\nSessionID=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n",
                   std::nullopt, CheckAnswer::No, ""},
        SessionRow{"IdWithSeparators", "Status=TRUE\r\nSessionID=../WS_1\r\n", std::nullopt, CheckAnswer::No, ""},
        SessionRow{"IdWithBlank", "Status=TRUE\r\nSessionID=WS 1\r\n", std::nullopt, CheckAnswer::No, ""},
        SessionRow{"NoStatus", "SessionID=WS44\r\n", std::nullopt, CheckAnswer::NoAnswer, ""},
        SessionRow{"EmptyBody", nullptr, WebServiceClientChecksFault::EmptyBody, CheckAnswer::NoAnswer, ""},
        SessionRow{"NotBase64", nullptr, WebServiceClientChecksFault::NotBase64, CheckAnswer::NoAnswer, ""},
        SessionRow{"StatusMissing", nullptr, WebServiceClientChecksFault::StatusMissing, CheckAnswer::NoAnswer, ""},
        SessionRow{"NotFound", nullptr, WebServiceClientChecksFault::NotFound, CheckAnswer::NoAnswer, ""},
        SessionRow{"ServerError", nullptr, WebServiceClientChecksFault::ServerError, CheckAnswer::NoAnswer, ""},
        SessionRow{"TooSlow", nullptr, WebServiceClientChecksFault::Slow, CheckAnswer::NoAnswer, ""}),
    [](const ::testing::TestParamInfo<SessionRow>& row) { return std::string(row.param.name); });

TEST_F(WebFixture, ARefusedConnectionIsNoAnswerAndShowsNothingWhileTheBarIsUp)
{
    start();
    barVisible = true;
    service->refuseConnections();
    SatelliteState state = following();
    PollCheck check;
    // Set beforehand so that the comparison with an empty PollCheck proves a reset. The two
    // arguments are treated differently when no answer comes: the state keeps its contents, the
    // check result loses them.
    check.polling = true;
    EXPECT_EQ(client->checkSession(state), CheckAnswer::NoAnswer);
    EXPECT_EQ(client->checkPolling(state, check), CheckAnswer::NoAnswer);
    EXPECT_EQ(state, following());
    EXPECT_EQ(check, PollCheck{});
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(WebFixture, NothingIsAskedWhenTheSatelliteCannotAsk)
{
    start();
    // Each row breaks one precondition of a state that could otherwise ask, so a missing test in
    // the client for that one condition would send a request.
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(SatelliteState&);
        bool settingsFile;
    };
    const Row rows[] = {
        {"not a satellite", [](SatelliteState& s) { s.satelliteMode = false; }, true},
        {"no course ID", [](SatelliteState& s) { s.hostCourseId = QStringLiteral(" "); }, true},
        {"no course name", [](SatelliteState& s) { s.hostCourseName.clear(); }, true},
        {"no settings file", [](SatelliteState&) {}, false},
    };
    for (const Row& row : rows) {
        // The removal lasts for the rest of the test, so the row without a settings file has to
        // stay last; any row after it would pass for the wrong reason.
        if (!row.settingsFile)
            QFile::remove(client->configFile());
        SatelliteState state = following();
        row.change(state);
        // Copied after the row's change, since the changed state is the one that both checks must
        // leave untouched.
        const SatelliteState before = state;
        PollCheck check;
        EXPECT_EQ(client->checkSession(state), CheckAnswer::NoAnswer) << row.name;
        EXPECT_EQ(client->checkPolling(state, check), CheckAnswer::NoAnswer) << row.name;
        EXPECT_EQ(state, before) << row.name;
    }
    // Counted once after the loop, so it covers both checks of all the rows.
    EXPECT_EQ(service->requestCount(), 0);
}

namespace {

// The fields after the answer are read for Yes and No alone; NoAnswer rows fill them with
// placeholders, and the test expects the old state instead.
struct PollRow {
    const char* name;
    const char* sessionLines; // the scripted [Session] lines
    // An empty string is not the same as nullptr here: it scripts a reply with an empty body, as
    // PollEmptyBody does, and the request is still made.
    const char* pollingReply; // the whole scripted CheckStartPolling reply; nullptr: not asked
    CheckAnswer answer;
    // After an answer:
    const char* sessionId;
    const char* pollIndex;
    qint32 start;
    bool anonymous;
    // Without a running poll there is no timer mode; a running poll whose TimerMode cannot be used
    // has the mode "0".
    std::optional<QString> timer;
    // 1 when the session reply already settles the matter, 2 when the poll is asked for as well.
    int requests;
};

struct PollChecks : WebFixture, ::testing::WithParamInterface<PollRow> {};

const char* const kRunning = "Status=TRUE\r\nSessionID=WS1\r\n";

} // namespace

TEST_P(PollChecks, OnlyAnAnswerChangesTheHostPoll)
{
    const PollRow& row = GetParam();
    start();
    service->scriptReply(kCheckSession, sessionReply(QString::fromLatin1(row.sessionLines)));
    if (row.pollingReply)
        service->scriptReply(kCheckPolling, QString::fromLatin1(row.pollingReply));
    SatelliteState state = following();
    PollCheck check;
    // The starting value is the opposite of the expected one for Yes and for No, so a check that
    // forgot to write the field would fail.
    check.polling = row.answer != CheckAnswer::Yes; // whatever it held is replaced

    EXPECT_EQ(client->checkPolling(state, check), row.answer);
    SatelliteState expected = following();
    PollCheck expectedCheck;
    // When the second request brings no answer, even the session ID from the first is dropped:
    // PollEmptyBody is told of session WS1, yet the state must still hold WS-OLD. The client may
    // store nothing until both answers are known.
    if (row.answer != CheckAnswer::NoAnswer) {
        expected.hostSessionId = QString::fromLatin1(row.sessionId);
        expected.hostPollIndex = QString::fromLatin1(row.pollIndex);
        expected.hostPollStartTime = row.start;
        expected.anonymousQuestion = row.anonymous;
        expectedCheck.polling = row.answer == CheckAnswer::Yes;
        expectedCheck.timerMode = row.timer;
    }
    EXPECT_EQ(state, expected);
    EXPECT_EQ(check, expectedCheck);
    EXPECT_EQ(service->requestCount(), row.requests);
}

// Timer modes up to 16 pass and are written back as plain numbers (" 07 " becomes "7"); 17, -1,
// "30s" and a missing mode become "0" without ending the poll. A No empties the index but keeps
// the start time 777. Anonymity follows the poll reply, where a missing AnonFlag means false; in
// NoSession no poll reply exists, so the old true stays. A start time that is no number or does
// not fit makes the reply NoAnswer.
INSTANTIATE_TEST_SUITE_P(
    Replies, PollChecks,
    ::testing::Values(
        PollRow{"Running", kRunning,
                "[Polling]\r\nStatus=TRUE\r\nIdx= 4 \r\nServerTimeStart=5000\r\nTimerMode=5\r\nAnonFlag=FALSE\r\n",
                CheckAnswer::Yes, "WS1", "4", 5000, false, QStringLiteral("5"), 2},
        PollRow{"TimerSixteen", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nTimerMode=16\r\n",
                CheckAnswer::Yes, "WS1", "4", 1, false, QStringLiteral("16"), 2},
        PollRow{"TimerPadded", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nTimerMode= 07 \r\n",
                CheckAnswer::Yes, "WS1", "4", 1, false, QStringLiteral("7"), 2},
        PollRow{"TimerSeventeen", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nTimerMode=17\r\n",
                CheckAnswer::Yes, "WS1", "4", 1, false, QStringLiteral("0"), 2},
        PollRow{"TimerNegative", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nTimerMode=-1\r\n",
                CheckAnswer::Yes, "WS1", "4", 1, false, QStringLiteral("0"), 2},
        PollRow{"TimerText", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nTimerMode=30s\r\n",
                CheckAnswer::Yes, "WS1", "4", 1, false, QStringLiteral("0"), 2},
        PollRow{"TimerMissing", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=1\r\nAnonFlag=TRUE\r\n",
                CheckAnswer::Yes, "WS1", "4", 1, true, QStringLiteral("0"), 2},
        PollRow{"NoPoll", kRunning, "[Polling]\r\nStatus=FALSE\r\nAnonFlag=TRUE\r\n", CheckAnswer::No, "WS1", "", 777,
                true, std::nullopt, 2},
        PollRow{"IndexNoServiceId", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4;x\r\nServerTimeStart=1\r\n",
                CheckAnswer::No, "WS1", "", 777, false, std::nullopt, 2},
        PollRow{"NoSession", "Status=FALSE\r\n", nullptr, CheckAnswer::No, "", "", 777, true, std::nullopt, 1},
        PollRow{"SessionNoAnswer", "SessionID=WS1\r\n", nullptr, CheckAnswer::NoAnswer, "", "", 0, false,
                std::nullopt, 1},
        PollRow{"StartNotANumber", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=soon\r\n",
                CheckAnswer::NoAnswer, "", "", 0, false, std::nullopt, 2},
        PollRow{"StartOutOfRange", kRunning, "[Polling]\r\nStatus=TRUE\r\nIdx=4\r\nServerTimeStart=99999999999\r\n",
                CheckAnswer::NoAnswer, "", "", 0, false, std::nullopt, 2},
        PollRow{"PollNoStatus", kRunning, "[Polling]\r\nIdx=4\r\nServerTimeStart=1\r\n", CheckAnswer::NoAnswer, "", "",
                0, false, std::nullopt, 2},
        PollRow{"PollEmptyBody", kRunning, "", CheckAnswer::NoAnswer, "", "", 0, false, std::nullopt, 2}),
    [](const ::testing::TestParamInfo<PollRow>& row) { return std::string(row.param.name); });

TEST_F(WebFixture, TheServicesClockIsANumberOrNone)
{
    start();
    EXPECT_EQ(client->serverTime(), std::optional<qint32>(1000000)); // the fake's clock
    // A fraction is cut off, so 2.5 gives 2. 99999999999 lies beyond the largest qint32,
    // 2147483647, and must give no time instead of a wrapped one.
    const std::pair<const char*, std::optional<qint32>> rows[] = {
        {"[ServerTime]\r\nTime= 12345 \r\n", 12345},
        {"[ServerTime]\r\nTime=2.5\r\n", 2},
        {"[ServerTime]\r\nTime=soon\r\n", std::nullopt},
        {"[ServerTime]\r\nTime=\r\n", std::nullopt},
        {"[ServerTime]\r\nTime=99999999999\r\n", std::nullopt},
        {"[Other]\r\nTime=5\r\n", std::nullopt},
    };
    for (const auto& [ini, expected] : rows) {
        service->scriptReply(QStringLiteral("getservertime"), QString::fromLatin1(ini));
        EXPECT_EQ(client->serverTime(), expected) << ini;
    }
    service->queueFault(WebServiceClientChecksFault::EmptyBody);
    EXPECT_EQ(client->serverTime(), std::nullopt);
    // The count has grown with the rows above, so it is noted here and must stay the same once the
    // settings file is gone.
    const int asked = service->requestCount();
    QFile::remove(client->configFile());
    EXPECT_EQ(client->serverTime(), std::nullopt);
    EXPECT_EQ(service->requestCount(), asked);
}
