/*
 * Drives the export commands of the main window over the recording fakes of ExportFixture and
 * compares what was logged. A test sets the number of sessions, the output format key in cmsTag
 * and the session ticks, runs a command as a click would, then looks at the call log, the message
 * boxes and fullUpload. The key picks the exporter; an unknown key asks before the general export
 * runs, and the Moodle key needs its roster file. The last tests hold the busy guard, under which
 * the commands must change nothing.
 */
#include "gradebook/main_window/ExportCommands.h"

#include "tests/gradebook/main_window/ExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::ExportCommands;
using platform::MessageRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

class ExportTest : public ::testing::Test {
protected:
    [[nodiscard]] QString uploadFile() const { return fx.course.folder() + QStringLiteral("/UploadFile.csv"); }
    // Sessions are counted from 1 and index the flags directly, so tick(2) sets element 2, and
    // element 0 belongs to no session.
    void tick(int session) { fx.state.window.sessionExportFlags[static_cast<size_t>(session)] = 1; }

    gradebooktest::ExportFixture fx;
};

struct DispatchRow {
    const char* name;
    const char* tag;
    const char* exporter; // the call, without the general export's path
};

class ExportDispatch : public ExportTest, public ::testing::WithParamInterface<DispatchRow> {
protected:
    // Just the general export is handed a path, and the fake logs it after a blank. The expected
    // entry for "ExportScores" therefore ends in the course's UploadFile.csv; the others are the
    // bare call name.
    [[nodiscard]] QString expectedCall() const
    {
        const QString call = QString::fromLatin1(GetParam().exporter);
        return call == QLatin1String("ExportScores") ? call + u' ' + uploadFile() : call;
    }
};

TEST_P(ExportDispatch, ExportAllRunsTheKeysExporterForEverySession)
{
    fx.setCourse(3);
    // It is the MOODLE row that depends on this file; without it the command would show a box and
    // export nothing. The odd capitals check that the roster is found whatever the case of its
    // name, which matters on a case-sensitive file system.
    fx.course.write(QStringLiteral("moodleroster.TXT"), "roster");
    fx.state.window.cmsTag = QString::fromLatin1(GetParam().tag);

    fx.commands.exportAll();

    EXPECT_EQ(fx.log, QStringList{expectedCall()});
    // No session is ticked here: Export All goes ahead without ticks and marks the upload as full.
    EXPECT_TRUE(fx.state.window.fullUpload);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_P(ExportDispatch, ExportSelectedRunsTheSameExporterForTheTickedSessions)
{
    fx.setCourse(3);
    fx.course.write(QStringLiteral("moodleroster.TXT"), "roster");
    fx.state.window.cmsTag = QString::fromLatin1(GetParam().tag);
    // Set to true beforehand, so the false expected below proves that the command clears it.
    fx.state.window.fullUpload = true;
    tick(2);

    fx.commands.exportSelected();

    EXPECT_EQ(fx.log, QStringList{expectedCall()});
    EXPECT_FALSE(fx.state.window.fullUpload);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

// Both layouts follow the normal layout's table: the WebCT keys export through the Campus
// Edition exporter and BB80 through the Blackboard 8 one from either command.
INSTANTIATE_TEST_SUITE_P(
    Keys, ExportDispatch,
    ::testing::Values(DispatchRow{"General", "GENERAL", "ExportScores"},
                      DispatchRow{"GeneralInLowerCase", " general", "ExportScores"},
                      DispatchRow{"WebCtVista", "WEB CT V", "ExportWebCtCeGrades"},
                      DispatchRow{"WebCt", "WEB CT", "ExportWebCtCeGrades"},
                      DispatchRow{"CampusEdition", "WebCT CE 4.1", "ExportWebCtCeGrades"},
                      DispatchRow{"Angel", "ANGEL", "ExportAngelGrades"},
                      DispatchRow{"Desire2Learn", "D2L", "ExportD2LGrades"},
                      DispatchRow{"Blackboard", "BB", "ExportBlackboardGrades"},
                      DispatchRow{"Blackboard73", "BB73", "ExportBlackboardGrades"},
                      DispatchRow{"Blackboard8TrimmedAndUpperCased", "bb80 ", "ExportBlackboard8Grades"},
                      DispatchRow{"Sakai", "Sakai", "ExportSakaiGrades"},
                      DispatchRow{"MoodleWithItsRoster", "MOODLE", "ExportMoodleGrades"}),
    [](const ::testing::TestParamInfo<DispatchRow>& row) { return std::string(row.param.name); });

struct UnknownKeyRow {
    const char* name;
    const char* tag;
    bool selected; // Export Selected rather than Export All
    MsgAnswer answer;
};

class UnknownKey : public ExportTest, public ::testing::WithParamInterface<UnknownKeyRow> {};

TEST_P(UnknownKey, AsksBeforeTheGeneralExportAndYesRunsIt)
{
    const UnknownKeyRow& row = GetParam();
    fx.setCourse(2);
    tick(1);
    fx.state.window.cmsTag = QString::fromLatin1(row.tag);
    fx.boxes.answerNext(row.answer);

    row.selected ? fx.commands.exportSelected() : fx.commands.exportAll();

    const MessageRequest question =
        row.selected ? MessageRequest{ExportCommands::kConfirmExportSelectedText,
                                      QStringLiteral("Confirm General Export : Markolin"), MsgButtons::YesNo,
                                      MsgIcon::Question}
                     : MessageRequest{ExportCommands::kConfirmExportAllText,
                                      QStringLiteral("Confirm General Export : UploadFile.csv"), MsgButtons::YesNo,
                                      MsgIcon::Question};
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{question});
    EXPECT_EQ(fx.log, row.answer == MsgAnswer::Yes ? QStringList{QStringLiteral("ExportScores ") + uploadFile()}
                                                   : QStringList{});
    // fullUpload depends on the command and not on the answer: it is true after Export All even if
    // the user says No.
    EXPECT_EQ(fx.state.window.fullUpload, !row.selected);
}

// Near misses of known keys count as unknown: "WEBCT CE 6.1" asks although "WebCT CE 4.1" has an
// exporter, and "BLACKBOARD" asks although "BB" has one. A key that merely begins like a known one
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Keys, UnknownKey,
    ::testing::Values(UnknownKeyRow{"BlankAllNo", "", false, MsgAnswer::No},
                      UnknownKeyRow{"BlankSelectedNo", "  ", true, MsgAnswer::No},
                      UnknownKeyRow{"CampusEdition61AllYes", "WEBCT CE 6.1", false, MsgAnswer::Yes},
                      UnknownKeyRow{"CampusEdition61SelectedYes", "WEBCT CE 6.1", true, MsgAnswer::Yes},
                      UnknownKeyRow{"OtherSelectedNo", "BLACKBOARD", true, MsgAnswer::No}),
    [](const ::testing::TestParamInfo<UnknownKeyRow>& row) { return std::string(row.param.name); });

