/*
 * Converts texts and bytes for web traffic: Base64 both ways, percent encoding and a few HTML
 * entities. The text versions of the Base64 codecs wrap the byte versions and add the code page
 * conversion and the rule for blank texts. Decoding never reports bad input, so a caller that must
 * tell a broken reply from a good one has to ask isBase64Text() first.
 */
#include "foundation/Encodings.h"

#include "foundation/Ansi.h"

#include <array>

namespace foundation {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;

// Every byte outside the alphabet maps to 0, so stray characters decode as 'A' would.
constexpr std::array<quint8, 256> kReverse = [] {
    std::array<quint8, 256> table{};
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<quint8>(i);
    return table;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Also true for the empty text. Only the plain space counts, so a lone tab is encoded like other
// text.
bool isBlankOnly(const QString& text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

QString encodeBase64Bytes(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return {};
    const qsizetype chars = 4 * ((n + 2) / 3);
    // No break follows the last line, hence the 1 taken off when it is full: 57 bytes give 76
    // characters and no break, 58 bytes give 80 characters and one. The count must agree exactly
    // with the loop below, which fills a buffer of this size through a bare pointer.
    const qsizetype breaks = chars / kLineLength - (chars % kLineLength == 0 ? 1 : 0);

    QString out(chars + 2 * breaks, Qt::Uninitialized);
    QChar* dst = out.data();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    int lineCount = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype left = n - i;
        const unsigned b1 = src[i];
        // Missing bytes count as 0, so the last character before the padding gets zero bits: the
        // single byte "M" (77) gives 19 and 16, written "TQ==".
        const unsigned b2 = left > 1 ? src[i + 1] : 0;
        const unsigned b3 = left > 2 ? src[i + 2] : 0;
        *dst++ = QLatin1Char(kAlphabet[b1 >> 2]);
        *dst++ = QLatin1Char(kAlphabet[((b1 & 0x3) << 4) | (b2 >> 4)]);
        *dst++ = left > 1 ? QLatin1Char(kAlphabet[((b2 & 0xF) << 2) | (b3 >> 6)]) : QLatin1Char('=');
        *dst++ = left > 2 ? QLatin1Char(kAlphabet[b3 & 0x3F]) : QLatin1Char('=');
        i += 3;
        lineCount += 4;
        // The test on i keeps a break from following the final group, as the buffer has no room
        // for it.
        if (lineCount == kLineLength && i < n) {
            *dst++ = u'\r';
            *dst++ = u'\n';
            lineCount = 0;
        }
    }
    return out;
}

QString encodeBase64(const QString& text)
{
    if (isBlankOnly(text))
        return {};
    return encodeBase64Bytes(toAnsi(text));
}

QByteArray decodeBase64Bytes(const QString& text)
{
    // Pairs first, then padding: that order is what decides a text like CR "=" LF.
    QByteArray in = toAnsi(text);
    in.replace("\r\n", "");
    in.replace('=', "");

    const qsizetype n = in.size();
    // With the padding gone, the remainder alone tells how many bytes the last group holds: 2
    // characters give one byte, 3 give two.
    const qsizetype r = n % 4;
    QByteArray out;
    out.reserve(3 * (n / 4) + (r == 2 ? 1 : r == 3 ? 2 : 0));
    const auto* src = reinterpret_cast<const unsigned char*>(in.constData());
    auto value = [&](qsizetype k) -> unsigned { return kReverse[src[k]]; };

    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned c1 = value(i), c2 = value(i + 1), c3 = value(i + 2), c4 = value(i + 3);
        // Four 6-bit values make three bytes: "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110, which
        // is "Man".
        out.append(static_cast<char>((c1 << 2) | (c2 >> 4)));
        out.append(static_cast<char>(((c2 & 0xF) << 4) | (c3 >> 2)));
        out.append(static_cast<char>(((c3 & 0x3) << 6) | c4));
    }
    // A lone last character carries too few bits for a byte and is dropped.
    if (r >= 2) {
        // The loop has left i at the first character of the incomplete group.
        const unsigned c1 = value(i), c2 = value(i + 1);
        out.append(static_cast<char>((c1 << 2) | (c2 >> 4)));
        if (r == 3) {
            const unsigned c3 = value(i + 2);
            out.append(static_cast<char>(((c2 & 0xF) << 4) | (c3 >> 2)));
        }
    }
    return out;
}

qsizetype base64TextLength(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            break;
        --end;
    }
    return end;
}

bool isBase64Text(const QString& text)
{
    qsizetype count = 0;
    int padding = 0;
    const qsizetype end = base64TextLength(text);
    for (qsizetype i = 0; i < end; ++i) {
        // Line breaks are CR LF pairs, which the decoder skips.
        if (text.at(i) == u'\r' && i + 1 < end && text.at(i + 1) == u'\n') {
            ++i;
            continue;
        }
        const char16_t u = text.at(i).unicode();
        const bool alphabet = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                              u == u'+' || u == u'/';
        // Once a "=" has been seen, only more of them or line breaks may follow, so "QQ=A" is
        // refused.
        if (u == u'=')
            ++padding;
        else if (!alphabet || padding > 0)
            return false; // outside the alphabet, or after the padding
        ++count;
    }
    // The count includes padding but not line breaks: "QQ==" has 4 characters, 2 of them padding,
    // and passes, while "QQ" fails.
    return count > 0 && count % 4 == 0 && padding <= 2;
}

QString decodeBase64(const QString& text)
{
    // Without this, four blanks would decode as four zeros and give three NUL bytes.
    if (isBlankOnly(text))
        return {};
    return fromAnsi(decodeBase64Bytes(text));
}

QString urlEncode(const QString& text, bool spaceAsPlus)
{
    // toAnsi gives one byte per character (a character it cannot hold becomes '?').
    const QByteArray bytes = toAnsi(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a byte above 0x7F could be negative as a char and then index outside
        // the digit table: 0xE9 must give "%E9".
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out.append(QLatin1Char(ch));
        } else if (b == ' ') {
            out.append(spaceAsPlus ? QStringLiteral("+") : QStringLiteral("%20"));
        } else {
            const QChar escaped[] = {u'%', QLatin1Char(kHexDigits[b >> 4]), QLatin1Char(kHexDigits[b & 0xF])};
            out.append(escaped, 3);
        }
    }
    return out;
}

QString decodeHtmlEntities(const QString& text)
{
    // QString::replace resumes after what it inserted, so each entity is decoded once per
    // pass; only the later passes see the earlier ones' output.
    QString out = text;
    // Being first, this pass can create entities for the later ones but not for itself:
    // "&amp;amp;lt;" becomes "&amp;lt;" and stays so.
    out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    return out;
}

} // namespace foundation
