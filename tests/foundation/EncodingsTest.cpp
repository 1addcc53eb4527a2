/*
 * Checks the conversions between texts and their encoded forms: Base64 both ways, a test for whole
 * Base64 texts, URL escapes and HTML entities. The Base64 text functions and `urlEncode` work on
 * Windows-1252 bytes, so a character outside that code page turns into a question mark. Decoding
 * Base64 is lenient and gives bytes even for damaged input, whereas `isBase64Text` is strict and
 * tells whether a text is Base64 at all. The tests pair known vectors with round trips over every
 * byte value and many lengths.
 */
#include "foundation/Ansi.h"
#include "foundation/Encodings.h"

#include <QStringList>

#include <gtest/gtest.h>

using foundation::decodeBase64;
using foundation::decodeBase64Bytes;
using foundation::decodeHtmlEntities;
using foundation::encodeBase64;
using foundation::encodeBase64Bytes;
using foundation::fromAnsi;
using foundation::isBase64Text;
using foundation::urlEncode;

namespace {

struct Base64Vector {
    const char* name;
    const char* plain;
    const char* encoded;
};

// GoogleTest finds this by the row's type and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const Base64Vector& row, std::ostream* os) { *os << row.name; }

class Base64Vectors : public ::testing::TestWithParam<Base64Vector> {};

// Every Windows-1252 byte, control characters and the five unassigned ones included.
QString allAnsiCharacters()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return fromAnsi(bytes);
}

// A repeatable mix of bytes. As 37 is odd, the values pass through all 256 bytes before they
// repeat: 11, 48, 85 and so on, with 270 wrapping to 14 at `i` = 7.
QByteArray pattern(int length)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(static_cast<char>((i * 37 + 11) & 0xFF));
    return bytes;
}

} // namespace

TEST_P(Base64Vectors, EncodesAndDecodes)
{
    const Base64Vector& row = GetParam();
    // Built from a C string, so it ends at the first zero byte and a row cannot hold one.
    const QByteArray plain(row.plain);
    const QString encoded = QString::fromLatin1(row.encoded);
    EXPECT_EQ(encodeBase64Bytes(plain), encoded);
    // Reading the bytes as Latin-1 works only for rows without bytes from 0x80 to 0x9F, where
    // Windows-1252 has other characters.
    EXPECT_EQ(encodeBase64(QString::fromLatin1(plain)), encoded);
    EXPECT_EQ(decodeBase64Bytes(encoded), plain);
    EXPECT_EQ(decodeBase64(encoded), QString::fromLatin1(plain));
}

// `HighBits` reaches the end of the alphabet: FF FE FD splits into the six-bit values 63, 63, 59
// and 61, which are `/`, `/`, `7` and `9`.
INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base64Vectors,
    ::testing::Values(Base64Vector{"Empty", "", ""}, Base64Vector{"OneByte", "f", "Zg=="},
                      Base64Vector{"TwoBytes", "fo", "Zm8="}, Base64Vector{"ThreeBytes", "foo", "Zm9v"},
                      Base64Vector{"FourBytes", "foob", "Zm9vYg=="}, Base64Vector{"FiveBytes", "fooba", "Zm9vYmE="},
                      Base64Vector{"SixBytes", "foobar", "Zm9vYmFy"},
                      Base64Vector{"ServiceCall", "GetCourseList", "R2V0Q291cnNlTGlzdA=="},
                      Base64Vector{"HighBits", "\xFF\xFE\xFD", "//79"}),
    [](const ::testing::TestParamInfo<Base64Vector>& row) { return std::string(row.param.name); });

