// The web registration sync end to end: the program as main() builds it, with only the message
// boxes and the desktop doubled, against a registration site and a web-voting service on
// loopback. The course has four roster students; Dee Dale is registered, and the one session's
// log also holds two remotes nobody registered in the course (Ann Abbot's, whom the site names
// by ID and both names, and Ben Baker's, whom it names without an ID) and a web voter whom the
// web-voting service knows as Cid Cole.
#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Processes.h"
#include "platform/widgets/QtScreen.h"

#include "tests/support/FakeRegistrationSite.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WidgetInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using gradebook::GradebookProgram;

const QString kGradebookWebSyncRunCourse = QStringLiteral("Zoology");
const QByteArray kRemoteIds = "#4D4D4D,\"S004\"\r\n";
const QString kAnnRemote = QStringLiteral("00AAAA01");
const QString kBenRemote = QStringLiteral("00BBBB02");
const QString kWebVoter = QStringLiteral("WEBVOTER0001");

QByteArray voter(const QByteArray& id, const QByteArray& answer)
{
    return id + ",\"\", 0 ," + answer + ", 0 ,1.000, 1 ," + answer + ",1.000,";
}

// A session log of one question with the voters given, each answering A.
QByteArray sessionLog(const QList<QByteArray>& voters)
{
    QByteArray log = "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0,\"Quiz 1\"\r\n"
                     "Question, ,,\"Force\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time \r\n"
                     "Start Time,,,09:00:00,,,,,\r\nStop Time,,,09:01:00,,,,,\r\nCorrect Answer,,,A,,,,,\r\n"
                     "Response A,,, " +
                     QByteArray::number(voters.size()) +
                     " ,2 ,,,,\r\nResponse B,,, 0 ,0 ,,,,\r\nResponse C,,, 0 ,0 ,,,,\r\n"
                     "Response D,,, 0 ,0 ,,,,\r\nResponse E,,, 0 ,0 ,,,,";
    for (const QByteArray& id : voters)
        log += "\r\n" + voter(id, "A");
    return log;
}

// The program's HTTP seam as launch() builds it, recording how each request ended.
class ResultRecordingHttp final : public platform::Http {
public:
    explicit ResultRecordingHttp(const platform::HttpOptions& options) : http_(options) {}
    platform::HttpResult get(const platform::HttpRequest& request) override { return record(http_.get(request)); }
    platform::HttpResult getWaiting(const platform::HttpRequest& request, const platform::HttpWaiting& waiting) override
    {
        return record(http_.getWaiting(request, waiting));
    }

    QList<platform::HttpResult> results;

private:
    platform::HttpResult record(const platform::HttpResult& result)
    {
        results.append(result);
        return result;
    }

    platform::CurlHttp http_;
};

// What the test does in each sync window it meets, one action per window state.
struct SyncScript {
    // frmWebSync stopped on a remote without a sure match: Accept (else Cancel).
    bool acceptDoubtful = true;
    // frmNimbuvoSync: Start and then leave by Done or Cancel (else Cancel at once).
    bool startWebVoters = true;
    // frmWebSync while it looks remotes up: Cancel as soon as it may be pressed.
    bool cancelWhileSynchronizing = false;
    // frmWebSync while the site has been asked about this remote and the window waits on it:
    // Cancel.
    QString cancelWhenAsked;
};

class GradebookWebSyncRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(site.isListening());
        ASSERT_TRUE(service.isListening());
        writeProgramFile(QStringLiteral("Resources/helpmaster.ini"),
                         "[AppSettings]\r\nRegistrationServiceHost=" + site.host().toLatin1() + "\r\n");
        writeProgramFile(QStringLiteral("Resources/web_voting_config.ini"),
                         "[WebVoting]\r\nwsHost=" + service.wsHost().toLatin1() + "\r\n");

        writeCourseFile(QStringLiteral("Roster.txt"), "Abbot,Ann,S001\r\nBaker,Ben,S002\r\nCole,Cid,S003\r\nDale,Dee,S004\r\n");
        writeCourseFile(QStringLiteral("SessionData/Config.csv"), "CMS,GENERAL\r\nENABLEWEBVOTING,TRUE\r\n");
        writeCourseFile(QStringLiteral("SessionData/RemoteID.csv"), kRemoteIds);
        writeCourseFile(QStringLiteral("SessionData/L1009010900.csv"),
                        sessionLog({"#4D4D4D", "#AAAA01", "#BBBB02", "#" + kWebVoter.toLatin1()}));

        site.scriptRegistered(kAnnRemote, QStringLiteral("x\t") + kAnnRemote + QStringLiteral("\tAnn\tAbbot\tS001\r\n"));
        site.scriptRegistered(kBenRemote, QStringLiteral("x\t") + kBenRemote + QStringLiteral("\tBen\tBaker\t\r\n"));
        service.addWebRegistration(kWebVoter, QStringLiteral("Cid"), QStringLiteral("Cole"), QStringLiteral("S003"));

        // A window that no step answers is hidden after a while, so a wrong turn fails the test
        // instead of hanging it.
        driver_.setInterval(20);
        QObject::connect(&driver_, &QTimer::timeout, [this] { drive(); });
    }

    void writeProgramFile(const QString& relative, const QByteArray& bytes) const
    {
        write(QDir(program.path()).filePath(relative), bytes);
    }
    void writeCourseFile(const QString& relative, const QByteArray& bytes) const { write(coursePath(relative), bytes); }
    static void write(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    [[nodiscard]] QString coursePath(const QString& relative) const
    {
        return QDir(root.path()).filePath(QStringLiteral("Classes/") + kGradebookWebSyncRunCourse + u'/' + relative);
    }
    [[nodiscard]] QByteArray remoteIdFile() const
    {
        return testsupport::readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv")));
    }

    // Launches the program and opens the course from the chooser; the main window, or null.
    QWidget* openCourse()
    {
        gradebook::GradebookSetup setup{
            .environment = {.arguments = {QStringLiteral("markolin")},
                            .programFolder = program.path(),
                            .userDataFolder = program.path(),
                            .environmentValue =
                                [this](const QString& name) {
                                    return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root.path() : QString();
                                }},
            .makeMainWindow = gradebook::CourseWindow::openCourseWindow};
        if (httpOptions) {
            // The program as launch() builds it, on requests with the given time-outs.
            http_ = std::make_unique<ResultRecordingHttp>(*httpOptions);
            gradebookProgram = std::make_unique<GradebookProgram>(
                gradebook::GradebookPlatform{.clock = clock_,
                                             .messages = boxes,
                                             .desktop = desktop,
                                             .processes = processes_,
                                             .screen = screen_,
                                             .exitProcess = [](int) {},
                                             .http = http_.get()},
                std::move(setup));
            gradebookProgram->start();
        } else {
            gradebookProgram = GradebookProgram::launch(boxes, desktop, std::move(setup), [](int) {});
        }
        auto* list = gradebookProgram->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        if (list == nullptr)
            return nullptr;
        // A course with web voting on is listed with " (*)" after its name.
        const QList<QListWidgetItem*> items = list->findItems(kGradebookWebSyncRunCourse + QStringLiteral(" (*)"), Qt::MatchExactly);
        if (items.size() != 1) {
            ADD_FAILURE() << "courses: " << list->count() << " " << boxes.texts().join(u'\n').toStdString();
            return nullptr;
        }
        list->setCurrentItem(items.first());
        testsupport::click(gradebookProgram->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
        if (gradebookProgram->mainWindow() == nullptr)
            ADD_FAILURE() << "no main window: " << boxes.texts().join(u'\n').toStdString();
        return gradebookProgram->mainWindow();
    }

    // Runs Synchronize Student Web Registrations through the main window, answering its
    // windows as the script says; returns once the command has ended.
    void runSync(QWidget& window, SyncScript script)
    {
        script_ = script;
        seen_.clear();
        continued_ = false;
        started_ = QDeadlineTimer(60000);
        driver_.start();
        auto* command = window.findChild<QPushButton*>(QStringLiteral("CmdSyncWebRegn"));
        ASSERT_NE(command, nullptr);
        testsupport::click(command);
        driver_.stop();
    }

    // The students table's row of a student ID; -1 when none.
    [[nodiscard]] int rowOf(const QString& id) const
    {
        const gradebook::CourseData& course = gradebookProgram->state().course;
        for (int r = 1; r <= course.studentCount; ++r) {
            if (course.row(r).id == id)
                return r;
        }
        return -1;
    }
    // The names the grid shows, listed by last name.
    QStringList gridNames(QWidget& window) const
    {
        auto* display = window.findChild<QComboBox*>(QStringLiteral("cmbDisplayName"));
        if (display == nullptr)
            return {};
        display->setCurrentIndex(display->findText(QStringLiteral("Last Name")));
        QStringList names;
        for (int r = 1; r <= 6; ++r) {
            auto* name = window.findChild<QLabel*>(QStringLiteral("lblStudentName(%1)").arg(r));
            if (name != nullptr && !name->text().trimmed().isEmpty())
                names << name->text().trimmed();
        }
        return names;
    }

    QTemporaryDir root;
    QTemporaryDir program;
    testsupport::FakeRegistrationSite site;
    testsupport::FakeWebService service;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::RecordingDesktop desktop;
    // Set before openCourse: the program's requests give up after these time-outs.
    std::optional<platform::HttpOptions> httpOptions;
    // The seams of a program built with httpOptions; they outlive it.
    platform::SystemClock clock_;
    platform::QtScreen screen_;
    platform::QtProcesses processes_;
    std::unique_ptr<ResultRecordingHttp> http_;
    std::unique_ptr<GradebookProgram> gradebookProgram;

    // What the windows showed: "verify: <wNote>", "candidates: <wList items>", "done: <wNote>",
    // "web voters: <lblMsg>", in order.
    QStringList seen_;

private:
    template <typename Widget>
    static Widget* child(QWidget& window, const char* name)
    {
        return window.findChild<Widget*>(QLatin1String(name));
    }

    void drive()
    {
        if (started_.hasExpired()) {
            ADD_FAILURE() << "the sync did not end";
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget != gradebookProgram->mainWindow())
                    widget->hide();
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (widget->objectName() == QLatin1String("frmWebSync"))
                driveRemoteSync(*widget);
            else if (widget->objectName() == QLatin1String("frmNimbuvoSync"))
                driveWebVoterSync(*widget);
        }
    }

    void driveRemoteSync(QWidget& window)
    {
        auto* proceed = child<QPushButton>(window, "wSync");
        auto* accept = child<QPushButton>(window, "wAccept");
        auto* ignoreAll = child<QPushButton>(window, "cmdIgnoreAll");
        auto* cancel = child<QPushButton>(window, "wCancel");
        const QString note = child<QLabel>(window, "wNote")->text();
        // Continue starts the sync on the window's timer, so the welcome still shows until that
        // fires; on a busy machine the driver can come round first. It answers it once.
        if (proceed->isVisible() && proceed->isEnabled() && note.startsWith(QLatin1String("To update"))) {
            if (continued_)
                return;
            continued_ = true;
            seen_ << QStringLiteral("welcome: ") + note;
            proceed->click();
        } else if (!script_.cancelWhenAsked.isEmpty() && note == QLatin1String("Communicating.....") &&
                   siteAsked(script_.cancelWhenAsked)) {
            if (!cancel->isEnabled())
                return;
            seen_ << QStringLiteral("waiting: cancel");
            cancel->click();
            seen_ << (window.isVisible() ? QStringLiteral("waiting: still shown") : QStringLiteral("waiting: closed"));
        } else if (script_.cancelWhileSynchronizing && note == QLatin1String("Communicating.....")) {
            if (!cancel->isEnabled())
                return;
            seen_ << QStringLiteral("synchronizing: cancel");
            cancel->click();
        } else if (ignoreAll->isVisible() && accept->isVisible()) {
            // Stopped for a choice: the first candidate is selected.
            QStringList items;
            auto* list = child<QListWidget>(window, "wList");
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
            seen_ << QStringLiteral("verify: ") + note << QStringLiteral("candidates: ") + items.join(u'|');
            (script_.acceptDoubtful ? accept : cancel)->click();
        } else if (cancel->isEnabled() && cancel->text() == QLatin1String("Done")) {
            seen_ << QStringLiteral("done: ") + note;
            cancel->click();
        }
    }

    [[nodiscard]] bool siteAsked(const QString& remote) const
    {
        const QList<testsupport::FakeRegistrationSite::Request> requests = site.requests();
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&remote](const auto& request) { return request.query == remote.toLatin1(); });
    }

    void driveWebVoterSync(QWidget& window)
    {
        auto* start = child<QPushButton>(window, "cmdStart");
        auto* done = child<QPushButton>(window, "cmdDone");
        auto* cancel = child<QPushButton>(window, "cmdCancel");
        const QString message = child<QLabel>(window, "lblMsg")->text();
        if (!script_.startWebVoters) {
            seen_ << QStringLiteral("web voters: cancelled");
            cancel->click();
        } else if (start->isVisible() && start->isEnabled()) {
            start->click();
        } else if (done->isVisible() && done->isEnabled()) {
            seen_ << QStringLiteral("web voters: ") + message;
            done->click();
        } else if (!start->isEnabled() && cancel->isEnabled() &&
                   child<QLabel>(window, "lblDetail")->text().startsWith(QLatin1String("Process Completed"))) {
            seen_ << QStringLiteral("web voters: ") + message;
            cancel->click();
        }
    }

    QTimer driver_;
    bool continued_ = false; // Continue was pressed in this run
    QDeadlineTimer started_;
    SyncScript script_;
};

