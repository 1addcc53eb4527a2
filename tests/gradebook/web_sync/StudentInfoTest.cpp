/*
 * Feeds registration lines to StudentInfo and checks the scores, the conflict log and the lists it
 * builds from them. Lines go in through addWebRegistration(), matchWebRegistrations() compares
 * them with the roster, and the web entries and roster candidates are read afterwards. The scores
 * live in the roster records, which is how matching and fillRosterCandidates() are connected and
 * why one test can set them directly. Parameterized suites cover the score table, the candidate
 * order and the entry text.
 */
#include "gradebook/web_sync/StudentInfo.h"

#include "tests/gradebook/web_sync/SyncFixture.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

QString studentInfoQ(const char* text)
{
    return QString::fromUtf8(text);
}

// A reply line: x, remote, first, last, student ID.
QString registrationLine(const char* id, const char* first, const char* last, const char* remote = "0ABCDE12")
{
    // The ID is the first argument but the last field of the line. The leading "x" fills a field
    // that the stored record does not keep.
    return QStringLiteral("x\t") + studentInfoQ(remote) + u'\t' + studentInfoQ(first) + u'\t' + studentInfoQ(last) + u'\t' + studentInfoQ(id);
}

class Matching : public ::testing::Test {
protected:
    gradebooktest::SyncFixture fx;
    // Works on the fixture's roster itself, so students added later in a test are seen and scores
    // can be read back from fx.roster. It must be declared after fx.
    StudentInfo info{fx.roster};

    // The flag lives in the sync memory and is passed in; matching raises it when it writes a
    // conflict entry.
    void match() { info.matchWebRegistrations(fx.context, fx.memory.openedConflictFile); }
    [[nodiscard]] QByteArray conflictFile() const { return fx.read(QStringLiteral("SessionData/ClickerCheck.txt")); }
};

struct ScoreRow {
    const char* name;
    const char* rosterId;
    const char* rosterFirst;
    const char* rosterLast;
    const char* id;
    const char* first;
    const char* last;
    int score;
};

class Scores : public Matching, public ::testing::WithParamInterface<ScoreRow> { };

TEST_P(Scores, IdCountsFourLastNameTwoFirstNameOne)
{
    const ScoreRow& row = GetParam();
    // Takes slot 0 and agrees with nobody, so a score written to the wrong student shows up there.
    fx.rosterStudent(QStringLiteral("other"), QStringLiteral("Zed"), QStringLiteral("Nobody"));
    const int slot = fx.rosterStudent(studentInfoQ(row.rosterId), studentInfoQ(row.rosterFirst), studentInfoQ(row.rosterLast));
    ASSERT_TRUE(info.addWebRegistration(registrationLine(row.id, row.first, row.last)));
    match();

    EXPECT_EQ(fx.roster.at(slot).matchScore, row.score);
    EXPECT_EQ(fx.roster.at(0).matchScore, 0);
    EXPECT_EQ(info.matchedRegistrationCount(), row.score > 0 ? 1 : 0);
    EXPECT_EQ(info.registrationMatched(0), row.score > 0);
    EXPECT_TRUE(conflictFile().isEmpty()); // one registration never makes a conflict
}

// The parts add up: ID and last name agree in the second row, 4 + 2 = 6, and both names without
// the ID give 2 + 1 = 3. Blanks and case do not matter. Two empty first names count as equal and
// give 1, two empty last names give nothing. A student with a blank ID gets 0 even though both
// names agree.
INSTANTIATE_TEST_SUITE_P(
    Table, Scores,
    ::testing::Values(ScoreRow{"AllThree", "al01", "Ann", "Lee", "al01", "Ann", "Lee", 7},
                      ScoreRow{"IdAndLast", "al01", "Ann", "Lee", "al01", "Bea", "Lee", 6},
                      ScoreRow{"IdAndFirst", "al01", "Ann", "Lee", "al01", "Ann", "Kim", 5},
                      ScoreRow{"IdOnly", "al01", "Ann", "Lee", "al01", "Bea", "Kim", 4},
                      ScoreRow{"BothNames", "al01", "Ann", "Lee", "bk02", "Ann", "Lee", 3},
                      ScoreRow{"LastName", "al01", "Ann", "Lee", "bk02", "Bea", "Lee", 2},
                      ScoreRow{"FirstName", "al01", "Ann", "Lee", "bk02", "Ann", "Kim", 1},
                      ScoreRow{"BlanksAndCaseAside", " AL01 ", "ann ", " lee", "al01", " ANN", "LEE ", 7},
                      ScoreRow{"EmptyFirstNamesAreEqual", "al01", "", "Lee", "bk02", "", "Kim", 1},
                      ScoreRow{"EmptyLastNamesNeverCount", "al01", "Ann", " ", "bk02", "Bea", "", 0},
                      ScoreRow{"Nothing", "al01", "Ann", "Lee", "bk02", "Bea", "Kim", 0},
                      ScoreRow{"BlankIdNeverScores", "  ", "Ann", "Lee", "", "Ann", "Lee", 0}),
    [](const ::testing::TestParamInfo<ScoreRow>& row) { return std::string(row.param.name); });

