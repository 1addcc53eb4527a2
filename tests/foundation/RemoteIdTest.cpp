/*
 * Checks remote ID texts: the ID in hex without leading zeros, then two check digits that are the
 * XOR of its three bytes. One table drives formatting, padding, parsing and validation from the
 * same row, and a sampled sweep recomputes the check digits through the byte conversion. Further
 * tables set lenient parsing against strict validation. The fixture at the end passes a log to the
 * same functions and reads the debug file back to see which IDs were reported.
 */
#include "foundation/Logs.h"
#include "foundation/RemoteId.h"

#include "tests/support/FakeClock.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using foundation::answerLetterToCode;
using foundation::formatRemoteId;
using foundation::isValidRemoteId;
using foundation::Logs;
using foundation::padRemoteId;
using foundation::parseRemoteId;
using foundation::RemoteIdBytes;
using foundation::remoteIdToBytes;

namespace {

struct WorkedValue {
    const char* name;
    qint32 id;
    const char* text;
    const char* padded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WorkedValue; without it a failing row is printed as raw bytes.
void PrintTo(const WorkedValue& row, std::ostream* os) { *os << row.name; }

class RemoteIdWorkedValues : public ::testing::TestWithParam<WorkedValue> {};

} // namespace

TEST_P(RemoteIdWorkedValues, FormatsParsesAndPads)
{
    const WorkedValue& row = GetParam();
    const QString text = formatRemoteId(row.id);
    EXPECT_EQ(text, QString::fromLatin1(row.text));
    EXPECT_EQ(padRemoteId(text), QString::fromLatin1(row.padded));
    EXPECT_EQ(parseRemoteId(text), std::optional<qint32>(row.id));
    EXPECT_TRUE(isValidRemoteId(text));
    EXPECT_TRUE(isValidRemoteId(text.toLower()));
}

// For 0x12AB34 the check is 12 ^ AB ^ 34 = 8D, hence "12AB348D". The check keeps its own leading
// zero, as in 0D for 0x1A2B3C, while the ID drops its zeros, so 1 becomes "101". An ID beyond 24
// bits gets 00. The row names end up in the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteIdWorkedValues,
    ::testing::Values(WorkedValue{"Zero", 0x000000, "000", "00000000"},
                      WorkedValue{"One", 0x000001, "101", "00000101"},
                      WorkedValue{"Fifteen", 0x00000F, "F0F", "00000F0F"},
                      WorkedValue{"Sixteen", 0x000010, "1010", "00001010"},
                      WorkedValue{"Abc", 0x000ABC, "ABCB6", "000ABCB6"},
                      WorkedValue{"SevenCharacters", 0x0A1B2C, "A1B2C3D", "0A1B2C3D"},
                      WorkedValue{"CheckBelowSixteen", 0x123456, "12345670", "12345670"},
                      WorkedValue{"Mixed", 0x12AB34, "12AB348D", "12AB348D"},
                      WorkedValue{"CheckWithLeadingZero", 0x1A2B3C, "1A2B3C0D", "1A2B3C0D"},
                      WorkedValue{"Largest", 0xFFFFFF, "FFFFFFFF", "FFFFFFFF"},
                      WorkedValue{"Beyond24Bits", 0x1000000, "100000000", "100000000"}),
    [](const ::testing::TestParamInfo<WorkedValue>& row) { return std::string(row.param.name); });

TEST(RemoteId, EveryTwentyFourBitIdSurvivesTheRoundTrip)
{
    RemoteIdBytes bytes{};
    // The step of 4093 samples the range instead of visiting all of it. Being odd, it varies the
    // lowest hex digit, and the mirrored probe makes the first pass cover both ends, 0 and
    // 0xFFFFFF.
    for (qint32 id = 0; id <= 0xFFFFFF; id += 4093) {
        for (const qint32 probe : {id, 0xFFFFFF - id}) {
            const QString text = formatRemoteId(probe);
            ASSERT_EQ(parseRemoteId(text), std::optional<qint32>(probe)) << text.toStdString();
            ASSERT_TRUE(isValidRemoteId(text)) << text.toStdString();
            remoteIdToBytes(text.left(text.size() - 2), bytes);
            const unsigned check = bytes[0] ^ bytes[1] ^ bytes[2];
            ASSERT_EQ(text.right(2).toUInt(nullptr, 16), check) << text.toStdString();
        }
    }
}

