#include "gradebook/course_data/SessionRewrite.h"

#include "gradebook/course_data/SessionLogReader.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/FailingDevice.h"

#include <gtest/gtest.h>

#include <memory>

using gradebook::scoreLoadedSession;
using gradebook::sessionFileBytes;
using gradebook::writeSessionFile;
using gradebooktest::joinCrLf;

namespace {

const QString kLog = QStringLiteral("L1009281430.csv");

// The rewrite fixture: four voters (a registered remote, a named one, a web voter and an
// unregistered remote) on an ordinary question, an anonymous one and an excluded one.
class Rewrite : public ::testing::Test {
protected:
    Rewrite()
    {
        fx.registerRemotes("#A1B2C3,\"S001\"\r\n");
        fx.writeLog(kLog, gradebooktest::fixtureBytes(QStringLiteral("gradebook/rewrite/L1009281430.csv")));
    }
    void loadAndScore(const QString& name = kLog)
    {
        ASSERT_TRUE(gradebook::loadSessionFile(fx.session, fx.registrations, fx.logPath(name)).ok);
        scoreLoadedSession(fx.session, fx.parameters, fx.awards);
    }
    QByteArray rewrite(const QString& remote = {}, const QString& owner = {}, bool deleteFlag = false)
    {
        loadAndScore();
        const foundation::FileResult result =
            writeSessionFile(fx.session, fx.registrations, fx.logPath(kLog), remote, owner, deleteFlag);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return fx.read(QStringLiteral("SessionData/") + kLog);
    }
    [[nodiscard]] static QList<QByteArray> lines(const QByteArray& bytes) { return bytes.split('\n'); }

