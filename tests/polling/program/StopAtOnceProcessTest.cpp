// A STOP clicked in the first moments of a poll, while the start still captures the question's
// screen: the real program under a window manager, START and then STOP clicked where the pointer
// stands, as a hand clicks twice.
#include "foundation/ServiceRequests.h"
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include <QElapsedTimer>
#include <QTime>

#include <array>
#include <iostream>
#include <optional>
#include <vector>

namespace {

using namespace zantavoxprocess;

// The remote whose press the receiver hands over once it is stopped.
constexpr qint32 kLateRemote = 0x00C001;

class StopAtOnceTest : public WindowsOnTopTest {
protected:
    // The bar shows the poll stopped: its clock reads "Done" on red.
    bool waitForDoneOnTheBar(const XTestDriver::TopWindow& bar, int ms = kPatienceMs)
    {
        const polling::CommandBarGeometry large = polling::growFormGeometry(polling::designGeometry());
        const QRect area(bar.geometry.topLeft(), QSize(px(large.width), px(1830)));
        const QDeadlineTimer deadline(ms);
        for (;;) {
            const QImage screen = driver_.grab();
            int red = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb p = screen.rect().contains(x, y) ? screen.pixel(x, y) : qRgb(255, 255, 255);
                    red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
                }
            }
            if (red >= 20)
                return true;
            if (deadline.hasExpired())
                return false;
            XTestDriver::pause(20);
        }
    }

    QByteArray sessionLog() const
    {
        const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
        const QStringList logs = data.entryList({QStringLiteral("L*.csv")}, QDir::Files);
        return logs.size() == 1 ? readFile(data.filePath(logs.front())) : QByteArray();
    }

    // The session's debug log (with DiagnosticLevel above 8 it holds the poll's steps).
    QByteArray debugLog() const
    {
        const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
        const QStringList logs = data.entryList({QStringLiteral("L*.log")}, QDir::Files);
        return logs.size() == 1 ? readFile(data.filePath(logs.front())) : QByteArray();
    }

    // The poll's stop time as the session log states it, to the second; none where the log has none.
    static std::optional<QTime> stopTimeIn(const QByteArray& log)
    {
        const QRegularExpression stopTime(QStringLiteral("^Stop Time,,,(\\d\\d:\\d\\d:\\d\\d),"),
                                          QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = stopTime.match(QString::fromLatin1(log));
        if (!match.hasMatch())
            return std::nullopt;
        return QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
    }
};

