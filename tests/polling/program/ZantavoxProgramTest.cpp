// The polling program as a whole: its state object on a temporary data root, with receiver-sim
// playing a class of remotes over its socket. A course is chosen, a session started, one poll run
// and stopped, and the program ended; then the files are what the next program (the gradebook)
// and the next run read.
#include "foundation/FileHelpers.h"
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
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using programtest::NoHttp;
using programtest::waitFor;

constexpr int kPatienceMs = 20000;

// A click as a user's: it gives the keyboard to a control that takes it on a click.
const testsupport::ClickOptions kFocusing{.focus = testsupport::ClickFocus::ByPolicy};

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
        writeConfig("\"SHOWGRID\",\"TRUE\",\"\"\r\n\"SHOWGRIDVOTES\",\"TRUE\",\"\"\r\n");
        startSimulator({QStringLiteral("--class"), QStringLiteral("6"), QStringLiteral("--answer-within"),
                        QStringLiteral("0.3"), QStringLiteral("--seed"), QStringLiteral("7")});
    }

    [[nodiscard]] QDir course() const { return QDir(QDir(root_.path()).filePath(QStringLiteral("Classes/Physics 101"))); }

    void writeConfig(const QByteArray& lines) const
    {
        QFile config(course().filePath(QStringLiteral("SessionData/Config.csv")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(lines);
    }

    // Chooses the course in the list. The bar's start-up then holds the welcome window modally:
    // Start Session is pressed from inside that loop, each time the window is up, until a
    // session runs. Null when the list is not as the course folder makes it.
    polling::PollingSession* chooseCourseAndStart(polling::ZantavoxProgram& program)
    {
        polling::CourseListWindow* list = program.courseList();
        auto* courses = list != nullptr ? list->findChild<QListWidget*>(QStringLiteral("lstCourses")) : nullptr;
        auto* choose = list != nullptr ? list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")) : nullptr;
        if (courses == nullptr || choose == nullptr || courses->count() != 1)
            return nullptr;
        courses->setCurrentRow(0);
        QTimer startSession;
        startSession.setInterval(50);
        QObject::connect(&startSession, &QTimer::timeout, [&] {
            polling::PollingSession* session = program.session();
            if (session != nullptr && session->welcome.isVisible())
                session->welcome.logic().startCourseSession();
        });
        startSession.start();
        choose->click();
        polling::PollingSession* session = program.session();
        if (session == nullptr || !waitFor([&] { return session->commandBar.isVisible(); }))
            return nullptr;
        return session;
    }

    // A click on one of the bar's buttons.
    static void clickBar(polling::PollingSession& session, const char* button)
    {
        testsupport::click(session.commandBar.findChild<QWidget*>(QString::fromLatin1(button)));
    }

    // START, answered in the question dialog from inside its modal loop.
    static void startWithQuestionDialog(polling::PollingSession& session, const std::function<void(QWidget&)>& act)
    {
        testsupport::WhenShown<QWidget> dialog(QStringLiteral("frmNewQuestion"), act);
        clickBar(session, "cmdStart");
        EXPECT_TRUE(dialog.done());
    }

    // STOP, then the tick's last reads, until START can be pressed again.
    static void stopPoll(polling::PollingSession& session)
    {
        clickBar(session, "cmdStart");
        ASSERT_TRUE(waitFor([&] {
            const auto* start = session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart"));
            return !session.state.polling && start != nullptr && start->isEnabled();
        }));
    }

    // The bar's LOAN/REGISTER menu, open once the final-vote wait, which holds the bar, is over.
    static QWidget* openMenu(polling::PollingSession& session)
    {
        if (!waitFor([&] { return !session.core.controller.finalVoteWait().isEnabled(); }))
            return nullptr;
        clickBar(session, "cmdLoan");
        // A menu closed earlier may still wait for its deletion.
        for (QWidget* menu : session.commandBar.findChildren<QWidget*>(QStringLiteral("FrmMenu"))) {
            if (menu->isVisible())
                return menu;
        }
        return nullptr;
    }

    // A click on one of the bar's menu's choices; false when the menu did not open.
    [[nodiscard]] static bool chooseFromMenu(polling::PollingSession& session, const char* choice,
                                             testsupport::ClickOptions options = {})
    {
        QWidget* menu = openMenu(session);
        if (menu == nullptr)
            return false;
        testsupport::click(menu->findChild<QWidget*>(QString::fromLatin1(choice)), options);
        return true;
    }

    // The menu's " Anonymous Question" ticked: the next question is asked anonymously.
    [[nodiscard]] static bool tickAnonymousQuestion(polling::PollingSession& session)
    {
        return chooseFromMenu(session, "chkAnonymousVoting", {.at = testsupport::ClickAt::DrawnPart});
    }

    // Exit, answered Yes.
    void exitProgram(polling::PollingSession& session)
    {
        boxes_.answerNext(platform::MsgAnswer::Yes);
        clickBar(session, "CmdQuit");
        ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
        EXPECT_EQ(*exitCode_, 0);
    }
};

// Keys as the window system hands them on: to the window that has the keyboard, and there to
// its focus widget.
void typeAsTheUser(const QString& text)
{
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr);
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A top-level window of the program by its name, while it is shown.
QWidget* shownWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

TEST_F(ZantavoxProgramTest, AClassFromCourseChoiceToExitLeavesItsLogImagesAndBarPlace)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    ASSERT_TRUE(QDir(root_.path()).exists(QStringLiteral("Classes")));
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);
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

    exitProgram(*session);

    const QDir course = this->course();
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

