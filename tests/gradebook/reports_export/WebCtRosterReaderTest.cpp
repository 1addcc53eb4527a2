/*
 * Writes a class.txt into the fixture's course folder, loads it through WebCtRosterReader and
 * compares the roster entries, the returned count, the boxes and the started processes.
 * loadWebCtCeRoster finds its columns by header words and copes with both kinds of line end;
 * loadWebCtCeRosterLines is the line reading with its own failure box; loadWebCtRoster uses fixed
 * columns and counts differently. A load that fails leaves the roster empty and returns 0, so old
 * entries cannot pass for the current class.
 */
#include "gradebook/reports_export/CmsRosterIntake.h"
#include "gradebook/reports_export/WebCtRosterReader.h"

#include "tests/gradebook/reports_export/RosterReaderFixture.h"
#include "tests/gradebook/reports_export/WebCtSakaiFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using gradebook::WebCtRosterReader;
using reportsexporttest::ExportFixture;
using webctsakaitest::boxTitles;
using webctsakaitest::rosterEntries;

namespace {

const QString kFileNotFound = QStringLiteral("File Not Found");
const QString kUnreadable = QStringLiteral("Unable to read class.txt");
// Title of the line reading's failure box. It also turns up from loadWebCtCeRoster when a CRLF
// file has a short line, which tells the two readings apart.
const QString kLinesNotFound = QStringLiteral("Blackboard (WebCT) Campus Edition {Ver 6,6.1.1,6.1.2} Roster Not Found");

struct ClassListRow {
    const char* name;
    // Held as bytes because some rows begin with byte order marks, which have to reach the reader
    // as they are.
    QByteArray text;
    QStringList students; // "ID|first|last" in entry order
    QStringList titles;   // the boxes shown
};

class ClassList : public ::testing::TestWithParam<ClassListRow> {};

TEST_P(ClassList, ReadsTheStudentsAsTheFileGivesThem)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("class.txt"), GetParam().text);
    const int count = WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtCeRoster();
    EXPECT_EQ(rosterEntries(fx.state.roster), GetParam().students);
    // The count equals the number of roster entries in each row, including 0 after a failure. The
    // older reader further down does not keep to this.
    EXPECT_EQ(count, GetParam().students.size());
    EXPECT_EQ(boxTitles(fx.boxes), GetParam().titles);
    // A class list that exists but cannot be used leads to a message only, without a download.
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

// Expected by rows of both the current and the older reader; the order is that of the lines in the
// file.
const QStringList kWebCtRosterReaderTwo{QStringLiteral("s100|Ann|Lee"), QStringLiteral("s200|Bo|Ng")};

