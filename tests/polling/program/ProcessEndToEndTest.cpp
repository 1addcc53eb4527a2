// A course's life in the real zantavox process on a virtual X display, with receiver-sim as its
// receiver: driven from outside through XTest as an instructor would, with the class's remotes
// replayed by the simulator.
#include "tests/polling/program/ZantavoxProcessFixture.h"

namespace {

using namespace zantavoxprocess;

// A second copy on the same data root shows its course list; once a course is chosen it says
// that another copy is open, waits for the answer, and only then ends. The first copy goes on.
TEST_F(ZantavoxProcessTest, ASecondCopyIsToldAndEndsOnlyOnceTheBoxIsAnswered)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    const auto isWelcome = [](const XTestDriver::TopWindow& w) { return w.title.startsWith(QStringLiteral("Zantavox - v")); };
    // Chooses the only course in the newest course list.
    const auto chooseCourse = [&](const std::set<unsigned long>& before) {
        auto list = driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) {
                return !before.contains(w.id) && w.title == QStringLiteral("Welcome to Zantavox");
            },
            kPatienceMs);
        ASSERT_TRUE(list.has_value());
        driver_.focus(*list);
        driver_.key("Down");
        driver_.key("c", true);
    };

    startProgram();
    chooseCourse({});
    ASSERT_TRUE(driver_.waitForWindow(isWelcome, kPatienceMs).has_value()) << "the first copy holds the lock";

    const std::set<unsigned long> beforeSecond = windowIds();
    startProgram(secondCopy_);
    chooseCourse(beforeSecond);
    auto box = driver_.waitForWindow(
        [&](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Zantavox"); }, kPatienceMs);
    ASSERT_TRUE(box.has_value()) << "the second copy's message is on the screen";
    shot(QStringLiteral("second-copy"));
    EXPECT_FALSE(secondCopy_.waitForFinished(1500)) << "the second copy waits for the answer";
    EXPECT_EQ(secondCopy_.state(), QProcess::Running);

    driver_.focus(*box);
    driver_.key("Return");
    ASSERT_TRUE(secondCopy_.waitForFinished(kPatienceMs)) << secondCopy_.readAll().constData();
    EXPECT_EQ(secondCopy_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(secondCopy_.exitCode(), 0);
    EXPECT_EQ(program_.state(), QProcess::Running) << "the first copy goes on";
    EXPECT_TRUE(driver_.waitForWindow(isWelcome, kPatienceMs).has_value());
}

TEST_F(ZantavoxProcessTest, ACourseIsAddedRegisteredPolledRenamedAndDeleted)
{
    startSimulatorTakingPresses();
    startProgram();
    const QDir classes(QDir(root_.path()).filePath(QStringLiteral("Classes")));
    const QString courseFolder = this->courseFolder();

    // (1) Add Course from the course list, by its keys.
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(addCourseByKeys(*list));
    ASSERT_TRUE(waitForFile([&] { return QFileInfo(QDir(courseFolder).filePath(QStringLiteral("Roster.txt"))).exists(); }));
    // The roster replaces the template Add Course wrote.
    {
        QFile roster(QDir(courseFolder).filePath(QStringLiteral("Roster.txt")));
        ASSERT_TRUE(roster.open(QIODevice::WriteOnly | QIODevice::Truncate));
        roster.write("! The class\r\n"
                     "Abbot, Ann, s1\r\n"
                     "Baker, Ben, s2\r\n"
                     "Carter, Cy, s3\r\n");
    }
    shot(QStringLiteral("02-course-list"));
    driver_.focus(*list);
    driver_.key("c", true);

    // Start Session: the round button in the middle of the course's welcome window.
    const auto isWelcome = [](const XTestDriver::TopWindow& w) { return w.title.startsWith(QStringLiteral("Zantavox - v")); };
    auto welcome = driver_.waitForWindow(isWelcome, kPatienceMs);
    ASSERT_TRUE(welcome.has_value());
    shot(QStringLiteral("03-welcome"));
    driver_.click(*welcome, welcome->geometry.center() - welcome->geometry.topLeft());
    ASSERT_TRUE(driver_.waitUntilGone(isWelcome, kPatienceMs));
    auto bar = driver_.waitForWindow(isCommandBar, kPatienceMs);
    ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("04-bar"));
    const polling::CommandBarGeometry barLayout = commandBarLayout(bar->geometry.size());

    // (2) One remote for the term and one on loan, in the remote-ID dialog.
    bindInDialog(*bar, barLayout, remote(kTermRemote), 1, true);
    ASSERT_TRUE(waitForFile([&] { return readFile(remoteIdFile()) == QByteArray("#" + remote(kTermRemote).toLatin1() + ",\"s1\"\r\n"); }))
        << readFile(remoteIdFile()).constData();
    bindInDialog(*bar, barLayout, remote(kLoanRemote), 2, false);

    // (3) The roll call, from the dialog's Roll Call button.
    const qsizetype beforeRollCall = simOutput_.size();
    {
        std::optional<XTestDriver::TopWindow> dialog = openRemoteIdDialog(*bar, barLayout);
        ASSERT_TRUE(dialog.has_value());
        driver_.click(*dialog, QPoint(px(1785 + 1335 / 2), px(kDialogButtonTop + kDialogButtonHeight / 2)));
    }
    const polling::RollCallLayout rollCallLayout = polling::RollCallLayout::forScreen(false);
    auto rollCall = driver_.waitForSize(QSize(px(rollCallLayout.window.width()), px(rollCallLayout.window.height())), kPatienceMs);
    ASSERT_TRUE(rollCall.has_value());
    ASSERT_TRUE(simSays("voting on", beforeRollCall));
    ASSERT_TRUE(simSays("Reg Status", beforeRollCall));
    shot(QStringLiteral("08-roll-call"));
    // The students press as they read the screen, and see their registration taken there.
    // Carter (s3), the only one without a remote, takes the second new remote; then the term
    // remote clears Abbot (s1), whose name comes round again, and the first new remote takes
    // her. A row takes 20 s to come round at the nominal speed, longer on a busy machine.
    constexpr int kRollCallPatienceMs = 120000;
    ASSERT_TRUE(registerInRollCall(*rollCall, rollCallLayout, kSecondNewRemote, kRollCallPatienceMs)) << "Carter";
    shot(QStringLiteral("09-roll-call-carter"));
    ASSERT_TRUE(clearInRollCall(*rollCall, rollCallLayout, kTermRemote, kPatienceMs)) << "Abbot cleared";
    ASSERT_TRUE(registerInRollCall(*rollCall, rollCallLayout, kFirstNewRemote, kRollCallPatienceMs)) << "Abbot";
    shot(QStringLiteral("09-roll-call-end"));

    // (4) Close: the receiver stops, and the bindings for the term are written.
    const qsizetype beforeClose = simOutput_.size();
    const int statisticsBeforeClose = statisticsLines();
    driver_.click(*rollCall, centre(rollCallLayout.closeButton));
    ASSERT_TRUE(simSays("voting off", beforeClose));
    ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == rollCall->id; }, kPatienceMs));
    EXPECT_EQ(readFile(remoteIdFile()), QByteArray("#" + remote(kSecondNewRemote).toLatin1() + ",\"s3\"\r\n#" +
                                                   remote(kFirstNewRemote).toLatin1() + ",\"s1\"\r\n"));
    waitUntilStopped(statisticsBeforeClose);

    // (5) The next poll, START and then STOP on the bar, takes the votes of the bound remotes,
    // the lent one's included.
    const qsizetype beforePoll = simOutput_.size();
    driver_.click(*bar, centre(barLayout.start));
    ASSERT_TRUE(simSays("voting on", beforePoll));
    const qsizetype pollOn = simOutput_.indexOf("voting on", beforePoll);
    for (const auto& [id, key] : {std::pair{kFirstNewRemote, "A"}, std::pair{kSecondNewRemote, "B"}, std::pair{kLoanRemote, "C"}}) {
        ASSERT_TRUE(pressAllTaken(id, key)) << remote(id).toStdString();
    }
    ASSERT_TRUE(waitForVoters(3, pollOn)) << "the receiver's display counts the three voters";
    ASSERT_TRUE(waitUntilStartButtonEnabled(*bar, barLayout));
    shot(QStringLiteral("10-poll"));
    const qsizetype beforeStop = simOutput_.size();
    const int statisticsBeforeStop = statisticsLines();
    driver_.click(*bar, centre(barLayout.start));
    ASSERT_TRUE(simSays("voting off", beforeStop));
    waitUntilStopped(statisticsBeforeStop);
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar, centre(barLayout.quit));
        std::optional<XTestDriver::TopWindow> question = waitForNewWindow(before);
        ASSERT_TRUE(question.has_value());
        shot(QStringLiteral("11-quit"));
        driver_.focus(*question);
        driver_.key("y"); // Yes
    }
    ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
    const QStringList sessionLogs = QDir(QDir(courseFolder).filePath(QStringLiteral("SessionData")))
                                        .entryList({QStringLiteral("*.raw")}, QDir::Files);
    ASSERT_EQ(sessionLogs.size(), 1) << sessionLogs.join(u' ').toStdString();
    const QByteArray sessionLog =
        readFile(QDir(courseFolder).filePath(QStringLiteral("SessionData/") + sessionLogs.front()));
    for (const char* line : {"Response A,,, 1 ,", "Response B,,, 1 ,", "Response C,,, 1 ,", "Response D,,, 0 ,"})
        EXPECT_TRUE(sessionLog.contains(line)) << line << "\n" << sessionLog.constData();
    for (const auto& [id, answer] : {std::pair{kFirstNewRemote, 'A'}, std::pair{kSecondNewRemote, 'B'}, std::pair{kLoanRemote, 'C'}}) {
        const QRegularExpression vote(QStringLiteral("^#%1,[^\\r\\n]* 0 ,%2,").arg(remote(id)).arg(QChar::fromLatin1(answer)),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(vote.match(QString::fromLatin1(sessionLog)).hasMatch()) << remote(id).toStdString() << "\n" << sessionLog.constData();
    }

    // The lent remote's votes go to its student for this session.
    EXPECT_TRUE(sessionLog.contains("#" + remote(kLoanRemote).toLatin1() + ",\"s2\","));

    // (6) The course list of the next run: Edit renames the course, Delete puts it away.
    startProgram();
    list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    selectFirstCourse(*list);
    driver_.key("i", true); // Edit
    auto edit = driver_.waitForTitle(QStringLiteral("Edit Course"), kPatienceMs);
    ASSERT_TRUE(edit.has_value());
    driver_.focus(*edit);
    driver_.key("Tab"); // the course number, selected whole as it takes the focus
    driver_.type(QStringLiteral("102"));
    shot(QStringLiteral("12-edit-course"));
    {
        const std::set<unsigned long> before = windowIds();
        driver_.key("Return");
        std::optional<XTestDriver::TopWindow> report = waitForNewWindow(before);
        ASSERT_TRUE(report.has_value());
        shot(QStringLiteral("13-renamed"));
        driver_.focus(*report);
        driver_.key("Return"); // OK
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == report->id; }, kPatienceMs));
    }
    const QString renamedFolder = classes.filePath(kRenamedCourse);
    EXPECT_FALSE(QFileInfo::exists(courseFolder));
    ASSERT_TRUE(QFileInfo(renamedFolder).isDir());
    EXPECT_TRUE(readFile(QDir(renamedFolder).filePath(QStringLiteral("SessionData/Config.csv")))
                    .contains("\"COURSENAME\",\"" + kRenamedCourse.toLatin1() + "\""));

    selectFirstCourse(*list);
    {
        const std::set<unsigned long> before = windowIds();
        driver_.key("d", true); // Delete
        std::optional<XTestDriver::TopWindow> question = waitForNewWindow(before);
        ASSERT_TRUE(question.has_value());
        shot(QStringLiteral("14-delete"));
        driver_.focus(*question);
        driver_.key("y"); // Yes
    }
    ASSERT_TRUE(waitForFile([&] { return !QFileInfo::exists(renamedFolder); }));
    EXPECT_TRUE(classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    const QDir deleted(QDir(root_.path()).filePath(QStringLiteral("Resources/DeletedClasses/") + kRenamedCourse));
    EXPECT_TRUE(deleted.exists(QStringLiteral("Roster.txt")));
    EXPECT_EQ(readFile(deleted.filePath(QStringLiteral("SessionData/RemoteID.csv"))),
              QByteArray("#" + remote(kSecondNewRemote).toLatin1() + ",\"s3\"\r\n#" +
                         remote(kFirstNewRemote).toLatin1() + ",\"s1\"\r\n"));
    shot(QStringLiteral("15-deleted"));

    // Exit from the course list ends the program.
    driver_.focus(*list);
    driver_.key("e", true);
    ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
    EXPECT_EQ(program_.exitCode(), 0);
}