TEST_F(ZantavoxProgramTest, QuestionOnTheFlyOpensEmptySetsUpTheNextPollAndGoesWithTheAnonymousSwitch)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

    // The second opening closes the first window and opens a new, empty one.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(chooseFromMenu(*session, "CmdOnTheFly"));
        QWidget* onTheFly = shownWindow(QStringLiteral("frmNewOnTheFlyQuestion"));
        ASSERT_NE(onTheFly, nullptr);
        EXPECT_TRUE(onTheFly->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(onTheFly->isModal());
        auto* title = onTheFly->findChild<QLineEdit*>(QStringLiteral("TxtTitle"));
        auto* question = onTheFly->findChild<QPlainTextEdit*>(QStringLiteral("TxtQuestion"));
        auto* answer = onTheFly->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        ASSERT_TRUE(title != nullptr && question != nullptr && answer != nullptr);
        EXPECT_EQ(title->text(), QString());
        EXPECT_EQ(question->toPlainText(), QString());
        EXPECT_EQ(answer->text(), QString());
        title->setText(QStringLiteral("Inclined planes"));
        question->setPlainText(QStringLiteral("Which way does the block slide?"));
        answer->setText(QStringLiteral("c"));
    }

    // While it is shown, START asks no question dialog: the window names the question.
    clickBar(*session, "cmdStart");
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    EXPECT_EQ(session->model.question(1).title, QStringLiteral("Inclined planes"));
    EXPECT_EQ(session->correctAnswers.getCorrectAnswer(QStringLiteral("Inclined planes")), 3);
    stopPoll(*session);
    ASSERT_NE(shownWindow(QStringLiteral("frmNewOnTheFlyQuestion")), nullptr);

    // The anonymous switch closes it without asking.
    ASSERT_TRUE(tickAnonymousQuestion(*session));
    EXPECT_EQ(session->state.startButtonCaption(), QStringLiteral("START (*)"));
    EXPECT_EQ(session->dialogs.onTheFly(), nullptr);
    EXPECT_EQ(shownWindow(QStringLiteral("frmNewOnTheFlyQuestion")), nullptr);
    EXPECT_TRUE(boxes_.shown().isEmpty());

    exitProgram(*session);
}

