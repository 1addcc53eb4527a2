/*
 * Runs the real start-up and exit logic against fake windows that write each notable call as a
 * line of text into one shared list. A test queues actions for the welcome window, calls the
 * start-up and then reads the list, the poll state and the recorded exit codes. The welcome fake
 * plays one queued action at each showing, which is how a test steers the modal loop from inside.
 * The fakes hold references to the list and some also to the poll state, so the list has to be
 * declared before them. Files go to the test's own folder, and ending the process is replaced by
 * noting the code.
 */
#pragma once

#include "foundation/ParameterTable.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/ProgramExit.h"
#include "polling/session_window/SessionStartUp.h"
#include "polling/session_window/SessionWindows.h"
#include "polling/settings/SettingsViews.h"
#include "tests/polling/receiver/PollFixture.h"
#include "tests/support/FixedScreen.h"

#include <QDir>

#include <deque>
#include <functional>

namespace startuptest {

// One journal for every seam, so that a test sees the calls of all windows in their order.
using Journal = QStringList;

// Besides journaling, this fake remembers the bar's place and whether it is shown, because the
// start-up reads the frame back when it checks that the bar lies on the screen.
class JournalBarWindow final : public polling::CommandBarWindow {
public:
    explicit JournalBarWindow(Journal& journal) : journal_(journal) {}
    void applyInitialLooks() override { journal_ << QStringLiteral("bar applyInitialLooks"); }
    void growForm() override { journal_ << QStringLiteral("bar GrowForm"); }
    void shrinkForm() override { journal_ << QStringLiteral("bar ShrinkForm"); }
    // A bool given to arg() is written as 1 or 0, hence "bar displayEnabled 0" in the expected
    // lists.
    void setDisplayEnabled(bool enabled) override { journal_ << QStringLiteral("bar displayEnabled %1").arg(enabled); }
    void setBarButtonFonts() override { journal_ << QStringLiteral("bar SetBarButtonFonts"); }
    [[nodiscard]] polling::TwipsFrame frame() const override { return place; }
    // The new top is stored as well as journaled, so a later frame() reports the bar where it was
    // last put. The correction of a bar off the screen depends on this.
    void setTop(int twips) override
    {
        place.top = twips;
        journal_ << QStringLiteral("bar top %1").arg(twips);
    }
    void setLeft(int twips) override
    {
        place.left = twips;
        journal_ << QStringLiteral("bar left %1").arg(twips);
    }
    void showBar() override
    {
        visible = true;
        journal_ << QStringLiteral("bar show");
    }
    void hideBar() override
    {
        visible = false;
        journal_ << QStringLiteral("bar hide");
    }
    [[nodiscard]] bool barVisible() const override { return visible; }

