/*
 * Checks how a loaded polling session is scored, and the list of participation awards that scoring
 * fills. Most tests build a log as bytes, let the fixture write it to disk, load it into the
 * session and score it, then read maxima, averages and voter totals back from the session.
 * Parameters that scoring reads have to be set before that call. Session-wide results sit at index
 * 0, next to the questions that start at 1. The award list is also tested by itself, and the
 * remaining tests cover the minimum number of replies and a log from the polling program.
 */
#include "gradebook/course_data/Scoring.h"

#include "gradebook/course_data/SessionLogReader.h"

#include "tests/gradebook/course_data/CourseFixture.h"

#include <gtest/gtest.h>

using gradebook::scoreLoadedSession;
using gradebooktest::joinCrLf;
using gradebooktest::makeLog;
using gradebooktest::QuestionRow;
using gradebooktest::voterLine;

namespace {

// Points per choice, beginning with A, so index 1 makes B the one answer that earns a point.
const std::array<double, 5> kBWorthOne = {0, 1, 0, 0, 0};
const std::array<double, 5> kNothing = {0, 0, 0, 0, 0};

class Scoring : public ::testing::Test {
protected:
    // A failed ASSERT ends only this helper, not the test that called it, so the checks after the
    // call still run and may fail as well. Calling it again in one test scores into the same
    // fixture, which keeps its awards and parameters.
    void loadAndScore(const QByteArray& bytes, const QString& name = QStringLiteral("L1009281430.csv"))
    {
        fx.writeLog(name, bytes);
        ASSERT_TRUE(gradebook::loadSessionFile(fx.session, fx.registrations, fx.logPath(name)).ok);
        scoreLoadedSession(fx.session, fx.parameters, fx.awards);
    }
    // Index 0 holds a voter's total for the session; points(4), for instance, is what the fourth
    // question alone brought.
    [[nodiscard]] double total(int v) const { return fx.session.voter(v).points(0); }
    [[nodiscard]] double sessionMax() const { return fx.session.question(0).maxPoints; }