// The question tests compare against the command's own constants, so a changed wording would still
// pass there; the literals here pin it.
TEST(ExportQuestionTexts, AreTheCommandsOwn)
{
    EXPECT_EQ(ExportCommands::kConfirmExportAllText,
              QStringLiteral("No default or Invalid output Format selected for export, Would you like to proceed "
                             "with general export for the selected session(s)"));
    EXPECT_EQ(ExportCommands::kConfirmExportSelectedText,
              QStringLiteral("No default or Invalid output Format selected for export, Do you want to proceed with "
                             "general export for the selected session(s)"));
}

TEST_F(ExportTest, ExportSelectedWithoutATickAsksForOneAndExportsNothing)
{
    fx.setCourse(3);
    fx.state.window.fullUpload = true;
    tick(4); // beyond the course's sessions: not a session of this course

    fx.commands.exportSelected();

    const MessageRequest selectFirst{
        QStringLiteral("Please select one or more sessions using the checkboxes next to the session titles."),
        QStringLiteral("Markolin"), MsgButtons::Ok, MsgIcon::Information};
    EXPECT_EQ(fx.boxes.shown(), QList<MessageRequest>{selectFirst});
    EXPECT_TRUE(fx.log.isEmpty());
    EXPECT_FALSE(fx.state.window.fullUpload);
}

TEST_F(ExportTest, ExportSelectedFindsATickBeyondTheVisiblePage)
{
    fx.setCourse(9);
    fx.state.window.pageNumber = 0;
    // Page 0 starts at session 1, so session 8 would be column 7, outside the columns in view. The
    // search has to run over the course's sessions, not over the visible ones.
    tick(8);
    fx.state.window.cmsTag = QStringLiteral("D2L");

    fx.commands.exportSelected();

    EXPECT_EQ(fx.log, QStringList{QStringLiteral("ExportD2LGrades")});
}

TEST_F(ExportTest, AMoodleCourseWithoutItsRosterSaysWhereToPutItFromEitherCommand)
{
    fx.setCourse(2);
    tick(1);
    fx.state.window.cmsTag = QStringLiteral("MOODLE");

    fx.commands.exportAll();
    fx.commands.exportSelected();

    const MessageRequest missing{QStringLiteral("Please copy student Grade Book (Exported in Text File)from Moodle "
                                                "in '\r\n") +
                                     fx.course.folder() +
                                     QStringLiteral("' folder and rename it to 'MoodleRoster.Txt' and then try again"),
                                 QStringLiteral("MoodleRoster Not found"), MsgButtons::Ok, MsgIcon::Information};
    EXPECT_EQ(fx.boxes.shown(), (QList<MessageRequest>{missing, missing}));
    EXPECT_TRUE(fx.log.isEmpty());
}

struct FlagRow {
    const char* name;
    // Number of sessions that lie before the first column; the session of a column is page +
    // column + 1.
    int page;
    int column;
    bool ticked;
    int session; // the flag that changes, 0 for none
};

class ExportFlag : public ExportTest, public ::testing::WithParamInterface<FlagRow> {};

