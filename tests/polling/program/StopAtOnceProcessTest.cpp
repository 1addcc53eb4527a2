// A STOP clicked in the first moments of a poll, while the start still captures the question's
// screen: the real program under a window manager, START and then STOP clicked where the pointer
// stands, as a hand clicks twice.
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include <QTime>

namespace {

using namespace zantavoxprocess;

// The remote pressed once the bar shows the poll stopped.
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
};

// The button reads STOP from the start's first steps: a click on it then ends the poll, at the
// click's time, and nothing pressed after it counts.
TEST_F(StopAtOnceTest, AStopClickedWhileTheStartRunsEndsThePollAtTheClick)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse + QStringLiteral("/SessionData")));
    startSimulatorTakingPresses();
    startProgram();
    bar_ = openBar();
    ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    layout_ = commandBarLayout(bar_->geometry.size());
    const qsizetype simBefore = simOutput_.size();
    const int statisticsBefore = statisticsLines();

    driver_.click(*bar_, centre(layout_.start));
    const QTime clicked = QTime::currentTime();
    driver_.clickWhereItStands();

    ASSERT_TRUE(waitForDoneOnTheBar(*bar_)) << "the STOP was taken";
    const QTime shown = QTime::currentTime();
    press(kLateRemote, 'A');
    ASSERT_TRUE(waitForFile([&] { return statisticsLines() > statisticsBefore; })) << "the stop was served";

    // The receiver is left off, whether the start had reached it or not.
    simOutput_ += sim_.readAll();
    const QByteArray said = simOutput_.mid(simBefore);
    EXPECT_EQ(said.count("voting on"), said.count("voting off")) << said.constData();

    const QByteArray log = sessionLog();
    const QRegularExpression stopTime(QStringLiteral("^Stop Time,,,(\\d\\d:\\d\\d:\\d\\d),"),
                                      QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = stopTime.match(QString::fromLatin1(log));
    ASSERT_TRUE(match.hasMatch()) << log.constData();
    const QTime stopped = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
    EXPECT_GE(stopped, QTime(clicked.hour(), clicked.minute(), clicked.second())) << log.constData();
    EXPECT_LE(stopped, shown) << "the stop time is the click's, not a later one's";
    EXPECT_FALSE(log.contains(remote(kLateRemote).toLatin1())) << log.constData();
    for (const char* line : {"Response A,,, 0 ,", "Response B,,, 0 ,"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.constData();

    // The bar takes the next START.
    ASSERT_TRUE(waitUntilStartButtonEnabled(*bar_, commandBarLayout(bar_->geometry.size())));
}

} // namespace
