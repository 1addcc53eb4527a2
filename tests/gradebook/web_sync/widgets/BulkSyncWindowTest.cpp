/*
 * Runs the bulk synchronization window against a scripted web site and a course of 21 unregistered
 * rows, through a finished, a failed and an abandoned run. Where a run is made, exec() holds the
 * test, so the buttons are pressed from callbacks set up beforehand: one runs when the window is
 * shown, the other whenever the running sync lets events through. The second is the way to see or
 * stop a run half-way. After exec() returns, the tests compare the requests sent, the pairs
 * reported and the course data.
 */
#include "gradebook/web_sync/widgets/BulkSyncWindow.h"

#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/NamedRows.h"
#include "tests/support/RenderShots.h"
#include "tests/support/WhenShown.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/TitleBar.h"

#include <QCloseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace gradebook;

namespace {

// The request address up to the remote IDs. A reply is stored under the full address, so the IDs
// appended below must match the request in order, padding and commas.
const QString kBulkAddress = gradebooktest::SyncFixture::kHost + QStringLiteral("/registration/GetRegisteredBulk.aspx?c=");

// A course with 21 unregistered rows (three packets); the first packet's reply binds rows 1 and
// 2, the second's row 11, the third's row 21.
struct BulkWindowCourse {
    BulkWindowCourse()
    {
        // The four students share one name, so the student ID at the end of a reply record is what
        // tells them apart.
        for (int k = 1; k <= 4; ++k)
            fx.rosterStudent(QStringLiteral("S%1").arg(k), QStringLiteral("F"), QStringLiteral("L"));
        // Rows hold the remote as # and six digits, requests as eight digits and replies without
        // padding: for k = 11 these are #000011, 00000011 and 11.
        for (int k = 1; k <= 21; ++k)
            fx.studentRow(QStringLiteral("#%1").arg(k, 6, 10, QLatin1Char('0')));
        const QString first = QStringLiteral("00000001,00000002,00000003,00000004,00000005,00000006,00000007,00000008,"
                                             "00000009,00000010");
        fx.site.replies.insert(kBulkAddress + first, QStringLiteral("x,1,f,l,S1|x,2,f,l,S2\r\n"));
        const QString second = QStringLiteral("00000011,00000012,00000013,00000014,00000015,00000016,00000017,"
                                              "00000018,00000019,00000020");
        fx.site.replies.insert(kBulkAddress + second, QStringLiteral("x,11,f,l,S3"));
        fx.site.replies.insert(kBulkAddress + QStringLiteral("00000021"), QStringLiteral("x,21,f,l,S4"));
    }

