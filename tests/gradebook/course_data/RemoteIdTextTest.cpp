/*
 * Checks the helpers that clean up remote and student IDs. Those that return a new text share one
 * table-driven test, where a row names the function, its input and the expected result. The two
 * that edit their argument get a test of their own, because their result is seen in the caller's
 * variable.
 */
#include "gradebook/course_data/RemoteIdText.h"

#include "foundation/Text.h"

#include "tests/support/NamedRows.h"

#include <gtest/gtest.h>

using namespace gradebook;

namespace {

struct TextRow {
    const char* name;
    // A plain pointer lets one test body call functions from two namespaces, as long as each takes
    // one const QString& and returns a QString.
    QString (*function)(const QString&);
    QString input;
    QString expected;
};

class RemoteIdTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(RemoteIdTextTest, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().function(GetParam().input), GetParam().expected);
}

// Text made up only of hashes or zeros keeps its last character, so "000" gives "0". Padding fills
// up to eight: "1A#2B" drops its hash and becomes "00001A2B", while twelve characters stay whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, RemoteIdTextTest,
    ::testing::Values(
        TextRow{"HashKeepsLast", stripLeadingHash, QStringLiteral("##"), QStringLiteral("#")},
        TextRow{"HashStrip", stripLeadingHash, QStringLiteral("##1A#"), QStringLiteral("1A#")},
        TextRow{"ZerosKeepLast", stripLeadingZeros, QStringLiteral("000"), QStringLiteral("0")},
        TextRow{"Zeros", stripLeadingZeros, QStringLiteral("0012"), QStringLiteral("12")},
        TextRow{"ZerosEmpty", stripLeadingZeros, QString(), QString()},
        TextRow{"PadRemote", stripAndPadRemoteId, QStringLiteral("#1A2B3C"), QStringLiteral("001A2B3C")},
        TextRow{"PadWebVoter", stripAndPadRemoteId, QStringLiteral("#ABCDEF123456"), QStringLiteral("ABCDEF123456")},
        TextRow{"PadHashAnywhere", stripAndPadRemoteId, QStringLiteral("1A#2B"), QStringLiteral("00001A2B")},
        TextRow{"RemoteKey", remoteIdKey, QStringLiteral("  #001a2b3c "), QStringLiteral("1A2B3C")},
        TextRow{"StudentKey", foundation::compareKey, QStringLiteral(" s1001  "), QStringLiteral("S1001")}),
    [](const ::testing::TestParamInfo<TextRow>& rowInfo) { return std::string(rowInfo.param.name); });

TEST(RemoteIdText, InPlaceRemoversChangeTheCallersText)
{
    QString remote = QStringLiteral("##007");
    trimLeadingHash(remote);
    EXPECT_EQ(remote, QStringLiteral("007"));
    trimLeadingZeros(remote);
    EXPECT_EQ(remote, QStringLiteral("7"));
}

} // namespace
