/*
 * Checks the table of names and values kept in SessionData/Config.csv, from splitting one line to
 * what remains on disk when a save fails. A load splits lines into fields and stores an upper-case
 * name, a value and the joined extra columns; a save writes three quoted columns per entry. The
 * fixture puts given bytes into a temporary course, loads them, and then checks the entries in
 * memory, the saved bytes, or a second table loaded from the disk. The last tests make devices,
 * folders and file sizes fail on purpose.
 */
#include "foundation/ParameterTable.h"

#include "foundation/Logs.h"

#include "tests/support/FailingDevice.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempCourse.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/resource.h>

using foundation::FileResult;
using foundation::Logs;
using foundation::ParameterEntry;
using foundation::ParameterTable;
using foundation::sameName;
using foundation::splitCsvLine;

// Readable failure output; static so that no other suite's printer can clash with these.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace foundation {
// GoogleTest finds PrintTo through the namespace of the printed type, so this one has to stand in
// foundation.
static void PrintTo(const ParameterEntry& entry, std::ostream* os)
{
    *os << "{" << entry.name.toStdString() << " | " << entry.value.toStdString() << " | "
        << entry.extra.toStdString() << "}";
}
} // namespace foundation

namespace {

const QString kConfig = QStringLiteral("SessionData/Config.csv");

// Lets a braced list stand inside EXPECT_EQ: the call's parentheses keep its commas from splitting
// the macro's arguments.
QList<ParameterEntry> entriesOf(std::initializer_list<ParameterEntry> list)
{
    return QList<ParameterEntry>(list);
}

// ---------------------------------------------------------------------------------------------
// splitCsvLine

struct SplitRow {
    const char* name;
    QString line;
    QStringList before; // the caller's array, sized and possibly holding old texts
    // Index of the last field that counts, or -1 for an empty line. An empty last field does not
    // count, so "A,B," gives 1.
    int lastIndex;
    // The whole array, including slots that the split must leave alone.
    QStringList after;
};

// Names a failing row in the output by its short name instead of its contents.
void PrintTo(const SplitRow& row, std::ostream* os) { *os << row.name; }

QStringList blanks(int n) { return QStringList(n); }

// An array may be used again for the next line, so old texts matter. A slot is cleared when its
// field begins, and the slots above stay as they were: "A," split into x, y, z leaves A, an empty
// text and z, and returns 0. A caller therefore has to go by the returned index, not by which
// slots hold text.
class SplitCsvLineRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitCsvLineRows, SplitsIntoTheCallersArray)
{
    const SplitRow& row = GetParam();
    // A copy, because the split writes into the array while the test parameter is constant.
    QStringList fields = row.before;
    EXPECT_EQ(splitCsvLine(row.line, fields), row.lastIndex);
    EXPECT_EQ(fields, row.after);
}

