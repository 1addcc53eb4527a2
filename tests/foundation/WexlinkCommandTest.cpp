// The web link's one argument, read as a table: both forms and every way out of them.
#include "foundation/WexlinkCommand.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using foundation::VoteEntry;
using foundation::WexlinkCommand;

// Builds the command expected from "GetVotes_email||session_path". The poll and the votes keep
// their defaults, as this form carries neither.
WexlinkCommand getVotes(const QString& email, const QString& session, const QString& path)
{
    WexlinkCommand command;
    command.kind = WexlinkCommand::Kind::GetVotes;
    command.email = email;
    command.sessionId = session;
    // The path is all that follows the underscore after the session, so it may hold further
    // separators: "/tmp/my_dir|x/WC1.INI" comes back whole.
    command.replyPath = path;
    return command;
}

// Builds the command expected from "PutVotes_session_poll_list", where the list is made of id,code
// entries parted by bars. The email and the reply path keep their defaults.
WexlinkCommand putVotes(const QString& session, const QString& poll, QList<VoteEntry> votes)
{
    WexlinkCommand command;
    command.kind = WexlinkCommand::Kind::PutVotes;
    command.sessionId = session;
    command.pollIndex = poll;
    // The list is taken by value and moved on. Its order counts: "1A2B3C4D,2|186A15F,0" must give
    // the entry with code 2 first and the one with code 0 second.
    command.votes = std::move(votes);
    return command;
}

struct ParseRow {
    const char* name;
    QString argument;
    // An argument is taken whole or refused whole; one bad entry in a vote list leaves no partial
    // command.
    std::optional<WexlinkCommand> expected; // none: refused
};

class WexlinkCommandParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(WexlinkCommandParse, ReadsTheArgument)
{
    const ParseRow& row = GetParam();
    // Two optionals are equal when both are empty or when both hold equal commands, so this one
    // line checks accepted and refused rows alike.
    EXPECT_EQ(WexlinkCommand::parse(row.argument), row.expected);
}

// Stands in the rows where the path isn't the point, and has no underscore or bar of its own that
// could blur where the fields end.
const QString kPath = QStringLiteral("/tmp/zantavox-a1B2c3/WC1F3A.INI");

