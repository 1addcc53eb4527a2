/*
 * Checks when the host link sends its messages and vote fetches to the voting service, what they
 * contain, and how replies reach the session model. A test sets up the fixture's shared state,
 * calls the link as the poll, the vote timer or the exit would, then reads the requests recorded
 * by a scripted HTTP double, the started web link processes and the model's counts. Fetches take
 * one of two roads: a direct request whose reply is merged at once, or a web link process whose
 * reply file a later fetch picks up. The last tests make requests go unanswered and follow what
 * waits, in which order it goes later, and how an exit divides its time-out. There the order of
 * calls matters, because QCoreApplication::processEvents() stands for the return to the top of the
 * event loop, which ends a road.
 */
#include "tests/polling/web_voting/HostLinkFixture.h"

#include "foundation/RemoteId.h"
#include "polling/web_voting/FinalVoteWait.h"
#include "tools/wexlink/ReplyFile.h"

#include <QCoreApplication>
#include <QSet>

#include <utility>

namespace hostlinktest {
namespace {

// --- Send conditions over the four messages ---

struct ConditionRow {
    const char* name;
    bool satellite;
    // False takes the settings file off the disk; the settings in memory stay filled.
    bool config;
    bool votingMode;
    // The web session id before the first message, blank or empty in two rows.
    const char* session;
    bool sent[4]; // StartPolling, EndPolling, PostTotal, EndSession
};

class SendConditionsTest : public HostLinkFixture, public ::testing::WithParamInterface<ConditionRow> {};

// The four messages go from one state, EndSession last: sending it clears the session id, and
// without that id the other three would no longer go out.
TEST_P(SendConditionsTest, EachMessageGoesOutOnlyWhenItsConditionsHold)
{
    const ConditionRow& row = GetParam();
    satellite.satelliteMode = row.satellite;
    // Only the file goes. The voting mode is still set in memory below, so the NoSettingsFile row
    // shows that the file's presence is a condition of its own.
    if (!row.config) {
        ASSERT_TRUE(QFile::remove(configFile()));
    }
    config.settings().general.enableWebVoting = row.votingMode;
    webState.webSessionId = QString::fromLatin1(row.session);
    // Filled in every row, so that an empty instructor id at the end can only come from
    // EndSession, even in the NoSession row, whose session id is empty from the start.
    webState.webInstructorId = QStringLiteral("I-7");

    // Same order as the names below and as the row's sent flags: one index picks the call, its
    // function name and its expectation.
    const std::function<void()> send[4] = {[this] { link->startWebPoll(); }, [this] { link->stopWebPoll(); },
                                           [this] { link->postQuestionTotals(); },
                                           [this] { link->endWebSession(); }};
    const QString names[4] = {QStringLiteral("StartPolling"), QStringLiteral("EndPolling"),
                              QStringLiteral("PostTotal"), QStringLiteral("EndSession")};
    for (int message = 0; message < 4; ++message) {
        // Cleared for each message, so that the check sees what this one call sent and not what
        // the calls before it did.
        http.requests.clear();
        send[message]();
        EXPECT_EQ(http.functions(), row.sent[message] ? QStringList{names[message]} : QStringList{})
            << names[message].toStdString();
    }
    // EndSession forgets the web session exactly when it was sent.
    EXPECT_EQ(webState.webSessionId.isEmpty(), row.sent[3]);
    EXPECT_EQ(webState.webInstructorId.isEmpty(), row.sent[3]);
}

// Each row after AllHold breaks one condition. A blank or missing session id stops the three poll
// messages but not EndSession, which goes out without an id.
INSTANTIATE_TEST_SUITE_P(
    Rows, SendConditionsTest,
    ::testing::Values(ConditionRow{"AllHold", false, true, true, "SES-42", {true, true, true, true}},
                      ConditionRow{"Satellite", true, true, true, "SES-42", {false, false, false, false}},
                      ConditionRow{"NoSettingsFile", false, false, true, "SES-42", {false, false, false, false}},
                      ConditionRow{"NoVotingMode", false, true, false, "SES-42", {false, false, false, false}},
                      ConditionRow{"BlankSession", false, true, true, "  ", {false, false, false, true}},
                      ConditionRow{"NoSession", false, true, true, "", {false, false, false, true}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostLinkFixture, SatelliteVotingAloneIsAVotingMode)
{
    // Web voting off and remote voting on: either setting is enough for the messages to go.
    config.settings().general.enableWebVoting = false;
    config.settings().general.enableRemoteVoting = true;
    link->stopWebPoll();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("EndPolling")});
    EXPECT_EQ(http.requests.value(0).fields, (QStringList{kSession, QStringLiteral("3")}));
}

// --- The poll start record ---

TEST_F(HostLinkFixture, StartPollingSendsTheFourteenFieldRecord)
{
    // Fills the inputs of the record with values that can be found again in the expected text,
    // whose fields are separated by commas.
    polling::SessionQuestionRecord& question = model.question(3);
    question.title = QStringLiteral("Question 3");
    question.anonymous = -1;
    // Sent as a letter counted from A = 1, so 3 ends the record as C. PostTotal sends the same
    // kind of value as its number instead.
    question.correctAnswer = 3;
    polling::CourseSettings::ScoringGroup& scoring = config.settings().scoring;
    scoring.participationPoints = QStringLiteral("1");
    scoring.participationRequirement = QStringLiteral("50");
    scoring.performanceAnyChoice = QStringLiteral("0.5");
    // The maximum points fill two fields, 6 and 8 counted from 0. A -1 goes out as 0 in both; the
    // 10 of the next test goes out unchanged in both.
    scoring.performanceMaxPoints = QStringLiteral("-1");
    scoring.performanceCorrectChoice = QStringLiteral("2");
    config.settings().pollingSession.timerText = QStringLiteral("4");
    poll.showQuestionBox = true;
    questionSources.questionTitle = [] { return QStringLiteral("Which gas?"); };
    // Built again after the question sources are filled in, so that the link under test has them
    // from its start.
    makeLink();

    link->startWebPoll();
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(http.requests[0].parameterText,
              QStringLiteral("SES-42,3,Question 3,1,50,0.5,0,2,0,4,4,TRUE,Which gas?,C"));
    EXPECT_EQ(http.requests[0].fields.size(), 14);
}

// A question without a correct answer keeps the record's length: only the content of the last
// field is missing.
TEST_F(HostLinkFixture, StartPollingWithoutCorrectAnswerEndsWithAnEmptyField)
{
    model.question(3).title = QStringLiteral("Q");
    config.settings().scoring.performanceMaxPoints = QStringLiteral("10");
    link->startWebPoll();
    ASSERT_EQ(http.requests.size(), 1);
    const QString text = http.requests[0].parameterText;
    // 13 commas make 14 fields; the text ends with the 13th, so the last field is there but empty.
    EXPECT_EQ(text.count(u','), 13);
    EXPECT_TRUE(text.endsWith(u','));
    EXPECT_EQ(text.split(u',').value(6), QStringLiteral("10"));
    EXPECT_EQ(text.split(u',').value(8), QStringLiteral("10"));
    EXPECT_EQ(text.split(u',').value(11), QStringLiteral("FALSE"));
}

// Which sources of the question text apply in a row, and the text that must win.
struct QuestionTextRow {
    const char* name;
    bool onTheFly;
    bool questionBox;
    // Whether the course folder holds questionlist.CSV. Its presence makes the predefined text
    // apply.
    bool listFile;
    const char* expected;
};

class QuestionTextOrderTest : public HostLinkFixture, public ::testing::WithParamInterface<QuestionTextRow> {};

// The order is the on-the-fly text, then the question dialog's title, then the predefined line.
// All three sources could give a text in every row; the flags alone decide which one is taken, and
// with none set the field is empty.
TEST_P(QuestionTextOrderTest, TheFirstSourceThatAppliesGivesTheText)
{
    const QuestionTextRow& row = GetParam();
    if (row.listFile)
        course.write(QStringLiteral("questionlist.CSV"), "T1,Q1\r\nT2,Q2\r\nT3,Q3\r\n");
    poll.showQuestionBox = row.questionBox;
    questionSources.onTheFlyVisible = [&row] { return row.onTheFly; };
    // The line break must become a space: the record expects "Typed two lines".
    questionSources.onTheFlyText = [] { return QStringLiteral("Typed\ntwo lines"); };
    questionSources.questionTitle = [] { return QStringLiteral("Dialog title"); };
    questionSources.predefinedQuestionText = [](int k) {
        return QStringLiteral("  Line %1 text ").arg(k + 1);
    };
    makeLink();
    link->startWebPoll();
    ASSERT_EQ(http.requests.size(), 1);
    // Field 12 counted from 0 is the question text. Splitting at commas works here because none of
    // the texts holds one.
    EXPECT_EQ(http.requests[0].parameterText.split(u',').value(12), QString::fromUtf8(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuestionTextOrderTest,
    ::testing::Values(QuestionTextRow{"OnTheFlyFirst", true, true, true, "Typed two lines"},
                      QuestionTextRow{"QuestionDialogNext", false, true, true, "Dialog title"},
                      QuestionTextRow{"ListFileThirdLineForQuestionThree", false, false, true, "Line 3 text"},
                      QuestionTextRow{"NothingElse", false, false, false, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostLinkFixture, PostTotalSendsTheCountsAndTheStoredCorrectAnswer)
{
    polling::SessionQuestionRecord& question = model.question(3);
    question.title = QStringLiteral("Q3");
    // Index 0 and the last entry are not sent. Indexes 1 to 5 are the answers A to E, so the
    // message carries 4|0|2|0|1 and then the correct answer, 2.
    question.counts = {0, 4, 0, 2, 0, 1, 0};
    question.correctAnswer = 2;
    link->postQuestionTotals();
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(http.requests[0].parameterText, QStringLiteral("SES-42|3|Q3|4|0|2|0|1|2"));
}

// --- The fetch: roads and pending replies ---

TEST_F(HostLinkFixture, TimedFetchWithTheWebLinkStartsItAndDoesNotWait)
{
    // The link itself sends no request on this road. It starts one process, passes it everything
    // in a single argument and returns with the reply still pending.
    installWexlink();
    link->getFromServer(true);
    EXPECT_TRUE(http.requests.isEmpty());
    ASSERT_EQ(processes.starts().size(), 1);
    const testsupport::RecordingProcesses::Start start = processes.starts()[0];
    EXPECT_EQ(start.program, QDir(programFolder()).filePath(QStringLiteral("wexlink")));
    ASSERT_EQ(start.arguments.size(), 1);
    // The password field is left empty: the web link reads the stored one.
    EXPECT_TRUE(start.arguments[0].startsWith(QStringLiteral("GetVotes_")));
    EXPECT_TRUE(start.arguments[0].contains(QStringLiteral("||SES-42_")));
    const QString file = lastReplyFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(tempFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("WC")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".INI")));
    // Counted as pending from the start of the run; a later fetch looks for the file and takes it
    // off the list.
    EXPECT_EQ(link->collector().pendingCount(), 1);
}

// The names are the web link's to accept: it writes a reply only to a pending reply file in a
// private folder, and refuses any other path.
TEST_F(HostLinkFixture, TheWebLinkAcceptsEveryReplyFileTheFetchNames)
{
    installWexlink();
    // Owner-only rights make the folder private, which the web link's check demands of a reply
    // file's folder.
    ASSERT_TRUE(QFile::setPermissions(tempFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    constexpr int kFetches = 32;
    QSet<QString> files;
    for (int fetch = 0; fetch < kFetches; ++fetch) {
        link->getFromServer(true);
        const QString file = lastReplyFile();
        // Asks the web link's own check, so that a change to the names on one side alone fails
        // here.
        EXPECT_TRUE(wexlink::isPendingReplyPath(file)) << file.toStdString();
        files.insert(file);
    }
    // A set drops duplicates, so 32 entries mean 32 different names. With a name given twice, two
    // runs would write their replies to the same file.
    EXPECT_EQ(files.size(), kFetches);
    EXPECT_EQ(link->collector().pendingCount(), kFetches);
}

// The three inputs that choose the road of a fetch, and the road expected.
struct RoadRow {
    const char* name;
    bool wexlink;
    bool debug;
    // Passed to getFromServer: true for the vote timer's fetch, false for one made by a log write.
    bool fromTimer;
    bool direct;
};

class FetchRoadTest : public HostLinkFixture, public ::testing::WithParamInterface<RoadRow> {};

// The web link gets the fetch only if it is installed, the program does not run in debug mode and
// the timer asks. One of these missing is enough for the direct road, as the last three rows show
// one at a time.
TEST_P(FetchRoadTest, TheDirectRoadIsTakenUnlessTheTimerCanHandTheFetchToTheWebLink)
{
    const RoadRow& row = GetParam();
    if (row.wexlink)
        installWexlink();
    debugCommandLine = row.debug;
    makeLink();
    // One vote record: the voter, the attempt number, the answer and the question. This one is
    // voter abc12 answering B to question 3 at the first attempt.
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3"));
    link->getFromServer(row.fromTimer);
    EXPECT_EQ(http.functions(), row.direct ? QStringList{QStringLiteral("Votes")} : QStringList{});
    // The two roads exclude each other: a direct fetch starts no process, and a started process
    // means no request.
    EXPECT_EQ(processes.starts().size(), row.direct ? 0 : 1);
    if (row.direct) {
        EXPECT_EQ(http.requests[0].fields.size(), 3);
        EXPECT_EQ(http.requests[0].fields.value(2), kSession);
        EXPECT_EQ(model.voteTally[0], 1); // the direct reply is merged at once
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FetchRoadTest,
                         ::testing::Values(RoadRow{"TimerWithWebLink", true, false, true, false},
                                           RoadRow{"DebugWithWebLink", true, true, true, true},
                                           RoadRow{"LogWriteWithWebLink", true, false, false, true},
                                           RoadRow{"TimerWithoutWebLink", false, false, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

struct PendingRow {
    const char* name;
    // Index, from 0, of the fetch after which the first run's reply file is written.
    int writtenAfterFetch; // -1 never
};

class PendingReplyTest : public HostLinkFixture, public ::testing::WithParamInterface<PendingRow> {};

// Each of the three fetches starts a run with a reply file of its own, and first takes in earlier
// replies that have been written by then. With 1, the file appears after the second fetch and the
// third one merges it.
TEST_P(PendingReplyTest, AReplyIsMergedOnceByTheFirstFetchThatFindsItWritten)
{
    const PendingRow& row = GetParam();
    installWexlink();
    makeLink();
    QString firstFile;
    for (int fetch = 0; fetch < 3; ++fetch) {
        link->getFromServer(true);
        if (fetch == 0)
            firstFile = lastReplyFile();
        if (fetch == row.writtenAfterFetch)
            writeReplyFile(firstFile, voteReply(QStringLiteral("abc12,1,B,3|A1B2C3D0,2,D,3")));
    }
    // A reply counts only if a fetch still follows to find it. The last fetch has index 2, so a
    // file written after that one would stay unmerged.
    const bool written = row.writtenAfterFetch >= 0 && row.writtenAfterFetch < 2;
    EXPECT_EQ(model.voteTally[0], written ? 2 : 0);
    // Answers are counted from A = 1: the B of abc12 goes to index 2 and the D of A1B2C3D0 to
    // index 4. The second voter's attempt number, 2, does not make it count twice.
    EXPECT_EQ(model.sessionQuestions(3).counts[2], written ? 1 : 0);
    EXPECT_EQ(model.sessionQuestions(3).counts[4], written ? 1 : 0);
    EXPECT_EQ(link->collector().pendingFiles().contains(firstFile), !written);
    // A merged reply file is deleted, so for the rows with 0 and 1 it is gone again; for -1 it
    // never existed.
    EXPECT_EQ(QFileInfo::exists(firstFile), row.writtenAfterFetch == 2);
    // Three runs were started: with one reply merged two stay pending, otherwise all three do.
    EXPECT_EQ(link->collector().pendingCount(), written ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Rows, PendingReplyTest,
                         ::testing::Values(PendingRow{"WrittenBeforeTheNextFetch", 0},
                                           PendingRow{"WrittenLater", 1}, PendingRow{"NeverWritten", -1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HostLinkFixture, AReplyForAnotherSessionOrWithoutTrueStatusIsDroppedUnmerged)
{
    // Each reply is refused for a reason of its own: the first names another session, the second
    // names SES-42 but has the status FALSE.
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3"), QStringLiteral("OTHER"));
    link->getFromServer(false);
    http.replies[QStringLiteral("Votes")] = QStringLiteral("[Vote]\r\nStatus=FALSE\r\nID=SES-42\r\nData=abc12,1,B,3\r\n");
    link->getFromServer(false);
    // A reply saying FALSE is no answer: the road ends there, and the next one asks again.
    QCoreApplication::processEvents();
    // The id is compared without regard to case and outer blanks, so " ses-42 " is taken for
    // SES-42.
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3"), QStringLiteral(" ses-42 "));
    link->getFromServer(false);
    EXPECT_EQ(model.voterCount, 1);
    EXPECT_EQ(link->collector().pendingCount(), 0);
}

TEST_F(HostLinkFixture, ASessionIdThatIsNoServiceIdReachesNoRequestAndNoCommandLine)
{
    installWexlink();
    // On one road the id becomes part of the web link's argument, on the other a field of the
    // request, so both calls below must stop before using an id of this form.
    webState.webSessionId = QStringLiteral("x;rm -rf ~");
    link->getFromServer(true);
    link->getFromServer(false);
    EXPECT_TRUE(processes.starts().isEmpty());
    EXPECT_TRUE(http.requests.isEmpty());
}

// One condition is broken at a time and put right before the next, so that each call has a single
// reason to fetch nothing.
TEST_F(HostLinkFixture, NothingIsFetchedForASatelliteOrWithoutSessionSettingsOrMode)
{
    satellite.satelliteMode = true;
    link->getFromServer(false);
    satellite.satelliteMode = false;
    webState.webSessionId = QStringLiteral("   ");
    link->getFromServer(false);
    webState.webSessionId = kSession;
    config.settings().general.enableWebVoting = false;
    link->getFromServer(false);
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_EQ(link->collector().pendingCount(), 0);
}

// --- Re-entry: a fetch run by the merge's event run ---

TEST_F(HostLinkFixture, AFetchReenteredFromTheMergeNeverMergesAReplyTwiceOrInPart)
{
    // The outer fetch finds two written replies. Merging one lets events run, and a direct fetch
    // starts in the middle of it, while the other reply may still wait. Whichever call takes a
    // reply, it must be merged whole and once.
    installWexlink();
    makeLink();
    // Two web-link replies are waiting; the first merge's event run starts another fetch.
    link->getFromServer(true);
    const QString first = lastReplyFile();
    link->getFromServer(true);
    const QString second = lastReplyFile();
    writeReplyFile(first, voteReply(QStringLiteral("abc12,1,B,3|def34,1,C,3")));
    writeReplyFile(second, voteReply(QStringLiteral("ghi56,1,A,3")));
    int reentries = 0;
    // Only the first caption run starts a fetch: the nested merges caption the grid too and would
    // otherwise start further fetches from within each other.
    captionEvent = [&] {
        if (reentries++ == 0)
            link->getFromServer(false);
    };
    // Repeats all three voters of the two files, so the counts below also show that a vote already
    // merged is not added again.
    http.replies[QStringLiteral("Votes")] = voteReply(QStringLiteral("abc12,1,B,3|def34,1,C,3|ghi56,1,A,3"));

    link->getFromServer(true);

    EXPECT_EQ(model.voterCount, 3);
    EXPECT_EQ(model.voteTally[0], 3);
    EXPECT_EQ(model.sessionQuestions(3).counts[1], 1);
    EXPECT_EQ(model.sessionQuestions(3).counts[2], 1);
    EXPECT_EQ(model.sessionQuestions(3).counts[3], 1);
    // One caption run per merged reply: the two files and the direct reply.
    EXPECT_EQ(grid.calls.count(QStringLiteral("UpdateValues")), 3);
    // Both written files are claimed; what remains is the run that the outer fetch started itself.
    EXPECT_EQ(link->collector().pendingFiles(), QStringList{lastReplyFile()});
}

// --- The vote timer and the final-vote wait ---

TEST_F(HostLinkFixture, TheVoteTimerFetchesOnlyWhileThePollRunsAndStaysOn)
{
    // A tick outside a running poll asks nothing, but leaves the timer on for the poll that may
    // follow.
    link->setVoteTimerEnabled(true);
    poll.phase = polling::PollPhase::Idle;
    link->onVoteTimerTick();
    EXPECT_TRUE(http.requests.isEmpty());
    EXPECT_TRUE(link->voteTimerEnabled());
    poll.phase = polling::PollPhase::Running;
    bool offDuringFetch = false;
    // Looks at the timer in the middle of the request: it is off during the fetch, so that no
    // further tick falls into it, and on again once the tick is done.
    http.onRequest = [&](const FakeRequest&) { offDuringFetch = !link->voteTimerEnabled(); };
    link->onVoteTimerTick();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("Votes")});
    EXPECT_TRUE(offDuringFetch);
    EXPECT_TRUE(link->voteTimerEnabled());
}

// The tick switches the timer off for its fetch and normally on again. If it did so without regard
// to a stop that came in between, the timer would go on after the poll had ended.
TEST_F(HostLinkFixture, AStopTakenWhileTheTicksVotesAreMergedLeavesTheVoteTimerOff)
{
    http.replies.insert(QStringLiteral("Votes"), voteReply(QStringLiteral("abc12,1,B,3")));
    link->setVoteTimerEnabled(true);
    // The merge re-captions the grid, letting events run: the STOP press comes then.
    captionEvent = [this] {
        poll.phase = polling::PollPhase::Idle;
        link->setVoteTimerEnabled(false);
    };
    link->onVoteTimerTick();
    EXPECT_EQ(model.voterCount, 1);
    EXPECT_FALSE(link->voteTimerEnabled());
}

struct IntervalRow {
    const char* name;
    // The vote count as the caption shows it, text and possibly empty.
    const char* count;
    int ms;
};

class FinalVoteWaitTest : public HostLinkFixture, public ::testing::WithParamInterface<IntervalRow> {};

// The waits are 4 s below 100 votes, 8 s from 100, 12 s from 150, 16 s from 200, 20 s from 250, 24
// s from 300, 26 s from 350 and 30 s from 400. An empty caption waits as for no votes, and 50 is
// no step: 49, 50 and 51 all wait 4 s.
TEST_P(FinalVoteWaitTest, TheWaitGrowsWithTheVoteCountABoundWaitingAsTheStepAboveIt)
{
    countCaption = QString::fromLatin1(GetParam().count);
    link->startFinalVoteWait();
    EXPECT_EQ(waitIntervals, QList<int>{GetParam().ms});
    EXPECT_EQ(notices, 1);
}

// At, just below and just above every bound.
INSTANTIATE_TEST_SUITE_P(
    Rows, FinalVoteWaitTest,
    ::testing::Values(IntervalRow{"None", "", 4000}, IntervalRow{"FortyNine", "49", 4000},
                      IntervalRow{"Fifty", "50", 4000}, IntervalRow{"FiftyOne", "51", 4000},
                      IntervalRow{"NinetyNine", "99", 4000}, IntervalRow{"Hundred", "100", 8000},
                      IntervalRow{"HundredOne", "101", 8000}, IntervalRow{"HundredFortyNine", "149", 8000},
                      IntervalRow{"HundredFifty", "150", 12000}, IntervalRow{"HundredFiftyOne", "151", 12000},
                      IntervalRow{"HundredNinetyNine", "199", 12000}, IntervalRow{"TwoHundred", "200", 16000},
                      IntervalRow{"TwoHundredOne", "201", 16000}, IntervalRow{"TwoFortyNine", "249", 16000},
                      IntervalRow{"TwoFifty", "250", 20000}, IntervalRow{"TwoFiftyOne", "251", 20000},
                      IntervalRow{"TwoNinetyNine", "299", 20000}, IntervalRow{"ThreeHundred", "300", 24000},
                      IntervalRow{"ThreeHundredOne", "301", 24000}, IntervalRow{"ThreeFortyNine", "349", 24000},
                      IntervalRow{"ThreeFifty", "350", 26000}, IntervalRow{"ThreeFiftyOne", "351", 26000},
                      IntervalRow{"ThreeNinetyNine", "399", 26000}, IntervalRow{"FourHundred", "400", 30000},
                      IntervalRow{"FourHundredOne", "401", 30000}, IntervalRow{"ThreeThousand", "3000", 30000}),
    [](const auto& param) { return std::string(param.param.name); });

// Covers every count from 0 to 4000, so a dip between the counts of the table above would show as
// well.
TEST(FinalVoteWaitRule, NeverShrinksAsTheCountGrows)
{
    int before = polling::FinalVoteWait::intervalFor(0);
    for (int voters = 1; voters <= 4000; ++voters) {
        const int wait = polling::FinalVoteWait::intervalFor(voters);
        EXPECT_GE(wait, before) << voters << " voters";
        before = wait;
    }
}

TEST_F(HostLinkFixture, TheNoticeShowsOnceAndASatelliteStepsInstead)
{
    countCaption = QStringLiteral("120");
    link->startFinalVoteWait();
    // The second start sets the interval again, 8000 ms for 120 votes, without a second notice.
    link->startFinalVoteWait();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(waitIntervals, (QList<int>{8000, 8000}));

    satellite.satelliteMode = true;
    // A satellite makes its step in place of the wait, so the list of intervals stays at the two
    // entries of before.
    link->startFinalVoteWait();
    EXPECT_EQ(satelliteSteps, 1);
    EXPECT_EQ(waitIntervals.size(), 2);
}

TEST_F(HostLinkFixture, WithoutWebVotingTheWaitKeepsItsInterval)
{
    // Nothing is waited for without web voting: the interval is left as it was and no notice comes
    // up.
    config.settings().general.enableWebVoting = false;
    link->startFinalVoteWait();
    EXPECT_TRUE(waitIntervals.isEmpty());
    EXPECT_EQ(notices, 0);
}

// --- One time-out per road ---

// A wait inside a road (a receiver pause, a picture's settling) lets events run, the guard's
// reset among them; the road is not over then.
void waitInsideTheRoad(testsupport::FakeClock& clock)
{
    // Runs events through the fake clock. QCoreApplication::processEvents() would not do here: the
    // tests use it as the return to the top of the event loop, after which requests go out again.
    clock.waitUpTo(100);
    clock.processEvents();
}

TEST_F(HostLinkFixture, ASilentRequestHoldsBackTheRestOfItsRoadAcrossTheRoadsWaits)
{
    http.silent << QStringLiteral("Votes");
    link->getFromServer(false);
    waitInsideTheRoad(clock);
    // Held back without being sent, as is the log write's second fetch below: one request without
    // an answer is enough for the whole road.
    link->postQuestionTotals();
    waitInsideTheRoad(clock);
    link->getFromServer(false);
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("Votes")});

    // Back at the top of the event loop the road is over: the next one asks again, then sends
    // what waited: the fetch the write owed, then the totals.
    QCoreApplication::processEvents();
    http.silent.clear();
    // Called with true, as for the timer, this fetch goes in addition to the owed one, hence two
    // more Votes. In AnUnansweredFetchSkipsTheTotalsOfTheSameLogWrite the call passes false and a
    // single one is enough.
    link->getFromServer(true);
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("Votes"), QStringLiteral("Votes"), QStringLiteral("Votes"),
                                             QStringLiteral("PostTotal")}));
}

TEST_F(HostLinkFixture, AStartRunInsideASilentRoadsWaitSendsNothingAndAnExitThereSendsWhatWaitsThenTheSessionsEnd)
{
    http.silent << QStringLiteral("Votes");
    link->getFromServer(false);
    clock.waitUpTo(100);
    // A click taken while the road waits again: a start. It waits behind the owed fetch.
    bool clicked = false;
    // The flag lets the click happen once, even if the work it starts runs events again and comes
    // back here.
    clock.onProcessEvents([this, &clicked] {
        if (std::exchange(clicked, true))
            return;
        // The counter is one ahead of the question polled: 5 makes this the start of question 4.
        model.questionCounter = 5;
        link->startWebPoll();
    });
    clock.processEvents();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("Votes")});

    // An exit there too, answered Yes in its box: its own road. The service is still silent:
    // the owed fetch waits the time-out but EndSession's share, and the session ends with that.
    clicked = false;
    clock.onProcessEvents([this, &clicked] {
        if (!std::exchange(clicked, true))
            link->endWebPollAndSession();
    });
    clock.processEvents();
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("Votes"), QStringLiteral("Votes"),
                                             QStringLiteral("EndSession")}));
    // The owed fetch may wait 27000 ms of the 30000; the last tenth, 3000 ms, is kept for
    // EndSession. Without that share a silent service would use up the time and the session's end
    // could not be sent. The held start is not tried after the silence.
    EXPECT_EQ(http.timeOuts.mid(1), (QList<int>{27000, 3000}));
}

TEST_F(HostLinkFixture, AStopWhoseEndPollingIsUnansweredSendsNothingMoreUntilItsFinalVoteWaitIsDone)
{
    // Everything a stop or the next start could send is silent, so any request that slips past the
    // held line would show in the list of functions.
    for (const char* function : {"EndPolling", "Votes", "PostTotal", "StartPolling"})
        http.silent << QLatin1String(function);
    // The press, then the tick's stop: EndPolling, the log write's fetch and totals, the
    // statistics and the chart picture, each letting events run.
    link->startFinalVoteWait();
    link->stopWebPoll();
    waitInsideTheRoad(clock);
    link->getFromServer(false);
    link->postQuestionTotals();
    waitInsideTheRoad(clock);
    // Back at the top while the final-vote wait runs; then the wait's own write.
    QCoreApplication::processEvents();
    // The second write finds EndPolling still unanswered although the event loop was reached in
    // between: the stop lasts until endFinalVoteWait().
    link->getFromServer(false);
    link->postQuestionTotals();
    link->endFinalVoteWait();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("EndPolling")});
    // The unanswered EndPolling waits to go again; the totals wait behind the fetch the question
    // is owed, once for the two writes.
    ASSERT_EQ(link->unsentMessages().size(), 2);
    // Order matters: the poll's end goes before the totals, and the owed fetch is placed between
    // them when the line is sent.
    EXPECT_EQ(link->unsentMessages().front().function, QStringLiteral("EndPolling"));
    EXPECT_EQ(link->unsentMessages().back().function, QStringLiteral("PostTotal"));
    EXPECT_EQ(link->owedFetches(), QList<int>{3});

    // The stop is over: the next start, a road of its own even before the guard's reset has
    // run, sends what waited, then its StartPolling.
    http.silent.clear();
    // Moves on to question 4 while the messages of question 3 still wait.
    model.questionCounter = 5;
    link->startWebPoll();
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("EndPolling"),
                                             QStringLiteral("Votes"), QStringLiteral("PostTotal"),
                                             QStringLiteral("StartPolling")}));
    // The messages that waited keep the question they were made for, 3, although the counter has
    // moved on; only the new StartPolling carries 4. Index 2 is the fetch, which names no
    // question.
    EXPECT_EQ(http.requests.at(1).fields.at(1), QStringLiteral("3"));
    EXPECT_EQ(http.requests.at(3).fields.at(1), QStringLiteral("3"));
    EXPECT_EQ(http.requests.at(4).fields.at(1), QStringLiteral("4"));
}

