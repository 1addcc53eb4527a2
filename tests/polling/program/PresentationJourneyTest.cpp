// A class polled over another program's full-screen slide show, as a teacher runs one: the
// command bar stays whole on top of the slides and takes its clicks there, the slides keep the
// keyboard whatever is clicked on the bar, so that the instructor remote's slide keys step them,
// and the chart the bar opens comes above them. The stacking and the keyboard are read from the X
// server; the run names the window manager, and CI runs these journeys under each of the managers
// of common desktops.
#include "tests/polling/program/WindowsUnderManagerFixture.h"

#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using namespace zantavoxprocess;

constexpr qint32 kInstructorRemote = 0x12AB34;
constexpr qint32 kStudentRemote = 0x00C101;
// The question dialog, in twips.
constexpr int kQuestionWidth = 3870;
constexpr int kQuestionHeight = 1335;

// When the slide show starts: before the session, as a teacher who opens the slides first, or
// once the bar is up.
enum class ShowStarts { BeforeTheSession, AfterTheBarIsUp };

struct PresentationRow {
    const char* name;
    ShowStarts starts;
};

class PresentationJourney : public WindowsOnTopTest, public ::testing::WithParamInterface<PresentationRow> {
protected:
    void TearDown() override
    {
        if (show_.state() != QProcess::NotRunning) {
            show_.write("quit\n");
            show_.closeWriteChannel();
            if (!show_.waitForFinished(kPatienceMs))
                show_.kill();
        }
        WindowsOnTopTest::TearDown();
    }

    // Another program's slide show, full screen, once the manager has given it the screen; the
    // arguments given make it another kind of window.
    void startShow(const QStringList& arguments = {})
    {
        endWithThisProcess(show_);
        show_.setProgram(QStringLiteral(ZV_FULLSCREEN_SHOW));
        show_.setArguments(arguments);
        show_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        show_.start();
        ASSERT_TRUE(show_.waitForStarted(kPatienceMs));
        ASSERT_TRUE(showSays("shown ")) << "the slide show did not come up";
        const QSize screen = driver_.grab().size();
        show_window_ = driver_.waitForWindow(
            [screen](const XTestDriver::TopWindow& w) {
                return w.title == QStringLiteral("Slide Show") && w.geometry.size() == screen;
            },
            kPatienceMs);
        ASSERT_TRUE(show_window_.has_value()) << "the manager gives the show the whole screen\n"
                                              << driver_.describeWindows().toStdString();
    }

    // The slides up and clicked, beneath the bar of a course run by the instructor remote whose
    // settings file holds these lines besides; the test presses the remotes.
    void clickedSlidesBeneathTheBar(const QByteArray& moreSettings = {})
    {
        startShow();
        if (HasFatalFailure())
            return;
        openBarOfCourse("\"INSTRUCTORREMOTE\",\"" + remote(kInstructorRemote).toLatin1() + "\",\"\"\r\n" + moreSettings,
                        Remotes::PressedByTheTest);
        if (HasFatalFailure())
            return;
        clickTheSlides();
    }

    // Waits until the show has printed the line since the given place in its output.
    bool showSays(const QByteArray& text, qsizetype from = 0)
    {
        const QDeadlineTimer deadline(kPatienceMs);
        for (;;) {
            show_.waitForReadyRead(20);
            showOutput_ += show_.readAllStandardOutput();
            if (showOutput_.indexOf(text, from) >= 0)
                return true;
            if (deadline.hasExpired())
                return false;
        }
    }

    // The teacher clicks the slides, away from the bar and the chart: the show has the keyboard.
    void clickTheSlides()
    {
        const qsizetype from = showOutput_.size();
        const QRect screen(QPoint(0, 0), driver_.grab().size());
        const auto clear = [this](QPoint p) {
            return !(bar_ && bar_->geometry.adjusted(-40, -40, 40, 40).contains(p)) &&
                   !(chart_ && chart_->frame.adjusted(-40, -40, 40, 40).contains(p));
        };
        QPoint away(screen.width() / 4, screen.height() * 3 / 4);
        for (const QPoint other : {QPoint(screen.width() * 3 / 4, screen.height() / 4),
                                   QPoint(screen.width() * 3 / 4, screen.height() * 3 / 4),
                                   QPoint(screen.width() / 4, screen.height() / 4), QPoint(8, 8),
                                   QPoint(screen.width() - 8, screen.height() - 8)}) {
            if (clear(away))
                break;
            away = other;
        }
        driver_.click(away);
        ASSERT_TRUE(showSays("press", from)) << "the click reached the slides";
        ASSERT_TRUE(waitForShowFocus()) << "the slides have the keyboard once clicked";
    }

    bool waitForShowFocus()
    {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!driver_.hasFocus(*show_window_)) {
            if (deadline.hasExpired())
                return false;
            XTestDriver::pause(50);
        }
        return true;
    }

    // The windows above the bar that cover some of it.
    [[nodiscard]] QStringList coveringTheBar() const
    {
        QStringList covering;
        bool above = false;
        const QRect bar = bar_->geometry;
        for (const XTestDriver::TopWindow& w : driver_.windows()) {
            if (w.id == bar_->id)
                above = true;
            else if (above && w.frame.intersects(bar))
                covering << QStringLiteral("'%1' %2x%3+%4+%5")
                                .arg(w.title)
                                .arg(w.frame.width())
                                .arg(w.frame.height())
                                .arg(w.frame.x())
                                .arg(w.frame.y());
        }
        return above ? covering : QStringList{QStringLiteral("the bar is not on the screen")};
    }

    // Nothing covers the bar, within the time the manager and the program take to restack.
    bool barWholeOnTop()
    {
        const QDeadlineTimer deadline(kPatienceMs);
        while (!coveringTheBar().isEmpty()) {
            if (deadline.hasExpired())
                return false;
            XTestDriver::pause(50);
        }
        return true;
    }

    // The instructor remote's slide keys, C forward and D back: each steps the slides.
    void stepTheSlidesByTheRemote()
    {
        for (const char key : {'C', 'D'}) {
            const qsizetype from = showOutput_.size();
            press(kInstructorRemote, key);
            ASSERT_TRUE(showSays("slide ", from)) << "the remote's " << key << " did not reach the slides";
        }
    }

    // A poll started and stopped by the instructor remote's A, as a teacher on the floor runs it.
    void pollByTheRemote()
    {
        const qsizetype from = simOutput_.size();
        press(kInstructorRemote, 'A');
        ASSERT_TRUE(simSays("voting on", from)) << simOutput_.constData();
        ASSERT_TRUE(waitForPollClock(from)) << simOutput_.constData();
        ASSERT_TRUE(pressTaken(kStudentRemote, 'B')) << simOutput_.constData();
        const qsizetype stop = simOutput_.size();
        press(kInstructorRemote, 'A');
        ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    }

    QString uncovered() const { return coveringTheBar().join(u'\n') + u'\n' + driver_.describeWindows(); }

    QProcess show_;
    QByteArray showOutput_;
    std::optional<XTestDriver::TopWindow> show_window_;
};