TEST_F(ZantavoxProgramTest, EveryPollOfTheQuestionDialogIsLoggedUnderItsOwnNumberAndTitle)
{
    writeConfig("\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n");
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

    // Question 1 as offered, its answer B typed after a click into the answer box.
    startWithQuestionDialog(*session, [&](QWidget& dialog) {
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("txtPassword")), kFocusing);
        typeAsTheUser(QStringLiteral("b"));
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("CmdOK")), kFocusing);
    });
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    stopPoll(*session);

    // Question 2 as offered.
    startWithQuestionDialog(*session, [&](QWidget& dialog) {
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("CmdOK")), kFocusing);
    });
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    stopPoll(*session);

    // Question 3 is anonymous; its title is typed as the dialog comes up, without a click into it.
    ASSERT_TRUE(tickAnonymousQuestion(*session));
    ASSERT_EQ(session->state.startButtonCaption(), QStringLiteral("START (*)"));
    startWithQuestionDialog(*session, [&](QWidget& dialog) {
        typeAsTheUser(QStringLiteral("Levers"));
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("CmdOK")), kFocusing);
    });
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();

    EXPECT_EQ(session->model.question(1).title, QStringLiteral("Question 1"));
    EXPECT_EQ(session->model.question(2).title, QStringLiteral("Question 2"));
    EXPECT_EQ(session->model.question(3).title, QStringLiteral("Levers"));
    EXPECT_EQ(session->model.question(3).anonymous, -1);
    EXPECT_EQ(session->model.question(3).correctAnswer, 0);
    EXPECT_EQ(session->histogram.chart().myQuestion(), 3);
    EXPECT_EQ(session->correctAnswers.getCorrectAnswer(QStringLiteral("Question 1")), 2);
    stopPoll(*session);
    exitProgram(*session);

    const QString log =
        onlyFile(QDir(course().filePath(QStringLiteral("SessionData"))), QStringLiteral("L*.csv"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const qsizetype questions = bytes.indexOf("\r\nQuestion, ,");
    ASSERT_GE(questions, 0);
    const QByteArray header = bytes.mid(questions, bytes.indexOf("\r\n", questions + 2) - questions);
    const qsizetype first = header.indexOf("\"Question 1\"");
    const qsizetype second = header.indexOf("\"Question 2\"");
    const qsizetype third = header.indexOf("\"Levers\"");
    EXPECT_TRUE(first > 0 && second > first && third > second) << header.constData();
    EXPECT_EQ(header.count("\"Question 1\""), 1) << header.constData();
}

// Question 1 comes from the on-the-fly window, with answer B and no title; question 2 is typed into
// the question dialog; question 3, anonymous, takes the title the dialog offers. That title must be
// its own number: offered question 1's, the poll goes into the log as "Question 1" and its chart
// marks question 1's B in green.
TEST_F(ZantavoxProgramTest, APollSetUpWithoutTheDialogLendsItsNumberToNoLaterPoll)
{
    writeConfig("\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n");
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

    ASSERT_TRUE(chooseFromMenu(*session, "CmdOnTheFly"));
    QWidget* onTheFly = shownWindow(QStringLiteral("frmNewOnTheFlyQuestion"));
    ASSERT_NE(onTheFly, nullptr);
    testsupport::click(onTheFly->findChild<QWidget*>(QStringLiteral("txtPassword")), kFocusing);
    // The window system hands the new window the keyboard a moment after it shows; the user types
    // once the caret is there.
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == onTheFly->windowHandle(); }));
    typeAsTheUser(QStringLiteral("b"));
    clickBar(*session, "cmdStart");
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    stopPoll(*session);
    ASSERT_EQ(session->model.question(1).title, QStringLiteral("Question 1"));
    ASSERT_EQ(session->correctAnswers.getCorrectAnswer(QStringLiteral("Question 1")), 2);
    testsupport::click(onTheFly->findChild<QWidget*>(QStringLiteral("CmdNewCancel")), kFocusing);
    ASSERT_EQ(shownWindow(QStringLiteral("frmNewOnTheFlyQuestion")), nullptr);

    startWithQuestionDialog(*session, [&](QWidget& dialog) {
        typeAsTheUser(QStringLiteral("Pulleys"));
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("CmdOK")), kFocusing);
    });
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    stopPoll(*session);

    ASSERT_TRUE(tickAnonymousQuestion(*session));
    QString offered;
    startWithQuestionDialog(*session, [&](QWidget& dialog) {
        const auto* title = dialog.findChild<QComboBox*>(QStringLiteral("Combo1"));
        offered = title != nullptr ? title->currentText() : QString();
        testsupport::click(dialog.findChild<QWidget*>(QStringLiteral("CmdOK")), kFocusing);
    });
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();

    EXPECT_EQ(offered, QStringLiteral("Question 3"));
    EXPECT_EQ(session->model.question(2).title, QStringLiteral("Pulleys"));
    EXPECT_EQ(session->model.question(3).title, QStringLiteral("Question 3"));
    EXPECT_EQ(session->model.question(3).anonymous, -1);
    EXPECT_EQ(session->histogram.chart().myQuestion(), 3);
    const auto* header = session->histogram.findChild<QLabel*>(QStringLiteral("lblGraphHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Question 3"));
    EXPECT_EQ(session->correctAnswers.getCorrectAnswer(QStringLiteral("Question 3")), 0);
    stopPoll(*session);
    exitProgram(*session);
}

