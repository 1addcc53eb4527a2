/*
 * Checks the helpers of the sync that work on plain values, without a course or a site. Remotes
 * are compared, turned into the form that is sent, and tested for whether they may be sent at all.
 * Failed look-ups are tallied in LookupFailures, passed by addCountsTo into SyncEndCounts and
 * turned by withSyncEndNotes into sentences after the closing text.
 */
#include "gradebook/web_sync/WebSyncLib.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

struct SameRow {
    const char* a;
    const char* b;
    bool same;
};

class SameRemoteIdCases : public ::testing::TestWithParam<SameRow> {};

TEST_P(SameRemoteIdCases, ComparesWithoutHashZerosCaseOrBlanks)
{
    EXPECT_EQ(sameRemoteId(QString::fromLatin1(GetParam().a), QString::fromLatin1(GetParam().b)), GetParam().same);
    // Swapped arguments must give the same answer, so each row covers both directions.
    EXPECT_EQ(sameRemoteId(QString::fromLatin1(GetParam().b), QString::fromLatin1(GetParam().a)), GetParam().same);
}

// Blanks, hashes and leading zeros fall away: " 00A1B2C3 " and "##a1b2c3" both come down to
// A1B2C3. A remote of zeros only still equals another one of zeros, while a lone hash does not
// match an empty text, so the two cases must stay apart.
INSTANTIATE_TEST_SUITE_P(Table, SameRemoteIdCases,
                         ::testing::Values(SameRow{"#0a1b2c3d", "A1B2C3D", true}, SameRow{"#", "", false},
                                           SameRow{" 00A1B2C3 ", "##a1b2c3", true},
                                           SameRow{"0A1B2C3D", "0A1B2C3E", false}, SameRow{"0", "000", true},
                                           SameRow{"ABCDEF123456", "#abcdef123456", true}));

TEST(QueryRemoteOfRow, PadsShortRemotesAndKeepsWebVoterIds)
{
    // Seven digits are filled up with one zero to eight; twelve characters are left as they are.
    EXPECT_EQ(queryRemoteOfRow(QStringLiteral("#ABCDE12")), QStringLiteral("0ABCDE12"));
    EXPECT_EQ(queryRemoteOfRow(QStringLiteral("#ABCDEF123456")), QStringLiteral("ABCDEF123456"));
    EXPECT_EQ(queryRemoteOfRow(QStringLiteral("#0A1B2C3D")), QStringLiteral("0A1B2C3D"));
}

struct QueryableRow {
    const char* remote;
    bool queryable;
};

class QueryableCases : public ::testing::TestWithParam<QueryableRow> {};

TEST_P(QueryableCases, OnlyHexRemotesAndPlainWebVoterIdsMayBeSent)
{
    EXPECT_EQ(isQueryableRemote(QString::fromLatin1(GetParam().remote)), GetParam().queryable)
        << GetParam().remote;
}

// Nine hex digits fit neither the eight-digit remote nor the twelve-character ID. An ID may hold -
// . _ ~, which need no escaping in an address, but no slash, comma or inner blank. Blanks around a
// remote are tolerated, a trailing line end is not.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryableCases,
    ::testing::Values(QueryableRow{"0A1B2C3D", true}, QueryableRow{"#a1b2c3", true}, QueryableRow{" 0ABCDE12 ", true},
                      QueryableRow{"ABCDEF123456", true}, QueryableRow{"abc-._~12345", true},
                      QueryableRow{"0A1B2C3G", false}, QueryableRow{"0A1B&C3D", false},
                      QueryableRow{"A1B2C3D4E", false}, QueryableRow{"ABCDEF12345/", false},
                      QueryableRow{"ABCDEF 23456", false}, QueryableRow{"ABC,EF123456", false},
                      QueryableRow{"", false}, QueryableRow{"#", false}, QueryableRow{"0A1B2C3D\r\n", false}));

TEST(LookupFailures, ThreeUnansweredInARowMeanTheSiteIsDown)
{
    LookupFailures failures;
    failures.unanswered();
    failures.unanswered();
    // An answer ends the run but not the total: two and two more do not reach the limit, the next
    // makes three in a row and five in all.
    failures.answered();
    failures.unanswered();
    failures.unanswered();
    EXPECT_FALSE(failures.siteDown());
    failures.unanswered();
    EXPECT_TRUE(failures.siteDown());
    EXPECT_EQ(failures.total(), 5);
}

TEST(LookupFailures, TheEndTextSaysWhyLookUpsFailed)
{
    LookupFailures failures;
    failures.unanswered(gradebook::UrlFailure::ErrorStatus, 500);
    failures.unanswered(gradebook::UrlFailure::NoAnswer);
    failures.unanswered(gradebook::UrlFailure::ErrorStatus, 404);
    // The answer clears no reason counts. The five failures split into 1 without an answer, 3 with
    // an error status and 1 with an untrusted certificate; status 500 came twice but is named
    // once, in order of first appearance.
    failures.answered();
    failures.unanswered(gradebook::UrlFailure::UntrustedCertificate);
    failures.unanswered(gradebook::UrlFailure::ErrorStatus, 500);
    SyncEndCounts counts;
    failures.addCountsTo(counts);

    EXPECT_EQ(failures.total(), 5);
    EXPECT_EQ(withSyncEndNotes(QStringLiteral("Done."), counts),
              QStringLiteral("Done. 1 look-ups got no answer. 3 look-ups got an error status from the registration "
                             "site (HTTP 500, 404). 1 look-ups failed because the registration site's certificate "
                             "is not trusted."));
}

TEST(SyncEndNotes, AddEachSentenceThatAppliesInOrder)
{
    const QString done = QStringLiteral("The WebSync process has completed.   0 records have been updated.");
    EXPECT_EQ(withSyncEndNotes(done, {}), done);
    // The initialisers go by position: site not set up, look-ups without an answer, conflicts,
    // table full. A zero or false adds no sentence.
    EXPECT_EQ(withSyncEndNotes(done, {true, 3, 0, 0}),
              done + QStringLiteral(" The registration site is not set up. 3 look-ups got no answer."));
    EXPECT_EQ(withSyncEndNotes(done, {false, 0, 2, 1}),
              done + QStringLiteral(" Remotes left unregistered because another student already holds them (see "
                                    "ClickerCheck.txt): 2. Remotes left unregistered because the registration "
                                    "table is full: 1."));
}

} // namespace