    gradebooktest::CourseFixture fx;
};

// ---- session maximum --------------------------------------------------------------------------

struct CapCase {
    const char* performance;
    double maximum;
};

class SessionMaximum : public Scoring, public ::testing::WithParamInterface<CapCase> {};

TEST_P(SessionMaximum, IsTheSumOfTheQuestionsUnderTheCap)
{
    loadAndScore(makeLog(QByteArray("Scoring,  Performance = ") + GetParam().performance,
                         {{"Q1", kBWorthOne}, {"Q2", kBWorthOne}, {"Q3", kBWorthOne}}, {}));
    EXPECT_EQ(sessionMax(), GetParam().maximum);
    // The cap limits the session maximum only; a single question keeps its own.
    EXPECT_EQ(fx.session.question(2).maxPoints, 1.0);
}

// Three questions of one point add up to 3. A cap of -1 means no limit, 2 cuts the sum, 5 lies
// above it and changes nothing, and 0 is a real cap that leaves 0.
INSTANTIATE_TEST_SUITE_P(Caps, SessionMaximum,
                         ::testing::Values(CapCase{"-1", 3}, CapCase{"2", 2}, CapCase{"5", 3}, CapCase{"0", 0}));

TEST_F(Scoring, QuestionsWorthNothingStillGiveASessionMaximumAboveZero)
{
    loadAndScore(makeLog("Scoring", {{"Q1", kNothing}}, {}));
    EXPECT_EQ(sessionMax(), 1e-10);
    loadAndScore(makeLog("Scoring", {{"Q1", kNothing}, {"Q2", kBWorthOne}}, {}));
    // The tiny amount belongs to the question worth nothing and is added to the others. Sessions
    // whose questions all carry points come out at exactly 3 in the rows above, without it.
    EXPECT_EQ(sessionMax(), 1e-10 + 1.0);
}

// ---- voter totals -------------------------------------------------------------------------------

// The worked case: the cap stops the performance points at 2 after the second answer, and
// participation comes on top of the cap.
TEST_F(Scoring, TheCapStopsPerformanceButNotParticipation)
{
    loadAndScore(makeLog("Scoring,  Performance = 2, Participation = 1, Min Reply = 1, Min Correct = 1",
                         {{"Q1", kBWorthOne}, {"Q2", kBWorthOne}, {"Q3", kBWorthOne}, {"Q4", kBWorthOne}},
                         {voterLine("1A2B3C", "", "BBBB"), voterLine("D4E5F6", "", "AAAA")}));
    // Three B answers would be worth more than the cap allows, so performance stops at 2 and the
    // participation point makes it 3.
    EXPECT_EQ(total(1), 3.0);
    // The fourth question still shows the point its answer earned, although the cap kept it out of
    // the total.
    EXPECT_EQ(fx.session.voter(1).points(4), 1.0);
    EXPECT_EQ(total(2), 0.0); // answered four, earned on none: no participation
    // The session average is taken over both voters, (3 + 0) / 2, and the first question's
    // likewise, (1 + 0) / 2.
    EXPECT_EQ(fx.session.question(0).average, 1.5);
    EXPECT_EQ(fx.session.question(1).average, 0.5);
}

TEST_F(Scoring, WithEveryQuestionDeletedOnlyParticipationIsLeft)
{
    // A title ending in "|Y" marks a deleted question. With both minimums at 0, participation is
    // granted even though no answer is left to count.
    loadAndScore(makeLog("Scoring,  Performance = -1, Participation = 2, Min Reply = 0, Min Correct = 0",
                         {{"Q1|Y", kBWorthOne}, {"Q2|Y", kBWorthOne}}, {voterLine("1A2B3C", "", "BB")}));
    // Exactly 0, not the tiny amount that an undeleted question worth nothing would add.
    EXPECT_EQ(sessionMax(), 0.0);
    EXPECT_EQ(total(1), 2.0);
    EXPECT_TRUE(fx.session.question(1).deleted);
    EXPECT_EQ(fx.session.question(1).maxPoints, 0.0);
}

struct AnonymousCase {
    const char* name;
    const char* scoring;
    double total;
};

class AnonymousVote : public Scoring, public ::testing::WithParamInterface<AnonymousCase> {};

// A voter whose only answer is an "X" has answered once and earned nothing.
TEST_P(AnonymousVote, CountsAsAnAnswerThatEarnsNothing)
{
    loadAndScore(makeLog(GetParam().scoring, {{"Opinion", kBWorthOne}}, {voterLine("1A2B3C", "", "X")}));
    EXPECT_TRUE(fx.session.question(1).anonymous);
    EXPECT_EQ(total(1), GetParam().total);
}

// Leaving Min Correct out is not the same as setting it to 0: the voter has one answer and nothing
// earned, which is enough for the point in the first row but not under the default in the second.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnonymousVote,
    ::testing::Values(AnonymousCase{"EarnsParticipationWithoutMinCorrect",
                                    "Scoring,  Performance = -1, Participation = 1, Min Reply = 1, Min Correct = 0", 1},
                      AnonymousCase{"DefaultMinCorrectWithholdsIt",
                                    "Scoring,  Performance = -1, Participation = 1, Min Reply = 1", 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Scoring, AnXBesideALetterLeavesTheQuestionOpenAndEarnsTheAnyChoicePoints)
{
    fx.parameters.setParameter(QStringLiteral("PERFORMANCEANYCHOICE"), QStringLiteral("0.25"));
    // Participation is 0 and nine replies are asked for with one question, so the totals below can
    // come only from performance and any-choice points.
    loadAndScore(makeLog("Scoring,  Performance = 0, Participation = 0, Min Reply = 9",
                         {{"Q1", kBWorthOne}}, {voterLine("1A2B3C", "", "X"), voterLine("D4E5F6", "", "B")}));
    // One voter's letter is enough to make this an ordinary question; in the tests above, where
    // the only answer was an "X", it was anonymous.
    EXPECT_FALSE(fx.session.question(1).anonymous);
    // Any-choice points are not capped (the cap is 0 here); the letter's point is.
    EXPECT_EQ(total(1), 0.25);
    EXPECT_EQ(total(2), 0.0);
}

TEST_F(Scoring, TheAverageOfAQuestionIsOverEveryVoter)
{
    QList<QByteArray> voters;
    // Counting up from 0x100000 gives ten distinct six-digit remotes. Four voters choose A for 2
    // points each and six earn nothing, so the average is 8 / 10 = 0.8 and not the 2 that the
    // earning voters alone would give.
    for (int v = 0; v < 10; ++v)
        voters.append(voterLine(QByteArray::number(0x100000 + v, 16).toUpper(), "", v < 4 ? "A" : "C"));
    loadAndScore(makeLog("Scoring", {{"Q1", {2, 0, 0, 0, 0}}}, voters));
    EXPECT_DOUBLE_EQ(fx.session.question(1).average, 0.8);
}

TEST_F(Scoring, CountTotalsFollowTheQuestionKind)
{
    QByteArray log = makeLog("Scoring", {{"Q1", kBWorthOne}, {"Q2|Y", kBWorthOne}, {"Opinion", kBWorthOne}},
                             {voterLine("1A2B3C", "", "B-X")});
    // Puts three A responses under each question, though the only voter never chose A, so a 3
    // below can only come from the log's own sums. The pattern must match the layout from makeLog
    // byte for byte; otherwise nothing is replaced and the expected 3s are not met.
    log.replace("Response A,,, 0 ,0 ,,,,, 0 ,0 ,,,,, 0 ,", "Response A,,, 3 ,0 ,,,,, 3 ,0 ,,,,, 3 ,");
    loadAndScore(log);
    EXPECT_EQ(fx.session.question(1).count[0], 3); // counted
    EXPECT_EQ(fx.session.question(2).count[0], 0); // excluded
    EXPECT_TRUE(fx.session.question(3).anonymous);
    EXPECT_EQ(fx.session.question(3).count[0], 3); // anonymous: the loaded sum
}

// ---- participation awards -----------------------------------------------------------------------

TEST_F(Scoring, EveryParticipationAwardIsKeptByVoterAndLog)
{
    // The first voter's B earns a point and meets Min Correct, while the second voter's A earns
    // nothing. Each log therefore adds one award, not two.
    const QByteArray log = makeLog("Scoring,  Performance = -1, Participation = 1.5, Min Reply = 1, Min Correct = 1",
                                   {{"Q1", kBWorthOne}},
                                   {voterLine("1A2B3C", "\"s1\"", "B"), voterLine("D4E5F6", "", "A")});
    loadAndScore(log, QStringLiteral("L1009281430.csv"));
    scoreLoadedSession(fx.session, fx.parameters, fx.awards); // a second run adds nothing new
    loadAndScore(log, QStringLiteral("L1009291430.csv"));

    // Two logs with one award each. The repeated scoring of the first log did not add a third, as
    // voter and log name together identify an award.
    EXPECT_EQ(fx.awards.size(), 2);
    EXPECT_EQ(fx.awards.find(QStringLiteral(" S1 "), QStringLiteral("l1009281430.CSV")), 1.5);
    EXPECT_EQ(fx.awards.find(QStringLiteral("s1"), QStringLiteral("L1009291430.csv")), 1.5);
    // A voter without an award gives no value at all, which a caller can tell apart from an award
    // of 0 points.
    EXPECT_EQ(fx.awards.find(QStringLiteral("#D4E5F6"), QStringLiteral("L1009281430.csv")), std::nullopt);
    fx.awards.clearParticipationAwards();
    EXPECT_EQ(fx.awards.size(), 0);
}

TEST(ParticipationAwards, TheFirstAwardOfAVoterInALogStands)
{
    gradebook::ParticipationAwardList awards;
    awards.record(QStringLiteral("S1"), 1, QStringLiteral("L1.csv"));
    awards.record(QStringLiteral("s1 "), 2, QStringLiteral("L1.csv"));
    awards.record(QStringLiteral("S1"), 3, QStringLiteral(" "));
    // The second record matches the first once trimmed and upper-cased, and the third is dropped
    // for its blank log name. The voter's text stays as first given, while the log name is stored
    // in upper case.
    EXPECT_EQ(awards.entries(), (std::vector<gradebook::ParticipationAwardRecord>{
                                    {QStringLiteral("S1"), 1, QStringLiteral("L1.CSV")}}));
}

// Far more awards than a fixed-size list would hold are all kept.
TEST(ParticipationAwards, HaveNoCapacity)
{
    gradebook::ParticipationAwardList awards;
    for (int i = 0; i < 200100; ++i)
        awards.record(QString::number(i), 1, QStringLiteral("L1.csv"));
    EXPECT_EQ(awards.size(), 200100);
    EXPECT_EQ(awards.find(QStringLiteral("200099"), QStringLiteral("L1.csv")), 1.0);
}

// One list recorded in an order that jumps between logs and spells voters and logs in several
// ways: what each row looks up, and what every award of the list comes back as.
gradebook::ParticipationAwardList mixedAwards()
{
    gradebook::ParticipationAwardList awards;
    // The four entries that repeat an earlier voter and log all carry 9 points, so a 9 in any
    // result would mean that a later award had replaced the first.
    const struct {
        const char* voter;
        double points;
        const char* log;
    } records[] = {
        {"s20", 1, "L2.csv"},    {" b7 ", 2, "L2.csv"},  {"S20", 9, " l2.CSV "}, {"a1", 0.25, "l1.csv"},
        {"\u00e91", 3, "L1.csv"}, {"B7", 9, "l2.csv"},   {"Z9", 4, "L1.csv"},     {"A1", 9, "L1.CSV"},
        {"b7", 5, "L1.csv"},     {"", 6, "L3.csv"},      {"c3", 7, ""},           {"\u00c91", 9, "L1.csv"},
    };
    // fromUtf8 is needed for the accented voter, whose two spellings must meet as one key after
    // upper-casing.
    for (const auto& record : records)
        awards.record(QString::fromUtf8(record.voter), record.points, QString::fromUtf8(record.log));
    return awards;
}

TEST(ParticipationAwards, ComeBackByLogAndThenByVoterKey)
{
    using Record = gradebook::ParticipationAwardRecord;
    const gradebook::ParticipationAwardList awards = mixedAwards();
    // Twelve records less four repeats and the one with a blank log name leave seven. A blank
    // voter is kept, unlike a blank log.
    EXPECT_EQ(awards.size(), 7);
    // Each keeps the first text, trimmed, and the first points; keys sort in upper case.
    EXPECT_EQ(awards.entries(), (std::vector<Record>{
                                    {QStringLiteral("a1"), 0.25, QStringLiteral("L1.CSV")},
                                    {QStringLiteral("b7"), 5, QStringLiteral("L1.CSV")},
                                    {QStringLiteral("Z9"), 4, QStringLiteral("L1.CSV")},
                                    {QString::fromUtf8("\u00e91"), 3, QStringLiteral("L1.CSV")},
                                    {QStringLiteral("b7"), 2, QStringLiteral("L2.CSV")},
                                    {QStringLiteral("s20"), 1, QStringLiteral("L2.CSV")},
                                    {QString(), 6, QStringLiteral("L3.CSV")},
                                }));
    // The original must be untouched by what happens to its copy: at the end the copy holds only
    // the new 8 points for b7, while the original still finds 2.
    gradebook::ParticipationAwardList copy = awards;
    EXPECT_EQ(copy.entries(), awards.entries());
    copy.clearParticipationAwards();
    EXPECT_EQ(copy.entries(), std::vector<Record>{});
    // After clearing, the same voter and log can be awarded afresh; the earlier award no longer
    // stands in the way.
    copy.record(QStringLiteral("b7"), 8, QStringLiteral("L2.csv"));
    EXPECT_EQ(copy.entries(), (std::vector<Record>{{QStringLiteral("b7"), 8, QStringLiteral("L2.CSV")}}));
    EXPECT_EQ(awards.find(QStringLiteral("B7"), QStringLiteral("L2.csv")), 2.0);
}

struct AwardLookup {
    const char* name;
    const char* voter;
    const char* log;
    // Empty when no award is expected for the pair of voter and log.
    std::optional<double> points;
};

class AwardFind : public ::testing::TestWithParam<AwardLookup> {};

TEST_P(AwardFind, IsTrimmedAndBlindToLetterCase)
{
    const gradebook::ParticipationAwardList awards = mixedAwards();
    EXPECT_EQ(awards.find(QString::fromUtf8(GetParam().voter), QString::fromUtf8(GetParam().log)), GetParam().points);
}

// Voter b7 has 2 points in L2 and 5 in L1, so SameVoterOtherLog fails if a lookup goes by voter
// alone. Z9 has an award only in L1 and must not be found under L2.
INSTANTIATE_TEST_SUITE_P(
    Lookups, AwardFind,
    ::testing::Values(AwardLookup{"AsRecorded", "s20", "L2.csv", 1.0},
                      AwardLookup{"OtherCaseAndBlanks", "  S20", "l2.CSV  ", 1.0},
                      AwardLookup{"FirstAwardOfALogReopened", "a1", "L1.csv", 0.25},
                      AwardLookup{"SameVoterOtherLog", "B7", "L1.csv", 5.0},
                      AwardLookup{"NonAsciiKey", "\u00c91", "l1.csv", 3.0},
                      AwardLookup{"BlankVoter", " ", "L3.csv", 6.0},
                      AwardLookup{"VoterOnlyInAnotherLog", "Z9", "L2.csv", std::nullopt},
                      AwardLookup{"UnknownVoter", "Q5", "L1.csv", std::nullopt},
                      AwardLookup{"UnknownLog", "a1", "L4.csv", std::nullopt},
                      AwardLookup{"BlankLogRecordsNothing", "c3", "", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Min Reply ------------------------------------------------------------------------------------

struct MinReplyCase {
    const char* rule;
    int minReply;
};

class MinReplyRule : public Scoring, public ::testing::WithParamInterface<MinReplyCase> {};

TEST_P(MinReplyRule, GivesTheAnswersNeededForFiveQuestions)
{
    fx.parameters.setParameter(QStringLiteral("ParticipationRequirement"), QString::fromLatin1(GetParam().rule));
    // Seven questions are loaded but five count, as the deleted one and the one with a blank title
    // are left out. The 7 in the header is the log's own Min Reply, chosen unlike any expected
    // result so that an unchanged value stands out.
    loadAndScore(makeLog("Scoring,1,1,7,1", {{"Q1", kNothing}, {"Q2", kNothing}, {"Q3", kNothing}, {"Q4", kNothing},
                                             {"Q5", kNothing}, {"Gone|Y", kNothing}, {"", kNothing}},
                         {}));
    EXPECT_EQ(gradebook::countUndeletedQuestions(fx.session), 5);
    EXPECT_EQ(gradebook::getMinReply(fx.session, fx.parameters), GetParam().minReply);
    EXPECT_EQ(fx.session.scoringSettings.minReply, 7); // getMinReply only reads
    // Stores the value that getMinReply works out, replacing the 7 read from the log.
    gradebook::setMinReply(fx.session, fx.parameters);
    EXPECT_EQ(fx.session.scoringSettings.minReply, GetParam().minReply);
}

// For five questions, "2.5" gives the same 2 as rule "2", "7" gives the same 3 as rule "1", and
// text that is no number gives the same 4 as rule "0".
INSTANTIATE_TEST_SUITE_P(Rules, MinReplyRule,
                         ::testing::Values(MinReplyCase{"0", 4}, MinReplyCase{"1", 3}, MinReplyCase{"2", 2},
                                           MinReplyCase{"3", 5}, MinReplyCase{"4", 1}, MinReplyCase{"7", 3},
                                           MinReplyCase{"2.5", 2}, MinReplyCase{"abc", 4}));

TEST_F(Scoring, WithoutQuestionsMinReplyIsZeroUnderEveryRule)
{
    for (const char* rule : {"0", "1", "3", "4"}) {
        fx.parameters.setParameter(QStringLiteral("ParticipationRequirement"), QString::fromLatin1(rule));
        loadAndScore(makeLog("Scoring,1,1,7,1", {{"Gone|Y", kNothing}}, {}));
        EXPECT_EQ(gradebook::getMinReply(fx.session, fx.parameters), 0) << rule;
        // The log asks for 7 and setMinReply is not called here, so this 0 has to come out of
        // loading and scoring.
        EXPECT_EQ(fx.session.scoringSettings.minReply, 0) << rule;
    }
}

// Scoring skips a title with "|Y" anywhere; the count of undeleted questions only one that
// ends with it, and it leaves blank titles out while scoring counts them.
TEST_F(Scoring, TheTwoExclusionTestsDifferAtTheirEdges)
{
    loadAndScore(makeLog("Scoring", {{"Q1", kBWorthOne}, {"", kBWorthOne}, {"Q3", kBWorthOne}}, {}));
    // The title is changed in the session after loading, so the scoring call below works on it
    // directly; loading again would bring back "Q3".
    fx.session.question(3).title = QStringLiteral("Q3|Y later");
    EXPECT_EQ(gradebook::countUndeletedQuestions(fx.session), 2); // Q1 and Q3; not the blank title
    scoreLoadedSession(fx.session, fx.parameters, fx.awards);
    EXPECT_EQ(sessionMax(), 2.0); // Q1 and the blank title; not Q3
    EXPECT_TRUE(fx.session.question(3).deleted);
    // The same count gave 2 before scoring. Once scoring has treated Q3 as deleted it drops out
    // here too, so the result depends on whether scoring has run.
    EXPECT_EQ(gradebook::countUndeletedQuestions(fx.session), 1);
}

// ---- the polling program's log ------------------------------------------------------------------

TEST_F(Scoring, ALogWrittenByThePollingProgramScores)
{
    // Has to come before loading, since loadSessionFile is given the registrations, and voter 1 is
    // then expected under the registered ID S001.
    fx.registerRemotes("#1A2B3C0D,\"S001\"\r\n");
    loadAndScore(gradebooktest::fixtureBytes(QStringLiteral("session_log/L2609140930.csv")),
                 QStringLiteral("L2609140930.csv"));
    EXPECT_EQ(sessionMax(), 2.0);
    EXPECT_FALSE(fx.session.question(1).anonymous);
    EXPECT_TRUE(fx.session.question(2).anonymous);
    EXPECT_EQ(fx.session.question(1).count[0], 2);
    EXPECT_EQ(fx.session.question(2).count[0], 1);
    EXPECT_EQ(fx.session.voter(1).id, QStringLiteral("S001"));
    EXPECT_EQ(total(1), 2.0); // B 1.5, "X" 0, participation .5
    EXPECT_EQ(total(2), 2.0); // B 1.5, participation .5
    // Both voters reach 2.0, so the session average is (2 + 2) / 2.
    EXPECT_EQ(fx.session.question(0).average, 2.0);
    EXPECT_EQ(fx.awards.find(QStringLiteral("S001"), QStringLiteral("L2609140930.csv")), 0.5);
    EXPECT_EQ(fx.awards.find(QStringLiteral("S042"), QStringLiteral("L2609140930.csv")), 0.5);
}

} // namespace