    gradebooktest::SyncFixture fx;
};

TEST(BulkSyncWindow, LoadsWithEmptyLabelsAndStartAndExit)
{
    BulkWindowCourse course;
    BulkSyncWindow window(course.fx.sync);

    EXPECT_EQ(window.objectName(), QStringLiteral("frmNewWebSync"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Synchronize web registrations"));
    testsupport::expectTitleBar(window, testsupport::Bar::TitleOnly, testsupport::Border::Fixed);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(window.detailText().isEmpty());
    EXPECT_TRUE(window.counterText().isEmpty());
    EXPECT_EQ(window.startButton()->text(), QStringLiteral("&Start"));
    EXPECT_EQ(window.exitButton()->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(window.doneButton()->text(), QStringLiteral("&Done"));
    // isHidden() reads the flag of the button itself. isVisible() would be false for all three
    // here, as the window has not been shown yet.
    EXPECT_FALSE(window.startButton()->isHidden());
    EXPECT_FALSE(window.exitButton()->isHidden());
    EXPECT_TRUE(window.doneButton()->isHidden());
    window.show();
    testsupport::saveRender(window, QStringLiteral("bulksync-loaded.png"));
}

TEST(BulkSyncWindow, StartBindsEveryPacketAndDoneIsTheOnlyWayOut)
{
    BulkWindowCourse course;
    BulkSyncWindow window(course.fx.sync);
    bool runningShown = false;
    // Called whenever the sync lets events through during the run. The flag keeps the checks to
    // the first call at 2 Of 3, since the same counter can be on show in several calls.
    course.fx.clock.onProcessEvents([&] {
        if (!runningShown && window.counterText() == QStringLiteral("2 Of 3")) {
            runningShown = true;
            EXPECT_FALSE(window.startButton()->isEnabled());
            testsupport::saveRender(window, QStringLiteral("bulksync-running.png"));
        }
    });
    bool finishedShown = false;
    // Runs inside exec(). The click on Start returns after the whole run, so the lines after it
    // already see the finished window.
    testsupport::WhenShown<BulkSyncWindow> act(QStringLiteral("frmNewWebSync"), [&](BulkSyncWindow& shown) {
        testsupport::click(shown.startButton());
        finishedShown = shown.startButton()->isHidden() && shown.exitButton()->isHidden() &&
                        !shown.doneButton()->isHidden();
        // 4 is the sum over the packets: 2 from the first, 1 from the second and 1 from the third.
        EXPECT_EQ(shown.detailText(), QStringLiteral("4 students were successfully updated. Select the eye glass icon "
                                                     "(at the top of the first column) to view any remaining "
                                                     "unregistered students."));
        EXPECT_TRUE(shown.counterText().isEmpty());
        QCloseEvent close;
        QApplication::sendEvent(&shown, &close);
        EXPECT_TRUE(shown.isVisible());
        testsupport::saveRender(shown, QStringLiteral("bulksync-done.png"));
        testsupport::click(shown.doneButton());
    });

    window.exec();

    EXPECT_TRUE(act.done());
    EXPECT_TRUE(runningShown);
    EXPECT_TRUE(finishedShown);
    EXPECT_FALSE(window.cancelled());
    EXPECT_EQ(course.fx.site.urls.size(), 3);
    // The pairs come in row order and hold the remote as the row does, but without its # sign.
    const std::vector<RegistrationPair> pairs{{QStringLiteral("S1"), QStringLiteral("000001")},
                                              {QStringLiteral("S2"), QStringLiteral("000002")},
                                              {QStringLiteral("S3"), QStringLiteral("000011")},
                                              {QStringLiteral("S4"), QStringLiteral("000021")}};
    EXPECT_EQ(window.newPairs(), pairs);
    EXPECT_EQ(course.fx.data.row(11).id, QStringLiteral("S3"));
    EXPECT_GT(course.fx.clock.pumps(), 0);
}

TEST(BulkSyncWindow, ADeadSiteEndsTheRunWithTheUnansweredCount)
{
    BulkWindowCourse course;
    // A failing request does not stop the run: all three packets are still asked for, which gives
    // the 3 in the text, and the run counts as finished, not as cancelled.
    course.fx.site.failAll = true;
    BulkSyncWindow window(course.fx.sync);
    testsupport::WhenShown<BulkSyncWindow> act(QStringLiteral("frmNewWebSync"), [&](BulkSyncWindow& shown) {
        testsupport::click(shown.startButton());
        EXPECT_EQ(shown.detailText(),
                  QStringLiteral("No matching students found in web registrations, Please click on the eye glass "
                                 "button to view still un-registered students (if any). 3 look-ups got no answer."));
        testsupport::saveRender(shown, QStringLiteral("bulksync-site-down.png"));
        testsupport::click(shown.doneButton());
    });

    window.exec();

    EXPECT_TRUE(act.done());
    EXPECT_FALSE(window.cancelled());
    EXPECT_EQ(course.fx.site.urls.size(), 3);
    EXPECT_TRUE(window.newPairs().empty());
}

struct ExitCase {
    const char* name;
    QString detail;  // Exit is pressed when this step with this counter shows
    QString counter; // (blank detail: before Start)
    // Requests sent by the time Exit is pressed; a run that went on after it would exceed this
    // number.
    int requests;
};

class ExitCases : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCases, ExitStopsTheRunAndTakesEveryBindingBack)
{
    BulkWindowCourse course;
    const CourseData before = course.fx.data;
    BulkSyncWindow window(course.fx.sync);
    const ExitCase& exitAt = GetParam();
    bool pressed = false;
    course.fx.clock.onProcessEvents([&] {
        if (!pressed && !exitAt.detail.isEmpty() && window.detailText() == exitAt.detail &&
            window.counterText() == exitAt.counter) {
            // Set before the click, so that a call of this hook from within the click cannot press
            // Exit a second time.
            pressed = true;
            testsupport::click(window.exitButton());
        }
    });
    testsupport::WhenShown<BulkSyncWindow> act(QStringLiteral("frmNewWebSync"), [&](BulkSyncWindow& shown) {
        // Without a run the hook above has nothing to react to, so Exit is pressed here; in the
        // other cases Start begins the run and the hook ends it.
        if (exitAt.detail.isEmpty())
            testsupport::click(shown.exitButton());
        else
            testsupport::click(shown.startButton());
    });

    window.exec();

    EXPECT_TRUE(act.done());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.cancelled());
    EXPECT_EQ(course.fx.site.urls.size(), exitAt.requests);
    EXPECT_TRUE(window.newPairs().empty());
    EXPECT_EQ(course.fx.registrations.registrationCount(), 0);
    EXPECT_TRUE(course.fx.data.studentTable == before.studentTable);
}

// 2 Of 3 is shown before the second request goes out, hence 1 request. By the binding step at 3 Of
// 3 all three packets have been asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitCases,
    ::testing::Values(ExitCase{"BeforeStart", QString(), QString(), 0},
                      ExitCase{"DuringTheLookUp", BulkSync::kUploadingDataText, QStringLiteral("2 Of 3"), 1},
                      ExitCase{"DuringTheBinding", BulkSync::kSynchronizingText, QStringLiteral("3 Of 3"), 3}),
    [](const ::testing::TestParamInfo<ExitCase>& row) { return std::string(row.param.name); });

} // namespace
