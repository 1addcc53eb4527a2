/*
 * Pins how a bulk sync looks up the unregistered rows of a course: their remotes are normalized
 * and joined ten to a packet, each packet is sent as one request, and the records in the replies
 * bind rows to roster students. buildUploadPackets() must run before syncRegistrationPackets(),
 * which sends what the first one built. Tests often put their replies in between, since a reply is
 * filed under the address that contains the packet. The outcome is read from the rows, the
 * binder's pairs, the counts and the result text, and the recorded steps show the progress.
 */
#include "gradebook/web_sync/BulkSync.h"

#include "gradebook/web_sync/SyncBinder.h"

#include "tests/gradebook/web_sync/SyncFixture.h"
#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <utility>

using namespace gradebook;

namespace {

// A packet appended to this gives the full address, which the test site records for each request
// and also uses as the key for replies and failures.
const QString kBulkAddress = gradebooktest::SyncFixture::kHost + QStringLiteral("/registration/GetRegisteredBulk.aspx?c=");

// A course's bulk sync with the steps it showed.
struct BulkRun {
    // The order of these members matters: the binder is built on fx.sync, and bulk on both, so fx
    // must come first and bulk last.
    gradebooktest::SyncFixture fx;
    SyncBinder binder{fx.sync};
    QList<std::pair<QString, QString>> shown;
    // Optional hook, called after a step is recorded. It lets a test act in the middle of a run,
    // as the stop test does.
    std::function<void(const QString&, const QString&)> onShow;
    // The callback keeps this pointer and writes to shown and onShow, so both must be declared
    // before bulk, and a BulkRun must stay where it was built.
    BulkSync bulk{fx.sync, binder, [this](const QString& detail, const QString& counter) {
                      shown.append({detail, counter});
                      if (onShow)
                          onShow(detail, counter);
                  }};

    // "#" rows 1..count with the remotes 00000001, 00000002, ...
    void unregisteredRows(int count)
    {
        // Pads to eight decimal digits: k = 12 gives "#00000012". Decimal digits are hex digits
        // too, so each row can be sent.
        for (int k = 1; k <= count; ++k)
            fx.studentRow(QStringLiteral("#%1").arg(k, 8, 10, QLatin1Char('0')));
    }
    void run()
    {
        bulk.buildUploadPackets();
        bulk.syncRegistrationPackets();
    }
    [[nodiscard]] QStringList counters(const QString& detail) const
    {
        // Steps are also shown with an empty counter when they begin; only the "n Of m" entries
        // are collected, in the order shown.
        QStringList found;
        for (const auto& [text, counter] : shown)
            if (text == detail && !counter.isEmpty())
                found.append(counter);
        return found;
    }
};

// padded only loses the hash and gains leading zeros; normalized is trimmed and upper-cased as
// well, the form in which remotes are sent.
struct PadCase {
    const char* name;
    QString text;
    QString padded;
    QString normalized;
};

class PadCases : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadCases, HashesGoAndShortRemotesGetLeadingZeros)
{
    EXPECT_EQ(BulkSync::padPacketRemote(GetParam().text), GetParam().padded);
    EXPECT_EQ(BulkSync::normalizedRemote(GetParam().text), GetParam().normalized);
}

// " #a1 " shows the difference. Without its hash it is " a1 ", four characters, so padding adds
// four zeros and keeps the blanks: "0000 a1 ". Normalizing trims first and needs six zeros:
// "000000A1". Eight is a minimum, so a remote of twelve characters keeps its length.
INSTANTIATE_TEST_SUITE_P(
    Table, PadCases,
    ::testing::Values(PadCase{"RowId", "#A1B2C3", "00A1B2C3", "00A1B2C3"},
                      PadCase{"ReplyWithHashAndLowerCase", "#00a1b2c3", "00a1b2c3", "00A1B2C3"},
                      PadCase{"SevenCharacters", "a1b2c3d", "0a1b2c3d", "0A1B2C3D"},
                      PadCase{"EightKeepTheirLength", "0A1B2C3D", "0A1B2C3D", "0A1B2C3D"},
                      PadCase{"WebVoterKeepsTwelve", "#abcDEF123456", "abcDEF123456", "ABCDEF123456"},
                      PadCase{"BlanksTrimmedOnlyWhenNormalized", " #a1 ", "0000 a1 ", "000000A1"},
                      PadCase{"Empty", "", "00000000", "00000000"}),
    [](const ::testing::TestParamInfo<PadCase>& row) { return std::string(row.param.name); });

