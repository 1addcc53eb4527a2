/*
 * Checks how RegistrationLookup finds the registrations for a row's remote and binds a chosen one
 * to the roster. The tests set the webcode, start a sync, look up a row, and then read the records
 * from the matching and the requested addresses from the fixture's fake site. The webcode decides
 * the source: one request for each remote, with retries under other first digits, or a flat list
 * that is fetched once per sync and filtered. The flat list comes from a site or from a local
 * file. Failures are checked through the counts and flags of LookupOutcome and the boxes shown.
 */
#include "gradebook/web_sync/RegistrationLookup.h"

#include "gradebook/web_sync/SyncBinder.h"

#include "tests/gradebook/web_sync/SyncFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace gradebook;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A per-remote request is this text followed by the remote. The host has to agree with the
// registrationServiceHost that SyncFixture sets up.
const QString kService = QStringLiteral("https://registration.example.org/zantavoxregistration/GetRegistered.aspx?c=");

// The fields run ID, remote, first name, last name. Neither source uses that order: a per-remote
// line has remote, first, last, ID after its leading field, and a flat list line has remote, last,
// first, ID.
const WebRegistrationRecord kAnn{QStringLiteral("al01"), QStringLiteral("0ABCDE12"), QStringLiteral("Ann"),
                                 QStringLiteral("Lee")};

class Lookup : public ::testing::Test {
protected:
    // Puts al01 on the roster, so that a record with this ID counts in matchedCount.
    Lookup() { fx.rosterStudent(QStringLiteral("al01"), QStringLiteral("Ann"), QStringLiteral("Lee")); }

    // Sets the course's webcode line (none for nullptr) and starts a sync.
    void start(const char* webcode)
    {
        if (webcode)
            fx.setWebcode(q(webcode));
        lookup.startSync();
    }
    [[nodiscard]] std::vector<WebRegistrationRecord> records() const { return lookup.matching().webRegistrations(); }

    // Members are built in the order they are declared: binder needs fx.sync, and lookup needs
    // both, so this order must stay.
    gradebooktest::SyncFixture fx;
    SyncBinder binder{fx.sync};
    RegistrationLookup lookup{fx.sync, binder};
};

const char* const kBuiltIn = "https://registration.example.org/zantavoxregistration/GetRegistered.aspx?c=0ABCDE12";
const char* const kSiteName = "registration.example.org";

struct ModeRow {
    const char* name;
    const char* webcode; // nullptr: the course has no webcode line
    bool perRemote;
    const char* welcome;
    const char* url; // the one request of the look-up; "" for none
};

class LookupModes : public Lookup, public ::testing::WithParamInterface<ModeRow> { };