INSTANTIATE_TEST_SUITE_P(
    Rows, WexlinkCommandParse,
    ::testing::Values(
        // GetVotes_
        ParseRow{"GetVotes", QStringLiteral("GetVotes_prof.x@uni.edu||WS17_") + kPath,
                 getVotes(QStringLiteral("prof.x@uni.edu"), QStringLiteral("WS17"), kPath)},
        ParseRow{"GetVotesEmailWithUnderscore", QStringLiteral("GetVotes_ada_l@uni.edu||WS-17_") + kPath,
                 getVotes(QStringLiteral("ada_l@uni.edu"), QStringLiteral("WS-17"), kPath)},
        ParseRow{"GetVotesPathWithUnderscoreAndBar",
                 QStringLiteral("GetVotes_a@b||S1_/tmp/my_dir|x/WC1.INI"),
                 getVotes(QStringLiteral("a@b"), QStringLiteral("S1"), QStringLiteral("/tmp/my_dir|x/WC1.INI"))},
        ParseRow{"GetVotesPasswordGiven", QStringLiteral("GetVotes_a@b|secret|S1_") + kPath, std::nullopt},
        ParseRow{"GetVotesNoPasswordField", QStringLiteral("GetVotes_a@b|S1_") + kPath, std::nullopt},
        ParseRow{"GetVotesNoEmail", QStringLiteral("GetVotes_||S1_") + kPath, std::nullopt},
        ParseRow{"GetVotesBlankEmail", QStringLiteral("GetVotes_  ||S1_") + kPath, std::nullopt},
        ParseRow{"GetVotesNoSession", QStringLiteral("GetVotes_a@b||_") + kPath, std::nullopt},
        ParseRow{"GetVotesOddSession", QStringLiteral("GetVotes_a@b||S 1_") + kPath, std::nullopt},
        ParseRow{"GetVotesSessionWithQuote", QStringLiteral("GetVotes_a@b||S'1_") + kPath, std::nullopt},
        ParseRow{"GetVotesLongSession", QStringLiteral("GetVotes_a@b||") + QString(65, u'A') + u'_' + kPath,
                 std::nullopt},
        ParseRow{"GetVotesNoPath", QStringLiteral("GetVotes_a@b||S1_"), std::nullopt},
        ParseRow{"GetVotesNoPathSeparator", QStringLiteral("GetVotes_a@b||S1"), std::nullopt},
        // PutVotes_
        ParseRow{"PutVotes", QStringLiteral("PutVotes_WS17_3_1A2B3C4D,2|186A15F,0"),
                 putVotes(QStringLiteral("WS17"), QStringLiteral("3"),
                          {{QStringLiteral("1A2B3C4D"), 2}, {QStringLiteral("186A15F"), 0}})},
        ParseRow{"PutVotesOneLowerCaseEntry", QStringLiteral("PutVotes_S-1_p-2_abcdef12,5"),
                 putVotes(QStringLiteral("S-1"), QStringLiteral("p-2"), {{QStringLiteral("abcdef12"), 5}})},
        ParseRow{"PutVotesBlanksAroundEntries", QStringLiteral("PutVotes_S1_2_ 1A2B,1 | 3C4D,4 "),
                 putVotes(QStringLiteral("S1"), QStringLiteral("2"),
                          {{QStringLiteral("1A2B"), 1}, {QStringLiteral("3C4D"), 4}})},
        ParseRow{"PutVotesCodeSix", QStringLiteral("PutVotes_S1_2_1A2B,6"), std::nullopt},
        ParseRow{"PutVotesCodeMissing", QStringLiteral("PutVotes_S1_2_1A2B,"), std::nullopt},
        ParseRow{"PutVotesTwoDigitCode", QStringLiteral("PutVotes_S1_2_1A2B,11"), std::nullopt},
        ParseRow{"PutVotesNegativeCode", QStringLiteral("PutVotes_S1_2_1A2B,-1"), std::nullopt},
        ParseRow{"PutVotesNotHex", QStringLiteral("PutVotes_S1_2_1A2G,1"), std::nullopt},
        ParseRow{"PutVotesIdTooLong", QStringLiteral("PutVotes_S1_2_123456789AB,1"), std::nullopt},
        ParseRow{"PutVotesEmptyEntry", QStringLiteral("PutVotes_S1_2_1A2B,1||3C4D,2"), std::nullopt},
        ParseRow{"PutVotesShellText", QStringLiteral("PutVotes_S1_2_1A2B,1;rm -rf ~"), std::nullopt},
        ParseRow{"PutVotesEmptyList", QStringLiteral("PutVotes_S1_2_"), std::nullopt},
        ParseRow{"PutVotesBlankList", QStringLiteral("PutVotes_S1_2_  "), std::nullopt},
        ParseRow{"PutVotesNoList", QStringLiteral("PutVotes_S1_2"), std::nullopt},
        ParseRow{"PutVotesExtraPiece", QStringLiteral("PutVotes_S1_2_3_1A2B,1"), std::nullopt},
        ParseRow{"PutVotesOddSession", QStringLiteral("PutVotes_S/1_2_1A2B,1"), std::nullopt},
        ParseRow{"PutVotesEmptyPoll", QStringLiteral("PutVotes_S1__1A2B,1"), std::nullopt},
        // Neither
        ParseRow{"Empty", QString(), std::nullopt},
        ParseRow{"OtherCommand", QStringLiteral("DelVotes_S1_2_1A2B,1"), std::nullopt},
        ParseRow{"PrefixInOtherCase", QStringLiteral("getvotes_a@b||S1_") + kPath, std::nullopt},
        ParseRow{"PutVotesWithoutSeparator", QStringLiteral("PutVotesS1_2_1A2B,1"), std::nullopt}),
    [](const ::testing::TestParamInfo<ParseRow>& row) { return std::string(row.param.name); });

} // namespace