TEST(HigherScore, KeepsTheLargerAndTheKeptOneOnATie)
{
    EXPECT_EQ(StudentInfo::higherScore(3, 5), 5);
    EXPECT_EQ(StudentInfo::higherScore(6, 5), 6);
    EXPECT_EQ(StudentInfo::higherScore(4, 4), 4);
    EXPECT_EQ(StudentInfo::higherScore(0, 0), 0);
}

TEST_F(Matching, EachStudentKeepsItsBestScoreOverTheRegistrations)
{
    const int ann = fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const int bea = fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bea"), QStringLiteral("Kim"));
    info.addWebRegistration(registrationLine("al01", "Ann", "Kim")); // Ann 5, Bea 2
    // Worth less than what Ann already has, so her 5 must stay. Scores are not added up over
    // registrations either, which would give 8.
    info.addWebRegistration(registrationLine("zz99", "Ann", "Lee")); // Ann 3
    info.addWebRegistration(registrationLine("zz98", "Cy", "Doe")); // nobody
    match();

    EXPECT_EQ(fx.roster.at(ann).matchScore, 5);
    EXPECT_EQ(fx.roster.at(bea).matchScore, 2);
    // Counts registrations that matched someone, not students: the third one found nobody.
    EXPECT_EQ(info.matchedRegistrationCount(), 2);
    EXPECT_FALSE(info.registrationMatched(2));
    // Only the registrations that matched are offered beside the roster.
    EXPECT_EQ(info.webRegistrationEntries(),
              (QStringList{QStringLiteral("Kim,Ann (al01)"), QStringLiteral("Lee,Ann (zz99)")}));
}

TEST_F(Matching, ConflictEntryListsScoringStudentsAndEveryRegistrationAsStored)
{
    // Two students will score, which is what makes this a conflict. The odd blanks are there to
    // show up unchanged in the log, although they are ignored for the match.
    fx.rosterStudent(QStringLiteral("al01 "), QStringLiteral(" Ann"), QStringLiteral("Lee"));
    fx.rosterStudent(QStringLiteral("nobody"), QStringLiteral("Zed"), QStringLiteral("Zee"));
    fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bea"), QStringLiteral("Kim "));
    info.addWebRegistration(registrationLine("AL01", "Ann", "Lee"));
    info.addWebRegistration(registrationLine("bk02", "Bea", "Kim", "ABCDE12"));
    info.addWebRegistration(registrationLine("qq", "Nemo", "None"));
    match();

    // One quoted entry: the students who scored, then all registrations with their remotes, then a
    // rule of dashes. Zed is left out because he scored nothing, while Nemo's registration is
    // listed although it matched nobody.
    EXPECT_EQ(conflictFile(), QByteArray("\" Ann , Lee ,al01 \r\n"
                                         "Bea , Kim  ,bk02\r\n"
                                         "Ann , Lee , AL01 , 0ABCDE12\r\n"
                                         "Bea , Kim , bk02 , ABCDE12\r\n"
                                         "Nemo , None , qq , 0ABCDE12\r\n"
                                         "-----------------------\r\n\"\r\n"));
    EXPECT_TRUE(fx.memory.openedConflictFile);
    // Every registration is offered again when none matched; here two did.
    EXPECT_EQ(info.webRegistrationEntries().size(), 2);
}

TEST_F(Matching, TwoRegistrationsOfOneStudentAreNoConflict)
{
    fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bea"), QStringLiteral("Kim"));
    // Scores 4 for Ann by ID, and the next one 3 by both names. Both registrations matched, but a
    // single student did, and a conflict takes at least two.
    info.addWebRegistration(registrationLine("al01", "Cy", "Doe"));
    info.addWebRegistration(registrationLine("x", "Ann", "Lee"));
    match();

    EXPECT_EQ(info.matchedRegistrationCount(), 2);
    EXPECT_TRUE(conflictFile().isEmpty());
    EXPECT_FALSE(fx.memory.openedConflictFile);
}