TEST_P(LookupModes, WebcodeChoosesWhereTheRegistrationsComeFrom)
{
    const ModeRow& row = GetParam();
    const QString url = q(row.url);
    // The reply takes the form its mode expects. The flat list leaves out the remote's leading
    // zero and holds another student's line first, so kAnn comes out only if the lines are both
    // padded and filtered.
    fx.site.replies.insert(url, row.perRemote ? QStringLiteral("x\t0ABCDE12\tAnn\tLee\tal01\n")
                                              : QStringLiteral("FFFFFF00,Kim,Bea,bk02\r\nABCDE12,Lee,Ann,al01\r\n"));
    // The Local row makes no request and takes its record from here. Its matching line is quoted,
    // and the quotes must not end up in the record.
    fx.write(QStringLiteral("Resources/WebReg.dat"),
             "\"ABCDE12\",\"Lee\",\"Ann\",\"al01\"\r\nFFFFFF00,Kim,Bea,bk02\r\n");
    const int row1 = fx.studentRow(QStringLiteral("#ABCDE12"));
    start(row.webcode);

    EXPECT_EQ(lookup.perRemoteMode(), row.perRemote);
    EXPECT_EQ(lookup.welcomeAddress(), q(row.welcome));
    const LookupOutcome outcome = lookup.lookupWebRegistration(row1);
    EXPECT_EQ(fx.site.urls, url.isEmpty() ? QStringList() : QStringList{url});
    EXPECT_EQ(outcome.requests, url.isEmpty() ? 0 : 1);
    EXPECT_EQ(records(), std::vector<WebRegistrationRecord>{kAnn});
    EXPECT_EQ(outcome.matchedCount, 1);
    EXPECT_EQ(lookup.lookupCount(), 1);
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LookupModes,
    ::testing::Values(ModeRow{"NoWebcodeLine", nullptr, true, kSiteName, kBuiltIn},
                      ModeRow{"Empty", "", true, kSiteName, kBuiltIn},
                      ModeRow{"OneCharacter", "x", true, kSiteName, kBuiltIn},
                      ModeRow{"Sql", "SQL", true, kSiteName, kBuiltIn},
                      ModeRow{"SqlAndTwoLetters", "sqlab", true, kSiteName, kBuiltIn},
                      ModeRow{"SqlAndPrefix", "SQL https://school.example/reg?id=", true,
                              "https://school.example/reg?id=", "https://school.example/reg?id=0ABCDE12"},
                      ModeRow{"HttpsAddress", "https://school.example/list.csv", false,
                              "https://school.example/list.csv", "https://school.example/list.csv"},
                      ModeRow{"PlainHttpAddress", "HTTP://school.example/list.csv", false,
                              "HTTP://school.example/list.csv", "HTTP://school.example/list.csv"},
                      ModeRow{"Local", "Local", false, "Local", ""},
                      ModeRow{"SchoolCode", "SCH01", false, "SCH01", "https://registration.example.org/WebReg/SCH01"}),
    [](const ::testing::TestParamInfo<ModeRow>& row) { return std::string(row.param.name); });

struct QueryRow {
    const char* name;
    const char* rowId;
    const char* query; // nullptr: passed over without a request
};

class QueryRemotes : public Lookup, public ::testing::WithParamInterface<QueryRow> { };

TEST_P(QueryRemotes, RowIdWithoutHashPaddedToEightOrPassedOver)
{
    const QueryRow& row = GetParam();
    start("SQL");
    // The site has nothing scripted here and answers with empty replies. With the flag set, the
    // queries that begin with 0 would go on to other first digits and add requests to the list.
    fx.session.retryRemotePrefixes = false;
    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(q(row.rowId)));

    EXPECT_EQ(outcome.passedOver, row.query == nullptr);
    EXPECT_EQ(fx.site.urls, row.query ? QStringList{kService + q(row.query)} : QStringList());
    // A row that is passed over does not count as a look-up.
    EXPECT_EQ(lookup.lookupCount(), row.query ? 1 : 0);
}

// The '#' is cut and short remotes are padded on the left to eight characters, so #ABCDE12 asks
// for 0ABCDE12 and a lone # for 00000000. Letter case is kept. The twelve-character remote goes
// out as it is. A character that is not a hex digit, such as & or /, passes the row over, so it
// never gets into an address.
INSTANTIATE_TEST_SUITE_P(Table, QueryRemotes,
                         ::testing::Values(QueryRow{"Short", "#ABCDE12", "0ABCDE12"},
                                           QueryRow{"Full", "#0a1b2c3d", "0a1b2c3d"},
                                           QueryRow{"WebVoterUnpadded", "#ABCDEF123456", "ABCDEF123456"},
                                           QueryRow{"NotHex", "#0A1B&C3D", nullptr},
                                           QueryRow{"WebVoterWithSlash", "#ABCDEF12345/", nullptr},
                                           QueryRow{"HashOnly", "#", "00000000"}),
                         [](const ::testing::TestParamInfo<QueryRow>& row) { return std::string(row.param.name); });

// One chain of requests: asked lists the remotes in the order they must be requested, and failing
// and answering prepare the site for some of them.
struct RetryRow {
    const char* name;
    const char* rowId;
    const char* webcode;
    bool retryFlag;
    std::vector<const char*> failing; // query remotes whose request fails
    const char* answering; // the query remote that answers (nullptr: none)
    std::vector<const char*> asked; // query remotes asked, in order
    int unanswered;
};