// counters is expected twice, once from the sending and once from the binding, since both steps go
// through the same packets.
struct PacketCase {
    const char* name;
    int rows;
    QStringList counters;
    QList<int> sizes;
};

class PacketCases : public ::testing::TestWithParam<PacketCase> {};

TEST_P(PacketCases, TenRemotesAPacketOneRequestEach)
{
    BulkRun run;
    run.unregisteredRows(GetParam().rows);

    run.run();

    QList<int> sizes;
    for (const QString& packet : run.bulk.packets()) {
        // Packets go into the address as they are, so they must hold no blanks.
        EXPECT_FALSE(packet.contains(QLatin1Char(' ')));
        sizes.append(static_cast<int>(packet.split(QLatin1Char(',')).size()));
    }
    EXPECT_EQ(sizes, GetParam().sizes);
    EXPECT_EQ(run.counters(BulkSync::kUploadingDataText), GetParam().counters);
    EXPECT_EQ(run.counters(BulkSync::kSynchronizingText), GetParam().counters);
    // Comparing the whole list pins one request for each packet, in packet order, with nothing
    // sent besides.
    QStringList urls;
    for (const QString& packet : run.bulk.packets())
        urls.append(kBulkAddress + packet);
    EXPECT_EQ(run.fx.site.urls, urls);
    // The test site was given no replies, so nothing can be bound.
    EXPECT_EQ(run.bulk.resultText(), BulkSync::kNoMatchText);
}

// 21 rows fill two packets of ten and leave one remote for a third, counted "1 Of 3" to "3 Of 3".
// No rows means no packet, no request and no counter.
INSTANTIATE_TEST_SUITE_P(
    Table, PacketCases,
    ::testing::Values(PacketCase{"None", 0, {}, {}}, PacketCase{"One", 1, {"1 Of 1"}, {1}},
                      PacketCase{"Twenty", 20, {"1 Of 2", "2 Of 2"}, {10, 10}},
                      PacketCase{"TwentyOne", 21, {"1 Of 3", "2 Of 3", "3 Of 3"}, {10, 10, 1}}),
    [](const ::testing::TestParamInfo<PacketCase>& row) { return std::string(row.param.name); });

TEST(BulkSyncPackets, OnlyUnregisteredSendableRowsInRowOrderAndNormalized)
{
    // Of the seven rows three are sent: the two short remotes padded to eight, and the one of
    // twelve characters upper-cased. Left out are the row that already has the ID S1, the two with
    // characters that are not hex digits, and the one without an ID.
    BulkRun run;
    run.fx.studentRow(QStringLiteral("#A1B2C3"));
    run.fx.studentRow(QStringLiteral("S1"), QStringLiteral("0FFFFFFF"));
    run.fx.studentRow(QStringLiteral(" #12FF9E "));
    run.fx.studentRow(QStringLiteral("#NOTHEX"));
    run.fx.studentRow(QStringLiteral("#abcDEF123456"));
    run.fx.studentRow(QStringLiteral("#ab&DEF123456"));
    run.fx.studentRow(QString());

    run.bulk.buildUploadPackets();

    EXPECT_EQ(run.bulk.packets(), QStringList{QStringLiteral("00A1B2C3,0012FF9E,ABCDEF123456")});
    EXPECT_EQ(run.shown.first(), std::make_pair(BulkSync::kGeneratingText, QString()));
    // A pair of empty texts ends the step and clears what was shown.
    EXPECT_EQ(run.shown.last(), std::make_pair(QString(), QString()));
}

struct BindCase {
    const char* name;
    QString rowId;
    QString reply;
    QString rowIdAfter;  // the row's ID afterwards
    QString remoteAfter; // the row's Remote afterwards, the pair's remote when bound
    int bound;
};