TEST_F(GradebookWebSyncRunTest, BindsTheSureMatchTheChosenStudentAndTheWebVoterAndTheGridShowsTheirScores)
{
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    // The four roster students and the three voters nobody registered in the course.
    EXPECT_EQ(gradebookProgram->state().course.studentCount, 7);

    runSync(*window, {});

    const QString benNote = QStringLiteral(
        "The remote #BBBB02 has been registered on the web to the names in the yellow box and matches the students "
        "in the right box who are in your roster.  Choose a name from the roster and press Accept to load web "
        "registration information into your roster.");
    EXPECT_EQ(seen_, (QStringList{QStringLiteral("welcome: To update student web registrations through 127.0.0.1, "
                                                 "press Continue."),
                                  QStringLiteral("verify: ") + benNote,
                                  QStringLiteral("candidates: Baker,Ben (S002)"),
                                  QStringLiteral("done: The WebSync process has completed.   2 records have been "
                                                 "updated."),
                                  QStringLiteral("web voters: 1 Record(s) found/updated sucessfully...!")}));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();

    // The file's own line, then exactly the three new pairs, each in the remote the sync asked about.
    EXPECT_EQ(remoteIdFile(), kRemoteIds + "#00AAAA01,\"S001\"\r\n#00BBBB02,\"S002\"\r\n#WEBVOTER0001,\"S003\"\r\n");
    // The site was asked about both remotes and the web voter, nothing else.
    QStringList asked;
    for (const testsupport::FakeRegistrationSite::Request& request : site.requests())
        asked << QString::fromLatin1(request.query);
    EXPECT_EQ(asked, (QStringList{kAnnRemote, kBenRemote, kWebVoter}));

    // The reloaded course: every student has a row of their own with the session's score.
    const gradebook::CourseData& course = gradebookProgram->state().course;
    EXPECT_EQ(course.studentCount, 4);
    for (const QString& id : {QStringLiteral("S001"), QStringLiteral("S002"), QStringLiteral("S003"),
                              QStringLiteral("S004")}) {
        const int row = rowOf(id);
        ASSERT_GT(row, 0) << id.toStdString();
        EXPECT_TRUE(course.row(row).voted[1]) << id.toStdString();
        EXPECT_GT(course.row(row).score[1], 0.0) << id.toStdString();
    }
    const QStringList names = gridNames(*window);
    for (const char* name : {"Abbot", "Baker", "Cole", "Dale"})
        EXPECT_TRUE(names.join(u'|').contains(QLatin1String(name))) << names.join(u'|').toStdString();
}

