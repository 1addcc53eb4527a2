// A web service that falls silent and answers again, with the real program under a window manager,
// with the web link installed beside it, as the README installs it, and without it: the teacher's
// clicks where the pointer stands, the Quit box the real one.
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include <QElapsedTimer>

#include <iostream>
#include <optional>
#include <string>
#include <tuple>

namespace {

using namespace zantavoxprocess;
using Fault = testsupport::FakeWebService::Fault;

const QString kInstructorEmail = QStringLiteral("ada@example.edu");
const QString kInstructorPassword = QStringLiteral("secret");
// The program's one time-out (30 s), which a silent service costs a step, and a margin.
constexpr int kTimeOutPatienceMs = 30000 + kPatienceMs;

constexpr qint32 kFirstRemote = 0x00D001;
constexpr qint32 kSecondRemote = 0x00D002;
constexpr qint32 kThirdRemote = 0x00D003;
const QString kLateVoter = QStringLiteral("WVOTER000103");
const QString kSecondPollVoter = QStringLiteral("WVOTER000104");

class WebSilenceTest : public WindowsOnTopTest {
protected:
    // The program beside the web link (or without it), with the instructor's account stored, and
    // the bar of a course with web voting open; the web session started.
    void openWebVotingBar(bool withWebLink = true)
    {
        runWithWebService();
        ASSERT_FALSE(HasFatalFailure());
        if (withWebLink)
            ASSERT_FALSE(testsupport::placeProgram(QStringLiteral(ZV_WEB_LINK), programFolder_.path(), QStringLiteral("wexlink"))
                             .isEmpty());
        storeInstructorAccount(kInstructorEmail, kInstructorPassword);
        ASSERT_FALSE(HasFatalFailure());
        openBarOfCourse(kWebVoting, Remotes::PressedByTheTest);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitForFile([&] { return functionsSeen().contains(QStringLiteral("StartSession")); }))
            << functionsSeen().join(u' ').toStdString();
        webSession_ = service_->sessionOf(service_->courseIdOf(kInstructorEmail, kCourse));
        ASSERT_FALSE(webSession_.isEmpty());
    }

    [[nodiscard]] QStringList functionsSeen(qsizetype from = 0) const
    {
        QStringList seen;
        for (const testsupport::FakeRequest& request : service_->requests().mid(from))
            seen << request.function;
        return seen;
    }

    // The poll messages since `from` with their question (EndSession, which carries the account,
    // without its fields); the fetches of votes, the web link's and the program's, left out.
    [[nodiscard]] QStringList pollMessages(qsizetype from = 0) const
    {
        QStringList seen;
        for (const testsupport::FakeRequest& request : service_->requests().mid(from)) {
            if (request.function == u"EndSession")
                seen << request.function;
            else if (request.function != u"Votes" && request.function != u"StartSession")
                seen << request.function + u' ' + request.fields.value(1);
        }
        return seen;
    }

    // The bar as it stands now, in its layout; false when it cannot be found.
    bool barNow()
    {
        const unsigned long barId = bar_->id;
        bar_ = driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
        if (!bar_)
            return false;
        // During a poll its buttons stay where they were, the clock beside them.
        if (isCommandBar(*bar_))
            layout_ = commandBarLayout(bar_->geometry.size());
        return true;
    }

    // START or STOP, once the bar takes it.
    bool clickStart(int patienceMs = kPatienceMs)
    {
        if (!barNow() || !waitUntilStartButtonEnabled(*bar_, layout_, patienceMs))
            return false;
        driver_.click(*bar_, centre(layout_.start));
        return true;
    }

    // A poll started, the receiver showing it, and the remotes pressed.
    bool startPollAndPress(const QList<std::pair<qint32, char>>& presses, int patienceMs = kPatienceMs)
    {
        const qsizetype said = simOutput_.size();
        if (!clickStart(patienceMs) || !simSays("voting on", said, patienceMs) || !waitForPollClock(said))
            return false;
        for (const auto& [id, key] : presses) {
            if (!pressTaken(id, key))
                return false;
        }
        return true;
    }