    // In twips, with the last two numbers as width and height. The expected positions of the bar
    // that is moved back onto the screen are worked out from 9000 and 1200, so a change here
    // changes them too.
    polling::TwipsFrame place{120, 240, 9000, 1200};
    bool visible = false;

private:
    Journal& journal_;
};

// The controls on the bar. The calls whose order matters to the tests are journaled, and those for
// the clock and count displays are mostly ignored.
class JournalBar final : public polling::CommandBarControls {
public:
    JournalBar(Journal& journal, const polling::PollState& state) : journal_(journal), state_(state) {}
    // The call carries no text. The caption is read from the poll state at this moment, so the
    // journal shows the right word only if the state was changed before the call.
    void startTextChanged() override { journal_ << QStringLiteral("start text ") + state_.startButtonCaption(); }
    void setStartEnabled(bool enabled) override { journal_ << QStringLiteral("start enabled %1").arg(enabled); }
    void setLoanEnabled(bool enabled) override { journal_ << QStringLiteral("loan enabled %1").arg(enabled); }
    void setMinimiseEnabled(bool enabled) override { journal_ << QStringLiteral("minimise enabled %1").arg(enabled); }
    void setDisplayText(const QString& text) override { journal_ << QStringLiteral("display text ") + text; }
    // The clock's text is not kept, so a caller reads an empty string whatever it has set before.
    [[nodiscard]] QString clockText() const override { return {}; }
    // This and the next four setters leave no line in the journal, so the expected lists do not
    // have to name them.
    void setClockText(const QString&) override {}
    void setClockBackColor(polling::Rgb) override {}
    void setClockVisible(bool) override {}
    void setCountText(const QString&) override {}
    void setCountVisible(bool) override {}
    void showClock() override { journal_ << QStringLiteral("bar ShowClock"); }
    void hideClock() override { journal_ << QStringLiteral("bar HideClock"); }
    void applyCommandBarSize() override { journal_ << QStringLiteral("bar ApplyCommandBarSize"); }
    void makeTopMost() override { journal_ << QStringLiteral("bar SetTopMost"); }

private:
    Journal& journal_;
    const polling::PollState& state_;
};

// The welcome window: each modal showing runs the next scripted action (what the instructor
// does there); with none left it quits, so that no test can loop for ever.
class JournalWelcome final : public polling::WelcomeWindow {
public:
    explicit JournalWelcome(Journal& journal, polling::PollState& state) : journal_(journal), state_(state) {}
    [[nodiscard]] bool isLoaded() const override { return loaded; }
    void showModal() override
    {
        // Called before the showing is counted or journaled, so the hook sees the state as the
        // loop left it after the previous showing.
        if (beforeEachShow)
            beforeEachShow();
        // Stays true when the modal call returns, as for a window that was only hidden. The loop
        // has to call unload() before it shows the window again.
        loaded = true;
        ++shows;
        journal_ << QStringLiteral("welcome showModal");
        // Sets the same two flags as quitAtWelcome, so a test with too few actions ends in a quit
        // and not in an endless loop.
        if (actions.empty()) {
            state_.startUpMode = false;
            state_.quitNow = true;
            return;
        }
        // The action is moved out and removed before it runs. It may add further actions to the
        // queue, and it must not be destroyed while it is running.
        auto action = std::move(actions.front());
        actions.pop_front();
        action();
    }
    void hideWindow() override
    {
        // Hiding counts as loading, even for a window that was never shown, so isLoaded() is true
        // until the next unload().
        loaded = true;
        journal_ << QStringLiteral("welcome hide");
    }
    void unload() override
    {
        loaded = false;
        journal_ << QStringLiteral("welcome unload");
    }
    [[nodiscard]] QString courseName() const override { return QStringLiteral("Physics 101"); }
    // Only journals the press. It neither runs a queued action nor clears startUpMode, so a resume
    // has to end the loop by itself.
    void pressStartSession() override { journal_ << QStringLiteral("welcome cmdStartSession"); }

    // One action for each showing, taken from the front.
    std::deque<std::function<void()>> actions;
    std::function<void()> beforeEachShow;
    bool loaded = false;
    int shows = 0;

private:
    Journal& journal_;
    polling::PollState& state_;
};

class JournalQuestionLists final : public polling::QuestionLists {
public:
    explicit JournalQuestionLists(Journal& journal) : journal_(journal) {}
    void loadQuestionList() override { journal_ << QStringLiteral("LoadQuestionList"); }
    void fillQuestionCombo() override { journal_ << QStringLiteral("FillQuestionCombo"); }

private:
    Journal& journal_;
};

// Used for both charts. The name given here begins each line and keeps the two apart in the
// journal.
class JournalChart final : public polling::ResultsChart {
public:
    JournalChart(Journal& journal, QString name) : journal_(journal), name_(std::move(name)) {}
    [[nodiscard]] bool isLoaded() const override { return loaded; }
    [[nodiscard]] bool isVisible() const override { return visible; }
    void setVisible(bool value) override
    {
        // Setting the visibility loads the window even when it is being hidden, so a chart hidden
        // during the start-up still counts as loaded.
        loaded = true;
        visible = value;
        note(value ? QStringLiteral("show") : QStringLiteral("hide"));
    }
    // Journaled as a plain "show", so the journal does not tell the two ways of showing apart.
    void showTopMost() override { setVisible(true); }
    void unload() override
    {
        loaded = visible = false;
        note(QStringLiteral("unload"));
    }
    void setDataIsSet(bool value) override
    {
        // This setter also marks the chart as loaded, while setGraphDisplayed and the colour
        // setters below leave that flag alone.
        loaded = true;
        note(QStringLiteral("bDataIsSet %1").arg(value));
    }
    void setGraphDisplayed(bool value) override { note(QStringLiteral("bGraphDisplayed %1").arg(value)); }
    void setBarColors(const std::array<polling::Rgb, 5>& colors) override
    {
        // A copy is kept, so a test can compare the colours after the load has ended.
        barColors = colors;
        note(QStringLiteral("SetBarColors"));
    }
    void setBorderColors(const std::array<polling::Rgb, 5>& colors) override
    {
        borderColors = colors;
        note(QStringLiteral("SetBorderColors"));
    }
    [[nodiscard]] qint16 myQuestion() const override { return 0; }
    void setMyQuestion(qint16) override {}
    void testData() override { note(QStringLiteral("TestData")); }
    void setGraphHeader(const QString&) override {}
    void searchCorrectAnswer() override {}
    void highlightCorrectAnswer(int) override {}
    void setHighlight(int) override {}
    void restoreColor() override {}
    void setButtonEnabled(polling::ChartButton, bool) override {}
    // Reports that no picture was saved, and no file is written.
    [[nodiscard]] bool saveChartBitmap(const QString&) override { return false; }