class Retries : public Lookup, public ::testing::WithParamInterface<RetryRow> { };

TEST_P(Retries, OtherFirstDigitsOnlyAfterAnAnsweredEmptyReply)
{
    const RetryRow& row = GetParam();
    fx.session.retryRemotePrefixes = row.retryFlag;
    // A failing address gives no answer at all, while an address with nothing scripted gives an
    // answered, empty reply. The retries depend on this difference, since only the empty reply
    // leads on to the next digit.
    for (const char* remote : row.failing)
        fx.site.failing.append(kService + q(remote));
    // The reply names the remote in lower case, so 4abcde28 has to be taken as a line about the
    // 4ABCDE28 that was asked.
    if (row.answering)
        fx.site.replies.insert(kService + q(row.answering),
                               QStringLiteral("x\t") + q(row.answering).toLower() + QStringLiteral("\tAnn\tLee\tal01"));
    start(row.webcode);
    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(q(row.rowId)));

    QStringList asked;
    for (const char* remote : row.asked)
        asked.append(kService + q(remote));
    EXPECT_EQ(fx.site.urls, asked);
    EXPECT_EQ(outcome.requests, asked.size());
    EXPECT_EQ(outcome.unanswered, row.unanswered);
    // The answer under another digit names the remote that was asked about.
    const bool answered = row.answering && asked.contains(kService + q(row.answering));
    // A scripted answer gives a record only if the chain gets to it. In FailedRetryEndsTheChain
    // the answer waits under 4ABCDE28, but the failure at 3ABCDE58 comes first and no record is
    // expected.
    const std::vector<WebRegistrationRecord> expected =
        answered ? std::vector<WebRegistrationRecord>{kAnn} : std::vector<WebRegistrationRecord>{};
    EXPECT_EQ(records(), expected);
}

// Retries replace the leading 0 by 2, 3, 4, 8 and 9 in turn and make the last two digits the
// exclusive or of the three bytes before them. For 0ABCDE12 the first retry has 2A xor BC xor DE =
// 48, hence 2ABCDE48; with 4 it is 28, hence 4ABCDE28. The chain ends at the first reply with a
// registration or at a failed request. It does not start if the first digit is not 0, the flag is
// cleared, or the webcode is missing or blank.
INSTANTIATE_TEST_SUITE_P(
    Table, Retries,
    ::testing::Values(
        RetryRow{"FourAnswers",
                 "#ABCDE12",
                 "SQL",
                 true,
                 {},
                 "4ABCDE28",
                 {"0ABCDE12", "2ABCDE48", "3ABCDE58", "4ABCDE28"},
                 0},
        RetryRow{"NobodyAnswers",
                 "#ABCDE12",
                 "SQL",
                 true,
                 {},
                 nullptr,
                 {"0ABCDE12", "2ABCDE48", "3ABCDE58", "4ABCDE28", "8ABCDEE8", "9ABCDEF8"},
                 0},
        RetryRow{"FailedRequestIsNoEmptyReply", "#ABCDE12", "SQL", true, {"0ABCDE12"}, nullptr, {"0ABCDE12"}, 1},
        RetryRow{"FailedRetryEndsTheChain",
                 "#ABCDE12",
                 "SQL",
                 true,
                 {"3ABCDE58"},
                 "4ABCDE28",
                 {"0ABCDE12", "2ABCDE48", "3ABCDE58"},
                 1},
        RetryRow{"FirstDigitNotZero", "#1ABCDE12", "SQL", true, {}, nullptr, {"1ABCDE12"}, 0},
        RetryRow{"PrefixesFlagCleared", "#ABCDE12", "SQL", false, {}, nullptr, {"0ABCDE12"}, 0},
        RetryRow{"NoWebcodeLine", "#ABCDE12", nullptr, true, {}, nullptr, {"0ABCDE12"}, 0},
        RetryRow{"BlankWebcode", "#ABCDE12", " ", true, {}, nullptr, {"0ABCDE12"}, 0}),
    [](const ::testing::TestParamInfo<RetryRow>& row) { return std::string(row.param.name); });