TEST(RemoteId, NegativeIdIsItsTwosComplementWithCheckDigitsZero)
{
    // Formatting a negative ID is one-way: parseRemoteId gives no ID for "FFFFFFFF00".
    EXPECT_EQ(formatRemoteId(-1), QStringLiteral("FFFFFFFF00"));
    EXPECT_EQ(formatRemoteId(std::numeric_limits<qint32>::min()), QStringLiteral("8000000000"));
    EXPECT_EQ(formatRemoteId(std::numeric_limits<qint32>::max()), QStringLiteral("7FFFFFFF00"));
}

TEST(RemoteId, ParseSkipsNonDigitsAndIgnoresTheLastTwoCharacters)
{
    struct Row {
        const char* text;
        qint32 id;
    };
    // The last two characters go first, whatever they are, and non-digits are skipped in the rest:
    // "G2AB348D" loses 8D, then G, and leaves 2AB34. A text of two characters or fewer has no
    // digits left and gives the ID 0, not an absent one. Leading zeros do not count towards the
    // size limit.
    const Row rows[] = {
        {"12AB348D", 0x12AB34},
        {"12ab348d", 0x12AB34},
        {"0012AB348D", 0x12AB34},
        {"G2AB348D", 0x2AB34},
        {"12-AB-348D", 0x12AB34},
        {" 12AB348D", 0x12AB34},
        {"12AB34ZZ", 0x12AB34},
        {"8D", 0},
        {"D", 0},
        {"", 0},
        {"7FFFFFFF00", std::numeric_limits<qint32>::max()},
        {"000000007FFFFFFF00", std::numeric_limits<qint32>::max()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(parseRemoteId(QString::fromLatin1(row.text)), std::optional<qint32>(row.id)) << row.text;
}

TEST(RemoteId, DigitPartBeyondThirtyOneBitsGivesNoId)
{
    // 0x80000000 is the first value past the largest qint32. The last text leaves nine digits,
    // 0x100000000, which would wrap to 0 in 32 bits.
    for (const char* text : {"80000000AB", "FFFFFFFF00", "FFFFFFFFFF00", "8000000000", "123456789ABCDEF000",
                             "1-0-0-0-0-0-0-0-0-00"}) {
        EXPECT_EQ(parseRemoteId(QString::fromLatin1(text)), std::nullopt) << text;
        EXPECT_FALSE(isValidRemoteId(QString::fromLatin1(text))) << text;
    }
}

TEST(RemoteId, ValidOnlyForTheExactTextOfAnId)
{
    struct Row {
        const char* text;
        bool valid;
    };
    // The text has to match what its parsed ID formats to, in either letter case. Padded forms
    // such as "0A1B2C3D" therefore fail, so validate before padding. A leading blank passes, but a
    // trailing one takes a check digit's place and makes the ID 12AB348. The last literal is split
    // because a hex escape would swallow the digits after it.
    const Row rows[] = {
        {"12AB348D", true},
        {"12ab348d", true},
        {"A1B2C3D", true},
        {"000", true},
        {" 12AB348D", true},
        {"1234567800", true}, // every ID beyond 24 bits has the check digits 00
        {"7FFFFFFF00", true},
        {"12AB3480", false},
        {"0012AB348D", false},
        {"0A1B2C3D", false},
        {"00000000", false},
        {"12-AB-348D", false},
        {"12AB348D ", false},
        {"1234567801", false},
        {"", false},
        {"8D", false},
        {"12AB348\xE9", false}, // outside ASCII: compared by its full upper case
        {"\xE9" "12AB348D", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isValidRemoteId(QString::fromLatin1(row.text)), row.valid) << '"' << row.text << '"';
}

TEST(RemoteId, PaddingFillsShortTextsAndNeverTrims)
{
    EXPECT_EQ(padRemoteId(QString()), QStringLiteral("00000000"));
    EXPECT_EQ(padRemoteId(QStringLiteral(" 101")), QStringLiteral("0000 101"));
    EXPECT_EQ(padRemoteId(QStringLiteral("123456789ABC")), QStringLiteral("123456789ABC"));
}

TEST(RemoteId, BytesAreBigEndianWithNonDigitsAsZero)
{
    struct Row {
        const char* hex;
        RemoteIdBytes bytes;
    };
    // Outer blanks are trimmed and the digits right-aligned to six places; a non-digit inside
    // keeps its place as 0, so "1G-B3Z" reads as 100B30.
    const Row rows[] = {
        {"12AB34", {0x12, 0xAB, 0x34}},
        {"12ab34", {0x12, 0xAB, 0x34}},
        {"ABC", {0x00, 0x0A, 0xBC}},
        {"  1  ", {0x00, 0x00, 0x01}},
        {"", {0x00, 0x00, 0x00}},
        {"1G-B3Z", {0x10, 0x0B, 0x30}},
    };
    for (const Row& row : rows) {
        // The nonzero start values show that all three bytes are written, even for an empty text.
        RemoteIdBytes bytes{0xEE, 0xEE, 0xEE};
        remoteIdToBytes(QString::fromLatin1(row.hex), bytes);
        EXPECT_EQ(bytes, row.bytes) << row.hex;
    }
}

TEST(RemoteId, AnswerLettersAToEGiveOneToFive)
{
    struct Row {
        const char* text;
        int code;
    };
    // "@" and "F" are the characters just outside A to E, where a slip in the range check would
    // show.
    const Row rows[] = {
        {"A", 1}, {"B", 2}, {"C", 3}, {"c", 3}, {"  C  ", 3}, {"D", 4}, {"e", 5},
        {"X", 0}, {"F", 0}, {"", 0}, {"AB", 0}, {"1", 0}, {"@", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(answerLetterToCode(QString::fromLatin1(row.text)), row.code) << '"' << row.text << '"';
}

namespace {

// Members are initialised in the order they are declared, which matters here: openCourse needs the
// folder of course, and logs takes both clock and openCourse.
struct RemoteIdDebugLog : ::testing::Test {
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    foundation::OpenCourse openCourse{course.folder()};
    Logs logs{clock, openCourse};

    void SetUp() override
    {
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
    }
    [[nodiscard]] QByteArray log() const { return course.read(QStringLiteral("SessionData/L2609140930.log")); }
};

} // namespace

TEST_F(RemoteIdDebugLog, IdBeyondTwentyFourBitsIsReportedAboveLevelZero)
{
    logs.setDiagnosticLevel(1);
    EXPECT_EQ(formatRemoteId(0x1000000, &logs), QStringLiteral("100000000"));
    // The final 7 is the length of the hex text "1000000", not a digit of the ID.
    EXPECT_EQ(log(), QByteArray("\"2026-09-14 09:30:00 , Error bad remoteid 10000007\"\r\n"));
}

TEST_F(RemoteIdDebugLog, NothingIsWrittenAtLevelZero)
{
    logs.setDiagnosticLevel(0);
    EXPECT_EQ(formatRemoteId(0x1000000, &logs), QStringLiteral("100000000"));
    RemoteIdBytes bytes{};
    remoteIdToBytes(QStringLiteral("1000000"), bytes, &logs);
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930.log")));
}

TEST_F(RemoteIdDebugLog, InRangeIdsWriteNothing)
{
    logs.setDiagnosticLevel(9);
    EXPECT_EQ(formatRemoteId(0xFFFFFF, &logs), QStringLiteral("FFFFFFFF"));
    EXPECT_TRUE(isValidRemoteId(QStringLiteral("12AB348D"), &logs));
    EXPECT_FALSE(course.exists(QStringLiteral("SessionData/L2609140930.log")));
}

TEST_F(RemoteIdDebugLog, TooLongHexTextLeavesTheBytesAndIsReported)
{
    logs.setDiagnosticLevel(5);
    RemoteIdBytes bytes{0x01, 0x02, 0x03};
    // Without its blanks the text still has seven digits, one more than three bytes can hold.
    remoteIdToBytes(QStringLiteral(" 1000000 "), bytes, &logs);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(bytes, (RemoteIdBytes{0x01, 0x02, 0x03}));
    (void)formatRemoteId(-1, &logs);
    (void)isValidRemoteId(QStringLiteral("1234567800"), &logs);
    // Each of the three calls leaves one record, in call order: the hex digits followed by their
    // count, so -1 shows as FFFFFFFF and 8.
    EXPECT_EQ(log(), QByteArray("\"2026-09-14 09:30:00 , Error bad remoteid 10000007\"\r\n"
                                "\"2026-09-14 09:30:00 , Error bad remoteid FFFFFFFF8\"\r\n"
                                "\"2026-09-14 09:30:00 , Error bad remoteid 123456788\"\r\n"));
}
