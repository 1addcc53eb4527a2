// A course's life in the real zantavox process on a virtual X display, with receiver-sim as its
// receiver: driven from outside through XTest as an instructor would, with the class's remotes
// replayed by the simulator. The windows are found by title or by their fixed sizes; controls
// without a keyboard road are clicked at the places their twips layouts give at 96 DPI.
#include "foundation/RemoteId.h"
#include "platform/Screen.h"
#include "polling/session_window/CommandBarLayout.h"
#include "tests/polling/program/XTestDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <set>

namespace {

constexpr int kPatienceMs = 15000;
// The display's resolution as Qt reports it under Xvfb without an Xft.dpi setting.
constexpr int kDpi = 96;

// The remote-ID dialog (frmNewRemoteID): its size and its row of buttons, in twips.
constexpr int kDialogWidth = 4815;
constexpr int kDialogHeight = 2310;
constexpr int kDialogButtonTop = 1920;
constexpr int kDialogButtonHeight = 330;

int px(int twips)
{
    return platform::twipsToPixels(twips, kDpi);
}

constexpr qint32 kTermRemote = 0x00A001;
constexpr qint32 kLoanRemote = 0x00A002;
constexpr qint32 kFirstNewRemote = 0x00B001;
constexpr qint32 kSecondNewRemote = 0x00B002;

const QString kCourse = QStringLiteral("Physics-101-A");
const QString kRenamedCourse = QStringLiteral("Physics-102-A");

QString remote(qint32 id)
{
    return foundation::formatRemoteId(id);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitForFile(const std::function<bool()>& condition, int ms = kPatienceMs)
{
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
        ASSERT_TRUE(driver_.connected()) << "no X display with XTest: run under xvfb-run";
        ASSERT_TRUE(root_.isValid() && home_.isValid());
        shots_ = qEnvironmentVariable("ZV_E2E_SHOTS");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "windows:\n" << driver_.describeWindows().toStdString() << "\nreceiver-sim said:\n"
                      << simOutput_.constData() << "\nzantavox said:\n"
                      << program_.readAll().constData() << std::endl;
            shot(QStringLiteral("failure"));
        }
        for (QProcess* process : {&program_, &sim_}) {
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

    QString socket() const { return QDir(root_.path()).filePath(QStringLiteral("receiver")); }

    void startSimulator(const QByteArray& presses)
    {
        const QString replay = QDir(home_.path()).filePath(QStringLiteral("presses.txt"));
        QFile file(replay);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(presses);
        file.close();
        sim_.setProgram(QStringLiteral(ZV_RECEIVER_SIM));
        sim_.setArguments({socket(), QStringLiteral("--replay"), replay});
        sim_.setProcessChannelMode(QProcess::MergedChannels);
        sim_.start();
        ASSERT_TRUE(sim_.waitForStarted(kPatienceMs));
        ASSERT_TRUE(simSays("receiver-sim listening on"));
    }

    // Waits until the simulator has printed the text since the given place in its output.
    bool simSays(const QByteArray& text, qsizetype from = 0, int ms = kPatienceMs)
    {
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

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("ZANTAVOX_DATA_ROOT"), root_.path());
        environment.insert(QStringLiteral("ZANTAVOX_RECEIVER"), socket());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home_.path()).filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home_.path()).filePath(QStringLiteral("data")));
        // The X libraries trip the sanitizers' strict string checks inside themselves.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program_.setProcessEnvironment(environment);
        program_.setProgram(QStringLiteral(ZV_POLLING_PROGRAM));
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.start();
        ASSERT_TRUE(program_.waitForStarted(kPatienceMs));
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

    QString courseFolder() const { return QDir(root_.path()).filePath(QStringLiteral("Classes/") + kCourse); }
    QString remoteIdFile() const { return QDir(courseFolder()).filePath(QStringLiteral("SessionData/RemoteID.csv")); }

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
        std::optional<XTestDriver::TopWindow> menu = waitForNewWindow(before);
        if (!menu)
            return std::nullopt;
        shot(QStringLiteral("05-menu"));
        // Loan/Register Clickers, the menu's first choice.
        driver_.click(*menu, QPoint(1 + px(-15 + 3375 / 2), 1 + px(60 + 420 / 2)));
        return driver_.waitForSize(QSize(px(kDialogWidth), px(kDialogHeight)), kPatienceMs);
    }

    QTemporaryDir root_;
    QTemporaryDir home_;
    QString shots_;
    XTestDriver driver_;
    QProcess sim_;
    QProcess program_;
    QByteArray simOutput_;
};

TEST_F(ZantavoxProcessTest, ACourseIsAddedRegisteredPolledRenamedAndDeleted)
{
    startSimulator("");
    startProgram();
    const QDir classes(QDir(root_.path()).filePath(QStringLiteral("Classes")));
    const QString courseFolder = classes.filePath(kCourse);

    // (1) Add Course from the course list, by its keys.
    auto list = driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    ASSERT_TRUE(list.has_value());
    driver_.focus(*list);
    driver_.key("a", true);
    auto add = driver_.waitForTitle(QStringLiteral("Add Course"), kPatienceMs);
    ASSERT_TRUE(add.has_value());
    driver_.focus(*add);
    driver_.type(QStringLiteral("Physics"));
    driver_.key("Tab");
    driver_.type(QStringLiteral("101"));
    driver_.key("Tab");
    driver_.type(QStringLiteral("A"));
    shot(QStringLiteral("01-add-course"));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone([](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Add Course"); },
                                      kPatienceMs));
    ASSERT_TRUE(waitForFile([&] { return QFileInfo(QDir(courseFolder).filePath(QStringLiteral("Roster.txt"))).exists(); }));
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
    XTestDriver::pause(1000);
    shot(QStringLiteral("07-after-loan"));
    std::cerr << driver_.describeWindows().toStdString() << std::endl;
}

} // namespace
