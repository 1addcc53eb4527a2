// The polling program as a whole: its state object on a temporary data root, with receiver-sim
// playing a class of remotes over its socket. A course is chosen, a session started, one poll run
// and stopped, and the program ended; then the files are what the next program (the gradebook)
// and the next run read.
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "platform/hid/HidBackend.h"
#include "platform/images/FreeImageFiles.h"
#include "platform/sockethid/SocketHidClient.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/results/widgets/VoteGridWidget.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/StackingOrder.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using programtest::NoHttp;
using programtest::waitFor;

constexpr int kPatienceMs = 20000;

QString onlyFile(const QDir& folder, const QString& pattern)
{
    const QStringList names = folder.entryList({pattern}, QDir::Files);
    return names.size() == 1 ? folder.filePath(names.front()) : QString();
}

class ZantavoxProgramTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics 101/SessionData")));
        // The course shows its vote grid by answer; every other setting keeps its default.
        QFile config(QDir(root_.path()).filePath(QStringLiteral("Classes/Physics 101/SessionData/Config.csv")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("\"SHOWGRID\",\"TRUE\",\"\"\r\n\"SHOWGRIDVOTES\",\"TRUE\",\"\"\r\n");
        config.close();
        startSimulator({QStringLiteral("--class"), QStringLiteral("6"), QStringLiteral("--answer-within"),
                        QStringLiteral("0.3"), QStringLiteral("--seed"), QStringLiteral("7")});
    }
};

TEST_F(ZantavoxProgramTest, AClassFromCourseChoiceToExitLeavesItsLogImagesAndBarPlace)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    ASSERT_TRUE(QDir(root_.path()).exists(QStringLiteral("Classes")));
    polling::CourseListWindow* list = program->courseList();
    ASSERT_NE(list, nullptr);
    auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(courses, nullptr);
    ASSERT_EQ(courses->count(), 1);
    courses->setCurrentRow(0);

    // Choosing the course runs the bar's start-up, which holds the welcome window modally: Start
    // Session is pressed from inside that loop.
    QTimer startSession;
    startSession.setInterval(50);
    QObject::connect(&startSession, &QTimer::timeout, [&] {
        polling::PollingSession* session = program->session();
        if (session != nullptr && session->welcome.isVisible()) {
            startSession.stop();
            session->welcome.logic().startCourseSession();
        }
    });
    startSession.start();
    auto* choose = list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"));
    ASSERT_NE(choose, nullptr);
    choose->click();

    polling::PollingSession* session = program->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));
    EXPECT_EQ(session->state.startButtonCaption(), QStringLiteral("START"));
    EXPECT_EQ(session->state.foundBase, 1);

    // One poll: START, the class's votes, STOP, the final-vote wait.
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    ASSERT_TRUE(waitFor([&] {
        const auto& counts = session->model.question(1).counts;
        int votes = 0;
        for (int answer = 1; answer <= 5; ++answer)
            votes += counts[answer];
        return votes == 6;
    })) << output_.constData();
    // The results windows follow the votes: every voter's cell is coloured, and the chart of the
    // running question saves as a bitmap of its picture's size.
    EXPECT_TRUE(session->grid.isVisible());
    for (int cell = 1; cell <= 6; ++cell)
        EXPECT_NE(session->grid.cellBackColor(cell), polling::GridColors::White) << cell;
    EXPECT_EQ(session->histogram.chart().myQuestion(), 1);
    const QString bitmap = QDir(temp_.path()).filePath(QStringLiteral("probe.bmp"));
    ASSERT_TRUE(session->histogram.chart().saveChartBitmap(bitmap));
    const auto* picture = session->histogram.findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QImage(bitmap).size(), picture->size());

    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return !session->state.polling && !session->core.controller.finalVoteWait().isEnabled(); }));

    // Exit, answered Yes.
    boxes_.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
    EXPECT_EQ(*exitCode_, 0);

    const QDir course(QDir(root_.path()).filePath(QStringLiteral("Classes/Physics 101")));
    const QString log = onlyFile(QDir(course.filePath(QStringLiteral("SessionData"))), QStringLiteral("L*.csv"));
    const QString raw = onlyFile(QDir(course.filePath(QStringLiteral("SessionData"))), QStringLiteral("L*.raw"));
    ASSERT_FALSE(log.isEmpty());
    ASSERT_FALSE(raw.isEmpty());
    for (const QString& path : {log, raw}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains("Question 1")) << path.toStdString();
        for (int remote = 1; remote <= 6; ++remote)
            EXPECT_TRUE(bytes.contains(QByteArray::number(100000 + remote))) << path.toStdString() << " " << remote;
    }

    const QString stamp = QFileInfo(log).completeBaseName().toUpper();
    const QImage question(course.filePath(QStringLiteral("Images/%1_Q1.jpg").arg(stamp)));
    const QImage chart(course.filePath(QStringLiteral("Images/%1_C1.jpg").arg(stamp)));
    EXPECT_EQ(question.size(), QSize(400, 300));
    EXPECT_EQ(chart.size(), QSize(200, 200));

    const QSettings screenMaster(course.filePath(QStringLiteral("SCREENMASTER.INI")), QSettings::IniFormat);
    EXPECT_TRUE(screenMaster.contains(QStringLiteral("frmCommand/Top")));
    EXPECT_TRUE(screenMaster.contains(QStringLiteral("frmCommand/Left")));
    EXPECT_EQ(http_.requests, 0);
}