TEST_F(Matching, OnlyTheFirst99RegistrationsAreMatchedListedAndLogged)
{
    const int ann = fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const int bea = fx.rosterStudent(QStringLiteral("bk02"), QStringLiteral("Bea"), QStringLiteral("Kim"));
    for (int index = 0; index < 120; ++index) {
        // Index 99 is the hundredth registration and the sole one that fits Bea. With the limit at
        // 99 she keeps 0; one more would give her a score and, with two students scoring, a
        // conflict entry.
        const bool last = index == 99;
        const QByteArray id = "r" + QByteArray::number(index);
        // The other IDs and the last name fit nobody, so each of these registrations gives Ann 1
        // for her first name.
        info.addWebRegistration(registrationLine(last ? "bk02" : id.constData(), last ? "Bea" : "Ann", "Doe"));
    }
    match();

    // 120 lines were accepted, so it is the matching that cuts the list down to 99.
    EXPECT_EQ(info.webRegistrations().size(), 99u);
    EXPECT_EQ(fx.roster.at(ann).matchScore, 1);
    EXPECT_EQ(fx.roster.at(bea).matchScore, 0);
    EXPECT_EQ(info.matchedRegistrationCount(), 99);
    EXPECT_EQ(info.webRegistrationEntries().size(), 99);
    EXPECT_TRUE(conflictFile().isEmpty()); // one student scored
}

TEST_F(Matching, ALookUpKeeps4001RegistrationsAndMissingFieldsStayEmpty)
{
    // A blank line is refused and stores nothing, which is why the next line becomes record 0.
    EXPECT_FALSE(info.addWebRegistration(QStringLiteral("   ")));
    EXPECT_TRUE(info.addWebRegistration(QStringLiteral("x\t0ABCDE12")));
    // Fields past the fifth are dropped, and the blanks around the line do not reach the record.
    EXPECT_TRUE(info.addWebRegistration(QStringLiteral(" x\t0ABCDE12\tAnn\tLee\tal01\textra ")));
    EXPECT_EQ(info.webRegistrations().at(0), (WebRegistrationRecord{{}, QStringLiteral("0ABCDE12"), {}, {}}));
    EXPECT_EQ(info.webRegistrations().at(1), (WebRegistrationRecord{QStringLiteral("al01"), QStringLiteral("0ABCDE12"),
                                                                    QStringLiteral("Ann"), QStringLiteral("Lee")}));
    // The ASSERT also ends the loop: if a line were refused early, the size would stop growing and
    // the condition would hold forever.
    while (info.webRegistrations().size() < size_t(StudentInfo::kListSize))
        ASSERT_TRUE(info.addWebRegistration(QStringLiteral("x\t0ABCDE12")));
    EXPECT_FALSE(info.addWebRegistration(QStringLiteral("x\t0ABCDE12")));
    EXPECT_EQ(info.webRegistrations().size(), 4001u);
}

struct OrderRow {
    const char* name;
    std::vector<int> scores; // of the students S0, S1, ... in roster order
    std::vector<int> candidates; // their slots, in list order
    int highest;
};

class CandidateOrder : public Matching, public ::testing::WithParamInterface<OrderRow> { };

TEST_P(CandidateOrder, BestSoFarOnTopThenTheOthersInRosterOrder)
{
    const OrderRow& row = GetParam();
    for (size_t index = 0; index < row.scores.size(); ++index) {
        const QString letter = QString(QChar(u'A' + int(index)));
        const int slot = fx.rosterStudent(letter.toLower() + u'1', letter, QStringLiteral("Van ") + letter);
        // Writes the score straight into the roster in place of a match, so the order can be
        // tested for any mix of scores.
        fx.roster.setMatchScoreAt(slot, qint16(row.scores[index]));
    }
    // Starts at a value no row expects, so even the case where nobody scored proves that the best
    // score was written.
    qint16 highest = -1;
    const std::vector<RosterCandidate> candidates = info.fillRosterCandidates(highest);

    std::vector<int> slots;
    for (const RosterCandidate& candidate : candidates) {
        slots.push_back(candidate.rosterIndex);
        const RosterRecord& record = fx.roster.at(candidate.rosterIndex);
        // The last name "Van A" appears as "Van_A", and no '#' part follows because these students
        // have no remote.
        EXPECT_EQ(candidate.text, QStringLiteral("Van_") + record.firstName + u',' + record.firstName +
                                      QStringLiteral(" (") + record.studentId + u')');
    }
    EXPECT_EQ(slots, row.candidates);
    EXPECT_EQ(highest, row.highest);
}