class BindCases : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindCases, BindsRowsWhoseRegisteredStudentIsInTheRoster)
{
    BulkRun run;
    run.fx.rosterStudent(QStringLiteral("S100"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The row is kept by its index because binding replaces its ID.
    const int row = run.fx.studentRow(GetParam().rowId);
    run.bulk.buildUploadPackets();
    // Stops here if the row was not sent, as first() below needs a packet.
    ASSERT_EQ(run.bulk.packets().size(), 1);
    run.fx.site.replies.insert(kBulkAddress + run.bulk.packets().first(), GetParam().reply);

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.fx.data.row(row).id, GetParam().rowIdAfter);
    EXPECT_EQ(run.fx.data.row(row).remote, GetParam().remoteAfter);
    EXPECT_EQ(run.bulk.updatedStudentCount(), GetParam().bound);
    std::vector<RegistrationPair> pairs;
    // The binder must report the pair just as the row now holds it, or no pair at all if nothing
    // was bound.
    if (GetParam().bound > 0)
        pairs.push_back({GetParam().rowIdAfter, GetParam().remoteAfter});
    EXPECT_EQ(run.binder.newPairs(), pairs);
    EXPECT_TRUE(run.fx.boxes.shown().isEmpty());
}

// Records are parted by "|" and fields by commas; the second field is the remote and the fifth the
// student ID. "#A1B2C3" is sent as 00A1B2C3, and the replies A1B2C3 and #00a1b2c3 both normalize
// to that. The bound row takes its remote from its own ID without the hash, neither padded nor in
// the reply's spelling. Names are not compared: "f,l" still binds Ann Lee.
INSTANTIATE_TEST_SUITE_P(
    Table, BindCases,
    ::testing::Values(
        BindCase{"ReplyWithoutLeadingZeros", "#A1B2C3", "x,A1B2C3,Ann,Lee,S100", "S100", "A1B2C3", 1},
        BindCase{"ReplyWithHashAndLowerCaseKeepsTheRowsRemote", "#A1B2C3", "x,#00a1b2c3,f,l,S100", "S100", "A1B2C3",
                 1},
        // The course matches IDs by their exact letters: the binding takes the roster's spelling.
        BindCase{"StudentIdAsTheRosterSpellsIt", "#A1B2C3", " x , A1B2C3 , f , l , s100 ", "S100", "A1B2C3", 1},
        BindCase{"WebVoter", "#abcDEF123456", "x,ABCDEF123456,f,l,S100", "S100", "abcDEF123456", 1},
        BindCase{"LineBreaksInsideTheReplyRemoved", "#A1B2C3", "x,A1B2\r\nC3,f,l,S1\n00\r\n", "S100", "A1B2C3", 1},
        BindCase{"LaterRecordBinds", "#A1B2C3", "|  |x,FFFF,f,l,S100|x,A1B2C3,f,l,S100|", "S100", "A1B2C3", 1},
        BindCase{"StudentNotInRoster", "#A1B2C3", "x,A1B2C3,f,l,S200", "#A1B2C3", "", 0},
        BindCase{"BlankStudentId", "#A1B2C3", "x,A1B2C3,f,l,  ", "#A1B2C3", "", 0},
        BindCase{"FewerThanFiveFields", "#A1B2C3", "x,A1B2C3,Lee,S100", "#A1B2C3", "", 0},
        BindCase{"OtherRemote", "#A1B2C3", "x,A1B2C4,f,l,S100", "#A1B2C3", "", 0},
        BindCase{"ErrorPageLeftNothing", "#A1B2C3", "", "#A1B2C3", "", 0}),
    [](const ::testing::TestParamInfo<BindCase>& row) { return std::string(row.param.name); });

TEST(BulkSyncBinding, FirstRecordAndFirstRowWinAndEachBindingCountsOnce)
{
    BulkRun run;
    run.fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    run.fx.rosterStudent(QStringLiteral("S2"), QStringLiteral("Bo"), QStringLiteral("Ng"));
    const int first = run.fx.studentRow(QStringLiteral("#A1B2C3"));
    // The same remote as the first row in another spelling; both normalize to 00A1B2C3.
    const int second = run.fx.studentRow(QStringLiteral("#00a1b2c3"));
    const int third = run.fx.studentRow(QStringLiteral("#0FFFFFFF"));
    run.bulk.buildUploadPackets();
    // Record by record: the first binds the first row to S1, the second binds the third row to S2.
    // The third record names a remote whose only row is already bound, so it changes nothing. The
    // fourth finds the second row still free and binds it to S1. That makes three bindings.
    run.fx.site.replies.insert(kBulkAddress + run.bulk.packets().first(),
                               QStringLiteral("x,A1B2C3,f,l,S1|x,FFFFFFF,f,l,S2|x,FFFFFFF,f,l,S1|x,A1B2C3,f,l,s1"));

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.fx.data.row(first).id, QStringLiteral("S1"));
    EXPECT_EQ(run.fx.data.row(third).id, QStringLiteral("S2"));
    // A second row holding the same remote is bound by a later record of it, in the roster's
    // spelling of the ID.
    EXPECT_EQ(run.fx.data.row(second).id, QStringLiteral("S1"));
    EXPECT_EQ(run.fx.data.row(second).remote, QStringLiteral("00a1b2c3"));
    EXPECT_EQ(run.bulk.updatedStudentCount(), 3);
    EXPECT_EQ(run.bulk.resultText(), QStringLiteral("3") + BulkSync::kUpdatedText);
}