// The slides, clicked, keep the keyboard and never cover the bar: the remote steps them before
// and after the bar is clicked and a poll is run by the remote; START clicked over them starts a
// poll and leaves them the keyboard; STOP, then DISPLAY shows the chart above them, and above them
// still once they are clicked.
TEST_P(PresentationJourney, TheBarStaysOnTopOfTheSlidesAndTheSlidesKeepTheKeyboard)
{
    const bool showFirst = GetParam().starts == ShowStarts::BeforeTheSession;
    if (showFirst) {
        startShow();
        if (HasFatalFailure())
            return;
    }
    openBarOfCourse("\"INSTRUCTORREMOTE\",\"" + remote(kInstructorRemote).toLatin1() + "\",\"\"\r\n",
                    Remotes::PressedByTheTest);
    if (HasFatalFailure())
        return;
    if (!showFirst) {
        startShow();
        if (HasFatalFailure())
            return;
    }
    clickTheSlides();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(barWholeOnTop()) << "the slides cover the bar\n" << uncovered().toStdString();
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;

    // START over the slides: a poll starts, the slides keep the keyboard and stay beneath the bar.
    const qsizetype simBefore = simOutput_.size();
    driver_.click(*bar_, centre(layout_.start));
    ASSERT_TRUE(simSays("voting on", simBefore)) << simOutput_.constData();
    ASSERT_TRUE(waitForPollClock(simBefore)) << simOutput_.constData();
    shot(QStringLiteral("presentation-polling"));
    EXPECT_TRUE(driver_.hasFocus(*show_window_)) << "the click on START took the keyboard from the slides";
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    ASSERT_TRUE(pressTaken(kStudentRemote, 'A')) << simOutput_.constData();

    // STOP, then DISPLAY: the chart comes above the slides, and the bar above the chart.
    const auto polling = driver_.waitForWindow([id = bar_->id](const XTestDriver::TopWindow& w) { return w.id == id; },
                                               kPatienceMs);
    ASSERT_TRUE(polling.has_value());
    const polling::CommandBarGeometry pollLayout = commandBarLayout(polling->geometry.size());
    ASSERT_TRUE(waitUntilStartButtonEnabled(*polling, pollLayout));
    const qsizetype stop = simOutput_.size();
    driver_.click(*polling, centre(pollLayout.start));
    ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    EXPECT_TRUE(driver_.hasFocus(*show_window_)) << "the click on STOP took the keyboard from the slides";
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;
    // The final-vote wait ignores DISPLAY; at its end the bar takes back its size without the clock.
    bar_ = driver_.waitForWindow(
        [id = bar_->id, idle = bar_->geometry.size()](const XTestDriver::TopWindow& w) {
            return w.id == id && w.geometry.size() == idle;
        },
        kPatienceMs);
    ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    openChart();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(driver_.waitUntilAbove(chart_->id, show_window_->id, kPatienceMs))
        << "the chart opened beneath the slides\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    clickTheSlides();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(driver_.waitUntilAbove(chart_->id, show_window_->id, kPatienceMs))
        << "a click on the slides put the chart beneath them\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    shot(QStringLiteral("presentation-chart"));

    // HIDE, then the slides clicked again: a poll run by the remote leaves them the keyboard.
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << driver_.describeWindows().toStdString();
    clickTheSlides();
    if (HasFatalFailure())
        return;
    pollByTheRemote();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(driver_.hasFocus(*show_window_)) << "the remote's stop took the keyboard from the slides";
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    stepTheSlidesByTheRemote();
}

