/*
 * Checks how a course's roster gets from a file into memory: the choice of reader by system tag,
 * the parsing, the limit of 4000 students, the sort and the message boxes. The loader cases write
 * a file into a temporary course folder, set the tag, run a load, then look at the roster and the
 * boxes shown. A report of a missing roster is remembered in the course's ini file, so one case
 * builds a second loader over the same folder. Parsing and sorting details are checked on plain
 * bytes and records, without a loader.
 */
#include "polling/courses/ClassRosterEdits.h"
#include "polling/courses/RosterLoader.h"
#include "polling/courses/RosterMessages.h"

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/NamedRows.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace {

using polling::RosterFormat;

QByteArray fixture(const QString& name)
{
    // Opened without the Text flag, so the carriage returns of the crlf fixtures reach the reader
    // unchanged. A file that cannot be opened is reported as a failure but does not stop the
    // helper, which then returns no bytes.
    QFile file(QStringLiteral(ZV_TEST_DATA_DIR "/rosters/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Students of the loaded roster as "Last|First|ID", entries 1 onward while they hold an ID.
QStringList students(const polling::ClassRoster& roster)
{
    QStringList result;
    // The size is tested first, so a full roster is not read past its end. A student behind an
    // entry without an ID would not be listed, so the tests compare roster.count as well.
    for (size_t i = 1; i < roster.entries.size() && !roster.entries[i].studentId.isEmpty(); ++i) {
        const auto& e = roster.entries[i];
        result << e.lastName + u'|' + e.firstName + u'|' + e.studentId;
    }
    return result;
}

class RosterLoad : public ::testing::Test {
protected:
    // Changes the settings in memory. The loader was given a pointer to config, so its next load
    // sees the new tag without a restart.
    void useSystem(const QString& cms, const QString& displayMode = QStringLiteral("2"))
    {
        config.settings().registrationAndExport.cms = cms;
        config.settings().registrationAndExport.classRegistration = displayMode;
    }
    // A fresh program run on the same course folder.
    std::unique_ptr<polling::RosterLoader> restart()
    {
        // The new loader has none of the old one's own state but shares its registrations,
        // settings, roster and course folder. The lambda reads lectorbridge when it is called, so
        // a test may set it after the loader was built.
        return std::make_unique<polling::RosterLoader>(boxes, openCourse, paths, registrations, &config, &roster,
                                                       [this] { return lectorbridge; });
    }

    // The folder's name itself looks like a roster file name. A message that altered such names in
    // its text would change the folder too, and the tests would notice.
    testsupport::TempCourse course{QStringLiteral("Angel gradebook.csv course")};
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse openCourse{course.folder()};
    // The other two paths stay empty. A test that needs a default Roster.txt sets
    // defaultRosterPath itself.
    polling::SessionPaths paths{course.path(QStringLiteral("SessionData/RemoteID.csv")), {}, {}};
    polling::Registrations registrations{boxes, openCourse};
    polling::CourseConfig config{{}, openCourse};
    polling::ClassRoster roster;
    bool lectorbridge = false;
    // Must stay the last member: restart() passes on the ones above, and they have to be
    // constructed by then.
    std::unique_ptr<polling::RosterLoader> loader = restart();
};

// --- Each reader, by both line-end forms -------------------------------------------------

struct ReaderRow {
    const char* name;
    // The system tag as the course's settings hold it. It decides both the reader and the file
    // name.
    const char* cms;
    const char* fixture; // "<base>.{lf,crlf}<ext>" in tests/data/rosters
    QStringList expected;
    // Kept apart from the expected list, since roster.count and the filled entries are separate
    // and could disagree.
    int count;
    const char* messageTitle; // "" for none
};

class EachReader : public RosterLoad, public ::testing::WithParamInterface<std::tuple<ReaderRow, const char*>> {};

TEST_P(EachReader, LoadsTheStudentsWithItsMessages)
{
    const auto& [row, form] = GetParam();
    // Puts the line-end form in place of the braces: "vista.{}.txt" becomes "vista.crlf.txt".
    QString file = QString::fromLatin1(row.fixture);
    file.replace(QStringLiteral("{}"), QString::fromLatin1(form));
    const RosterFormat format = polling::rosterFormatFor(QString::fromLatin1(row.cms));
    // The fixture is stored under the name the loader looks for, which depends on the format and
    // not on what the fixture is called.
    course.write(polling::rosterFileName(format), fixture(file));
    useSystem(QString::fromLatin1(row.cms));

    loader->readRoster();

    // The 6.1 reader reads line by line only: a file of line feeds is one header line to it.
    const bool headerOnly = QByteArray(row.cms) == "WEB CT CE 6.1" && QByteArray(form) == "lf";
    EXPECT_EQ(students(roster), headerOnly ? QStringList() : row.expected);
    EXPECT_EQ(roster.count, headerOnly ? 0 : row.count);
    // With line feeds, the 6.1 reader gets no student from a good file, so the case expects the
    // same box as for a file that holds nothing but a header.
    const QString title = headerOnly ? QStringLiteral("Unable to read class.txt") : QString::fromLatin1(row.messageTitle);
    if (title.isEmpty()) {
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    } else {
        // Stops the case when the number of boxes is wrong, because first() must not be called on
        // an empty list.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().title, title);
    }
}

const QStringList kDoeRoe{QStringLiteral("Doe|Jane|jd123"), QStringLiteral("Roe|Rick|rr9")};

// The rows have three outcomes. A good file loads in full without a box. A file with one unusable
// row loads the others and shows one box titled after the roster. A file with a header the reader
// does not accept, or with nothing after it, loads no one and shows a box. Tags match in either
// letter case, and several tags may lead to the same reader, as "WEB CT V" and "web ct" do.
const ReaderRow kReaderRows[] = {
    {"General", "GENERAL", "Roster.{}.txt",
     {QStringLiteral("||ab12"), QStringLiteral("Evans|Bob|e1"), QStringLiteral("Smith|John|js123"),
      QStringLiteral("Smith, Jr.|John|sj1")},
     4, ""},
    {"Vista", "WEB CT V", "vista.{}.txt", kDoeRoe, 2, ""},
    {"VistaOldTag", "web ct", "vista.{}.txt", kDoeRoe, 2, ""},
    {"VistaTwoFieldRowLeftOut", "WEB CT V", "vista-two-fields.{}.txt", kDoeRoe, 2, "WebCT Vista Roster"},
    {"Angel", "ANGEL", "angel.{}.csv", {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Smith|John|jsmith")}, 2, ""},
    {"AngelShortRowLeftOut", "ANGEL", "angel-short-row.{}.csv", {QStringLiteral("Smith|John|jsmith")}, 1,
     "ANGEL Roster"},
    {"Sakai", "SAKAI", "sakai.{}.csv", {QStringLiteral("Doe|Jane|123"), QStringLiteral("Roe|Rick|124")}, 2, ""},
    {"SakaiQuotedHeader", "SAKAI", "sakai-quoted-header.{}.csv", {}, 0, "Sakai Roster"},
    {"CampusEdition", "WEB CT CE 4.1", "campus.{}.txt", kDoeRoe, 2, ""},
    {"CampusEdition6", "WEB CT CE 6.1", "campus.{}.txt", kDoeRoe, 2, ""},
    {"CampusEditionHeaderOnly", "WEB CT CE 4.1", "campus-header-only.{}.txt", {}, 0, "Unable to read class.txt"},
    {"CampusEdition6HeaderOnly", "WEB CT CE 6.1", "campus-header-only.{}.txt", {}, 0, "Unable to read class.txt"},
    {"Desire2Learn", "D2L", "d2l.{}.csv", {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")}, 2, ""},
    {"Desire2LearnHeaderOnly", "D2L", "d2l-header-only.{}.csv", {}, 0, "D2L Roster"},
    {"Blackboard", "BB80", "blackboard.{}.csv", {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")},
     2, ""},
    {"BlackboardCombined", "BLACKBOARD", "blackboard-combined.{}.csv",
     {QStringLiteral("Doe|Jane|jdoe"), QStringLiteral("Roe|Rick|rroe")}, 2, ""},
    {"BlackboardNoParenthesisLeftOut", "BB", "blackboard-no-paren.{}.csv", {QStringLiteral("Doe|Jane|jdoe")}, 1,
     "Blackboard Roster"},
    {"Moodle", "MOODLE", "moodle.{}.txt",
     {QStringLiteral("Doe|Jane|jane@example.edu"), QStringLiteral("Roe|Rick|rick@example.edu")}, 2, ""},
    {"MoodleShortRowLeftOut", "MOODLE", "moodle-short-row.{}.txt", {QStringLiteral("Doe|Jane|jane@example.edu")}, 1,
     "Moodle Roster"},
};

// Every row runs twice, once with line feeds and once with carriage return and line feed, against
// the same expected students.
INSTANTIATE_TEST_SUITE_P(BothLineEnds, EachReader,
                         ::testing::Combine(::testing::ValuesIn(kReaderRows), ::testing::Values("lf", "crlf")),
                         [](const auto& param) {
                             // Gives names such as Vista_lf. The form has to be part of the name,
                             // since two tests with the same name are not allowed.
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param);
                         });

// --- The missing-roster boxes ---------------------------------------------------------

struct MissingRow {
    const char* name;
    const char* cms;
    // The answer the loader's callback gives. True selects the text about downloading the roster,
    // for the systems that have one.
    bool lectorbridge;
    const char* title;
    platform::MsgIcon icon;
    // Compared as a prefix, so the row need not hold the course folder, which follows later in the
    // text.
    const char* textStart;
};

class MissingRoster : public RosterLoad, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(MissingRoster, ShowsItsSystemsBox)
{
    const MissingRow& row = GetParam();
    useSystem(QString::fromLatin1(row.cms));
    lectorbridge = row.lectorbridge;
    // No roster file was written, so the load finds none and has to choose a box by tag and by the
    // callback's answer.
    loader->readRoster();
    ASSERT_EQ(boxes.shown().size(), 1);
    const platform::MessageRequest& box = boxes.shown().first();
    EXPECT_EQ(box.title, QString::fromLatin1(row.title));
    EXPECT_EQ(box.icon, row.icon);
    EXPECT_TRUE(box.text.startsWith(QString::fromLatin1(row.textStart))) << box.text.toStdString();
    // The placement text tells the user where to put the file, so it must show the folder exactly.
    // The download text is not checked for it.
    if (!row.lectorbridge) {
        EXPECT_TRUE(box.text.contains(course.folder())) << "the folder shows unchanged";
    }
    EXPECT_EQ(roster.count, 0);
}

using platform::MsgIcon;
// A false flag gives an Information box about placing the file, a true one an Exclamation box
// about downloading it. The D2L row is the exception: it gets the placement box even with true.
// Titles can differ between the two boxes of one system, as "ANGEL Roster" and "Angel Roster" do,
// so they are spelled out for each row.
const MissingRow kMissingRows[] = {
    {"VistaPlacement", "WEB CT V", false, "WebCT Vista Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your WebCT Vista system, you must download your WebCT Vista gradebook and place a "
     "copy in "},
    {"VistaDownload", "WEB CT", true, "WebCT Vista Roster not found", MsgIcon::Exclamation,
     "You do not have a WebCT Vista roster in your course folder. Before continuing, you should launch the Markolin "
     "application and download your course roster from WebCT Vista."},
    {"AngelPlacement", "ANGEL", false, "ANGEL Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your ANGEL system, you must download your ANGEL gradebook"},
    {"AngelDownload", "ANGEL", true, "Angel Roster not found", MsgIcon::Exclamation,
     "You do not have an ANGEL roster in your course folder."},
    {"SakaiPlacement", "SAKAI", false, "Sakai Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your Sakai system"},
    {"CampusPlacement", "WEB CT CE 4.1", false, "WebCT Campus Edition Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your WebCT Campus Edition system, you must download"},
    {"Campus6Placement", "WEB CT CE 6.1", false, "WebCT Campus Edition Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your WebCT Campus Edition, you must download your WebCT Campus Edition \r\nGradebook "
     "and place a copy "},
    {"Campus6Download", "WEB CT CE 6.1", true, "WebCT Campus Edition Roster not found", MsgIcon::Exclamation,
     "You do not have a WebCT Campus Edition roster"},
    {"Desire2LearnAlwaysPlacement", "D2L", true, "D2L Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your D2L system"},
    {"BlackboardDownload", "BB73", true, "Blackboard Roster not found", MsgIcon::Exclamation,
     "You do not have a Blackboard roster in your course folder."},
    {"MoodlePlacement", "MOODLE", false, "Moodle Roster not found", MsgIcon::Information,
     "To integrate Zantavox with your Moodle system"},
};
INSTANTIATE_TEST_SUITE_P(Systems, MissingRoster, ::testing::ValuesIn(kMissingRows),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RosterLoad, PlacementTextNamesTheFileAndKeepsTheFolderAsItIs)
{
    useSystem(QStringLiteral("WEB CT V"));
    loader->readRoster();
    ASSERT_EQ(boxes.shown().size(), 1);
    // Compared as a whole, where the rows above check just the beginning. A backslash and a full
    // stop follow the folder, then a carriage return and line feed.
    EXPECT_EQ(boxes.shown().first().text,
              QStringLiteral("To integrate Zantavox with your WebCT Vista system, you must download your WebCT Vista "
                             "gradebook and place a copy in ") +
                  course.folder() +
                  QStringLiteral("\\.\r\nYou may conduct sessions without this file in place; your student's "
                                 "information will be saved, but may not display or export in the proper format "
                                 "until after the \"class.txt\" file has been added to your course folder."));
}

TEST_F(RosterLoad, GeneralAndUnknownTagsReadRosterTxtQuietly)
{
    // The tag below has blanks around it and is in lower case, and must still be taken as GENERAL.
    course.write(QStringLiteral("Roster.txt"), "Smith, John, js123\r\n");
    useSystem(QStringLiteral("  general "));
    loader->loadRoster();
    EXPECT_EQ(students(roster), QStringList{QStringLiteral("Smith|John|js123")});
    // An unknown tag reads the Roster.txt found when the course opened: none here.
    useSystem(QStringLiteral("WEBCT CE 4.1"));
    // There is no blank between WEB and CT, so this is none of the known tags. The default path is
    // still empty, so the load finds no file; it empties the roster of the student read before and
    // shows no box.
    loader->loadRoster();
    EXPECT_EQ(roster.count, 0);
    // The file has been there all along. Setting the default path is what makes the unknown tag
    // find it, and the count goes from 0 to 1.
    paths.defaultRosterPath = course.path(QStringLiteral("Roster.txt"));
    loader->loadRoster();
    EXPECT_EQ(roster.count, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// --- The once-only rule ------------------------------------------------------------------

TEST_F(RosterLoad, MissingRosterIsReportedOncePerChangeOfSystemAcrossRestarts)
{
    useSystem(QStringLiteral("ANGEL"));
    loader->loadRoster();
    EXPECT_EQ(boxes.shown().size(), 1);
    // The tag of the reported system is written to the course's ini file, where a later run can
    // find it.
    EXPECT_EQ(foundation::readIniString(QStringLiteral("FrmRegistrationExport"), QStringLiteral("PreviousCMS"),
                                        foundation::screenMasterPath(course.folder())),
              QStringLiteral("ANGEL"));
    loader->loadRoster();
    EXPECT_EQ(boxes.shown().size(), 1) << "not again in this run";

    // The new loader starts without the old one's memory, so it is the stored tag that keeps it
    // silent.
    loader = restart();
    loader->loadRoster();
    EXPECT_EQ(boxes.shown().size(), 1) << "not again after a restart";

    // The settings tab's Course button clears the flag, then the tag changes.
    loader->setRosterMessageShown(false);
    // The stored tag still names ANGEL, so SAKAI counts as a change and gets a box of its own. The
    // load after that is silent again.
    useSystem(QStringLiteral("SAKAI"));
    loader->loadRoster();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().last().title, QStringLiteral("Sakai Roster not found"));
    loader->loadRoster();
    EXPECT_EQ(boxes.shown().size(), 2);
}

TEST_F(RosterLoad, ReportsAgainAfterTheRosterTxtReaderRan)
{
    // The first load shows a box and the GENERAL one shows none, but it also makes the loader
    // forget the report. The third load therefore shows the box again: 1 + 0 + 1 = 2.
    useSystem(QStringLiteral("MOODLE"));
    loader->loadRoster();
    useSystem(QStringLiteral("GENERAL"));
    loader->loadRoster();
    useSystem(QStringLiteral("MOODLE"));
    loader->loadRoster();
    EXPECT_EQ(boxes.shown().size(), 2);
}

TEST_F(RosterLoad, LoadRosterReadsTheRegistrationsToo)
{
    // No roster file is present, yet the registrations are read all the same: one line, one
    // remote, one student.
    course.write(QStringLiteral("SessionData/RemoteID.csv"), "#1A2B3C0D,\"S1\"\r\n");
    loader->loadRoster();
    EXPECT_EQ(registrations.registrationCount(), 1);
}

// --- Limits --------------------------------------------------------------------------------

TEST_F(RosterLoad, RosterTxtKeeps4000StudentsAndReportsTheRest)
{
    // Roster.txt has no header line, so 4003 lines are 4003 students, and 4003 - 4000 = 3 of them
    // do not fit. They are reported together in one box.
    QByteArray bytes;
    for (int i = 0; i < 4003; ++i)
        bytes += "Last, First, id" + QByteArray::number(i) + "\n";
    course.write(QStringLiteral("Roster.txt"), bytes);
    useSystem(QStringLiteral("GENERAL"));
    loader->readRoster();
    EXPECT_EQ(roster.count, 4000);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral(": 3 lines of ")));
}

TEST_F(RosterLoad, CourseManagementRowsPast4000AreLeftOutAndNamed)
{
    QByteArray bytes = "Last Name,First Name,Student ID\n";
    for (int i = 0; i < 4001; ++i)
        bytes += "Last,First,id" + QByteArray::number(i) + "\n";
    course.write(QStringLiteral("class.txt"), bytes);
    useSystem(QStringLiteral("WEB CT V"));
    loader->readRoster();
    EXPECT_EQ(roster.count, 4000);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("line 4002:\r\nLast,First,id4000")))
        << boxes.shown().first().text.toStdString();
}

// --- The sort ------------------------------------------------------------------------------

struct SortRow {
    const char* name;
    const char* displayMode;
    QStringList expected;
};

class SortModes : public ::testing::TestWithParam<SortRow> {};

TEST_P(SortModes, PutsTheStudentsInDisplayOrder)
{
    polling::ClassRoster roster;
    // The entry without an ID stands in the middle, so the sort has to move it to the end. Left
    // where it is, it would cut the list from students() short.
    const polling::ClassRosterRecord stored[] = {
        {QStringLiteral("e1"), QStringLiteral("Bob"), QStringLiteral("Evans")},
        {QStringLiteral("d1"), QStringLiteral("Ann"), QStringLiteral("de Vries")},
        {QString(), QStringLiteral("No"), QStringLiteral("Id")},
        {QStringLiteral("AB 12"), QStringLiteral("Al"), QStringLiteral("Zed")},
        {QStringLiteral("c1"), QString(), QStringLiteral("Davis")},
    };
    // Entry 0 does not hold a student, so the first record goes to entries[1].
    for (size_t i = 0; i < std::size(stored); ++i)
        roster.entries[i + 1] = stored[i];
    roster.count = 5;

    polling::sortRoster(roster, polling::rosterOrderFor(QString::fromLatin1(GetParam().displayMode)));

    EXPECT_EQ(students(roster), GetParam().expected);
    EXPECT_EQ(roster.count, 5) << "the count still counts the entry without an ID";
    EXPECT_TRUE(roster.entries[5].studentId.isEmpty());
}

// Case is ignored: "de Vries" falls between Davis and Evans. By plain character codes, its small d
// would put it after Zed.
const QStringList kByName{QStringLiteral("Davis||c1"), QStringLiteral("de Vries|Ann|d1"),
                          QStringLiteral("Evans|Bob|e1"), QStringLiteral("Zed|Al|AB 12")};
const QStringList kById{QStringLiteral("Zed|Al|AB 12"), QStringLiteral("Davis||c1"), QStringLiteral("de Vries|Ann|d1"),
                        QStringLiteral("Evans|Bob|e1")};
// Text that is empty or not a number sorts by name, as modes 0 and 2 do. The numbers 1 and 3 sort
// by ID, and the blank in " 3" does not matter.
const SortRow kSortRows[] = {
    {"LastFirst", "0", kByName}, {"LastInitialId", "2", kByName}, {"Empty", "", kByName},
    {"NotANumber", "x1", kByName}, {"StudentId", "1", kById},     {"OtherNumber", " 3", kById},
};
INSTANTIATE_TEST_SUITE_P(DisplayModes, SortModes, ::testing::ValuesIn(kSortRows),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SortRoster, IsStableForEqualKeys)
{
    polling::ClassRoster roster;
    // Names and IDs are equal once case is ignored, so nothing in the keys separates the two, and
    // they must stay in the order they came in.
    roster.entries[1] = {QStringLiteral("A1"), QStringLiteral("x"), QStringLiteral("Same")};
    roster.entries[2] = {QStringLiteral("a1"), QStringLiteral("x"), QStringLiteral("same")};
    polling::sortRoster(roster, polling::RosterOrder::ByName);
    EXPECT_EQ(roster.entries[1].studentId, QStringLiteral("A1"));
    EXPECT_EQ(roster.entries[2].studentId, QStringLiteral("a1"));
}

TEST(StripRosterQuotes, TakesQuotesOutOfEveryEntry)
{
    polling::ClassRoster roster;
    // The two entries used are the first and the last the roster can fill, so a loop that starts
    // at 1 or stops one short fails here. Quotes go wherever they stand: a"b becomes ab, and a
    // lone quote leaves an empty text.
    roster.entries[0] = {QStringLiteral("\"x\""), {}, {}};
    roster.entries[4000] = {QStringLiteral("a\"b"), QStringLiteral("\""), QStringLiteral("\"L\"")};
    polling::stripRosterQuotes(roster);
    EXPECT_EQ(roster.entries[0].studentId, QStringLiteral("x"));
    EXPECT_EQ(roster.entries[4000], (polling::ClassRosterRecord{QStringLiteral("ab"), {}, QStringLiteral("L")}));
}


// --- Roster.txt lines, as the course's CSV lines are cut ------------------------------------

struct GeneralLinesRow {
    const char* name;
    QByteArray bytes; // Windows-1252
    QStringList expected; // "Last|First|ID" in the reader's order
};

class GeneralLines : public ::testing::TestWithParam<GeneralLinesRow> {};

TEST_P(GeneralLines, GiveTheirStudents)
{
    // Parses the bytes directly, so the result is the reader's own order, before any sort by
    // display mode.
    const polling::RosterRead read = polling::readRosterBytes(RosterFormat::General, GetParam().bytes);
    QStringList found;
    for (const auto& s : read.students)
        found << s.lastName + u'|' + s.firstName + u'|' + s.studentId;
    EXPECT_EQ(found, GetParam().expected);
}

// Three fields are last name, first name and ID, and fields after the third are ignored. With two
// fields, the first is the ID and the second the first name; one field alone is an ID. An empty
// third field, quoted or not, counts as missing, so "Ln,F," makes Ln the ID. Spaces around a field
// are trimmed but a tab is kept. Lines starting with "!" and IDs of a single character give no
// student.
const GeneralLinesRow kGeneralLines[] = {
    {"QuotedComma", "\"Smith, Jr\",Ann,id1\n", {QStringLiteral("Smith, Jr|Ann|id1")}},
    {"PastFiveFields", "L,F,id2,x,y,z,w\n", {QStringLiteral("L|F|id2")}},
    {"QuotesPastFiveFields", "L,F,id7,x,\"y,z\",w\n", {QStringLiteral("L|F|id7")}},
    {"QuotedFieldsFirst", "\"L\",\"F, G\",id8,x,y,z\n", {QStringLiteral("L|F, G|id8")}},
    {"IdOnly", "  id3  \n", {QStringLiteral("||id3")}},
    {"IdAndFirstName", "id4, First\n", {QStringLiteral("|First|id4")}},
    {"EmptyLastField", "Ln,F,\n", {QStringLiteral("|F|Ln")}},
    {"QuotesOnlyLastField", "Ln,F,\"\"\n", {QStringLiteral("|F|Ln")}},
    {"QuotesTakenOut", "\" L \",F,\"i d\"\n", {QStringLiteral("L|F|i d")}},
    {"TabIsText", "L\t,F,id6\n", {QStringLiteral("L\t|F|id6")}},
    {"CommentLine", "! a,b,c\n!L,F,id5\n", {}},
    {"ShortId", "L,F,x\n", {}},
    {"LaterEqualIdFirst", "a,b,ID9\r\nc,d,id9\r\n", {QStringLiteral("c|d|id9"), QStringLiteral("a|b|ID9")}},
    {"IdsUpperCasedBeyondAscii", "x,y,st\nx,y,\xdf" "b\n", {QStringLiteral(u"x|y|\u00dfb"), QStringLiteral("x|y|st")}},
};
// The last two rows fix the order, which goes by upper-cased ID. ID9 and id9 are equal that way;
// both are kept, and the later one comes first. In the last row, byte DF is the sharp s, which
// upper-cases to SS: SSB sorts before ST. Its literal is split in two because a following b would
// be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(Lines, GeneralLines, ::testing::ValuesIn(kGeneralLines),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SortRoster, FoldsLettersBeyondAscii)
{
    polling::ClassRoster roster;
    roster.entries[1] = {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral(u"\u00c9mile")};
    roster.entries[2] = {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("Zoe")};
    roster.entries[3] = {QStringLiteral("3"), QStringLiteral("a"), QStringLiteral(u"\u00e9mile")};
    roster.entries[4] = {QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("emile")};
    roster.entries[5] = {QStringLiteral("5"), QStringLiteral("a"), QStringLiteral(u"Stra\u00dfe")};
    roster.entries[6] = {QStringLiteral("6"), QStringLiteral("a"), QStringLiteral("Strasse")};
    polling::sortRoster(roster, polling::RosterOrder::ByName);
    QStringList ids;
    for (size_t i = 1; i <= 6; ++i)
        ids << roster.entries[i].studentId;
    // Accented capitals and small letters are equal, so 1 and 3 keep their order, and both come
    // after Z because their codes are higher. The sharp s is not expanded here: as SS it would tie
    // with Strasse, and entry 5 would stay ahead of 6. It compares as a single letter beyond Z
    // instead, so 6 comes first.
    EXPECT_EQ(ids, (QStringList{"4", "6", "5", "2", "1", "3"}));
}


// --- Byte-order marks inside the text, in either letter case --------------------------------

struct MarkRow {
    const char* name;
    RosterFormat format;
    QByteArray bytes; // Windows-1252
    QStringList expected; // "Last|First|ID"
};

class MarksInText : public ::testing::TestWithParam<MarkRow> {};

TEST_P(MarksInText, AreTakenOut)
{
    // Calls the reader for the row's format on the bytes, as in the Roster.txt cases, so no file
    // or message box is involved.
    const polling::RosterRead read = polling::readRosterBytes(GetParam().format, GetParam().bytes);
    QStringList found;
    for (const auto& s : read.students)
        found << s.lastName + u'|' + s.firstName + u'|' + s.studentId;
    EXPECT_EQ(found, GetParam().expected);
}

// Read as Windows-1252, the UTF-16 mark FF FE is two letters whose capitals are 9F DE, and the
// first byte of the UTF-8 mark EF BB BF has the capital CF. Text that was upper-cased with a mark
// inside therefore holds the second form, and both have to go, leaving id1 from an "i", the mark
// and "d1". In the D2L row the ID comes from the Username column, not from the first one.
const MarkRow kMarkRows[] = {
    {"BlackboardUpperCaseUtf16", RosterFormat::Blackboard,
     "\"Last Name\",\"First Name\",\"Username\"\n\"L\",\"F\",\"i\x9f\xde" "d1\"\n", {QStringLiteral("L|F|id1")}},
    {"BlackboardLowerCaseUtf16", RosterFormat::Blackboard,
     "\"Last Name\",\"First Name\",\"Username\"\n\"L\",\"F\",\"i\xff\xfe" "d2\"\n", {QStringLiteral("L|F|id2")}},
    {"D2lUpperCaseUtf8", RosterFormat::D2L,
     "OrgDefinedID,Username,Last Name,First Name,End-of-Line Indicator\n#1,i\xcf\xbb\xbf" "d3,L,F,#\n",
     {QStringLiteral("L|F|id3")}},
};
INSTANTIATE_TEST_SUITE_P(Readers, MarksInText, ::testing::ValuesIn(kMarkRows),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
