// A course's life in the polling program, on an empty data root with receiver-sim over its
// socket, whose remotes are pressed when the program shows what the students wait for: the
// course is added and chosen with a three-student roster, remotes are bound in the remote-ID
// dialog and by a roll call, a poll records the votes, and a second run of the program renames
// the course and deletes it.
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Keys.h"
#include "platform/SlideShow.h"
#include "platform/hid/HidBackend.h"
#include "platform/images/FreeImageFiles.h"
#include "platform/sockethid/SocketHidClient.h"
#include "polling/courses/RemoteIdEntry.h"
#include "polling/courses/widgets/AddCourseDialog.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/courses/widgets/RemoteIdWindow.h"
#include "polling/courses/widgets/RollCallScreen.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "tests/polling/program/CourseRegistrationScenario.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RenderShots.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace registrationscenario;
using programtest::NoHttp;
using programtest::waitFor;
using programtest::WhenShown;

constexpr int kCourseRegistrationPatienceMs = 10000;

class CourseRegistrationTest : public programtest::ProgramHarness {
protected:
    // Starts receiver-sim with the class's remotes in the test's hands: press() presses one.
    void startReceiver() { startSimulator({QStringLiteral("--presses-from-stdin")}); }

    // A remote's key, pressed as a student presses it, and done once the program has read it.
    // Only a press the receiver refused (its voting was off) is pressed again, once voting is on
    // again, as a student whose press did not show would; a press the receiver took and the
    // program never read is a lost answer, and fails.
    bool press(const polling::PollingSession& session, qint32 id, char key)
    {
        const QByteArray pressed = "press " + remote(id).toLatin1() + ' ' + key;
        const auto simOutput = [this] {
            sim_.waitForReadyRead(20);
            output_ += sim_.readAll();
        };
        for (int refused = 0; refused < 5; ++refused) {
            const int read = session.state.receivedVoteCount;
            const qsizetype from = output_.size();
            sim_.write(remote(id).toLatin1() + ' ' + key + '\n');
            qsizetype end = -1;
            const bool told = waitFor([&] {
                simOutput();
                const qsizetype at = output_.indexOf(pressed, from);
                end = at < 0 ? -1 : output_.indexOf('\n', at);
                return end >= 0;
            });
            if (!told)
                return false;
            if (!output_.mid(from, end - from).contains("not taken")) {
                const bool reached = waitFor([&] { return session.state.receivedVoteCount > read; });
                if (!reached)
                    ADD_FAILURE() << "the receiver took " << pressed.constData() << " and the program never read it";
                return reached;
            }
            if (!simSays("voting on", end))
                return false;
        }
        return false;
    }

    // Opens the remote-ID dialog from the bar's menu (Loan/Register Clickers) and runs `act`
    // on its window while it waits modally.
    void withRemoteIdDialog(polling::PollingSession& session, const std::function<void(polling::RemoteIdWindow&)>& act)
    {
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("cmdLoan")));
        polling::PopupMenuWindow* menu = session.commandBar.menuWindow();
        ASSERT_NE(menu, nullptr);
        auto* registerChoice = menu->findChild<QPushButton*>(QStringLiteral("CmdRegister"));
        ASSERT_NE(registerChoice, nullptr);
        ASSERT_TRUE(registerChoice->isEnabled());
        const WhenShown<polling::RemoteIdWindow> answer(QStringLiteral("frmNewRemoteID"), act, kCourseRegistrationPatienceMs, true);
        registerChoice->click();
        ASSERT_TRUE(answer.done());
    }

    // Set and Close in the dialog: the remote's ID typed, the student chosen from the list.
    static void bind(polling::RemoteIdWindow& window, qint32 id, const QString& studentItem, const QString& choice)
    {
        auto* remoteBox = window.findChild<QLineEdit*>(QStringLiteral("txtRemoteID"));
        auto* student = window.findChild<QComboBox*>(QStringLiteral("cmbStudent"));
        auto* registerList = window.findChild<QComboBox*>(QStringLiteral("CmbRegister"));
        if (remoteBox == nullptr || student == nullptr || registerList == nullptr) {
            window.pressCancel();
            return;
        }
        remoteBox->setText(remote(id));
        student->setCurrentIndex(student->findText(studentItem));
        const int index = registerList->findText(choice);
        registerList->setCurrentIndex(index);
        Q_EMIT registerList->activated(index);
        testsupport::saveRender(window, QStringLiteral("course_life_remote_id_%1.png").arg(remote(id)));
        testsupport::click(window.findChild<QWidget*>(QStringLiteral("cmdOK")));
        // A refused binding keeps the window open: it goes, so that the test goes on to fail.
        if (window.isVisible())
            window.pressCancel();
    }
};

