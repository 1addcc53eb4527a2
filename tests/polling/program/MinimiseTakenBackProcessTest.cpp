// The polling program's windows under a window manager that draws a minimise button on every
// frame: a window without a minimise box of its own that the manager minimises anyway comes back,
// where the program still waits on it. One row per window, opened as the teacher opens it; the
// window's state is read from the X server.
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include "polling/session_window/MinimisedBar.h"

#include <algorithm>

namespace {

using namespace zantavoxprocess;

enum class Opening {
    WelcomeWindow,
    CommandBar,
    QuitQuestion,
    PopupMenu,
    FrequencyWarningAfterStart,
    QuestionWindowAfterStart,
    QuestionOnTheFly,
    RemoteIdDialog,
    RollCall,
    SettingsWindow,
    AnswerStrip,
    FinalVoteNotice,
    WebVotingSetup,
    AddCourse,
    EditCourse,
    DeleteCourseQuestion,
    HostCourseJoin,
    WebCourseList,
    InstructorRegistrationWord,
    MinimisedBar,
    PollingSessionTab,
    ScoringTab,
    RegistrationExportTab
};

// The course's remotes on another frequency than the usual one: START warns of it.
const QByteArray kOtherFrequency = "\"FREQUENCY1\",\"B\",\"\"\r\n\"FREQUENCY2\",\"B\",\"\"\r\n";
// START asks for the question's title and answer first.
const QByteArray kQuestionBox = "\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n";
// The course list offers Join a Host Course.
const QByteArray kRemoteOption = "[RemoteBase]\r\nShowRemoteOption=TRUE\r\n";

const QString kInstructorEmail = QStringLiteral("ada@example.edu");
const QString kInstructorPassword = QStringLiteral("s3cret");

struct MinimiseRow {
    const char* name;
    Opening opening;
};

// The questions that the program asks while the bar stands on top of every window.
bool isQuestionOverTheBar(Opening opening)
{
    return opening == Opening::QuitQuestion || opening == Opening::FrequencyWarningAfterStart
           || opening == Opening::QuestionWindowAfterStart || opening == Opening::RemoteIdDialog;
}

// The windows kept above every other window, which no manager manages.
bool isKeptAboveAll(Opening opening)
{
    return opening == Opening::CommandBar || opening == Opening::FinalVoteNotice;
}

// The windows the program waits on: back from a minimise, they take the keyboard back.
bool isModal(Opening opening)
{
    switch (opening) {
    case Opening::WelcomeWindow:
    case Opening::QuitQuestion:
    case Opening::FrequencyWarningAfterStart:
    case Opening::QuestionWindowAfterStart:
    case Opening::RemoteIdDialog:
    case Opening::RollCall:
    case Opening::WebVotingSetup:
    case Opening::AddCourse:
    case Opening::EditCourse:
    case Opening::DeleteCourseQuestion:
    case Opening::HostCourseJoin:
    case Opening::WebCourseList:
    case Opening::InstructorRegistrationWord:
    case Opening::MinimisedBar:
        return true;
    default:
        return false;
    }
}

class MinimiseTakenBack : public WindowsOnTopTest, public ::testing::WithParamInterface<MinimiseRow> {
protected:
    // The course list, the course's folder made first; nothing is chosen yet.
    std::optional<XTestDriver::TopWindow> openCourseList()
    {
        if (!QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse))
            return std::nullopt;
        startSimulatedClass(1);
        startProgram();
        return driver_.waitForTitle(QStringLiteral("Welcome to Zantavox"), kPatienceMs);
    }