TEST_F(GradebookWebSyncRunTest, ARunCancelledHalfWayChangesNothing)
{
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    const std::vector<gradebook::StudentRecord> before = gradebookProgram->state().course.studentTable;
    const int registrations = gradebookProgram->state().registrations.registrationCount();

    // Ann's remote is bound on its own before the window stops on Ben's, where Cancel is pressed.
    runSync(*window, {.acceptDoubtful = false, .startWebVoters = false});

    EXPECT_EQ(seen_.size(), 4) << seen_.join(u'\n').toStdString();
    EXPECT_EQ(seen_.value(3), QStringLiteral("web voters: cancelled"));
    EXPECT_EQ(remoteIdFile(), kRemoteIds);
    EXPECT_FALSE(QFileInfo::exists(coursePath(QStringLiteral("SessionData/ClickerCheck.txt"))));
    EXPECT_TRUE(gradebookProgram->state().course.studentTable == before);
    EXPECT_EQ(gradebookProgram->state().registrations.registrationCount(), registrations);
    ASSERT_GT(rowOf(QStringLiteral("S001")), 0);
    EXPECT_FALSE(gradebookProgram->state().course.row(rowOf(QStringLiteral("S001"))).voted[1]);
}

TEST_F(GradebookWebSyncRunTest, ARunAgainstAStoppedSiteEndsWithTheFailureCountAndChangesNothing)
{
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    const std::vector<gradebook::StudentRecord> before = gradebookProgram->state().course.studentTable;
    site.refuseConnections();
    service.refuseConnections();

    runSync(*window, {});

    // The first look-up got no answer: the two remotes after it were never asked.
    EXPECT_EQ(seen_.value(1), QStringLiteral("done: The WebSync process has ended early.   0 records have been "
                                             "updated. 1 look-ups got no answer. 2 remotes were not looked up."));
    EXPECT_EQ(seen_.value(2), QStringLiteral("web voters: No records found/updated...! 1 look-ups got no answer."));
    EXPECT_EQ(remoteIdFile(), kRemoteIds);
    EXPECT_TRUE(gradebookProgram->state().course.studentTable == before);
}

