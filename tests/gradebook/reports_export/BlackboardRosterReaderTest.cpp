/*
 * Feeds roster files of many forms to the Blackboard reader and checks the students it stores, the
 * count it returns and the boxes it shows. A test writes the file into the course folder, calls a
 * load and reads the shared roster back, while layout, headerNameColumns and
 * getBlackboardNameColumns tell what the last load kept. The returned count takes in the header
 * line for loadBlackboardRoster but not for the older reader. The joined reading and the field
 * helpers are static and are called on plain text, without a fixture.
 */
#include "gradebook/reports_export/BlackboardRosterReader.h"
#include "gradebook/reports_export/CmsRosterIntake.h"

#include "tests/gradebook/reports_export/ReportsExportFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <tuple>

using gradebook::BlackboardLayout;
using gradebook::BlackboardRosterReader;
using reportsexporttest::ExportFixture;

namespace {

namespace blackboard {

// A plain copy of a roster record, so that whole lists can be compared in one step with the
// defaulted equality.
struct Student {
    std::string id; // UTF-8
    std::string first;
    std::string last;
    bool operator==(const Student&) const = default;
};

// Has to stay in the namespace of Student: the test library finds it through the argument's type,
// and without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Student& s)
{
    return os << s.id << '/' << s.first << '/' << s.last;
}

struct Fixture : ExportFixture {
    void writeRoster(const QByteArray& bytes) const { course.write(QStringLiteral("gb_export.csv"), bytes); }

    // Slots count from 0 and are read in the order the roster keeps them, so a comparison with
    // this list checks the order as well as the content.
    [[nodiscard]] std::vector<Student> rosterStudents()
    {
        std::vector<Student> students;
        for (int slot = 0; slot < state.roster.rosterCount(); ++slot) {
            const gradebook::RosterRecord& r = state.roster.at(slot);
            students.push_back({r.studentId.toStdString(), r.firstName.toStdString(), r.lastName.toStdString()});
        }
        return students;
    }

    BlackboardRosterReader reader{state, boxes, processes};
};

// The last line gets its ending too, so the forms below do not cover a file that stops in the
// middle of a line.
QByteArray joined(const QList<QByteArray>& lines, const QByteArray& ending)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + ending;
    return bytes;
}

} // namespace blackboard

// --- the file's forms, each written with LF, CR LF and CR line ends ----------------------------

struct RosterRow {
    const char* name;
    QList<QByteArray> lines;
    // A user name met again replaces the names but keeps the first place: JDoe, rroe and then
    // "Dough , Janet ,  jdoe  " give jdoe with Janet Dough, followed by rroe.
    std::vector<blackboard::Student> students; // in roster order; none: a missing roster
    // What the load returns: the lines read with the header included, or 0 for a failure. Blank
    // lines after the first do not count, but a line with an empty user name or a repeated one
    // does. Three lines under the header can so give 4 with only two students stored.
    int rosterFileCount;
    // The form found in the file. For rows with a count of 0 neither this nor headerColumns is
    // checked, so their values there mean nothing.
    BlackboardLayout layout;
    // In UTF-8 and without the quotes. A blank first line stands as an empty header, still counts
    // as a line, and the students after it are read in the combined form.
    const char* headerColumns;
};

struct Ending {
    const char* name;
    QByteArray bytes;
};

class BlackboardRosterForms : public ::testing::TestWithParam<std::tuple<RosterRow, Ending>> {};

// A load stores everything or nothing. In a broken file the first student line can be good, as
// "Doe,Jane,jdoe" is before the short "Roe,Rick", and still no student may reach the roster.
TEST_P(BlackboardRosterForms, GiveTheSameStudentsWhateverTheLineEnds)
{
    const auto& [row, ending] = GetParam();
    blackboard::Fixture fx;
    fx.writeRoster(blackboard::joined(row.lines, ending.bytes));
    EXPECT_EQ(fx.reader.loadBlackboardRoster(), row.rosterFileCount);
    EXPECT_EQ(fx.rosterStudents(), row.students);
    if (row.rosterFileCount > 0) {
        EXPECT_EQ(fx.reader.layout(), row.layout);
        EXPECT_EQ(fx.reader.headerNameColumns(), QString::fromUtf8(row.headerColumns));
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    } else {
        // The missing-roster box, and nothing stored.
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        EXPECT_EQ(fx.boxes.shown().at(0).title, QStringLiteral("Blackboard Roster not found"));
        EXPECT_FALSE(fx.state.roster.hasStudents());
    }
}

