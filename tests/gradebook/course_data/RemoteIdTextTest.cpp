#include "gradebook/course_data/RemoteIdText.h"

#include "foundation/Text.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

struct TextRow {
    const char* name;
    QString (*function)(const QString&);
    QString input;
    QString expected;
};

class RemoteIdTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(RemoteIdTextTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().function(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteIdTextTest,
    ::testing::Values(
        TextRow{"HashKeepsLast", StripLeadingHash, QStringLiteral("##"), QStringLiteral("#")},
        TextRow{"HashStrip", StripLeadingHash, QStringLiteral("##1A#"), QStringLiteral("1A#")},
        TextRow{"ZerosKeepLast", StripLeadingZeros, QStringLiteral("000"), QStringLiteral("0")},
        TextRow{"Zeros", StripLeadingZeros, QStringLiteral("0012"), QStringLiteral("12")},
        TextRow{"ZerosEmpty", StripLeadingZeros, QString(), QString()},
        TextRow{"PadRemote", StripAndPadRemoteID, QStringLiteral("#1A2B3C"), QStringLiteral("001A2B3C")},
        TextRow{"PadWebVoter", StripAndPadRemoteID, QStringLiteral("#ABCDEF123456"), QStringLiteral("ABCDEF123456")},
        TextRow{"PadHashAnywhere", StripAndPadRemoteID, QStringLiteral("1A#2B"), QStringLiteral("00001A2B")},
        TextRow{"RemoteKey", RemoteIdKey, QStringLiteral("  #001a2b3c "), QStringLiteral("1A2B3C")},
        TextRow{"StudentKey", foundation::CompareKey, QStringLiteral(" s1001  "), QStringLiteral("S1001")}),
    [](const ::testing::TestParamInfo<TextRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(RemoteIdText, InPlaceRemoversChangeTheCallersText)
{
    QString remote = QStringLiteral("##007");
    TrimLeadingHash(remote);
    EXPECT_EQ(remote, QStringLiteral("007"));
    TrimLeadingZeros(remote);
    EXPECT_EQ(remote, QStringLiteral("7"));
}

} // namespace