// The windows the bar opens over the clicked slides come above them, the bar above them all but
// its questions: its pop-up menu, the exit's box, and the vote grid of a course that shows it.
TEST_F(PresentationJourney, TheWindowsTheBarOpensComeAboveTheSlides)
{
    startShow();
    if (HasFatalFailure())
        return;
    openBarOfCourse("\"SHOWGRID\",\"TRUE\",\"\"\r\n", Remotes::PressedByTheTest);
    if (HasFatalFailure())
        return;
    clickTheSlides();
    if (HasFatalFailure())
        return;
    // Whole as the screen shows it: metacity's frame reaches past the window with borders that
    // only take the pointer, and a grid placed at the top of the screen has them above it.
    const auto aboveTheSlides = [this](const XTestDriver::TopWindow& w) {
        return driver_.waitUntilAbove(w.id, show_window_->id, kPatienceMs) &&
               QRect(QPoint(0, 0), driver_.grab().size()).contains(w.outer);
    };

    // The pop-up menu, whole above the slides; LOAN/REGISTER again closes it.
    const std::set<unsigned long> before = windowIds();
    driver_.click(*bar_, centre(layout_.loan));
    const std::optional<XTestDriver::TopWindow> menu = waitForNewWindow(before);
    ASSERT_TRUE(menu.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(aboveTheSlides(*menu)) << "the menu opened beneath the slides\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    shot(QStringLiteral("presentation-menu"));
    driver_.click(*bar_, centre(layout_.loan));
    ASSERT_TRUE(driver_.waitUntilGone([id = menu->id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs));

    // The exit's box above the slides and the bar; No leaves the class running.
    clickTheSlides();
    if (HasFatalFailure())
        return;
    const std::optional<XTestDriver::TopWindow> box = openTheExitBox();
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(aboveTheSlides(*box)) << "the exit's box opened beneath the slides\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(box->id, bar_->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    shot(QStringLiteral("presentation-exit-box"));
    answerTheExitBoxNo(*box);
    if (HasFatalFailure())
        return;

    // START: the grid comes above the slides, beneath the bar.
    clickTheSlides();
    if (HasFatalFailure())
        return;
    const qsizetype simBefore = simOutput_.size();
    driver_.click(*bar_, centre(layout_.start));
    ASSERT_TRUE(simSays("voting on", simBefore)) << simOutput_.constData();
    const std::optional<XTestDriver::TopWindow> grid = driver_.waitForFramed(
        [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Remote Votes Recorded"); }, kPatienceMs);
    ASSERT_TRUE(grid.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(aboveTheSlides(*grid)) << "the grid opened beneath the slides (keyboard with the grid: "
                                       << driver_.hasFocus(*grid) << ", the slides: " << driver_.hasFocus(*show_window_)
                                       << ")\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    shot(QStringLiteral("presentation-grid"));
}

// The settings dialog opened over the clicked slides, and each of its own boxes opened and closed
// by the keyboard: the reset's notice, the web voting set-up, the word on an instructor's remote
// too short. Once the box is gone the dialog has the keyboard again, and the next key reaches it:
// Escape leaves it, as its Cancel does.
TEST_F(PresentationJourney, TheSettingsDialogHasTheKeyboardAgainOnceEachOfItsBoxesCloses)
{
    // A place stored for the bar, which Reset takes away, and the web service the set-up asks.
    runWithWebService();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("Classes/") + kCourse));
    QFile places(QDir(courseFolder()).filePath(QStringLiteral("SCREENMASTER.INI")));
    ASSERT_TRUE(places.open(QIODevice::WriteOnly));
    places.write("[frmCommand]\r\nTop=1500\r\nLeft=1500\r\n");
    places.close();
    clickedSlidesBeneathTheBar();
    if (HasFatalFailure())
        return;
    const auto isSettings = [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Settings And Preferences"); };
    struct Box {
        const char* name;
        // The keys that open it from the first box of the General tab, and its title.
        std::function<void()> open;
        QString title;
    };
    const Box boxes[] = {
        {"the reset's notice", [this] { driver_.key("r", true); }, QStringLiteral("Zantavox")},
        // Past the instructor's remote and its help, the toolbar's size, Reset and its help, the
        // subfrequencies and the alert and its help, to the set-up's button.
        {"the web voting set-up",
         [this] {
             for (int tab = 0; tab < 10; ++tab)
                 driver_.key("Tab");
             driver_.key("space");
         },
         QStringLiteral("Nimbuvo and Orbela Setup")},
        // Two digits in the instructor's remote, then Tab onwards.
        {"the word on a short remote",
         [this] {
             driver_.key("Tab");
             driver_.type(QStringLiteral("12"));
             driver_.key("Tab");
         },
         QStringLiteral("Min Required 8 Characters")},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        // Where the bar stands now: the reset puts it back in the corner.
        bar_ = driver_.waitForWindow([id = bar_->id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs);
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        clickTheSlides();
        if (HasFatalFailure())
            return;
        const std::optional<XTestDriver::TopWindow> settings = chooseFromMenu({-45, 1080, 3420, 450});
        ASSERT_TRUE(settings.has_value() && isSettings(*settings)) << driver_.describeWindows().toStdString();
        // The keyboard the dialog takes as it opens is another row's: here it is given to it, as a
        // task bar gives it, where the manager left it elsewhere.
        if (!driver_.takeFirstFocus(*settings, kPatienceMs))
            driver_.focus(*settings);
        ASSERT_TRUE(driver_.hasFocus(*settings)) << driver_.describeWindows().toStdString();
        const std::set<unsigned long> before = windowIds();
        box.open();
        const std::optional<XTestDriver::TopWindow> opened = driver_.waitForFramed(
            [&](const XTestDriver::TopWindow& w) { return !before.contains(w.id) && w.title == box.title; }, kPatienceMs);
        ASSERT_TRUE(opened.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.takeFirstFocus(*opened, kPatienceMs)) << driver_.describeWindows().toStdString();
        driver_.key("Escape");
        ASSERT_TRUE(driver_.waitUntilGone([id = opened->id](const XTestDriver::TopWindow& w) { return w.id == id; },
                                          kPatienceMs));
        EXPECT_TRUE(driver_.takeFirstFocus(*settings, kPatienceMs))
            << "the dialog did not have the keyboard again once " << box.name << " closed\n"
            << driver_.describeWindows().toStdString();
        shot(QStringLiteral("presentation-settings-box-closed"));
        driver_.key("Escape");
        const bool left = driver_.waitUntilGone(isSettings, kPatienceMs);
        EXPECT_TRUE(left) << "Escape did not reach the dialog once " << box.name << " closed\n"
                          << driver_.describeWindows().toStdString();
        if (!left) {
            // Given the keyboard as a task bar gives it, the dialog leaves for the next box.
            driver_.focus(*settings);
            driver_.key("Escape");
            ASSERT_TRUE(driver_.waitUntilGone(isSettings, kPatienceMs)) << driver_.describeWindows().toStdString();
        }
    }
}

// The roll call from the register dialog over the clicked slides: it comes up above them, as the
// dialog it came from stood, shown there on the screen, and stays above them once the slides are
// clicked beside it.
TEST_F(PresentationJourney, TheRollCallFromTheRegisterDialogComesAboveTheSlides)
{
    clickedSlidesBeneathTheBar();
    if (HasFatalFailure())
        return;
    // The menu's choice is clicked once the menu stands still (kwin moves it once it shows).
    const std::set<unsigned long> withoutMenu = windowIds();
    driver_.click(*bar_, centre(layout_.loan));
    const std::optional<XTestDriver::TopWindow> menu = driver_.waitForFramed(
        [&](const XTestDriver::TopWindow& w) { return !withoutMenu.contains(w.id) && w.program == QStringLiteral("zantavox"); },
        kPatienceMs);
    ASSERT_TRUE(menu.has_value()) << driver_.describeWindows().toStdString();
    // Loan/Register Clickers, the menu's first choice.
    driver_.click(*menu, QPoint(1 + px(-15 + 3375 / 2), 1 + px(60 + 420 / 2)));
    const std::optional<XTestDriver::TopWindow> dialog = driver_.waitForSize(QSize(px(kDialogWidth), px(kDialogHeight)), kPatienceMs);
    ASSERT_TRUE(dialog.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(dialog->id, show_window_->id, kPatienceMs))
        << "the register dialog came up beneath the slides\n" << driver_.describeWindows().toStdString();
    std::set<unsigned long> before = windowIds();
    // Not the bar coming back as the dialog goes, under a manager it stepped aside for.
    before.insert(bar_->id);
    driver_.click(*dialog, QPoint(px(1785 + 1335 / 2), px(kDialogButtonTop + kDialogButtonHeight / 2)));
    const std::optional<XTestDriver::TopWindow> rollCall = waitForNewWindowOfTheProgram(before);
    ASSERT_TRUE(rollCall.has_value()) << driver_.describeWindows().toStdString();
    const auto aboveTheSlides = [&](const char* when) {
        EXPECT_TRUE(driver_.waitUntilAbove(rollCall->id, show_window_->id, kPatienceMs))
            << "the roll call is beneath the slides " << when << " (the keyboard with the slides: "
            << driver_.hasFocus(*show_window_) << ")\n" << driver_.describeWindows().toStdString();
        EXPECT_TRUE(driver_.waitUntilShown(*rollCall, kPatienceMs))
            << "the screen shows something over the roll call " << when << "\n" << driver_.describeWindows().toStdString();
    };
    aboveTheSlides("as it comes up");
    shot(QStringLiteral("presentation-roll-call"));
    // The slides clicked below it, clear of it and of the bar.
    const QRect screen(QPoint(0, 0), driver_.grab().size());
    const qsizetype from = showOutput_.size();
    driver_.click(QPoint(screen.width() / 8, (rollCall->frame.bottom() + screen.height()) / 2));
    ASSERT_TRUE(showSays("press", from)) << "the click reached the slides\n" << driver_.describeWindows().toStdString();
    aboveTheSlides("once they were clicked");
}

// The slides keep the keyboard through a whole poll with the grid on, whatever the program shows
// and however it goes: the instructor remote's C and D step them before the poll, once the poll's
// question is typed and closed, while the grid the poll shows stands above them, after the stop,
// once the chart DISPLAY showed is hidden by DISPLAY, and once the chart the remote's B showed is
// hidden by B.
TEST_F(PresentationJourney, TheSlidesKeepTheKeyboardThroughAPollWithTheGrid)
{
    clickedSlidesBeneathTheBar("\"SHOWGRID\",\"TRUE\",\"\"\r\n\"SHOWQUESTIONBOX\",\"TRUE\",\"\"\r\n");
    if (HasFatalFailure())
        return;
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;

    // A: the poll's question takes the keyboard; typed into and closed, it gives it back.
    const qsizetype start = simOutput_.size();
    press(kInstructorRemote, 'A');
    const std::optional<XTestDriver::TopWindow> question =
        driver_.waitForSize(QSize(px(kQuestionWidth), px(kQuestionHeight)), kPatienceMs);
    ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
    driver_.type(QStringLiteral("Ramp"));
    driver_.key("Return");
    ASSERT_TRUE(driver_.waitUntilGone([id = question->id](const XTestDriver::TopWindow& w) { return w.id == id; },
                                      kPatienceMs));
    ASSERT_TRUE(simSays("voting on", start)) << simOutput_.constData();
    ASSERT_TRUE(waitForPollClock(start)) << simOutput_.constData();

    // The grid the poll shows comes above the slides and leaves them the keyboard.
    const std::optional<XTestDriver::TopWindow> grid = driver_.waitForFramed(
        [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Remote Votes Recorded"); }, kPatienceMs);
    ASSERT_TRUE(grid.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(driver_.waitUntilAbove(grid->id, show_window_->id, kPatienceMs))
        << "the grid opened beneath the slides\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(waitForShowFocus()) << "the grid kept the keyboard from the slides";
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pressTaken(kStudentRemote, 'B')) << simOutput_.constData();

    // A again stops the poll.
    const qsizetype stop = simOutput_.size();
    press(kInstructorRemote, 'A');
    ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();

    // DISPLAY shows the chart above the slides; DISPLAY again hides it.
    bar_ = driver_.waitForWindow(
        [id = bar_->id, idle = bar_->geometry.size()](const XTestDriver::TopWindow& w) {
            return w.id == id && w.geometry.size() == idle;
        },
        kPatienceMs);
    ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    openChart();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(driver_.waitUntilAbove(chart_->id, show_window_->id, kPatienceMs))
        << "the chart opened beneath the slides\n" << driver_.describeWindows().toStdString();
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << driver_.describeWindows().toStdString();
    stepTheSlidesByTheRemote();
    if (HasFatalFailure())
        return;

    // The remote's B shows the chart, and B again hides it.
    press(kInstructorRemote, 'B');
    chart_ = driver_.waitForFramed(isChart, kPatienceMs);
    ASSERT_TRUE(chart_.has_value()) << driver_.describeWindows().toStdString();
    press(kInstructorRemote, 'B');
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << driver_.describeWindows().toStdString();
    stepTheSlidesByTheRemote();
}

// Another program's screen lock (a full-screen window that no manager handles) comes up over the
// bar: the instructor remote's B (the chart shown, the bar made top-most) and A (a poll started
// and stopped) leave the bar beneath it (and with no manager, the chart B shows as well), and a
// click where START stands reaches the lock: no poll starts through the locked screen.
TEST_F(PresentationJourney, TheBarStaysBeneathAScreenLock)
{
    openBarOfCourse("\"INSTRUCTORREMOTE\",\"" + remote(kInstructorRemote).toLatin1() + "\",\"\"\r\n",
                    Remotes::PressedByTheTest);
    if (HasFatalFailure())
        return;
    QProcess lock;
    QByteArray lockOutput;
    endWithThisProcess(lock);
    lock.setProgram(QStringLiteral(ZV_FULLSCREEN_SHOW));
    lock.setArguments({QStringLiteral("--lock")});
    lock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lock.start();
    ASSERT_TRUE(lock.waitForStarted(kPatienceMs));
    const auto lockSays = [&lock, &lockOutput](const QByteArray& text, qsizetype from) {
        const QDeadlineTimer deadline(kPatienceMs);
        for (;;) {
            lock.waitForReadyRead(20);
            lockOutput += lock.readAllStandardOutput();
            if (lockOutput.indexOf(text, from) >= 0)
                return true;
            if (deadline.hasExpired())
                return false;
        }
    };
    const auto endLock = qScopeGuard([&lock] {
        lock.write("quit\n");
        lock.closeWriteChannel();
        if (!lock.waitForFinished(kPatienceMs))
            lock.kill();
    });
    ASSERT_TRUE(lockSays("shown ", 0));
    const QSize screen = driver_.grab().size();
    const std::optional<XTestDriver::TopWindow> locked = driver_.waitForWindow(
        [screen](const XTestDriver::TopWindow& w) {
            return w.title == QStringLiteral("Screen Lock") && w.geometry.size() == screen;
        },
        kPatienceMs);
    ASSERT_TRUE(locked.has_value()) << driver_.describeWindows().toStdString();
    ASSERT_TRUE(driver_.waitUntilAbove(locked->id, bar_->id, kPatienceMs)) << driver_.describeWindows().toStdString();
    // Beneath the lock, or off the screen.
    const auto beneathTheLock = [this, &locked] {
        const int bar = driver_.stackPlace(bar_->id);
        return bar < driver_.stackPlace(locked->id);
    };

    // B: the chart shows; the bar, made top-most, stays beneath the lock. With no manager, which
    // leaves the stacking of the chart to the program alone, the chart comes up beneath it too.
    press(kInstructorRemote, 'B');
    const std::optional<XTestDriver::TopWindow> chart = driver_.waitForWindow(isChart, kPatienceMs);
    ASSERT_TRUE(chart.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(beneathTheLock()) << "the remote's B put the bar over the lock\n" << driver_.describeWindows().toStdString();
    const bool chartIsOurs = !qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER");
    if (chartIsOurs)
        EXPECT_LT(driver_.stackPlace(chart->id), driver_.stackPlace(locked->id))
            << "the remote's B put the chart over the lock\n" << driver_.describeWindows().toStdString();

    // A starts a poll and A stops it: the bar stays beneath the lock.
    const qsizetype start = simOutput_.size();
    press(kInstructorRemote, 'A');
    ASSERT_TRUE(simSays("voting on", start)) << simOutput_.constData();
    ASSERT_TRUE(waitForPollClock(start)) << simOutput_.constData();
    EXPECT_TRUE(beneathTheLock()) << "the poll's start put the bar over the lock\n" << driver_.describeWindows().toStdString();
    const qsizetype stop = simOutput_.size();
    press(kInstructorRemote, 'A');
    ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    EXPECT_TRUE(beneathTheLock()) << "the poll's stop put the bar over the lock\n" << driver_.describeWindows().toStdString();
    if (chartIsOurs)
        EXPECT_LT(driver_.stackPlace(chart->id), driver_.stackPlace(locked->id))
            << "the poll put the chart over the lock\n" << driver_.describeWindows().toStdString();

    // A click where START stands reaches the lock; the remote's B then hides the chart, and no
    // poll has started meanwhile.
    const qsizetype clicked = simOutput_.size();
    const qsizetype lockFrom = lockOutput.size();
    driver_.click(*bar_, centre(layout_.start));
    EXPECT_TRUE(lockSays("press", lockFrom)) << "the click on the locked screen did not reach the lock";
    press(kInstructorRemote, 'B');
    EXPECT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << driver_.describeWindows().toStdString();
    EXPECT_EQ(simOutput_.indexOf("voting on", clicked), -1) << "a click on the locked screen started a poll";
    EXPECT_TRUE(beneathTheLock()) << driver_.describeWindows().toStdString();
}

// With no manager, another program's window that raises itself each time the bar covers some of
// it: the bar backs off rather than restack against it without end. Its rule allows no more than
// 20 restacks in any 20 seconds, and so in any shorter span: the war's first seconds, when the bar
// answers most, are counted (a bar that never backs off answers some 200 times there).
TEST_F(PresentationJourney, TheBarBacksOffFromAWindowThatKeepsRaisingItself)
{
    if (qEnvironmentVariableIsSet("ZV_E2E_WINDOW_MANAGER"))
        GTEST_SKIP() << "under a manager the manager stacks the window that raises itself";
    openBarOfCourse();
    if (HasFatalFailure())
        return;
    startShow({QStringLiteral("--raise-when-covered")});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(showSays("raised ")) << "the bar never went over the window\n" << driver_.describeWindows().toStdString();
    // The window tells when it raised itself; the span counted is the war's rate, and the clock's.
    constexpr qint64 kWarMs = 8000;
    const auto raisedAt = [this] {
        std::vector<qint64> times;
        for (const QByteArray& line : showOutput_.split('\n')) {
            if (line.startsWith("raised "))
                times.push_back(line.mid(7).toLongLong());
        }
        return times;
    };
    const qint64 first = raisedAt().front();
    // Its clock is the steady one; what it said by a moment after the span is read.
    const auto steadyMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    while (steadyMs() < first + kWarMs + 500) {
        show_.waitForReadyRead(50);
        showOutput_ += show_.readAllStandardOutput();
    }
    const std::vector<qint64> times = raisedAt();
    const auto raises = std::count_if(times.begin(), times.end(), [first](qint64 at) { return at - first < kWarMs; });
    EXPECT_LE(raises, 20) << "the bar went over the window " << raises << " times in " << kWarMs << " ms";
}

// A fresh run over the clicked slides whose instructor remote's first press is A: the poll it
// starts keeps running through its start and after it, a student's answer is taken, and the A
// that stops the poll writes that answer into the session log.
TEST_F(PresentationJourney, TheRemotesFirstPressAStartsAPollThatKeepsRunning)
{
    clickedSlidesBeneathTheBar();
    if (HasFatalFailure())
        return;
    const qsizetype start = simOutput_.size();
    press(kInstructorRemote, 'A');
    ASSERT_TRUE(simSays("voting on", start)) << simOutput_.constData();
    ASSERT_TRUE(waitForPollClock(start)) << simOutput_.constData();
    ASSERT_TRUE(pressTaken(kStudentRemote, 'B')) << "the poll stopped by itself\n" << simOutput_.constData();
    ASSERT_TRUE(waitForVoters(1, start)) << simOutput_.constData();
    EXPECT_EQ(simOutput_.count("voting on"), 1) << simOutput_.constData();
    EXPECT_EQ(simOutput_.indexOf("voting off", start), -1) << "one press, one start\n" << simOutput_.constData();

    const qsizetype stop = simOutput_.size();
    press(kInstructorRemote, 'A');
    ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    QString student = remote(kStudentRemote);
    while (student.startsWith(u'0'))
        student.remove(0, 1);
    const QRegularExpression answered(QStringLiteral("^#0*%1,, +[^,]*,B,").arg(student), QRegularExpression::MultilineOption);
    const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
    QByteArray log;
    EXPECT_TRUE(waitForFile([&] {
        const QStringList logs = data.entryList({QStringLiteral("L*.csv")}, QDir::Files);
        log = logs.size() == 1 ? readFile(data.filePath(logs.front())) : QByteArray();
        return answered.match(QString::fromLatin1(log)).hasMatch();
    })) << "the student's B is not in the session log\n" << log.constData();
    EXPECT_TRUE(waitForShowFocus()) << "the poll run by the remote took the keyboard from the slides";
}

// The chart the teacher showed before starting the slide show: the show comes up full screen
// and is clicked, twice, and the chart stands above it each time, the bar above both, and its
// DISPLAY still reads HIDE: one click hides the chart.
TEST_F(PresentationJourney, AChartShownBeforeTheSlideShowStandsAboveItOnceTheShowIsClicked)
{
    openBarOfCourse();
    if (HasFatalFailure())
        return;
    openChart();
    if (HasFatalFailure())
        return;
    startShow();
    if (HasFatalFailure())
        return;
    for (int click = 1; click <= 2; ++click) {
        clickTheSlides();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(driver_.waitUntilAbove(chart_->id, show_window_->id, kPatienceMs))
            << "click " << click << " on the slides left the chart beneath them\n"
            << driver_.describeWindows().toStdString();
        EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    }
    shot(QStringLiteral("presentation-chart-shown-first"));
    driver_.click(*bar_, centre(layout_.display));
    EXPECT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << "DISPLAY read HIDE\n" << driver_.describeWindows().toStdString();
}

// The chart DISPLAY showed over the clicked slides, minimised through the manager as its frame's
// button asks, where the manager offers that: it takes it, the program leaves the chart minimised,
// and DISPLAY brings it back above the slides, whole on the screen. Where the manager offers none
// (a dialog of the slides, under some managers), the teacher cannot minimise it, and it stays up.
// Either way the chart stands whole above the slides once they are clicked; DISPLAY then hides it
// and the remote's C and D step the slides.
TEST_F(PresentationJourney, AChartMinimisedOverTheSlidesComesBackAboveThem)
{
    clickedSlidesBeneathTheBar();
    if (HasFatalFailure())
        return;
    openChart();
    if (HasFatalFailure())
        return;
    // Within the screen as the manager frames it (mutter's frame reaches past it, for its shadow).
    const QRect screen(QPoint(0, 0), driver_.grab().size());
    const auto wholeAboveTheSlides = [&] {
        return driver_.waitUntilAbove(chart_->id, show_window_->id, kPatienceMs) &&
               driver_.waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == chart_->id && screen.contains(w.outer); },
                                     kPatienceMs)
                   .has_value();
    };
    ASSERT_TRUE(wholeAboveTheSlides()) << "the chart opened beneath the slides\n" << driver_.describeWindows().toStdString();
    const bool offered = driver_.allows(*chart_, "_NET_WM_ACTION_MINIMIZE");
    if (offered) {
        driver_.minimise(*chart_);
        ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs))
            << "the chart stays on the screen: the manager did not take the minimise it offered, or the program took "
               "it back\n" << driver_.describeWindows().toStdString();
        driver_.click(*bar_, centre(layout_.display));
        chart_ = driver_.waitForFramed(isChart, kPatienceMs);
        ASSERT_TRUE(chart_.has_value()) << "DISPLAY did not bring the minimised chart back\n"
                                        << driver_.describeWindows().toStdString();
        EXPECT_TRUE(wholeAboveTheSlides()) << "the chart came back from the minimise, not whole above the slides\n"
                                           << driver_.describeWindows().toStdString();
    }
    clickTheSlides();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(wholeAboveTheSlides()) << "once the slides were clicked, the chart "
                                       << (offered ? "back from the minimise" : "offered no minimise")
                                       << " is not whole above them\n" << driver_.describeWindows().toStdString();
    EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    shot(QStringLiteral("presentation-chart-minimised"));
    driver_.click(*bar_, centre(layout_.display));
    ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << "DISPLAY read HIDE\n" << driver_.describeWindows().toStdString();
    stepTheSlidesByTheRemote();
}

// The windows the teacher opens from the bar over the clicked slides while the grid of a poll run
// by the remote stands above them, one row each: the window comes above the slides with the
// keyboard, takes what is typed and closes by Escape, and then the remote's C and D step the
// slides.
class WindowsOverAPresentationJourney : public PresentationJourney {
protected:
    // The slides clicked beneath the bar of a course that shows the grid and stepped by the
    // remote, and a poll run by the remote over them: the grid stands above the slides, which
    // keep the keyboard.
    void slidesBeneathTheGrid()
    {
        clickedSlidesBeneathTheBar("\"SHOWGRID\",\"TRUE\",\"\"\r\n");
        if (HasFatalFailure())
            return;
        stepTheSlidesByTheRemote();
        if (HasFatalFailure())
            return;
        pollByTheRemote();
        if (HasFatalFailure())
            return;
        grid_ = driver_.waitForFramed(
            [](const XTestDriver::TopWindow& w) { return w.title == QStringLiteral("Remote Votes Recorded"); }, kPatienceMs);
        ASSERT_TRUE(grid_.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(waitForShowFocus()) << "the poll left the keyboard elsewhere than with the slides";
        // At the end of the final-vote wait the bar takes back its size without the clock.
        bar_ = driver_.waitForWindow(
            [id = bar_->id, idle = bar_->geometry.size()](const XTestDriver::TopWindow& w) {
                return w.id == id && w.geometry.size() == idle;
            },
            kPatienceMs);
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    }

    // The window stands whole on the screen above the slides, and has the keyboard.
    void expectAboveTheSlidesWithTheKeyboard(const XTestDriver::TopWindow& window, const char* what)
    {
        const QRect screen(QPoint(0, 0), driver_.grab().size());
        EXPECT_TRUE(driver_.waitUntilAbove(window.id, show_window_->id, kPatienceMs))
            << what << " opened beneath the slides\n" << driver_.describeWindows().toStdString();
        EXPECT_TRUE(driver_
                        .waitForWindow([&](const XTestDriver::TopWindow& w) { return w.id == window.id && screen.contains(w.frame); },
                                       kPatienceMs)
                        .has_value())
            << what << " is not whole on the screen\n" << driver_.describeWindows().toStdString();
        const QDeadlineTimer deadline(kPatienceMs);
        while (!driver_.hasFocus(window) && !deadline.hasExpired())
            XTestDriver::pause(50);
        EXPECT_TRUE(driver_.hasFocus(window)) << what << " opened without the keyboard (the slides have it: "
                                              << driver_.hasFocus(*show_window_) << ", the grid: " << driver_.hasFocus(*grid_)
                                              << ")\n" << driver_.describeWindows().toStdString();
    }

    // Escape closes the window; the remote's C and D then step the slides.
    void escapeThenStepTheSlides(const XTestDriver::TopWindow& window)
    {
        driver_.key("Escape");
        ASSERT_TRUE(driver_.waitUntilGone([id = window.id](const XTestDriver::TopWindow& w) { return w.id == id; }, kPatienceMs))
            << "Escape did not close the window\n" << driver_.describeWindows().toStdString();
        EXPECT_TRUE(waitForShowFocus()) << "the keyboard did not go back to the slides (the grid has it: "
                                        << driver_.hasFocus(*grid_) << ")\n" << driver_.describeWindows().toStdString();
        stepTheSlidesByTheRemote();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(barWholeOnTop()) << uncovered().toStdString();
    }

    std::optional<XTestDriver::TopWindow> grid_;
};

// Question on the Fly, from the bar's menu: its title typed in is the title of the poll the
// remote runs while it is up, in the session log; it stays above the slides once they are
// clicked.
TEST_F(WindowsOverAPresentationJourney, QuestionOnTheFlyTakesTheTitleTypedOverTheSlides)
{
    slidesBeneathTheGrid();
    if (HasFatalFailure())
        return;
    // A manager may frame the grid anew meanwhile: the window is told by its title.
    ASSERT_TRUE(chooseFromMenu({-30, 540, 3390, 495}).has_value()) << driver_.describeWindows().toStdString();
    const std::optional<XTestDriver::TopWindow> onTheFly = driver_.waitForTitle(QStringLiteral("Question on the Fly"), kPatienceMs);
    ASSERT_TRUE(onTheFly.has_value()) << driver_.describeWindows().toStdString();
    expectAboveTheSlidesWithTheKeyboard(*onTheFly, "Question on the Fly");
    shot(QStringLiteral("presentation-question-on-the-fly"));
    const qsizetype showFrom = showOutput_.size();
    driver_.type(QStringLiteral("Slope"));
    pollByTheRemote();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(showOutput_.indexOf("key ", showFrom), -1) << "the title went to the slides: " << showOutput_.mid(showFrom).constData();
    const QDir data(QDir(courseFolder()).filePath(QStringLiteral("SessionData")));
    const auto titled = [&data] {
        for (const QString& name : data.entryList({QStringLiteral("L*.csv")}, QDir::Files)) {
            if (readFile(data.filePath(name)).contains("Slope"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitForFile(titled)) << "the poll did not take the title typed into Question on the Fly";
    // The grid of the poll leaves Question on the Fly the keyboard.
    ASSERT_TRUE(driver_.takeFirstFocus(*onTheFly, kPatienceMs)) << driver_.describeWindows().toStdString();
    // The teacher goes back to the slides: Question on the Fly stays above them, and takes the
    // keyboard again when the teacher turns to it.
    // Below the middle of the screen, where it stands, and the bar in the screen's corner.
    const qsizetype clicked = showOutput_.size();
    const QSize screen = driver_.grab().size();
    driver_.click(QPoint(screen.width() / 8, screen.height() * 7 / 8));
    ASSERT_TRUE(showSays("press", clicked)) << "the click did not reach the slides\n" << driver_.describeWindows().toStdString();
    ASSERT_TRUE(waitForShowFocus()) << "the slides have the keyboard once clicked";
    EXPECT_TRUE(driver_.waitUntilAbove(onTheFly->id, show_window_->id, kPatienceMs))
        << "a click on the slides put Question on the Fly beneath them\n" << driver_.describeWindows().toStdString();
    driver_.focus(*onTheFly);
    ASSERT_TRUE(driver_.takeFirstFocus(*onTheFly, kPatienceMs)) << driver_.describeWindows().toStdString();
    escapeThenStepTheSlides(*onTheFly);
}

// The settings, from the bar's menu: the bar leaves the screen for them, and comes back once
// Escape has closed them.
TEST_F(WindowsOverAPresentationJourney, TheSettingsComeAboveTheSlidesAndEscapeGivesThemBackTheKeyboard)
{
    slidesBeneathTheGrid();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(chooseFromMenu({-45, 1080, 3420, 450}).has_value()) << driver_.describeWindows().toStdString();
    const std::optional<XTestDriver::TopWindow> settings =
        driver_.waitForTitle(QStringLiteral("Settings And Preferences"), kPatienceMs);
    ASSERT_TRUE(settings.has_value()) << driver_.describeWindows().toStdString();
    expectAboveTheSlidesWithTheKeyboard(*settings, "the settings");
    shot(QStringLiteral("presentation-settings"));
    escapeThenStepTheSlides(*settings);
}

// The exit's box: No by Escape leaves the class running.
TEST_F(WindowsOverAPresentationJourney, TheExitBoxComesAboveTheSlidesAndNoGivesThemBackTheKeyboard)
{
    slidesBeneathTheGrid();
    if (HasFatalFailure())
        return;
    const std::optional<XTestDriver::TopWindow> box = openTheExitBox();
    ASSERT_TRUE(box.has_value()) << driver_.describeWindows().toStdString();
    expectAboveTheSlidesWithTheKeyboard(*box, "the exit's box");
    escapeThenStepTheSlides(*box);
    EXPECT_EQ(program_.state(), QProcess::Running);
}

// The bar dragged by its background with the pointer past each edge of the screen and one corner,
// let go there: it stands whole on the screen at that edge, and START, DISPLAY and the exit take
// their clicks there.
TEST_F(PresentationJourney, TheBarDraggedToEachEdgeOfTheScreenStaysWholeOnIt)
{
    openBarOfCourse();
    if (HasFatalFailure())
        return;
    const QRect screen(QPoint(0, 0), driver_.grab().size());
    const QSize bar = bar_->geometry.size();
    // Grips on its background: the strip above the buttons, and the gap between START and DISPLAY.
    const int topStrip = 1;
    const int gap = (px(layout_.start.left + layout_.start.width) + px(layout_.display.left)) / 2;
    // Each drag but the last ends in the middle of an edge, clear of the corners where a manager
    // may keep windows of its own that take the pointer (kwin's screen-edge actions); the last is
    // let go just short of the corner, which the bar's whole would still pass: a pointer pushed into
    // the corner wakes those actions, and kwin may then lay a strip of its own along the foot of
    // the screen, over the bar there.
    struct Drag {
        const char* to;
        QPoint grip;    // within the bar
        QPoint pointer; // where the pointer is let go, past the edge (the screen holds it at the edge)
        QPoint whole;   // where the bar stands: x or y of -1 where the pointer puts it
    };
    const int beyond = 60;
    const int w = screen.width();
    const int h = screen.height();
    const Drag drags[] = {
        {"the right edge", QPoint(2, bar.height() / 2), QPoint(w + beyond, h / 2), QPoint(w - bar.width(), -1)},
        {"the bottom edge", QPoint(bar.width() / 2, topStrip), QPoint(w / 2, h + beyond), QPoint(-1, h - bar.height())},
        {"the left edge", QPoint(gap, bar.height() / 2), QPoint(-beyond, h / 2), QPoint(0, -1)},
        {"the top edge", QPoint(gap, bar.height() - 2), QPoint(w / 2, -beyond), QPoint(-1, 0)},
        {"the lower right corner", QPoint(2, topStrip), QPoint(w - 8, h - 8), QPoint(w - bar.width(), h - bar.height())},
    };
    for (const Drag& drag : drags) {
        const QPoint from = bar_->geometry.topLeft() + drag.grip;
        const QPoint to = drag.pointer;
        // The screen holds the pointer within it.
        const QPoint let(std::clamp(to.x(), 0, w - 1), std::clamp(to.y(), 0, h - 1));
        const QPoint unclamped = let - drag.grip;
        const QPoint whole(drag.whole.x() == -1 ? unclamped.x() : drag.whole.x(), drag.whole.y() == -1 ? unclamped.y() : drag.whole.y());
        driver_.drag(from, to);
        const unsigned long id = bar_->id;
        const std::optional<XTestDriver::TopWindow> moved = driver_.waitForWindow(
            [id, whole](const XTestDriver::TopWindow& w) { return w.id == id && w.geometry.topLeft() == whole; }, kPatienceMs);
        ASSERT_TRUE(moved.has_value()) << "dragged to " << drag.to << ", the bar is not whole on the screen at " << whole.x()
                                       << "," << whole.y() << "\n" << driver_.describeWindows().toStdString();
        bar_ = moved;
        EXPECT_TRUE(screen.contains(bar_->geometry)) << drag.to;
        EXPECT_TRUE(barWholeOnTop()) << drag.to << "\n" << uncovered().toStdString();
        // DISPLAY there shows the chart, and HIDE hides it.
        driver_.click(*bar_, centre(layout_.display));
        ASSERT_TRUE(driver_.waitForFramed(isChart, kPatienceMs).has_value())
            << "DISPLAY at " << drag.to << "\n" << driver_.describeWindows().toStdString();
        driver_.click(*bar_, centre(layout_.display));
        ASSERT_TRUE(driver_.waitUntilGone(isChart, kPatienceMs)) << "HIDE at " << drag.to << "\n"
                                                                 << driver_.describeWindows().toStdString();
    }
    shot(QStringLiteral("bar-dragged-to-the-corner"));

    // In the corner: START starts a poll, and the bar, grown by the clock, stays whole; STOP stops it.
    const qsizetype start = simOutput_.size();
    driver_.click(*bar_, centre(layout_.start));
    ASSERT_TRUE(simSays("voting on", start)) << simOutput_.constData();
    ASSERT_TRUE(waitForPollClock(start)) << simOutput_.constData();
    const auto polling = driver_.waitForWindow([id = bar_->id](const XTestDriver::TopWindow& w) { return w.id == id; },
                                               kPatienceMs);
    ASSERT_TRUE(polling.has_value());
    EXPECT_TRUE(screen.contains(polling->geometry)) << "the polling bar\n" << driver_.describeWindows().toStdString();
    const polling::CommandBarGeometry pollLayout = commandBarLayout(polling->geometry.size());
    ASSERT_TRUE(waitUntilStartButtonEnabled(*polling, pollLayout));
    const qsizetype stop = simOutput_.size();
    driver_.click(*polling, centre(pollLayout.start));
    ASSERT_TRUE(simSays("voting off", stop)) << simOutput_.constData();
    bar_ = driver_.waitForWindow(
        [id = bar_->id, bar](const XTestDriver::TopWindow& w) { return w.id == id && w.geometry.size() == bar; }, kPatienceMs);
    ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
    EXPECT_TRUE(screen.contains(bar_->geometry)) << driver_.describeWindows().toStdString();

    // The exit there asks; No leaves the class running.
    const std::optional<XTestDriver::TopWindow> box = openTheExitBox();
    ASSERT_TRUE(box.has_value()) << "the exit in the corner\n" << driver_.describeWindows().toStdString();
    answerTheExitBoxNo(*box);
}

// The bar stands where the program puts it, whatever the manager: in the middle of the screen
// the first time, then, dragged by its background and the class ended, where the teacher left
// it, session after session.
TEST_F(WindowsOnTopTest, TheBarOpensWhereTheProgramPutsItSessionAfterSession)
{
    openBarOfCourse();
    if (HasFatalFailure())
        return;
    const QSize screen = driver_.grab().size();
    const QPoint centred((screen.width() - bar_->geometry.width()) / 2, (screen.height() - bar_->geometry.height()) / 2);
    EXPECT_EQ(bar_->geometry.topLeft(), centred) << driver_.describeWindows().toStdString();
    QPoint left = centred;
    for (const QPoint by : {QPoint(-300, -260), QPoint(120, 400)}) {
        // Its background, left of START, takes the drag.
        const QPoint grip = bar_->geometry.topLeft() + QPoint(2, bar_->geometry.height() / 2);
        driver_.drag(grip, grip + by);
        left += by;
        const unsigned long id = bar_->id;
        bar_ = driver_.waitForWindow(
            [id, left](const XTestDriver::TopWindow& w) { return w.id == id && w.geometry.topLeft() == left; }, kPatienceMs);
        ASSERT_TRUE(bar_.has_value()) << "the drag did not move the bar\n" << driver_.describeWindows().toStdString();
        // Exit, Yes: the bar's place is stored; the next session opens the bar there.
        const std::set<unsigned long> before = windowIds();
        driver_.click(*bar_, centre(layout_.quit));
        const std::optional<XTestDriver::TopWindow> question = waitForNewWindow(before);
        ASSERT_TRUE(question.has_value()) << driver_.describeWindows().toStdString();
        ASSERT_TRUE(driver_.takeFirstFocus(*question, kPatienceMs));
        driver_.key("y");
        ASSERT_TRUE(program_.waitForFinished(kPatienceMs));
        startProgram();
        bar_ = openBar();
        ASSERT_TRUE(bar_.has_value()) << driver_.describeWindows().toStdString();
        EXPECT_EQ(bar_->geometry.topLeft(), left) << "the bar opened off the place it was left at\n"
                                                  << driver_.describeWindows().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Slides, PresentationJourney,
                         ::testing::Values(PresentationRow{"StartedBeforeTheSession", ShowStarts::BeforeTheSession},
                                           PresentationRow{"StartedOnceTheBarIsUp", ShowStarts::AfterTheBarIsUp}),
                         [](const ::testing::TestParamInfo<PresentationRow>& info) { return std::string(info.param.name); });

} // namespace