TEST_P(ExportFlag, TheBoxOfAColumnHoldsItsSessionsTick)
{
    const FlagRow& row = GetParam();
    fx.setCourse(99);
    fx.state.window.pageNumber = row.page;
    // Filling the flags with the opposite of the click makes the one change visible, and a stray
    // change to another session would break the comparison too.
    fx.state.window.sessionExportFlags.fill(row.ticked ? 0 : 1);
    auto expected = fx.state.window.sessionExportFlags;
    if (row.session > 0)
        expected[static_cast<size_t>(row.session)] = row.ticked ? 1 : 0;

    fx.commands.exportFlagClicked(row.column, row.ticked);

    EXPECT_EQ(fx.state.window.sessionExportFlags, expected);
    EXPECT_EQ(fx.log, row.session > 0 ? QStringList{QStringLiteral("UpdateTable")} : QStringList{});
}

// With 99 sessions, page 3 and column 2 give 3 + 2 + 1 = 6, and page 95 with column 3 gives 99,
// the last one. Page 96 with column 3 would be session 100, which does not exist, so flags and log
// must stay as they were.
INSTANTIATE_TEST_SUITE_P(Columns, ExportFlag,
                         ::testing::Values(FlagRow{"FirstColumnTicked", 0, 0, true, 1},
                                           FlagRow{"PagedColumnTicked", 3, 2, true, 6},
                                           FlagRow{"PagedColumnUnticked", 3, 2, false, 6},
                                           FlagRow{"LastSession", 95, 3, true, 99},
                                           FlagRow{"PastTheLastSession", 96, 3, true, 0}),
                         [](const ::testing::TestParamInfo<FlagRow>& row) { return std::string(row.param.name); });

TEST_F(ExportTest, TicksSurvivePaging)
{
    fx.setCourse(9);
    fx.state.window.pageNumber = 1;
    fx.commands.exportFlagClicked(0, true);
    fx.state.window.pageNumber = 4;
    fx.commands.exportFlagClicked(3, true);

    fx.state.window.fullUpload = true;
    fx.commands.exportSelected();

    // Page 1 with column 0 is session 2; page 4 with column 3 is session 8. Both ticks must still
    // be there after the page has moved.
    EXPECT_EQ(fx.state.window.sessionExportFlags[2], 1);
    EXPECT_EQ(fx.state.window.sessionExportFlags[8], 1);
    // The two clicks logged "UpdateTable" first, so just the last entry is compared. GENERAL, the
    // fixture's default key, makes it the general export.
    EXPECT_EQ(fx.log.last(), QStringLiteral("ExportScores ") + uploadFile());
}

// Every command of this class, as a click would start it.
const std::array<std::pair<const char*, void (*)(ExportCommands&)>, 5> kCommands = {{
    {"exportFlagClicked", [](ExportCommands& c) { c.exportFlagClicked(0, true); }},
    {"exportAll", [](ExportCommands& c) { c.exportAll(); }},
    {"exportSelected", [](ExportCommands& c) { c.exportSelected(); }},
    {"runReports", [](ExportCommands& c) { c.runReports(); }},
    {"syncWebRegistrations", [](ExportCommands& c) { c.syncWebRegistrations(); }},
}};

TEST_F(ExportTest, WhileAnotherStepRunsNoCommandDoesAnything)
{
    fx.setCourse(3);
    tick(1);
    // The scope holds the guard for the rest of the test, as another running step would. It must
    // still be busy at the end: a refused command may not release a guard it did not take.
    const gradebook::BusyGuard::Scope loading(fx.state.busy);
    const auto flags = fx.state.window.sessionExportFlags;

    for (const auto& [name, run] : kCommands) {
        run(fx.commands);
        EXPECT_TRUE(fx.log.isEmpty()) << name;
    }
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    EXPECT_FALSE(fx.state.window.fullUpload);
    EXPECT_EQ(fx.state.window.sessionExportFlags, flags);
    EXPECT_TRUE(fx.state.busy.isBusy());
}

TEST_F(ExportTest, ClicksWhileAnExportRunsDoNothingAndTheGuardFallsAfterIt)
{
    fx.setCourse(3);
    tick(1);
    fx.state.window.cmsTag = QStringLiteral("ANGEL");
    const auto flags = fx.state.window.sessionExportFlags;
    bool busyInside = false;
    // Runs inside the fake exporter, while exportAll() is still on the stack, which is how a click
    // arriving during an export reaches the commands.
    fx.subsystems.duringCall = [&] {
        fx.subsystems.duringCall = nullptr;
        busyInside = fx.state.busy.isBusy();
        for (const auto& command : kCommands)
            command.second(fx.commands);
    };

    fx.commands.exportAll();

    EXPECT_TRUE(busyInside);
    EXPECT_EQ(fx.log, QStringList{QStringLiteral("ExportAngelGrades")});
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
    // Still true: the nested exportSelected() would have set it to false had it not been turned
    // away.
    EXPECT_TRUE(fx.state.window.fullUpload);
    EXPECT_EQ(fx.state.window.sessionExportFlags, flags);
    EXPECT_FALSE(fx.state.busy.isBusy());
}

} // namespace