// A separator trims the field it ends, so " A , B " gives "A" but keeps " B ". Once the last slot
// is reached, further separators become colons in it: with three slots, "A,B,C,D,E" gives A, B and
// C:D:E with index 2, and with two slots "A,B," gives "B:". Nothing is trimmed in that joined
// slot. An empty array is grown to one slot, which then takes the whole line.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitCsvLineRows,
    ::testing::Values(
        SplitRow{"EmptyLine", "", blanks(4), -1, blanks(4)},
        SplitRow{"OneField", "ABC", blanks(3), 0, {"ABC", "", ""}},
        SplitRow{"LoneFieldIsNotTrimmed", "  AB  ", blanks(2), 0, {"  AB  ", ""}},
        SplitRow{"EmptyLastFieldIsNotCounted", "A,B,", blanks(4), 1, {"A", "B", "", ""}},
        SplitRow{"EmptyFieldsBeforeTheLastStillCount", "A,,", blanks(4), 1, {"A", "", "", ""}},
        SplitRow{"QuotedSeparatorStays", "\"A,B\",C", blanks(3), 1, {"A,B", "C", ""}},
        SplitRow{"QuotesAreDropped", "\"NAME\" ,\"VAL\" ,\"\"", blanks(4), 1, {"NAME", "VAL", "", ""}},
        SplitRow{"QuotedEmptyLastFieldIsNotCounted", "NAME,\"\"", blanks(3), 0, {"NAME", "", ""}},
        SplitRow{"OnlyFieldsEndedBySeparatorAreTrimmed", " A , B ", blanks(3), 1, {"A", " B ", ""}},
        SplitRow{"BlanksInsideQuotesAreTrimmedToo", "\" A \",x", blanks(2), 1, {"A", "x"}},
        SplitRow{"OnlySpacesAreBlanks", "\tA\t,B", blanks(2), 1, {"\tA\t", "B"}},
        SplitRow{"UnclosedQuoteRunsToTheEnd", "\"A,B", blanks(3), 0, {"A,B", "", ""}},
        SplitRow{"LoneLineFeedIsAnOrdinaryCharacter", "A\nB,C", blanks(2), 1, {"A\nB", "C"}},
        SplitRow{"LastSlotJoinsTheRestWithColons", "A,B,C,D,E", blanks(3), 2, {"A", "B", "C:D:E"}},
        SplitRow{"JoinedSlotIsNotTrimmed", "A, B , C ", blanks(2), 1, {"A", " B : C "}},
        SplitRow{"TrailingSeparatorInTheLastSlotLeavesAColon", "A,B,", blanks(2), 1, {"A", "B:"}},
        SplitRow{"FieldsAboveTheLastIndexKeepOldTexts", "A,B", {"x", "y", "z", "w"}, 1, {"A", "B", "z", "w"}},
        SplitRow{"EmptyLineClearsOnlyFieldZero", "", {"x", "y", "z"}, -1, {"", "y", "z"}},
        SplitRow{"NewFieldIsClearedWhenBegun", "A,", {"x", "y", "z"}, 0, {"A", "", "z"}},
        SplitRow{"EmptyArrayGetsOneSlot", "A,B", {}, 0, {"A:B"}}));

TEST(SplitCsvLine, SplitsLinesLongerThanA16BitCount)
{
    // 40000 lies above 32767, the largest signed 16-bit number; the separator after the long field
    // must still be found.
    const QString value(40000, u'v');
    QStringList fields = blanks(10);
    ASSERT_EQ(splitCsvLine(QStringLiteral("NAME,") + value + QStringLiteral(",X"), fields), 2);
    EXPECT_EQ(fields[1], value);
    EXPECT_EQ(fields[2], QStringLiteral("X"));
}

// ---------------------------------------------------------------------------------------------
// sameName

struct SameNameRow {
    const char* a;
    const char* b;
    bool same;
};

TEST(SameName, IgnoresLetterCaseAndSurroundingBlanksOnly)
{
    // Blank means a space: a leading tab makes a different name, and so does a space inside the
    // name.
    const SameNameRow rows[] = {
        {"DiagnosticLevel", "DIAGNOSTICLEVEL", true},
        {"  timer ", "TIMER", true},
        {"", "   ", true},
        {"0A1B2C33", "0a1b2c33", true},
        {"Timer", "Timers", false},
        {"Show Grid", "ShowGrid", false},
        {"\tTIMER", "TIMER", false},
    };
    for (const SameNameRow& row : rows) {
        EXPECT_EQ(sameName(QString::fromUtf8(row.a), QString::fromUtf8(row.b)), row.same) << row.a << " / " << row.b;
        // The answer must not depend on which name comes first.
        EXPECT_EQ(sameName(QString::fromUtf8(row.b), QString::fromUtf8(row.a)), row.same) << row.b << " / " << row.a;
    }
}

// ---------------------------------------------------------------------------------------------
// The table and Config.csv

struct ParameterTableFixture : ::testing::Test {
    testsupport::TempCourse course;
    // Built without logs, so a refused name would leave no trace in these tests.
    ParameterTable table;