    bool loaded = false;
    bool visible = false;
    std::array<polling::Rgb, 5> barColors{};
    std::array<polling::Rgb, 5> borderColors{};

private:
    // Puts the chart's name before the text, as in "histogram2 hide".
    void note(const QString& what) { journal_ << name_ + u' ' + what; }
    Journal& journal_;
    QString name_;
};

// The web-voting calls. Polling, session end, log trimming and time setting are journaled. The
// timers, the server reads and the waits do nothing, so no test needs a server.
class JournalWeb final : public polling::WebVotingHooks {
public:
    explicit JournalWeb(Journal& journal) : journal_(journal) {}
    // cleanPath removes doubled separators and dots, so the line does not depend on how the caller
    // put the path together. The test cleans its expected path in the same way.
    void trimWebLog(const QString& path) override { journal_ << QStringLiteral("TrimWebLog ") + QDir::cleanPath(path); }
    void syncServerTime() override { journal_ << QStringLiteral("SyncServerTime"); }
    [[nodiscard]] bool loadAutoVotes() override
    {
        journal_ << QStringLiteral("LoadAutoVotes");
        // The answer is set by the test beforehand. By default it is false, meaning that no test
        // votes were loaded.
        return autoVotes;
    }
    void startWebPoll() override { journal_ << QStringLiteral("cmdStartPolling"); }
    void stopWebPoll() override { journal_ << QStringLiteral("cmdStopPolling"); }
    void endWebSession() override { journal_ << QStringLiteral("cmdEndSession"); }
    void setVoteTimerEnabled(bool) override {}
    [[nodiscard]] bool voteTimerEnabled() const override { return false; }
    void setCheckPollingEnabled(bool) override {}
    void getFromServer(bool) override {}
    void postQuestionTotals() override {}
    void startFinalVoteWait() override {}
    void showSatelliteWait() override {}

