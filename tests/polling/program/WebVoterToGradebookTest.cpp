// A browser voter from the poll to the gradebook: the polling program, as main() builds it,
// merges a web vote of a voter with a 12-character ID during a poll (the fake web service on
// loopback, reached through the program's own vote fetch) and writes it to the session log;
// the gradebook, as main() builds it, opens the course, holds the voter as a web-voter row,
// and its web-voter sync binds the row to the roster student the service names through
// WEBSYNC.
#include "tests/polling/program/WebVotingScenario.h"

#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "tests/support/FileBytes.h"

#include <QDeadlineTimer>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace webvotingtest;

const QString kBrowserVoter = QStringLiteral("WEBVOTER0001");
const QString kCourse = QStringLiteral("Bio 101");

class WebVoterToGradebookTest : public WebVotingTest {
protected:
    [[nodiscard]] QString coursePath(const QString& relative) const
    {
        return QDir(root_.path()).filePath(QStringLiteral("Classes/") + kCourse + u'/' + relative);
    }

    // The gradebook opens the course from its chooser; its main window, or null.
    QWidget* openInGradebook()
    {
        gradebook::GradebookSetup setup{
            .environment = {.arguments = {QStringLiteral("markolin")},
                            .programFolder = programFolder_.path(),
                            .userDataFolder = programFolder_.path(),
                            .environmentValue =
                                [this](const QString& name) {
                                    return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root_.path() : QString();
                                }},
            .makeMainWindow = gradebook::CourseWindow::openCourseWindow};
        gradebook_ = gradebook::GradebookProgram::launch(gradebookBoxes_, gradebookDesktop_, std::move(setup),
                                                         [](int) {});
        auto* list = gradebook_->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        if (list == nullptr)
            return nullptr;
        const QList<QListWidgetItem*> items = list->findItems(kCourse + QStringLiteral(" (*)"), Qt::MatchExactly);
        if (items.size() != 1) {
            ADD_FAILURE() << "courses: " << list->count();
            return nullptr;
        }
        list->setCurrentItem(items.first());
        testsupport::click(gradebook_->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
        return gradebook_->mainWindow();
    }

    // Synchronize Student Web Registrations: the registration site's window is closed at its
    // welcome, the web-voter window started and left by Done. Returns the web-voter window's
    // last message.
    QString syncWebVoters(QWidget& window)
    {
        QString result;
        bool welcomeClosed = false;
        const QDeadlineTimer deadline(60000);
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible())
                    continue;
                if (deadline.hasExpired()) {
                    widget->hide();
                    continue;
                }
                if (widget->objectName() == QLatin1String("frmWebSync") && !welcomeClosed) {
                    welcomeClosed = true;
                    widget->findChild<QPushButton*>(QStringLiteral("wCancel"))->click();
                } else if (widget->objectName() == QLatin1String("frmNimbuvoSync")) {
                    auto* start = widget->findChild<QPushButton*>(QStringLiteral("cmdStart"));
                    auto* done = widget->findChild<QPushButton*>(QStringLiteral("cmdDone"));
                    if (start->isVisible() && start->isEnabled()) {
                        start->click();
                    } else if (done->isVisible() && done->isEnabled()) {
                        result = widget->findChild<QLabel*>(QStringLiteral("lblMsg"))->text();
                        done->click();
                    }
                }
            }
        });
        driver.start();
        testsupport::click(window.findChild<QPushButton*>(QStringLiteral("CmdSyncWebRegn")));
        driver.stop();
        EXPECT_FALSE(deadline.hasExpired()) << "the sync did not end";
        return result;
    }

    [[nodiscard]] int gradebookRow(const QString& id) const
    {
        const gradebook::CourseData& course = gradebook_->state().course;
        for (int r = 1; r <= course.studentCount; ++r) {
            if (course.row(r).id == id)
                return r;
        }
        return -1;
    }

    testsupport::ScriptedMessageBoxes gradebookBoxes_;
    testsupport::RecordingDesktop gradebookDesktop_;
    std::unique_ptr<gradebook::GradebookProgram> gradebook_;
};

TEST_F(WebVoterToGradebookTest, ABrowserVoterVotesIsLoggedAndIsBoundToItsStudentInTheGradebook)
{
    ASSERT_TRUE(writeFile(coursePath(QStringLiteral("Roster.txt")), "Abbot,Ann,S001\r\nCole,Cid,S003\r\n"));
    service_.addWebRegistration(kBrowserVoter, QStringLiteral("Cid"), QStringLiteral("Cole"), QStringLiteral("S003"));
    startReceiver();
    {
        const std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
        program->start();
        chooseAndStart(*program);
        polling::PollingSession& session = *program->session();
        const QString webSession = service_.sessionOf(courseId_);
        ASSERT_FALSE(webSession.isEmpty());

        const qsizetype beforePoll = simMark();
        pressStart(session);
        ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
        ASSERT_TRUE(pressOnceVotingOn(beforePoll, {{kFirst, 'A'}})) << output_.constData();
        ASSERT_TRUE(waitFor([&] { return votersOf(session) == 1; })) << output_.constData();
        service_.addWebVote(webSession, kBrowserVoter, 1, QStringLiteral("B"), 1);
        ASSERT_TRUE(waitFor([&] { return votersOf(session) == 2; })) << functions(service_).join(u' ').toStdString();
        const int slot = session.model.findWebVoterSlot(kBrowserVoter);
        ASSERT_EQ(slot, 2);
        EXPECT_EQ(session.model.sessionVoters(slot).question(1).answer, 2);
        pressStart(session);
        ASSERT_TRUE(stoppedAndWaited(session));
        quit(session);
    }
    // The log's web-voter head: "#", the 12 characters, ",," and blanks up to column 23.
    const QByteArray log = hostLog();
    EXPECT_TRUE(log.contains("\r\n#" + kBrowserVoter.toLatin1() + ",,        ")) << log.constData();

    QWidget* window = openInGradebook();
    ASSERT_NE(window, nullptr) << gradebookBoxes_.texts().join(u'\n').toStdString();
    // The voter nobody registered stands in the students table as its own row.
    const int row = gradebookRow(u'#' + kBrowserVoter);
    ASSERT_GT(row, 0);
    EXPECT_TRUE(gradebook_->state().course.row(row).voted[1]);

    EXPECT_EQ(syncWebVoters(*window), QStringLiteral("1 Record(s) found/updated sucessfully...!"));
    EXPECT_TRUE(functions(service_).contains(QStringLiteral("WEBSYNC"))) << functions(service_).join(u' ').toStdString();
    EXPECT_TRUE(testsupport::readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv")))
                    .contains("#" + kBrowserVoter.toLatin1() + ",\"S003\""));
    // The reloaded course gives the student the browser voter's vote.
    EXPECT_EQ(gradebookRow(u'#' + kBrowserVoter), -1);
    const int student = gradebookRow(QStringLiteral("S003"));
    ASSERT_GT(student, 0);
    EXPECT_TRUE(gradebook_->state().course.row(student).voted[1]);
}

} // namespace