    // Puts the bytes on disk exactly as given and loads them over whatever the table held, so a
    // test may call it more than once.
    void load(const QByteArray& bytes)
    {
        course.write(kConfig, bytes);
        EXPECT_TRUE(table.loadParameters(course.folder()));
    }
    // A failed assertion leaves save() but not the test that called it, so the checks after it
    // still run.
    void save() { ASSERT_TRUE(table.saveParameters(course.folder()).ok); }
    ParameterTable reloaded() const
    {
        // A second table reads the file afresh, so a check on it cannot pass on what the first one
        // still has in memory.
        ParameterTable other;
        EXPECT_TRUE(other.loadParameters(course.folder()));
        return other;
    }
};

TEST(ParameterTablePath, ConfigIsInTheCoursesSessionData)
{
    EXPECT_EQ(ParameterTable::configPath(QStringLiteral("/data/Classes/Bio 1")),
              QStringLiteral("/data/Classes/Bio 1/SessionData/Config.csv"));
}

TEST_F(ParameterTableFixture, SavedFileHasThreeQuotedColumnsPerLineInWindows1252)
{
    // E9 is one byte for é in Windows-1252 and has to come back as that byte; UTF-8 would take
    // two. Its value is the last field on the line, so its trailing blank stays.
    load("A,B,C,D,E\r\n"
         "Caption,Caf\xE9 \r\n"
         "\"DiagnosticLevel\",\"9\",\"\"\r\n");
    // A new entry is trimmed at both ends but keeps its letter case, while names from a file are
    // turned to upper case, as CAPTION below shows.
    table.setParameter(QStringLiteral(" CourseName "), QStringLiteral(" Biology, Section 2 "));
    save();
    EXPECT_EQ(course.read(kConfig), QByteArray("\"A\" ,\"B\" ,\",D,E\"\r\n"
                                               "\"CAPTION\" ,\"Caf\xE9 \" ,\"\"\r\n"
                                               "\"DIAGNOSTICLEVEL\" ,\"9\" ,\"\"\r\n"
                                               "\"CourseName\" ,\"Biology, Section 2\" ,\"\"\r\n"));
}

TEST_F(ParameterTableFixture, SavedTableReloadsWithUpperCaseNamesAndEmptyExtra)
{
    load("A,B,C,D,E\r\n");
    table.setParameter(QStringLiteral("CourseName"), QStringLiteral("Biology, Section 2"));
    table.setParameter(QStringLiteral("WebCode"), QString());
    table.setParameter(QStringLiteral("DiagnosticLevel"), QStringLiteral("9"));
    // The extra text begins with the fourth field, each one with a comma before it; C, the third,
    // is not part of it. On saving, ",D,E" becomes the third column, so a reload finds nothing
    // from the fourth on and extra comes back empty.
    ASSERT_EQ(table.entries().first().extra, QStringLiteral(",D,E"));
    save();

    EXPECT_EQ(reloaded().entries(), entriesOf({{"A", "B", ""},
                                               {"COURSENAME", "Biology, Section 2", ""},
                                               {"WEBCODE", "", ""},
                                               {"DIAGNOSTICLEVEL", "9", ""}}));
}

TEST_F(ParameterTableFixture, TrailingBlankOfALastColumnIsKeptButNotReturned)
{
    load("Timer,4 \r\n");
    // No separator ends the value, so the split leaves its blank in place. The table stores and
    // saves "4 ", and the trimming happens when getParameter() hands the value out.
    EXPECT_EQ(table.entries(), entriesOf({{"TIMER", "4 ", ""}}));
    EXPECT_EQ(table.getParameter(QStringLiteral("Timer"), QString()), QStringLiteral("4"));
    save();
    EXPECT_EQ(course.read(kConfig), QByteArray("\"TIMER\" ,\"4 \" ,\"\"\r\n"));
}