    // The final-vote wait is over: the bar is back in its own layout, and takes the next START.
    bool finalVoteWaitOver()
    {
        const unsigned long barId = bar_->id;
        bar_ = driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId && isCommandBar(w); },
                                     2 * kTimeOutPatienceMs);
        if (!bar_)
            return false;
        layout_ = commandBarLayout(bar_->geometry.size());
        return true;
    }

    // The Quit boxes up now.
    [[nodiscard]] int quitBoxes() const
    {
        int boxes = 0;
        for (const XTestDriver::TopWindow& window : driver_.windows())
            boxes += window.title == QStringLiteral("Quit Zantavox") ? 1 : 0;
        return boxes;
    }

    QByteArray sessionLog() const
    {
        const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
        const QStringList logs = data.entryList({QStringLiteral("L*.csv")}, QDir::Files);
        return logs.size() == 1 ? readFile(data.filePath(logs.front())) : QByteArray();
    }

    // A voter's answer to question q in the session log: the first of the question's six cells.
    static QString answerInLog(const QByteArray& log, const QString& id, int q)
    {
        for (const QByteArray& line : log.split('\n')) {
            if (line.startsWith('#' + id.toLatin1() + ','))
                return QString::fromLatin1(line.split(',').value(3 + 6 * (q - 1))).trimmed();
        }
        return QStringLiteral("(not in the log)");
    }

    QString webSession_;
};

// Both roads of the poll's vote fetch: the web link's, and the program's own request.
class WebSilenceRoadTest : public WebSilenceTest, public ::testing::WithParamInterface<bool> {};

