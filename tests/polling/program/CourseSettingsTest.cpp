// The course settings through a whole class, on a new course with receiver-sim as its receiver:
// set for the course from the welcome window before the class, they reach the receiver, the
// session log and the gradebook's reading of Config.csv; set during the class for this session
// only, they change the bar at once and never the file, which the next run shows again.
#include "gradebook/course_data/CourseParameters.h"
#include "gradebook/course_data/Progress.h"
#include "gradebook/main_window/widgets/CourseChooserWindow.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "polling/courses/RosterMessages.h"
#include "polling/courses/RosterReaders.h"
#include "polling/courses/widgets/CourseListWindow.h"
#include "polling/program/PollingSession.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/widgets/SettingsTabWindow.h"
#include "tests/polling/program/ProgramTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using polling::SettingsLayout;
using polling::SettingsTabId;
using programtest::waitFor;

// Relative to the data root. SetUp makes the folder there and the gradebook is later pointed at
// the same one, so both programs read one Config.csv.
const QString kCourseFolder = QStringLiteral("Classes/Physics 101");

// A file that is missing or cannot be opened reads as an empty array. The checks that look for a
// line in the result then fail with their own message instead of stopping here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives a path only when exactly one file matches. No match and several matches both give an empty
// string, which the callers assert against, so a class that left two session logs fails as surely
// as one that left none.
QString courseSettingsOnlyFile(const QDir& folder, const QString& pattern)
{
    const QStringList names = folder.entryList({pattern}, QDir::Files);
    return names.size() == 1 ? folder.filePath(names.front()) : QString();
}