// Unrecognised header words fall back to the order last name, first name, ID. So a quoted header
// over s100,Lee,Ann gives ID Ann, and a UTF-8 mark that spoils only "User ID" leaves the ID at the
// third column, which is also the first name: Ann|Ann|Lee. Lines are split at each comma before
// quotes are removed, so "Lee, Jr",Ann,s100 yields Lee, Jr and Ann as the first three fields. A
// blank second field skips its line, whereas a line too short for the columns discards the
// students already read.
INSTANTIATE_TEST_SUITE_P(
    Files, ClassList,
    ::testing::Values(
        ClassListRow{"LineFeeds", "Last Name,First Name,User ID\nLee,Ann,s100\nNg,Bo,s200\n", kWebCtRosterReaderTwo, {}},
        ClassListRow{"CrLf", "Last Name,First Name,User ID\r\nLee,Ann,s100\r\nNg,Bo,s200\r\n", kWebCtRosterReaderTwo, {}},
        ClassListRow{"NoLineEndAtTheEnd", "Last Name,First Name,User ID\r\nLee,Ann,s100\r\nNg,Bo,s200", kWebCtRosterReaderTwo, {}},
        ClassListRow{"HeaderWordsAnyOrderAndCase", " user id ,LAST NAME,First Name\ns100,Lee,Ann\ns200,Ng,Bo\n", kWebCtRosterReaderTwo, {}},
        ClassListRow{"QuotedHeaderWordsTakeTheDefaults",
                     "\"User ID\",\"Last Name\",\"First Name\"\r\ns100,Lee,Ann\r\n",
                     {QStringLiteral("Ann|Lee|s100")},
                     {}},
        ClassListRow{"LaterHeaderWordWins", "User ID,Last Name,First Name,User ID\ns1,Lee,Ann,s100\n",
                     {QStringLiteral("s100|Ann|Lee")},
                     {}},
        ClassListRow{"BlankHeaderTakesTheDefaults", "\r\nLee,Ann,s100\r\nNg,Bo,s200\r\n", kWebCtRosterReaderTwo, {}},
        ClassListRow{"FieldsTrimmedThenUnquoted", "Last Name,First Name,User ID\n \"Lee\" , Ann ,\"s100\"\n",
                     {QStringLiteral("s100|Ann|Lee")},
                     {}},
        ClassListRow{"QuotesDoNotProtectACommaInAField",
                     "Last Name,First Name,User ID,Email\n\"Lee, Jr\",Ann,s100\n",
                     {QStringLiteral("Ann|Jr|Lee")},
                     {}},
        ClassListRow{"SecondFieldBlankSkipsTheLineWhateverTheHeader",
                     "User ID,Last Name,First Name\ns100, ,Ann\ns200,Ng,Bo\n",
                     {QStringLiteral("s200|Bo|Ng")},
                     {}},
        ClassListRow{"BlankLinesSkipped", "Last Name,First Name,User ID\r\n\r\nLee,Ann,s100\r\n  \r\nNg,Bo,s200\r\n\r\n",
                     kWebCtRosterReaderTwo, {}},
        ClassListRow{"AnIdMetTwiceTakesTwoEntries", "Last Name,First Name,User ID\nLee,Ann,s100\nLee,Anne,S100\n",
                     {QStringLiteral("s100|Ann|Lee"), QStringLiteral("S100|Anne|Lee")},
                     {}},
        ClassListRow{"OneStudent", "Last Name,First Name,User ID\nLee,Ann,s100\n", {QStringLiteral("s100|Ann|Lee")}, {}},
        ClassListRow{"Utf8MarkHidesTheFirstHeaderWord",
                     "\xEF\xBB\xBFUser ID,Last Name,First Name\ns100,Lee,Ann\n",
                     {QStringLiteral("Ann|Ann|Lee")},
                     {}},
        ClassListRow{"Utf16MarkOnADefaultColumnIsHarmless",
                     "\xFF\xFELast Name,First Name,User ID\r\nLee,Ann,s100\r\nNg,Bo,s200\r\n", kWebCtRosterReaderTwo, {}},
        ClassListRow{"ShortLineInTheFirstReadingEmptiesTheRoster", "Last Name,First Name,User ID\nLee,Ann,s100\nNg\n",
                     {}, {kFileNotFound}},
        ClassListRow{"LineTooShortForTheIdColumnEmptiesTheRoster",
                     "Last Name,First Name,User ID\nLee,Ann,s100\nNg,Bo\n", {}, {kFileNotFound}},
        ClassListRow{"ShortLineInTheLineReadingEmptiesTheRoster",
                     "Last Name,First Name,User ID\r\nLee,Ann,s100\r\nNg\r\n", {}, {kLinesNotFound}},
        ClassListRow{"HeaderOnlyWithLineFeeds", "Last Name,First Name,User ID\n", {}, {kUnreadable}},
        ClassListRow{"HeaderOnlyWithCrLf", "Last Name,First Name,User ID\r\n", {}, {kUnreadable}},
        ClassListRow{"EverySecondFieldBlank", "Last Name,First Name,User ID\r\nLee,,s100\r\n", {}, {kUnreadable}},
        ClassListRow{"EmptyFile", "", {}, {kUnreadable}}),
    reportsexporttest::RowName());

TEST(ClassListMessages, TextsAreTheOnesUsersSee)
{
    ExportFixture fx;
    fx.state.context.courseFolder = fx.course.folder();
    // One reader serves all three loads. Each load adds one box, so the recorded list must hold
    // the three failures in the order they were provoked.
    WebCtRosterReader reader(fx.state, fx.boxes, fx.processes);
    (void)reader.loadWebCtCeRoster();
    // A header without students counts as an unreadable file, not as a missing one.
    fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\r\n");
    (void)reader.loadWebCtCeRoster();
    // The line reading is called directly here, and the one-field line makes it fail.
    fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\r\nNg\r\n");
    (void)reader.loadWebCtCeRosterLines();
    const QString help = QStringLiteral("Please see manual for more information or go to www.zantavox.org/support for help.");
    // The texts are compared character by character, so the double blank before "downloaded" and
    // the \r\n before the help sentence are part of what is expected.
    const QList<platform::MessageRequest> expected{
        {QStringLiteral("Exporting in WebCT Campus Edition format requires the grade book to be  downloaded and placed "
                        "in ") +
             fx.course.folder() + QStringLiteral(" directory with file name class.txt.\r\n") + help,
         kFileNotFound, platform::MsgButtons::Ok, platform::MsgIcon::Information},
        {QStringLiteral("Unable to read class.txt, The file may be corrupt."), kUnreadable, platform::MsgButtons::Ok,
         platform::MsgIcon::Information},
        {QStringLiteral("Exporting in Blackboard (WebCT) Campus Edition {Ver 6,6.1.1,6.1.2} format requires the grade "
                        "book to be  downloaded and placed in the main directory with name class.txt.\r\n") +
             help,
         kLinesNotFound, platform::MsgButtons::Ok, platform::MsgIcon::Information}};
    EXPECT_EQ(fx.boxes.shown(), expected);
}