    // The web link installed beside the program copy: the course list's Join a Host Course is
    // enabled. It is never started by these rows.
    void installWebLink()
    {
        QFile link(QDir(programFolder_.path()).filePath(QStringLiteral("wexlink")));
        ASSERT_TRUE(link.open(QIODevice::WriteOnly));
        link.write("#!/bin/sh\nexit 0\n");
        link.close();
        ASSERT_TRUE(link.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Another tab of the settings from the bar's menu: from the General tab's first box,
    // Shift+Tab goes back over the tab buttons from the last one (Scoring, Polling Session,
    // Registration and Export), and Space presses the one reached.
    std::optional<XTestDriver::TopWindow> openSettingsTab(int tabButtonsBack)
    {
        const std::optional<XTestDriver::TopWindow> general = chooseFromMenu({-45, 1080, 3420, 450});
        if (!general || !driver_.takeFirstFocus(*general, kPatienceMs))
            return std::nullopt;
        for (int back = 0; back < tabButtonsBack; ++back)
            driver_.key("Tab", false, true);
        driver_.key("space");
        const unsigned long generalId = general->id;
        return driver_.waitForWindow(
            [generalId](const XTestDriver::TopWindow& w) {
                return w.id != generalId && w.title == QStringLiteral("Settings And Preferences");
            },
            kPatienceMs);
    }
};

// The window opened as the teacher opens it, then minimised through the manager as its frame's
// button would: it is on the screen again, where the program still waits on it.
TEST_P(MinimiseTakenBack, TheWindowComesBack)
{
    const Opening opening = GetParam().opening;
    std::optional<XTestDriver::TopWindow> window;
    std::optional<XTestDriver::TopWindow> courseList;
    switch (opening) {
    case Opening::WelcomeWindow:
    case Opening::AddCourse:
    case Opening::EditCourse:
    case Opening::DeleteCourseQuestion:
        courseList = openCourseList();
        break;
    case Opening::HostCourseJoin:
        runWithWebService(kRemoteOption);
        if (HasFatalFailure())
            return;
        installWebLink();
        if (HasFatalFailure())
            return;
        courseList = openCourseList();
        break;
    case Opening::FinalVoteNotice:
    case Opening::WebVotingSetup:
    case Opening::WebCourseList:
    case Opening::InstructorRegistrationWord:
        runWithWebService();
        if (HasFatalFailure())
            return;
        if (opening == Opening::WebCourseList)
            storeInstructorAccount(kInstructorEmail, kInstructorPassword);
        if (HasFatalFailure())
            return;
        [[fallthrough]];
    default:
        openBarOfCourse(opening == Opening::FrequencyWarningAfterStart ? kOtherFrequency
                        : opening == Opening::QuestionWindowAfterStart ? kQuestionBox
                        : opening == Opening::FinalVoteNotice          ? kWebVoting
                                                                       : QByteArray());
        break;
    }
    if (HasFatalFailure())
        return;
    if (courseList) {
        // The list's first course is selected as it opens.
        courseList = framed(*courseList);
        ASSERT_TRUE(courseList.has_value()) << driver_.describeWindows().toStdString();
        driver_.focus(*courseList);
    }
    const std::set<unsigned long> before = windowIds();
    switch (opening) {
    case Opening::WelcomeWindow:
        // The course chosen from the list: the welcome window, before the bar.
        ASSERT_TRUE(courseList.has_value());
        driver_.key("Down");
        driver_.key("c", true);
        window = driver_.waitForWindow(isWelcomeWindow, kPatienceMs);
        break;
    case Opening::AddCourse:
        ASSERT_TRUE(courseList.has_value());
        driver_.key("a", true);
        window = driver_.waitForTitle(QStringLiteral("Add Course"), kPatienceMs);
        break;
    case Opening::EditCourse:
        ASSERT_TRUE(courseList.has_value());
        driver_.key("i", true);
        window = driver_.waitForTitle(QStringLiteral("Edit Course"), kPatienceMs);
        break;
    case Opening::DeleteCourseQuestion:
        ASSERT_TRUE(courseList.has_value());
        driver_.key("d", true);
        window = waitForNewWindow(before);
        break;
    case Opening::HostCourseJoin:
        ASSERT_TRUE(courseList.has_value());
        driver_.key("j", true);
        window = driver_.waitForTitle(QStringLiteral("Join a host course"), kPatienceMs);
        break;
    case Opening::QuitQuestion:
        driver_.click(*bar_, centre(layout_.quit));
        window = waitForNewWindow(before);
        break;
    case Opening::CommandBar:
        window = bar_;
        break;
    case Opening::PopupMenu:
        driver_.click(*bar_, centre(layout_.loan));
        window = waitForNewWindow(before);
        break;
    case Opening::QuestionWindowAfterStart:
        driver_.click(*bar_, centre(layout_.start));
        window = waitForNewWindow(before);
        break;
    case Opening::FrequencyWarningAfterStart:
        driver_.click(*bar_, centre(layout_.start));
        window = driver_.waitForTitle(QStringLiteral("Clicker Frequency Warning"), kPatienceMs);
        break;
    case Opening::QuestionOnTheFly:
        window = chooseFromMenu({-30, 540, 3390, 495});
        break;
    case Opening::RemoteIdDialog:
        window = openRemoteIdDialog(*bar_, layout_);
        break;
    case Opening::RollCall:
        window = openRollCall();
        break;
    case Opening::SettingsWindow:
        window = chooseFromMenu({-45, 1080, 3420, 450});
        break;
    case Opening::AnswerStrip:
        openChart();
        if (HasFatalFailure())
            return;
        window = openAnswerStrip();
        break;
    case Opening::FinalVoteNotice:
        window = showFinalVoteNotice();
        break;
    case Opening::WebVotingSetup:
        window = openWebVotingSetup();
        break;
    case Opening::WebCourseList: {
        // The set-up window's Edit.
        std::optional<XTestDriver::TopWindow> setup = openWebVotingSetup();
        ASSERT_TRUE(setup.has_value()) << driver_.describeWindows().toStdString();
        setup = framed(*setup);
        ASSERT_TRUE(setup.has_value()) << driver_.describeWindows().toStdString();
        driver_.focus(*setup);
        driver_.key("e", true);
        window = driver_.waitForTitle(QStringLiteral("Edit course list"), kPatienceMs);
        // The list was asked of the service with the stored account.
        EXPECT_TRUE(std::ranges::any_of(service_->requests(), [](const testsupport::FakeRequest& request) {
            return request.function == QStringLiteral("courselist") && request.fields.value(0) == kInstructorEmail;
        }));
        break;
    }
    case Opening::InstructorRegistrationWord: {
        // Submit with the set-up's form empty: its word on what is missing, over the set-up.
        std::optional<XTestDriver::TopWindow> setup = openWebVotingSetup();
        ASSERT_TRUE(setup.has_value()) << driver_.describeWindows().toStdString();
        setup = framed(*setup);
        ASSERT_TRUE(setup.has_value()) << driver_.describeWindows().toStdString();
        driver_.focus(*setup);
        const std::set<unsigned long> withSetup = windowIds();
        driver_.key("s", true);
        window = waitForNewWindow(withSetup);
        break;
    }
    case Opening::MinimisedBar:
        // No chart is up: the bar's minimise button goes straight to the small window.
        driver_.click(*bar_, centre(layout_.minimise));
        window = driver_.waitForSize(QSize(px(polling::MinimisedBar::kWidth), px(polling::MinimisedBar::kHeight)),
                                     kPatienceMs);
        break;
    case Opening::PollingSessionTab:
        window = openSettingsTab(2);
        break;
    case Opening::ScoringTab:
        window = openSettingsTab(1);
        break;
    case Opening::RegistrationExportTab:
        window = openSettingsTab(3);
        break;
    }
    ASSERT_TRUE(window.has_value()) << driver_.describeWindows().toStdString();
    window = framed(*window);
    ASSERT_TRUE(window.has_value()) << driver_.describeWindows().toStdString();
    // A window the program waits on is minimised once it has the keyboard, as it is to come back.
    if (isModal(opening))
        ASSERT_TRUE(driver_.takeFirstFocus(*window, kPatienceMs)) << window->title.toStdString();
    shot(QStringLiteral("minimise-%1-opened").arg(QString::fromLatin1(GetParam().name)));
    const XTestDriver::AfterMinimise after = driver_.minimiseAndFollow(*window, kPatienceMs);
    shot(QStringLiteral("minimise-taken-back"));
    if (isKeptAboveAll(opening)) {
        // No manager manages the bar and the notice under it: none minimises them.
        EXPECT_EQ(after, XTestDriver::AfterMinimise::NeverMinimised) << window->title.toStdString();
    } else {
        EXPECT_NE(after, XTestDriver::AfterMinimise::NeverMinimised) << "the manager took the minimise";
        EXPECT_EQ(after, XTestDriver::AfterMinimise::CameBack) << window->title.toStdString() << " stays hidden\n"
                                                               << driver_.describeWindows().toStdString();
    }
    // The notice goes by itself at the end of its wait, which a minimise never took it from.
    if (opening != Opening::FinalVoteNotice)
        EXPECT_TRUE(driver_.isViewable(*window));
    // A question asked over the bar comes back above it where they meet, where it can be answered.
    if (isQuestionOverTheBar(opening)) {
        const unsigned long barId = bar_->id;
        const auto barCovers = [&] {
            const std::optional<XTestDriver::TopWindow> question =
                driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == window->id; }, kPatienceMs);
            const std::optional<XTestDriver::TopWindow> bar =
                driver_.waitForWindow([barId](const XTestDriver::TopWindow& w) { return w.id == barId; }, kPatienceMs);
            return question && bar && bar->frame.intersects(question->frame) &&
                   driver_.stackPlace(barId) > driver_.stackPlace(question->id);
        };
        const QDeadlineTimer deadline(kPatienceMs);
        while (barCovers() && !deadline.hasExpired())
            XTestDriver::pause(50);
        EXPECT_FALSE(barCovers()) << window->title.toStdString() << " came back beneath the bar\n"
                                  << driver_.describeWindows().toStdString();
    }
    if (isModal(opening)) {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!driver_.hasFocus(*window) && !deadline.hasExpired())
            XTestDriver::pause(50);
        EXPECT_TRUE(driver_.hasFocus(*window)) << window->title.toStdString() << " came back without the keyboard";
    }
    EXPECT_EQ(program_.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    NoMinimiseBox, MinimiseTakenBack,
    ::testing::Values(MinimiseRow{"WelcomeWindow", Opening::WelcomeWindow}, MinimiseRow{"CommandBar", Opening::CommandBar},
                      MinimiseRow{"QuitQuestion", Opening::QuitQuestion}, MinimiseRow{"PopupMenu", Opening::PopupMenu},
                      MinimiseRow{"FrequencyWarningAfterStart", Opening::FrequencyWarningAfterStart},
                      MinimiseRow{"QuestionWindowAfterStart", Opening::QuestionWindowAfterStart},
                      MinimiseRow{"QuestionOnTheFly", Opening::QuestionOnTheFly},
                      MinimiseRow{"RemoteIdDialog", Opening::RemoteIdDialog}, MinimiseRow{"RollCall", Opening::RollCall},
                      MinimiseRow{"SettingsWindow", Opening::SettingsWindow}, MinimiseRow{"AnswerStrip", Opening::AnswerStrip},
                      MinimiseRow{"FinalVoteNotice", Opening::FinalVoteNotice},
                      MinimiseRow{"WebVotingSetup", Opening::WebVotingSetup}, MinimiseRow{"AddCourse", Opening::AddCourse},
                      MinimiseRow{"EditCourse", Opening::EditCourse},
                      MinimiseRow{"DeleteCourseQuestion", Opening::DeleteCourseQuestion},
                      MinimiseRow{"HostCourseJoin", Opening::HostCourseJoin},
                      MinimiseRow{"WebCourseList", Opening::WebCourseList},
                      MinimiseRow{"InstructorRegistrationWord", Opening::InstructorRegistrationWord},
                      MinimiseRow{"MinimisedBar", Opening::MinimisedBar},
                      MinimiseRow{"PollingSessionTab", Opening::PollingSessionTab},
                      MinimiseRow{"ScoringTab", Opening::ScoringTab},
                      MinimiseRow{"RegistrationExportTab", Opening::RegistrationExportTab}),
    [](const ::testing::TestParamInfo<MinimiseRow>& info) { return std::string(info.param.name); });

} // namespace
