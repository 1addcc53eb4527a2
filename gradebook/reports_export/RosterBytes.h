#pragma once

// What the gradebook's roster readers share to read a file straight from its bytes: the
// separators, blanks and quotes they cut at are all plain ASCII, and a Windows-1252 byte is one
// character, so a line is cut before anything is decoded and only the texts kept become
// strings. The buffers are the caller's, kept from read to read.

#include "foundation/Ansi.h"
#include "foundation/Text.h"

#include <QFile>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>
#include <vector>

namespace gradebook::rosterbytes {

// The rest of the open file into `buffer` (its capacity kept); false when it cannot be read.
[[nodiscard]] inline bool readWholeFile(QFile& file, std::vector<char>& buffer)
{
    buffer.resize(size_t(std::max<qint64>(file.size() - file.pos(), 0)) + 1);
    size_t done = 0;
    qint64 got = 0;
    while ((got = file.read(buffer.data() + done, qint64(buffer.size() - done))) > 0) {
        done += size_t(got);
        if (done == buffer.size())
            buffer.resize(2 * done);
    }
    buffer.resize(done);
    return got == 0 && file.error() == QFileDevice::NoError;
}

// Spaces around a field, as trimBlanks takes them off.
[[nodiscard]] inline std::string_view trimBlanks(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// The bytes decoded into `out`, which has room for one character a byte, leaving out every
// `skipped` byte (none when it is NUL); returns the characters written. Only 0x80 to 0x9F are
// not their own character; the code page's own decoding takes those. Names are mostly plain
// text, which is widened in loops the compiler can vectorise.
// Whether any byte is one of 0x80 to 0x9F, the only ones that are not their own character.
[[nodiscard]] inline bool holdsHighBytes(std::string_view bytes)
{
    unsigned char high = 0;
    for (const char byte : bytes)
        high |= static_cast<unsigned char>(static_cast<unsigned char>(byte) - 0x80) < 0x20 ? 1 : 0;
    return high != 0;
}

// `plain`: the caller knows the bytes hold none of 0x80 to 0x9F (holdsHighBytes of a text they
// stand in).
inline qsizetype decodeInto(std::string_view bytes, QChar* out, char skipped = '\0', bool plain = false)
{
    const bool high = !plain && holdsHighBytes(bytes);
    auto* const begin = reinterpret_cast<char16_t*>(out);
    char16_t* to = begin;
    if (!high && skipped == '\0') {
        for (size_t i = 0; i < bytes.size(); ++i)
            begin[i] = static_cast<unsigned char>(bytes[i]);
        return qsizetype(bytes.size());
    }
    if (!high) {
        // Each byte is written, and a skipped one is written over by the next: no branch.
        for (const char byte : bytes) {
            *to = static_cast<unsigned char>(byte);
            to += byte != skipped ? 1 : 0;
        }
        return to - begin;
    }
    for (const char byte : bytes) {
        if (skipped != '\0' && byte == skipped)
            continue;
        const auto c = static_cast<unsigned char>(byte);
        *to++ = high && c >= 0x80 && c < 0xA0 ? foundation::fromAnsi(&byte, 1).at(0).unicode() : char16_t(c);
    }
    return to - begin;
}

[[nodiscard]] inline QString decode(std::string_view bytes, bool plain = false)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    (void)decodeInto(bytes, text.data(), '\0', plain);
    return text;
}

// The bytes decoded into `text`, in its own buffer when it has one: a reader that reads into
// the same strings again allocates nothing for them.
inline void decodeOver(QString& text, std::string_view bytes, bool plain = false)
{
    if (!text.isDetached()) {
        text = decode(bytes, plain);
        return;
    }
    text.resize(qsizetype(bytes.size()));
    (void)decodeInto(bytes, text.data(), '\0', plain);
}

// The compare key of an ID (foundation::compareKeyView; the ID given trimmed). Most IDs are
// their own key (plain ASCII, no lower-case letter): then nothing is written and the result is
// false. Otherwise the key is appended to `keys`: ASCII upper-cased byte by byte, anything else
// through the string's own upper case, whose length may differ.
[[nodiscard]] inline bool appendCompareKey(std::string_view trimmedId, std::u16string& keys)
{
    bool own = true;
    for (const char byte : trimmedId) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80 || (c >= 'a' && c <= 'z')) {
            own = false;
            break;
        }
    }
    if (own)
        return false;
    const size_t start = keys.size();
    for (const char byte : trimmedId) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            keys.resize(start);
            const QString upper = decode(trimmedId).toUpper();
            keys.append(reinterpret_cast<const char16_t*>(upper.utf16()), size_t(upper.size()));
            return true;
        }
        keys.push_back(c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : char16_t(c));
    }
    return true;
}

// `line` without its double quotes, in `scratch` (its capacity kept) when it had any.
[[nodiscard]] inline std::string_view withoutQuotes(std::string_view line, std::string& scratch)
{
    if (line.find('"') == std::string_view::npos)
        return line;
    scratch.resize(line.size());
    char* out = scratch.data();
    for (const char c : line) {
        *out = c;
        out += c != '"' ? 1 : 0;
    }
    scratch.resize(size_t(out - scratch.data()));
    return scratch;
}

} // namespace gradebook::rosterbytes