// --- a missing class list ------------------------------------------------------------------------

struct WebCtRosterReaderMissingRow {
    const char* name;
    // Files put in place before the load; an empty list means that no download can be offered.
    QList<const char*> installed;
    // The reply queued for the box; it matters only where the box asks Yes or No.
    platform::MsgAnswer answer;
    // True where a single start of the program with the argument "download" is expected.
    bool downloads;
};

class MissingClassList : public ::testing::TestWithParam<WebCtRosterReaderMissingRow> {};

TEST_P(MissingClassList, OffersTheDownloadOnlyWithLectorbridge)
{
    ExportFixture fx;
    for (const char* file : GetParam().installed)
        fx.install(QString::fromLatin1(file));
    fx.boxes.answerNext(GetParam().answer);
    // A leftover entry, so that the count of 0 below shows that a missing file clears the roster.
    fx.state.roster.setRosterNames(QStringLiteral("old"), {}, {});
    EXPECT_EQ(WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtCeRoster(), 0);
    EXPECT_EQ(fx.state.roster.rosterCount(), 0);
    // Stops the test here unless exactly one box was shown, since the next line reads the first
    // one.
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    if (GetParam().installed.isEmpty()) {
        EXPECT_EQ(box.title, kFileNotFound);
    } else {
        EXPECT_EQ(box.title, QStringLiteral("WebCT Campus Edition roster not found"));
        EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
        // The wording is shared with the Blackboard prompt: replacing the system's name throughout
        // the template gives the expected text.
        EXPECT_EQ(box.text, QString(ExportFixture::kPromptTemplate)
                                .replace(QStringLiteral("Blackboard"), QStringLiteral("WebCT Campus Edition")));
        // The reader also leaves the prompt it showed in the state, where it can be read after the
        // box has closed.
        EXPECT_EQ(fx.state.rosterMissingPrompt, box.text);
    }
    QList<testsupport::RecordingProcesses::Start> starts;
    if (GetParam().downloads)
        starts.append({fx.appPath(QStringLiteral("Resources/lectorbridge")), {QStringLiteral("download")}});
    EXPECT_EQ(fx.processes.starts(), starts);
}