TEST_F(ZantavoxProgramTest, TheSessionNeedsRoomWhereItsFilesGoNotWhereTheProgramLies)
{
    const QString sessionData = course().filePath(QStringLiteral("SessionData"));
    QStringList asked;
    // The data disk is full at the first try and has room at the second; the program's own
    // folder always has room.
    driveSpace_ = [&](const QString& folder, foundation::DriveSpaceInfo& info) {
        asked << folder;
        const bool dataDisk = folder.startsWith(root_.path());
        info.freeBytes = dataDisk && asked.size() == 1 ? 1'000'000.0 : 1e9;
    };
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

    EXPECT_EQ(asked, (QStringList{sessionData, sessionData}));
    ASSERT_EQ(boxes_.shown().size(), 1);
    EXPECT_TRUE(boxes_.shown().at(0).text.startsWith(
        QStringLiteral("Your session could not start because there is not enough space available")));
    EXPECT_EQ(session->state.startButtonCaption(), QStringLiteral("START"));
    exitProgram(*session);
}

// A box asked without a title of its own carries the program's title, "Zantavox": here a remote
// lent for the class that already belongs to another student.
TEST_F(ZantavoxProgramTest, AnUntitledBoxCarriesTheProgramsTitle)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);
    boxes_.clear();
    ASSERT_TRUE(session->registrations.assignRemoteForSession(QStringLiteral("1A2B3C4D"), QStringLiteral("S1")));
    EXPECT_FALSE(session->registrations.assignRemoteForSession(QStringLiteral("1A2B3C4D"), QStringLiteral("S2")));
    ASSERT_EQ(boxes_.shown().size(), 1);
    EXPECT_TRUE(boxes_.shown().at(0).text.startsWith(QStringLiteral("Sorry remote 1A2B3C4D already assigned to ")))
        << boxes_.shown().at(0).text.toStdString();
    EXPECT_EQ(boxes_.shown().at(0).title, QStringLiteral("Zantavox"));
    exitProgram(*session);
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

    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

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

// The bar's menu opened over the results windows stays above them when one of them is raised
// while it is up, as an activation that the stop's windows left waiting does on a busy machine:
// a choice clicked then lands on the menu, not on the chart that covers it.
TEST_F(ZantavoxProgramTest, TheBarsMenuStaysAboveTheResultsWindowsRaisedWhileItIsUp)
{
    testsupport::StackingOrder stacking;
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);
    clickBar(*session, "cmdStart");
    ASSERT_TRUE(waitFor([&] { return session->state.polling; }));
    stopPoll(*session);
    // The stop may have shown the chart by itself; DISPLAY shows it otherwise.
    ASSERT_TRUE(waitFor([&] { return !session->core.controller.finalVoteWait().isEnabled(); }));
    if (!session->histogram.isVisible())
        clickBar(*session, "cmdDisplay");
    ASSERT_TRUE(waitFor([&] { return session->histogram.isVisible(); }));

    QWidget* menu = openMenu(*session);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitFor([&] { return stacking.above(menu, &session->histogram); }));
    session->histogram.raise();
    EXPECT_TRUE(waitFor([&] { return stacking.above(menu, &session->histogram); }, 2000))
        << "the chart raised over the open menu";

    clickBar(*session, "cmdLoan"); // closes the menu
    exitProgram(*session);
}

} // namespace

