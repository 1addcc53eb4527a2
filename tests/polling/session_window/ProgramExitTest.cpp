// The program's exit: the question, the web messages, the bar's place, the request that the
// receiver tick serves, the fallback timer, and the end with its "Unloading " lines.
#include "tests/polling/session_window/StartUpFixture.h"

#include "foundation/IniFiles.h"

namespace startuptest {
namespace {

using platform::MsgAnswer;

class ProgramExitTest : public StartUpFixture {
protected:
    // A started session at DiagnosticLevel 0 with one poll running and a vote in it.
    void runningPoll()
    {
        writeConfig({R"("DiagnosticLevel","0","")", R"("SHOWQUESTIONBOX","FALSE","")"});
        startSession();
        startUp.loadCommandBar();
        ASSERT_EQ(logs.diagnosticLevel(), 0);
        controller.togglePolling();
        tick();
        ASSERT_TRUE(pollState.polling);
        receiver.press(0x12AB34, 'b');
        tickTwice();
        ASSERT_EQ(model.sessionQuestions(1).counts[2], 1);
        ASSERT_TRUE(model.sessionQuestions(1).stopTime.isEmpty());
    }

    void answerExit()
    {
        boxes.answerNext(MsgAnswer::Yes);
        programExit.performExit(false, true);
    }
};

TEST_F(ProgramExitTest, AnsweredNoNothingChanges)
{
    boxes.answerNext(MsgAnswer::No);

    programExit.performExit(false, true);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first(), (platform::MessageRequest{"Quit Zantavox?", "Quit Zantavox",
                                                               platform::MsgButtons::YesNo, platform::MsgIcon::None}));
    EXPECT_FALSE(pollState.baseExitRequested);
    EXPECT_FALSE(programExit.fallbackTimer().isEnabled());
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_FALSE(course.exists(QStringLiteral("SCREENMASTER.INI")));
}

TEST_F(ProgramExitTest, AnsweredYesTheWebHearsItThePlaceIsKeptAndTheTickIsAsked)
{
    barWindow.place = {1500, 300, 9135, 1245};

    answerExit();

    EXPECT_EQ(journal, (QStringList{"cmdStopPolling", "cmdEndSession"}));
    const QString folder = course.folder();
    EXPECT_EQ(foundation::getScreenSetting(folder, "frmCommand", "Top"), 300);
    EXPECT_EQ(foundation::getScreenSetting(folder, "frmCommand", "Left"), 1500);
    EXPECT_EQ(foundation::getScreenSetting(folder, "frmCommand", "Width"), 9135);
    EXPECT_EQ(foundation::getScreenSetting(folder, "frmCommand", "Height"), 1245);
    EXPECT_EQ(foundation::readIniString("frmWarnBaseCode", "KillTimerSession", foundation::screenMasterPath(folder)),
              QStringLiteral("0"));
    EXPECT_TRUE(pollState.baseExitRequested);
    EXPECT_TRUE(programExit.fallbackTimer().isEnabled());
    EXPECT_EQ(programExit.fallbackTimer().interval(), 5000);
    EXPECT_TRUE(exitCodes.isEmpty()) << "the tick ends the program, not the question";
}

TEST_F(ProgramExitTest, TheNextStartPlacesTheBarWhereItWas)
{
    barWindow.place = {1500, 300, 9135, 1245};
    answerExit();
    journal.clear();
    startSession();

    startUp.loadCommandBar();

    EXPECT_TRUE(journal.contains(QStringLiteral("bar top 300")));
    EXPECT_TRUE(journal.contains(QStringLiteral("bar left 1500")));
}

TEST_F(ProgramExitTest, WithoutTheQuestionNoBoxIsShown)
{
    programExit.performExit(false, false);
    EXPECT_TRUE(pollState.baseExitRequested);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProgramExitTest, InSatelliteModeNoBoxIsShown)
{
    satellite.satelliteMode = true;
    programExit.performExit(true, true);
    EXPECT_TRUE(pollState.baseExitRequested);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A teacher whose program seems slow clicks the exit again: while one exit is asked (its box is
// up) or under way, another opens no box and tells the web service nothing more.
TEST_F(ProgramExitTest, AnExitAskedAgainWhileOneIsAskedOrUnderWayDoesNothing)
{
    int clicksDuringTheBox = 0;
    boxes.onShow([&](const platform::MessageRequest&) {
        if (clicksDuringTheBox++ == 0)
            programExit.onQuitClicked();
    });
    boxes.answerNext(MsgAnswer::Yes);
    programExit.onQuitClicked();
    ASSERT_TRUE(pollState.baseExitRequested);

    // Clicked again once the exit is under way, and asked by the receiver's disconnect box.
    programExit.onQuitClicked();
    programExit.performExit(false, false);

    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(journal.filter(QStringLiteral("cmd")), (QStringList{"cmdStopPolling", "cmdEndSession"}));
}

TEST_F(ProgramExitTest, AnExitAnsweredNoCanBeAskedAgain)
{
    boxes.answerNext(MsgAnswer::No);
    programExit.performExit(false, true);
    boxes.answerNext(MsgAnswer::Yes);
    programExit.performExit(false, true);

    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(pollState.baseExitRequested);
    EXPECT_EQ(journal.filter(QStringLiteral("cmd")), (QStringList{"cmdStopPolling", "cmdEndSession"}));
}

// The start lets events run before it tells the receiver to start (a web service's answer held
// them). An exit clicked then waits until the start is done, as a STOP does: the receiver is
// started as the start asks, so that no press the class makes while the box is up is lost.
struct KeptExitRow {
    const char* name;
    MsgAnswer answer;
};

void PrintTo(const KeptExitRow& row, std::ostream* out)
{
    *out << row.name;
}

class KeptExitTest : public ProgramExitTest, public ::testing::WithParamInterface<KeptExitRow> {};

TEST_P(KeptExitTest, AnExitClickedWhileAStartRunsIsAskedOnceTheStartIsDone)
{
    writeConfig({R"("SHOWQUESTIONBOX","FALSE","")"});
    startSession();
    startUp.loadCommandBar();
    bool clicked = false;
    clock.onProcessEvents([&] {
        if (clicked || !pollState.pollStarting)
            return;
        clicked = true;
        // Twice, as a teacher clicks who sees nothing happen.
        programExit.onQuitClicked();
        programExit.onQuitClicked();
        EXPECT_TRUE(boxes.shown().isEmpty()) << "no box while the start runs";
    });
    bool receiverAskedAtTheBox = false;
    bool pressTakenDuringTheBox = false;
    boxes.onShow([&](const platform::MessageRequest&) {
        receiverAskedAtTheBox = pollState.baseStartRequested;
        // The receiver tick runs while the box is up: it starts the receiver, whose presses count.
        tick();
        pressTakenDuringTheBox = receiver.press(0x1C0001, 'C');
        tickTwice();
    });
    boxes.answerNext(GetParam().answer);

    controller.togglePolling();
    clock.onProcessEvents({});

    ASSERT_TRUE(clicked);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("Quit Zantavox?"));
    EXPECT_TRUE(receiverAskedAtTheBox) << "the start had asked for the receiver before the box opened";
    EXPECT_TRUE(pressTakenDuringTheBox);
    EXPECT_EQ(model.sessionQuestions(1).counts[3], 1) << "the press made while the box was up counts";
    const bool yes = GetParam().answer == MsgAnswer::Yes;
    EXPECT_EQ(pollState.baseExitRequested, yes);
    EXPECT_EQ(journal.filter(QStringLiteral("cmd")),
              yes ? (QStringList{"cmdStopPolling", "cmdEndSession"}) : QStringList{});
    if (!yes) {
        // The poll goes on, and a later exit asks again.
        EXPECT_TRUE(pollState.pollRunning());
        boxes.answerNext(MsgAnswer::No);
        programExit.onQuitClicked();
        EXPECT_EQ(boxes.shown().size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, KeptExitTest,
                         ::testing::Values(KeptExitRow{"Yes", MsgAnswer::Yes}, KeptExitRow{"No", MsgAnswer::No}),
                         [](const ::testing::TestParamInfo<KeptExitRow>& info) { return std::string(info.param.name); });

TEST_F(ProgramExitTest, TheExitButtonHidesTheChartAndAsks)
{
    boxes.answerNext(MsgAnswer::No);
    const int pumps = clock.pumps();

    programExit.onQuitClicked();

    EXPECT_EQ(journal.first(), QStringLiteral("histogram hide"));
    EXPECT_EQ(clock.pumps() - pumps, 2);
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(ProgramExitTest, InSatelliteModeTheExitButtonOnlyHidesTheChart)
{
    satellite.satelliteMode = true;

    programExit.onQuitClicked();

    EXPECT_EQ(journal, QStringList{"histogram hide"});
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(pollState.baseExitRequested);
}

TEST_F(ProgramExitTest, ByTheTickTheLogAndItsRawCopyHoldTheStopTimeAndEveryWindowIsUnloaded)
{
    runningPoll();
    clock.advance(61 * 1000);
    answerExit();

    tick();

    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_FALSE(model.sessionQuestions(1).stopTime.isEmpty()) << "a poll running at exit is stopped at exit";
    const QByteArray csv = course.read(QStringLiteral("SessionData/L2609140930.csv"));
    const QByteArray raw = course.read(QStringLiteral("SessionData/L2609140930.raw"));
    EXPECT_FALSE(csv.isEmpty());
    EXPECT_EQ(raw, csv);
    EXPECT_TRUE(csv.contains(model.sessionQuestions(1).stopTime.toLatin1()));
    EXPECT_EQ(records.calls.filter(QStringLiteral("WriteSessionLog")),
              (QStringList{"WriteSessionLog SessionData/L2609140930.csv", "WriteSessionLog SessionData/L2609140930.raw",
                           "WriteSessionLog SessionData/L2609140930.raw"}));
    // Newest first, at DiagnosticLevel 0.
    EXPECT_EQ(debugLines(), (QStringList{"Unloading frmHistogram_second", "Unloading frmHistogram",
                                         "Unloading frmCommand", "Unloading frmCourseList"}));
    EXPECT_EQ(journal.filter(QStringLiteral("unload frm")).size(), 4);
    EXPECT_TRUE(programExit.terminateStarted());
}

TEST_F(ProgramExitTest, ByTheFallbackTimerTheLogKeepsItsNameAndGetsTheStopTime)
{
    runningPoll();
    answerExit();

    programExit.onFallbackElapsed();

    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_FALSE(model.sessionQuestions(1).stopTime.isEmpty());
    EXPECT_TRUE(course.exists(QStringLiteral("SessionData/L2609140930.csv")));
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930.raw")));
    EXPECT_TRUE(course.read(QStringLiteral("SessionData/L2609140930.csv"))
                    .contains(model.sessionQuestions(1).stopTime.toLatin1()));
    EXPECT_EQ(debugLines().size(), 4);

    // The receiver is closed for good: a late tick neither reaches it nor ends the program twice.
    receiver.clearCommands();
    tick();
    EXPECT_TRUE(receiver.commandNames().isEmpty());
    EXPECT_EQ(exitCodes, QList<int>{0});
}

TEST_F(ProgramExitTest, TerminateRunsOnceButACallDuringItsLogWriteWritesAgain)
{
    int writes = 0;
    records.onWriteSessionLog = [this, &writes] {
        // The fallback timer fires while the first write lets events run.
        if (++writes == 1)
            programExit.terminateProgram();
    };

    programExit.terminateProgram();
    programExit.terminateProgram();

    EXPECT_EQ(writes, 2);
    EXPECT_EQ(exitCodes, (QList<int>{0, 0})) << "the inner call ends the program; here the seam only records";
    EXPECT_EQ(debugLines().size(), 4) << "each window unloaded once";
}

TEST_F(ProgramExitTest, TheUnloadingLinesAreWrittenAtEveryLevel)
{
    logs.setDiagnosticLevel(0);
    programExit.terminateProgram();
    EXPECT_EQ(debugLines().first(), QStringLiteral("Unloading frmHistogram_second"));
    EXPECT_TRUE(loadedWindows.names().isEmpty());
}

} // namespace
} // namespace startuptest