TEST(BulkSyncBinding, ARemoteAnotherStudentHoldsStaysAndIsCountedInTheResult)
{
    BulkRun run;
    run.fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // S9 holds the remote before the run, so the reply that gives it to S1 must not take it away.
    ASSERT_TRUE(run.fx.registrations.appendSyncPair(QStringLiteral("S9"), QStringLiteral("A1B2C3")));
    const int row = run.fx.studentRow(QStringLiteral("#A1B2C3"));
    run.bulk.buildUploadPackets();
    run.fx.site.replies.insert(kBulkAddress + run.bulk.packets().first(), QStringLiteral("x,A1B2C3,f,l,S1"));

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.fx.data.row(row).id, QStringLiteral("#A1B2C3"));
    SyncEndCounts counts;
    // The refused binding is not counted as an update but appears as a conflict note after the
    // no-match text.
    counts.conflicts = 1;
    EXPECT_EQ(run.bulk.resultText(), withSyncEndNotes(BulkSync::kNoMatchText, counts));
}

TEST(BulkSyncResult, TextsAsTheWindowShowsThem)
{
    BulkRun run;
    run.fx.rosterStudent(QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    run.fx.studentRow(QStringLiteral("#A1B2C3"));
    run.bulk.buildUploadPackets();
    // The texts are spelled out here, while other tests use the constants, so a changed constant
    // fails in this test. Before any sync the result already reads as no match.
    EXPECT_EQ(run.bulk.resultText(),
              QStringLiteral("No matching students found in web registrations, Please click on the eye glass button to "
                             "view still un-registered students (if any)."));
    run.fx.site.replies.insert(kBulkAddress + run.bulk.packets().first(), QStringLiteral("x,A1B2C3,f,l,S1"));

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.bulk.resultText(),
              QStringLiteral("1 students were successfully updated. Select the eye glass icon (at the top of the first "
                             "column) to view any remaining unregistered students."));
    const QList<std::pair<QString, QString>> steps{
        {BulkSync::kUploadingPacketsText, QString()}, {BulkSync::kUploadingDataText, QStringLiteral("1 Of 1")},
        {BulkSync::kSynchronizingText, QString()},    {BulkSync::kSynchronizingText, QStringLiteral("1 Of 1")},
        {QString(), QString()}};
    // Skips the two steps shown by buildUploadPackets(): the generating text and the empty pair
    // that clears it.
    EXPECT_EQ(run.shown.mid(2), steps);
}

TEST(BulkSyncSite, NotSetUpSendsNothingAndSaysSo)
{
    BulkRun run;
    // Cleared after bulk was built, so the host has to be read when the run starts, not at
    // construction.
    run.fx.sync.registrationServiceHost.clear();
    // Enough rows for three packets, so an empty list of addresses means that requests were held
    // back, not that there was nothing to send.
    run.unregisteredRows(21);

    run.run();

    EXPECT_TRUE(run.fx.site.urls.isEmpty());
    SyncEndCounts counts;
    counts.siteNotSetUp = true;
    EXPECT_EQ(run.bulk.resultText(), withSyncEndNotes(BulkSync::kNoMatchText, counts));
}