// In this form one quoted column holds last name, first name and user name. The user name stands
// in the parentheses, is trimmed and ends at a "|", so "(rroe|7731)" gives rroe. With the bar in
// front, as in "Rick|(rroe)", no parenthesis is found and the whole file counts as broken.
const QByteArray kV6Header = "\"Last Name, First Name (Username)\",Quiz 1 [Total Pts: 10]";
// Version 8 is recognised by its header words, without regard to case and also inside longer
// titles, so "USERNAME/login" is enough. "User Name" with a blank is not; such a file is read in
// the combined form and fails, as "Doe" has no parenthesis.
const QByteArray kV8Header = "\"Last Name\",\"First Name\",\"Username\",\"Student ID\"";

// Quotes go before the split at commas, so "Smith, Jr.","Bob","bsmith" falls into Smith, Jr., Bob
// and bsmith, and Bob becomes the user name. They also go before the mark is removed, which is why
// ff, quote, fe disappears as a whole. In Windows-1252 the bytes 9f de are the same two letters as
// ff fe in the other case; they have to stay, so the search for the mark must respect case.
INSTANTIATE_TEST_SUITE_P(
    Files, BlackboardRosterForms,
    ::testing::Combine(
        ::testing::Values(
            RosterRow{"Version8QuotedColumns",
                      {kV8Header, "\"Doe\",\"Jane\",\"jdoe\",\"0123\""},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"Version8HeaderWordsInsideLongerTitles",
                      {"Student Last Name,first name (given),USERNAME/login", "Roe,Rick,rroe"},
                      {{"rroe", "Rick", "Roe"}},
                      2,
                      BlackboardLayout::Version8,
                      "Student Last Name,first name (given)"},
            RosterRow{"Version8CommaInsideQuotesSeparates",
                      {kV8Header, "\"Smith, Jr.\",\"Bob\",\"bsmith\""},
                      {{"Bob", "Jr.", "Smith"}},
                      2,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"Version8BlankUserNameCountsButIsNoStudent",
                      {kV8Header, "Doe,Jane,", "Roe,Rick,rroe"},
                      {{"rroe", "Rick", "Roe"}},
                      3,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"Version8SameUserNameTwiceKeepsThePlaceOfTheFirst",
                      {kV8Header, "Doe,Jane,JDoe", "Roe,Rick,rroe", "Dough , Janet ,  jdoe  "},
                      {{"jdoe", "Janet", "Dough"}, {"rroe", "Rick", "Roe"}},
                      4,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"Version8ShortLineIsABrokenFile", {kV8Header, "Doe,Jane,jdoe", "Roe,Rick"}, {}, 0,
                      BlackboardLayout::Version8, ""},
            RosterRow{"Version6CombinedColumn",
                      {kV6Header, "\"Doe, Jane (jdoe)\",85", "\"Roe, Rick (rroe|7731)\",70"},
                      {{"jdoe", "Jane", "Doe"}, {"rroe", "Rick", "Roe"}},
                      3,
                      BlackboardLayout::Version6To73,
                      "Last Name, First Name (Username)"},
            RosterRow{"Version6BlankLinesSkipped",
                      {kV6Header, "", "   ", "\"Doe, Jane ( jdoe ) \",85"},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version6To73,
                      "Last Name, First Name (Username)"},
            RosterRow{"UserNameWithABlankIsNotTheVersion8Header",
                      {"Last Name,First Name,User Name", "Doe,Jane,jdoe"}, {}, 0, BlackboardLayout::Version6To73, ""},
            RosterRow{"Version6LineWithoutParenthesisIsABrokenFile",
                      {kV6Header, "\"Doe, Jane (jdoe)\",85", "\"Roe, Rick|(rroe)\",70"}, {}, 0,
                      BlackboardLayout::Version6To73, ""},
            RosterRow{"Version6LineOfOneColumnIsABrokenFile", {kV6Header, "Doe"}, {}, 0,
                      BlackboardLayout::Version6To73, ""},
            RosterRow{"HeaderWithoutCommaIsABrokenFile", {"Roster", "\"Doe, Jane (jdoe)\",85"}, {}, 0,
                      BlackboardLayout::Version6To73, ""},
            RosterRow{"HeaderOnlyIsAMissingRoster", {kV8Header}, {}, 0, BlackboardLayout::Version8, ""},
            RosterRow{"BlankFirstLineReadsTheRest",
                      {"", "\"Doe, Jane (jdoe)\",85"},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version6To73,
                      ""},
            RosterRow{"Utf16MarkTakenOut",
                      {"\xff\xfe\"Last Name\",\"First Name\",\"Username\"", "Doe,Jane,jdoe\xff\xfe"},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"MarkSplitByAQuoteTakenOut",
                      {kV8Header, "Doe,Jane,jdoe\xff\"\xfe"},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"},
            RosterRow{"Version6LongUserName",
                      {kV6Header, "\"Doe, Jane ( " + QByteArray(80, 'u') + ") )\",85"},
                      {{std::string(80, 'u'), "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version6To73,
                      "Last Name, First Name (Username)"},
            RosterRow{"OtherCaseOfTheMarkStays",
                      {"\x9f\xde\"Last Name\",\"First Name\",\"Username\"", "Doe,Jane,jdoe"},
                      {{"jdoe", "Jane", "Doe"}},
                      2,
                      BlackboardLayout::Version8,
                      "\xc5\xb8\xc3\x9eLast Name,First Name"},
            RosterRow{"Windows1252Names",
                      {kV8Header, "M\xfcller,J\xf6rg,jmuller"},
                      {{"jmuller", "J\xc3\xb6rg", "M\xc3\xbcller"}},
                      2,
                      BlackboardLayout::Version8,
                      "Last Name,First Name"}),
        ::testing::Values(Ending{"Lf", "\n"}, Ending{"CrLf", "\r\n"}, Ending{"Cr", "\r"})),
    [](const ::testing::TestParamInfo<std::tuple<RosterRow, Ending>>& row) {
        // Joins both names, as in Version8QuotedColumns_CrLf. Without the ending the three runs of
        // a row would share one name, which the test library does not accept.
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// --- the missing roster ------------------------------------------------------------------------

struct MissingRow {
    const char* name;
    QList<const char*> installed;
    // The answer to the single box of the run. The Absent row uses Ok, because its box only
    // informs.
    platform::MsgAnswer answer;
    bool promptShown;
    const char* download; // the program started with "download"; "" for none
};

class BlackboardRosterMissing : public ::testing::TestWithParam<MissingRow> {};

// No roster file is written, so every row ends with 0. That holds for Yes as well: the download is
// started, but this load still reports no roster.
TEST_P(BlackboardRosterMissing, AsksForTheDownloadOnlyWithLectorbridge)
{
    blackboard::Fixture fx;
    for (const char* file : GetParam().installed)
        fx.install(QString::fromLatin1(file));
    // One student is stored beforehand, so a load that emptied the roster on failure would show in
    // the last check.
    fx.state.roster.setRosterNames(QStringLiteral("kept"), QStringLiteral("Kim"), QStringLiteral("Kept"));
    // Has to be set before the load, because the box is shown and answered inside that call.
    fx.boxes.answerNext(GetParam().answer);

    EXPECT_EQ(fx.reader.loadBlackboardRoster(), 0);

    ASSERT_EQ(fx.boxes.shown().size(), 1);
    const platform::MessageRequest& box = fx.boxes.shown().at(0);
    if (GetParam().promptShown) {
        EXPECT_EQ(box, (platform::MessageRequest{ExportFixture::kPromptTemplate, QStringLiteral("Blackboard roster not found"),
                                                 platform::MsgButtons::YesNo, platform::MsgIcon::Question}));
    } else {
        // The request is compared whole, with the course folder and the two blanks in "be
        // downloaded", so a change of the wording has to be made here as well.
        const QString text = QStringLiteral("Exporting in Blackboard format requires the grade book to be  downloaded "
                                            "and placed ") +
                             fx.course.folder() +
                             QStringLiteral(" directory with file name gb_export.csv.\r\nPlease see manual for more "
                                            "information or go to www.zantavox.org/support for help.");
        EXPECT_EQ(box, (platform::MessageRequest{text, QStringLiteral("Blackboard Roster not found"),
                                                 platform::MsgButtons::Ok, platform::MsgIcon::Information}));
    }
    QList<testsupport::RecordingProcesses::Start> starts;
    // Looks at the first character: an empty string adds no start, and the comparison below then
    // demands that nothing was started.
    if (*GetParam().download)
        starts.append({fx.appPath(QString::fromLatin1(GetParam().download)), {QStringLiteral("download")}});
    EXPECT_EQ(fx.processes.starts(), starts);
    // The roster the caller handed in is not touched.
    EXPECT_EQ(fx.state.roster.rosterCount(), 1);
}

// In the last row the program stands without its settings file and the question still comes, so
// the program alone decides between the two boxes.
INSTANTIATE_TEST_SUITE_P(
    Lectorbridge, BlackboardRosterMissing,
    ::testing::Values(MissingRow{"Absent", {}, platform::MsgAnswer::Ok, false, ""},
                      MissingRow{"InResourcesYesDownloads",
                                 {"Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                                 platform::MsgAnswer::Yes,
                                 true,
                                 "Resources/lectorbridge"},
                      MissingRow{"InResourcesNoStartsNothing",
                                 {"Resources/lectorbridge", "Resources/Lectorbridge.xml"},
                                 platform::MsgAnswer::No,
                                 true,
                                 ""},
                      MissingRow{"ProgramAloneAsks", {"lectorbridge"}, platform::MsgAnswer::No, true, ""}),
    reportsexporttest::RowName());

// --- capacity, failure part-way, the name list ----------------------------------------------

TEST(BlackboardRosterCapacity, FourThousandLinesFitAndOneMoreIsABrokenFile)
{
    // The limit counts student lines; the header comes on top, so a full file returns 4001. One
    // line more drops the whole roster and shows the box, instead of cutting the list at the
    // limit.
    for (const int lines : {4000, 4001}) {
        blackboard::Fixture fx;
        QByteArray bytes = kV6Header + "\r\n";
        for (int i = 1; i <= lines; ++i)
            bytes += "\"Last" + QByteArray::number(i) + ", First (u" + QByteArray::number(i) + ")\",1\r\n";
        fx.writeRoster(bytes);
        const int count = fx.reader.loadBlackboardRoster();
        if (lines == 4000) {
            EXPECT_EQ(count, 4001);
            EXPECT_EQ(fx.state.roster.rosterCount(), 4000);
            // Asks for the last student, and in capitals, so the name list too must hold all 4000
            // entries and ignore case.
            EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral("U4000")), QStringLiteral("Last4000, First (u4000)"));
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_FALSE(fx.state.roster.hasStudents());
            EXPECT_EQ(fx.boxes.shown().size(), 1);
        }
    }
}

TEST(BlackboardNameColumns, AreFoundWithoutCaseAndEmptiedAtEveryRead)
{
    blackboard::Fixture fx;
    fx.writeRoster(kV6Header + "\n\"Doe, Jane (jdoe)\",85\n\"Roe,Rick (rroe)\",70\n");
    ASSERT_EQ(fx.reader.loadBlackboardRoster(), 3);
    // The lookup ignores blanks and case and gives the column as the file wrote it, which is why
    // "Roe,Rick (rroe)" below keeps its comma without a blank. An unknown ID comes back as it was
    // given.
    EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral(" JDOE ")), QStringLiteral("Doe, Jane (jdoe)"));
    EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral("rroe")), QStringLiteral("Roe,Rick (rroe)"));
    EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral("nobody")), QStringLiteral("nobody"));

    // A Version 8 read keeps only the header's columns; a broken read keeps nothing.
    fx.writeRoster(kV8Header + "\nDoe,Jane,jdoe\n");
    fx.state.roster.clear();
    ASSERT_EQ(fx.reader.loadBlackboardRoster(), 2);
    // A list left over from the first read would give "Doe, Jane (jdoe)" here.
    EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral("jdoe")), QStringLiteral("jdoe"));
    EXPECT_EQ(fx.reader.headerNameColumns(), QStringLiteral("Last Name,First Name"));

    fx.writeRoster(kV6Header + "\n\"Doe, Jane (jdoe)\",85\nRoe\n");
    // Needed for the last check: a failed load leaves stored students alone, so jdoe from the read
    // before would still be there.
    fx.state.roster.clear();
    EXPECT_EQ(fx.reader.loadBlackboardRoster(), 0);
    // The line of jdoe is good and comes before the broken one, yet its name column is gone as
    // well, so a failure part-way through keeps no partial list.
    EXPECT_EQ(fx.reader.getBlackboardNameColumns(QStringLiteral("jdoe")), QStringLiteral("jdoe"));
    EXPECT_TRUE(fx.reader.headerNameColumns().isEmpty());
    EXPECT_FALSE(fx.state.roster.hasStudents());
}

