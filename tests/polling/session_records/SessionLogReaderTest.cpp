/*
 * Checks what loading a session log restores and what it refuses. A typical test composes a text
 * of ten header lines followed by voter lines, stores it in a temporary course, loads it, and
 * compares the model, the registrations, the correct answers and the debug log with what the text
 * said. Several go full circle: they write the loaded session, load the result into a second
 * course and compare the two. Loading leaves questionCounter at the number of questions read,
 * while the writer works from the number of the next question, so these tests add one before they
 * write.
 */
#include "tests/polling/session_records/SessionLogFixture.h"

using namespace sessionlogtest;
using polling::SessionLogReader;

namespace {

// A log of `questions` questions in the writer's header layout, with the given voter lines.
QByteArray sessionLogReaderLogText(int questions, const QList<QByteArray>& voters, const QByteArray& correct = "1")
{
    QByteArray title = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"";
    // From this line on, three leading fields come before the questions, and each question then
    // takes six columns, so question 1 starts at field 3 and question 2 at field 9, counted from
    // 0. Voter lines keep to the same columns.
    QByteArray titles = "Question, ,";
    QByteArray starts = "Start Time,,";
    QByteArray stops = "Stop Time,,";
    QByteArray answers = "Correct Answer,,";
    QList<QByteArray> responses;
    for (char letter = 'A'; letter <= 'E'; ++letter)
        responses << QByteArray("Response ") + letter + ",,,";
    for (int q = 1; q <= questions; ++q) {
        // q % 10 keeps the minutes at two digits, so the times repeat every ten questions:
        // question 2 starts at 9:02:00, and so does question 12.
        titles += ",\"Question " + QByteArray::number(q) + "\",Score   ,  Final Answer Time, Number of Attempts, First Response,  Time ";
        starts += ",9:0" + QByteArray::number(q % 10) + ":00,,,,,";
        stops += ",9:1" + QByteArray::number(q % 10) + ":00,,,,,";
        answers += "," + correct + ",,,,,";
        for (QByteArray& line : responses)
            line += " 1 , .5 ,,,,,";
    }
    QList<QByteArray> lines{title, titles, starts, stops, answers};
    lines += responses;
    lines += voters;
    return lines.join("\r\n");
}

// A voter line is the ID, the name and the total, then six cells a question: answer, points, time
// of the final answer, number of attempts, first response and its time. The total stays 1 however
// many questions are asked for, and with none the line ends right after it.
QByteArray sessionLogReaderVoterLine(const QByteArray& remote, int questions, const QByteArray& cells = "B, 1 ,2.500, 2 ,A,1.250,")
{
    QByteArray line = "#" + remote + ",,            1 ,";
    for (int q = 0; q < questions; ++q)
        line += cells;
    return line;
}

// Each test gets its own course and session; s is built from course, so course has to be declared
// first. load may be called again within a test, and then reads into a model that has already been
// used.
class SessionLogReaderTest : public ::testing::Test {
protected:
    void load(const QByteArray& text)
    {
        course.write(kLogFile, text);
        s.reader.loadSessionLog(kLogName);
    }
    QByteArray debugLog() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }

    testsupport::TempCourse course;
    SessionParts s{course};
};

