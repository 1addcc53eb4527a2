// The polling program's windows under a window manager: the fixture that the journeys of the
// bar above the program's windows and of the minimises taken back share. The rows run only where
// a manager frames the windows.
#pragma once

#include "foundation/WebServiceClient.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/OpenSslDataProtection.h"
#include "tests/polling/program/ZantavoxProcessFixture.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/ProgramCopy.h"

#include <memory>

namespace zantavoxprocess {

inline bool isChart(const XTestDriver::TopWindow& w)
{
    return w.title == QStringLiteral("Zantavox Results");
}

class WindowsOnTopTest : public ZantavoxProcessTest {
protected:
    // The receiver-sim that openBarOfCourse starts: a class of one remote that answers by itself,
    // or remotes that the test presses.
    enum class Remotes { OneThatAnswers, PressedByTheTest };

    void SetUp() override
    {
        // A run with no manager on purpose (ZV_E2E_NO_WINDOW_MANAGER) is filtered to the rows
        // that the program keeps by itself, as the bar beneath another program's screen lock.
        if (!qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER") && !qEnvironmentVariableIsSet("ZV_E2E_NO_WINDOW_MANAGER"))
            GTEST_SKIP() << "the stacking, the frames and their minimise are the window manager's";
        ZantavoxProcessTest::SetUp();
    }

    // The course's bar, the course set up by the lines of its settings file given.
    void openBarOfCourse(const QByteArray& settings = {}, Remotes remotes = Remotes::OneThatAnswers)
    {
        ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse + QStringLiteral("/SessionData")));
        if (!settings.isEmpty()) {
            QFile config(QDir(courseFolder()).filePath(QStringLiteral("SessionData/Config.csv")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(settings);
        }
        if (remotes == Remotes::PressedByTheTest)
            startSimulatorTakingPresses();
        else
            startSimulatedClass(1);
        startProgram();
        bar_ = openBar();
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        layout_ = commandBarLayout(bar_->geometry.size());
    }

    // A new start's bar of the course, then its chart.
    void openBarAndChart()
    {
        openBarOfCourse();
        if (!HasFatalFailure())
            openChart();
    }

    // The window again, once the manager has framed it and it stands still: where the manager
    // left it, as a click or a minimise meets it.
    std::optional<XTestDriver::TopWindow> framed(const XTestDriver::TopWindow& window)
    {
        const unsigned long id = window.id;
        return driver_.waitForFramed([id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs);
    }

    // DISPLAY on the bar, then the chart once the manager has framed it and it stands still.
    void openChart()
    {
        driver_.click(*bar_, centre(layout_.display));
        chart_ = driver_.waitForFramed(isChart, kPatienceMs);
        ASSERT_TRUE(chart_.has_value()) << driver_.describeWindows().toStdString();
    }

    // The exit on the bar, then its box once the manager has framed it and it stands still.
    std::optional<XTestDriver::TopWindow> openTheExitBox()
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.quit));
        return driver_.waitForFramed(
            [&before](const XTestDriver::TopWindow& w) {
                return !before.contains(w.id) && w.title == QStringLiteral("Quit Zantavox");
            },
            kPatienceMs);
    }