TEST(BlackboardRosterIntake, ReadsThroughTheRegisteredReaderAtCourseOpen)
{
    blackboard::Fixture fx;
    fx.writeRoster(kV8Header + "\r\nDoe,Jane,jdoe\r\n");
    // Declared after fx and therefore destroyed before it, so the reference to fx in the reader
    // function below stays valid for as long as the intake exists.
    gradebook::CmsRosterIntake intake(fx.state, fx.boxes, {});
    intake.setReader(gradebook::RosterSystem::Blackboard, [&fx] { return fx.reader.loadBlackboardRoster(); });
    gradebook::MainWindowState window;
    // "BB80" has to lead to the reader registered for Blackboard. The count that reader returns,
    // header included, is what rosterFileCount gives afterwards.
    intake.loadCmsRoster(QStringLiteral("BB80"), window);
    EXPECT_EQ(intake.rosterFileCount(), 2);
    EXPECT_EQ(fx.state.roster.at(0).studentId, QStringLiteral("jdoe"));
}

// --- the older reader --------------------------------------------------------------------------

TEST(BlackboardRosterOld, SortsByLastNameAndLeavesTheFirstRecordOut)
{
    // The two endings take different paths: with LF alone the whole-text reading handles the file,
    // with CR LF it leaves the file to the line reading. Both have to give the same list.
    for (const QByteArray& ending : {QByteArray("\n"), QByteArray("\r\n")}) {
        blackboard::Fixture fx;
        fx.writeRoster("\"Name\",Grade" + ending + "\"Zed, Amy (azed)\",1" + ending + "\"Doe, Jane (jdoe)\",2" +
                       ending + "\"Brown, Bob (bbrown)\",3" + ending + "\"Doe, John (jdoe2)\",4" + ending +
                       "\"Short, Sam (s)\",5" + ending);
        // Counts the stored students without the header, unlike loadBlackboardRoster. Of the five
        // records, Zed, the first in the file, and Short, with a user name of one letter, are not
        // in the result. The two students named Doe come out in the reverse of their file order.
        EXPECT_EQ(fx.reader.loadBlackboardRosterOld(), 3);
        EXPECT_EQ(fx.rosterStudents(),
                  (std::vector<blackboard::Student>{{"bbrown", "Bob", "Brown"}, {"jdoe2", "John", "Doe"},
                                                    {"jdoe", "Jane", "Doe"}}));
        EXPECT_TRUE(fx.boxes.shown().isEmpty());
    }
}

