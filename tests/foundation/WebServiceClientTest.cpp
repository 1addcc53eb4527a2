// The web client against the fake service over plain HTTP: reply rules, the satellite
// checks, failures and their messages, accounts, challenges and the web log.
#include "tests/foundation/WebFixture.h"

#include "foundation/Encodings.h"
#include "foundation/ServiceRequests.h"
#include "foundation/VoteAnswer.h"

#include <QUrl>

using namespace foundation;
using namespace webtest;
using Fault = FakeWebService::Fault;

namespace {

// These are section names inside replies, not request names: the reply to CheckStartSession, for
// one, is read from the section Session.
const QString kSession = QStringLiteral("Session");
const QString kPolling = QStringLiteral("Polling");

// A seam that records what would be sent and answers nothing.
class RecordingHttp final : public platform::Http {
public:
    // The request is noted before the made-up 200 is returned, so a list that stays empty proves
    // that the client stopped the request before it reached HTTP. The client sees a success
    // without content, which is enough for tests that look at what was sent.
    platform::HttpResult get(const platform::HttpRequest& request) override
    {
        requests << request;
        platform::HttpResult result;
        result.status = 200;
        return result;
    }
    // Grows with every call; a test that looks at one request at a time has to clear it in
    // between.
    QList<platform::HttpRequest> requests;
};

// The flags are separate because they do not imply one another: an error page arrives without
// counting as answered, and an empty 200 is answered without having arrived.
struct ReplyRow {
    const char* name;
    std::optional<Fault> fault;
    bool arrived;
    bool succeeded;
    bool answered; // a 2xx status came, whatever the body
    bool base64;   // the body was whole Base64 text
    bool own;      // the service's own reply (serviceAnswered): what takes a poll message off its line
    // The default lets the rows leave it out; BrokenBody is the one that sets it.
    bool broken = false; // the connection failed under the body: told as any failed request is
};

// GoogleTest finds this through the namespace of ReplyRow and uses it to show a parameter, so a
// failure names the row and not its raw bytes.
void PrintTo(const ReplyRow& row, std::ostream* out)
{
    *out << row.name;
}

struct ReplyRules : WebFixture, ::testing::WithParamInterface<ReplyRow> {};

} // namespace

TEST_P(ReplyRules, StatusDecidesSuccessAndBadBodiesAreNoSuccess)
{
    const ReplyRow& row = GetParam();
    start();
    // The scripted reply is a good one, so whatever fails in a row comes from the queued fault.
    service->scriptReply(QStringLiteral("GetUnivDetail"),
                         QStringLiteral("[UnivCourseDetails]\r\nStatus=TRUE\r\nData=Physics,C1\r\n"));
    if (row.fault)
        service->queueFault(*row.fault);
    const ServiceReply reply = client->send(getUnivDetailRequest(QStringLiteral("1"), QStringLiteral("U")));
    EXPECT_EQ(reply.arrived(), row.arrived);
    EXPECT_EQ(reply.succeeded(QStringLiteral("UnivCourseDetails")), row.succeeded);
    EXPECT_EQ(client->lastAnswered(), row.answered);
    EXPECT_EQ(reply.base64Body(), row.base64);
    // serviceAnswered takes the client as well as the reply, so it has to be called before the
    // client sends anything else; after that the two would no longer belong together.
    EXPECT_EQ(serviceAnswered(*client, reply), row.own);
    // A status code is no failure of the connection: nothing is shown. A body that broke off is.
    EXPECT_EQ(boxes.shown().isEmpty(), !row.broken);
    EXPECT_EQ(service->requestCount(), 1);
}

// Missing and StatusFalse are no success but still the service's own words, while NotBase64 and
// NotEncoded came with a good status and are not. The error statuses bring a body that arrives,
// yet neither counts as answered nor as the service's own. BrokenBody is the sole row that shows a
// message.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ReplyRules,
    ::testing::Values(ReplyRow{"Upper", std::nullopt, true, true, true, true, true},
                      ReplyRow{"Lower", Fault::StatusLower, true, true, true, true, true},
                      ReplyRow{"Padded", Fault::StatusPadded, true, true, true, true, true},
                      ReplyRow{"Missing", Fault::StatusMissing, true, false, true, true, true},
                      ReplyRow{"StatusFalse", Fault::StatusFalse, true, false, true, true, true},
                      ReplyRow{"TrailingLineEnd", Fault::TrailingLineEnd, true, true, true, true, true},
                      ReplyRow{"Empty", Fault::EmptyBody, false, false, true, false, false},
                      ReplyRow{"NotBase64", Fault::NotBase64, true, false, true, false, false},
                      ReplyRow{"NotEncoded", Fault::NotEncoded, true, false, true, false, false},
                      ReplyRow{"NotFound", Fault::NotFound, true, false, false, false, false},
                      ReplyRow{"ServerError", Fault::ServerError, true, false, false, false, false},
                      ReplyRow{"ProxyUnavailable", Fault::ProxyUnavailable, true, false, false, false, false},
                      ReplyRow{"BrokenBody", Fault::CutShort, false, false, false, false, false, true},
                      ReplyRow{"Unauthorized", Fault::Unauthorized, true, false, false, false, false}),
    [](const ::testing::TestParamInfo<ReplyRow>& tested) { return std::string(tested.param.name); });