// The site takes the request and never answers. A stop given while it is awaited (a Cancel
// taken among the window events the wait lets run) gives the request up at once: no retry
// follows, and no failed request is counted.
TEST_F(Lookup, AStopWhileTheSiteIsAwaitedGivesTheRequestUpAndAsksNothingMore)
{
    fx.session.retryRemotePrefixes = true;
    fx.site.silent.append(kService + QStringLiteral("0ABCDE12"));
    bool stopped = false;
    lookup.setStopCheck([&stopped] { return stopped; });
    // The stop is raised only once the request is on record, so it falls into the wait for the
    // reply and not before the request is sent.
    fx.clock.onProcessEvents([this, &stopped] {
        if (!fx.site.urls.isEmpty())
            stopped = true;
    });
    start("SQL");

    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(QStringLiteral("#ABCDE12")));

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.unanswered, 0);
    EXPECT_EQ(fx.site.urls, QStringList{kService + QStringLiteral("0ABCDE12")});
    EXPECT_TRUE(records().empty());
}

TEST_F(Lookup, ReplyLinesAboutTheRemoteBecomeRecords)
{
    fx.session.retryRemotePrefixes = false;
    // Blank lines and blanks at the start are passed over. 0abcde12 and #ABCDE12 both count as the
    // remote asked about, in spite of case, the '#' and the missing zero, while 0FFFFF00 and the
    // line without a remote are dropped. A sixth field is ignored.
    fx.site.replies.insert(kService + QStringLiteral("0ABCDE12"),
                           QStringLiteral("  x\t0ABCDE12\tAnn\tLee\tal01\r\n\r\n   \n"
                                          "x\t0abcde12\t\"Bo\"\tKim\tbk02\textra\n"
                                          "x\t0FFFFF00\tCy\tDoe\tcd03\n"
                                          "x\n"
                                          "x\t#ABCDE12 \n"));
    start("SQL");
    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(QStringLiteral("#ABCDE12")));

    // The remote is kept as the line wrote it, apart from outer blanks, and double quotes around a
    // name turn into single ones. Missing fields stay empty.
    EXPECT_EQ(records(), (std::vector<WebRegistrationRecord>{kAnn,
                                                             {QStringLiteral("bk02"), QStringLiteral("0abcde12"),
                                                              QStringLiteral("'Bo'"), QStringLiteral("Kim")},
                                                             {{}, QStringLiteral("#ABCDE12"), {}, {}}}));
    EXPECT_EQ(outcome.matchedCount, 1);
    // Three records came, but only al01 is on the roster, so one entry is listed.
    EXPECT_EQ(lookup.webRegistrationEntries(), QStringList{QStringLiteral("Lee,Ann (al01)")});
}