// With no window manager the last window shown or raised is on top: the course list opens
// whole and centred, and the bar ends above the grid and the chart that a poll brings up.
TEST_F(ZantavoxProgramTest, TheCourseListIsCentredAndTheBarStaysAboveTheResultsWindows)
{
    testsupport::StackingOrder stacking;
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::CourseListWindow* list = program->courseList();
    ASSERT_NE(list, nullptr);
    const QRect screen(QPoint(0, 0), screen_.size());
    EXPECT_TRUE(screen.contains(list->frameGeometry())) << list->x() << "," << list->y();
    EXPECT_EQ(list->pos(), QPoint((screen.width() - list->width()) / 2, (screen.height() - list->height()) / 2));

    auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(courses, nullptr);
    courses->setCurrentRow(0);
    QTimer startSession;
    startSession.setInterval(50);
    QObject::connect(&startSession, &QTimer::timeout, [&] {
        polling::PollingSession* session = program->session();
        if (session != nullptr && session->welcome.isVisible()) {
            startSession.stop();
            session->welcome.logic().startCourseSession();
        }
    });
    startSession.start();
    testsupport::click(list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
    polling::PollingSession* session = program->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));

    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return session->grid.isVisible(); })) << output_.constData();
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdDisplay")));
    ASSERT_TRUE(waitFor([&] { return session->histogram.isVisible(); }));
    // The grid comes up with the votes, the chart with DISPLAY, and both are raised as they
    // change: the bar is on top once they have settled, and again after the chart is raised.
    ASSERT_TRUE(waitFor([&] {
        return stacking.above(&session->commandBar, session->grid.widget()) &&
               stacking.above(&session->commandBar, &session->histogram);
    }));
    session->histogram.raise();
    ASSERT_TRUE(waitFor([&] { return stacking.above(&session->commandBar, &session->histogram); }));

    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return !session->state.polling && !session->core.controller.finalVoteWait().isEnabled(); }));
    boxes_.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
}

} // namespace

namespace {

// The built program on an empty data root: it makes Classes/ there, shows its course list and
// stays up until it is told to go.
TEST(ZantavoxBinaryTest, StartsOnAnEmptyDataRootAndStaysUp)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), root.path());
    // The build folder has no Resources: the program's own settings go to this run's folder,
    // never to the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(root.path()).filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("ZANTAVOX_RECEIVER"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZV_POLLING_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kPatienceMs));

    EXPECT_TRUE(waitFor([&] { return QDir(root.path()).exists(QStringLiteral("Classes")); }));
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAll().constData();
    EXPECT_EQ(program.state(), QProcess::Running);

    program.terminate();
    if (!program.waitForFinished(kPatienceMs)) {
        program.kill();
        program.waitForFinished(kPatienceMs);
    }
}

} // namespace