TEST_F(WebFixture, AHostAndItsSatelliteFollowOneSessionAndPoll)
{
    // The host's requests and the satellite's checks go through one client to one service, so what
    // the host starts must come back to the satellite through the service's replies. Each step
    // builds on the session and poll left by the step before, so the order cannot be changed.
    start();
    // The host starts a session.
    const ServiceReply started = client->send(startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")));
    ASSERT_TRUE(started.succeeded(kSession));
    const QString webSessionId = started.value(kSession, QStringLiteral("SessionID"));
    EXPECT_EQ(started.value(kSession, QStringLiteral("InstID")), QStringLiteral("I1"));
    const QString courseId = service->courseIdOf(kEmail, QStringLiteral("Physics 101"));

    SatelliteState satellite;
    satellite.satelliteMode = true;
    satellite.hostCourseName = QStringLiteral("Physics 101");
    satellite.hostCourseId = courseId;
    // The course ID is the link between the two sides: the satellite asks by it, and it must lead
    // to the session the host has just been given.
    ASSERT_EQ(service->sessionOf(courseId), webSessionId);

    // No poll yet: two requests, no poll.
    service->setServerTime(5000);
    EXPECT_EQ(client->checkStartPolling(satellite), PollCheck{});
    EXPECT_EQ(satellite.hostSessionId, webSessionId);
    // One request started the session and two belong to the check, which asks for the session and
    // then for the poll.
    EXPECT_EQ(service->requestCount(), 3);

    // The host starts question 4, anonymous, with the timer's fifth length.
    StartPollingFields poll;
    poll.webSessionId = webSessionId;
    poll.questionNumber = 4;
    // The timer travels as text and comes back unchanged in timerMode below.
    poll.pollTimer = QStringLiteral("5");
    poll.anonymous = true;
    (void)client->send(startPollingRequest(poll));
    const PollCheck check = client->checkStartPolling(satellite);
    EXPECT_TRUE(check.polling);
    EXPECT_EQ(check.timerMode, std::optional<QString>(QStringLiteral("5")));
    EXPECT_EQ(satellite.hostPollIndex, QStringLiteral("4"));
    // The start time is the service's clock, set to 5000 above, and not a time of the client's.
    EXPECT_EQ(satellite.hostPollStartTime, 5000);
    EXPECT_TRUE(satellite.anonymousQuestion);

    // The satellite hands a vote over; the host fetches it with the web votes.
    service->addWebVote(webSessionId, QStringLiteral("A1B2C3D4E5F6"), 2, QStringLiteral("C"), 4);
    (void)client->send(acceptVotesRequest(satellite.hostSessionId, satellite.hostPollIndex, QStringLiteral("1A2B3C4D"), 2));
    // Two votes wait by now: one put straight into the service, and one sent with the session ID
    // and poll index that the checks had stored in the satellite's state. Wrong values there would
    // lose the second vote.
    const ServiceReply votes = client->send(votesRequest(kEmail, kPassword, webSessionId));
    EXPECT_TRUE(votes.succeeded(QStringLiteral("Vote")));
    EXPECT_EQ(votes.value(QStringLiteral("Vote"), QStringLiteral("ID")), webSessionId);
    // Votes are joined by "|" and their fields by commas. The satellite handed over answer 2,
    // which comes back as the letter B; the last field is the question number, 4 for both.
    EXPECT_EQ(votes.value(QStringLiteral("Vote"), QStringLiteral("Data")), QStringLiteral("A1B2C3D4E5F6,2,C,4|1A2B3C4D,1,B,4"));

    // The poll ends, then the session.
    (void)client->send(endPollingRequest(webSessionId, 4));
    EXPECT_FALSE(client->checkStartPolling(satellite).polling);
    // Ending the poll empties the index, which is how the state shows that no poll is being
    // followed; the kept start time means nothing without it.
    EXPECT_EQ(satellite.hostPollIndex, QString());
    EXPECT_EQ(satellite.hostPollStartTime, 5000); // kept
    (void)client->send(endSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")));
    EXPECT_FALSE(client->checkStartSession(satellite));
    EXPECT_EQ(satellite.hostSessionId, QString());
}

TEST_F(WebFixture, TheSessionCheckAsksOnlyWhenItCan)
{
    start();
    // Unlike checkSession, which leaves the state as it was when it cannot ask, checkStartSession
    // empties the stored session ID, and checkStartPolling empties the index. An ID or name made
    // of blanks counts as missing.
    struct Row {
        const char* name;
        bool satellite;
        const char* id;
        const char* courseName;
        bool config;
    };
    const Row rows[] = {
        {"not a satellite", false, "C1", "Physics", true},
        {"no course ID", true, " ", "Physics", true},
        {"no course name", true, "C1", "  ", true},
        {"no settings file", true, "C1", "Physics", false},
    };
    for (const Row& row : rows) {
        // The file is not restored, so this row has to come last.
        if (!row.config)
            QFile::remove(client->configFile());
        SatelliteState state;
        state.satelliteMode = row.satellite;
        state.hostCourseId = QString::fromLatin1(row.id);
        state.hostCourseName = QString::fromLatin1(row.courseName);
        // Not empty to begin with, so that the comparisons below prove a clearing.
        state.hostSessionId = QStringLiteral("old");
        state.hostPollIndex = QStringLiteral("old");
        EXPECT_FALSE(client->checkStartSession(state)) << row.name;
        EXPECT_EQ(state.hostSessionId, QString()) << row.name;
        EXPECT_FALSE(client->checkStartPolling(state).polling) << row.name;
        EXPECT_EQ(state.hostPollIndex, QString()) << row.name;
    }
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(WebFixture, SessionRepliesAreReadTrimmedAndWithoutNull)
{
    start();
    // Filled by position: satellite mode, course ID, course name. Reordering the first members of
    // SatelliteState would change what this means.
    SatelliteState state{true, QStringLiteral("C1"), QStringLiteral("Physics")};
    // A value missing from a reply is read as the text "NULL", which must not end up as a session
    // ID. A session with Status FALSE or under another section is none, even where an ID is given.
    const std::pair<const char*, const char*> rows[] = {
        {"[Session]\r\nStatus=TRUE\r\nSessionID=  WS42  \r\n", "WS42"},
        {"[Session]\r\nStatus=true\r\nSessionID=WS43\r\n", "WS43"},
        {"[Session]\r\nStatus=TRUE\r\n", ""},                // no "NULL" session
        {"[Session]\r\nStatus=FALSE\r\nSessionID=WS44\r\n", ""},
        {"[Other]\r\nStatus=TRUE\r\nSessionID=WS45\r\n", ""},
    };
    for (const auto& [ini, expected] : rows) {
        service->scriptReply(QStringLiteral("CheckStartSession"), QString::fromLatin1(ini));
        // An empty expected string stands for "no session", so its first character tells the
        // return value: 'W' asks for true, the terminator for false.
        EXPECT_EQ(client->checkStartSession(state), *expected != '\0') << ini;
        EXPECT_EQ(state.hostSessionId, QString::fromLatin1(expected)) << ini;
    }
}

TEST_F(WebFixture, PollRepliesSetTimerIndexStartAndAnonymity)
{
    start();
    // Scripted once for the whole loop: the session reply stays in force while the poll reply is
    // replaced on each turn.
    service->scriptReply(QStringLiteral("CheckStartSession"), QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=WS1\r\n"));
    struct Row {
        const char* ini;
        bool polling;
        const char* index;
        qint32 start;
        std::optional<QString> timer;
        bool anonymous;
    };
    // The rows depend on each other because they share one state. The start time 2 comes from the
    // row with 2.5 and has to survive the five rows after it. Anonymity turns true in the
    // Status=FALSE row, lasts through the three replies that are no answer, and falls to false in
    // the last row, which is an answer without AnonFlag.
    const Row rows[] = {
        {"Status=TRUE\r\nIdx= 7 \r\nServerTimeStart= 1234 \r\nTimerMode= 12 \r\nAnonFlag= true \r\n", true, "7", 1234,
         QStringLiteral("12"), true},
        {"Status=TRUE\r\nIdx=8\r\nServerTimeStart=99\r\nTimerMode=NULL\r\n", true, "8", 99, QStringLiteral("0"), false},
        {"Status=TRUE\r\nIdx=9\r\nServerTimeStart=-5\r\nTimerMode=0\r\n", true, "9", -5, QStringLiteral("0"), false},
        {"Status=TRUE\r\nIdx=10\r\nServerTimeStart=2.5\r\n", true, "10", 2, QStringLiteral("0"), false},
        // Not polling: the index empties, the start time stays, anonymity still follows.
        {"Status=FALSE\r\nIdx=11\r\nServerTimeStart=77\r\nTimerMode=60\r\nAnonFlag=TRUE\r\n", false, "", 2,
         std::nullopt, true},
        // A poll without a usable start time is no poll to follow, and no answer either:
        // anonymity stays as it was.
        {"Status=TRUE\r\nIdx=12\r\nAnonFlag=TRUE\r\n", false, "", 2, std::nullopt, true},
        {"Status=TRUE\r\nIdx=13\r\nServerTimeStart=soon\r\n", false, "", 2, std::nullopt, true},
        {"Status=TRUE\r\nIdx=14\r\nServerTimeStart=99999999999\r\n", false, "", 2, std::nullopt, true},
        // A poll without an index is none.
        {"Status=TRUE\r\nServerTimeStart=5\r\n", false, "", 2, std::nullopt, false},
    };
    // Declared outside the loop on purpose: with a new state per row, the kept values could not be
    // seen.
    SatelliteState state{true, QStringLiteral("C1"), QStringLiteral("Physics")};
    for (const Row& row : rows) {
        service->scriptReply(QStringLiteral("CheckStartPolling"),
                             QStringLiteral("[Polling]\r\n") + QString::fromLatin1(row.ini));
        const PollCheck check = client->checkStartPolling(state);
        EXPECT_EQ(check.polling, row.polling) << row.ini;
        EXPECT_EQ(check.timerMode, row.timer) << row.ini;
        EXPECT_EQ(state.hostPollIndex, QString::fromLatin1(row.index)) << row.ini;
        EXPECT_EQ(state.hostPollStartTime, row.start) << row.ini;
        EXPECT_EQ(state.anonymousQuestion, row.anonymous) << row.ini;
    }
    // Every check cost two requests.
    EXPECT_EQ(service->requestCount(), 2 * static_cast<int>(std::size(rows)));
}

TEST_F(WebFixture, AFailedPollCheckKeepsAnonymity)
{
    start();
    SatelliteState state{true, QStringLiteral("C1"), QStringLiteral("Physics")};
    state.anonymousQuestion = true;
    service->scriptReply(QStringLiteral("CheckStartSession"), QStringLiteral("[Session]\r\nStatus=TRUE\r\nSessionID=WS1\r\n"));
    service->scriptReply(QStringLiteral("CheckStartPolling"), QString()); // an empty body
    EXPECT_FALSE(client->checkStartPolling(state).polling);
    // The session found by the first request is stored although the second one failed.
    // checkPolling behaves differently and would have kept the old ID.
    EXPECT_EQ(state.hostSessionId, QStringLiteral("WS1"));
    EXPECT_TRUE(state.anonymousQuestion); // no reply, nothing changes
    EXPECT_EQ(service->requestCount(), 2);
}

TEST_F(WebFixture, ARefusedConnectionIsReportedOnlyOutsideAClass)
{
    start();
    service->refuseConnections();
    // The text wraps what lastError() returns, so a change to the error's wording has to be made
    // in both expectations.
    const QString message =
        QStringLiteral("Unable to connect to Nimbuvo server Error:'HttpSendRequest call failed; Error code: 12029.'");

    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12029."));
    EXPECT_FALSE(client->lastAnswered());
    EXPECT_EQ(boxes.texts(), QStringList{message});

    // While the command bar is on screen a class is running: silent.
    boxes.clear();
    // The client asks about the bar at the time of the failure, so changing the variable is enough
    // and no new start is needed.
    barVisible = true;
    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The gradebook shows nothing at all.
    barVisible = false;
    // The bar is down again, so the silence that follows can only come from the missing message
    // boxes.
    client->setMessageBoxes(nullptr);
    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Each attempt is still in the web log.
    EXPECT_EQ(webLog().count("sUrl "), 3);
}

TEST_F(WebFixture, AReplySlowerThanTheTimeOutFails)
{
    // The client gives up after 250 ms while the service waits 1500 ms. The wide gap keeps the
    // test steady on a slow machine; bringing the two closer would let the reply win now and then.
    start(FakeWebService::Transport::Http, {}, {}, 250);
    service->setSlowDelayMs(1500);
    service->queueFault(Fault::Slow);
    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    // The code differs from that of a refused connection, so the message tells the two failures
    // apart.
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12002."));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral(
                  "Unable to connect to Nimbuvo server Error:'HttpSendRequest call failed; Error code: 12002.'")});
}

// A body shorter than the length its answer announced is no answer: the request reached the
// service and failed, and outside a class that is told as any failed request is.
TEST_F(WebFixture, ABodyThatBreaksOffIsNoAnswer)
{
    start();
    barVisible = false;
    service->queueFault(Fault::CutShort);
    const ServiceReply reply = client->send(getUnivDetailRequest(QStringLiteral("1"), QStringLiteral("U")));
    EXPECT_FALSE(reply.arrived());
    EXPECT_FALSE(client->lastAnswered());
    // The status that came ahead of the broken body is not kept: a caller looking at the status
    // sees the same as with no reply at all. lastDelivered is what still tells that the service
    // received the request and may have acted on it.
    EXPECT_EQ(client->lastStatus(), 0);
    EXPECT_TRUE(client->lastDelivered());
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12030."));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral(
                  "Unable to connect to Nimbuvo server Error:'HttpSendRequest call failed; Error code: 12030.'")});

    // A whole answer after it is read as ever.
    EXPECT_TRUE(client->send(getUnivDetailRequest(QStringLiteral("1"), QStringLiteral("U"))).arrived());
    // These values describe the latest request alone, so the failure before must leave no trace in
    // them.
    EXPECT_TRUE(client->lastAnswered());
    EXPECT_EQ(client->lastStatus(), 200);
}