TEST_F(CourseRegistrationTest, ACourseIsAddedRegisteredPolledRenamedAndDeleted)
{
    startReceiver();

    const QDir classes(QDir(root_.path()).filePath(QStringLiteral("Classes")));
    const QString courseFolder = classes.filePath(kCourse);
    std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();

    // (1) Add Course, answered in its dialog; the new course is selected.
    polling::CourseListWindow* list = program->courseList();
    ASSERT_NE(list, nullptr);
    auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(courses, nullptr);
    {
        const WhenShown<polling::AddCourseDialog> answer(QStringLiteral("frmAddNewCourse"),
                                                         [](polling::AddCourseDialog& dialog) {
                                                             dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseName"))
                                                                 ->setText(QStringLiteral("Physics"));
                                                             dialog.findChild<QLineEdit*>(QStringLiteral("txtCourseNumber"))
                                                                 ->setText(QStringLiteral("101"));
                                                             dialog.findChild<QLineEdit*>(QStringLiteral("txtSectionNumber"))
                                                                 ->setText(QStringLiteral("A"));
                                                             dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse"))
                                                                 ->click();
                                                         }, kCourseRegistrationPatienceMs, true);
        list->findChild<QPushButton*>(QStringLiteral("CmdNewCourse"))->click();
        ASSERT_TRUE(answer.done());
    }
    ASSERT_TRUE(QFileInfo(courseFolder).isDir());
    ASSERT_EQ(courses->count(), 1);
    EXPECT_EQ(courses->currentItem()->text(), kCourse);

    // The roster replaces the template Add Course wrote.
    {
        QFile roster(QDir(courseFolder).filePath(QStringLiteral("Roster.txt")));
        ASSERT_TRUE(roster.exists());
        ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
        roster.write("! The class\r\n"
                     "Abbot, Ann, s1\r\n"
                     "Baker, Ben, s2\r\n"
                     "Carter, Cy, s3\r\n");
    }

    // Choose, and Start Session in the welcome window that the bar's start-up holds modally.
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
    list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"))->click();
    polling::PollingSession* session = program->session();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));
    EXPECT_EQ(session->state.foundBase, 1);
    ASSERT_EQ(session->classRoster.count, 3);

    // (2) One remote for the term, one on loan.
    withRemoteIdDialog(*session, [](polling::RemoteIdWindow& window) {
        bind(window, kTermRemote, QStringLiteral("s1 (Abbot, Ann)"), polling::RemoteIdEntry::kTermChoice);
    });
    withRemoteIdDialog(*session, [](polling::RemoteIdWindow& window) {
        bind(window, kLoanRemote, QStringLiteral("s2 (Baker, Ben)"), polling::RemoteIdEntry::kLoanChoice);
    });
    polling::Registrations& registrations = session->registrations;
    EXPECT_EQ(registrations.getStudentForRemote(remote(kTermRemote)), QStringLiteral("s1"));
    EXPECT_FALSE(registrations.sessionPairFound());
    EXPECT_EQ(registrations.getStudentForRemote(remote(kLoanRemote)), QStringLiteral("s2"));
    EXPECT_TRUE(registrations.sessionPairFound());

    // (3) The roll call, from the dialog's Roll Call button. Its rows are stepped here rather
    // than by their 10 ms timer, so that each student's row, and with it his letters, is
    // known when the presses come.
    const qsizetype beforeRollCall = output_.size();
    // The timer is stopped as soon as the click returns: a row that wrapped before the clear
    // below would take another student.
    withRemoteIdDialog(*session, [&](polling::RemoteIdWindow& window) {
        testsupport::click(window.findChild<QWidget*>(QStringLiteral("cmdReg")));
        session->rollCall.setScrollTimerEnabled(false);
    });
    polling::RollCallScreen& screen = session->rollCall;
    polling::RollCall& rollCall = screen.rollCall();
    ASSERT_TRUE(screen.isVisible());
    ASSERT_TRUE(simSays("voting on", beforeRollCall)) << output_.constData();
    ASSERT_TRUE(simSays("Reg Status", beforeRollCall)) << output_.constData();

    // D D: the term remote's student is free again. The first D asks her to press D again; the
    // second counts once the program's short guard has passed, as it has for a student who reads
    // the screen before pressing again. On a busy computer the second may reach the program after
    // its clear tick has let the first lapse: the screen then asks again, and she presses again.
    ASSERT_TRUE(press(*session, kTermRemote, 'D')) << output_.constData();
    for (int asked = 0; asked < 3 && registrations.getStudentForRemote(remote(kTermRemote)) == QStringLiteral("s1");
         ++asked) {
        ASSERT_EQ(rollCall.clearInstruction(), polling::RollCall::kConfirmClearInstruction);
        programtest::waitFor([] { return false; }, static_cast<int>(polling::RollCall::kClearGuardMs) + 100);
        ASSERT_TRUE(press(*session, kTermRemote, 'D')) << output_.constData();
    }
    // Cleared, and the status says so until the clear tick has taken it through its next step.
    EXPECT_THAT(rollCall.clearState(), ::testing::AnyOf(3, 4)) << output_.constData();
    EXPECT_EQ(rollCall.clearStatus(), QStringLiteral("Cleared ") + remote(kTermRemote));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("s1")), QStringLiteral("Not Registered"));

    // The last row wraps first and takes Abbot (letters E, then B); the next skips Baker, who
    // holds the lent remote, and takes Carter (D, then A). Both scroll into the letter band.
    const auto inBand = [&](int row) { return rollCall.row(row).firstLetter.visible; };
    ASSERT_TRUE(waitFor([&] {
        rollCall.setScrollStep(100);
        rollCall.scrollTick();
        return inBand(19) && inBand(18);
    }));
    ASSERT_EQ(rollCall.row(19).studentId, QStringLiteral("s1"));
    ASSERT_EQ(rollCall.row(18).studentId, QStringLiteral("s3"));
    ASSERT_EQ(rollCall.row(19).firstLetter.caption, QStringLiteral("E"));
    ASSERT_EQ(rollCall.row(18).firstLetter.caption, QStringLiteral("D"));
    // Each new remote presses the first letter beside its student and then the confirming one.
    ASSERT_TRUE(press(*session, kFirstNewRemote, 'E')) << output_.constData();
    // The screen as the class sees it while a first press waits for its confirmation.
    EXPECT_EQ(rollCall.row(19).pendingRemote, kFirstNewRemote);
    EXPECT_TRUE(rollCall.row(19).confirmLetter.enabled);
    testsupport::saveRender(screen, QStringLiteral("course_life_roll_call_pending.png"));
    ASSERT_TRUE(press(*session, kFirstNewRemote, 'B')) << output_.constData();
    ASSERT_TRUE(press(*session, kSecondNewRemote, 'D')) << output_.constData();
    ASSERT_TRUE(press(*session, kSecondNewRemote, 'A')) << output_.constData();
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("s1")), remote(kFirstNewRemote));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("s3")), remote(kSecondNewRemote));
    EXPECT_EQ(registrations.getRemoteForStudent(QStringLiteral("s2")), remote(kLoanRemote));

    // (4) Close: the receiver stops, and the permanent bindings are written once.
    const qsizetype beforeClose = output_.size();
    screen.findChild<QPushButton*>(QStringLiteral("CmdCloseNew"))->click();
    ASSERT_TRUE(simSays("voting off", beforeClose)) << output_.constData();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(session->state.registering);
    EXPECT_EQ(readFile(QDir(courseFolder).filePath(QStringLiteral("SessionData/RemoteID.csv"))),
              QByteArray("#" + remote(kFirstNewRemote).toLatin1() + ",\"s1\"\r\n#" +
                         remote(kSecondNewRemote).toLatin1() + ",\"s3\"\r\n"));

    // (5) The next poll takes the votes of the bound remotes, the lent one's included.
    ASSERT_TRUE(waitFor([&] { return !session->state.polling; }));
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return session->state.polling; })) << output_.constData();
    ASSERT_TRUE(press(*session, kFirstNewRemote, 'A')) << output_.constData();
    ASSERT_TRUE(press(*session, kSecondNewRemote, 'B')) << output_.constData();
    ASSERT_TRUE(press(*session, kLoanRemote, 'C')) << output_.constData();
    const auto& counts = session->model.question(1).counts;
    EXPECT_TRUE(counts[1] == 1 && counts[2] == 1 && counts[3] == 1) << output_.constData();
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
    ASSERT_TRUE(waitFor([&] { return !session->state.polling && !session->core.controller.finalVoteWait().isEnabled(); }));

    boxes_.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
    EXPECT_EQ(*exitCode_, 0);
    session = nullptr;
    program.reset();

    // (6) The course list of the next run: Edit renames the course, Delete puts it away.
    program = makeProgram();
    program->start();
    list = program->courseList();
    ASSERT_NE(list, nullptr);
    courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_EQ(courses->count(), 1);
    courses->setCurrentRow(0);
    {
        const WhenShown<polling::AddCourseDialog> answer(QStringLiteral("frmAddNewCourse"),
                                                         [](polling::AddCourseDialog& dialog) {
                                                             auto* number = dialog.findChild<QLineEdit*>(
                                                                 QStringLiteral("txtCourseNumber"));
                                                             // Edit starts from the old name's parts.
                                                             EXPECT_EQ(number->text(), QStringLiteral("101"));
                                                             number->setText(QStringLiteral("102"));
                                                             dialog.findChild<QPushButton*>(QStringLiteral("CmdNewCourse"))
                                                                 ->click();
                                                         }, kCourseRegistrationPatienceMs, true);
        list->findChild<QPushButton*>(QStringLiteral("cmdRename"))->click();
        ASSERT_TRUE(answer.done());
    }
    const QString renamedFolder = classes.filePath(kRenamedCourse);
    EXPECT_FALSE(QFileInfo::exists(courseFolder));
    ASSERT_TRUE(QFileInfo(renamedFolder).isDir());
    ASSERT_EQ(courses->count(), 1);
    EXPECT_EQ(courses->item(0)->text(), kRenamedCourse);
    EXPECT_TRUE(readFile(QDir(renamedFolder).filePath(QStringLiteral("SessionData/Config.csv")))
                    .contains("\"COURSENAME\",\"" + kRenamedCourse.toLatin1() + "\""));
    EXPECT_EQ(readFile(QDir(renamedFolder).filePath(QStringLiteral("SessionData/RemoteID.csv"))),
              QByteArray("#" + remote(kFirstNewRemote).toLatin1() + ",\"s1\"\r\n#" +
                         remote(kSecondNewRemote).toLatin1() + ",\"s3\"\r\n"));

    courses->clearSelection();
    courses->setCurrentRow(0);
    boxes_.answerNext(platform::MsgAnswer::Yes);
    list->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    EXPECT_TRUE(classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
    const QDir deleted(QDir(root_.path()).filePath(QStringLiteral("Resources/DeletedClasses/") + kRenamedCourse));
    EXPECT_TRUE(deleted.exists(QStringLiteral("Roster.txt")));
    EXPECT_TRUE(deleted.exists(QStringLiteral("SessionData/RemoteID.csv")));

    EXPECT_EQ(http_.requests, 0);
    // No box but the exit's question, the rename's report and the delete's question.
    EXPECT_TRUE(boxes_.texts() == QStringList({QStringLiteral("Quit Zantavox?"),
                                               QStringLiteral("Your course name and folder name have been changed"),
                                               QStringLiteral("Are you sure you want to delete this course?")}))
        << boxes_.texts().join(u'\n').toStdString();
}

} // namespace