TEST_F(ParameterTableFixture, LookupIgnoresCaseAndBlanksAndReturnsTheDefaultUntouched)
{
    load("\"DIAGNOSTICLEVEL\" ,\" 9 \" ,\"\"\r\n");
    struct Row {
        QString name;
        QString defaultValue;
        QString expected;
    };
    // A found value comes back trimmed, but a default comes back as the caller gave it, so " 1 "
    // keeps its blanks. The space inside "Diagnostic Level" makes it a different name.
    const Row rows[] = {
        {"DiagnosticLevel", "5", "9"},
        {"  diagnosticlevel  ", "5", "9"},
        {"LogUSBLevel", " 1 ", " 1 "},
        {"Diagnostic Level", "", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(table.getParameter(row.name, row.defaultValue), row.expected) << row.name.toStdString();
}

TEST_F(ParameterTableFixture, SetChangesTheFirstMatchUntrimmedAndAppendsNewNamesTrimmed)
{
    // A load keeps both entries of the same name; lookups and changes then stop at the first, and
    // the second stays 2 throughout.
    load("\"TIMER\",\"1\",\"\"\r\n"
         "\"timer\",\"2\",\"\"\r\n");
    EXPECT_EQ(table.getParameter(QStringLiteral("Timer"), QString()), QStringLiteral("1"));

    // A change stores the value with its blanks, " 3 ", while a new entry has both name and value
    // trimmed.
    table.setParameter(QStringLiteral("timer"), QStringLiteral(" 3 "));
    table.setParameter(QStringLiteral("  ShowGrid "), QStringLiteral(" TRUE "));
    EXPECT_EQ(table.entries(), entriesOf({{"TIMER", " 3 ", ""}, {"TIMER", "2", ""}, {"ShowGrid", "TRUE", ""}}));

    save();
    EXPECT_EQ(course.read(kConfig), QByteArray("\"TIMER\" ,\" 3 \" ,\"\"\r\n"
                                               "\"TIMER\" ,\"2\" ,\"\"\r\n"
                                               "\"ShowGrid\" ,\"TRUE\" ,\"\"\r\n"));
}

TEST_F(ParameterTableFixture, CommaInAValueSurvivesAndADoubleQuoteBecomesASingleOne)
{
    table.setParameter(QStringLiteral("CourseName"), QStringLiteral("Biology, Section 2"));
    // The splitter drops double quotes, so they could not survive a reload; the save writes single
    // ones instead.
    table.setParameter(QStringLiteral("WebCode"), QStringLiteral("say \"hi\""));
    save();
    const ParameterTable other = reloaded();
    EXPECT_EQ(other.getParameter(QStringLiteral("CourseName"), QString()), QStringLiteral("Biology, Section 2"));
    EXPECT_EQ(other.getParameter(QStringLiteral("WebCode"), QString()), QStringLiteral("say 'hi'"));
}

TEST_F(ParameterTableFixture, ATypedValueStaysInItsOwnFieldOfItsOwnLine)
{
    struct Row {
        const char* name;
        QString value;
        QString reloaded;
    };
    // Written as it stands, the first value would end its line and add a DiagnosticLevel entry of
    // its own. CR and LF each turn into a blank, hence the two blanks after Bio, and double quotes
    // turn into single ones. A tab becomes a blank as well.
    const Row rows[] = {
        {"line break and a line of its own", QStringLiteral("Bio\r\n\"DiagnosticLevel\",\"9\""),
         QStringLiteral("Bio  'DiagnosticLevel','9'")},
        {"quote and comma", QStringLiteral("Bio\",\"x"), QStringLiteral("Bio','x")},
        {"lone line feed and tab", QStringLiteral("a\nb\tc"), QStringLiteral("a b c")},
    };
    for (const Row& row : rows) {
        load("\"TIMER\" ,\"1\" ,\"\"\r\n");
        table.setParameter(QStringLiteral("CourseName"), row.value);
        save();
        const ParameterTable other = reloaded();
        // TIMER and CourseName make two; a third entry would mean that the value had broken out of
        // its line.
        EXPECT_EQ(other.count(), 2) << row.name;
        EXPECT_EQ(other.getParameter(QStringLiteral("DiagnosticLevel"), QStringLiteral("0")), QStringLiteral("0"))
            << row.name;
        EXPECT_EQ(other.getParameter(QStringLiteral("CourseName"), QString()), row.reloaded) << row.name;
    }
}

TEST_F(ParameterTableFixture, LinesOfMoreThanTenFieldsEndInExtraJoinedByColons)
{
    // The split has ten slots, so the tenth field takes the remaining ones with colons: 10:11:12.
    // Extra then joins the fourth to the tenth with a comma before each.
    load("K,V,3,4,5,6,7,8,9,10,11,12\r\n");
    EXPECT_EQ(table.entries(), entriesOf({{"K", "V", ",4,5,6,7,8,9,10:11:12"}}));
}

TEST_F(ParameterTableFixture, LinesWithoutAValueColumnAreSkipped)
{
    // A line needs a last index of at least 1. "Name," and the quoted empty value reach just 0,
    // since an empty last field does not count. In "Kept, ," a separator ends the second field, so
    // it counts although trimming leaves it empty, and the entry is kept with an empty value.
    load("\r\n"
         "OnlyName\r\n"
         "Name,\r\n"
         "\"Name\",\"\"\r\n"
         "Kept, ,\r\n"
         "Last,1\r\n");
    EXPECT_EQ(table.entries(), entriesOf({{"KEPT", "", ""}, {"LAST", "1", ""}}));
}

TEST_F(ParameterTableFixture, LinesEndAtCrOrCrLfWhileALoneLineFeedStays)
{
    // The CR alone ends A's line. The LF ends nothing, so the last line splits into C, "3\nD" and
    // 4, and the 4 is a third column, which is not stored.
    load("A,1\rB,2\r\nC,3\nD,4");
    EXPECT_EQ(table.entries(), entriesOf({{"A", "1", ""}, {"B", "2", ""}, {"C", "3\nD", ""}}));
}

TEST_F(ParameterTableFixture, VeryLongLineDoesNotEndTheLoad)
{
    // Longer than a signed 16-bit count can hold; the line after it must still be read.
    const QByteArray value(40000, 'v');
    load("Long," + value + "\r\nNext,1\r\n");
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.entries()[0].value.size(), 40000);
    EXPECT_EQ(table.getParameter(QStringLiteral("Next"), QString()), QStringLiteral("1"));
}

TEST_F(ParameterTableFixture, LoadStopsAtNinetyNineEntries)
{
    // The two skipped lines come first to show that the limit counts stored entries, not lines
    // read: P99 still gets in, and P100 and P101 do not.
    QByteArray bytes("\r\nskipped\r\n");
    for (int i = 1; i <= 101; ++i)
        bytes += "P" + QByteArray::number(i) + "," + QByteArray::number(i) + "\r\n";
    load(bytes);

    EXPECT_EQ(table.count(), ParameterTable::kCapacity);
    EXPECT_EQ(table.getParameter(QStringLiteral("P99"), QString()), QStringLiteral("99"));
    EXPECT_EQ(table.getParameter(QStringLiteral("P100"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(ParameterTableFixture, LoadReplacesWhatTheTableHeld)
{
    // An entry from before the load, which must be gone afterwards rather than stand beside the
    // new one.
    table.setParameter(QStringLiteral("Old"), QStringLiteral("1"));
    load("New,2\r\n");
    EXPECT_EQ(table.entries(), entriesOf({{"NEW", "2", ""}}));
}

TEST_F(ParameterTableFixture, MissingConfigLeavesTheTableEmpty)
{
    // The table is filled first, so the count of 0 shows that a failed load empties it too.
    table.setParameter(QStringLiteral("Old"), QStringLiteral("1"));
    EXPECT_FALSE(table.loadParameters(course.folder()));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.getParameter(QStringLiteral("Old"), QStringLiteral("5")), QStringLiteral("5"));
}

TEST_F(ParameterTableFixture, ConfigSpeltInAnotherCaseIsReadAndRewrittenInPlace)
{
    // Where file names are case-sensitive, opening Config.csv directly would miss this file, and a
    // save under that name would leave two files in the folder.
    course.write(QStringLiteral("SessionData/config.CSV"), "Timer,1\r\n");
    ASSERT_TRUE(table.loadParameters(course.folder()));
    table.setParameter(QStringLiteral("TIMER"), QStringLiteral("2"));
    save();

    EXPECT_EQ(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files),
              QStringList{QStringLiteral("config.CSV")});
    EXPECT_EQ(course.read(QStringLiteral("SessionData/config.CSV")), QByteArray("\"TIMER\" ,\"2\" ,\"\"\r\n"));
}

// A full table refuses a new name; the debug log hears of it only when DiagnosticLevel is above 0.
TEST_F(ParameterTableFixture, AConfigThatLinksOutOfTheCourseIsNotReadAndIsReplacedOnSave)
{
    const QString outside = QDir(course.root()).filePath(QStringLiteral("elsewhere.csv"));
    const QByteArray outsideBytes = "\"DiagnosticLevel\",\"9\"\r\n";
    {
        // The inner scope closes the file, and so writes its bytes out, before the table is loaded
        // through the link.
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(outsideBytes), outsideBytes.size());
    }
    ASSERT_TRUE(QFile::link(outside, course.path(kConfig)));

    // The link leads to a readable file with a valid line, so the refusal comes from the link and
    // not from the content.
    EXPECT_FALSE(table.loadParameters(course.folder()));
    EXPECT_EQ(table.count(), 0);
    table.setParameter(QStringLiteral("Timer"), QStringLiteral("1"));
    save();
    QFile saved(course.path(kConfig));
    // The save has to put a regular file in place of the link. Writing through the link would
    // change the file it points to, which the last check rules out.
    EXPECT_FALSE(QFileInfo(saved).isSymLink());
    EXPECT_EQ(course.read(kConfig), QByteArray("\"Timer\" ,\"1\" ,\"\"\r\n"));
    QFile original(outside);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), outsideBytes);
}