    bool autoVotes = false;

private:
    Journal& journal_;
};

// Loads nothing and only notes the call, so the tests can count roster reloads without a roster
// file.
class JournalRoster final : public polling::RosterLoading {
public:
    explicit JournalRoster(Journal& journal) : journal_(journal) {}
    void loadRoster() override { journal_ << QStringLiteral("LoadRoster"); }
    void fixRosterFileNames() override { journal_ << QStringLiteral("FixRosterFileNames"); }

private:
    Journal& journal_;
};

// The settings windows as the start-up sees them. The journal shows which General window was
// chosen for the screen's fonts.
class JournalSettings final : public polling::SettingsWindows {
public:
    explicit JournalSettings(Journal& journal) : journal_(journal) {}
    void loadPreferenceForms() override { journal_ << QStringLiteral("LoadPreferenceForms"); }
    void fillPreferenceForms() override { journal_ << QStringLiteral("FillPreferenceForms"); }
    void showGeneralTab(bool largeFonts) override
    {
        // Once set it stays set, as no method of this fake closes a tab. Tests end the settings
        // through settingPreferences in the poll state.
        visible = true;
        journal_ << (largeFonts ? QStringLiteral("show FrmGeneral_120DPI") : QStringLiteral("show FrmPrefGeneral"));
    }
    [[nodiscard]] bool anyTabVisible() const override { return visible; }
    bool visible = false;

private:
    Journal& journal_;
};

// The start-up and the exit over the poll logic of the receiver suite: a simulated receiver, a
// fake clock, scripted boxes, the real session log writer and reader, and journaling windows.
class StartUpFixture : public polltest::PollFixture {
protected:
    // The members are already built when this body runs, and the start-up and the exit refer to
    // pollState itself. The state is therefore reset in place, and these references stay good.
    StartUpFixture()
    {
        // The program's own state before the bar loads; the poll suite's fixture prepares a
        // running bar instead.
        pollState = polling::PollState{};
        // makeSessionFileName keeps a name that is already there, so the tests need an empty one
        // to get the name made from the clock.
        pollState.sessionLogName.clear();
        registrations.setRemoteIdFilePath(course.path(QStringLiteral("SessionData/RemoteID.csv")));
        // The records object only calls hooks. This one leads to the real writer, so a log that is
        // written becomes a file in the test folder. The writer's result is dropped on purpose.
        records.onWriteSessionLog = [this] { (void)writer.writeSessionLog(); };
        records.onTerminateProgram = [this] { programExit.terminateProgram(); };
        startDone = [this] { programExit.serveKeptExit(); };
        // The welcome loop's own waits: the receiver's set-up waits too, after the loop.
        welcome.beforeEachShow = [this] { welcomeWaits = clock.waits().count(polling::SessionStartUp::kWelcomeWaitMs); };
        // A window that unloads takes itself off the list, as the real ones do.
        for (const char* name : {"frmCourseList", "frmCommand", "frmHistogram", "frmHistogram_second"}) {
            // A copy of the name goes into the callback, which runs long after this loop has
            // ended. The exit unloads in reverse order of registration, so frmHistogram_second
            // goes first and frmCourseList last.
            const QString window = QString::fromLatin1(name);
            loadedWindows.windowLoaded(window, [this, window] { journal << QStringLiteral("unload ") + window; });
        }
    }

    // The instructor's actions at the welcome window.
    void startSession()
    {
        // Queued for the next showing that has no earlier action before it. The log is named while
        // the welcome window is still open, and only then is startUpMode cleared, which ends the
        // loop.
        welcome.actions.push_back([this] {
            journal << QStringLiteral("Start Session");
            startUp.makeSessionFileName();
            pollState.startUpMode = false;
        });
    }
    void quitAtWelcome()
    {
        // Both flags are needed: clearing startUpMode ends the loop, and quitNow tells the load to
        // end the program instead of going on to the receiver.
        welcome.actions.push_back([this] {
            pollState.startUpMode = false;
            pollState.quitNow = true;
        });
    }

    // Config.csv with the given lines of "name","value","".
    void writeConfig(const QStringList& lines)
    {
        QByteArray bytes;
        // Nothing is quoted or escaped here, so each line must already be a complete record. Every
        // line gets a line end, the last one too.
        for (const QString& line : lines)
            bytes += line.toLatin1() + "\r\n";
        course.write(QStringLiteral("SessionData/Config.csv"), bytes);
    }

    // The journal from the first line equal to the given one up to its end. An absent line gives
    // an empty list, so the -1 of a failed search never reaches mid().
    [[nodiscard]] QStringList journalFrom(const QString& first) const
    {
        const qsizetype at = journal.indexOf(first);
        return at < 0 ? QStringList{} : journal.mid(at);
    }