TEST(BlackboardRosterOld, MissingFileOrNoRecordShowsItsOwnBox)
{
    // The null array stands for no file at all, the other one for a file with nothing but a
    // header. The isNull check below tells them apart, and both have to end in the same box.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\"Name\",Grade\r\n")}) {
        blackboard::Fixture fx;
        if (!bytes.isNull())
            fx.writeRoster(bytes);
        EXPECT_EQ(fx.reader.loadBlackboardRosterOld(), 0);
        ASSERT_EQ(fx.boxes.shown().size(), 1);
        // Not the same box as that of loadBlackboardRoster: the text names the main directory
        // instead of the course folder.
        EXPECT_EQ(fx.boxes.shown().at(0),
                  (platform::MessageRequest{
                      QStringLiteral("Exporting in Blackboard format requires the grade book to be  downloaded and "
                                     "placed in the main directory with name gb_export.csv.\r\nPlease see manual for "
                                     "more information or go to www.zantavox.org/support for help."),
                      QStringLiteral("Blackboard Roster not found"), platform::MsgButtons::Ok,
                      platform::MsgIcon::Information}));
    }
}

// The whole-text reading leaves a file to the line reading only when every line feed follows a
// carriage return; one lone line feed anywhere, the first byte too, makes it read the text.
struct JoinedRow {
    const char* name;
    const char* bytes;
    // Nobody also covers a file this reading leaves alone: the CrLfOnly row has a good student
    // line and still gives Nobody, which lets the line reading take over.
    gradebook::BlackboardRosterRead::Outcome outcome;
};