struct FailureCase {
    const char* name;
    QList<bool> answered; // per packet, in order; packets beyond the list are answered
    // Requests sent, including those that got no answer.
    int requests;
    int unanswered;
    int bound;
};

class FailureCases : public ::testing::TestWithParam<FailureCase> {};

// Each packet's first remote is registered to S1..S6 in turn; a failed packet binds nothing.
TEST_P(FailureCases, ThreeUnansweredInARowEndTheLookUpAndTheRepliesStillBind)
{
    BulkRun run;
    // Sixty rows make six full packets, which the loop below relies on when it takes packets 0 to
    // 5.
    run.unregisteredRows(60);
    run.bulk.buildUploadPackets();
    for (int k = 0; k < 6; ++k) {
        const QString student = QStringLiteral("S%1").arg(k + 1);
        run.fx.rosterStudent(student, QStringLiteral("F"), QStringLiteral("L"));
        const QString url = kBulkAddress + run.bulk.packets()[k];
        // The first remote of packet k is k * 10 + 1: for k = 2 the reply names 21, which matches
        // 00000021 and registers it to S3.
        run.fx.site.replies.insert(url, QStringLiteral("x,%1,f,l,%2").arg(k * 10 + 1).arg(student));
        // Failing addresses get a reply as well, so a packet that binds nothing does so because
        // its request failed.
        if (k < GetParam().answered.size() && !GetParam().answered[k])
            run.fx.site.failing.append(url);
    }

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.fx.site.urls.size(), GetParam().requests);
    EXPECT_EQ(run.bulk.failures().total(), GetParam().unanswered);
    EXPECT_EQ(run.bulk.updatedStudentCount(), GetParam().bound);
    SyncEndCounts counts;
    counts.unanswered = GetParam().unanswered;
    EXPECT_EQ(run.bulk.resultText(),
              withSyncEndNotes(GetParam().bound < 1 ? BulkSync::kNoMatchText
                                                    : QString::number(GetParam().bound) + BulkSync::kUpdatedText,
                               counts));
}

// Only an unbroken run of three failures ends the sending. In TwoInARowThenOn the fourth packet's
// answer starts the count again, so all six are sent, four fail and packets 1 and 4 bind. In
// StoppedAfterThree packets 2 to 4 fail, so 5 and 6 are never asked for, yet the reply to packet 1
// still binds.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureCases,
    ::testing::Values(FailureCase{"AllAnswered", {}, 6, 0, 6},
                      FailureCase{"TwoInARowThenOn", {true, false, false, true, false, false}, 6, 4, 2},
                      FailureCase{"StoppedAfterThree", {true, false, false, false, true, true}, 4, 3, 1},
                      FailureCase{"SiteDown", {false, false, false, false, false, false}, 3, 3, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

TEST(BulkSyncStop, StoppedRunSendsNoFurtherRequestAndBindsNothing)
{
    BulkRun run;
    run.fx.rosterStudent(QStringLiteral("00000001"), QStringLiteral("F"), QStringLiteral("L"));
    run.unregisteredRows(30);
    // Thirty rows make three packets. The counter "2 Of 3" is shown before the second request goes
    // out, so stopping there leaves exactly one request sent.
    run.onShow = [&run](const QString&, const QString& counter) {
        if (counter == QStringLiteral("2 Of 3"))
            run.bulk.stop();
    };
    run.bulk.buildUploadPackets();
    // This reply would bind the first row if the run went on, so the zero counts below come from
    // the stop and not from a missing match.
    run.fx.site.replies.insert(kBulkAddress + run.bulk.packets().first(), QStringLiteral("x,1,f,l,00000001"));

    run.bulk.syncRegistrationPackets();

    EXPECT_EQ(run.fx.site.urls.size(), 1);
    EXPECT_EQ(run.bulk.updatedStudentCount(), 0);
    // The registrations stay empty too, so a stopped run leaves nothing half stored.
    EXPECT_EQ(run.fx.registrations.registrationCount(), 0);
}

} // namespace