    gradebooktest::CourseFixture fx;
};

TEST_F(Rewrite, WritesTheGradebookFormByteForByte)
{
    EXPECT_EQ(rewrite(), gradebooktest::fixtureBytes(QStringLiteral("gradebook/rewrite/L1009281430.expected.csv")));
}

TEST_F(Rewrite, LeavesTheLoadedSessionAsItWroteIt)
{
    (void)rewrite();
    const gradebook::LoadedSession& s = fx.session;
    EXPECT_EQ(s.scoringSettings.minReply, 1);
    EXPECT_EQ(s.scoringSettings.minCorrect, 0);
    EXPECT_EQ(s.question(1).title, QStringLiteral("DONT FORGET"));
    EXPECT_EQ(s.question(3).title, QStringLiteral("OLD ONE"));
    EXPECT_EQ(s.voter(1).points(0), 3.25); // the written total, not the scored one
    EXPECT_EQ(s.question(3).count[1], 2);
}

// The gradebook's own form reads back as written: a second rewrite gives the same bytes and
// the same scores. (The first rewrite forces Min Correct to 0, so voters who answered without
// earning points now earn participation.)
TEST_F(Rewrite, TheGradebookFormReadsBackTheSame)
{
    const QByteArray first = rewrite();
    loadAndScore();
    std::vector<double> scored;
    for (int v = 1; v <= fx.session.voterCount; ++v)
        scored.push_back(fx.session.voter(v).points(0));
    EXPECT_EQ(scored, (std::vector<double>{2.25, 1.5, 2.25, 0}));

    EXPECT_EQ(rewrite(), first);
    loadAndScore();
    for (int v = 1; v <= fx.session.voterCount; ++v)
        EXPECT_EQ(fx.session.voter(v).points(0), scored[static_cast<size_t>(v - 1)]) << v;
}

// The counts written with a deletion already leave the deleted remote's votes out.
TEST_F(Rewrite, DeletingARemoteDropsItsLinesAndItsVotes)
{
    const QList<QByteArray> written = lines(rewrite(QStringLiteral("1b2c3d4"), QString(), true));
    EXPECT_EQ(written.size(), 13);
    EXPECT_EQ(written.at(5), "Response A,    ,   , 0 , .5 ,,,,, 0 , 0 ,,,,, 1 , 1 ,,,,,\r");
    for (const QByteArray& line : written)
        EXPECT_FALSE(line.contains("1B2C3D4")) << line.constData();
}

struct OwnerCase {
    const char* name;
    const char* remote;
    QByteArray head;
};

class NewOwner : public Rewrite, public ::testing::WithParamInterface<OwnerCase> {};

// The name field is emptied so that the next load takes the student from the registrations.
TEST_P(NewOwner, EmptiesTheNameOfTheRemote)
{
    const QList<QByteArray> written = lines(rewrite(QString::fromLatin1(GetParam().remote), QStringLiteral("S009"), false));
    bool found = false;
    for (const QByteArray& line : written)
        found = found || line.startsWith(GetParam().head);
    EXPECT_TRUE(found) << GetParam().head.constData();
}

INSTANTIATE_TEST_SUITE_P(Heads, NewOwner,
                         ::testing::Values(OwnerCase{"RegisteredRemote", "A1B2C3", "#A1B2C3,\"\", 3.25 ,"},
                                           OwnerCase{"NamedRemote", "1B2C3D4", "#1B2C3D4, , 1.5 ,"},
                                           OwnerCase{"UnregisteredRemote", "2C3D4E5", "#2C3D4E5, , 0 ,"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A log of 40 questions whose voters answer few of them, in the short lines the polling
// program and hand edits leave: the first question only, two questions with a blank group
// between them, the shortest line a voter has, groups beyond the titles, one blank group.
QByteArray wideLogOfShortLines()
{
    QList<gradebooktest::QuestionRow> questions;
    for (int q = 1; q <= 40; ++q)
        questions.append({"Q" + QByteArray::number(q), {1, 0.5, 0, 0, 0}});
    QByteArray everyQuestion;
    QByteArray beyondTheTitles;
    for (int q = 1; q <= 42; ++q) {
        const char letter = "ABCDE-"[q % 6];
        if (q <= 40)
            everyQuestion += letter;
        beyondTheTitles += letter;
    }
    return gradebooktest::makeLog(
        "Scoring,  Performance = -1, Participation = 1, Min Reply = 1 , Min Correct = 0 ,\"Wide\"", questions,
        {"#12AB348D,,1,A,1,1.5,1,A,1.5,", gradebooktest::voterLine("1A2B3C0D", "\"S7\"", everyQuestion),
         "#ABCDE68,\"S042\",2,B,1,2,1,B,2,,,,,,,C,0,3,1,C,3,", "1,,,A,,",
         gradebooktest::voterLine("3A1B2C0D", "", beyondTheTitles), "#4A1B2C,,3,,,,,,,"});
}

// Each voter keeps the columns of the question groups its line holds (and the total), not one
// for every question of the session: a log's memory follows its cells.
TEST_F(Rewrite, AVoterKeepsColumnsOnlyForTheGroupsItsLineHolds)
{
    fx.writeLog(kLog, wideLogOfShortLines());
    loadAndScore();
    const QByteArray written = sessionFileBytes(fx.session, fx.registrations, {}, {}, false);
    ASSERT_EQ(fx.session.voterCount, 6);
    const std::array<size_t, 6> groups = {1, 40, 3, 1, 40, 1};
    for (int v = 1; v <= 6; ++v)
        EXPECT_LE(fx.session.voter(v).questions.capacity(), groups[static_cast<size_t>(v - 1)] + 1) << "voter " << v;
    EXPECT_EQ(written, gradebooktest::fixtureBytes(QStringLiteral("gradebook/rewrite/WideShortLines.expected.csv")));
}

// An "X" on a question that others answered with letters keeps its cells, the first response
// written "X" as on an anonymous question, so that the next load scores the vote again.
TEST_F(Rewrite, AnXBesideLetterVotesKeepsItsCellsAndItsScore)
{
    fx.writeLog(kLog, gradebooktest::makeLog(
                          "Scoring,  Performance = -1, Participation = 0, Min Reply = 1 , Min Correct = 0 ,\"\"",
                          {gradebooktest::QuestionRow{"Q1", {1, 0, 0, 0, 0}}},
                          {gradebooktest::voterLine("1A2B3C0D", "", "A"), gradebooktest::voterLine("2A2B3C0D", "", "X")}));
    fx.parameters.setParameter(QStringLiteral("PerformanceAnyChoice"), QStringLiteral("0.5"));
    loadAndScore();
    ASSERT_FALSE(fx.session.question(1).anonymous);
    const double before = fx.session.voter(2).points(0);
    ASSERT_GT(before, 0);
    ASSERT_TRUE(writeSessionFile(fx.session, fx.registrations, fx.logPath(kLog), {}, {}, false).ok);
    const QList<QByteArray> written = lines(fx.read(QStringLiteral("SessionData/") + kLog));
    EXPECT_TRUE(written.last().endsWith(",X, 0 , 1 , 1 ,X, 1 ,")) << written.last().constData();
    EXPECT_FALSE(written.last().contains(",,,,,,")) << written.last().constData();

    loadAndScore();
    EXPECT_EQ(fx.session.voter(2).points(0), before);
}

// The session title is the one text of the log that is typed (the session rename sets it); it
// goes into its quoted field by the one rule for free text.
TEST_F(Rewrite, ATypedSessionTitleStaysInItsField)
{
    loadAndScore();
    const int voters = fx.session.voterCount;
    fx.session.question(0).title = QStringLiteral("Week 3\r\n\"Response A\",9");
    ASSERT_TRUE(writeSessionFile(fx.session, fx.registrations, fx.logPath(kLog), {}, {}, false).ok);
    EXPECT_TRUE(lines(fx.read(QStringLiteral("SessionData/") + kLog)).at(0).endsWith(",\"Week 3  'Response A',9\"\r"));

    loadAndScore();
    EXPECT_EQ(fx.session.question(0).title, QStringLiteral("Week 3  'Response A',9"));
    EXPECT_EQ(fx.session.voterCount, voters);
}

// Read texts that the reader took from inside quotes, written back into fields: a comma in the
// unquoted start time or remote would shift every later field, so it goes as a blank; the
// questions, times and votes read back whole.
TEST_F(Rewrite, ReadTextsWithACommaStayInTheirFields)
{
    QByteArray log = gradebooktest::makeLog(
        "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0,\"Week 3\"",
        {{"Q1", {1, 0, 0, 0, 0}}, {"Q2", {0, 1, 0, 0, 0}}},
        {gradebooktest::voterLine("\"1A,2B\"", "\"S9\"", "AB"), gradebooktest::voterLine("4D5E6F", "\"S2\"", "BA")});
    log.replace("Start Time,,,09:00:00,", "Start Time,,,\"09:00,00\",");
    fx.writeLog(kLog, log);
    (void)rewrite();

    loadAndScore();
    ASSERT_EQ(fx.session.questionCount, 2);
    EXPECT_EQ(fx.session.question(1).startTime, QStringLiteral("09:00 00"));
    EXPECT_EQ(fx.session.question(2).startTime, QStringLiteral("09:00:00"));
    EXPECT_EQ(fx.session.question(2).stopTime, QStringLiteral("09:01:00"));
    ASSERT_EQ(fx.session.voterCount, 2);
    EXPECT_EQ(fx.session.voter(1).remote, QStringLiteral("1A 2B"));
    EXPECT_EQ(fx.session.voter(1).id, QStringLiteral("S9"));
    EXPECT_EQ(fx.session.voter(1).answer(1), 1);
    EXPECT_EQ(fx.session.voter(1).answer(2), 2);
    EXPECT_EQ(fx.session.voter(2).answer(1), 2);
}

TEST_F(Rewrite, TotalsAreUnroundedAndTinyOrHugeNumbersTakeTheExponentForm)
{
    fx.writeLog(kLog, joinCrLf({"Scoring,  Performance = 1E+20, Participation = 1",
                             "Question, ,,\"Q1\",a,b,c,d,e,\"Q2\",a,b,c,d,e",
                             "Start Time,,,1,,,,,,2,,,,,", "Stop Time,,,1,,,,,,2,,,,,", "Correct Answer,,,1,,,,,,1,,,,,",
                             "Response A,,, 1 , 2.125 ,,,,, 1 , 1E-10 ,,,,,", "Response B", "Response C", "Response D",
                             "Response E", "#1A2B3C,, 0 ,A, 0 ,0.000, 1 ,A,0.000,A, 0 ,0.000, 1 ,A,0.000,"}));
    const QList<QByteArray> written = lines(rewrite());
    EXPECT_EQ(written.at(0), "Scoring,  Performance =  1E+20 , Participation =  1 , Min Reply =  1 , Min Correct =  0 ,\"\"\r");
    EXPECT_EQ(written.at(5), "Response A,    ,   , 1 , 2.125 ,,,,, 1 , 1E-10 ,,,,,\r");
    EXPECT_TRUE(written.at(10).startsWith("#1A2B3C, , 2.1250000001 ,A, 2.125 ,")) << written.at(10).constData();
}

TEST_F(Rewrite, ASessionWithoutQuestionsIsNotWritten)
{
    fx.writeLog(kLog, "Scoring\r\n");
    loadAndScore();
    EXPECT_FALSE(writeSessionFile(fx.session, fx.registrations, fx.logPath(kLog), {}, {}, false).ok);
    EXPECT_EQ(fx.read(QStringLiteral("SessionData/") + kLog), "Scoring\r\n");
}

class FailingWrite : public Rewrite, public ::testing::WithParamInterface<qint64> {};

TEST_P(FailingWrite, IsReported)
{
    loadAndScore();
    testsupport::FailingDevice device(GetParam());
    const foundation::FileResult result = writeSessionFile(fx.session, fx.registrations, device, {}, {}, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
}

// Nothing, the scoring line, and the middle of a voter line.
INSTANTIATE_TEST_SUITE_P(Limits, FailingWrite, ::testing::Values(0, 90, 1000));

// A session whose file is larger than the device takes in one write (some 19 MB): every
// cell holds its own numbers, so that any byte out of place shows.
void fillWideSession(gradebook::LoadedSession& session)
{
    constexpr int kVoters = 500;
    session.scoringSettings = {-1, 1, 1, 0};
    session.questionCount = gradebook::LoadedSession::kMaxQuestions;
    for (int q = 1; q <= session.questionCount; ++q) {
        gradebook::QuestionRecord& row = session.question(q);
        row.title = QStringLiteral("Question %1").arg(q);
        row.correctAnswer = static_cast<qint16>(q % 5 + 1);
        row.points = {0, 0.5, 0.5, 0.5, 0.5, 0.5, 0};
        row.points[static_cast<size_t>(row.correctAnswer)] = 1.5;
        row.anonymous = q % 97 == 0;
    }
    for (int v = 1; v <= kVoters; ++v) {
        gradebook::VoterRecord& voter = session.prepareVoter(v);
        voter.remote = QStringLiteral("%1").arg(0x100000 + v, 6, 16);
        voter.id = u'#' + voter.remote;
        for (int q = 1; q <= session.questionCount - v % 3; ++q) {
            gradebook::VoterQuestion& cell = voter.question(q);
            const int seed = v * 31 + q * 17;
            cell.answer = static_cast<gradebook::AnswerCode>(seed % 8);
            cell.firstResponse = static_cast<gradebook::AnswerCode>((seed / 8) % 8);
            cell.attempts = static_cast<qint16>(seed % 150);
            cell.finalAnswerTime = (seed % 60000) / 1000.0;
            cell.firstResponseTime = seed % 4 == 0 ? cell.finalAnswerTime : (seed % 7001) / 7.0;
            cell.points = cell.answer == gradebook::kNoAnswer ? 0.25 : 0;
        }
    }
    session.voterCount = kVoters;
}

class WideSession : public Rewrite {
protected:
    WideSession()
    {
        fillWideSession(fx.session);
        auto copy = std::make_unique<gradebook::LoadedSession>(fx.session);
        whole = sessionFileBytes(*copy, fx.registrations, {}, {}, false);
    }
    QByteArray whole;
};

TEST_F(WideSession, ReachesTheDeviceAsTheWholeBufferHoldsIt)
{
    ASSERT_GT(whole.size(), 18 << 20);
    testsupport::FailingDevice device(whole.size());
    ASSERT_TRUE(writeSessionFile(fx.session, fx.registrations, device, {}, {}, false).ok);
    EXPECT_TRUE(device.written() == whole);
}

TEST_F(WideSession, ADeviceFailingNearItsEndIsReported)
{
    testsupport::FailingDevice device(whole.size() - 10);
    const foundation::FileResult result = writeSessionFile(fx.session, fx.registrations, device, {}, {}, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
}

// The wide session on a device that fails part way: its lines are built in many pieces at
// once, and the device holds the file's bytes up to the failure, in order, and nothing after.
// The session is left as the whole write leaves it.
struct WideFailureRow {
    const char* name;
    qint64 limit; // below zero: counted back from the file's end
};

class WideSessionFailure : public WideSession, public ::testing::WithParamInterface<WideFailureRow> {};

TEST_P(WideSessionFailure, StopsAtTheDevicesError)
{
    const qint64 limit = GetParam().limit < 0 ? whole.size() + GetParam().limit : GetParam().limit;
    testsupport::FailingDevice device(limit);
    const foundation::FileResult result = writeSessionFile(fx.session, fx.registrations, device, {}, {}, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QString::fromLatin1(testsupport::FailingDevice::kError));
    EXPECT_TRUE(device.written() == whole.left(limit));

    gradebook::LoadedSession copy(fx.session);
    EXPECT_TRUE(sessionFileBytes(copy, fx.registrations, {}, {}, false) == whole);
}

INSTANTIATE_TEST_SUITE_P(Limits, WideSessionFailure,
                         ::testing::Values(WideFailureRow{"AtOnce", 0}, WideFailureRow{"InTheHeader", 5000},
                                           WideFailureRow{"InTheFirstPiece", 1 << 19},
                                           WideFailureRow{"InALaterPiece", 9 << 20},
                                           WideFailureRow{"NearTheEnd", -10}),
                         [](const ::testing::TestParamInfo<WideFailureRow>& row) { return std::string(row.param.name); });

// One voter's cells of one question, as the rewrite writes them: the letter, its points, the
// final answer time, the attempts, the first response and its time.
struct CellCase {
    const char* name;
    double pointsOfA;
    gradebook::VoterQuestion cell;
    const char* total;
    const char* group;
};

class CellText : public Rewrite, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellText, IsWrittenInTheNumberFormOfTheFile)
{
    gradebook::LoadedSession& session = fx.session;
    session.scoringSettings = {-1, 1, 1, 0};
    session.questionCount = 1;
    gradebook::QuestionRecord& row = session.question(1);
    row.title = QStringLiteral("Q1");
    row.correctAnswer = 1;
    row.points = {0, GetParam().pointsOfA, 0.5, 0.5, 0.5, 0.5, 0};
    gradebook::VoterRecord& voter = session.prepareVoter(1);
    voter.remote = QStringLiteral("1A2B3C");
    voter.id = QStringLiteral("#1A2B3C");
    voter.question(1) = GetParam().cell;
    session.voterCount = 1;

    const QByteArray bytes = sessionFileBytes(session, fx.registrations, {}, {}, false);
    EXPECT_EQ(bytes.mid(bytes.lastIndexOf('\n') + 1),
              QByteArray("#1A2B3C, ,") + GetParam().total + ',' + GetParam().group);
}

// Cells: {points, final answer time, first response time, attempts, answer, first response}.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellText,
    ::testing::Values(
        CellCase{"AnsweredOnce", 1.5, {0, 12.345, 12.345, 1, 1, 1}, " 1.5 ", "A, 1.5 , 12.345 , 1 ,A, 12.345 ,"},
        CellCase{"WholeSeconds", 1.5, {0, 5, 5, 1, 2, 2}, " .5 ", "B, .5 , 5 , 1 ,B, 5 ,"},
        CellCase{"BelowOneSecond", 1.5, {0, 0.5, 0.5, 1, 3, 3}, " .5 ", "C, .5 , .5 , 1 ,C, .5 ,"},
        CellCase{"TrailingZerosDropped", 1.5, {0, 12.3, 12.05, 1, 1, 1}, " 1.5 ", "A, 1.5 , 12.3 , 1 ,A, 12.05 ,"},
        CellCase{"JustBelowAHundredSeconds", 1.5, {0, 99.999, 99.999, 2, 4, 2}, " .5 ",
                 "D, .5 , 99.999 , 2 ,B, 99.999 ,"},
        CellCase{"AHundredSecondsAndMore", 1.5, {0, 100.25, 123.456, 1, 5, 5}, " .5 ",
                 "E, .5 , 100.25 , 1 ,E, 123.456 ,"},
        CellCase{"NotWholeMilliseconds", 1.5, {0, 1.2345, 1.2345, 1, 1, 1}, " 1.5 ",
                 "A, 1.5 , 1.2345 , 1 ,A, 1.2345 ,"},
        CellCase{"TinyTimes", 1.5, {0, 0.0005, 0.00005, 1, 1, 1}, " 1.5 ", "A, 1.5 , .0005 , 1 ,A, 5E-05 ,"},
        CellCase{"NegativeAndZeroTimes", 1.5, {0, -1.5, 0, 1, 1, 1}, " 1.5 ", "A, 1.5 ,-1.5 , 1 ,A, 0 ,"},
        CellCase{"TenAttempts", 1.5, {0, 2, 2, 10, 1, 1}, " 1.5 ", "A, 1.5 , 2 , 10 ,A, 2 ,"},
        CellCase{"ManyAttempts", 1.5, {0, 2, 2, 150, 1, 1}, " 1.5 ", "A, 1.5 , 2 , 150 ,A, 2 ,"},
        CellCase{"NegativeAttempts", 1.5, {0, 2, 2, -1, 1, 1}, " 1.5 ", "A, 1.5 , 2 ,-1 ,A, 2 ,"},
        CellCase{"NoAnswerKeepsItsPoints", 1.5, {0.25, 3, 3, 1, 6, 6}, " 0 ", " , .25 , 3 , 1 , , 3 ,"},
        CellCase{"EmptyCell", 1.5, {}, " 0 ", " , 0 , 0 , 0 , , 0 ,"},
        CellCase{"LongPointsText", 1.23456789012345, {0, 2, 2, 1, 1, 1}, " 1.23456789012345 ",
                 "A, 1.23456789012345 , 2 , 1 ,A, 2 ,"}),
    [](const auto& row) { return std::string(row.param.name); });

// A voter line's head: the remote as the file names it, and the name only where the
// registrations would not give the student back; names in Windows-1252.
struct HeadCase {
    const char* name;
    QString remote;
    QString id;
    QByteArray head;
};

class HeadText : public Rewrite, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadText, NamesTheRemoteAndOnlyTheStudentsTheRegistrationsDoNotGive)
{
    gradebook::LoadedSession& session = fx.session;
    session.questionCount = 1;
    session.question(1).title = QStringLiteral("Q1");
    gradebook::VoterRecord& voter = session.prepareVoter(1);
    voter.remote = GetParam().remote;
    voter.id = GetParam().id;
    session.voterCount = 1;

    const QByteArray bytes = sessionFileBytes(session, fx.registrations, {}, {}, false);
    EXPECT_EQ(bytes.mid(bytes.lastIndexOf('\n') + 1), GetParam().head + " 0 , , 0 , 0 , 0 , , 0 ,");
}

INSTANTIATE_TEST_SUITE_P(
    Heads, HeadText,
    ::testing::Values(
        HeadCase{"RegisteredStudent", QStringLiteral("A1B2C3"), QStringLiteral("s001 "), "#A1B2C3, ,"},
        HeadCase{"RegisteredRemoteOfAnyCase", QStringLiteral(" a1b2c3"), QStringLiteral("S001"), "# a1b2c3, ,"},
        HeadCase{"AnotherStudent", QStringLiteral("A1B2C3"), QStringLiteral("S002"), "#A1B2C3,\"S002\","},
        HeadCase{"WebVoter", QStringLiteral("W77"), QStringLiteral("#W77"), "#W77, ,"},
        HeadCase{"NamedInWindows1252", QStringLiteral("1B2C3D"), QString::fromUtf8("Ren\u00e9e \u20ac"),
                 "#1B2C3D,\"Ren\xe9" "e \x80\","},
        HeadCase{"TwelveCharactersWithoutHashesAndBlanks", QStringLiteral(" #0012#34AB56CD "),
                 QStringLiteral("S005"), "#001234AB56CD, ,"},
        HeadCase{"TwelveCharactersWithOtherLetters", QString::fromUtf8("\u00c9\u00c9001234AB56"),
                 QStringLiteral("S005"), "#\xc9\xc9" "001234AB56, ,"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- all logs of the course -------------------------------------------------------------------

class UpdateAll : public Rewrite {
protected:
    UpdateAll()
    {
        const QByteArray log = gradebooktest::fixtureBytes(QStringLiteral("gradebook/rewrite/L1009281430.csv"));
        fx.writeLog(QStringLiteral("L1009211430.csv"), log);
        fx.writeLog(QStringLiteral("L1009301430.csv"), log);
        gradebook::loadCourseSessions(fx.services);
        fx.progress.messages.clear();
    }
    [[nodiscard]] QStringList updateMessages() const
    {
        QStringList out;
        for (const QString& message : fx.progress.messages) {
            if (message.startsWith(QLatin1String("Updating")) || message.startsWith(QLatin1String("Lectures")) ||
                message.startsWith(QLatin1String("Refreshing")))
                out.append(message);
        }
        return out;
    }
};

TEST_F(UpdateAll, DeletingARemoteRewritesEveryLogAndReloads)
{
    const QStringList failed = gradebook::updateAllSessionFiles(fx.services, QStringLiteral("1B2C3D4"), {}, true, true);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(updateMessages(),
              (QStringList{QStringLiteral("Updating Lectures"),
                           QStringLiteral("Updating Lectures - 1 Of 3   Deleting clicker log(s) for '1B2C3D4'"),
                           QStringLiteral("Updating Lectures - 2 Of 3   Deleting clicker log(s) for '1B2C3D4'"),
                           QStringLiteral("Updating Lectures - 3 Of 3   Deleting clicker log(s) for '1B2C3D4'"),
                           QStringLiteral("Lectures Updated Sucessfully"), QStringLiteral("Refreshing Data....!")}));
    for (const QString& name : {QStringLiteral("L1009211430.csv"), kLog, QStringLiteral("L1009301430.csv")})
        EXPECT_FALSE(fx.read(QStringLiteral("SessionData/") + name).contains("1B2C3D4")) << name.toStdString();
    // The student stays in the course (the roster keeps every student met) without votes.
    bool found = false;
    for (int r = 1; r <= fx.data.studentCount; ++r) {
        const gradebook::StudentRecord& row = fx.data.row(r);
        if (row.id != QStringLiteral("S002"))
            continue;
        found = true;
        EXPECT_EQ(row.remote, QStringLiteral("Unregistered"));
        EXPECT_EQ(row.score[0], 0.0);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(fx.progress.cursorDepth, 0);
    EXPECT_EQ(fx.grid.calls.count(QStringLiteral("UpdateTable")), 2); // the setup's load and one reload
}

TEST_F(UpdateAll, ReloadsTwiceUnlessTheCallerReloads)
{
    (void)gradebook::updateAllSessionFiles(fx.services, QStringLiteral("2C3D4E5"), QStringLiteral("S003"), false, false);
    EXPECT_EQ(fx.grid.calls.count(QStringLiteral("UpdateTable")), 3);
    EXPECT_FALSE(updateMessages().at(1).contains(QLatin1String("Deleting")));
}

// A log that cannot be written keeps its content and is named; the others are written.
TEST_F(UpdateAll, ALogThatCannotBeWrittenIsReportedAndNotCalledASuccess)
{
    fx.services.saver = [](const QString& path, const foundation::DeviceWriter& writer) {
        if (path.endsWith(QLatin1String("L1009281430.csv")))
            return foundation::FileResult::failure(QStringLiteral("disk full"));
        return foundation::saveWholeFile(path, writer);
    };
    const QByteArray before = fx.read(QStringLiteral("SessionData/") + kLog);
    const QStringList failed = gradebook::updateAllSessionFiles(fx.services, QStringLiteral("1B2C3D4"), {}, true, true);

    EXPECT_EQ(failed, QStringList{QStringLiteral("L1009281430.csv (disk full)")});
    EXPECT_FALSE(updateMessages().contains(QStringLiteral("Lectures Updated Sucessfully")));
    ASSERT_EQ(fx.boxes.shown().size(), 1);
    EXPECT_EQ(fx.boxes.shown().at(0).text, QStringLiteral("These session logs could not be updated and keep their "
                                                          "earlier content:\r\nL1009281430.csv (disk full)"));
    EXPECT_EQ(fx.read(QStringLiteral("SessionData/") + kLog), before);
    EXPECT_FALSE(fx.read(QStringLiteral("SessionData/L1009211430.csv")).contains("1B2C3D4"));
}

} // namespace