// The service falls silent at question 1's STOP and is still silent at question 2's START, then
// answers again during question 2's poll: question 1's unanswered EndPolling, its owed fetch and
// totals and question 2's StartPolling reach it with the first vote fetch it answers, long before
// question 2's STOP, and a browser voter answers question 2. Without the web link the program's
// own fetch, which a silent service holds, gives up soon enough for that.
TEST_P(WebSilenceRoadTest, AServiceBackDuringThePollHearsOfItsStartWithinAVoteFetch)
{
    openWebVotingBar(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(startPollAndPress({{kFirstRemote, 'A'}})) << simOutput_.constData();
    // A browser voter's D the service takes just before it falls silent.
    service_->addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
    service_->queueFault(Fault::Silent, 1000);
    const qsizetype silentFrom = service_->requests().size();
    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(waitForFile([&] { return functionsSeen(silentFrom).contains(QStringLiteral("EndPolling")); }))
        << functionsSeen(silentFrom).join(u' ').toStdString();
    ASSERT_TRUE(finalVoteWaitOver()) << driver_.describeWindows().toStdString();

    // Question 2, the service still silent: its start waits out the unanswered EndPolling's time-out.
    ASSERT_TRUE(startPollAndPress({{kSecondRemote, 'E'}}, kTimeOutPatienceMs)) << simOutput_.constData();
    ASSERT_FALSE(functionsSeen(silentFrom).contains(QStringLiteral("StartPolling")))
        << functionsSeen(silentFrom).join(u' ').toStdString();
    // The service returns while it holds a fetch of the poll's votes, as it may at any moment.
    const qsizetype pollFrom = service_->requests().size();
    ASSERT_TRUE(waitForFile([&] { return functionsSeen(pollFrom).contains(QStringLiteral("Votes")); }))
        << functionsSeen(silentFrom).join(u' ').toStdString();
    const QStringList whileSilent = functionsSeen(silentFrom);

    // Back. Every request from here on gets its answer. The first vote fetch answered shows the
    // service back, and what waits goes out at once: question 1's owed fetch, its totals and
    // question 2's StartPolling, before the web link's next fetch. The time it took is a figure
    // of this computer's speed, printed, not held to a bound.
    const qsizetype back = service_->requests().size();
    QElapsedTimer sinceBack;
    sinceBack.start();
    service_->clearFaults();
    // Within the fetch's patience, shorter than the silent service's time-out that a held fetch
    // would wait out.
    ASSERT_TRUE(waitForFile([&] { return functionsSeen(back).contains(QStringLiteral("StartPolling")); }))
        << functionsSeen(back).join(u' ').toStdString();
    const QStringList afterBack = functionsSeen(back);
    std::cout << (GetParam() ? "with" : "without") << " the web link, the service saw, silent from question 1's STOP: "
              << whileSilent.join(u' ').toStdString() << "\nback, to question 2's StartPolling: "
              << afterBack.join(u' ').toStdString() << " (seen " << sinceBack.elapsed() << " ms after)" << std::endl;
    // Within a vote fetch of the return: the fetch that found it back and question 1's owed one.
    EXPECT_LE(afterBack.mid(0, afterBack.indexOf(QStringLiteral("StartPolling"))).count(QStringLiteral("Votes")), 2)
        << afterBack.join(u' ').toStdString();
    EXPECT_EQ(pollMessages(back).mid(0, 3), (QStringList{"EndPolling 1", "PostTotal 1", "StartPolling 2"}));
    // Question 1's totals with the late D the owed fetch brought.
    for (const testsupport::FakeRequest& request : service_->requests().mid(back)) {
        if (request.function == u"PostTotal" && request.fields.value(1) == u"1")
            EXPECT_EQ(request.fields.mid(3, 5), (QStringList{"1", "0", "0", "1", "0"})) << request.parameterText.toStdString();
    }

    // A browser voter answers question 2, which is still running.
    EXPECT_TRUE(pollMessages(back).filter(QStringLiteral("EndPolling 2")).isEmpty()) << "before question 2's STOP";
    service_->addWebVote(webSession_, kSecondPollVoter, 1, QStringLiteral("B"), 2);
    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(waitForFile([&] { return pollMessages(back).contains(QStringLiteral("EndPolling 2")); }));
    ASSERT_TRUE(finalVoteWaitOver()) << driver_.describeWindows().toStdString();
    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar_, centre(layout_.quit));
    const std::optional<XTestDriver::TopWindow> box = waitForNewWindow(before);
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    driver_.focus(*box);
    driver_.key("y");
    ASSERT_TRUE(program_.waitForFinished(kTimeOutPatienceMs));

    const QByteArray log = sessionLog();
    EXPECT_EQ(answerInLog(log, kSecondPollVoter, 2), QStringLiteral("B")) << log.constData();
    EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("D")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kSecondRemote), 2), QStringLiteral("E")) << log.constData();
}

INSTANTIATE_TEST_SUITE_P(Roads, WebSilenceRoadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithTheWebLink" : "WithoutTheWebLink");
                         });

// A service that answers the stop's own fetches of votes, but with a 500 page, an HTML page or a
// Status of FALSE, on both roads. Such a reply is no answer: the fetches stay owed, question 1's
// totals wait behind them, and once the service answers properly they go before question 2's
// StartPolling, so that the web vote it took after the last answered fetch is in question 1's log
// and totals.
class WebStopFetchErrorTest : public WebSilenceTest, public ::testing::WithParamInterface<std::tuple<bool, Fault>> {};