TEST_F(Lookup, FlatListIsFetchedOncePerSyncAndFilteredPerRemote)
{
    const QString url = QStringLiteral("https://registration.example.org/WebReg/SCH01");
    // Three of the four lines are about 0ABCDE12, written with quotes, in lower case or with a
    // '#'. Unlike the per-remote replies, the records hold the remote in its padded, capital form,
    // and the quotes are gone. The short line still gives a record, with an empty ID and first
    // name.
    fx.site.replies.insert(url, QStringLiteral("\"ABCDE12\",\"Lee\",\"Ann\",\"al01\"\r\n"
                                               "FFFFFF00,Kim,Bea,bk02\r\n"
                                               "0abcde12,Doe,Cy,cd03,extra\r\n"
                                               "#ABCDE12,Short\r\n"));
    const int first = fx.studentRow(QStringLiteral("#ABCDE12"));
    const int second = fx.studentRow(QStringLiteral("#FFFFFF00"));
    start("SCH01");

    lookup.lookupWebRegistration(first);
    EXPECT_EQ(records(),
              (std::vector<WebRegistrationRecord>{
                  kAnn,
                  {QStringLiteral("cd03"), QStringLiteral("0ABCDE12"), QStringLiteral("Cy"), QStringLiteral("Doe")},
                  {{}, QStringLiteral("0ABCDE12"), {}, QStringLiteral("Short")}}));
    // The second remote is found in the list that the first look-up fetched, so no request is
    // needed.
    const LookupOutcome again = lookup.lookupWebRegistration(second);
    EXPECT_EQ(again.requests, 0);
    EXPECT_EQ(records(), (std::vector<WebRegistrationRecord>{{QStringLiteral("bk02"), QStringLiteral("FFFFFF00"),
                                                              QStringLiteral("Bea"), QStringLiteral("Kim")}}));
    EXPECT_EQ(fx.site.urls, QStringList{url});

    // A new sync drops the kept list, and the same address is fetched again. The look-up count
    // runs on across syncs: two from the first and one from this one make 3, until
    // resetLookupCount.
    start("SCH01");
    lookup.lookupWebRegistration(second);
    EXPECT_EQ(fx.site.urls, (QStringList{url, url}));
    EXPECT_EQ(lookup.lookupCount(), 3);
    lookup.resetLookupCount();
    EXPECT_EQ(lookup.lookupCount(), 0);
}

// One way for the flat list to be unusable. The rows for the local file set reply to an empty text
// only so that nothing is expected to be unanswered.
struct FlatFailureRow {
    const char* name;
    const char* webcode;
    std::optional<const char*> reply; // nullopt: the request fails
    std::optional<const char*> localFile; // nullopt: no Resources/WebReg.dat
    bool blankHost;
    const char* message; // "" for none
    int requests;
};

class FlatFailures : public Lookup, public ::testing::WithParamInterface<FlatFailureRow> { };

TEST_P(FlatFailures, OneMessagePerSyncAndNoRecords)
{
    const FlatFailureRow& row = GetParam();
    const QString url = QStringLiteral("https://registration.example.org/WebReg/SCH01");
    if (row.reply)
        fx.site.replies.insert(url, q(*row.reply));
    else
        fx.site.failing.append(url);
    if (row.localFile)
        fx.write(QStringLiteral("Resources/WebReg.dat"), *row.localFile);
    if (row.blankHost)
        fx.sync.registrationServiceHost.clear();
    start(row.webcode);

    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(QStringLiteral("#ABCDE12")));
    EXPECT_TRUE(records().empty());
    // Later look-ups of the sync search what came, without a request or a message.
    const LookupOutcome again = lookup.lookupWebRegistration(fx.studentRow(QStringLiteral("#ABCDE12")));

    // Counted after both look-ups, so a failed download is not tried again within the sync.
    EXPECT_EQ(fx.site.urls.size(), row.requests);
    // Only a request without any reply counts as unanswered. ObjectNotFound and ShortList did get
    // a reply, though not a usable one, and so expect 0.
    EXPECT_EQ(outcome.unanswered, row.reply ? 0 : row.requests);
    EXPECT_EQ(again.requests, 0);
    EXPECT_EQ(outcome.siteNotSetUp, row.blankHost);
    EXPECT_EQ(again.siteNotSetUp, row.blankHost);
    const QList<platform::MessageRequest> expected =
        *row.message ? QList<platform::MessageRequest>{{q(row.message), QStringLiteral("Markolin"),
                                                        platform::MsgButtons::Ok, platform::MsgIcon::None}}
                     : QList<platform::MessageRequest>{};
    // The list covers both look-ups, so the second must not repeat the message.
    EXPECT_EQ(fx.boxes.shown(), expected);
}