class BlackboardJoinedReading : public ::testing::TestWithParam<JoinedRow> {};

TEST_P(BlackboardJoinedReading, ReadsTheTextOnlyWithALoneLineFeed)
{
    using Outcome = gradebook::BlackboardRosterRead::Outcome;
    gradebook::BlackboardRosterRead read;
    BlackboardRosterReader::readJoinedText(GetParam().bytes, read);
    ASSERT_EQ(read.outcome, GetParam().outcome);
    // With Nobody there is no student to look at, so the row is done.
    if (read.outcome != Outcome::Students)
        return;
    // The one student's texts and name columns, as the row wrote them.
    ASSERT_EQ(read.students.size(), 1U);
    // A reference into the list held by read, good only while read exists and its list is not
    // changed.
    const gradebook::BlackboardRosterStudent& student = read.students.front();
    // Text and key differ: the text keeps the file's spelling JDoe, while the key is in capitals,
    // so user names can be compared without regard to case.
    EXPECT_EQ(read.textOf(student.studentId), u"JDoe");
    EXPECT_EQ(read.keyOf(student), u"JDOE");
    EXPECT_EQ(read.textOf(student.firstName), u"Jane");
    EXPECT_EQ(read.textOf(student.lastName), u"Doe");
    // nameColumns is a start and a size that count within nameText, so the slice has to be cut
    // from that string. It covers the whole column of 16 characters, without its quotes and
    // without the grade after it.
    EXPECT_EQ(QStringView(read.nameText).sliced(student.nameColumns.start, student.nameColumns.size),
              u"Doe, Jane (JDoe)");
}