// A registration site that takes the connection and never answers, with five remotes nobody
// registered in the course: the look-up of Ben's remote, the second, waits out the time-out
// (shortened here from the program's 30 s), and the sync ends there instead of waiting as long
// again for every remote after it. Ann's binding, made before, is kept and saved; the closing
// text says the run ended early, why the look-up failed, and that three remotes were never asked.
TEST_F(GradebookWebSyncRunTest, ALookUpThatGetsNoAnswerEndsTheRunEarlyKeepingWhatWasBound)
{
    platform::HttpOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 600;
    httpOptions = options;
    site.holdRegistered(kBenRemote);
    site.holdRegistered(kWebVoter);
    writeCourseFile(QStringLiteral("SessionData/L1009020900.csv"), sessionLog({"#4D4D4D", "#CCCC03", "#DDDD04"}));
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(gradebookProgram->state().course.studentCount, 9);

    runSync(*window, {.acceptDoubtful = false, .startWebVoters = false});

    EXPECT_EQ(seen_.value(1), QStringLiteral("done: The WebSync process has ended early.   1 records have been "
                                             "updated. 1 look-ups got no answer. 3 remotes were not looked up."))
        << seen_.join(u'\n').toStdString();
    QStringList asked;
    for (const testsupport::FakeRegistrationSite::Request& request : site.requests())
        asked << QString::fromLatin1(request.query);
    EXPECT_EQ(asked, (QStringList{kAnnRemote, kBenRemote}));
    EXPECT_EQ(remoteIdFile(), kRemoteIds + "#00AAAA01,\"S001\"\r\n");
}