// An "Object not found!" page puts the blame on the school code, even though this one also holds a
// line for ABCDE12. A list that is too short, such as "ABCDE12,x", gets the same message as no
// answer. A short local file and a missing one share a message too. With no service host there is
// no box, only the siteNotSetUp flag.
INSTANTIATE_TEST_SUITE_P(
    Table, FlatFailures,
    ::testing::Values(FlatFailureRow{"ObjectNotFound", "SCH01", "<h1>Object not found!</h1> ABCDE12,Lee,Ann,al01",
                                     std::nullopt, false, "Error: unable to download registrations. Check school code.",
                                     1},
                      FlatFailureRow{"ShortList", "SCH01", "ABCDE12,x", std::nullopt, false,
                                     "Error: unable to download registrations. Check internet connection.", 1},
                      FlatFailureRow{"NoAnswer", "SCH01", std::nullopt, std::nullopt, false,
                                     "Error: unable to download registrations. Check internet connection.", 1},
                      FlatFailureRow{"ShortLocalFile", "local", "", "ABCDE12", false,
                                     "Error unable to open local data file WebReg.dat.", 0},
                      FlatFailureRow{"NoLocalFile", "LOCAL", "", std::nullopt, false,
                                     "Error unable to open local data file WebReg.dat.", 0},
                      FlatFailureRow{"SiteNotSetUp", "SCH01", "", std::nullopt, true, "", 0}),
    [](const ::testing::TestParamInfo<FlatFailureRow>& row) { return std::string(row.param.name); });

TEST_F(Lookup, NoBuiltInRequestWhileTheSiteIsNotSetUp)
{
    fx.sync.registrationServiceHost.clear();
    // SQL without an address relies on the built-in one, which needs the service host cleared
    // above.
    start("SQL");
    const LookupOutcome outcome = lookup.lookupWebRegistration(fx.studentRow(QStringLiteral("#ABCDE12")));

    EXPECT_TRUE(outcome.siteNotSetUp);
    EXPECT_EQ(outcome.requests, 0);
    EXPECT_TRUE(fx.site.urls.isEmpty());
    EXPECT_TRUE(fx.boxes.shown().isEmpty());
}

TEST_F(Lookup, AcceptBindsTheRosterEntryToTheRemoteThatWasAsked)
{
    // The fixture's al01 is entry 0, so the loop fills up to entry 3999 and the next student lands
    // at 4000. That index is accepted below, while 4001 and -1 are refused.
    while (fx.roster.rosterCount() < 4000)
        fx.rosterStudent(QStringLiteral("s") + QString::number(fx.roster.rosterCount()), QStringLiteral("F"),
                         QStringLiteral("L"));
    const int last = fx.rosterStudent(QStringLiteral("last"), QStringLiteral("Lou"), QStringLiteral("Last"));
    ASSERT_EQ(last, 4000);
    // The reply writes the remote as abcde12, yet the row and the new pair must hold the padded
    // 0ABCDE12 that was asked.
    fx.site.replies.insert(kService + QStringLiteral("0ABCDE12"), QStringLiteral("x\tabcde12\tLou\tLast\tlast"));
    start("SQL");
    const int row = fx.studentRow(QStringLiteral("#ABCDE12"));
    lookup.lookupWebRegistration(row);
    ASSERT_EQ(records().size(), 1u);

    // The refused calls come first, so that the single pair in newPairs at the end also shows they
    // bound nothing.
    EXPECT_EQ(lookup.acceptWebRegistration(4001, row).outcome, BindOutcome::InvalidRemote);
    EXPECT_EQ(lookup.acceptWebRegistration(-1, row).outcome, BindOutcome::InvalidRemote);
    EXPECT_TRUE(lookup.acceptWebRegistration(last, row).bound());
    EXPECT_EQ(fx.data.row(row).id, QStringLiteral("last"));
    EXPECT_EQ(fx.data.row(row).remote, QStringLiteral("0ABCDE12"));
    EXPECT_EQ(binder.newPairs(), (std::vector<RegistrationPair>{{QStringLiteral("last"), QStringLiteral("0ABCDE12")}}));
}

} // namespace