TEST_P(WebStopFetchErrorTest, TheStopsFetchesAnsweredWithAnErrorStayOwedAndTheLateWebVoteIsKept)
{
    const auto [withWebLink, fault] = GetParam();
    openWebVotingBar(withWebLink);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(startPollAndPress({{kFirstRemote, 'A'}})) << simOutput_.constData();
    // From here every fetch of votes gets the row's reply, and only then does the browser voter's
    // D come: no fetch answered properly has it before the stop.
    service_->queueFault(fault, 1000, QStringLiteral("Votes"));
    service_->addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
    const qsizetype stopFrom = service_->requests().size();
    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(finalVoteWaitOver()) << driver_.describeWindows().toStdString();
    const QStringList atStop = functionsSeen(stopFrom);

    // The service answers properly again; question 2's START pays what question 1 is owed first.
    service_->clearFaults();
    const qsizetype back = service_->requests().size();
    ASSERT_TRUE(startPollAndPress({{kSecondRemote, 'E'}})) << simOutput_.constData();
    ASSERT_TRUE(waitForFile([&] { return pollMessages(back).contains(QStringLiteral("StartPolling 2")); }))
        << functionsSeen(back).join(u' ').toStdString();
    std::cout << "the service saw from question 1's STOP: " << atStop.join(u' ').toStdString()
              << "\nback, to question 2's StartPolling: " << functionsSeen(back).join(u' ').toStdString() << std::endl;
    // Question 1's totals went, with what the owed fetch brought, before question 2's start.
    const QStringList untilStart = pollMessages(back);
    EXPECT_LT(untilStart.indexOf(QStringLiteral("PostTotal 1")), untilStart.indexOf(QStringLiteral("StartPolling 2")));
    EXPECT_TRUE(untilStart.contains(QStringLiteral("PostTotal 1"))) << functionsSeen(back).join(u' ').toStdString();

    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(waitForFile([&] { return pollMessages(back).contains(QStringLiteral("EndPolling 2")); }));
    ASSERT_TRUE(finalVoteWaitOver()) << driver_.describeWindows().toStdString();
    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar_, centre(layout_.quit));
    const std::optional<XTestDriver::TopWindow> box = waitForNewWindow(before);
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    driver_.focus(*box);
    driver_.key("y");
    ASSERT_TRUE(program_.waitForFinished(kTimeOutPatienceMs));

    const QByteArray log = sessionLog();
    EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("D")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kFirstRemote), 1), QStringLiteral("A")) << log.constData();
    // Question 1's totals, the last the service has: the remote's A and the late D.
    QStringList lastTotals;
    for (const testsupport::FakeRequest& request : service_->requests()) {
        if (request.function == u"PostTotal" && request.fields.value(1) == u"1")
            lastTotals = request.fields.mid(3, 5);
    }
    EXPECT_EQ(lastTotals, (QStringList{"1", "0", "0", "1", "0"}));
}

INSTANTIATE_TEST_SUITE_P(RoadsAndReplies, WebStopFetchErrorTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Fault::ServerError, Fault::NotBase64, Fault::StatusFalse)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Fault>>& info) {
                             const Fault fault = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) ? "WithTheWebLink" : "WithoutTheWebLink")
                                    + (fault == Fault::ServerError ? "ServerError"
                                       : fault == Fault::NotBase64 ? "HtmlPage"
                                                                   : "StatusFalse");
                         });