// The fixture for both tests. The program's start-up waits in its own windows, so the steps taken
// there are handed over as a StepScript and use the static helpers below. These take the program,
// not the session, because no session need exist yet when a script first asks; the tab and
// visibility helpers answer null or false until it does.
class CourseSettingsTest : public programtest::ProgramHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        // A new course: no settings file until the bar's start writes the defaults.
        ASSERT_TRUE(QDir(root_.path()).mkpath(kCourseFolder + QStringLiteral("/SessionData")));
        // Six is the number of votes runOnePoll waits for and the number of rows the gradebook is
        // expected to show, so the three have to change together.
        startSimulator({QStringLiteral("--class"), QStringLiteral("6"), QStringLiteral("--answer-within"),
                        QStringLiteral("0.3"), QStringLiteral("--seed"), QStringLiteral("7")});
    }

    [[nodiscard]] QString coursePath(const QString& relative) const
    {
        return QDir(root_.path()).filePath(kCourseFolder + u'/' + relative);
    }

    // Chooses the only course; the bar's start-up then runs `script` from its loops.
    polling::PollingSession* chooseCourse(polling::ZantavoxProgram& program)
    {
        polling::CourseListWindow* list = program.courseList();
        EXPECT_NE(list, nullptr);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // pointer. The failure is recorded by the EXPECT above, and the caller asserts on the null
        // it gets back.
        if (list == nullptr)
            return nullptr;
        auto* courses = list->findChild<QListWidget*>(QStringLiteral("lstCourses"));
        EXPECT_EQ(courses->count(), 1);
        courses->setCurrentRow(0);
        // The whole start-up happens inside this click, so the script that answers its windows
        // must be built before chooseCourse is called. Nothing after the click can help a start-up
        // that is still waiting.
        list->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart"))->click();
        return program.session();
    }

    // Null when there is no session yet. Only the Normal layout is looked up, so a tab shown in
    // another layout would count as not visible to every helper that goes through here.
    static polling::SettingsTabWindow* tab(polling::ZantavoxProgram& program, SettingsTabId id)
    {
        polling::PollingSession* session = program.session();
        return session ? session->settingsWindows.window(id, SettingsLayout::Normal) : nullptr;
    }
    static bool tabVisible(polling::ZantavoxProgram& program, SettingsTabId id)
    {
        polling::SettingsTabWindow* shown = tab(program, id);
        return shown != nullptr && shown->isVisible();
    }
    static bool welcomeVisible(polling::ZantavoxProgram& program)
    {
        return program.session() != nullptr && program.session()->welcome.isVisible();
    }

    static void clickOn(QWidget* control)
    {
        ASSERT_NE(control, nullptr);
        QPoint at = control->rect().center();
        // A radio button reacts to clicks on its indicator and label, not on the empty space to
        // their right, so the centre of a wide one can miss. The click goes 8 pixels from the
        // left, or to the middle if that is nearer: a width of 200 gives 8, a width of 10 gives 5.
        if (qobject_cast<QRadioButton*>(control))
            at.setX(qMin(8, control->width() / 2));
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
    }
    static void click(polling::ZantavoxProgram& program, SettingsTabId id, const char* name)
    {
        polling::SettingsTabWindow* shown = tab(program, id);
        // A failed assertion leaves only this helper. The script step that called it goes on with
        // its next line, so one missing control may be followed by further failures.
        ASSERT_NE(shown, nullptr);
        clickOn(shown->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    static void typeInto(polling::ZantavoxProgram& program, SettingsTabId id, const char* name, const QString& text)
    {
        polling::SettingsTabWindow* shown = tab(program, id);
        ASSERT_NE(shown, nullptr);
        auto* box = shown->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        // The text goes in as key presses, so the box's own key filter applies to it as it would
        // for a user; setText would pass that by. The old content is selected and deleted first,
        // since the keys would otherwise add to it.
        clickOn(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static bool checked(polling::ZantavoxProgram& program, SettingsTabId id, const char* name)
    {
        polling::SettingsTabWindow* shown = tab(program, id);
        auto* option = shown ? shown->findChild<QRadioButton*>(QString::fromLatin1(name)) : nullptr;
        // A missing tab or a misspelt option name reads as not checked, so a check that expects
        // the option to be on fails instead of passing unnoticed.
        return option != nullptr && option->isChecked();
    }
    static QString text(polling::ZantavoxProgram& program, SettingsTabId id, const char* name)
    {
        polling::SettingsTabWindow* shown = tab(program, id);
        auto* box = shown ? shown->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
        // The marker keeps a box that was not found apart from one that is empty. The paste test
        // relies on this, since an empty performance maximum is one of the results it expects.
        return box ? box->text() : QStringLiteral("<none>");
    }

    // Ends a start-up that still waits: Cancel on an open tab, Start Session on the welcome window.
    static void rescue(polling::ZantavoxProgram& program)
    {
        if (polling::PollingSession* session = program.session()) {
            // Open tabs are cancelled before the welcome window is looked at, because leaving the
            // settings brings that window back, and it must then be answered as well.
            for (SettingsTabId id : polling::SettingsDialog::kTabOrder)
                if (polling::SettingsTabWindow* shown = tab(program, id); shown && shown->isVisible())
                    session->settingsDialog.cancel(id);
            if (session->welcome.isVisible())
                session->welcome.logic().startCourseSession();
        }
    }

    // Counts over all the polls of one test. It rises only when the warning was really found and
    // its OK clicked, so it also proves that the warning appeared.
    int frequencyWarnings_ = 0;

    [[nodiscard]] int rosterMessages() const
    {
        // The expected text is built by the program's own message function for this very folder,
        // and only boxes with exactly that text are counted. Other boxes shown during the run do
        // not disturb the number.
        const QString missing =
            polling::RosterMessages::notFound(polling::RosterFormat::Moodle, QDir(root_.path()).filePath(kCourseFolder),
                                              false)
                .text;
        return static_cast<int>(boxes_.texts().count(missing));
    }

    // One poll of the simulated class: START (closing the warning that the course's frequency is
    // not the usual one), six votes, STOP, the final-vote wait.
    void runOnePoll(polling::PollingSession& session, int question)
    {
        // Looks the window up afresh each time by its object name among the visible top-level
        // widgets, so no pointer is kept to a window that may have gone. The cast on the last
        // return gives both returns the same type, which the lambda's deduced return type needs.
        const auto warning = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->objectName() == u"frmWarnBaseCode")
                    return widget;
            return static_cast<QWidget*>(nullptr);
        };
        // Built before the START click so that a warning raised during the click is answered too.
        // If the step never gets its turn, the second function hides a warning still on the
        // screen.
        const programtest::StepScript closeWarning({{[&] { return warning() != nullptr; },
                                    [&] {
                                        ++frequencyWarnings_;
                                        testsupport::click(warning()->findChild<QWidget*>(QStringLiteral("cmdOK")));
                                    }}},
                                  [&] {
                                      if (QWidget* shown = warning())
                                          shown->hide();
                                  });
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
        ASSERT_TRUE(waitFor([&] { return session.state.polling; })) << output_.constData();
        ASSERT_TRUE(waitFor([&] {
            const auto& counts = session.model.question(question).counts;
            // The sum starts again at zero on each pass of the wait, over answers 1 to 5. The wait
            // ends only on exactly six votes: counts of 2, 1, 0, 3 and 0 would end it, five votes
            // would not.
            int votes = 0;
            for (int answer = 1; answer <= 5; ++answer)
                votes += counts[answer];
            return votes == 6;
        })) << output_.constData();
        // The same button starts and stops a poll, so this second click is STOP. It must come
        // after the votes are in, or the poll could close with fewer than six.
        testsupport::click(session.commandBar.findChild<QWidget*>(QStringLiteral("cmdStart")));
        // The polling flag alone is not enough. The wait for late votes must also be over before a
        // caller opens the settings, starts another poll or quits.
        ASSERT_TRUE(waitFor(
            [&] { return !session.state.polling && !session.core.controller.finalVoteWait().isEnabled(); }));
    }
};

// Runs the program twice on one data root. The first run stores settings for the course, holds a
// class and changes some for the session only; the second opens the settings just to read what the
// file kept. The windows of each start-up are answered by a script, while the class itself is
// driven by plain code in between.
TEST_F(CourseSettingsTest, SettingsForTheCourseReachTheClassAndTheGradebookAndSessionSettingsOnlyTheSession)
{
    std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    // The scripts capture this reference, so it must not be used once the program is reset further
    // down. The second run gets a reference of its own.
    polling::ZantavoxProgram& run = *program;

    // (1) Before the class, from the welcome window's Settings: the frequency, the scoring and
    // the course-management system (Moodle, whose roster the course lacks), Set For Course.
    int rosterMessagesAtReturn = -1;
    // The first and third steps wait for the same welcome window, so the script depends on its
    // steps being taken in order: the third is meant for the window's return after the settings
    // close.
    const programtest::StepScript before(
        {{[&] { return welcomeVisible(run); },
          [&] { testsupport::click(run.session()->welcome.findChild<QWidget*>(QStringLiteral("cmdSettings"))); }},
         {[&] { return tabVisible(run, SettingsTabId::General); },
          [&] {
              // The options count from zero and the file stores letters: index 2 on the first row
              // is stored as C, index 1 on the second as B.
              click(run, SettingsTabId::General, "optFreq1(2)");
              click(run, SettingsTabId::General, "optFreq2(1)");
              click(run, SettingsTabId::General, "CmdScores");
              typeInto(run, SettingsTabId::Scoring, "txtPartPoints", QStringLiteral("3"));
              click(run, SettingsTabId::Scoring, "optPart(4)");
              click(run, SettingsTabId::Scoring, "optPerf(1)");
              typeInto(run, SettingsTabId::Scoring, "txtPerfMaxPoints", QStringLiteral("5"));
              click(run, SettingsTabId::Scoring, "CmdRE");
              click(run, SettingsTabId::RegistrationAndExport, "OptCMS(5)");
              // Pressed once, on the last of three tabs. The file check below finds values from
              // General, Scoring and this tab, so the one button has to store the edits of all of
              // them.
              click(run, SettingsTabId::RegistrationAndExport, "CmdCourse");
          }},
         {[&] { return welcomeVisible(run); },
          [&] {
              // Taken before the session is started, so a message that the rest of the start-up
              // might show cannot be mistaken for one caused by storing the settings.
              rosterMessagesAtReturn = rosterMessages();
              run.session()->welcome.logic().startCourseSession();
          }}},
        [&] { rescue(run); });
    polling::PollingSession* session = chooseCourse(run);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));
    ASSERT_TRUE(before.done()) << boxes_.texts().join(u'\n').toStdString();
    // Each entry is looked for with its key, value, empty third field and line end, so a stored 35
    // could not pass for the 3 that was typed.
    const QByteArray stored = readFile(coursePath(QStringLiteral("SessionData/Config.csv")));
    for (const char* line : {"\"FREQUENCY1\",\"C\",\"\"\r\n", "\"FREQUENCY2\",\"B\",\"\"\r\n",
                             "\"PARTICIPATIONPOINTS\",\"3\",\"\"\r\n", "\"PARTICIPATIONREQUIREMENT\",\"4\",\"\"\r\n",
                             "\"PERFORMANCEMAXPOINTS\",\"5\",\"\"\r\n", "\"CMS\",\"MOODLE\",\"\"\r\n"})
        EXPECT_TRUE(stored.contains(line)) << line << stored.constData();

    // (6) The missing Moodle roster was reported when the settings came back, once.
    EXPECT_EQ(rosterMessagesAtReturn, 1) << boxes_.texts().join(u'\n').toStdString();

    // (2) The class starts on the new frequency: C and B, bytes 33 + 2 and 65 + 1.
    ASSERT_TRUE(simSays("frequency 35 66")) << output_.constData();
    // 33 and 65 would be the pair for A and A, with nothing added to either byte. Finding it would
    // mean that the receiver had been started on another frequency before the course's own reached
    // it.
    EXPECT_FALSE(output_.contains("frequency 33 65")) << output_.constData();
    // The session holds the two codes as numbers from zero, so C is 2 and B is 1.
    EXPECT_EQ(session->state.baseFrequency, 2);
    EXPECT_EQ(session->state.baseRoom, 1);
    runOnePoll(*session, 1);
    EXPECT_EQ(frequencyWarnings_, 1) << "the first poll warns of the course's own frequency";

    // (5) From the bar's menu during the class: the chart type and the grid, a new frequency
    // (refused), Set For This Session.
    const QByteArray fileBefore = readFile(coursePath(QStringLiteral("SessionData/Config.csv")));
    // Marks the receiver's output before the settings open. The search after the second poll
    // starts here, so it covers both the refused change and that poll but not the frequency line
    // from the start of the class.
    const qsizetype outputBefore = output_.size();
    // The starting values are checked first: without them the later checks could not tell a change
    // made by the dialog from a value that was there all along.
    EXPECT_FALSE(session->state.showGrid);
    EXPECT_EQ(session->course.settings().chartType(), 1);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("cmdLoan")));
    polling::PopupMenuWindow* menu = session->commandBar.menuWindow();
    ASSERT_NE(menu, nullptr);
    auto* settingsChoice = menu->findChild<QPushButton*>(QStringLiteral("CmdSP"));
    ASSERT_NE(settingsChoice, nullptr);
    ASSERT_TRUE(settingsChoice->isEnabled());
    settingsChoice->click();
    ASSERT_TRUE(waitFor([&] { return tabVisible(run, SettingsTabId::General); }));
    // The bar gives way while the settings are open, so its return below is what tells that Set
    // For This Session has closed them.
    EXPECT_FALSE(session->commandBar.isVisible());
    click(run, SettingsTabId::General, "optFreq1(3)");
    click(run, SettingsTabId::General, "CmdQP");
    ASSERT_TRUE(tabVisible(run, SettingsTabId::PollingSession));
    click(run, SettingsTabId::PollingSession, "optGridDisplay(1)");
    // Index 1 is the second chart type, which the settings number from one: the check below
    // expects 2 where it was 1.
    click(run, SettingsTabId::PollingSession, "optChartType(1)");
    // The count is taken just before the button, so the test can demand exactly one new box, the
    // refusal of the frequency, and then examine the last one shown.
    const qsizetype boxesBefore = boxes_.shown().size();
    click(run, SettingsTabId::PollingSession, "CmdSession");

    ASSERT_EQ(boxes_.shown().size(), boxesBefore + 1) << boxes_.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes_.shown().last().text, polling::SettingsDialog::kFrequencyLockedText);
    EXPECT_TRUE(boxes_.shown().last().text.startsWith(
        QStringLiteral("You cannot change frequency codes while a session is active. ")));
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));
    EXPECT_FALSE(tabVisible(run, SettingsTabId::PollingSession));
    EXPECT_TRUE(session->state.showGrid) << "the bar takes the grid at once";
    EXPECT_EQ(session->course.settings().chartType(), 2) << "the next chart is one colour";
    EXPECT_EQ(session->parameters.getParameter(QStringLiteral("ChartType"), {}), QStringLiteral("2"));
    // The refusal touches only the frequency. Grid and chart type were taken from the same press,
    // while the code stays at C and not the D that index 3 would have given.
    EXPECT_EQ(session->state.baseFrequency, 2);
    EXPECT_EQ(session->course.settings().general.frequency1, QStringLiteral("C"));
    // Compared byte for byte with the copy read before the dialog opened, so even a rewrite with
    // the same values in another order would fail.
    EXPECT_EQ(readFile(coursePath(QStringLiteral("SessionData/Config.csv"))), fileBefore);
    EXPECT_EQ(rosterMessages(), 1);
    runOnePoll(*session, 2);
    EXPECT_EQ(output_.indexOf("frequency ", outputBefore), -1) << "the receiver keeps its frequency";

    // The answer is queued before the click, because the quit question is asked while the click is
    // being handled.
    boxes_.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
    EXPECT_EQ(readFile(coursePath(QStringLiteral("SessionData/Config.csv"))), fileBefore)
        << "the exit keeps the session's settings out of the file";

    // (3) The session log's first line carries the course's scoring.
    const QString log = courseSettingsOnlyFile(QDir(coursePath(QStringLiteral("SessionData"))), QStringLiteral("L*.csv"));
    ASSERT_FALSE(log.isEmpty());
    const QByteArray firstLine = readFile(log).split('\n').front();
    EXPECT_TRUE(firstLine.startsWith("Scoring,  Performance = 5, Participation = 3, Min Reply =  1 ,"))
        << firstLine.constData();

    // (4) The gradebook reads the same values from Config.csv.
    gradebook::NullProgress progress;
    gradebook::CourseParameters parameters(progress);
    parameters.loadParameters(QDir(root_.path()).filePath(kCourseFolder));
    // The last two pairs are the values from before the session-only changes; 2 or a grid switched
    // on would mean they had leaked into the file. Names are asked for in mixed case although the
    // entries checked above are stored in capitals.
    const std::pair<const char*, const char*> expected[] = {
        {"Frequency1", "C"},          {"Frequency2", "B"},
        {"ParticipationPoints", "3"}, {"ParticipationRequirement", "4"},
        {"PerformanceMaxPoints", "5"}, {"CMS", "MOODLE"},
        {"ChartType", "1"},           {"ShowGrid", "FALSE"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(parameters.getParameter(QString::fromLatin1(name), QStringLiteral("<none>")),
                  QString::fromLatin1(value))
            << name;

    // The next run shows the stored values, not the session's.
    session = nullptr;
    // The first program is destroyed before the second is made on the same data root. The session
    // pointer was cleared just before, since it would otherwise be left pointing into the old
    // program.
    program.reset();
    // The wait at the end of this run tests whether an exit code is present, and the code left
    // from the first run would end it at once.
    exitCode_.reset();
    // An installation with web voting: the General tab's set-up button is there to use.
    ASSERT_TRUE(QDir(programFolder_.path()).mkpath(QStringLiteral("Resources")));
    {
        // The inner block closes the file before the program is made, so the contents are on disk
        // when it looks for them.
        QFile webVoting(QDir(programFolder_.path()).filePath(QStringLiteral("Resources/web_voting_config.ini")));
        ASSERT_TRUE(webVoting.open(QIODevice::WriteOnly));
        webVoting.write("[WebVoting]\r\n");
    }
    program = makeProgram();
    program->start();
    polling::ZantavoxProgram& next = *program;
    // Both results start as false, so a script that never gets as far as the settings fails the
    // test.
    bool shownAsStored = false;
    bool setupEnabled = false;
    const programtest::StepScript after(
        {{[&] { return welcomeVisible(next); },
          [&] { testsupport::click(next.session()->welcome.findChild<QWidget*>(QStringLiteral("cmdSettings"))); }},
         {[&] { return tabVisible(next, SettingsTabId::General); },
          [&] {
              // The set-up button is read only after the tab has been made the active window and
              // the pending events have been delivered, so that work waiting on either is done
              // first.
              QApplication::setActiveWindow(tab(next, SettingsTabId::General));
              QCoreApplication::processEvents();
              auto* setup = tab(next, SettingsTabId::General)->findChild<QPushButton*>(QStringLiteral("cmdMobileSetup"));
              setupEnabled = setup != nullptr && setup->isEnabled();
              shownAsStored = checked(next, SettingsTabId::General, "optFreq1(2)") &&
                              checked(next, SettingsTabId::General, "optFreq2(1)");
              // The tab changes stand outside the chained conditions. A false result carries
              // through to the end, but each tab is still visited and the script still reaches
              // Cancel.
              click(next, SettingsTabId::General, "CmdQP");
              shownAsStored = shownAsStored && checked(next, SettingsTabId::PollingSession, "optGridDisplay(0)") &&
                              checked(next, SettingsTabId::PollingSession, "optChartType(0)");
              click(next, SettingsTabId::PollingSession, "CmdScores");
              shownAsStored = shownAsStored && text(next, SettingsTabId::Scoring, "txtPartPoints") == u"3" &&
                              checked(next, SettingsTabId::Scoring, "optPart(4)") &&
                              text(next, SettingsTabId::Scoring, "txtPerfMaxPoints") == u"5";
              click(next, SettingsTabId::Scoring, "CmdRE");
              shownAsStored = shownAsStored && checked(next, SettingsTabId::RegistrationAndExport, "OptCMS(5)");
              // Cancel leaves the stored settings alone. Closing the welcome window in the next
              // step then ends the run, which supplies the exit code waited for below.
              click(next, SettingsTabId::RegistrationAndExport, "CmdCancel");
          }},
         {[&] { return welcomeVisible(next); }, [&] { next.session()->welcome.logic().closeBoxClicked(); }}},
        [&] { rescue(next); });
    ASSERT_NE(chooseCourse(next), nullptr);
    ASSERT_TRUE(waitFor([&] { return after.done() && exitCode_.has_value(); }));
    EXPECT_TRUE(shownAsStored);
    EXPECT_TRUE(setupEnabled);
    // The box recorder belongs to the fixture and spans both runs, so 1 means the single message
    // of the first run and none from the second.
    EXPECT_EQ(rosterMessages(), 1) << "the system did not change, so its message is not shown again";
    EXPECT_EQ(http_.requests, 0);
}

// The Scoring tab's boxes filter their keys, so 1e308 reaches them only pasted from the context
// menu: stored, it would make every sum of the class's points infinite. It is stored as what the
// next opening shows for a text that is not a number. The largest value the keys can type in
// five characters, 99999, is stored as typed and scores the class in whole digits, in the
// session log and in the gradebook that reads it.
TEST_F(CourseSettingsTest, APastedValueBeyondTheLargestIsNoNumberAndTheLargestTypedOneScoresInFull)
{
    std::unique_ptr<polling::ZantavoxProgram> program = makeProgram();
    program->start();
    polling::ZantavoxProgram& run = *program;
    // The order matters: the texts read back are collected in it and compared as a list, with the
    // performance maximum last.
    const char* const pointBoxes[] = {"txtPartPoints", "txtPerfAnyResponse", "txtPerfCorrect", "txtPerfMaxPoints"};
    // Puts the text in through the clipboard, replacing the selected content. The closing check
    // makes sure the box really took it; if it had refused the paste, the stored defaults could
    // look like the result being tested.
    const auto paste = [&](const char* name, const QString& text) {
        auto* box = tab(run, SettingsTabId::Scoring)->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        clickOn(box);
        QApplication::clipboard()->setText(text);
        box->selectAll();
        box->paste();
        EXPECT_EQ(box->text(), text) << name;
    };
    QByteArray pastedStored;
    QStringList shownAfterPaste;
    const programtest::StepScript script(
        {{[&] { return welcomeVisible(run); },
          [&] { testsupport::click(run.session()->welcome.findChild<QWidget*>(QStringLiteral("cmdSettings"))); }},
         {[&] { return tabVisible(run, SettingsTabId::General); },
          [&] {
              click(run, SettingsTabId::General, "CmdScores");
              click(run, SettingsTabId::Scoring, "optPerf(1)");
              for (const char* name : pointBoxes)
                  paste(name, QStringLiteral("1e308"));
              click(run, SettingsTabId::Scoring, "CmdCourse");
          }},
         {[&] { return welcomeVisible(run); },
          [&] {
              // Read inside the script because the second Set For Course overwrites the file
              // before start-up is over. By the time chooseCourse returns, only the typed values
              // are left to see.
              pastedStored = readFile(coursePath(QStringLiteral("SessionData/Config.csv")));
              testsupport::click(run.session()->welcome.findChild<QWidget*>(QStringLiteral("cmdSettings")));
          }},
         {[&] { return tabVisible(run, SettingsTabId::General); },
          [&] {
              click(run, SettingsTabId::General, "CmdScores");
              for (const char* name : pointBoxes)
                  shownAfterPaste << text(run, SettingsTabId::Scoring, name);
              click(run, SettingsTabId::Scoring, "optPerf(1)");
              for (const char* name : pointBoxes)
                  typeInto(run, SettingsTabId::Scoring, name, QStringLiteral("99999"));
              click(run, SettingsTabId::Scoring, "CmdCourse");
          }},
         {[&] { return welcomeVisible(run); }, [&] { run.session()->welcome.logic().startCourseSession(); }}},
        [&] { rescue(run); });
    polling::PollingSession* session = chooseCourse(run);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitFor([&] { return session->commandBar.isVisible(); }));
    ASSERT_TRUE(script.done()) << boxes_.texts().join(u'\n').toStdString();

    // The three point values fall back to 0 and the maximum to -1, which the box shows as empty
    // text. That is why the list compared next ends with an empty string.
    for (const char* line : {"\"PARTICIPATIONPOINTS\",\"0\",\"\"\r\n", "\"PERFORMANCEANYCHOICE\",\"0\",\"\"\r\n",
                             "\"PERFORMANCECORRECTCHOICE\",\"0\",\"\"\r\n", "\"PERFORMANCEMAXPOINTS\",\"-1\",\"\"\r\n"})
        EXPECT_TRUE(pastedStored.contains(line)) << line << pastedStored.constData();
    EXPECT_EQ(shownAfterPaste, QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString()}));
    const QByteArray stored = readFile(coursePath(QStringLiteral("SessionData/Config.csv")));
    for (const char* line : {"\"PARTICIPATIONPOINTS\",\"99999\",\"\"\r\n", "\"PERFORMANCEANYCHOICE\",\"99999\",\"\"\r\n",
                             "\"PERFORMANCECORRECTCHOICE\",\"99999\",\"\"\r\n", "\"PERFORMANCEMAXPOINTS\",\"99999\",\"\"\r\n"})
        EXPECT_TRUE(stored.contains(line)) << line << stored.constData();

    // A poll without a correct answer: every answer is worth the points for responding.
    runOnePoll(*session, 1);
    boxes_.answerNext(platform::MsgAnswer::Yes);
    testsupport::click(session->commandBar.findChild<QWidget*>(QStringLiteral("CmdQuit")));
    ASSERT_TRUE(waitFor([&] { return exitCode_.has_value(); }));
    const QString log = courseSettingsOnlyFile(QDir(coursePath(QStringLiteral("SessionData"))), QStringLiteral("L*.csv"));
    ASSERT_FALSE(log.isEmpty());
    const QByteArray logBytes = readFile(log);
    EXPECT_TRUE(logBytes.startsWith("Scoring,  Performance = 99999, Participation = 99999, Min Reply =  1 ,"))
        << logBytes.constData();
    for (const char* letter : {"A", "B", "C", "D", "E"}) {
        const QByteArray response = "Response " + QByteArray(letter) + ",,, ";
        const qsizetype at = logBytes.indexOf(response);
        ASSERT_GE(at, 0) << logBytes.constData();
        // The search is cut to this answer's own line, from its label to the next line break, so
        // that a 99999 in the scoring line or beside another answer cannot satisfy it.
        EXPECT_TRUE(logBytes.mid(at, logBytes.indexOf('\n', at) - at).contains(" , 99999 ,")) << logBytes.constData();
    }
    EXPECT_FALSE(logBytes.contains("Inf")) << logBytes.constData();

    // The gradebook, as main() builds it, reads the log: six remotes that belong to nobody, each
    // with the participation points and the capped performance.
    program.reset();
    // The gradebook gets boxes and a desktop of its own, so the polling program's recorded
    // messages stay apart. Both are declared before the gradebook and are therefore destroyed
    // after it.
    testsupport::ScriptedMessageBoxes gradebookBoxes;
    testsupport::RecordingDesktop gradebookDesktop;
    const std::unique_ptr<gradebook::GradebookProgram> gradebook = gradebook::GradebookProgram::launch(
        gradebookBoxes, gradebookDesktop,
        {.environment = {.arguments = {QStringLiteral("markolin")},
                         .programFolder = programFolder_.path(),
                         .userDataFolder = programFolder_.path(),
                         .environmentValue =
                             [this](const QString& name) {
                                 // Only the data root is answered, with the folder the polling
                                 // program wrote to; each other variable reads as empty. This is
                                 // what leads the gradebook to the same course.
                                 return name == QStringLiteral("ZANTAVOX_DATA_ROOT") ? root_.path() : QString();
                             }},
         .makeMainWindow = gradebook::CourseWindow::openCourseWindow},
        [](int) {});
    auto* courses = gradebook->chooser()->findChild<QListWidget*>(QStringLiteral("lstCourses"));
    ASSERT_NE(courses, nullptr);
    ASSERT_EQ(courses->count(), 1);
    courses->setCurrentRow(0);
    testsupport::click(gradebook->chooser()->findChild<QPushButton*>(QStringLiteral("cmdSetAndStart")));
    QWidget* window = gradebook->mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(gradebook->state().course.studentCount, 6);
    // Rows count from one, while the scores of a row count from zero, so score[0] is the one
    // session held. Its total is 99999 for participation plus 99999 for performance, 199998.
    // Comparing doubles for equality is sound here, as whole numbers of this size are held
    // exactly.
    for (int r = 1; r <= 6; ++r) {
        auto* cell = window->findChild<QLabel*>(QStringLiteral("lblSession(%1)").arg(r));
        ASSERT_NE(cell, nullptr) << r;
        EXPECT_EQ(cell->text(), QStringLiteral("199998.00")) << r;
        EXPECT_EQ(gradebook->state().course.row(r).score[0], 199998.0) << r;
    }
    // Both dialogs are answered during the single export click further down, so both watchers must
    // exist before it. Export in this first dialog leads on to the save dialog that the second one
    // handles.
    testsupport::WhenShown<QDialog> columns(QStringLiteral("frmAdvanceExportCSV"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QCheckBox*>(QStringLiteral("chkSelectAll")));
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdExport")));
    });
    testsupport::WhenShown<QDialog> saveAs(QStringLiteral("frmSaveAs"), [](QDialog& dialog) {
        testsupport::click(dialog.findChild<QPushButton*>(QStringLiteral("cmdSave")));
    });
    testsupport::click(window->findChild<QPushButton*>(QStringLiteral("CmdExportAll")));
    EXPECT_TRUE(columns.done());
    EXPECT_TRUE(saveAs.done());
    // Under the header, one row per remote: the aggregate and the session's columns.
    const QList<QByteArray> rows = readFile(coursePath(QStringLiteral("UploadFile.csv"))).split('\n');
    // Eight pieces: the header, six remotes, and the empty piece that splitting leaves after the
    // last line break. That last piece is checked at the end.
    ASSERT_EQ(rows.size(), 8) << rows.join('\n').constData();
    // Splitting on the line feed leaves the carriage return on each row, so the expected ending
    // includes it. The same three numbers come twice, first in whole digits and then with two
    // decimals, so an exponent form such as 2e+05 would fail in either place.
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(rows.at(r).endsWith(",99999,99999,199998,99999.00,99999.00,199998.00\r")) << rows.at(r).constData();
    EXPECT_TRUE(rows.at(7).isEmpty());
}

} // namespace