// The button reads STOP from the start's first steps: a click on it then ends the poll, at the
// click's time, and what the receiver hands over once the stop has read its last votes counts
// for no question.
TEST_F(StopAtOnceTest, AStopClickedWhileTheStartRunsEndsThePollAtTheClick)
{
    openBarOfCourse({}, Remotes::PressedByTheTest);
    if (HasFatalFailure())
        return;
    const qsizetype simBefore = simOutput_.size();
    const int statisticsBefore = statisticsLines();

    driver_.click(*bar_, centre(layout_.start));
    const QTime clicked = QTime::currentTime();
    driver_.clickWhereItStands();

    ASSERT_TRUE(waitForDoneOnTheBar(*bar_)) << "the STOP was taken";
    const QTime shown = QTime::currentTime();
    ASSERT_TRUE(waitForFile([&] { return statisticsLines() > statisticsBefore; })) << "the stop was served";
    // A press the receiver still held, handed over after the stop: the program reads it.
    simOutput_ += sim_.readAll();
    const qsizetype off = simOutput_.size();
    sim_.write("late " + remote(kLateRemote).toLatin1() + " A\n");
    ASSERT_TRUE(simSays("held-over votes read", off)) << simOutput_.constData();
    // The log is written again at the final-vote wait's end, with whatever counted by then.
    ASSERT_TRUE(waitUntilFinalVoteWaitEnds(bar_->id).has_value()) << driver_.describeWindows().toStdString();

    // The receiver is left off, whether the start had reached it or not.
    simOutput_ += sim_.readAll();
    const QByteArray said = simOutput_.mid(simBefore);
    EXPECT_EQ(said.count("voting on"), said.count("voting off")) << said.constData();

    const QByteArray log = sessionLog();
    const std::optional<QTime> stopTime = stopTimeIn(log);
    ASSERT_TRUE(stopTime.has_value()) << log.constData();
    const QTime stopped = *stopTime;
    EXPECT_GE(stopped, QTime(clicked.hour(), clicked.minute(), clicked.second())) << log.constData();
    EXPECT_LE(stopped, shown) << "the stop time is the click's, not a later one's";
    EXPECT_FALSE(log.contains(remote(kLateRemote).toLatin1())) << log.constData();
    for (const char* line : {"Response A,,, 0 ,", "Response B,,, 0 ,"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.constData();

    // The bar takes the next START.
    ASSERT_TRUE(waitUntilStartButtonEnabled(*bar_, commandBarLayout(bar_->geometry.size())));
}

} // namespace

namespace {

// Five students who answer as soon as the receiver shows voting on, and the instructor's remote.
constexpr std::array<qint32, 5> kClass = {0x00C101, 0x00C102, 0x00C103, 0x00C104, 0x00C105};
constexpr qint32 kInstructorRemote = 0x12AB34;
// A student whose press the receiver still holds after its stop, and hands over at the program's
// next request.
constexpr qint32 kTooLate = 0x00C106;
// The trace the poll's steps leave when a stop was asked while the start ran.
constexpr const char* kStopKept = "Stop kept until the start is done";

enum class StoppingHand {
    // STOP clicked as soon as the receiver shows voting on, the class's presses on their way: the
    // start still captures the question's screen then, and the stop is kept until it is done.
    ButtonAtOnce,
    // STOP clicked once the receiver's clock shows the poll past its first second: the start is
    // done, an ordinary stop.
    ButtonOnceTheStartIsDone,
    // The instructor remote's A, pressed as soon as the receiver took the class's presses.
    InstructorRemoteAtOnce,
};

struct StoppingRow {
    std::string name;
    StoppingHand hand = StoppingHand::ButtonAtOnce;
};

void PrintTo(const StoppingRow& row, std::ostream* out)
{
    *out << row.name;
}

class AnswersBeforeTheStopTest : public StopAtOnceTest, public ::testing::WithParamInterface<StoppingRow> {};

// The receiver does not time its presses, and hands them over when the program asks: the presses
// it took before the stop reached it count, however soon after START the stop came, and one it
// hands over after the stop has read its last votes counts for no question.
TEST_P(AnswersBeforeTheStopTest, EveryAnswerTheReceiverTookBeforeTheStopIsInTheLog)
{
    const StoppingHand hand = GetParam().hand;
    openBarOfCourse("\"INSTRUCTORREMOTE\",\"" + remote(kInstructorRemote).toLatin1()
                        + "\",\"\"\r\n\"DiagnosticLevel\",\"9\",\"\"\r\n",
                    Remotes::PressedByTheTest);
    if (HasFatalFailure())
        return;
    const qsizetype simBefore = simOutput_.size();
    const int statisticsBefore = statisticsLines();

    QElapsedTimer sinceStart;
    driver_.click(*bar_, centre(layout_.start));
    sinceStart.start();
    ASSERT_TRUE(simSays("voting on", simBefore)) << simOutput_.constData();
    const qsizetype votingOn = simOutput_.indexOf("voting on", simBefore);
    QByteArray presses;
    for (std::size_t i = 0; i < kClass.size(); ++i)
        presses += remote(kClass[i]).toLatin1() + ' ' + static_cast<char>('A' + i) + '\n';
    sim_.write(presses);
    sim_.waitForBytesWritten(kPatienceMs);
    // At once: the start still captures the question's screen.
    qint64 stoppedAfterMs = 0;
    if (hand == StoppingHand::ButtonAtOnce) {
        driver_.clickWhereItStands();
        stoppedAfterMs = sinceStart.elapsed();
    }
    std::vector<QString> taken;
    std::vector<QString> refused;
    for (std::size_t i = 0; i < kClass.size(); ++i) {
        const QRegularExpression told(QStringLiteral("^press %1 %2([^\\n]*)\\n").arg(remote(kClass[i])).arg(QChar(u'A' + int(i))),
                                      QRegularExpression::MultilineOption);
        ASSERT_TRUE(simSaysMatching(told, votingOn)) << simOutput_.constData();
        const bool wasTaken =
            !told.match(QString::fromLatin1(simOutput_.mid(votingOn))).captured(1).contains(QStringLiteral("not taken"));
        (wasTaken ? taken : refused).push_back(remote(kClass[i]));
    }
    if (hand == StoppingHand::ButtonOnceTheStartIsDone)
        ASSERT_TRUE(waitForPollClock(votingOn)) << simOutput_.constData();
    if (hand == StoppingHand::InstructorRemoteAtOnce)
        press(kInstructorRemote, 'A');
    else if (hand == StoppingHand::ButtonOnceTheStartIsDone)
        driver_.clickWhereItStands();
    if (hand != StoppingHand::ButtonAtOnce)
        stoppedAfterMs = sinceStart.elapsed();
    std::cout << "stop " << stoppedAfterMs << " ms after START; taken " << taken.size() << ", refused "
              << refused.size() << std::endl;

    // Once the receiver is off, a press it still held and hands over counts nowhere, even in the
    // log's write at the final-vote wait's end.
    ASSERT_TRUE(simSays("voting off", votingOn)) << simOutput_.constData();
    ASSERT_TRUE(waitForFile([&] { return statisticsLines() > statisticsBefore; })) << "the stop was served";
    simOutput_ += sim_.readAll();
    const qsizetype off = simOutput_.size();
    sim_.write("late " + remote(kTooLate).toLatin1() + " A\n");
    ASSERT_TRUE(simSays("held-over votes read", off)) << simOutput_.constData();
    ASSERT_TRUE(waitUntilFinalVoteWaitEnds(bar_->id).has_value()) << driver_.describeWindows().toStdString();
    // The row stopped where it says: during the start. (The clock may show its first second while
    // a busy computer still captures the screen, so the row after it may meet the start too.)
    if (hand == StoppingHand::ButtonAtOnce)
        EXPECT_TRUE(debugLog().contains(kStopKept)) << "the STOP came only after the start";

    const QByteArray log = sessionLog();
    int lost = 0;
    for (const QString& id : taken) {
        if (!log.contains(id.toLatin1())) {
            ++lost;
            ADD_FAILURE() << "the receiver took " << id.toStdString() << "'s answer before the stop; the log lost it";
        }
    }
    for (const QString& id : refused)
        EXPECT_FALSE(log.contains(id.toLatin1())) << id.toStdString() << " was refused by the receiver";
    EXPECT_FALSE(log.contains(remote(kTooLate).toLatin1())) << log.constData();
    std::cout << "answers lost " << lost << " of " << taken.size() << std::endl;
    EXPECT_EQ(simOutput_.mid(simBefore).count("voting on"), simOutput_.mid(simBefore).count("voting off"));
}

INSTANTIATE_TEST_SUITE_P(Stops, AnswersBeforeTheStopTest,
                         ::testing::Values(StoppingRow{"ButtonAtOnce", StoppingHand::ButtonAtOnce},
                                           StoppingRow{"ButtonOnceTheStartIsDone", StoppingHand::ButtonOnceTheStartIsDone},
                                           StoppingRow{"InstructorRemoteAtOnce", StoppingHand::InstructorRemoteAtOnce}),
                         [](const ::testing::TestParamInfo<StoppingRow>& info) { return info.param.name; });

} // namespace

namespace {

// A STOP clicked while the start waits on a web service that has fallen silent: the program's
// events are held until the request times out, and the click is handled only then. The stop
// takes the click's time, and the receiver is not started for the poll already stopped.
class StopWhileTheServiceIsSilentTest : public StopAtOnceTest {
protected:
    static inline const QString kInstructorEmail = QStringLiteral("ada@example.edu");
    static inline const QString kInstructorPassword = QStringLiteral("secret");
    // Longer than the program's one time-out (30 s), as a silent service is.
    static constexpr int kSilentMs = 120000;

    [[nodiscard]] QStringList functionsSeen() const
    {
        QStringList seen;
        for (const testsupport::FakeRequest& request : service_->requests())
            seen << request.function;
        return seen;
    }
};

TEST_F(StopWhileTheServiceIsSilentTest, AStopClickedWhileStartPollingWaitsTakesTheClicksTime)
{
    runWithWebService();
    ASSERT_FALSE(HasFatalFailure());
    storeInstructorAccount(kInstructorEmail, kInstructorPassword);
    ASSERT_FALSE(HasFatalFailure());
    openBarOfCourse(kWebVoting, Remotes::PressedByTheTest);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForFile([&] { return functionsSeen().contains(QStringLiteral("StartSession")); }))
        << functionsSeen().join(u' ').toStdString();
    const qsizetype simBefore = simOutput_.size();
    const int statisticsBefore = statisticsLines();
    const qsizetype from = service_->requests().size();

    service_->setSlowDelayMs(kSilentMs);
    service_->queueFault(testsupport::FakeWebService::Fault::Slow, 1, foundation::ServiceFunction::kStartPolling);
    driver_.click(*bar_, centre(layout_.start));
    ASSERT_TRUE(waitForFile([&] { return functionsSeen().mid(from).contains(QStringLiteral("StartPolling")); }))
        << functionsSeen().join(u' ').toStdString();
    const QTime clicked = QTime::currentTime();
    driver_.clickWhereItStands();
    const QTime clickDone = QTime::currentTime();

    // The stop is served once the request has timed out and the start is done.
    ASSERT_TRUE(waitForFile([&] { return statisticsLines() > statisticsBefore; }, 3 * kPatienceMs + 30000))
        << "the stop was served";
    const QTime served = QTime::currentTime();
    const QStringList seen = functionsSeen().mid(from);
    std::cout << "the service saw, from START on: " << seen.join(u' ').toStdString() << std::endl;

    const QByteArray log = sessionLog();
    const std::optional<QTime> stopTime = stopTimeIn(log);
    ASSERT_TRUE(stopTime.has_value()) << log.constData();
    const QTime stopped = *stopTime;
    std::cout << "clicked " << clicked.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() << ", stop time "
              << stopped.toString(QStringLiteral("hh:mm:ss")).toStdString() << ", served "
              << served.toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() << std::endl;
    EXPECT_GE(stopped, QTime(clicked.hour(), clicked.minute(), clicked.second())) << log.constData();
    // Between the moments before and after the click, however long a busy computer took for it, to
    // the log's second.
    const QTime clickDoneNext = clickDone.addSecs(1);
    EXPECT_LE(stopped, QTime(clickDoneNext.hour(), clickDoneNext.minute(), clickDoneNext.second()))
        << "the stop time is the click's, not the wait's end";
    EXPECT_GE(clicked.secsTo(served), 20) << "the click was handled only after the wait";

    // The receiver was never started for the poll stopped before it could be.
    simOutput_ += sim_.readAll();
    EXPECT_EQ(simOutput_.mid(simBefore).count("voting on"), 0) << simOutput_.mid(simBefore).constData();
    EXPECT_EQ(seen.value(0), QStringLiteral("StartPolling")) << seen.join(u' ').toStdString();

    // The service answers again: once the final-vote wait is over, the next START.
    service_->clearFaults();
    ASSERT_TRUE(driver_.waitForWindow([this](const XTestDriver::TopWindow& w) { return w.id == bar_->id && isCommandBar(w); },
                                      3 * kPatienceMs))
        << "the final-vote wait ends";
    bar_ = driver_.waitForWindow([this](const XTestDriver::TopWindow& w) { return w.id == bar_->id; }, kPatienceMs);
    ASSERT_TRUE(bar_.has_value());
    const polling::CommandBarGeometry idle = commandBarLayout(bar_->geometry.size());
    ASSERT_TRUE(waitUntilStartButtonEnabled(*bar_, idle));
    driver_.click(*bar_, centre(idle.start));
    // The start the silent service never answered goes again, first, before its poll's end; then
    // the next poll's own.
    ASSERT_TRUE(waitForFile([&] { return functionsSeen().mid(from).count(QStringLiteral("StartPolling")) == 3; }))
        << functionsSeen().mid(from).join(u' ').toStdString();
    const QStringList after = functionsSeen().mid(from);
    std::cout << "then, to the next StartPolling: " << after.join(u' ').toStdString() << std::endl;
    EXPECT_EQ(after.mid(0, 3), (QStringList{QStringLiteral("StartPolling"), QStringLiteral("StartPolling"),
                                            QStringLiteral("EndPolling")}))
        << after.join(u' ').toStdString();
}

} // namespace