TEST_F(HostLinkFixture, AnUnansweredFetchSkipsTheTotalsOfTheSameLogWrite)
{
    http.silent << QStringLiteral("Votes");
    link->getFromServer(false);
    link->postQuestionTotals();
    EXPECT_EQ(http.functions(), QStringList{QStringLiteral("Votes")});

    // Back in the event loop the next write asks again.
    QCoreApplication::processEvents();
    http.silent.clear();
    link->getFromServer(false);
    link->postQuestionTotals();
    // Both writes asked for totals, yet one PostTotal goes out, after the fetch that was answered.
    EXPECT_EQ(http.functions(),
              (QStringList{QStringLiteral("Votes"), QStringLiteral("Votes"), QStringLiteral("PostTotal")}));
}

TEST_F(HostLinkFixture, AnExitWhoseEndPollingGetsNoAnswerStillEndsTheSessionWithinOneTimeOut)
{
    http.silent << QStringLiteral("EndPolling") << QStringLiteral("EndSession") << QStringLiteral("Votes")
                << QStringLiteral("PostTotal");
    // Taken from the fake clock, on which the silent requests spend their time-outs.
    const quint32 began = clock.tickCount();
    link->endWebPollAndSession();
    // The log write that follows an exit finds the session over, so neither call adds a request.
    link->getFromServer(false);
    link->postQuestionTotals();
    // EndSession goes out after the silent EndPolling with what is left of the one time-out: its
    // share of it.
    EXPECT_EQ(http.functions(), (QStringList{QStringLiteral("EndPolling"), QStringLiteral("EndSession")}));
    // 27000 and 3000 ms add up to the one time-out of 30000 ms. After the silent EndPolling
    // nothing but EndSession is tried, so no other request uses its share.
    EXPECT_EQ(http.timeOuts, (QList<int>{27000, 3000}));
    // The unsigned difference stays right even if the tick count wraps round between the two
    // readings.
    EXPECT_LE(clock.tickCount() - began, static_cast<quint32>(ScriptedHttp::kTimeOutMs));
    // EndSession got no answer either, but the session is forgotten all the same and nothing is
    // kept to be sent for it later.
    EXPECT_TRUE(webState.webSessionId.isEmpty());
    EXPECT_TRUE(link->unsentMessages().isEmpty());
}

} // namespace
} // namespace hostlinktest
