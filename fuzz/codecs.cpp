// The codecs of files and web traffic: Windows-1252, Base64, URL encoding and HTML entities.
// Windows-1252 and Base64 are exact both ways; the URL encoding is checked against a plain
// percent-decoder; entity decoding only ever shortens a text.

#include "fuzz/FuzzSupport.h"

#include "foundation/Ansi.h"
#include "foundation/Encodings.h"

namespace {

QString utf16Of(const QByteArray& bytes)
{
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes an encoded text stands for; fails on anything urlEncode may not write.
QByteArray percentDecode(const QString& encoded, bool spaceAsPlus)
{
    const QByteArray in = encoded.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '%') {
            fuzz::check(i + 2 < in.size(), "a cut escape in urlEncode's output");
            const int high = hexDigit(in.at(i + 1));
            const int low = hexDigit(in.at(i + 2));
            fuzz::check(high >= 0 && low >= 0, "an escape that is not two upper-case hex digits");
            out.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+') {
            fuzz::check(spaceAsPlus, "a '+' where blanks are %20");
            out.append(' ');
        } else {
            fuzz::check((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'),
                        "urlEncode left a character unescaped that is no letter or digit");
            out.append(c);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0];
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    // Windows-1252: every byte maps to one character and back, the five unassigned ones too.
    const QString decoded = foundation::fromAnsi(bytes);
    fuzz::check(decoded.size() == bytes.size(), "fromAnsi changed the length");
    fuzz::checkEqual(bytes, foundation::toAnsi(decoded), "Windows-1252 round trip of bytes");

    // Any text: one byte per character, a surrogate pair one '?' (what the code page cannot
    // hold becomes '?'); a second round changes nothing more.
    const QString text = (mode & 1) ? utf16Of(bytes) : decoded;
    const QByteArray ansi = foundation::toAnsi(text);
    fuzz::check(ansi.size() <= text.size(), "toAnsi made more bytes than characters");
    fuzz::checkEqual(ansi, foundation::toAnsi(foundation::fromAnsi(ansi)), "toAnsi is not stable");

    // Base64 of bytes is exact; lines of 76 characters, CR LF between them, none at the end.
    const QString base64 = foundation::encodeBase64Bytes(bytes);
    fuzz::checkEqual(bytes, foundation::decodeBase64Bytes(base64), "Base64 round trip of bytes");
    fuzz::check(!base64.endsWith(u'\n') && !base64.endsWith(u'\r'), "Base64 ends with a line break");
    if (!base64.isEmpty()) {
        for (const QString& row : base64.split(QStringLiteral("\r\n")))
            fuzz::check(row.size() <= 76 && !row.isEmpty(), "a Base64 line longer than 76 or empty");
    }

    // Base64 of a text: the text as Windows-1252 comes back, except that a text of blanks
    // only (the empty text included) encodes and decodes to the empty text.
    const QString textBack = foundation::decodeBase64(foundation::encodeBase64(text));
    const bool blankOnly = text.count(u' ') == text.size();
    fuzz::checkEqual(blankOnly ? QString() : foundation::fromAnsi(ansi), textBack, "Base64 round trip of a text");

    // Decoding any text never fails, and what it gives encodes back to a text that decodes to it.
    const QByteArray anyDecoded = foundation::decodeBase64Bytes(text);
    fuzz::checkEqual(anyDecoded, foundation::decodeBase64Bytes(foundation::encodeBase64Bytes(anyDecoded)),
                     "Base64 decode of a re-encoded decode");

    // URL encoding: the Windows-1252 bytes come back through a percent-decoder.
    const bool spaceAsPlus = (mode & 2) != 0;
    fuzz::checkEqual(ansi, percentDecode(foundation::urlEncode(text, spaceAsPlus), spaceAsPlus),
                     "URL encoding round trip");

    // Entities: a text without '&' is left alone; decoding never lengthens a text.
    const QString unescaped = foundation::decodeHtmlEntities(text);
    fuzz::check(unescaped.size() <= text.size(), "entity decoding lengthened the text");
    if (!text.contains(u'&'))
        fuzz::checkEqual(text, unescaped, "entity decoding changed a text without '&'");
    return 0;
}