TEST(Base64, LinesBreakAfterSeventySixCharactersButNeverAtTheEnd)
{
    struct Row {
        int bytes;
        int breaks;
    };
    // A line of 76 characters holds 57 bytes, so the breaks number (bytes - 1) / 57, rounded down.
    // 57 bytes fill one line without a break, 58 need one, and 1000 give 999 / 57 = 17.
    const Row rows[] = {{1, 0}, {56, 0}, {57, 0}, {58, 1}, {114, 1}, {115, 2}, {171, 2}, {172, 3}, {1000, 17}};
    for (const Row& row : rows) {
        const QByteArray plain = pattern(row.bytes);
        const QString encoded = encodeBase64Bytes(plain);
        const QStringList lines = encoded.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), row.breaks + 1) << row.bytes;
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 76) << row.bytes;
        EXPECT_FALSE(lines.last().isEmpty()) << row.bytes;
        // Each group of three bytes, also a last partial one, takes four characters: 58 bytes make
        // 20 groups and 80 characters, 76 on the first line and 4 on the second.
        EXPECT_EQ(lines.join(QString()).size(), 4 * ((row.bytes + 2) / 3)) << row.bytes;
        // As many line feeds as CRLF pairs, so no line feed stands alone.
        EXPECT_EQ(encoded.count(u'\n'), row.breaks) << row.bytes;
        EXPECT_EQ(decodeBase64Bytes(encoded), plain) << row.bytes;
    }
}

TEST(Base64, FiftyEightBytesGiveOneFullLineAndFourCharacters)
{
    // The first 57 bytes fill the line; the last byte becomes two characters and two pads.
    const QString encoded = encodeBase64Bytes(pattern(58));
    EXPECT_EQ(encoded.size(), 76 + 2 + 4);
    EXPECT_EQ(encoded.mid(76, 2), QStringLiteral("\r\n"));
    EXPECT_TRUE(encoded.endsWith(QStringLiteral("==")));
}

TEST(Base64, DecodingIgnoresPaddingAndLineBreaksAnywhere)
{
    // Pads and line breaks are dropped before the characters are grouped, so they may stand even
    // within a group, as in `=Zm=9v=YmFy`.
    const char* texts[] = {"Zm9vYmFy", "Zm9vYmFy==", "Zm\r\n9vYm\r\nFy", "=Zm=9v=YmFy", "Zm9v\r\n\r\nYmFy\r\n", "==\r\nZm9vYmFy"};
    for (const char* text : texts)
        EXPECT_EQ(decodeBase64Bytes(QString::fromLatin1(text)), QByteArray("foobar")) << text;
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("Zg")), decodeBase64Bytes(QStringLiteral("Zg==")));
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("Zm8")), decodeBase64Bytes(QStringLiteral("Zm8=")));
    // A lone last character carries too few bits for a byte.
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("Zm9vY")), QByteArray("foo"));
}

TEST(Base64, CharactersOutsideTheAlphabetCountAsZeroAndKeepTheirPlace)
{
    // The lone LF takes a place in the second group: 0, 'Y', 'm', 'F' and the 'y' is left over.
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("Zm9v\nYmFy")), QByteArray("foo\x01\x89\x85"));
    // Four characters of value zero make 24 zero bits, hence three zero bytes.
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("!!!!")), QByteArray(3, '\0'));
    // `A` is the character with the value zero, so a blank decodes as if an `A` stood there.
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("Zm 9")), decodeBase64Bytes(QStringLiteral("ZmA9")));
    // Characters above 0xFF have to count as zero as well, not only those that fit in a byte.
    EXPECT_EQ(decodeBase64Bytes(QStringLiteral("\u00E9\u20AC\u03A9A")), QByteArray(3, '\0'));
}

TEST(Base64, BlankTextsGiveTheEmptyText)
{
    // Blank texts are a case of their own: by the rule that unknown characters count as zero, five
    // blanks would decode to three zero bytes instead of the empty text.
    for (const char* text : {"", " ", "     "}) {
        EXPECT_EQ(encodeBase64(QString::fromLatin1(text)), QString()) << '"' << text << '"';
        EXPECT_EQ(decodeBase64(QString::fromLatin1(text)), QString()) << '"' << text << '"';
    }
    EXPECT_EQ(encodeBase64Bytes(QByteArray()), QString());
}

