#include "foundation/RemoteId.h"

#include "foundation/Logs.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"

#include <limits>

namespace foundation {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

void reportBadId(Logs* logs, const QString& t)
{
    if (logs)
        logs->debugAbove(Logs::kErrors, QStringLiteral("Error bad remoteid ") + t + QString::number(t.size()));
}

} // namespace

// Written without a QString on the way: the receiver tick formats every vote's ID, and a web
// reply checks every remote's.
char* writeRemoteId(char* text, qint32 id, Logs* logs)
{
    const auto value = static_cast<quint32>(id);
    char digits[8];
    int count = 0;
    quint32 rest = value;
    do {
        digits[count++] = kHexDigits[rest & 0xF];
        rest >>= 4;
    } while (rest != 0);

    int length = 0;
    while (count > 0)
        text[length++] = digits[--count];

    unsigned check = 0;
    if (value <= 0xFFFFFF) {
        check = (value >> 16) ^ ((value >> 8) & 0xFF) ^ (value & 0xFF);
    } else {
        // Too wide for the three command bytes: the check stays 0, as the byte form does.
        reportBadId(logs, QString::fromLatin1(text, length));
    }
    text[length++] = kHexDigits[check >> 4];
    text[length++] = kHexDigits[check & 0xF];
    return text + length;
}

QString formatRemoteId(qint32 id, Logs* logs)
{
    char text[kRemoteTextRoom];
    const char* end = writeRemoteId(text, id, logs);
    return QString::fromLatin1(text, end - text);
}

std::optional<qint32> parseRemoteId(const QString& text)
{
    return parseRemoteId(QStringView(text));
}

std::optional<qint32> parseRemoteId(QStringView text)
{
    // The last two characters are the check digits, whatever they hold.
    const qsizetype digitEnd = text.size() - 2;
    qint64 value = 0;
    for (qsizetype i = 0; i < digitEnd; ++i) {
        const int digit = hexValue(text.at(i));
        if (digit < 0)
            continue;
        value = value * 16 + digit;
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return static_cast<qint32>(value);
}

void remoteIdToBytes(const QString& hexText, RemoteIdBytes& bytes, Logs* logs)
{
    QString t = trimBlanks(hexText);
    if (t.size() < 6)
        t.prepend(QString(6 - t.size(), u'0'));
    if (t.size() != 6) {
        reportBadId(logs, t);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        // A character that is no hexadecimal digit counts as 0.
        const int high = hexValue(t.at(2 * k));
        const int low = hexValue(t.at(2 * k + 1));
        bytes[k] = static_cast<quint8>((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low));
    }
}

bool isValidRemoteId(const QString& text, Logs* logs)
{
    return isValidRemoteId(QStringView(text), logs);
}

bool isValidRemoteId(QStringView text, Logs* logs)
{
    const std::optional<qint32> id = parseRemoteId(text);
    if (!id)
        return false;
    char form[kRemoteTextRoom];
    const auto length = static_cast<int>(writeRemoteId(form, *id, logs) - form);
    const QStringView trimmed = trimBlanks(text);
    // Upper case can turn one character into several outside ASCII: such a text is compared
    // the long way.
    for (const QChar c : trimmed) {
        if (c.unicode() >= 0x80)
            return sameName(trimmed.toString(), QString::fromLatin1(form, length));
    }
    if (trimmed.size() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        char16_t c = trimmed.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(form[i]))
            return false;
    }
    return true;
}

QString padRemoteId(const QString& text)
{
    if (text.size() >= 8)
        return text;
    return QString(8 - text.size(), u'0') + text;
}

int answerLetterToCode(const QString& text)
{
    return answerLetterToCode(QStringView(text));
}

int answerLetterToCode(QStringView text)
{
    const QStringView t = trimBlanks(text);
    if (t.size() != 1)
        return 0;
    const char16_t c = t.at(0).toUpper().unicode();
    return (c >= u'A' && c <= u'E') ? c - u'A' + 1 : 0;
}

} // namespace foundation