namespace {

// The built program on an empty data root: it makes Classes/ there, shows its course list and
// stays up until it is told to go.
// A course run by the instructor remote 12AB348D, whose presses the test makes through the
// simulator.
class InstructorRemoteProgramTest : public ZantavoxProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/Physics 101/SessionData")));
        writeConfig("\"INSTRUCTORREMOTE\",\"12AB348D\",\"\"\r\n\"SHOWGRID\",\"TRUE\",\"\"\r\n");
        startSimulator({QStringLiteral("--presses-from-stdin")});
    }

    // One press, as the simulator reports it: false when the receiver did not take it.
    bool pressTaken(const char* remote, char key)
    {
        const qsizetype from = output_.size();
        const QByteArray line = QByteArray(remote) + ' ' + key;
        sim_.write(line + '\n');
        if (!simSays("press " + line, from))
            return false;
        const qsizetype said = output_.indexOf("press " + line, from);
        const qsizetype end = output_.indexOf('\n', said);
        return !output_.mid(said, end < 0 ? -1 : end - said).contains("not taken");
    }
};

// The instructor remote's first press of the run is A. The poll it starts holds the receiver tick
// for its start (the grid, the screen capture, the receiver's start) longer than the repeat of one
// press lasts, and keeps running through the ticks after it: the receiver's clock passes its first
// second, a student's answer is taken, and the remote's next A stops the poll and logs the answer.
TEST_F(InstructorRemoteProgramTest, TheRemotesFirstPressAStartsAPollThatKeepsRunning)
{
    const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::PollingSession* session = chooseCourseAndStart(*program);
    ASSERT_NE(session, nullptr);

    const qsizetype start = output_.size();
    ASSERT_TRUE(pressTaken("12AB348D", 'A')) << output_.constData();
    ASSERT_TRUE(simSays("voting on", start)) << output_.constData();
    static const QRegularExpression pastTheFirstSecond(QStringLiteral("display line 1: (?!0:00)\\d+:\\d\\d "));
    ASSERT_TRUE(waitFor([&] {
        sim_.waitForReadyRead(20);
        output_ += sim_.readAll();
        return pastTheFirstSecond.match(QString::fromLatin1(output_.mid(start))).hasMatch();
    })) << output_.constData();
    EXPECT_TRUE(session->state.polling) << "the poll stopped by itself\n" << output_.constData();
    EXPECT_EQ(output_.indexOf("voting off", start), -1) << "one press, one start\n" << output_.constData();
    EXPECT_EQ(session->model.questionCounter, 2) << "one question";

    ASSERT_TRUE(pressTaken("1C00011D", 'B')) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return session->model.question(1).counts[2] == 1; })) << output_.constData();

    const qsizetype stop = output_.size();
    ASSERT_TRUE(pressTaken("12AB348D", 'A')) << output_.constData();
    ASSERT_TRUE(simSays("voting off", stop)) << output_.constData();
    ASSERT_TRUE(waitFor([&] { return !session->state.polling; }));
    const QString log = onlyFile(QDir(course().filePath(QStringLiteral("SessionData"))), QStringLiteral("L*.csv"));
    ASSERT_FALSE(log.isEmpty());
    static const QRegularExpression answered(QStringLiteral("^#1C00011D,, +[^,]*,B,"), QRegularExpression::MultilineOption);
    EXPECT_TRUE(waitFor([&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && answered.match(QString::fromLatin1(file.readAll())).hasMatch();
    })) << "the student's B is not in the session log";
    EXPECT_EQ(session->model.questionCounter, 2);
}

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