TEST(ParameterTableFull, RefusesANewNameAndLogsByDiagnosticLevel)
{
    const QString logName = QStringLiteral("SessionData/L2609140930.log");
    for (const int level : {0, 1, 5}) {
        // A new course for each level, so that the log read below holds this level's records
        // alone.
        testsupport::TempCourse course;
        testsupport::FakeClock clock(QDateTime(QDate(2026, 9, 14), QTime(9, 30, 5)));
        const foundation::OpenCourse openCourse{course.folder()};
        Logs logs(clock, openCourse);
        logs.setDebugLogPath(logName);
        logs.setDiagnosticLevel(level);

        ParameterTable table(&logs);
        for (int i = 1; i <= ParameterTable::kCapacity; ++i)
            table.setParameter(QStringLiteral("P%1").arg(i), QString::number(i));
        // Taken when the table is full, to show that the refused name changes nothing.
        const QList<ParameterEntry> full = table.entries();

        table.setParameter(QStringLiteral("Extra One"), QStringLiteral("x"));
        EXPECT_EQ(table.entries(), full) << level;
        // Level 1 is enough for the record, and level 0 keeps it out. The name in it appears as
        // the caller wrote it.
        EXPECT_EQ(course.read(logName),
                  level > 0 ? QByteArray("\"2026-09-14 09:30:05 , Unable to set parameter Extra One. "
                                         "Too many parameters\"\r\n")
                            : QByteArray())
            << level;

        // A full table refuses new names but still takes changes: p7 matches P7, so no slot is
        // needed.
        table.setParameter(QStringLiteral("p7"), QStringLiteral("changed"));
        EXPECT_EQ(table.getParameter(QStringLiteral("P7"), QString()), QStringLiteral("changed")) << level;
    }
}

