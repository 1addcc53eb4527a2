// The real zantavox process on a virtual X display, with receiver-sim as its receiver: the fixture
// that drives it from outside through XTest as an instructor would, with the class's remotes
// replayed by the simulator. The windows are found by title or by their fixed sizes; controls
// without a keyboard road are clicked at the places their twips layouts give at 96 DPI.
#pragma once

#include "platform/Screen.h"
#include "polling/courses/RollCallLayout.h"
#include "polling/receiver/PollController.h"
#include "polling/session_window/CommandBarLayout.h"
#include "tests/polling/program/CourseRegistrationScenario.h"
#include "tests/polling/program/RollCallPicture.h"
#include "tests/support/XTestDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <iostream>
#include <set>

#include <sys/prctl.h>

namespace zantavoxprocess {

using namespace registrationscenario;

constexpr int kPatienceMs = 15000;
// The display's resolution as Qt reports it under Xvfb without an Xft.dpi setting.
constexpr int kDpi = 96;

// The remote-ID dialog (frmNewRemoteID): its size and its row of buttons, in twips.
constexpr int kDialogWidth = 4815;
constexpr int kDialogHeight = 2310;
constexpr int kDialogButtonTop = 1920;
constexpr int kDialogButtonHeight = 330;

inline int px(int twips)
{
    return platform::twipsToPixels(twips, kDpi);
}

inline bool waitForFile(const std::function<bool()>& condition, int ms = kPatienceMs, tests::Where where = {})
{
    const tests::WaitScope waiting("a file or a state the test looks for", where);
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        XTestDriver::pause(50);
    }
    return true;
}

class ZantavoxProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver_.ready(kPatienceMs)) << driver_.readiness().toStdString();
        ASSERT_TRUE(root_.isValid() && home_.isValid());
        shots_ = qEnvironmentVariable("ZV_E2E_SHOTS");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "windows:\n" << driver_.describeWindows().toStdString() << "\nreceiver-sim said:\n"
                      << simOutput_.constData() << "\nzantavox said:\n"
                      << program_.readAll().constData() << "\nthe data root:" << std::endl;
            QDirIterator files(root_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                std::cerr << files.next().mid(root_.path().size()).toStdString() << '\n';
            shot(QStringLiteral("failure"));
        }
        for (QProcess* process : {&program_, &secondCopy_, &sim_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kPatienceMs);
            }
        }
    }

    void shot(const QString& name)
    {
        if (!shots_.isEmpty())
            driver_.grab().save(QDir(shots_).filePath(name + QStringLiteral(".png")));
    }

    // A run cut short by its time limit takes the program and the simulator with it.
    static void endWithThisProcess(QProcess& process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }

    QString socket() const { return QDir(root_.path()).filePath(QStringLiteral("receiver")); }

    void startSimulator(const QByteArray& presses) { startSimulator(presses, {}); }

    // A class of remotes that answer each poll at random, rather than a replay.
    void startSimulatedClass(int remotes) { startSimulator({}, {QStringLiteral("--class"), QString::number(remotes)}); }

    void startSimulator(const QByteArray& presses, const QStringList& classArguments)
    {
        const QString replay = QDir(home_.path()).filePath(QStringLiteral("presses.txt"));
        QFile file(replay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(presses);
        file.close();
        endWithThisProcess(sim_);
        sim_.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sim_.setArguments(classArguments.isEmpty() ? QStringList{socket(), QStringLiteral("--replay"), replay}
                                                   : QStringList{socket()} + classArguments);
        sim_.setProcessChannelMode(QProcess::MergedChannels);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(kPatienceMs));
        ASSERT_TRUE(simSays("receiver-sim listening on"));
    }

    // The simulator with the class's remotes in the test's hands: press() presses one at once.
    void startSimulatorTakingPresses() { startSimulator({}, {QStringLiteral("--presses-from-stdin")}); }

    void press(qint32 id, char key)
    {
        sim_.write(remote(id).toLatin1() + ' ' + key + '\n');
        sim_.waitForBytesWritten(kPatienceMs);
    }

    // Waits until a line the simulator printed since the given place matches.
    bool simSaysMatching(const QRegularExpression& line, qsizetype from = 0, int ms = kPatienceMs, tests::Where where = {})
    {
        const tests::WaitScope waiting("receiver-sim to print a line matching " + line.pattern().toStdString(), where);
        const QDeadlineTimer deadline(ms);
        for (;;) {
            sim_.waitForReadyRead(20);
            simOutput_ += sim_.readAll();
            if (line.match(QString::fromLatin1(simOutput_.mid(from))).hasMatch())
                return true;
            if (deadline.hasExpired())
                return false;
        }
    }

    // The receiver's display shows the running poll's clock past its first second: the start
    // is done, the bar's STOP stands ready, and votes are being read.
    bool waitForPollClock(qsizetype from, tests::Where where = {})
    {
        const tests::WaitScope waiting("the receiver's display to show the poll's clock past its first second", where);
        static const QRegularExpression clock(QStringLiteral("display line 1: (?!0:00)\\d+:\\d\\d "),
                                              QRegularExpression::MultilineOption);
        return simSaysMatching(clock, from);
    }

    // The bar draws its START/STOP button enabled, its caption black rather than grey: the button
    // takes a click. A start keeps it disabled until its screen capture is done, and on a busy
    // computer the receiver is started and the clock runs before that.
    bool waitUntilStartButtonEnabled(const XTestDriver::TopWindow& bar, const polling::CommandBarGeometry& layout,
                                     int ms = kPatienceMs, tests::Where where = {})
    {
        const tests::WaitScope waiting("the bar's START/STOP button drawn enabled", where);
        const QRect button(bar.geometry.topLeft() + QPoint(px(layout.start.left), px(layout.start.top)),
                           QSize(px(layout.start.width), px(layout.start.height)));
        const QDeadlineTimer deadline(ms);
        for (;;) {
            const QImage screen = driver_.grab();
            int black = 0;
            for (int y = button.top(); y <= button.bottom(); ++y) {
                for (int x = button.left(); x <= button.right(); ++x) {
                    const QRgb p = screen.rect().contains(x, y) ? screen.pixel(x, y) : qRgb(255, 255, 255);
                    black += qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60 ? 1 : 0;
                }
            }
            if (black >= 5)
                return true;
            if (deadline.hasExpired())
                return false;
            XTestDriver::pause(50);
        }
    }

    // The receiver's display shows that this many remotes have voted in the running poll.
    bool waitForVoters(int voters, qsizetype from)
    {
        const QRegularExpression count(QStringLiteral("display line 1: \\d+:\\d\\d +%1\\b").arg(voters),
                                       QRegularExpression::MultilineOption);
        return simSaysMatching(count, from);
    }

    // Waits until the simulator has printed the text since the given place in its output.
    bool simSays(const QByteArray& text, qsizetype from = 0, int ms = kPatienceMs, tests::Where where = {})
    {
        const tests::WaitScope waiting("receiver-sim to print \"" + text.toStdString() + '"', where);
        const QDeadlineTimer deadline(ms);
        for (;;) {
            sim_.waitForReadyRead(20);
            simOutput_ += sim_.readAll();
            if (simOutput_.indexOf(text, from) >= 0)
                return true;
            if (deadline.hasExpired())
                return false;
        }
    }

    void startProgram() { startProgram(program_); }

    // The program's temporary folder in a folder of the test's own (`temporary`), and Qt's
    // runtime folder, which it keeps there when the session names none, named apart: only the
    // program's own files could then be left in it.
    void startProgramWithTemporaryFolder(QProcess& process, const QString& temporary)
    {
        const QByteArray temporaryBefore = qgetenv("TMPDIR");
        const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] {
            qputenv("TMPDIR", temporaryBefore);
            qputenv("XDG_RUNTIME_DIR", runtimeBefore);
        });
        const QString runtime = QDir(home_.path()).filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner));
        qputenv("TMPDIR", QFile::encodeName(temporary));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        startProgram(process);
    }

    void startProgram(QProcess& process)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), root_.path());
        environment.insert(QStringLiteral("ZANTAVOX_RECEIVER"), socket());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home_.path()).filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home_.path()).filePath(QStringLiteral("data")));
        // The X libraries trip the sanitizers' strict string checks inside themselves.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(environment);
        endWithThisProcess(process);
        process.setProgram(programPath_);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    }

    std::set<unsigned long> windowIds() const
    {
        std::set<unsigned long> ids;
        for (const XTestDriver::TopWindow& w : driver_.windows())
            ids.insert(w.id);
        return ids;
    }

    // A window that was not there before, such as a message box.
    std::optional<XTestDriver::TopWindow> waitForNewWindow(const std::set<unsigned long>& before,
                                                           int ms = kPatienceMs)
    {
        return driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return !before.contains(w.id); }, ms);
    }

    // The question Quit asks, new since `before`: by its title, for a manager may put a window of
    // its own beside a new one (kwin, the border round the box that takes the pointer to resize it).
    std::optional<XTestDriver::TopWindow> waitForQuitQuestion(const std::set<unsigned long>& before)
    {
        return driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) {
                return !before.contains(w.id) && w.title == QStringLiteral("Quit Zantavox");
            },
            kPatienceMs);
    }

    QString courseFolder() const { return QDir(root_.path()).filePath(QStringLiteral("Classes/") + kCourse); }
    QString remoteIdFile() const { return QDir(courseFolder()).filePath(QStringLiteral("SessionData/RemoteID.csv")); }

    // The chart's section of the course's window settings, each line with its CR LF, whether it
    // is the file's last section or another one follows it: the order of the sections follows
    // the order of the program's first writes, which a busy computer may change.
    QByteArray storedChartPlace() const
    {
        QByteArray section = readFile(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
        section = section.mid(section.indexOf("[frmHistogram]"));
        const qsizetype next = section.indexOf("\n[", 1);
        return next < 0 ? section : section.left(next + 1);
    }

    static bool isCommandBar(const XTestDriver::TopWindow& w)
    {
        const QSize size = w.geometry.size();
        for (const polling::CommandBarGeometry& g : barLayouts()) {
            if (size == QSize(px(g.width), px(g.height)))
                return true;
        }
        return false;
    }

    static std::array<polling::CommandBarGeometry, 2> barLayouts()
    {
        const polling::CommandBarGeometry design = polling::designGeometry();
        return {polling::shrinkFormGeometry(design), polling::growFormGeometry(design)};
    }

    static polling::CommandBarGeometry commandBarLayout(QSize size)
    {
        for (const polling::CommandBarGeometry& g : barLayouts()) {
            if (size == QSize(px(g.width), px(g.height)))
                return g;
        }
        return barLayouts().front();
    }

    static QPoint centre(const QRect& r)
    {
        return QPoint(px(r.left() + r.width() / 2), px(r.top() + r.height() / 2));
    }

    static QPoint centre(const polling::TwipsRect& r)
    {
        return QPoint(px(r.left + r.width / 2), px(r.top + r.height / 2));
    }

    // Loan/Register Clickers from the bar's menu, then the ID typed, the student picked from
    // the list with the arrow keys (the n-th of the roster) and the term or the loan chosen.
    void bindInDialog(const XTestDriver::TopWindow& bar, const polling::CommandBarGeometry& layout, const QString& id,
                      int student, bool forTerm)
    {
        std::optional<XTestDriver::TopWindow> dialog = openRemoteIdDialog(bar, layout);
        ASSERT_TRUE(dialog.has_value());
        driver_.focus(*dialog);
        driver_.type(id);
        driver_.key("Tab");
        for (int i = 0; i < student; ++i)
            driver_.key("Down");
        driver_.key("Tab");
        if (forTerm)
            driver_.key("Down");
        shot(QStringLiteral("06-remote-id-") + id);
        driver_.click(*dialog, QPoint(px(75 + 1500 / 2), px(kDialogButtonTop + kDialogButtonHeight / 2)));
        ASSERT_TRUE(driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == dialog->id; }, kPatienceMs));
    }

    std::optional<XTestDriver::TopWindow> openRemoteIdDialog(const XTestDriver::TopWindow& bar,
                                                            const polling::CommandBarGeometry& layout)
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(bar, centre(layout.loan));
        // Its choice is clicked once the menu stands still: a busy manager frames or moves it a
        // while after it shows, and a click meanwhile is lost.
        std::optional<XTestDriver::TopWindow> menu = driver_.waitForFramed(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.program == QStringLiteral("zantavox"); },
            kPatienceMs);
        if (!menu)
            return std::nullopt;
        shot(QStringLiteral("05-menu"));
        // Loan/Register Clickers, the menu's first choice.
        driver_.click(*menu, QPoint(1 + px(-15 + 3375 / 2), 1 + px(60 + 420 / 2)));
        return driver_.waitForSize(QSize(px(kDialogWidth), px(kDialogHeight)), kPatienceMs);
    }

    // The receiver's statistics lines in the course's debug logs: one more after each stop.
    int statisticsLines() const
    {
        int count = 0;
        const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
        for (const QString& name : data.entryList({QStringLiteral("L*.log")}, QDir::Files))
            count += static_cast<int>(readFile(data.filePath(name)).count("Question Statistics"));
        return count;
    }

    // A stop is over once the receiver's statistics are logged and the receiver tick has had
    // its closing wait (100 ms); a START before would be taken as one more stop.
    void waitUntilStopped(int statisticsBefore)
    {
        ASSERT_TRUE(waitForFile([&] { return statisticsLines() > statisticsBefore; }));
        XTestDriver::pause(1000);
    }

    // The final-vote wait after a stop is over once the bar hides its clock and count and takes one
    // of its two layouts again: through the poll and the wait it stands as tall as its clock.
    // The bar as it then stands.
    std::optional<XTestDriver::TopWindow> waitUntilFinalVoteWaitEnds(unsigned long barId)
    {
        return driver_.waitForWindow(
            [barId](const XTestDriver::TopWindow& w) { return w.id == barId && isCommandBar(w); }, kPatienceMs);
    }

    // Add Course from the course list by its keys: Physics, 101, A and Enter; true once the
    // dialog has gone.
    bool addCourseByKeys(const XTestDriver::TopWindow& list)
    {
        driver_.focus(list);
        driver_.key("a", true);
        auto add = driver_.waitForTitle(QStringLiteral("Add Course"), kPatienceMs);
        if (!add)
            return false;
        driver_.focus(*add);
        driver_.type(QStringLiteral("Physics"));
        driver_.key("Tab");
        driver_.type(QStringLiteral("101"));
        driver_.key("Tab");
        driver_.type(QStringLiteral("A"));
        shot(QStringLiteral("01-add-course"));
        driver_.key("Return");
        return driver_.waitUntilGone([](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Add Course"); },
                                     kPatienceMs);
    }

    [[nodiscard]] RollCallPicture rollCallPicture(const XTestDriver::TopWindow& rollCall,
                                                  const polling::RollCallLayout& layout) const
    {
        return RollCallPicture(driver_.grab(), rollCall.geometry.topLeft(), layout, kDpi);
    }

    // A student without a remote picks the row with her name, as the screen asks: once a letter
    // box stands beside it, high enough in the band, the new remote presses the letters in an
    // order that gives every row's first letter and then its confirming one, with D (which a
    // registered remote would take as the start of a clear) never after a confirming letter.
    // The student then watches her row: the registration was taken once her remote's ID stands
    // in front of her name and no confirming letter waits beside it. Within a turn only a press
    // the receiver refused is pressed again (pressAllTaken); a row that leaves the band without
    // the registration (on a busy computer its presses can be read after its letters moved on)
    // comes back at its next turn and is tried again. True once taken.
    bool registerInRollCall(const XTestDriver::TopWindow& rollCall, const polling::RollCallLayout& layout,
                            qint32 newRemote, int ms)
    {
        // The band is 2050 twips high; a row moves through it in 4 s at the nominal speed.
        constexpr int kEnoughBandLeft = 1000;
        // The remote's ID and " = " take far more than this in front of the name.
        constexpr int kIdTwips = 600;
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const RollCallPicture seen = rollCallPicture(rollCall, layout);
            const std::optional<int> top = seen.firstLetterBoxTop();
            std::optional<RollCallPicture::NameRow> row;
            if (top && *top <= seen.bandBottom() - px(kEnoughBandLeft))
                row = seen.nameRowFrom(*top);
            if (!row) {
                XTestDriver::pause(50);
                continue;
            }
            const int nameLeft = row->left;
            if (!pressAllTaken(newRemote, "BDACEB"))
                return false; // the receiver kept refusing or said nothing
            for (;;) {
                const RollCallPicture picture = rollCallPicture(rollCall, layout);
                // The row moves down only; its text is the first one from where it last stood.
                const std::optional<RollCallPicture::NameRow> now = picture.nameRowFrom(row->top - px(120));
                if (!now)
                    break;
                row = now;
                if (row->left < nameLeft - px(kIdTwips) && !picture.confirmBoxBeside(row->top))
                    return true;
                if (row->top > picture.bandBottom() + px(2 * layout.rowHeight))
                    break; // out of the band without it, its presses read too late: its next turn
                if (deadline.hasExpired())
                    return false;
                XTestDriver::pause(20);
            }
        }
        return false;
    }

    // A press as the simulator tells it: false when the receiver did not take it.
    bool pressTaken(qint32 id, char key)
    {
        const qsizetype from = simOutput_.size();
        press(id, key);
        const QRegularExpression told(QStringLiteral("^press %1 %2([^\\n]*)\\n").arg(remote(id)).arg(QChar::fromLatin1(key)),
                                      QRegularExpression::MultilineOption);
        if (!simSaysMatching(told, from))
            return false;
        return !told.match(QString::fromLatin1(simOutput_.mid(from))).captured(1).contains(QStringLiteral("not taken"));
    }

    // The keys in turn, as a student presses them: a key the receiver refused (its voting was
    // off, as while the program resets it) is pressed again once voting is on again, and only
    // that key; a key the receiver took is never pressed again. False when the receiver keeps
    // refusing or says nothing.
    bool pressAllTaken(qint32 id, const char* keys)
    {
        for (const char* key = keys; *key != '\0'; ++key) {
            for (int refused = 0;; ++refused) {
                if (refused == 5)
                    return false;
                const qsizetype from = simOutput_.size();
                if (pressTaken(id, *key))
                    break;
                const qsizetype refusal = simOutput_.indexOf("not taken", from);
                if (refusal < 0 || !simSays("voting on", refusal))
                    return false;
            }
        }
        return true;
    }

    // A registered remote clears its student with D D, as a student does: D, then D again once
    // the screen asks for it and the program's short guard has passed. True once the screen says
    // the registration was cleared.
    bool clearInRollCall(const XTestDriver::TopWindow& rollCall, const polling::RollCallLayout& layout,
                         qint32 registeredRemote, int ms)
    {
        const int before = rollCallPicture(rollCall, layout).clearInstructionWidth();
        const auto instructionChanged = [&](int percentAtMost, int ms) {
            return waitForFile(
                [&] { return rollCallPicture(rollCall, layout).clearInstructionWidth() * 100 <= before * percentAtMost; },
                ms);
        };
        if (!pressAllTaken(registeredRemote, "D"))
            return false;
        // "Press D again to confirm clearing remote." takes the instruction's place; "Remote
        // Registration Cleared" is shorter than both.
        if (!waitForFile([&] { return std::abs(rollCallPicture(rollCall, layout).clearInstructionWidth() - before) > 2; },
                         ms))
            return false;
        XTestDriver::pause(static_cast<int>(polling::RollCall::kClearGuardMs) + 100);
        if (!pressAllTaken(registeredRemote, "D"))
            return false;
        return instructionChanged(85, ms);
    }

    // The list takes the focus with its window; Home and Space select its first course.
    void selectFirstCourse(const XTestDriver::TopWindow& list)
    {
        driver_.focus(list);
        driver_.key("Home");
        // Space selects the current item, which a refreshed list shows without selecting.
        driver_.key("space");
    }

    // From a new start to the command bar of the only course: the course list's Choose, then
    // Start Session in the middle of the welcome window.
    std::optional<XTestDriver::TopWindow> openBar()
    {
        auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
        if (!list)
            return std::nullopt;
        driver_.focus(*list);
        driver_.key("Down");
        driver_.key("c", true);
        return startSessionFromWelcome();
    }

    static bool isWelcomeWindow(const XTestDriver::TopWindow& w)
    {
        return w.title.startsWith(QStringLiteral("Zantavox - v"));
    }

    // Once a course is chosen: Start Session in the middle of the welcome window, then the bar.
    std::optional<XTestDriver::TopWindow> startSessionFromWelcome()
    {
        if (!driver_.waitForWindow(isWelcomeWindow, kPatienceMs))
            return std::nullopt;
        // A window manager frames and places a new window a moment after it shows.
        XTestDriver::pause(500);
        auto welcome = driver_.waitForWindow(isWelcomeWindow, kPatienceMs);
        if (!welcome)
            return std::nullopt;
        driver_.click(*welcome, welcome->geometry.center() - welcome->geometry.topLeft());
        if (!driver_.waitUntilGone(isWelcomeWindow, kPatienceMs))
            return std::nullopt;
        return driver_.waitForWindow(isCommandBar, kPatienceMs);
    }

    // The build's program, or a copy of it in a folder of its own with its own Resources.
    QString programPath_ = QStringLiteral(ZV_POLLING_PROGRAM);
    QTemporaryDir root_;
    QTemporaryDir home_;
    QString shots_;
    XTestDriver driver_;
    QProcess sim_;
    QProcess program_;
    // A second copy of the program on the same data root, for the tests that start one.
    QProcess secondCopy_;
    QByteArray simOutput_;
};


} // namespace zantavoxprocess
