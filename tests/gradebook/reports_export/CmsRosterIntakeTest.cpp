/*
 * Checks how a course's system code turns into a window caption, a tag and the roster reader that
 * runs, and what the user is asked when a roster file is missing. The intake tests register small
 * lambdas as readers, call loadCmsRoster on the fixture's shared state, then look at the window,
 * the roster and the file count left there. The prompt tests install the download program or leave
 * it out, queue the user's answer and call show last, because the box is answered and any process
 * is started within that call.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/RosterMissingPrompt.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::CmsRosterIntake;
using gradebook::RosterSystem;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using reportsexporttest::ExportFixture;

namespace {

// --- code -> label -> reader ----------------------------------------------------------------

struct CodeRow {
    const char* name;
    // Handed to loadCmsRoster exactly as written, with its blanks and letter case, so a row can
    // show what the intake evens out.
    const char* code;
    const char* caption;
    // What the intake leaves in the window, which need not equal the code: "  bb80 " leaves "BB80"
    // and "BLACKBOARD" leaves "BB".
    const char* tag;
    RosterSystem reader;
    const char* file;
};

class CmsCodes : public ::testing::TestWithParam<CodeRow> {};

// A reader is registered for every system, not just the expected one, so that a wrong choice shows
// up as a wrong entry in the list of runs.
TEST_P(CmsCodes, SetTheLabelAndRunTheSystemsReader)
{
    ExportFixture fx;
    CmsRosterIntake intake(fx.state, fx.boxes, {});
    QList<RosterSystem> ran;
    for (int s = 0; s < gradebook::kRosterSystems; ++s) {
        const auto system = static_cast<RosterSystem>(s);
        intake.setReader(system, [&ran, system] {
            ran.append(system);
            return 1;
        });
    }
    intake.loadCmsRoster(QString::fromLatin1(GetParam().code), fx.state.window);
    EXPECT_EQ(fx.state.window.cmsCaption, QString::fromLatin1(GetParam().caption));
    EXPECT_EQ(fx.state.window.cmsTag, QString::fromLatin1(GetParam().tag));
    // Comparing the whole list proves two things at once: the expected reader ran exactly once,
    // and no other reader ran.
    EXPECT_EQ(ran, QList<RosterSystem>{GetParam().reader});
    EXPECT_EQ(gradebook::rosterFileName(GetParam().reader), QString::fromLatin1(GetParam().file));
}

// Outer blanks and letter case do not matter, but inner blanks do: "web ct ce 6.1" is taken as
// Campus Edition, while "WEBCT CE 6.1" matches nothing and falls to General, as do an empty code
// and "Canvas". Both Campus Edition versions leave the same tag, "WebCT CE 4.1". Several codes can
// share one reader and file and still differ in caption or tag, as BB, BB73 and BB80 do.
INSTANTIATE_TEST_SUITE_P(
    Table, CmsCodes,
    ::testing::Values(
        CodeRow{"General", "GENERAL", "General", "GENERAL", RosterSystem::General, "Roster.Txt"},
        CodeRow{"Vista", "WEB CT V", "Vista (formerly WebCT Vista)", "WEB CT V", RosterSystem::WebCt, "class.txt"},
        CodeRow{"WebCt", "WEB CT", "WebCT Campus Edition (formerly WebCT CE)", "WEB CT", RosterSystem::WebCt,
                "class.txt"},
        CodeRow{"Desire2Learn", "D2L", "Desire2Learn", "D2L", RosterSystem::Desire2Learn, "gradesexport.csv"},
        CodeRow{"Angel", "ANGEL", "ANGEL", "ANGEL", RosterSystem::Angel, "gradebook.csv"},
        CodeRow{"Blackboard6", "BB", "Blackboard Version 6 - 7.3", "BB", RosterSystem::Blackboard, "gb_export.csv"},
        CodeRow{"Blackboard73", "BB73", "Blackboard Version 6 - 7.3", "BB73", RosterSystem::Blackboard,
                "gb_export.csv"},
        CodeRow{"Blackboard8LowerCaseWithBlanks", "  bb80 ", "Blackboard Ver 8 and Above", "BB80",
                RosterSystem::Blackboard, "gb_export.csv"},
        CodeRow{"BlackboardWordGivesBB", "BLACKBOARD", "Blackboard Version 6 - 7.3", "BB", RosterSystem::Blackboard,
                "gb_export.csv"},
        CodeRow{"Moodle", "MOODLE", "Moodle", "MOODLE", RosterSystem::Moodle, "MoodleRoster.txt"},
        CodeRow{"Sakai", "Sakai", "Sakai", "SAKAI", RosterSystem::Sakai, "sakaigradebook.csv"},
        CodeRow{"CampusEdition41", "WEB CT CE 4.1", "WebCT Campus Edition", "WebCT CE 4.1", RosterSystem::WebCt,
                "class.txt"},
        CodeRow{"CampusEdition61", "web ct ce 6.1", "WebCT Campus Edition", "WebCT CE 4.1", RosterSystem::WebCt,
                "class.txt"},
        CodeRow{"CampusEditionWithoutBlankIsGeneral", "WEBCT CE 6.1", "General", "GENERAL", RosterSystem::General,
                "Roster.Txt"},
        CodeRow{"EmptyIsGeneral", "", "General", "GENERAL", RosterSystem::General, "Roster.Txt"},
        CodeRow{"UnknownIsGeneral", "Canvas", "General", "GENERAL", RosterSystem::General, "Roster.Txt"}),
    reportsexporttest::RowName());

// No reader is set for Angel, so the load has nothing to run, yet the entry already in the roster
// must go. If it stayed, students of an earlier course would appear in this one.
TEST(CmsRosterIntake, ASystemWithoutItsReaderLeavesTheRosterEmptyAndSaysNothing)
{
    ExportFixture fx;
    // A general roster lies in the course folder to show that the intake does not fall back to it
    // for another system; had it been read, hasStudents would be true.
    fx.course.write(QStringLiteral("Roster.txt"), "Doe,Jane,1001\r\n");
    fx.state.roster.setRosterNames(QStringLiteral("old"), QStringLiteral("A"), QStringLiteral("B"));
    CmsRosterIntake intake(fx.state, fx.boxes, {});
    EXPECT_FALSE(intake.hasReader(RosterSystem::Angel));
    intake.loadCmsRoster(QStringLiteral("ANGEL"), fx.state.window);
    EXPECT_FALSE(fx.state.roster.hasStudents());
    EXPECT_EQ(intake.rosterFileCount(), 0);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST(CmsRosterIntake, AGeneralCourseAfterAnotherShowsOnlyItsOwnStudentsWithoutQuotes)
{
    ExportFixture fx;
    CmsRosterIntake intake(fx.state, fx.boxes, {});
    // The reader stores its values with the quotes still on, as a raw CSV cell would have them.
    // They must be gone from the ID and first name once loadCmsRoster returns.
    intake.setReader(RosterSystem::Moodle, [&fx] {
        fx.state.roster.setRosterNames(QStringLiteral("\"m1\""), QStringLiteral("\"Ann\""), QStringLiteral("Lee"));
        return 1;
    });
    intake.loadCmsRoster(QStringLiteral("MOODLE"), fx.state.window);
    EXPECT_EQ(fx.state.roster.at(0).studentId, QStringLiteral("m1"));
    EXPECT_EQ(fx.state.roster.at(0).firstName, QStringLiteral("Ann"));
    // With false as the second argument the lookup ignores letter case, so "M1" finds "m1" at
    // index 0.
    EXPECT_EQ(fx.state.roster.findRosterStudent(QStringLiteral("M1"), false), 0);

    fx.course.write(QStringLiteral("Roster.txt"), "Doe,Jane,1001\r\n");
    // No reader was set for General, but the file is read all the same: the intake handles this
    // system itself. The line holds last name, first name and ID, so "Doe,Jane,1001" gives the ID
    // 1001. A count of 1 shows that the Moodle entry was dropped first.
    intake.loadCmsRoster(QStringLiteral("General"), fx.state.window);
    EXPECT_EQ(fx.state.roster.rosterCount(), 1);
    EXPECT_EQ(fx.state.roster.at(0).studentId, QStringLiteral("1001"));
    EXPECT_EQ(intake.rosterFileCount(), 1);
}

// --- roster-missing prompt ------------------------------------------------------------------

const gradebook::RosterMissingTexts kMoodleTexts{QStringLiteral("Moodle"), QStringLiteral("Moodle roster not found"),
                                                 QStringLiteral("Moodle Roster"), QStringLiteral("Place it there.")};

// The program and its settings file are both installed, which is what makes a download possible.
// The system name from the texts goes into the question twice.
TEST(RosterMissingPrompt, WithTheProgramAsksWithTheSystemsNameAndDownloadsOnYes)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    fx.install(QStringLiteral("Lectorbridge.xml"));
    fx.boxes.answerNext(MsgAnswer::Yes);
    gradebook::RosterMissingPrompt(fx.state, fx.boxes, fx.processes).show(kMoodleTexts);
    const QString asked = QStringLiteral(
        "You do not have a Moodle roster in your course folder. A course roster is required before you can upload "
        "your polling results to Moodle. Would you like to download your course roster now (recommended)?");
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0),
              (platform::MessageRequest{asked, QStringLiteral("Moodle roster not found"), MsgButtons::YesNo,
                                        MsgIcon::Question}));
    // The state keeps the filled-in question, not just the box, so later readers of this field see
    // the Moodle wording.
    EXPECT_EQ(fx.state.rosterMissingPrompt, asked);
    ASSERT_EQ(fx.processes.starts().size(), 1);
    EXPECT_EQ(fx.processes.starts().at(0).arguments, QStringList{QStringLiteral("download")});
}

// Here the two files sit under Resources, a second place where the program is looked for. The
// question still comes, but No must leave the process list empty.
TEST(RosterMissingPrompt, NoStartsNothing)
{
    ExportFixture fx;
    fx.install(QStringLiteral("Resources/lectorbridge"));
    fx.install(QStringLiteral("Resources/Lectorbridge.xml"));
    fx.boxes.answerNext(MsgAnswer::No);
    gradebook::RosterMissingPrompt(fx.state, fx.boxes, fx.processes).show(kMoodleTexts);
    EXPECT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// The program alone decides that the question is asked; the settings file decides whether Yes can
// start anything. With only the first present, the answer has no effect.
TEST(RosterMissingPrompt, TheProgramWithoutItsSettingsAsksButCannotDownload)
{
    ExportFixture fx;
    fx.install(QStringLiteral("lectorbridge"));
    fx.boxes.answerNext(MsgAnswer::Yes);
    gradebook::RosterMissingPrompt(fx.state, fx.boxes, fx.processes).show(kMoodleTexts);
    EXPECT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST(RosterMissingPrompt, WithoutTheProgramShowsTheSystemsBox)
{
    ExportFixture fx;
    // Kept in a variable, unlike in the tests above, because helpLine is asked of the same object
    // after show.
    gradebook::RosterMissingPrompt prompt(fx.state, fx.boxes, fx.processes);
    prompt.show(kMoodleTexts);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0), (platform::MessageRequest{QStringLiteral("Place it there."),
                                                                QStringLiteral("Moodle Roster"), MsgButtons::Ok,
                                                                MsgIcon::Information}));
    // Without the program no question is built, so the template in the state must stay untouched.
    EXPECT_EQ(fx.state.rosterMissingPrompt, ExportFixture::kPromptTemplate);
    EXPECT_EQ(prompt.helpLine(),
              QStringLiteral("Please see manual for more information or go to www.zantavox.org/support for help."));
}

} // namespace
