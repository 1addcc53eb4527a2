// The registration sync of the real program, on a real display, against a registration site on
// loopback that takes the look-up of one remote and never answers: Cancel, clicked while the
// window waits on the site, closes the window at once, the program answers at once again, and
// nothing of the run is saved.
#include "tests/gradebook/program/MarkolinProcessFixture.h"

#include "tests/support/FakeRegistrationSite.h"

#include <QFile>

#include <algorithm>

namespace {

using namespace markolinprocess;

const QString kAnnRemote = QStringLiteral("00AAAA01");
const QString kBenRemote = QStringLiteral("00BBBB02");

// frmWebSync at 96 DPI: 9000 by 5640 twips, Continue at 6465, 4695 and Cancel at 7500, 4680,
// both 915 by 405.
const QSize kSyncWindowSize(px(9000), px(5640));
const QPoint kContinue(px(6465 + 915 / 2), px(4695 + 405 / 2));
const QPoint kCancel(px(7500 + 915 / 2), px(4680 + 405 / 2));

class MarkolinWebSyncJourney : public MarkolinProcessTest {
protected:
    void SetUp() override
    {
        MarkolinProcessTest::SetUp();
        ASSERT_TRUE(site_.isListening());
        // The program reads the site's address from the Resources beside it: it runs from a
        // folder of its own, a link to the build's program where the file system allows one.
        runFromFolderOfItsOwn("[AppSettings]\r\nRegistrationServiceHost=" + site_.host().toLatin1() + "\r\n");
        if (HasFatalFailure())
            return;

        // A session with two remotes nobody registered in the course: Ann Abbot registered the
        // first on the web (a sure match, bound by itself); the site never answers about the second.
        QByteArray log = readFile(coursePath(QStringLiteral("SessionData/L1009010900.csv")));
        ASSERT_TRUE(log.contains("#1A2B3C,\"S001\"") && log.contains("#2B3C4D,\"S002\""));
        log.replace("#1A2B3C,\"S001\"", "#AAAA01,\"\"");
        log.replace("#2B3C4D,\"S002\"", "#BBBB02,\"\"");
        QFile extra(coursePath(QStringLiteral("SessionData/L1009040900.csv")));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
        extra.write(log);
        extra.close();
        site_.scriptRegistered(kAnnRemote, QStringLiteral("x\t") + kAnnRemote + QStringLiteral("\tAnn\tAbbot\tS001\r\n"));
        site_.holdRegistered(kBenRemote);
    }

    // Synchronize Student Web Registrations, then the sync window once it stands on the screen
    // (another than `before`).
    std::optional<XTestDriver::TopWindow> openSyncWindow(const XTestDriver::TopWindow& main, unsigned long before = 0)
    {
        const gradebook::MainWindowLayout& layout = gradebook::mainWindowLayout(gradebook::MainLayout::Normal);
        driver_.click(main, centre(layout.syncButton));
        return driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) { return w.id != before && w.geometry.size() == kSyncWindowSize; },
            kPatienceMs);
    }

    bool siteAsked(const QString& remote) const
    {
        const QList<testsupport::FakeRegistrationSite::Request> requests = site_.requests();
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&remote](const auto& request) { return request.query == remote.toLatin1(); });
    }

    bool gone(const XTestDriver::TopWindow& window)
    {
        return driver_.waitUntilGone([&](const XTestDriver::TopWindow& w) { return w.id == window.id; }, kPatienceMs);
    }

    testsupport::FakeRegistrationSite site_;
};

TEST_F(MarkolinWebSyncJourney, CancelWhileTheSiteIsSilentClosesTheSyncAtOnceAndSavesNothing)
{
    const QByteArray registrations = readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv")));
    startProgram();
    openCourseFromChooser();
    auto main = waitForMainWindow();
    ASSERT_TRUE(main.has_value());
    auto sync = openSyncWindow(*main);
    ASSERT_TRUE(sync.has_value());

    driver_.click(*sync, kContinue);
    // What the program sends: the look-up of Ben's remote, which the site holds.
    const QDeadlineTimer patience(kPatienceMs);
    while (!siteAsked(kBenRemote) && !patience.hasExpired())
        XTestDriver::pause(20);
    ASSERT_TRUE(siteAsked(kBenRemote)) << "asked: " << site_.requestCount();

    driver_.click(*sync, kCancel);
    EXPECT_TRUE(gone(*sync)) << "Cancel closes the window while the site is silent";
    // The program answers again at once: the sync opens anew, and its Cancel closes it.
    auto again = openSyncWindow(*main, sync->id);
    ASSERT_TRUE(again.has_value()) << "the program waits on the site no longer";
    driver_.click(*again, kCancel);
    EXPECT_TRUE(gone(*again));

    EXPECT_EQ(site_.requestCount(), 2);
    EXPECT_EQ(readFile(coursePath(QStringLiteral("SessionData/RemoteID.csv"))), registrations);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

} // namespace