// A single lone line feed decides for the whole text. In LoneLineFeedFirst and LoneLineFeedInside
// the student's own line ends in CR LF, yet the text is read, because the line feed before it has
// no carriage return.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, BlackboardJoinedReading,
    ::testing::Values(
        JoinedRow{"CrLfOnly", "Name,Grade\r\n\"Doe, Jane (JDoe)\",1\r\n", gradebook::BlackboardRosterRead::Outcome::Nobody},
        JoinedRow{"LoneLineFeedFirst", "\n\"Doe, Jane (JDoe)\",1\r\n", gradebook::BlackboardRosterRead::Outcome::Students},
        JoinedRow{"LoneLineFeedInside", "Name,Grade\n\"Doe, Jane (JDoe)\",1\r\n",
                  gradebook::BlackboardRosterRead::Outcome::Students},
        JoinedRow{"LineFeedsOnly", "Name,Grade\n\"Doe, Jane (JDoe)\",1\n", gradebook::BlackboardRosterRead::Outcome::Students},
        JoinedRow{"Empty", "", gradebook::BlackboardRosterRead::Outcome::Nobody}),
    reportsexporttest::RowName());

// The three expected values belong to the same text, so one row shows how the helpers divide a
// combined field between them.
struct HelperRow {
    const char* name;
    const char* text;
    const char* inParentheses;
    const char* firstField;
    const char* firstName;
};

class BlackboardOldHelpers : public ::testing::TestWithParam<HelperRow> {};

TEST_P(BlackboardOldHelpers, TakeTheCombinedFieldApart)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_EQ(BlackboardRosterReader::textInParentheses(text), QString::fromLatin1(GetParam().inParentheses));
    EXPECT_EQ(BlackboardRosterReader::firstCsvField(text), QString::fromLatin1(GetParam().firstField));
    EXPECT_EQ(BlackboardRosterReader::firstNameBeforeParen(text), QString::fromLatin1(GetParam().firstName));
}

// In "Doe, Jane ( jdoe )" the inner text keeps its blanks, while the first name is trimmed to
// Jane. Without a comma, as in "Doe (jdoe)", the whole text is the first field and the first name
// is empty. A ")" that comes before the "(" encloses nothing, so the inner text has to be empty
// too.
INSTANTIATE_TEST_SUITE_P(
    Fields, BlackboardOldHelpers,
    ::testing::Values(HelperRow{"Combined", "Doe, Jane (jdoe)", "jdoe", "Doe", "Jane"},
                      HelperRow{"NotTrimmedInside", "Doe, Jane ( jdoe )", " jdoe ", "Doe", "Jane"},
                      HelperRow{"CloseBeforeOpen", "Doe) Jane (jdoe", "", "Doe) Jane (jdoe", ""},
                      HelperRow{"NothingBetween", "Doe, Jane ()", "", "Doe", "Jane"},
                      HelperRow{"NoComma", "Doe (jdoe)", "jdoe", "Doe (jdoe)", ""},
                      HelperRow{"Empty", "", "", "", ""}),
    reportsexporttest::RowName());

} // namespace