// The results chart stands where it was left and keeps its size: shown, hidden and shown again,
// and after a restart, on the screen and in the course's window settings, with a window
// manager's frame around it or none. The bar, too, comes back where it was.
TEST_F(ZantavoxProcessTest, TheResultsChartKeepsItsPlaceAndSizeWhenShownAgainAndAfterARestart)
{
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    startSimulatedClass(5);
    const auto isChart = [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Zantavox Results"); };
    const auto storedPlace = [&] { return storedChartPlace(); };
    std::optional<XTestDriver::TopWindow> bar;
    polling::CommandBarGeometry layout;
    // DISPLAY shows the chart, or hides it when it is up.
    const auto toggleChart = [&](bool expectShown) -> std::optional<XTestDriver::TopWindow> {
        driver_.click(*bar, centre(layout.display));
        if (!expectShown) {
            EXPECT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs));
            return std::nullopt;
        }
        return driver_.waitForFramed(isChart, kPatienceMs);
    };
    const auto openBarAndPoll = [&] {
        startProgram();
        bar = openBar();
        ASSERT_TRUE(bar.has_value()) << driver_.describeWindows().toStdString();
        layout = commandBarLayout(bar->geometry.size());
        const qsizetype beforePoll = simOutput_.size();
        const int statisticsBefore = statisticsLines();
        driver_.click(*bar, centre(layout.start));
        ASSERT_TRUE(simSays("voting on", beforePoll));
        ASSERT_TRUE(waitForPollClock(beforePoll));
        ASSERT_TRUE(waitUntilStartButtonEnabled(*bar, layout));
        driver_.click(*bar, centre(layout.start));
        ASSERT_TRUE(simSays("voting off", beforePoll));
        waitUntilStopped(statisticsBefore);
        // The bar takes no command while it waits for the last votes after a stop.
        ASSERT_TRUE(waitUntilFinalVoteWaitEnds(bar->id)) << driver_.describeWindows().toStdString();
        // A chart that the poll showed by itself (the instructor's remote) is hidden first, for one
        // way into it: shown before the stop, it is up by the wait's end.
        if (driver_.waitForWindow(isChart, 0))
            toggleChart(false);
    };

    openBarAndPoll();
    if (HasFatalFailure())
        return;
    const QRect firstBar = bar->frame;
    const std::optional<XTestDriver::TopWindow> first = toggleChart(true);
    ASSERT_TRUE(first.has_value()) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("chart-first"));
    EXPECT_GE(first->outer.top(), 0) << "the title bar is on the screen";
    EXPECT_GE(first->outer.left(), 0);
    toggleChart(false);
    const QByteArray firstStored = storedPlace();
    EXPECT_TRUE(firstStored.contains("Height=5700\r\n")) << firstStored.constData();
    EXPECT_TRUE(firstStored.contains("Top=0\r\n")) << firstStored.constData();

    const std::optional<XTestDriver::TopWindow> again = toggleChart(true);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->frame, first->frame);
    EXPECT_EQ(again->geometry, first->geometry);
    toggleChart(false);
    EXPECT_EQ(storedPlace(), firstStored) << storedPlace().constData() << "\n" << firstStored.constData();

    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar, centre(layout.quit));
        std::optional<XTestDriver::TopWindow> question = waitForQuitQuestion(before);
        ASSERT_TRUE(question.has_value());
        ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
        driver_.key("y"); // Yes
    }
    ASSERT_TRUE(program_.waitForFinished(kPatienceMs));

    openBarAndPoll();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(bar->frame, firstBar) << "the bar comes back where it was left";
    const std::optional<XTestDriver::TopWindow> restarted = toggleChart(true);
    ASSERT_TRUE(restarted.has_value());
    shot(QStringLiteral("chart-restarted"));
    EXPECT_EQ(restarted->frame, first->frame);
    EXPECT_EQ(restarted->geometry, first->geometry);
    toggleChart(false);
    EXPECT_EQ(storedPlace(), firstStored) << storedPlace().constData() << "\n" << firstStored.constData();
}

} // namespace
