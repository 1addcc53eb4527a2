// The vote ledger that the web link's runs for one host poll carry on from each other through.
#include "foundation/VoteLedger.h"

#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using foundation::VoteEntry;
using foundation::VoteLedger;
using foundation::VoteLedgerFile;
using foundation::VoteMark;

const QString kLedgerSession = QStringLiteral("S-17");
const QString kLedgerPoll = QStringLiteral("3");

const QList<VoteEntry> kLedgerVotes{{QStringLiteral("1A0001B1"), 1}, {QStringLiteral("1a0002b2"), 2},
                              {QStringLiteral("1A0003B3"), 3}, {QStringLiteral("1A0004B4"), 0}};

struct OrderRow {
    const char* name;
    QMap<QString, VoteMark> marks;
    QList<qsizetype> order;
};

class SendingOrder : public ::testing::TestWithParam<OrderRow> {};

TEST_P(SendingOrder, PutsTheVotesNotTakenFirstTheLongestWaitingFirst)
{
    const VoteLedger ledger{kLedgerSession, kLedgerPoll, GetParam().marks};
    EXPECT_EQ(ledger.sendingOrder(kLedgerVotes), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Ledgers, SendingOrder,
    ::testing::Values(
        OrderRow{"NothingSentYetGoesInTheListsOrder", {}, {0, 1, 2, 3}},
        // The first run answered the first two; the last two were left out.
        OrderRow{"WhatWasLeftOutComesFirst",
                 {{QStringLiteral("1A0001B1"), {1, 110, 100}}, {QStringLiteral("1A0002B2"), {2, 120, 100}}},
                 {2, 3, 0, 1}},
        // Sent and not answered: after the never-sent, before the taken.
        OrderRow{"WhatWasNotTakenComesBeforeWhatWas",
                 {{QStringLiteral("1A0001B1"), {1, 110, 100}},
                  {QStringLiteral("1A0002B2"), {-1, 0, 100}},
                  {QStringLiteral("1A0003B3"), {3, 130, 100}}},
                 {3, 1, 0, 2}},
        // The service took another answer of the remote than the one it holds now.
        OrderRow{"AChangedAnswerIsNotTaken",
                 {{QStringLiteral("1A0001B1"), {4, 510, 500}},
                  {QStringLiteral("1A0002B2"), {2, 120, 100}},
                  {QStringLiteral("1A0003B3"), {3, 130, 100}},
                  {QStringLiteral("1A0004B4"), {0, 140, 100}}},
                 {0, 1, 2, 3}},
        // Everything taken: the ones whose request is oldest go again first.
        OrderRow{"TakenVotesGoAgainInTurn",
                 {{QStringLiteral("1A0001B1"), {1, 410, 400}},
                  {QStringLiteral("1A0002B2"), {2, 310, 300}},
                  {QStringLiteral("1A0003B3"), {3, 510, 500}},
                  {QStringLiteral("1A0004B4"), {0, 210, 200}}},
                 {3, 1, 0, 2}}),
    rowName<OrderRow>);

TEST(VoteLedger, MarksAreKeptByTheRemoteWithoutLetterCase)
{
    VoteLedger ledger{kLedgerSession, kLedgerPoll, {}};
    ledger.markTried({QStringLiteral("1a0002b2"), 2}, 100);
    ledger.markTaken({QStringLiteral("1A0002B2"), 2}, 150);
    ledger.markTried({QStringLiteral("1A0002B2"), 2}, 90); // an earlier note does not take it back

    EXPECT_EQ(ledger.marks, (QMap<QString, VoteMark>{{QStringLiteral("1A0002B2"), {2, 150, 100}}}));
}

TEST(VoteLedger, MergeKeepsTheLaterOfEachMark)
{
    VoteLedger mine{kLedgerSession, kLedgerPoll,
                    {{QStringLiteral("1A0001B1"), {1, 200, 190}}, {QStringLiteral("1A0002B2"), {-1, 0, 300}}},
                    100};
    const VoteLedger other{kLedgerSession, kLedgerPoll,
                           {{QStringLiteral("1A0001B1"), {4, 250, 180}},
                            {QStringLiteral("1A0002B2"), {2, 150, 140}},
                            {QStringLiteral("1A0003B3"), {3, 400, 390}}},
                           170};
    mine.merge(other);
    // The later run is the newest, whichever wrote first.
    EXPECT_EQ(mine.newestRunAt, 170);

    EXPECT_EQ(mine.marks, (QMap<QString, VoteMark>{{QStringLiteral("1A0001B1"), {4, 250, 190}},
                                                   {QStringLiteral("1A0002B2"), {2, 150, 300}},
                                                   {QStringLiteral("1A0003B3"), {3, 400, 390}}}));

    // Another poll's ledger has nothing to say about this one.
    const VoteLedger before = mine;
    mine.merge(VoteLedger{kLedgerSession, QStringLiteral("4"), {{QStringLiteral("1A0004B4"), {1, 900, 900}}}});
    EXPECT_EQ(mine, before);
}

// A remote that only the other run marked comes whole, even a mark taken at the clock's start,
// which a fresh mark here would otherwise tie with and hide.
TEST(VoteLedger, MergeTakesARemoteNewHereWhole)
{
    VoteLedger mine{kLedgerSession, kLedgerPoll, {}};
    mine.merge(VoteLedger{kLedgerSession, kLedgerPoll, {{QStringLiteral("1A0001B1"), {3, 0, 50}}}});

    EXPECT_EQ(mine.marks, (QMap<QString, VoteMark>{{QStringLiteral("1A0001B1"), {3, 0, 50}}}));
}

TEST(VoteLedger, ReadsBackWhatItWrites)
{
    const VoteLedger ledger{kLedgerSession, kLedgerPoll,
                            {{QStringLiteral("1A0001B1"), {1, 1765900000123, 1765900000001}},
                             {QStringLiteral("186A15F"), {-1, 0, 1765900000002}}},
                            1765900000000};
    EXPECT_EQ(VoteLedger::fromText(ledger.toText()), ledger);
    EXPECT_EQ(VoteLedger::fromText(VoteLedger{kLedgerSession, kLedgerPoll, {}}.toText()), (VoteLedger{kLedgerSession, kLedgerPoll, {}}));
}

struct DamagedRow {
    const char* name;
    QByteArray text;
};

class DamagedLedger : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedLedger, IsNoLedger)
{
    EXPECT_EQ(VoteLedger::fromText(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedLedger,
    ::testing::Values(DamagedRow{"Empty", ""}, DamagedRow{"HeaderOnly", "wexlink votes 2\n"},
                      DamagedRow{"OtherHeader", "wexlink votes 3\nS 1 0\n"},
                      DamagedRow{"FormerHeader", "wexlink votes 1\nS 1\n"},
                      DamagedRow{"CutOff", "wexlink votes 2\nS 1 0\n1A0001B1 1 10"},
                      DamagedRow{"NoPoll", "wexlink votes 2\nS\n"},
                      DamagedRow{"NoRunBeginning", "wexlink votes 2\nS 1\n"},
                      DamagedRow{"NegativeRunBeginning", "wexlink votes 2\nS 1 -5\n"},
                      DamagedRow{"NoRemoteText", "wexlink votes 2\nS 1 0\n1A0001G1 1 10 10\n"},
                      DamagedRow{"LowerCaseRemote", "wexlink votes 2\nS 1 0\n1a0001b1 1 10 10\n"},
                      DamagedRow{"CodeAboveFive", "wexlink votes 2\nS 1 0\n1A0001B1 6 10 10\n"},
                      DamagedRow{"CodeBelowNone", "wexlink votes 2\nS 1 0\n1A0001B1 -2 10 10\n"},
                      DamagedRow{"NegativeTime", "wexlink votes 2\nS 1 0\n1A0001B1 1 -10 10\n"},
                      DamagedRow{"NotANumber", "wexlink votes 2\nS 1 0\n1A0001B1 1 1e3 10\n"},
                      DamagedRow{"LeadingZero", "wexlink votes 2\nS 1 0\n1A0001B1 01 10 10\n"},
                      DamagedRow{"TwoBlanks", "wexlink votes 2\nS 1 0\n1A0001B1  1 10 10\n"},
                      DamagedRow{"RemoteTwice", "wexlink votes 2\nS 1 0\n1A0001B1 1 10 10\n1A0001B1 2 20 20\n"}),
    rowName<DamagedRow>);

TEST(VoteLedgerFile, KeepsTheLedgerOfAPollBetweenRunsAndMergesRunsSideBySide)
{
    QTemporaryDir folder; // 0700, as the polling program's temporary folder
    ASSERT_TRUE(folder.isValid());
    const VoteLedgerFile file(folder.path(), kLedgerSession, kLedgerPoll);
    ASSERT_TRUE(file.isKept());
    EXPECT_EQ(file.load(), (VoteLedger{kLedgerSession, kLedgerPoll, {}}));

    VoteLedger first = file.load();
    VoteLedger second = file.load();
    first.markTaken(kLedgerVotes.at(0), 100);
    ASSERT_TRUE(file.save(first));
    second.markTried(kLedgerVotes.at(2), 120);
    ASSERT_TRUE(file.save(second));

    // The second run's write holds the first run's too.
    EXPECT_EQ(file.load().marks, (QMap<QString, VoteMark>{{QStringLiteral("1A0001B1"), {1, 100, 0}},
                                                          {QStringLiteral("1A0003B3"), {-1, 0, 120}}}));
    EXPECT_EQ(QFile(file.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The next poll's first run clears the ledger of the one before.
    const VoteLedgerFile next(folder.path(), kLedgerSession, QStringLiteral("4"));
    EXPECT_EQ(next.load(), (VoteLedger{kLedgerSession, QStringLiteral("4"), {}}));
    EXPECT_FALSE(QFile::exists(file.path()));
}

// The satellite reads an ended poll's ledger to send again only what the service has not taken:
// it must tell a ledger it could not read from one that shows nothing taken, and its reading
// leaves the web link's files as they are.
TEST(VoteLedgerFile, ReadsAPollsLedgerForTheSatelliteWithoutRemovingAny)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const VoteLedgerFile file(folder.path(), kLedgerSession, kLedgerPoll);
    EXPECT_EQ(file.read(), (VoteLedger{kLedgerSession, kLedgerPoll, {}}));

    VoteLedger ledger{kLedgerSession, kLedgerPoll, {}};
    ledger.markTaken(kLedgerVotes.at(0), 100);
    ledger.markTaken({kLedgerVotes.at(1).remoteId, kLedgerVotes.at(1).answerCode == 5 ? 4 : 5}, 110); // another answer
    ledger.markTried(kLedgerVotes.at(2), 120);
    ASSERT_TRUE(file.save(ledger));
    const VoteLedgerFile other(folder.path(), kLedgerSession, QStringLiteral("4"));
    VoteLedger otherLedger{kLedgerSession, QStringLiteral("4"), {}};
    ASSERT_TRUE(other.save(otherLedger));

    const std::optional<VoteLedger> read = file.read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->marks, ledger.marks);
    EXPECT_EQ(read->untaken(kLedgerVotes), kLedgerVotes.mid(1));
    EXPECT_TRUE(QFile::exists(other.path()));

    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
    EXPECT_FALSE(file.read().has_value());
}

TEST(VoteLedgerFile, KeepsNothingInAFolderOthersMayEnter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther));
    const VoteLedgerFile file(folder.path(), kLedgerSession, kLedgerPoll);
    EXPECT_FALSE(file.isKept());
    VoteLedger ledger = file.load();
    ledger.markTaken(kLedgerVotes.at(0), 100);
    EXPECT_FALSE(file.save(ledger));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    EXPECT_FALSE(VoteLedgerFile(QString(), kLedgerSession, kLedgerPoll).isKept());
}

} // namespace