// Students are taken in roster order; one who reaches or beats the best so far goes on top, a
// lower one goes to the end. For 0, 3, 2, 5, 3: S1 starts, S2 goes below, S3 takes the top, S4
// goes last, giving 3, 1, 2, 4 with S0 left out for its 0. When no one scored, everybody is
// listed. Two students above 4 lower the reported best to 4, so 5 and 6 give 4, while a single 7
// stays 7.
INSTANTIATE_TEST_SUITE_P(Table, CandidateOrder,
                         ::testing::Values(OrderRow{"PartExample", {0, 3, 2, 5, 3}, {3, 1, 2, 4}, 5},
                                           OrderRow{"NobodyScoredListsEveryone", {0, 0, 0}, {0, 1, 2}, 0},
                                           OrderRow{"TieTakesTheLaterOnTop", {2, 2, 1}, {1, 0, 2}, 2},
                                           OrderRow{"TwoAboveFourLowerTheBestToFour", {5, 6, 0}, {1, 0}, 4},
                                           OrderRow{"OneSevenAmongFoursStays", {4, 7, 4, 1}, {1, 0, 2, 3}, 7}),
                         [](const ::testing::TestParamInfo<OrderRow>& row) { return std::string(row.param.name); });

TEST_F(Matching, AnIdHeldTwiceNamesItsFirstEntryTwice)
{
    fx.rosterStudent(QStringLiteral("x9"), QStringLiteral("Zed"), QStringLiteral("Zee"));
    const int first = fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The same ID once blanks and case are set aside. This student scores 4 + 2 = 6, as "Anne" is
    // not "Ann".
    const int second = fx.rosterStudent(QStringLiteral(" AL01"), QStringLiteral("Anne"), QStringLiteral("Lee"));
    fx.roster.setRemoteAt(first, QStringLiteral("0A1B2C3D"));
    info.addWebRegistration(registrationLine("al01", "Ann", "Lee"));
    match();
    EXPECT_EQ(fx.roster.at(second).matchScore, 6);

    qint16 highest = 0;
    // Both places in the list resolve to the first roster entry with that ID, so the second
    // student appears under the first one's name, remote and index.
    const RosterCandidate expected{QStringLiteral("Lee,Ann (al01) #0A1B2C3D"), first};
    EXPECT_EQ(info.fillRosterCandidates(highest), (std::vector<RosterCandidate>{expected, expected}));
    EXPECT_EQ(highest, 4); // two students above 4
}

struct EntryRow {
    const char* name;
    const char* last;
    const char* first;
    const char* id;
    const char* remote;
    const char* text;
};

class RosterEntryText : public Matching, public ::testing::WithParamInterface<EntryRow> { };

TEST_P(RosterEntryText, NamesJoinedWithUnderscoresAndTheIdKept)
{
    const EntryRow& row = GetParam();
    // Called as a static function with the last name first; it does not look at the roster.
    EXPECT_EQ(StudentInfo::formatRosterEntry(studentInfoQ(row.last), studentInfoQ(row.first), studentInfoQ(row.id), studentInfoQ(row.remote)), studentInfoQ(row.text));
}

// Names are trimmed, lose their parentheses and get underscores for inner blanks: "Lee (Jr)"
// becomes "Lee_Jr". The ID is trimmed but keeps its parentheses, so "ab(1)" gives "(ab(1))". An
// empty remote drops the whole '#' part, and without names a comma and a blank remain before the
// ID.
INSTANTIATE_TEST_SUITE_P(
    Table, RosterEntryText,
    ::testing::Values(EntryRow{"WithRemote", "Van Dyke", "Ann", "al01", "0A1B2C3D", "Van_Dyke,Ann (al01) #0A1B2C3D"},
                      EntryRow{"WithoutRemote", "Van Dyke", "Ann", "al01", "", "Van_Dyke,Ann (al01)"},
                      EntryRow{"BlanksTrimmed", " Lee ", " Mary Ann ", " al01 ", "", "Lee,Mary_Ann (al01)"},
                      EntryRow{"NamesLoseParentheses", "Lee (Jr)", "(Ann)", "al01", "", "Lee_Jr,Ann (al01)"},
                      EntryRow{"IdKeepsParentheses", "Lee", "Ann", "ab(1)", "", "Lee,Ann (ab(1))"},
                      EntryRow{"NoNames", "", "", "al01", "", ", (al01)"}),
    [](const ::testing::TestParamInfo<EntryRow>& row) { return std::string(row.param.name); });

TEST_F(Matching, CandidatesLeaveTheRosterAsItWas)
{
    // Parentheses inside the ID are the hard case, since the entry text puts its own pair around
    // it. The ID must come through whole in the text and stay unchanged in the roster.
    const int slot = fx.rosterStudent(QStringLiteral("ab(1)"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    info.addWebRegistration(registrationLine("ab(1)", "Ann", "Lee"));
    match();
    qint16 highest = 0;
    EXPECT_EQ(info.fillRosterCandidates(highest),
              (std::vector<RosterCandidate>{{QStringLiteral("Lee,Ann (ab(1))"), slot}}));
    EXPECT_EQ(highest, 7);
    EXPECT_EQ(fx.roster.at(slot).studentId, QStringLiteral("ab(1)"));
}

} // namespace
