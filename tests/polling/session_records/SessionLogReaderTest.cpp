#include "tests/polling/session_records/SessionLogFixture.h"

using namespace sessionlogtest;
using polling::SessionLogReader;

namespace {

// A log of `questions` questions in the writer's header layout, with the given voter lines.
QByteArray logText(int questions, const QList<QByteArray>& voters, const QByteArray& correct = "1")
{
    QByteArray title = "Scoring,  Performance = -1, Participation = 1, Min Reply =  1 , Min Correct =  0 ,\"\"";
    QByteArray titles = "Question, ,";
    QByteArray starts = "Start Time,,";
    QByteArray stops = "Stop Time,,";
    QByteArray answers = "Correct Answer,,";
    QList<QByteArray> responses;
    for (char letter = 'A'; letter <= 'E'; ++letter)
        responses << QByteArray("Response ") + letter + ",,,";
    for (int q = 1; q <= questions; ++q) {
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

QByteArray voterLine(const QByteArray& remote, int questions, const QByteArray& cells = "B, 1 ,2.500, 2 ,A,1.250,")
{
    QByteArray line = "#" + remote + ",,            1 ,";
    for (int q = 0; q < questions; ++q)
        line += cells;
    return line;
}

class SessionLogReaderTest : public ::testing::Test {
protected:
    void load(const QByteArray& text)
    {
        course.write(kLogFile, text);
        s.reader.LoadSessionLog(kLogName);
    }
    QByteArray debugLog() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }

    testsupport::TempCourse course;
    SessionParts s{course};
};

TEST_F(SessionLogReaderTest, ThreeQuestionsAndFiveVoters)
{
    QList<QByteArray> voters;
    for (const char* remote : {"1A2B3C0D", "ABCDE68", "11110", "12322", "00055050"})
        voters << voterLine(remote, 3);
    load(logText(3, voters));
    EXPECT_EQ(s.model.QuestionCounter, 3);
    EXPECT_EQ(s.model.VoterCount, 5);
    EXPECT_EQ(s.model.SessionVoters(1).RemoteID(), 0x1A2B3C);
    EXPECT_EQ(s.model.SessionVoters(5).RemoteID(), 0x550);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 4"));
    const polling::VoterQuestionEntry& entry = s.model.SessionVoters(2).question(3);
    EXPECT_EQ(entry, (polling::VoterQuestionEntry{2, 1, 2, 2.5, 1.25, 1}));
    EXPECT_EQ(s.model.SessionVoters(2).question(0).Points, 1.0);
    const polling::SessionQuestionRecord& question = s.model.SessionQuestions(2);
    EXPECT_EQ(question.Title, QStringLiteral("Question 2"));
    EXPECT_EQ(question.StartTime, QStringLiteral("9:02:00"));
    EXPECT_EQ(question.StopTime, QStringLiteral("9:12:00"));
    EXPECT_EQ(question.CorrectAnswer, 1);
    EXPECT_EQ(question.Counts, (std::array<qint16, 7>{5, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(question.AnswerPoints, (std::array<double, 7>{0, .5, .5, .5, .5, .5, 0}));
    EXPECT_EQ(s.correctAnswers.GetCorrectAnswer(QStringLiteral("question 3")), 1);
}

TEST_F(SessionLogReaderTest, AnXMakesTheQuestionAnonymousWhateverLineFiveSaid)
{
    load(logText(2, {voterLine("11110", 1, "B, 1 ,2.500, 2 ,B,1.250,") + "x, 1 ,3.000, 1 ,X,3.000,",
                     voterLine("12322", 1, "C, 1 ,2.500, 1 ,,1.250,") + ",,,,,,"}));
    EXPECT_EQ(s.model.SessionQuestions(2).Anonymous, -1);
    EXPECT_EQ(s.model.SessionQuestions(2).CorrectAnswer, 0);
    EXPECT_EQ(s.model.SessionQuestions(1).Anonymous, 0);
    EXPECT_EQ(s.model.SessionVoters(1).question(2).Answer, polling::AnswerCode::Anonymous);
    EXPECT_EQ(s.model.SessionVoters(1).question(1).FirstResponse, 2);
    EXPECT_EQ(s.model.SessionVoters(2).question(1).FirstResponse, 6); // a blank first response
    EXPECT_EQ(s.model.SessionVoters(2).question(2).Answer, 6);
    EXPECT_EQ(s.correctAnswers.GetCorrectAnswer(QStringLiteral("Question 2")), 0);
}

TEST_F(SessionLogReaderTest, AnAnonymousQuestionNobodyAnsweredComesBackAsOrdinary)
{
    playGoldenSession(s);
    s.model.voter(1).editQuestion(2) = {};
    s.writer.WriteSessionLog();

    testsupport::TempCourse other;
    SessionParts resumed{other};
    other.write(kLogFile, course.read(kLogFile));
    resumed.reader.LoadSessionLog(kLogName);
    EXPECT_EQ(resumed.model.SessionQuestions(2).Anonymous, 0);
    EXPECT_EQ(resumed.model.SessionQuestions(2).CorrectAnswer, 0);
}

TEST_F(SessionLogReaderTest, BlankAndShortLinesTakeNoSlot)
{
    load(logText(1, {voterLine("11110", 1), "", "#12322,\"S9\"", voterLine("ABCDE68", 1)}));
    EXPECT_EQ(s.model.VoterCount, 2);
    EXPECT_EQ(s.model.SessionVoters(2).RemoteID(), 0x0ABCDE);
    EXPECT_TRUE(debugLog().contains("Skipped #12322,\"S9\""));
    // The name of the short line is registered all the same.
    EXPECT_EQ(s.registrations.GetStudentForRemote(QStringLiteral("12322")), QStringLiteral("S9"));
}

TEST_F(SessionLogReaderTest, WebVotersAndNamesComeBack)
{
    load(logText(1, {"#WEB123456789,,        1 ,A, 1 ,1.000, 1 ,A,1.000,",
                     "#1A2B3C0D,\"Kim\", 1 ,A, 1 ,1.000, 1 ,A,1.000,"}));
    EXPECT_EQ(s.model.SessionVoters(1).RemoteID(), 1);
    EXPECT_EQ(s.model.SessionVoters(1).WebVoterID(), QStringLiteral("WEB123456789"));
    EXPECT_TRUE(s.model.SessionVoters(1).isWebVoter());
    EXPECT_EQ(s.registrations.GetStudentForRemote(QStringLiteral("1A2B3C0D")), QStringLiteral("Kim"));
    EXPECT_TRUE(s.registrations.SessionPairFound());
}

TEST_F(SessionLogReaderTest, ANameForARegisteredRemoteIsRefusedButItsAnswersAreRead)
{
    ASSERT_TRUE(s.registrations.AssignRemote(QStringLiteral("1A2B3C0D"), QStringLiteral("S1")));
    load(logText(1, {"#1A2B3C0D,\"Kim\", 1 ,D, 1 ,1.000, 1 ,D,1.000,"}));
    EXPECT_EQ(s.boxes.texts(), QStringList{"Sorry remote 1A2B3C0D already assigned to S1"});
    EXPECT_EQ(s.model.SessionVoters(1).question(1).Answer, 4);
}

TEST_F(SessionLogReaderTest, TheSessionTitleIsFieldFive)
{
    QByteArray text = logText(1, {});
    load(text.replace("\"\"", "\"Lab, week 2\""));
    EXPECT_EQ(s.model.SessionQuestions(0).Title, QStringLiteral("Lab, week 2"));
    load("Scoring,  Performance = 1, Participation = 1, Min Reply = 1, Min Correct = 0"
         + text.mid(text.indexOf("\r\n")));
    EXPECT_EQ(s.model.SessionQuestions(0).Title, QString());
}

struct CorrectRow {
    const char* cell;
    qint16 answer;
};

void PrintTo(const CorrectRow& row, std::ostream* out)
{
    *out << '"' << row.cell << '"';
}

class CorrectAnswerCell : public SessionLogReaderTest, public ::testing::WithParamInterface<CorrectRow> {};

TEST_P(CorrectAnswerCell, IsANumberOrALetter)
{
    load(logText(1, {}, GetParam().cell));
    EXPECT_EQ(s.model.SessionQuestions(1).CorrectAnswer, GetParam().answer) << GetParam().cell;
}

INSTANTIATE_TEST_SUITE_P(Cells, CorrectAnswerCell,
                         ::testing::Values(CorrectRow{"c", 3}, CorrectRow{" E ", 5}, CorrectRow{"2.5", 2},
                                           CorrectRow{"3.5", 4}, CorrectRow{"AB", 0}, CorrectRow{"none", 0},
                                           CorrectRow{"", 0}));

TEST_F(SessionLogReaderTest, ALogThatEndsInTheHeaderRestoresNothing)
{
    const QByteArray full = logText(2, {voterLine("11110", 2)});
    const QList<QByteArray> lines = full.split('\n');
    load(lines.mid(0, 4).join('\n').chopped(1)); // lines 1 to 4
    EXPECT_EQ(s.model.QuestionCounter, 0);
    EXPECT_EQ(s.model.VoterCount, 0);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 1"));
    EXPECT_TRUE(debugLog().contains("Error reading log file on line 5"));

    load(lines.mid(0, 7).join('\n').chopped(1));
    EXPECT_EQ(s.model.QuestionCounter, 0);
    EXPECT_TRUE(debugLog().contains("Error reading log file on line 4-9"));
}

TEST_F(SessionLogReaderTest, AValueTooLargeForItsFieldGivesUpTheHeader)
{
    QByteArray text = logText(2, {voterLine("11110", 2)});
    load(text.replace("Response C,,, 1 ", "Response C,,, 99999 "));
    EXPECT_EQ(s.model.QuestionCounter, 0);
    EXPECT_EQ(s.model.VoterCount, 0);
    EXPECT_EQ(s.model.SessionQuestions(2).Title, QStringLiteral("Question 2")); // read before the error
}

TEST_F(SessionLogReaderTest, AMissingFileStartsAfresh)
{
    s.reader.LoadSessionLog(QStringLiteral("SessionData\\L9901010000.csv"));
    EXPECT_EQ(s.model.QuestionCounter, 0);
    EXPECT_EQ(s.model.VoterCount, 0);
    EXPECT_EQ(s.nextTitle, QStringLiteral("Question 1"));
}

TEST_F(SessionLogReaderTest, ALongSessionResumesWhole)
{
    const QByteArray text = logText(50, {voterLine("11110", 50), voterLine("12322", 50)});
    load(text);
    EXPECT_EQ(s.model.QuestionCounter, 50);
    EXPECT_EQ(s.model.SessionQuestions(50).Title, QStringLiteral("Question 50"));
    EXPECT_EQ(s.model.SessionQuestions(50).Counts[5], 1);
    EXPECT_EQ(s.model.SessionVoters(2).question(50).FirstResponseTime, 1.25);

    s.model.QuestionCounter += 1;
    s.writer.WriteSessionLog();
    const QList<QByteArray> written = course.read(kLogFile).split('\n');
    ASSERT_EQ(written.size(), 12);
    QByteArray expected = "#12322,," + QByteArray(15, ' ') + " 25 ,";
    for (int q = 0; q < 50; ++q)
        expected += "B, .5 ,2.500, 2 ,A,1.250,";
    EXPECT_EQ(written[11], expected);
}

TEST_F(SessionLogReaderTest, MoreThanFourThousandVotersStopAtTheLastSlot)
{
    QList<QByteArray> voters;
    for (int i = 1; i <= 4002; ++i)
        voters << "#" + QByteArray::number(i, 16).toUpper() + "00,,1,A,1,1.000,1,A,1.000,";
    load(logText(1, voters));
    EXPECT_EQ(s.model.VoterCount, 4000);
    EXPECT_EQ(s.model.SessionVoters(4000).RemoteID(), 4000);
    EXPECT_TRUE(debugLog().contains("More than 4000 voters in the session log"));
}

TEST(AnswerCodeFromText, TheHighestLetterWinsAndXWinsAll)
{
    const std::pair<const char*, qint16> rows[] = {{"A", 1}, {"b", 2}, {"ab", 2}, {"Ea", 5}, {"x", 7},
                                                   {"EX", 7}, {" ", 6}, {"", 6}, {"?", 6}, {"d ", 4}};
    for (const auto& [text, code] : rows)
        EXPECT_EQ(SessionLogReader::AnswerCodeFromText(QString::fromLatin1(text)), code) << text;
}

} // namespace