    // Declared before the fakes that keep a reference to it. Members are built in this order and
    // destroyed in reverse, so the list outlives its writers.
    Journal journal;
    testsupport::FixedScreen screen;
    foundation::ParameterTable parameters{&logs};
    polling::SessionLogReader reader{{model, registrations, answers, openCourse, &logs}};
    // The real writer. It gets the web object of the poll fixture, while the exit and the start-up
    // below get the journaling webHooks.
    polling::SessionLogWriter writer{{.model = model,
                                      .course = config,
                                      .registrations = registrations,
                                      .correctAnswers = answers,
                                      .parameters = parameters,
                                      .tickStatistics = stats,
                                      .web = web,
                                      .messages = boxes,
                                      .openCourse = openCourse,
                                      .state = pollState,
                                      .logs = &logs}};
    JournalBarWindow barWindow{journal};
    JournalBar bar{journal, pollState};
    JournalWelcome welcome{journal, pollState};
    JournalQuestionLists questionLists{journal};
    JournalChart histogramFirst{journal, QStringLiteral("histogram")};
    JournalChart histogramSecond{journal, QStringLiteral("histogram2")};
    JournalWeb webHooks{journal};
    JournalRoster roster{journal};
    JournalSettings settings{journal};
    polling::SettingsFlags settingsFlags;
    polling::LoadedWindows loadedWindows;
    // Each code that would have ended the process. An empty list means that the program was not
    // asked to end.
    QList<int> exitCodes;
    // The real exit logic. Its log writing goes through the records object and from there to the
    // writer above. exitProcess returns here, unlike a real end of the process, so the code that
    // called the exit carries on and must stop by itself.
    polling::ProgramExit programExit{{.clock = clock,
                                      .boxes = boxes,
                                      .logs = logs,
                                      .openCourse = openCourse,
                                      .state = pollState,
                                      .model = model,
                                      .satellite = satellite,
                                      .web = webHooks,
                                      .bar = barWindow,
                                      .histogram = histogramFirst,
                                      .link = link,
                                      .loadedWindows = loadedWindows},
                                     {.writeSessionLog = [this] { records.writeSessionLog(); },
                                      .exitProcess = [this](int code) { exitCodes << code; }},
                                     {.liveTimers = false}};
    // Read when the start-up asks and not when it is built, so a test can change it at any time
    // before the call.
    bool webConfig = false;
    // The number of welcome-length waits up to the latest showing. With three waits between two
    // showings it is 0 at the first and 3 at the second. Waits of the same length after the last
    // showing are not counted.
    qsizetype welcomeWaits = 0;
    // Built last, as it takes nearly everything above by reference. dataRoot keeps the lock file
    // and the settings inside the test folder. The version tests rely on the numbers 3, 1 and 7
    // given here. The callbacks replace the windows that have no fake class of their own with a
    // line in the journal.
    polling::SessionStartUp startUp{{.clock = clock,
                                     .boxes = boxes,
                                     .screen = screen,
                                     .logs = logs,
                                     .openCourse = openCourse,
                                     .parameters = parameters,
                                     .course = config,
                                     .state = pollState,
                                     .model = model,
                                     .registrations = registrations,
                                     .logReader = reader,
                                     .link = link,
                                     .tick = receiverTick,
                                     .satellite = satellite,
                                     .web = webHooks,
                                     .barWindow = barWindow,
                                     .bar = bar,
                                     .welcome = welcome,
                                     .questionLists = questionLists,
                                     .histogram = histogramFirst,
                                     .histogramSecond = histogramSecond,
                                     .roster = roster,
                                     .settingsFlags = settingsFlags,
                                     .settingsWindows = &settings,
                                     .exit = programExit,
                                     .dataRoot = course.root(),
                                     .version = {3, 1, 7}},
                                    {.createMenu = [this] { journal << QStringLiteral("create MenuForm"); },
                                     .untickScreenCapture = [this] { journal << QStringLiteral("untick chkScreenCapt"); },
                                     .prepareCapture = [this] { journal << QStringLiteral("load Form2"); },
                                     .webVotingConfigExists = [this] { return webConfig; }}};
};

} // namespace startuptest