// The program alone is enough to bring up the offer, but the download also needs Lectorbridge.xml:
// in the last row the answer is Yes and still nothing starts. An upload, by contrast, starts
// without the settings file.
INSTANTIATE_TEST_SUITE_P(
    Lectorbridge, MissingClassList,
    ::testing::Values(WebCtRosterReaderMissingRow{"Absent", {}, platform::MsgAnswer::Ok, false},
                      WebCtRosterReaderMissingRow{"PresentYesDownloads", {"Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                                 platform::MsgAnswer::Yes, true},
                      WebCtRosterReaderMissingRow{"PresentNo", {"Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                                 platform::MsgAnswer::No, false},
                      WebCtRosterReaderMissingRow{"ProgramWithoutSettingsPromptsButCannotDownload", {"Resources/lectorbridge"},
                                 platform::MsgAnswer::Yes, false}),
    reportsexporttest::RowName());

TEST(ClassListLines, MissingFileShowsItsOwnBoxWithoutAnOffer)
{
    ExportFixture fx;
    // Even with the program in place, the line reading shows its plain box and makes no offer.
    fx.install(QStringLiteral("lectorbridge"));
    EXPECT_EQ(WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtCeRosterLines(), 0);
    EXPECT_EQ(boxTitles(fx.boxes), QStringList{kLinesNotFound});
    EXPECT_TRUE(fx.processes.starts().isEmpty());
}

TEST(ClassListCapacity, KeepsTheFirst4000AndSaysHowManyWereLeftOut)
{
    ExportFixture fx;
    // Each generated line looks like s1,"Last1, First". The comma inside the quotes splits too,
    // which gives the three fields the header asks for.
    fx.course.write(QStringLiteral("class.txt"),
                    webctsakaitest::manyStudents("User ID,Last Name,First Name", 4003, "\r\n"));
    WebCtRosterReader reader(fx.state, fx.boxes, fx.processes);
    EXPECT_EQ(reader.loadWebCtCeRoster(), 4000);
    // Slots count from 0, so slot 3999 holds the 4000th student, the last that fits. Of the 4003
    // lines, 3 are left over, the number the message has to give.
    EXPECT_EQ(fx.state.roster.at(3999).studentId, QStringLiteral("s4000"));
    EXPECT_EQ(fx.state.roster.at(3999).lastName, QStringLiteral("Last4000"));
    EXPECT_EQ(fx.boxes.texts(), QStringList{QStringLiteral("The roster holds at most 4000 students: 3 lines of ") +
                                            reader.path() + QStringLiteral(" were left out.")});
}

TEST(ClassListFileName, IsFoundWithoutRegardToCase)
{
    ExportFixture fx;
    // The reader looks for class.txt, so this name differs from it in every letter.
    fx.course.write(QStringLiteral("CLASS.TXT"), "Last Name,First Name,User ID\nLee,Ann,s100\n");
    EXPECT_EQ(WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtCeRoster(), 1);
}

TEST(ClassListIntake, EveryWebCtCodeReadsTheClassList)
{
    // The codes vary in case, in outer blanks and in the version at the end, and all of them have
    // to lead to the same reader.
    for (const char* code : {"WEB CT V", "web ct", "WEB CT CE 4.1", " web ct ce 6.1 "}) {
        // A new fixture for each code keeps the entry of one pass from satisfying the checks of
        // the next.
        ExportFixture fx;
        fx.course.write(QStringLiteral("class.txt"), "Last Name,First Name,User ID\r\nLee,Ann,s100\r\n");
        WebCtRosterReader reader(fx.state, fx.boxes, fx.processes);
        // The intake is given the reader as a callback, so a code it did not accept as WebCT would
        // leave the roster without the student.
        const int count = rosterreadertest::readThroughIntake(fx, gradebook::RosterSystem::WebCt,
                                                              QString::fromLatin1(code),
                                                              [&reader] { return reader.loadWebCtCeRoster(); });
        EXPECT_EQ(count, 1) << code;
        EXPECT_EQ(rosterEntries(fx.state.roster), QStringList{QStringLiteral("s100|Ann|Lee")}) << code;
    }
}

// --- the older reader that no command reaches ---------------------------------------------------------

struct OldReaderRow {
    const char* name;
    QByteArray text;
    QStringList students;
    // Kept apart from the students because the two differ: a successful load returns one more than
    // the student lines it read.
    int count;
};

class OldClassList : public ::testing::TestWithParam<OldReaderRow> {};

// The first line is passed over whatever it says; after it the columns are last name, first name
// and ID.
TEST_P(OldClassList, ReadsFixedColumnsAfterTheFirstLine)
{
    ExportFixture fx;
    fx.course.write(QStringLiteral("class.txt"), GetParam().text);
    EXPECT_EQ(WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtRoster(), GetParam().count);
    EXPECT_EQ(rosterEntries(fx.state.roster), GetParam().students);
}

// Two student lines give 3 in each successful row, and the empty line in LineFeeds is not counted.
// In EqualIdsOverwrite the count is still 3 although s100 and S100 share one entry, in which the
// later line wins; the current reader would keep both. A short line returns 0 and drops the
// student read before it.
INSTANTIATE_TEST_SUITE_P(
    Files, OldClassList,
    ::testing::Values(OldReaderRow{"LineFeeds", "anything\nLee,Ann,s100\n\nNg,Bo,s200\n", kWebCtRosterReaderTwo, 3},
                      OldReaderRow{"CrLfWithMarkAndQuotes", "\xFF\xFE\"ID\"\r\n\xFF\xFE\"Lee\",\" Ann\",s100\r\nNg,Bo,s200\r\n",
                                   kWebCtRosterReaderTwo, 3},
                      OldReaderRow{"EqualIdsOverwrite", "h\nLee,Ann,s100\nLee,Anne,S100\n",
                                   {QStringLiteral("S100|Anne|Lee")}, 3},
                      OldReaderRow{"ShortLineFails", "h\nLee,Ann,s100\nNg,Bo\n", {}, 0}),
    reportsexporttest::RowName());

TEST(OldClassList, MissingFileSaysWebCt)
{
    ExportFixture fx;
    // The older reader has its own title and text for a missing file, so neither may be replaced
    // by those of the Campus Edition loads.
    EXPECT_EQ(WebCtRosterReader(fx.state, fx.boxes, fx.processes).loadWebCtRoster(), 0);
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("WebCT Roster not found"));
    EXPECT_EQ(fx.boxes.shown().at(0).text,
              QStringLiteral("Exporting in WebCT format requires the grade book to be  downloaded and placed in the ") +
                  fx.course.folder() +
                  QStringLiteral(" directory with name class.txt.\r\nPlease see manual for more information or go to "
                                 "www.zantavox.org/support for help."));
}

} // namespace