TEST(ParameterTableFull, WithoutLogsStaysSilent)
{
    // With no Logs given, the refusal below has nowhere to report and must simply leave the table
    // as it is.
    ParameterTable table;
    for (int i = 1; i <= ParameterTable::kCapacity + 1; ++i)
        table.setParameter(QStringLiteral("P%1").arg(i), QString::number(i));
    EXPECT_EQ(table.count(), ParameterTable::kCapacity);
    EXPECT_EQ(table.getParameter(QStringLiteral("P100"), QStringLiteral("none")), QStringLiteral("none"));
}

// ---------------------------------------------------------------------------------------------
// Failed writes

class WriteParametersFailure : public ::testing::TestWithParam<qint64> {};

TEST_P(WriteParametersFailure, ReportsTheDevicesError)
{
    ParameterTable table;
    table.setParameter(QStringLiteral("Timer"), QStringLiteral("1"));   // a line of 18 bytes
    // This line takes 24 bytes, 42 together with the first, so the limits used below, up to 30,
    // all cut the output short.
    table.setParameter(QStringLiteral("ShowGrid"), QStringLiteral("TRUE"));
    testsupport::FailingDevice device(GetParam());
    const FileResult result = table.writeParameters(device);
    EXPECT_FALSE(result.ok);
    // The device's own text has to reach the caller, not a general message.
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
}