TEST(Base64, BlanksAroundANonBlankTextAreEncoded)
{
    // The blank is encoded as the byte 0x20, so only texts made up wholly of blanks are emptied
    // and others are not trimmed.
    EXPECT_EQ(encodeBase64(QStringLiteral(" a")), QStringLiteral("IGE="));
    EXPECT_EQ(encodeBase64(QStringLiteral("a ")), QStringLiteral("YSA="));
    EXPECT_EQ(decodeBase64(QStringLiteral("IGE=")), QStringLiteral(" a"));
}

TEST(Base64, TextsTravelAsWindows1252Bytes)
{
    // One byte, E9, gives two characters and two pads; UTF-8 would need two bytes and give another
    // text.
    EXPECT_EQ(encodeBase64(QStringLiteral("\u00E9")), QStringLiteral("6Q=="));
    EXPECT_EQ(encodeBase64(QStringLiteral("\u20AC")), QStringLiteral("gA=="));
    EXPECT_EQ(decodeBase64(QStringLiteral("gA==")), QStringLiteral("\u20AC"));
    // A character the code page cannot hold travels as '?'.
    EXPECT_EQ(encodeBase64(QStringLiteral("\u03A9")), encodeBase64(QStringLiteral("?")));
}

TEST(Base64, EveryAnsiCharacterSurvivesTheRoundTripAtAnyLength)
{
    const QString all = allAnsiCharacters();
    QString text;
    for (int length = 1; length <= 400; ++length) {
        // The step 101 shares no factor with the 256 characters, so the text has met each of them
        // once it is 256 long, and the lengths cover all three remainders of a division by three.
        text.append(all.at((length * 101) % all.size()));
        // A blank text encodes to the empty text and could not come back.
        if (text.trimmed().isEmpty())
            continue;
        ASSERT_EQ(decodeBase64(encodeBase64(text)), text) << length;
    }
    EXPECT_EQ(decodeBase64(encodeBase64(all)), all);
    // 51200 characters, enough for hundreds of line breaks.
    const QString longText = all.repeated(200);
    const QString encoded = encodeBase64(longText);
    EXPECT_TRUE(encoded.contains(QStringLiteral("\r\n")));
    EXPECT_EQ(decodeBase64(encoded), longText);
}

struct WholeBase64Row {
    const char* name;
    const char* text;
    bool whole;
};

class WholeBase64 : public ::testing::TestWithParam<WholeBase64Row> {};

TEST_P(WholeBase64, IsTheAlphabetInGroupsOfFourWithItsPaddingAtTheEnd)
{
    EXPECT_EQ(isBase64Text(QString::fromLatin1(GetParam().text)), GetParam().whole);
}

// Blanks and line ends after the last group are ignored, but within the text only CRLF may
// separate lines. `QUJ` and a line feed fails because three characters remain, and
// `CutInsideAGroup` because it has 15. The empty text is refused, although `encodeBase64` gives
// just that for a blank text.
INSTANTIATE_TEST_SUITE_P(
    Rows, WholeBase64,
    ::testing::Values(WholeBase64Row{"Reply", "W1ZvdGVdDQpTdGF0dXM9VFJVRQ0K", true},
                      WholeBase64Row{"TwoPads", "QQ==", true}, WholeBase64Row{"OnePad", "QUI=", true},
                      WholeBase64Row{"LinesAndEnd", "QUJD\r\nREVG\r\n", true},
                      WholeBase64Row{"LoneLineFeed", "QUJD\nREVG", false},
                      // A server may end its body with a line end or blanks: they are no part of it.
                      WholeBase64Row{"TrailingLineFeed", "QUJD\n", true},
                      WholeBase64Row{"TrailingBlanksAndLines", "QUJD\r\n \t\n", true},
                      WholeBase64Row{"TrailingLineFeedInsideAGroup", "QUJ\n", false},
                      WholeBase64Row{"Empty", "", false}, WholeBase64Row{"LineBreaksOnly", "\r\n", false},
                      // Cut where a group ends it still reads as Base64: only its announced length tells.
                      WholeBase64Row{"CutWhereAGroupEnds", "W1ZvdGVdDQpTdGF0", true},
                      WholeBase64Row{"CutInsideAGroup", "W1ZvdGVdDQpTdGF", false},
                      WholeBase64Row{"ThreePads", "Q===", false}, WholeBase64Row{"PadInside", "QQ==QUJD", false},
                      WholeBase64Row{"Blank", "QUJD REVG", false},
                      WholeBase64Row{"HtmlPage", "<html><body>Error</body></html>", false},
                      WholeBase64Row{"PlainIni", "[Vote]\r\nStatus=TRUE\r\n", false},
                      WholeBase64Row{"UrlSafeAlphabet", "QU-_", false}),
    [](const ::testing::TestParamInfo<WholeBase64Row>& row) { return std::string(row.param.name); });