TEST_F(WebFixture, AMissingHostFailsToConnect)
{
    start();
    // The file is rewritten and not removed: with settings present but no host in them, the
    // request counts as failed and has an error text, whereas a missing file sends nothing and
    // shows nothing.
    QFile file(client->configFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[WebVoting]\r\nAuthFlag=FALSE\r\n");
    file.close();
    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    EXPECT_EQ(client->lastError(), QStringLiteral("HttpSendRequest call failed; Error code: 12007."));
    EXPECT_EQ(service->requestCount(), 0);
}

TEST_F(WebFixture, NoSettingsFileSendsNothing)
{
    start();
    QFile::remove(client->configFile());
    EXPECT_FALSE(client->webVotingConfigExists());
    EXPECT_FALSE(client->send(zipRequest(QStringLiteral("1"))).arrived());
    EXPECT_FALSE(client->lastAnswered());
    EXPECT_EQ(client->getWebResponse(service->wsHost() + QStringLiteral("?fnc='emlw'")), QString());
    EXPECT_EQ(service->requestCount(), 0);
    // The bar is down here, so a failed connection would have shown a message; a missing settings
    // file is treated as web voting not being set up, not as a failure.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(WebFixture, ASchemeInCapitalsIsRecognisedAndRemoved)
{
    start();
    // Nothing but the scheme is altered, so the arrival of the request shows that letter case
    // plays no part in recognising it.
    writeConfig(service->wsHost().replace(QStringLiteral("http://"), QStringLiteral("HTTP://")));
    EXPECT_TRUE(client->send(getServerTimeRequest()).arrived());
    EXPECT_EQ(service->requestCount(), 1);
}

TEST_F(WebFixture, AHostWithoutPathAsksForTheRoot)
{
    start();
    // Host and port without a slash behind them. An empty target would make an invalid HTTP
    // request line, so "/" has to be filled in.
    const QString hostOnly = QStringLiteral("127.0.0.1:") + QString::number(service->port());
    (void)client->secureGet(hostOnly, {}, {}, false);
    ASSERT_EQ(service->requestCount(), 1);
    EXPECT_EQ(service->requests().first().target, QByteArray("/"));
}

TEST_F(WebFixture, TheConnectionAccountIsGivenOnlyWhenTheFlagSaysSo)
{
    start();
    // Both values stand in the file as Base64. The blanks around the user name are inside the
    // encoded text, so they can be trimmed only after decoding; the blank within the password must
    // survive.
    const QString account = QStringLiteral("AuthUser=") + base64(QStringLiteral(" svc ")) + QStringLiteral("\r\nAuthPwd=") +
                            base64(QStringLiteral("tok en")) + QStringLiteral("\r\n");
    // The account is complete here too, so the missing header in the first request is due to the
    // flag and not to missing data.
    writeConfig(service->wsHost(), QStringLiteral("AuthFlag=false\r\n") + account);
    (void)client->send(zipRequest(QStringLiteral("1")));
    writeConfig(service->wsHost(), QStringLiteral("AuthFlag= TRUE\r\n") + account);
    (void)client->send(zipRequest(QStringLiteral("1")));
    const QList<testsupport::FakeRequest> seen = service->requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_FALSE(seen.at(0).headers.contains("authorization"));
    EXPECT_EQ(seen.at(1).basicUser, QStringLiteral("svc"));
    EXPECT_EQ(seen.at(1).basicPassword, QStringLiteral("tok en"));
}

TEST_F(WebFixture, AChallengeIsAnsweredWithTheConfiguredAccountAtMostTwice)
{
    start();
    struct Row {
        const char* name;
        const char* lines;
        // The first attempt goes out without the account and up to two more follow with it: a
        // wrong account makes 1 + 2 = 3. Without that limit a wrong password would be sent for as
        // long as the service refuses it. An empty user name counts as no account, even with a
        // password beside it.
        int sends;
        bool answered;
    };
    const Row rows[] = {
        {"no account", "", 1, false},
        {"empty account", "ChallengeUser=\r\nChallengePwd=x\r\n", 1, false},
        {"right account", "ChallengeUser=teacher\r\nChallengePwd=open sesame\r\n", 2, true},
        {"wrong account", "ChallengeUser=teacher\r\nChallengePwd=wrong\r\n", 3, false},
    };
    service->requireAccount(QStringLiteral("teacher"), QStringLiteral("open sesame"));
    for (const Row& row : rows) {
        writeConfig(service->wsHost(), QStringLiteral("AuthFlag=FALSE\r\n") + QString::fromLatin1(row.lines));
        // The service counts over the whole test, so a row is judged by the difference.
        const int before = service->requestCount();
        const ServiceReply reply = client->send(getServerTimeRequest());
        EXPECT_EQ(service->requestCount() - before, row.sends) << row.name;
        // value() gives "NULL" for what a reply lacks, so any other text means that the time was
        // read and the account accepted.
        EXPECT_EQ(reply.value(QStringLiteral("ServerTime"), QStringLiteral("Time")) != QStringLiteral("NULL"), row.answered)
            << row.name;
        // Rows without a usable account offered none, so there is no user name to look for.
        if (row.sends > 1) {
            EXPECT_EQ(service->requests().last().basicUser, QStringLiteral("teacher")) << row.name;
        }
    }
    // A refused account is still an HTTP status, not a failed connection, and so no message
    // appears.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(WebFixture, ARedirectIsNotFollowedSoNoAccountLeavesTheHost)
{
    start();
    // A second service that counts its own requests: following the redirect would show up there.
    FakeWebService elsewhere;
    service->setRedirectTarget(elsewhere.wsHost() + QStringLiteral("?fnc=x"));
    service->queueFault(Fault::Redirect);
    // Both kinds of account are configured, and the request itself carries the instructor's, so
    // there is something that could leave with a followed redirect.
    writeConfig(service->wsHost(), QStringLiteral("AuthFlag=TRUE\r\nAuthUser=c3Zj\r\nAuthPwd=cHc=\r\n"
                                                  "ChallengeUser=teacher\r\nChallengePwd=pw\r\n"));
    const ServiceReply reply = client->send(startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")));
    EXPECT_FALSE(reply.succeeded(kSession));
    EXPECT_EQ(service->requestCount(), 1);
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(WebFixture, AProxyChallengeIsAnsweredAtMostTwice)
{
    start();
    // Five challenges are queued and four used up, one by this request and three by the later one,
    // so no attempt gets through and the client's own limit is what stops it.
    service->queueFault(Fault::ProxyAuth, 5);
    (void)client->send(getServerTimeRequest());
    EXPECT_EQ(service->requestCount(), 1); // nothing to offer

    writeConfig(service->wsHost(), QStringLiteral("ChallengeUser=teacher\r\nChallengePwd=pw\r\n"));
    (void)client->send(getServerTimeRequest());
    // One request from before, then a first attempt and two answers to the challenge: 1 + 3 = 4.
    EXPECT_EQ(service->requestCount(), 4);
}

// An account held back from an address in the clear on another computer is a failure the user
// hears of as of a service that cannot be reached: outside a class only, and never as success.
TEST_F(WebFixture, AnAccountHeldBackIsToldAsAServiceThatCannotBeReached)
{
    // This client is built by hand over the recording seam and not by start(), so the logs,
    // message boxes and bar have to be connected here before it can report anything.
    RecordingHttp recorder;
    WebServiceClient offline(recorder, clock, resources());
    offline.setLogs(&logs);
    offline.setMessageBoxes(&boxes);
    offline.setCommandBarVisible([this] { return barVisible; });
    const QString message = QStringLiteral("Unable to connect to Nimbuvo server Error:'") + accountRefusedText() + u'\'';
    struct Row {
        const char* name;
        const char* lines;
        bool instructorFunction;
    };
    // The two rows bring an account in by different ways: the first within the request's own
    // fields, the second from the settings file, added to a request that has none.
    const Row rows[] = {
        {"instructor account", "", true},
        {"connection account", "AuthFlag=TRUE\r\nAuthUser=c3Zj\r\nAuthPwd=cHc=\r\n", false},
    };
    for (const Row& row : rows) {
        boxes.clear();
        barVisible = false;
        writeConfig(QStringLiteral("http://192.0.2.7/svc.php"), QString::fromLatin1(row.lines));
        const ServiceRequest request = row.instructorFunction
            ? startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101"))
            : zipRequest(QStringLiteral("1"));
        EXPECT_FALSE(offline.send(request).arrived()) << row.name;
        // lastRefused is what separates this from a connection that failed, since the message box
        // is worded alike for both.
        EXPECT_TRUE(offline.lastRefused()) << row.name;
        EXPECT_FALSE(offline.lastAnswered()) << row.name;
        EXPECT_EQ(offline.lastError(), accountRefusedText()) << row.name;
        EXPECT_EQ(boxes.texts(), QStringList{message}) << row.name;

        // During a class the failure is silent, as every failed request is.
        boxes.clear();
        barVisible = true;
        (void)offline.send(request);
        EXPECT_TRUE(offline.lastRefused()) << row.name;
        EXPECT_TRUE(boxes.shown().isEmpty()) << row.name;
    }
    // Checked after all four attempts, including those during a class: silent or not, none reached
    // HTTP.
    EXPECT_TRUE(recorder.requests.isEmpty());

    // A request that may go out is no refusal.
    writeConfig(QStringLiteral("https://192.0.2.7/svc.php"));
    (void)offline.send(startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")));
    // The host is the same and the request carries the instructor's account, but over https. The
    // flag from the last refusal must be gone, as it speaks of the latest request alone.
    EXPECT_FALSE(offline.lastRefused());
}

TEST_F(WebFixture, AccountsAreNeverSentInTheClearToAnotherComputer)
{
    RecordingHttp recorder;
    WebServiceClient offline(recorder, clock, resources());
    offline.setLogs(&logs);
    struct Row {
        const char* name;
        const char* host;
        const char* lines;
        bool instructorFunction;
        bool sent;
    };
    // What counts is the three together: an account, an unencrypted address and another computer.
    // Take one away, by https, by localhost or by a request without an account, and the request
    // goes out.
    const Row rows[] = {
        {"instructor account, plain http", "http://192.0.2.7/svc.php", "", true, false},
        {"instructor account, https", "https://192.0.2.7/svc.php", "", true, true},
        {"instructor account, loopback", "http://localhost:8080/svc.php", "", true, true},
        {"no account, plain http", "http://192.0.2.7/svc.php", "", false, true},
        {"connection account, plain http", "http://192.0.2.7/svc.php",
         "AuthFlag=TRUE\r\nAuthUser=c3Zj\r\nAuthPwd=cHc=\r\n", false, false},
        {"connection account, https", "https://192.0.2.7/svc.php",
         "AuthFlag=TRUE\r\nAuthUser=c3Zj\r\nAuthPwd=cHc=\r\n", false, true},
    };
    for (const Row& row : rows) {
        // Emptied for each row, so the size is either 0 or 1 for the row at hand.
        recorder.requests.clear();
        writeConfig(QString::fromLatin1(row.host), QString::fromLatin1(row.lines));
        const ServiceRequest request = row.instructorFunction ? votesRequest(kEmail, kPassword, QStringLiteral("WS1"))
                                                              : zipRequest(QStringLiteral("1"));
        (void)offline.send(request);
        EXPECT_EQ(recorder.requests.size(), row.sent ? 1 : 0) << row.name;
    }
    // The refusals say why in the debug log, without the parameter.
    const QByteArray log = debugLog();
    // Two of the six rows are held back, the instructor's and the connection's account over plain
    // http, and each leaves one line.
    EXPECT_EQ(log.count("Web request not sent"), 2);
    EXPECT_FALSE(log.contains("&param"));

    // The HTTP seam refuses as well when handed an account for such a host.
    platform::CurlHttp curl;
    platform::HttpRequest request;
    request.host = QStringLiteral("192.0.2.7");
    request.connection = {"svc", "pw"};
    const platform::HttpResult result = curl.get(request);
    EXPECT_TRUE(result.refused);
    // Refused before any attempt to connect, so the test does not depend on a network.
    EXPECT_EQ(result.sends, 0);
}

TEST_F(WebFixture, TheWebLogHoldsTheUrlBeforeItsParameterAndTheRoundTrip)
{
    start();
    // The tick is reduced by 2147483647 before it is logged: 2147483650 - 2147483647 = 3. The
    // clock stands still during the request, so start and end are both 3 and the duration is 0ms.
    clock.setTick(2147483650u); // beyond the modulus
    (void)client->send(checkStartSessionRequest(QStringLiteral("C7"), QStringLiteral("Physics 101")));
    // The address ends after the fnc value, so the course sent along does not appear. The "=" that
    // pads the Base64 text is logged as %3D, as it is in the URL.
    const QByteArray expected = "\"2026-09-14 09:30:00 sUrl " + service->wsHost().toLatin1() +
                                "?fnc=Q2hlY2tTdGFydFNlc3Npb24%3D\r\n\"\r\n"
                                "\"2026-09-14 09:30:00 Round trip 3 3 0ms\r\n\"\r\n";
    EXPECT_EQ(webLog(), expected);

    // The gradebook writes no web log.
    QFile::remove(course.path(QStringLiteral("orbelalog.txt")));
    client->setLogs(nullptr);
    (void)client->send(zipRequest(QStringLiteral("1")));
    EXPECT_FALSE(course.exists(QStringLiteral("orbelalog.txt")));
}

TEST_F(WebFixture, NoLogLineHoldsTheAccountInAnyForm)
{
    start();
    // Every credential in play: the instructor's, the connection's and the challenge account.
    const QString connectionUser = QStringLiteral("svc.user@uni.edu");
    const QString connectionPassword = QStringLiteral("c0nn pass");
    writeConfig(service->wsHost(), QStringLiteral("AuthFlag=TRUE\r\nAuthUser=") + base64(connectionUser) +
                                       QStringLiteral("\r\nAuthPwd=") + base64(connectionPassword) +
                                       QStringLiteral("\r\nChallengeUser=teacher\r\nChallengePwd=ch4llenge\r\n"));
    // The first request is turned away once, which makes the client answer with the challenge
    // account. Without this the challenge password would not be in play, and its absence from the
    // logs would prove nothing.
    service->queueFault(Fault::Unauthorized);
    RegistrationFields r;
    r.firstName = QStringLiteral("Ada");
    r.email = kEmail;
    r.password = kPassword;
    r.courseItem = QStringLiteral("Physics 101");
    r.university = QStringLiteral("U");
    r.zipCode = QStringLiteral("1");
    const ServiceRequest requests[] = {
        startSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")),
        endSessionRequest(kEmail, kPassword, QStringLiteral("Physics 101")),
        votesRequest(kEmail, kPassword, QStringLiteral("WS1")),
        getCourseDetailRequest(kEmail, kPassword),
        courseListRequest(kEmail, kPassword),
        deleteCourseRequest(kEmail, kPassword, QStringLiteral("X")),
        renameCourseRequest(kEmail, kPassword, QStringLiteral("X"), QStringLiteral("Y")),
        instRegisterRequest(r),
        instRegisterRemoteRequest(r),
        getInstDetailRequest(kEmail, kPassword, QStringLiteral("Physics 101")),
        checkStartSessionRequest(kEmail, kPassword), // even where a field should not hold them
    };
    for (const ServiceRequest& request : requests)
        (void)client->send(request);
    // Eleven requests and one repeat after the challenge make 12. If this fails, the search below
    // would run over logs that lack some of the traffic.
    ASSERT_EQ(service->requestCount(), static_cast<int>(std::size(requests)) + 1);
    service->refuseConnections();
    (void)client->send(votesRequest(kEmail, kPassword, QStringLiteral("WS1")));

    const QByteArray log = webLog() + debugLog();
    // 12 again, but by another sum: eleven requests and the refused one. The repeat after the
    // challenge gets no line of its own.
    ASSERT_EQ(webLog().count("sUrl "), static_cast<int>(std::size(requests)) + 1);
    EXPECT_FALSE(log.contains("param"));
    const QString secrets[] = {kEmail, kPassword, connectionUser, connectionPassword, QStringLiteral("ch4llenge")};
    for (const QString& secret : secrets) {
        const QByteArray plain = secret.toLatin1();
        // The same secret looks different depending on how often it was encoded on its way into a
        // URL or header, so a search for the plain text alone would miss most leaks.
        const QByteArray forms[] = {
            plain,
            plain.toBase64(),
            plain.toPercentEncoding(),
            encodeBase64(secret).toLatin1(),
            urlEncode(secret, true).toLatin1(),
            urlEncode(secret, false).toLatin1(),
            QUrl::toPercentEncoding(secret),
            (QByteArray("x:") + plain).toBase64(), // inside a Basic header
        };
        // Base64 turns three bytes into four characters, so a secret inside a longer text reads
        // differently by where it starts. The loop further down puts one or two filler bytes in
        // front, skips the first four characters, which the filler affects, and looks for the next
        // eight. Those stand for six bytes of the secret itself.
        for (const QByteArray& form : forms)
            EXPECT_FALSE(log.contains(form)) << form.toStdString();
        // Nor a Base64 text that starts mid-group.
        for (int shift = 1; shift <= 2; ++shift)
            EXPECT_FALSE(log.contains((QByteArray(shift, '|') + plain).toBase64().mid(4, 8)))
                << secret.toStdString();
    }
    EXPECT_EQ(boxes.texts().size(), 1); // the refused connection only
    EXPECT_FALSE(boxes.texts().first().contains(kPassword));
}