// Nothing written, part of the first line, the whole first line, part of the second.
INSTANTIATE_TEST_SUITE_P(Limits, WriteParametersFailure, ::testing::Values(0, 7, 18, 30));

TEST_F(ParameterTableFixture, SaveIntoAFolderThatCannotExistFailsAndTouchesNothing)
{
    // A regular file where SessionData should be: nobody, root included, can write beneath it.
    ASSERT_TRUE(QDir(course.folder()).rmdir(QStringLiteral("SessionData")));
    course.write(QStringLiteral("SessionData"), "not a folder");
    table.setParameter(QStringLiteral("Timer"), QStringLiteral("1"));

    const FileResult result = table.saveParameters(course.folder());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // The file in the way is not deleted or replaced to make room for the folder.
    EXPECT_EQ(course.read(QStringLiteral("SessionData")), QByteArray("not a folder"));
}

// Lowers the process's file-size limit so that writing past it fails with EFBIG; root is bound
// by it too. The signal that would otherwise end the process is ignored while it holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignored before the limit drops, because the signal's default action ends the process; a
        // write past the limit then returns an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        active_ = getrlimit(RLIMIT_FSIZE, &old_) == 0;
        if (active_) {
            rlimit lowered = old_;
            // Lowers the soft limit and leaves the hard one alone, so the destructor can raise it
            // again without special rights.
            lowered.rlim_cur = bytes;
            active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~FileSizeLimit()
    {
        // Runs in the reverse order of the constructor: the limit goes back up before the signal
        // gets its old handler, so there is no moment with a low limit and the default action.
        if (active_)
            setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another object's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be read or lowered; nothing is limited then, and a test that
    // counts on a failed write has to skip.
    [[nodiscard]] bool active() const { return active_; }

private:
    // The limits as found; written back just when active_ is true, as otherwise they may not have
    // been read.
    rlimit old_{};
    bool active_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(ParameterTableFixture, FailedSaveKeepsTheOldFileWhole)
{
    // 42 bytes, which fits the limit of 64 set below. The first added entry takes 29 more and
    // passes it, so the new content cannot be written whole.
    const QByteArray old("\"TIMER\" ,\"1\" ,\"\"\r\n\"SHOWGRID\" ,\"TRUE\" ,\"\"\r\n");
    load(old);
    for (int i = 1; i <= 20; ++i)
        table.setParameter(QStringLiteral("Parameter%1").arg(i), QStringLiteral("value %1").arg(i));

    FileResult result;
    {
        // Limit and signal handling apply to the whole process, so the scope covers the save alone
        // and ends before the checks.
        const FileSizeLimit limit(64);
        if (!limit.active())
            GTEST_SKIP() << "the file-size limit cannot be lowered here";
        result = table.saveParameters(course.folder());
    }
    EXPECT_FALSE(result.ok);
    // Both checks together demand that the old file is not overwritten in place and that no
    // half-written file stays beside it.
    EXPECT_EQ(course.read(kConfig), old);
    EXPECT_EQ(QDir(course.path(QStringLiteral("SessionData"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Config.csv")});
}

TEST(ParameterTableDevice, LoadsFromAnyDevice)
{
    QByteArray bytes("Timer,1\r\nShowGrid,TRUE\r\n");
    // The buffer reads from bytes without owning it, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ParameterTable table;
    // The overload for a device takes one that is already open and needs no course folder.
    EXPECT_TRUE(table.loadParameters(buffer));
    EXPECT_EQ(table.entries(), entriesOf({{"TIMER", "1", ""}, {"SHOWGRID", "TRUE", ""}}));
}

} // namespace
