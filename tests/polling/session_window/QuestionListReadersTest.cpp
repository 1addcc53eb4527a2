/*
 * Checks the two readers of a course's QuestionList.csv against the same fixture and against
 * broken input. The predefined table keeps one entry for each line number, counted from 0, and
 * splits at plain commas. The title list skips unusable lines, honours quotes, numbers its answer
 * entries from 1 and ends with "Question 1". Because the two disagree on purpose, a change to the
 * fixture has to be traced through both sets of rows. The later tests replace the file with
 * folders, links, binary bytes or a failing device and check that the title list still ends with
 * its default item.
 */
#include "polling/session_window/PredefinedQuestionTable.h"
#include "polling/session_window/QuestionListFile.h"
#include "polling/session_window/QuestionText.h"
#include "polling/session_window/QuestionTitleList.h"

#include "tests/support/NamedRows.h"
#include "tests/support/TempCourse.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using polling::PredefinedQuestionEntry;
using polling::PredefinedQuestionTable;
using polling::QuestionAnswerEntry;
using polling::QuestionTitleList;

namespace {


const QString kFixture = QStringLiteral(ZV_TEST_DATA_DIR "/question_list/QuestionList.csv");

// An unreadable fixture gives empty bytes instead of an error, so it is the rows expecting text
// that reveal it.
QByteArray fixtureBytes()
{
    QFile file(kFixture);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A course whose QuestionList.csv is the fixture, under a name in another letter case.
class CourseWithList : public ::testing::Test {
protected:
    void SetUp() override { course.write(QStringLiteral("questionlist.CSV"), fixtureBytes()); }
    testsupport::TempCourse course;
};

// ---- the web poll-start message's table ----

struct PredefinedRow {
    const char* name;
    // Counted from 0 and equal to the entry's index, since skipped lines still use up their
    // number.
    int line;
    PredefinedQuestionEntry expected;
};

class PredefinedLineTest : public CourseWithList, public ::testing::WithParamInterface<PredefinedRow> {};

TEST_P(PredefinedLineTest, EachLineFillsItsOwnEntry)
{
    PredefinedQuestionTable table;
    ASSERT_TRUE(table.loadQuestionList(course.folder()).ok);
    EXPECT_EQ(table.entry(GetParam().line), GetParam().expected);
}

// Takes title, question, answer, the order of the struct. In the file the answer is the second
// column and the question the third.
PredefinedQuestionEntry entry(const char* title, const char* question, const char* answer)
{
    return {QString::fromUtf8(title), QString::fromUtf8(question), QString::fromUtf8(answer)};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PredefinedLineTest,
    ::testing::Values(
        PredefinedRow{"ThreeColumns", 0, entry("Photosynthesis", "Which organelle makes sugar?", "B")},
        PredefinedRow{"TwoColumnsTakeTheTitleAsQuestion", 1, entry("Gravity", "Gravity", "c")},
        PredefinedRow{"OneColumnIsATitleOnly", 2, entry("Velocity", "", "")},
        PredefinedRow{"AShortTitleStillTakesItsLine", 3, entry("Q", "short title", "A")},
        PredefinedRow{"QuotesMeanNothingHere", 4, entry("Mass", "D", "weight")},
        PredefinedRow{"FieldsAreTrimmed", 5, entry("Energy", "Energy", "E")},
        PredefinedRow{"ADigitAnswerIsKeptAsText", 6, entry("Momentum", "Momentum", "2")},
        PredefinedRow{"AnEmptyLineFillsNothing", 7, entry("", "", "")},
        PredefinedRow{"MoreThanThreeColumnsFillNothing", 8, entry("", "", "")},
        PredefinedRow{"LeadingBlanksGo", 9, entry("Power", "Rate of work", "x")},
        PredefinedRow{"PastTheFileIsEmpty", 10, entry("", "", "")},
        PredefinedRow{"OutsideTheTableIsEmpty", 1000, entry("", "", "")}),
    rowName<PredefinedRow>);

TEST(PredefinedQuestionTableTest, WithoutTheFileTheTableStaysEmpty)
{
    testsupport::TempCourse course;
    PredefinedQuestionTable table;
    // A course without the file is an ordinary case, reported as success with an empty table.
    EXPECT_TRUE(table.loadQuestionList(course.folder()).ok);
    EXPECT_EQ(table.entry(0), PredefinedQuestionEntry{});
}

TEST(PredefinedQuestionTableTest, LinesPastTheThousandthAreDropped)
{
    QByteArray bytes;
    for (int line = 1; line <= 1005; ++line)
        bytes += "Title " + QByteArray::number(line) + ",A,Text " + QByteArray::number(line) + "\r\n";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    PredefinedQuestionTable table;
    EXPECT_TRUE(table.loadQuestionList(buffer).ok);
    EXPECT_EQ(table.entry(999).title, QStringLiteral("Title 1000"));
    EXPECT_EQ(table.entry(1000), PredefinedQuestionEntry{});
}

// ---- the dialog's title list and its answers ----

struct ListItemRow {
    const char* name;
    int item;
    const char* text;
    const char* answer;
};

class TitleListItemTest : public ::testing::TestWithParam<ListItemRow> {
protected:
    void SetUp() override { ASSERT_TRUE(list.fillQuestionCombo(kFixture).ok); }
    QuestionTitleList list;
};

TEST_P(TitleListItemTest, EachUsableLineGivesATitleAndTheAnswerItSuggests)
{
    // The fixture's ten lines give eight titles, since the one-letter title "Q" and the empty line
    // are left out; "Question 1" makes nine.
    ASSERT_EQ(list.items().size(), 9);
    const auto& item = list.items().at(GetParam().item);
    EXPECT_EQ(item.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(list.answerFor(GetParam().item), QString::fromUtf8(GetParam().answer));
}

// Unlike the predefined table, this reader keeps "Mass, weight" whole, keeps the blank in "E " and
// accepts a line with extra columns.
INSTANTIATE_TEST_SUITE_P(Rows, TitleListItemTest,
                         ::testing::Values(ListItemRow{"ThreeColumns", 0, "Photosynthesis", "B"},
                                           ListItemRow{"TwoColumns", 1, "Gravity", "c"},
                                           ListItemRow{"OneColumnHasNoAnswer", 2, "Velocity", ""},
                                           ListItemRow{"AQuotedCommaStaysInTheTitle", 3, "Mass, weight", "D"},
                                           ListItemRow{"TheLastColumnIsNotTrimmed", 4, "Energy", "E "},
                                           ListItemRow{"ADigitAnswer", 5, "Momentum", "2"},
                                           ListItemRow{"ExtraColumnsAreIgnored", 6, "Work", "a"},
                                           ListItemRow{"ATitleFollowedByAColumnIsTrimmed", 7, "Power", "x"},
                                           ListItemRow{"QuestionOneComesLastAndPointsNowhere", 8, "Question 1", ""}),
                         rowName<ListItemRow>);

TEST(TitleListTest, FileTitlesTakeEntriesOneOnAndQuestionOneTheNext)
{
    QuestionTitleList list;
    ASSERT_TRUE(list.fillQuestionCombo(kFixture).ok);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list.items().at(i).entry, i + 1) << i;
    // The default item points at entry 0, which stays empty, although its title also occupies
    // entry 9. Choosing it therefore suggests no answer.
    EXPECT_EQ(list.items().last().entry, 0);
    EXPECT_EQ(list.answers().entry(9), (QuestionAnswerEntry{QStringLiteral("Question 1"), QString()}));
    EXPECT_EQ(list.answers().entry(0), QuestionAnswerEntry{});
}

TEST(TitleListTest, WithoutAFileTheListHoldsQuestionOneAlone)
{
    QuestionTitleList list;
    // An empty path stands for a course without a list and counts as success.
    EXPECT_TRUE(list.fillQuestionCombo(QString()).ok);
    ASSERT_EQ(list.items().size(), 1);
    EXPECT_EQ(list.items().at(0), (QuestionTitleList::Item{QStringLiteral("Question 1"), 0}));
}

TEST(TitleListTest, TitlesBeyondTheTableAreDroppedAndQuestionOneStillEndsTheList)
{
    QByteArray bytes;
    for (int line = 1; line <= 150; ++line)
        bytes += "Title " + QByteArray::number(line) + ",B\r\n";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QuestionTitleList list;
    EXPECT_TRUE(list.fillQuestionCombo(buffer).ok);
    // The usable entries are 1 to 99. The last is kept for "Question 1", which leaves room for 98
    // of the 150 titles.
    ASSERT_EQ(list.items().size(), 99);
    EXPECT_EQ(list.items().at(97), (QuestionTitleList::Item{QStringLiteral("Title 98"), 98}));
    EXPECT_EQ(list.items().last().text, QStringLiteral("Question 1"));
    EXPECT_EQ(list.answers().entry(99).title, QStringLiteral("Question 1"));
    // No room is left: a typed title is listed but keeps no answer.
    list.recordOk(-1, QStringLiteral("Typed"), QStringLiteral("C"), 1);
    // Nothing was used before, so the typed title goes to the front. Entry 0 means it has no
    // answer entry, and its "C" is not kept.
    EXPECT_EQ(list.items().at(0), (QuestionTitleList::Item{QStringLiteral("Typed"), 0}));
    EXPECT_EQ(list.answerFor(0), QString());
}

// ---- a broken QuestionList.csv ----

// Serves its bytes, then fails every read.
class BreakingDevice final : public QIODevice {
public:
    // Opens itself, so a test can pass the device straight to a reader.
    explicit BreakingDevice(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The failure comes only after the last byte was handed out. Returning -1 tells QIODevice
        // of an error, where 0 would mean no data for now.
        if (served_ >= bytes_.size()) {
            setErrorString(QStringLiteral("Simulated read failure"));
            return -1;
        }
        // Hands out no more than was asked for and remembers the position, so the result does not
        // depend on how large the reader's requests are.
        const qint64 n = qMin(maxSize, bytes_.size() - served_);
        memcpy(data, bytes_.constData() + served_, static_cast<size_t>(n));
        served_ += n;
        return n;
    }
    // QIODevice declares this pure virtual, so the class needs it even though it is opened for
    // reading only.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 served_ = 0;
};

TEST(BrokenQuestionListTest, AReadErrorKeepsWhatWasReadAndStillAddsQuestionOne)
{
    // The second line breaks off after its comma with no line end, yet its title must still be
    // listed, without an answer.
    BreakingDevice device("Gravity,c\r\nVelocity,");
    QuestionTitleList list;
    (void)list.fillQuestionCombo(device);
    ASSERT_EQ(list.items().size(), 3);
    EXPECT_EQ(list.items().at(0).text, QStringLiteral("Gravity"));
    EXPECT_EQ(list.items().at(1).text, QStringLiteral("Velocity"));
    EXPECT_EQ(list.items().at(2).text, QStringLiteral("Question 1"));
}

// The states in which SetUp leaves the path of QuestionList.csv. With the first three the path
// exists but is no regular file inside the course.
enum class Breakage { Folder, LinkOutOfTheCourse, DanglingLink, BinaryBytes, EndlessLine };

struct BrokenRow {
    const char* name;
    Breakage breakage;
    // For a folder or either kind of link the search gives an empty path, and the title list is
    // then filled as if there were no file.
    bool found;        // findQuestionListFile names it
    qsizetype titles;  // list items before "Question 1"
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenRow> {
protected:
    void SetUp() override
    {
        const QString path = course.path(QStringLiteral("QuestionList.csv"));
        switch (GetParam().breakage) {
        case Breakage::Folder:
            // Makes a directory that bears the file's name.
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Breakage::LinkOutOfTheCourse: {
            // The root encloses the course folder, so this file lies outside the course but still
            // within the temporary tree.
            const QString outside = QDir(course.root()).filePath(QStringLiteral("elsewhere.csv"));
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Secret,A,Not of this course\r\n");
            file.close();
            ASSERT_TRUE(QFile::link(outside, path));
            break;
        }
        case Breakage::DanglingLink:
            ASSERT_TRUE(QFile::link(QDir(course.root()).filePath(QStringLiteral("gone.csv")), path));
            break;
        case Breakage::BinaryBytes:
            // The length is given because the bytes begin with a zero, at which a constructor that
            // looks for the terminator would stop and write an empty file.
            course.write(QStringLiteral("QuestionList.csv"), QByteArray("\x00\xff\x01,\x02\r\x89PNG\x1a\n,,,,,,,,,\r", 22));
            break;
        case Breakage::EndlessLine:
            // One line of 200,000 empty columns without a line end: the file is found but yields
            // no title.
            course.write(QStringLiteral("QuestionList.csv"), QByteArray(200000, ','));
            break;
        }
    }
    testsupport::TempCourse course;
};

TEST_P(BrokenFileTest, NeitherReaderFailsAndTheListStillEndsWithQuestionOne)
{
    const QString path = polling::findQuestionListFile(course.folder());
    EXPECT_EQ(!path.isEmpty(), GetParam().found);

    QuestionTitleList list;
    (void)list.fillQuestionCombo(path);
    ASSERT_EQ(list.items().size(), GetParam().titles + 1);
    EXPECT_EQ(list.items().last().text, QStringLiteral("Question 1"));

    PredefinedQuestionTable table;
    (void)table.loadQuestionList(course.folder());
    // The link's target has "Secret" in its first line, so following the link out of the course
    // would put that title into entry 0.
    EXPECT_NE(table.entry(0).title, QStringLiteral("Secret"));
}

INSTANTIATE_TEST_SUITE_P(Rows, BrokenFileTest,
                         ::testing::Values(BrokenRow{"AFolder", Breakage::Folder, false, 0},
                                           BrokenRow{"ALinkOutOfTheCourse", Breakage::LinkOutOfTheCourse, false, 0},
                                           BrokenRow{"ADanglingLink", Breakage::DanglingLink, false, 0},
                                           BrokenRow{"BinaryBytes", Breakage::BinaryBytes, true, 2},
                                           BrokenRow{"OneEndlessLineOfCommas", Breakage::EndlessLine, true, 0}),
                         rowName<BrokenRow>);

// The title list simply goes without such a file, but the table's loader must report it, so that a
// link out of the course is not mistaken for a course without a list.
TEST(BrokenQuestionListTest, ALinkOutOfTheCourseIsReportedByTheQuestionTextReader)
{
    testsupport::TempCourse course;
    const QString outside = QDir(course.root()).filePath(QStringLiteral("elsewhere.csv"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Secret,A\r\n");
    file.close();
    ASSERT_TRUE(QFile::link(outside, course.path(QStringLiteral("QuestionList.csv"))));
    PredefinedQuestionTable table;
    const auto result = table.loadQuestionList(course.folder());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("not a file of the course")));
}

TEST_F(CourseWithList, TheListFileIsFoundWithoutLetterCase)
{
    // The path comes back in the spelling found on disk, not in the one searched for.
    EXPECT_EQ(polling::findQuestionListFile(course.folder()), course.path(QStringLiteral("questionlist.CSV")));
}

} // namespace