// The site takes the look-up of Ben's remote and never answers. Cancel, clicked while the window
// waits on it, closes the window at once: the look-up is given up rather than waited out (the
// program's own 30 s time-out), and Ann's binding, made before, is taken back; nothing is saved.
TEST_F(GradebookWebSyncRunTest, CancelWhileTheSiteIsSilentGivesTheLookUpUpAtOnceAndSavesNothing)
{
    httpOptions = platform::HttpOptions{};
    site.holdRegistered(kBenRemote);
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    const std::vector<gradebook::StudentRecord> before = gradebookProgram->state().course.studentTable;
    const int registrations = gradebookProgram->state().registrations.registrationCount();

    runSync(*window, {.startWebVoters = false, .cancelWhenAsked = kBenRemote});

    EXPECT_EQ(seen_.mid(1), (QStringList{QStringLiteral("waiting: cancel"), QStringLiteral("waiting: closed"),
                                         QStringLiteral("web voters: cancelled")}))
        << seen_.join(u'\n').toStdString();
    QStringList asked;
    for (const testsupport::FakeRegistrationSite::Request& request : site.requests())
        asked << QString::fromLatin1(request.query);
    EXPECT_EQ(asked, (QStringList{kAnnRemote, kBenRemote}));
    // Ben's look-up was given up, not timed out.
    ASSERT_EQ(http_->results.size(), 2);
    EXPECT_FALSE(http_->results.at(0).failed());
    EXPECT_TRUE(http_->results.at(1).abandoned);
    EXPECT_NE(http_->results.at(1).errorCode, platform::HttpError::kTimeout);
    EXPECT_EQ(remoteIdFile(), kRemoteIds);
    EXPECT_TRUE(gradebookProgram->state().course.studentTable == before);
    EXPECT_EQ(gradebookProgram->state().registrations.registrationCount(), registrations);
}

// Cancel may be pressed while the remotes are looked up; it is taken before the next look-up,
// and the cancelled sync changes nothing.
TEST_F(GradebookWebSyncRunTest, CancelWhileLookingUpStopsBeforeTheNextLookUpAndChangesNothing)
{
    // Ann's remote is registered to nobody, so the window goes on looking up; each reply is slow.
    site.scriptRegistered(kAnnRemote, QString());
    site.setSlowDelayMs(150);
    site.queueFault(testsupport::FakeRegistrationSite::Fault::Slow, 3);
    QWidget* window = openCourse();
    ASSERT_NE(window, nullptr);
    const std::vector<gradebook::StudentRecord> before = gradebookProgram->state().course.studentTable;

    runSync(*window, {.acceptDoubtful = true, .startWebVoters = false, .cancelWhileSynchronizing = true});

    EXPECT_EQ(seen_.value(1), QStringLiteral("synchronizing: cancel")) << seen_.join(u'\n').toStdString();
    EXPECT_EQ(seen_.value(2), QStringLiteral("web voters: cancelled"));
    // At most Ann's remote was asked about.
    EXPECT_LE(site.requestCount(), 1);
    EXPECT_EQ(remoteIdFile(), kRemoteIds);
    EXPECT_TRUE(gradebookProgram->state().course.studentTable == before);
}

} // namespace