    // The exit's box answered No by the keyboard: it goes, and the class runs on.
    void answerTheExitBoxNo(const XTestDriver::TopWindow& box)
    {
        ASSERT_TRUE(driver_.takeFirstFocus(box, kPatienceMs));
        driver_.key("Escape"); // No
        ASSERT_TRUE(driver_.waitUntilGone([id = box.id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs));
        EXPECT_EQ(program_.state(), QProcess::Running);
    }

    // Compare, opened from the chart with the keyboard (its button has the chart's focus).
    std::optional<XTestDriver::TopWindow> openCompare()
    {
        driver_.focus(*chart_);
        const std::set<unsigned long> before = windowIds();
        driver_.key("space");
        return driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return isChart(w) && !before.contains(w.id); },
                                     kPatienceMs);
    }

    // The answer strip, which the chart shows over itself once the pointer moves over its picture.
    std::optional<XTestDriver::TopWindow> openAnswerStrip()
    {
        const std::set<unsigned long> before = windowIds();
        driver_.focus(*chart_);
        const QSize strip(px(4335), px(1155));
        return driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.geometry.size() == strip; }, kPatienceMs);
    }

    // A window of the program that was not there before. A manager maps windows of its own beside
    // a new one (kwin a grip around its frame, wider than the frame and without a title).
    std::optional<XTestDriver::TopWindow> waitForNewWindowOfTheProgram(const std::set<unsigned long>& before)
    {
        return driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.program == QStringLiteral("zantavox"); },
            kPatienceMs);
    }

    // A choice of the bar's pop-up menu, by its place in twips within the menu.
    std::optional<XTestDriver::TopWindow> chooseFromMenu(const polling::TwipsRect& choice)
    {
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.loan));
        // Once the menu stands still, as in openRemoteIdDialog.
        std::optional<XTestDriver::TopWindow> menu = driver_.waitForFramed(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.program == QStringLiteral("zantavox"); },
            kPatienceMs);
        if (!menu)
            return std::nullopt;
        const std::set<unsigned long> withMenu = windowIds();
        driver_.click(*menu, QPoint(1 + px(choice.left + choice.width / 2), 1 + px(choice.top + choice.height / 2)));
        return waitForNewWindowOfTheProgram(withMenu);
    }

    // The roll call, from the remote-ID dialog's Roll Call button.
    std::optional<XTestDriver::TopWindow> openRollCall()
    {
        const std::optional<XTestDriver::TopWindow> dialog = openRemoteIdDialog(*bar_, layout_);
        if (!dialog)
            return std::nullopt;
        std::set<unsigned long> before = windowIds();
        // Not the bar coming back as the dialog goes, under a manager it stepped aside for.
        before.insert(bar_->id);
        driver_.click(*dialog, QPoint(px(1785 + 1335 / 2), px(kDialogButtonTop + kDialogButtonHeight / 2)));
        return waitForNewWindowOfTheProgram(before);
    }

    // The program run from a folder of its own whose Resources name the stand-in web service:
    // web voting is set up for the program, and a course that has it on offers its windows.
    // The settings file's further sections, when given, follow its [WebVoting].
    void runWithWebService(const QByteArray& moreSettings = {})
    {
        service_ = std::make_unique<testsupport::FakeWebService>();
        ASSERT_TRUE(service_->isListening());
        ASSERT_TRUE(programFolder_.isValid());
        programPath_ = testsupport::placeProgram(QStringLiteral(ZV_POLLING_PROGRAM), programFolder_.path(),
                                                 QStringLiteral("zantavox"));
        ASSERT_FALSE(programPath_.isEmpty());
        ASSERT_TRUE(QDir(programFolder_.path()).mkpath(QStringLiteral("Resources")));
        QFile config(QDir(programFolder_.path()).filePath(QStringLiteral("Resources/web_voting_config.ini")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[WebVoting]\r\nwsHost=" + service_->wsHost().toLatin1() + "\r\n" + moreSettings);
    }

    // The instructor's account at the stand-in service, with the course there, and the account
    // stored in the program's settings as the set-up window stores it.
    void storeInstructorAccount(const QString& email, const QString& password)
    {
        service_->addInstructor(email, password, QStringLiteral("Ada"), QStringLiteral("Byron"));
        service_->addCourse(email, kCourse);
        platform::SystemClock clock;
        platform::CurlHttp http;
        platform::OpenSslDataProtection protection(platform::OpenSslDataProtection::keyFolderIn(
            QDir(home_.path()).filePath(QStringLiteral("config"))));
        foundation::WebServiceClient store(http, clock, QDir(programFolder_.path()).filePath(QStringLiteral("Resources")));
        store.setDataProtection(&protection);
        ASSERT_TRUE(store.storeInstructorAccount(email, password));
    }

    // A poll started and stopped in a course with web voting on: the final-vote notice under
    // the bar, up for the wait.
    std::optional<XTestDriver::TopWindow> showFinalVoteNotice()
    {
        const qsizetype simSaid = simOutput_.size();
        driver_.click(*bar_, centre(layout_.start));
        if (!simSays("voting on", simSaid) || !waitForPollClock(simSaid))
            return std::nullopt;
        const unsigned long barId = bar_->id;
        const auto polling = driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
        if (!polling)
            return std::nullopt;
        const polling::CommandBarGeometry pollLayout = commandBarLayout(polling->geometry.size());
        if (!waitUntilStartButtonEnabled(*polling, pollLayout))
            return std::nullopt;
        const std::set<unsigned long> before = windowIds();
        driver_.click(*polling, centre(pollLayout.start));
        // frmMessage: 5955 by 915 twips, without a frame.
        const QSize notice(px(5955), px(915));
        return driver_.waitForWindow(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.geometry.size() == notice; }, kPatienceMs);
    }

    // The settings window from the bar's menu, then its General tab's Nimbuvo/Orbela Setup
    // button, reached with the keyboard from the course name that has the focus: past the
    // instructor's remote and its help, the checked toolbar size, Reset and its help, the checked
    // letter of each subfrequency, the checked alert and its help (a group of options is one stop).
    std::optional<XTestDriver::TopWindow> openWebVotingSetup()
    {
        const std::optional<XTestDriver::TopWindow> settings = chooseFromMenu({-45, 1080, 3420, 450});
        if (!settings || !driver_.takeFirstFocus(*settings, kPatienceMs))
            return std::nullopt;
        for (int tab = 0; tab < 10; ++tab)
            driver_.key("Tab");
        driver_.key("space");
        return driver_.waitForTitle(QStringLiteral("Nimbuvo and Orbela Setup"), kPatienceMs);
    }

    std::optional<XTestDriver::TopWindow> bar_;
    polling::CommandBarGeometry layout_;
    std::optional<XTestDriver::TopWindow> chart_;
    std::unique_ptr<testsupport::FakeWebService> service_;
    QTemporaryDir programFolder_;
};

// A course with web voting on.
inline const QByteArray kWebVoting = "\"ENABLEWEBVOTING\",\"TRUE\",\"\"\r\n";

} // namespace zantavoxprocess