TEST(UrlEncode, EscapesAllButLettersAndDigits)
{
    struct Row {
        const char* name;
        QString text;
        bool spaceAsPlus;
        const char* encoded;
    };
    // `spaceAsPlus` changes the blank alone; a real plus becomes `%2B` either way, so the two stay
    // distinct. Other characters are escaped by their Windows-1252 byte, the euro sign as `%80`.
    // The last row takes two UTF-16 units for one character and must give a single `%3F`.
    const Row rows[] = {
        {"empty", QString(), false, ""},
        {"letters and digits", QStringLiteral("Physics101az"), false, "Physics101az"},
        {"line feed", QStringLiteral("\n"), false, "%0A"},
        {"low codes keep two digits", QStringLiteral("\t\r\x0F"), false, "%09%0D%0F"},
        {"hyphen and full stop", QStringLiteral("a-b.c"), false, "a%2Db%2Ec"},
        {"blank", QStringLiteral("New York"), false, "New%20York"},
        {"blank as plus", QStringLiteral("New York"), true, "New+York"},
        {"plus and percent", QStringLiteral("+%&="), true, "%2B%25%26%3D"},
        {"latin letter", QStringLiteral("Universit\u00E9"), false, "Universit%E9"},
        {"euro sign", QStringLiteral("\u20AC"), false, "%80"},
        {"outside the code page", QStringLiteral("\u03A9"), false, "%3F"},
        {"outside the 16-bit range", QStringLiteral("x\U0001F600y"), false, "x%3Fy"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(urlEncode(row.text, row.spaceAsPlus), QString::fromLatin1(row.encoded)) << row.name;
}

TEST(DecodeHtmlEntities, DecodesFourEntitiesInOrderWithoutRescanning)
{
    struct Row {
        const char* text;
        const char* decoded;
    };
    // `&amp;` is decoded before the other three: `&amp;lt;` first becomes `&lt;` and then `<`. Its
    // own result is not read again, so `&amp;amp;` stops at `&amp;`. Other entities, and one
    // without its semicolon, stay as they are.
    const Row rows[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"&QUOT;", "\""},
        {"&quot;x&Quot;", "\"x\""},
        {"a &amp; b", "a & b"},
        {"&AMP;", "&"},
        {"&lt;b&GT;", "<b>"},
        {"&amp;amp;", "&amp;"},
        {"&amp;amp;amp;", "&amp;amp;"},
        {"&amp;lt;", "<"},
        {"&amp;quot;", "\""},
        {"&amp;gt;", ">"},
        {"&nbsp;&#39;&apos;", "&nbsp;&#39;&apos;"},
        {"&lt", "&lt"},
        {"&&amp;", "&&"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(decodeHtmlEntities(QString::fromLatin1(row.text)), QString::fromLatin1(row.decoded)) << row.text;
}