// The program killed (SIGKILL, as a crash, a power cut or a teacher ending a program that looks
// stuck would end it) while it waits on a service that fell silent at a STOP: the session log on
// disk holds the question's remote answers and the browser voters' answers fetched before the STOP.
class WebSilenceKillTest : public WebSilenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WebSilenceKillTest, AProgramKilledWhileTheSilentServiceHoldsTheStopLeavesTheQuestionOnDisk)
{
    openWebVotingBar(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(startPollAndPress({{kFirstRemote, 'A'}, {kSecondRemote, 'E'}, {kThirdRemote, 'C'}}))
        << simOutput_.constData();
    // Two browser voters answer; the program fetches their answers and merges them: by the second
    // fetch after them on either road (the web link's reply is merged when the next run starts).
    service_->addWebVote(webSession_, kLateVoter, 1, QStringLiteral("D"), 1);
    service_->addWebVote(webSession_, kSecondPollVoter, 1, QStringLiteral("B"), 1);
    const qsizetype answered = service_->requests().size();
    ASSERT_TRUE(waitForFile([&] { return functionsSeen(answered).count(QStringLiteral("Votes")) >= 2; }))
        << functionsSeen(answered).join(u' ').toStdString();

    // Silent from the STOP on: every request is held open, never answered.
    service_->queueFault(Fault::Silent, 1000);
    const qsizetype silentFrom = service_->requests().size();
    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    QElapsedTimer sinceStop;
    sinceStop.start();
    std::optional<qint64> logAfterMs;
    // The program waits on the silent service from its EndPolling on, 30 s before its time-out.
    ASSERT_TRUE(waitForFile([&] {
        if (!logAfterMs && !sessionLog().isEmpty())
            logAfterMs = sinceStop.elapsed();
        return functionsSeen(silentFrom).contains(QStringLiteral("EndPolling"));
    })) << functionsSeen(silentFrom).join(u' ').toStdString();
    if (!logAfterMs && !sessionLog().isEmpty())
        logAfterMs = sinceStop.elapsed();
    program_.kill();
    ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
    EXPECT_EQ(program_.exitStatus(), QProcess::CrashExit);
    std::cout << (GetParam() ? "with" : "without") << " the web link, the session log was on disk "
              << (logAfterMs ? std::to_string(*logAfterMs) + " ms after the STOP click" : std::string("never"))
              << "; the service saw from the STOP: " << functionsSeen(silentFrom).join(u' ').toStdString() << std::endl;

    const QByteArray log = sessionLog();
    ASSERT_FALSE(log.isEmpty()) << "no session log after the kill";
    EXPECT_TRUE(log.startsWith("Scoring,")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kFirstRemote), 1), QStringLiteral("A")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kSecondRemote), 1), QStringLiteral("E")) << log.constData();
    EXPECT_EQ(answerInLog(log, remote(kThirdRemote), 1), QStringLiteral("C")) << log.constData();
    EXPECT_EQ(answerInLog(log, kLateVoter, 1), QStringLiteral("D")) << log.constData();
    EXPECT_EQ(answerInLog(log, kSecondPollVoter, 1), QStringLiteral("B")) << log.constData();
}

INSTANTIATE_TEST_SUITE_P(Roads, WebSilenceKillTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithTheWebLink" : "WithoutTheWebLink");
                         });

// The exit clicked twice while the stop waits on the silent service: one Quit box, answered Yes,
// and the web session ended once; the program ends within the exit's one time-out.
TEST_F(WebSilenceTest, TheExitClickedTwiceDuringASilentWaitOpensOneQuitBox)
{
    openWebVotingBar();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(startPollAndPress({{kFirstRemote, 'A'}})) << simOutput_.constData();
    service_->queueFault(Fault::Silent, 1000);
    const qsizetype silentFrom = service_->requests().size();
    ASSERT_TRUE(clickStart()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(waitForFile([&] { return functionsSeen(silentFrom).contains(QStringLiteral("EndPolling")); }))
        << functionsSeen(silentFrom).join(u' ').toStdString();
    // The teacher clicks the exit, and again a second and a half later (not a double click): the
    // program holds its events while it waits.
    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar_, centre(layout_.quit));
    XTestDriver::pause(1500);
    driver_.click(*bar_, centre(layout_.quit));

    const std::optional<XTestDriver::TopWindow> box = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.title == QStringLiteral("Quit Zantavox"); },
        kTimeOutPatienceMs);
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    driver_.focus(*box);
    driver_.key("y");
    QElapsedTimer sinceYes;
    sinceYes.start();
    // Until the program ends, no second box comes up.
    int mostBoxes = 0;
    while (program_.state() != QProcess::NotRunning && sinceYes.elapsed() < 2 * kTimeOutPatienceMs) {
        mostBoxes = std::max(mostBoxes, quitBoxes());
        program_.waitForFinished(100);
    }
    ASSERT_EQ(program_.state(), QProcess::NotRunning) << driver_.describeWindows().toStdString();
    std::cout << "the program ended " << sinceYes.elapsed() << " ms after Yes; the service saw from STOP on: "
              << functionsSeen(silentFrom).join(u' ').toStdString() << std::endl;
    EXPECT_LE(mostBoxes, 1);
    EXPECT_EQ(functionsSeen(silentFrom).count(QStringLiteral("EndSession")), 1) << functionsSeen(silentFrom).join(u' ').toStdString();
    EXPECT_EQ(pollMessages(silentFrom).constLast(), QStringLiteral("EndSession"));
}

} // namespace