TEST_F(SessionLogReaderTest, ThreeQuestionsAndFiveVoters)
{
    QList<QByteArray> voters;
    for (const char* remote : {"1A2B3C0D", "ABCDE68", "11110", "12322", "00055050"})
        voters << sessionLogReaderVoterLine(remote, 3);
    load(sessionLogReaderLogText(3, voters));
    EXPECT_EQ(s.model.questionCounter, 3);
    EXPECT_EQ(s.model.voterCount, 5);
    EXPECT_EQ(s.model.sessionVoters(1).remoteId(), 0x1A2B3C);
    // The numeric ID is the hexadecimal text without its last two digits: 00055050 leaves 000550,
    // just as 1A2B3C0D leaves 1A2B3C.
    EXPECT_EQ(s.model.sessionVoters(5).remoteId(), 0x550);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 4"));
    const polling::VoterQuestionEntry& entry = s.model.sessionVoters(2).question(3);
    EXPECT_EQ(entry, (polling::VoterQuestionEntry{2, 1, 2, 2.5, 1.25, 1}));
    // Slot 0 of a voter's questions holds the total. It is the 1 that stands in the line and not a
    // sum, since three questions at 1 point each would make 3.
    EXPECT_EQ(s.model.sessionVoters(2).question(0).points, 1.0);
    const polling::SessionQuestionRecord& question = s.model.sessionQuestions(2);
    EXPECT_EQ(question.title, QStringLiteral("Question 2"));
    EXPECT_EQ(question.startTime, QStringLiteral("9:02:00"));
    EXPECT_EQ(question.stopTime, QStringLiteral("9:12:00"));
    EXPECT_EQ(question.correctAnswer, 1);
    // The counts of A to E at positions 1 to 5 come from the Response lines, not from the voters:
    // all five voters answered B, yet each letter still reads 1.
    EXPECT_EQ(question.counts, (std::array<qint16, 7>{5, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(question.answerPoints, (std::array<double, 7>{0, .5, .5, .5, .5, .5, 0}));
    // The table finds the answer although the title is asked for in lower case.
    EXPECT_EQ(s.correctAnswers.getCorrectAnswer(QStringLiteral("question 3")), 1);
}

TEST_F(SessionLogReaderTest, AnXMakesTheQuestionAnonymousWhateverLineFiveSaid)
{
    // Line five gives both questions the correct answer 1. The x in the first voter's cells makes
    // question 2 anonymous and takes that answer back to 0, in the model and in the table alike;
    // question 1 is left as it was.
    load(sessionLogReaderLogText(2, {sessionLogReaderVoterLine("11110", 1, "B, 1 ,2.500, 2 ,B,1.250,") + "x, 1 ,3.000, 1 ,X,3.000,",
                     sessionLogReaderVoterLine("12322", 1, "C, 1 ,2.500, 1 ,,1.250,") + ",,,,,,"}));
    EXPECT_EQ(s.model.sessionQuestions(2).anonymous, -1);
    EXPECT_EQ(s.model.sessionQuestions(2).correctAnswer, 0);
    EXPECT_EQ(s.model.sessionQuestions(1).anonymous, 0);
    EXPECT_EQ(s.model.sessionVoters(1).question(2).answer, polling::AnswerCode::Anonymous);
    EXPECT_EQ(s.model.sessionVoters(1).question(1).firstResponse, 2);
    EXPECT_EQ(s.model.sessionVoters(2).question(1).firstResponse, 6); // a blank first response
    EXPECT_EQ(s.model.sessionVoters(2).question(2).answer, 6);
    EXPECT_EQ(s.correctAnswers.getCorrectAnswer(QStringLiteral("Question 2")), 0);
}

TEST_F(SessionLogReaderTest, AnAnonymousQuestionNobodyAnsweredComesBackAsOrdinary)
{
    playGoldenSession(s);
    // Voter 1 cast the only vote on question 2. Without it no X is written for that question, and
    // an X in a voter's cells is what the reader takes as the sign of an anonymous one.
    s.model.voter(1).editQuestion(2) = {};
    EXPECT_TRUE(s.writer.writeSessionLog());

    testsupport::TempCourse other;
    SessionParts resumed{other};
    other.write(kLogFile, course.read(kLogFile));
    resumed.reader.loadSessionLog(kLogName);
    EXPECT_EQ(resumed.model.sessionQuestions(2).anonymous, 0);
    EXPECT_EQ(resumed.model.sessionQuestions(2).correctAnswer, 0);
}

TEST_F(SessionLogReaderTest, BlankAndShortLinesTakeNoSlot)
{
    // Of the four lines, the empty one and the one that ends after the name hold no voter, so
    // ABCDE68 moves up into slot 2.
    load(sessionLogReaderLogText(1, {sessionLogReaderVoterLine("11110", 1), "", "#12322,\"S9\"", sessionLogReaderVoterLine("ABCDE68", 1)}));
    EXPECT_EQ(s.model.voterCount, 2);
    EXPECT_EQ(s.model.sessionVoters(2).remoteId(), 0x0ABCDE);
    EXPECT_TRUE(debugLog().contains("Skipped #12322,\"S9\""));
    // The name of the short line is registered all the same.
    EXPECT_EQ(s.registrations.getStudentForRemote(QStringLiteral("12322")), QStringLiteral("S9"));
}

struct ShortLineRow {
    const char* name;
    const char* line;
};

// GoogleTest calls PrintTo to show a parameter in its messages; without it the row would appear as
// raw bytes.
void PrintTo(const ShortLineRow& row, std::ostream* out)
{
    *out << row.name;
}

class ShortLastLineTest : public SessionLogReaderTest, public ::testing::WithParamInterface<ShortLineRow> {};

// A skipped line gives its slot back, and the slot stays empty when no voter line follows: the
// next write has a line for every voter counted and for no other.
TEST_P(ShortLastLineTest, LeavesNoVoterInTheSlotItGivesBack)
{
    load(sessionLogReaderLogText(1, {sessionLogReaderVoterLine("11110", 1), GetParam().line}));
    EXPECT_EQ(s.model.voterCount, 1);
    EXPECT_EQ(s.model.sessionVoters(2).remoteId(), 0);

    // One question was read, so the counter stands at 1 and has to be 2 for question 1 to be
    // written. Ten header lines and the one voter then make 11 lines.
    s.model.questionCounter += 1;
    ASSERT_TRUE(s.writer.writeSessionLog().ok);
    const QList<QByteArray> lines = course.read(kLogFile).split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[10].startsWith("#11110,,"));
}

// The names become part of the test names, so they must be unique and free of blanks and
// punctuation. The last row holds two lines in one string: a short one, then one that has no ID.
INSTANTIATE_TEST_SUITE_P(Lines, ShortLastLineTest,
                         ::testing::Values(ShortLineRow{"RemoteAndName", "#12322,\"S9\""},
                                           ShortLineRow{"WebVoterAndName", "#WEB123456789,\"Kim\""},
                                           ShortLineRow{"OtherIdAlone", "#ZZZ"},
                                           ShortLineRow{"ThenALineWithoutId", "#12322,\"S9\"\r\n#,,"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SessionLogReaderTest, WebVotersAndNamesComeBack)
{
    load(sessionLogReaderLogText(1, {"#WEB123456789,,        1 ,A, 1 ,1.000, 1 ,A,1.000,",
                     "#1A2B3C0D,\"Kim\", 1 ,A, 1 ,1.000, 1 ,A,1.000,"}));
    // A web voter has 1 as its remote ID, and the ID text of the line is kept beside it.
    EXPECT_EQ(s.model.sessionVoters(1).remoteId(), 1);
    EXPECT_EQ(s.model.sessionVoters(1).webVoterId(), QStringLiteral("WEB123456789"));
    EXPECT_TRUE(s.model.sessionVoters(1).isWebVoter());
    EXPECT_EQ(s.registrations.getStudentForRemote(QStringLiteral("1A2B3C0D")), QStringLiteral("Kim"));
    EXPECT_TRUE(s.registrations.sessionPairFound());
}

// The number in a Response line's column of question q, as written.
QByteArray responseCount(const QByteArray& log, char letter, int q)
{
    for (const QByteArray& line : log.split('\n')) {
        // Question 1 is in column 3 and question 2 in column 9. The blanks around the number are
        // kept, so callers compare with " 0 " and not "0"; a column past the end gives an empty
        // result.
        if (line.startsWith(QByteArray("Response ") + letter + ','))
            return line.split(',').value(3 + 6 * (q - 1));
    }
    return {};
}

// Every voter line that is read is written back, whatever its ID: one that gives no remote is
// the web voter it stands for, and the counts of the header are those of the lines written.
TEST_F(SessionLogReaderTest, AResumedLogWrittenAgainKeepsEveryVoterLine)
{
    // Only the first of these gives a remote. The others, even 00, come back as web voters under
    // the text of their line, and that text has to survive the writing.
    const QList<QByteArray> ids{"1A2B3C0D", "ZZZ", "WEB1234567890", "00", "wxyz_7"};
    QList<QByteArray> voters;
    for (const QByteArray& id : ids)
        voters << sessionLogReaderVoterLine(id, 2, "B, 1 ,2.500, 2 ,A,1.250,");
    voters << sessionLogReaderVoterLine("", 2); // names no voter at all
    load(sessionLogReaderLogText(2, voters));
    EXPECT_EQ(s.model.voterCount, ids.size());
    EXPECT_EQ(s.model.sessionVoters(2).webVoterId(), QStringLiteral("ZZZ"));
    EXPECT_TRUE(s.model.sessionVoters(4).isWebVoter());
    EXPECT_TRUE(debugLog().contains("Skipped #,,"));

    s.model.questionCounter += 1;
    // The result goes to a second file, so what is checked below can't be the text that was
    // loaded.
    s.state.sessionLogName = QStringLiteral("SessionData\\L2609141030.csv");
    ASSERT_TRUE(s.writer.writeSessionLog().ok);
    const QByteArray written = course.read(QStringLiteral("SessionData/L2609141030.csv"));
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_EQ(lines.size(), 10 + ids.size());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_TRUE(lines[10 + i].startsWith("#" + ids[i] + ",,")) << lines[10 + i].toStdString();
    for (int q = 1; q <= 2; ++q) {
        // The log that was read said 1 for every letter. All five voters answered B, so the
        // written header has to say 0 for A and 5 for B.
        EXPECT_EQ(responseCount(written, 'A', q), " 0 ");
        EXPECT_EQ(responseCount(written, 'B', q), " " + QByteArray::number(ids.size()) + " ");
    }

    // Resumed once more, the log is written again as it stands.
    testsupport::TempCourse other;
    SessionParts resumed{other};
    other.write(kLogFile, written);
    resumed.reader.loadSessionLog(kLogName);
    EXPECT_EQ(resumed.model.voterCount, ids.size());
    resumed.model.questionCounter += 1;
    ASSERT_TRUE(resumed.writer.writeSessionLog().ok);
    // The resumed session has written over its own copy, so equal bytes mean that reading and
    // writing lost nothing and added nothing.
    EXPECT_EQ(other.read(kLogFile), written);
}

struct VoterIdRow {
    const char* name;
    // A byte array and not a C string, because one row starts with NUL bytes, which would end a C
    // string at once; that row gives its length, 13, for the same reason.
    QByteArray id;      // the text after the "#" of the line
    const char* webId;  // the web voter it reads as; empty for a remote
    int voters;
};

void PrintTo(const VoterIdRow& row, std::ostream* out)
{
    *out << row.name;
}

class VoterIdTest : public SessionLogReaderTest, public ::testing::WithParamInterface<VoterIdRow> {};

// A voter's ID is read as it is written back: resumed from the written log, every voter is the
// voter it was, and the log is written again as it stands.
TEST_P(VoterIdTest, ReadsBackAsTheSameVoterOnceWritten)
{
    const VoterIdRow& row = GetParam();
    load(sessionLogReaderLogText(1, {sessionLogReaderVoterLine("11110", 1), sessionLogReaderVoterLine(row.id, 1)}));
    ASSERT_EQ(s.model.voterCount, row.voters);
    const polling::SessionVoterRecord& read = s.model.sessionVoters(2);
    EXPECT_EQ(read.isWebVoter() ? read.webVoterId() : QString(), QString::fromLatin1(row.webId));
    // An empty slot has remote ID 0 and a web voter 1, so a value above 1 is a real remote. With
    // only one voter expected, slot 2 is the empty one.
    EXPECT_EQ(read.isWebVoter() || row.voters < 2, read.remoteId() <= 1);

    s.model.questionCounter += 1;
    ASSERT_TRUE(s.writer.writeSessionLog().ok);
    const QByteArray written = course.read(kLogFile);
    testsupport::TempCourse other;
    SessionParts resumed{other};
    other.write(kLogFile, written);
    resumed.reader.loadSessionLog(kLogName);
    ASSERT_EQ(resumed.model.voterCount, row.voters);
    EXPECT_EQ(resumed.model.sessionVoters(2).remoteId(), read.remoteId());
    EXPECT_EQ(resumed.model.sessionVoters(2).webVoterId(), read.webVoterId());
    resumed.model.questionCounter += 1;
    ASSERT_TRUE(resumed.writer.writeSessionLog().ok);
    EXPECT_EQ(other.read(kLogFile), written);
}

// Blanks and control characters around an ID are dropped, and a comma inside quotes becomes a
// blank. Two rows have a bare line feed in the ID, which must not end the line. An ID made only of
// control characters names no voter, so just the first line counts.
INSTANTIATE_TEST_SUITE_P(
    Ids, VoterIdTest,
    ::testing::Values(VoterIdRow{"WebId", "WEB123456789", "WEB123456789", 2},
                      VoterIdRow{"BlanksBeforeAWebId", "   WEB123456789", "WEB123456789", 2},
                      VoterIdRow{"BlanksBeforeAShortId", "    1A2B3C0D", "", 2},
                      VoterIdRow{"ControlCharactersAroundAWebId", "\x01\x02\nWEB123456789\t", "WEB123456789", 2},
                      VoterIdRow{"ControlCharactersAroundAShortId", QByteArray("\0\0\0\0\n1A2B3C0D", 13), "", 2},
                      VoterIdRow{"CommaInQuotes", "\"WEB,12345678\"", "WEB 12345678", 2},
                      VoterIdRow{"OnlyControlCharacters", "\x01\x01\x01\x01\x01\x01\x01\x01\x01", "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// A line with its total but no answer cells still holds a voter: it is counted, so that the
// voters after it are counted too and a new voter does not take its slot.
TEST_F(SessionLogReaderTest, AVoterLineWithoutAnswerCellsKeepsItsSlotAndIsCounted)
{
    load(sessionLogReaderLogText(1, {sessionLogReaderVoterLine("11110", 1), sessionLogReaderVoterLine("12322", 0), sessionLogReaderVoterLine("ABCDE68", 1)}));
    EXPECT_EQ(s.model.voterCount, 3);

    // The counter goes from 1 to 2, the question started next is number 2, and its one vote comes
    // from a remote that isn't in the log yet.
    s.model.questionCounter += 1;
    s.startQuestion(QStringLiteral("09:40:00"));
    s.vote(3, 0x555, 1000);
    ASSERT_TRUE(s.writer.writeSessionLog().ok);
    const QByteArray written = course.read(kLogFile);
    const QList<QByteArray> lines = written.split('\n');
    // Ten header lines, the three voters read and the new one make 14. The new voter comes last,
    // so it got slot 4 and not that of 12322.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines[11].startsWith("#12322,,"));
    EXPECT_TRUE(lines[12].startsWith("#ABCDE68,,"));
    EXPECT_TRUE(lines[13].startsWith("#55550,,"));
    // 12322 has no answer to question 1, so only the other two voters count for B.
    EXPECT_EQ(responseCount(written, 'B', 1), " 2 ");
}

TEST_F(SessionLogReaderTest, ANameForARegisteredRemoteIsRefusedButItsAnswersAreRead)
{
    ASSERT_TRUE(s.registrations.assignRemote(QStringLiteral("1A2B3C0D"), QStringLiteral("S1")));
    load(sessionLogReaderLogText(1, {"#1A2B3C0D,\"Kim\", 1 ,D, 1 ,1.000, 1 ,D,1.000,"}));
    // The earlier assignment to S1 stays and the user is told, but the refusal concerns the name
    // alone: the D in the line is still read as 4.
    EXPECT_EQ(s.boxes.texts(), QStringList{"Sorry remote 1A2B3C0D already assigned to S1"});
    EXPECT_EQ(s.model.sessionVoters(1).question(1).answer, 4);
}

TEST_F(SessionLogReaderTest, TheSessionTitleIsFieldFive)
{
    QByteArray text = sessionLogReaderLogText(1, {});
    // Fields are counted from 0, and the quotes keep the comma inside the title. replace changes
    // text itself, but the second load uses only what follows its first line.
    load(text.replace("\"\"", "\"Lab, week 2\""));
    EXPECT_EQ(s.model.sessionQuestions(0).title, QStringLiteral("Lab, week 2"));
    // This line ends at field 4. The title has to come back empty and not keep the one from the
    // load before.
    load("Scoring,  Performance = 1, Participation = 1, Min Reply = 1, Min Correct = 0"
         + text.mid(text.indexOf("\r\n")));
    EXPECT_EQ(s.model.sessionQuestions(0).title, QString());
}

struct CorrectRow {
    const char* cell;
    qint16 answer;
};

// The quotes make an empty cell and the blanks around a letter visible in the output.
void PrintTo(const CorrectRow& row, std::ostream* out)
{
    *out << '"' << row.cell << '"';
}

class CorrectAnswerCell : public SessionLogReaderTest, public ::testing::WithParamInterface<CorrectRow> {};

TEST_P(CorrectAnswerCell, IsANumberOrALetter)
{
    load(sessionLogReaderLogText(1, {}, GetParam().cell));
    EXPECT_EQ(s.model.sessionQuestions(1).correctAnswer, GetParam().answer) << GetParam().cell;
}

// Letters count in either case and with blanks around them. Numbers are rounded, with halves going
// to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that is neither a number nor a single
// letter gives 0, as does an empty cell. The rows have no names, since cells like these can't be
// part of a test name.
INSTANTIATE_TEST_SUITE_P(Cells, CorrectAnswerCell,
                         ::testing::Values(CorrectRow{"c", 3}, CorrectRow{" E ", 5}, CorrectRow{"2.5", 2},
                                           CorrectRow{"3.5", 4}, CorrectRow{"AB", 0}, CorrectRow{"none", 0},
                                           CorrectRow{"", 0}));

TEST_F(SessionLogReaderTest, ALogThatEndsInTheHeaderRestoresNothing)
{
    const QByteArray full = sessionLogReaderLogText(2, {sessionLogReaderVoterLine("11110", 2)});
    const QList<QByteArray> lines = full.split('\n');
    load(lines.mid(0, 4).join('\n').chopped(1)); // lines 1 to 4
    EXPECT_EQ(s.model.questionCounter, 0);
    EXPECT_EQ(s.model.voterCount, 0);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 1"));
    EXPECT_TRUE(debugLog().contains("Error reading log file on line 5"));

    // Seven lines hold only the Response lines for A and B. A header that stops there restores no
    // questions either, though the lines before it are whole.
    load(lines.mid(0, 7).join('\n').chopped(1));
    EXPECT_EQ(s.model.questionCounter, 0);
    EXPECT_TRUE(debugLog().contains("Error reading log file on line 4-9"));
}

TEST_F(SessionLogReaderTest, AValueTooLargeForItsFieldGivesUpTheHeader)
{
    QByteArray text = sessionLogReaderLogText(2, {sessionLogReaderVoterLine("11110", 2)});
    // The counts are 16-bit numbers that end at 32767, so 99999 doesn't fit. The header is given
    // up at that point, and the voter line after it isn't counted.
    load(text.replace("Response C,,, 1 ", "Response C,,, 99999 "));
    EXPECT_EQ(s.model.questionCounter, 0);
    EXPECT_EQ(s.model.voterCount, 0);
    EXPECT_EQ(s.model.sessionQuestions(2).title, QStringLiteral("Question 2")); // read before the error
}

TEST_F(SessionLogReaderTest, AMissingFileStartsAfresh)
{
    // With no log to read, the counter ends at 0 and the title offered is that of the first
    // question, the same state as after a header that failed.
    s.reader.loadSessionLog(QStringLiteral("SessionData\\L9901010000.csv"));
    EXPECT_EQ(s.model.questionCounter, 0);
    EXPECT_EQ(s.model.voterCount, 0);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 1"));
}

struct SessionLogReaderLinkRow {
    const char* name;
    const char* target; // relative to the course folder
    bool read;
};

void PrintTo(const SessionLogReaderLinkRow& row, std::ostream* out)
{
    *out << row.name;
}

class LinkedSessionLogTest : public SessionLogReaderTest, public ::testing::WithParamInterface<SessionLogReaderLinkRow> {};

// The session log is resumed only when, its links followed, it is a file of the open course.
TEST_P(LinkedSessionLogTest, IsReadOnlyInsideTheCourse)
{
    const QString target = QString::fromLatin1(GetParam().target);
    course.write(target, sessionLogReaderLogText(2, {sessionLogReaderVoterLine("11110", 2)}));
    // The link has the log's usual name inside the course, so the name alone tells nothing; what
    // decides is the file it leads to.
    ASSERT_TRUE(QFile::link(course.path(target), course.path(kLogFile)));
    s.reader.loadSessionLog(kLogName);
    const bool read = GetParam().read;
    EXPECT_EQ(s.model.questionCounter, read ? 2 : 0);
    EXPECT_EQ(s.model.voterCount, read ? 1 : 0);
    EXPECT_EQ(s.nextTitle, read ? QStringLiteral("Question 3") : QStringLiteral("Question 1"));
    EXPECT_EQ(debugLog().contains("Not read, not a file of the course: "), !read) << debugLog().toStdString();
}

// The targets start from the course folder, so ".." leaves it. The last one lies in another folder
// of the same course, and that is enough for it to be read.
INSTANTIATE_TEST_SUITE_P(Links, LinkedSessionLogTest,
                         ::testing::Values(SessionLogReaderLinkRow{"ToAnotherCourse", "../Chemistry/SessionData/L2609140930.csv", false},
                                           SessionLogReaderLinkRow{"OutsideTheCourses", "../../Outside/L2609140930.csv", false},
                                           SessionLogReaderLinkRow{"ToAFileOfTheCourse", "Reports/L2609140930.csv", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SessionLogReaderTest, ALongSessionResumesWhole)
{
    const QByteArray text = sessionLogReaderLogText(50, {sessionLogReaderVoterLine("11110", 50), sessionLogReaderVoterLine("12322", 50)});
    load(text);
    EXPECT_EQ(s.model.questionCounter, 50);
    EXPECT_EQ(s.model.sessionQuestions(50).title, QStringLiteral("Question 50"));
    EXPECT_EQ(s.model.sessionQuestions(50).counts[5], 1);
    EXPECT_EQ(s.model.sessionVoters(2).question(50).firstResponseTime, 1.25);

    s.model.questionCounter += 1;
    EXPECT_TRUE(s.writer.writeSessionLog());
    const QList<QByteArray> written = course.read(kLogFile).split('\n');
    ASSERT_EQ(written.size(), 12);
    // The points are not those that were read. The log gave 1 a question and a total of 1, but the
    // Response lines give B .5 points, so each question is written with .5 and the total is 50 *
    // .5 = 25.
    QByteArray expected = "#12322,," + QByteArray(15, ' ') + " 25 ,";
    for (int q = 0; q < 50; ++q)
        expected += "B, .5 ,2.500, 2 ,A,1.250,";
    EXPECT_EQ(written[11], expected);
}

TEST_F(SessionLogReaderTest, MoreThanFourThousandVotersStopAtTheLastSlot)
{
    QList<QByteArray> voters;
    // The number i in hexadecimal plus two more digits makes the remote's ID equal to its place in
    // the list: 4000 becomes FA000 and is read back as 4000. The last two of the 4002 voters find
    // no slot.
    for (int i = 1; i <= 4002; ++i)
        voters << "#" + QByteArray::number(i, 16).toUpper() + "00,,1,A,1,1.000,1,A,1.000,";
    load(sessionLogReaderLogText(1, voters));
    EXPECT_EQ(s.model.voterCount, 4000);
    EXPECT_EQ(s.model.sessionVoters(4000).remoteId(), 4000);
    EXPECT_TRUE(debugLog().contains("More than 4000 voters in the session log"));
}

TEST(AnswerCodeFromText, TheHighestLetterWinsAndXWinsAll)
{
    // The order of the letters doesn't matter, as "Ea" gives 5 just like "E" would. X gives 7 and
    // beats even E, while text without a known letter, blank or not, gives 6.
    const std::pair<const char*, qint16> rows[] = {{"A", 1}, {"b", 2}, {"ab", 2}, {"Ea", 5}, {"x", 7},
                                                   {"EX", 7}, {" ", 6}, {"", 6}, {"?", 6}, {"d ", 4}};
    for (const auto& [text, code] : rows)
        EXPECT_EQ(SessionLogReader::answerCodeFromText(QString::fromLatin1(text)), code) << text;
}

} // namespace
