#pragma once

// The byte-level pieces the floor benchmarks share: a file read whole, its lines split in place,
// and numbers read from their bytes. None of them builds a Qt string.

#include "foundation/PlainDecimal.h"

#include <QByteArrayView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace bytefloor {

// Each program holds its own copy, free for the compiler to fold into its one caller, as when
// the pieces were the program's own.
namespace {

// The whole file into `buffer` (its capacity kept from file to file); false when it cannot be
// read.
inline bool readWholeFile(const std::string& path, std::vector<char>& buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    buffer.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    buffer.resize(done);
    return true;
}

// The fields of one line as views into it. Double quotes toggle quoting and are dropped, the
// quoted text closed up in place. Returns the last field's index as the gradebook's splitter
// does (an empty last field is not counted; -1 for an empty line).
inline int splitQuotedLine(char* begin, char* end, std::vector<std::string_view>& fields)
{
    fields.clear();
    char* write = begin;
    char* fieldStart = begin;
    bool inQuotes = false;
    for (char* read = begin; read < end; ++read) {
        const char c = *read;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == ',' || c == '\n')) {
            fields.emplace_back(fieldStart, static_cast<size_t>(write - fieldStart));
            fieldStart = ++write;
        } else {
            *write++ = c;
        }
    }
    fields.emplace_back(fieldStart, static_cast<size_t>(write - fieldStart));
    int lastIndex = static_cast<int>(fields.size()) - 1;
    if (fields.back().empty())
        --lastIndex;
    return lastIndex;
}

// One bit for each byte among the next 64 (fewer at the end) that is a comma, LF, CR or
// double quote: the only bytes the split stops at. Fields are a few bytes long, so a loop that
// tested every byte would mispredict a branch at nearly every field.
inline std::uint64_t separatorMask(const char* p, size_t available)
{
#if defined(__SSE2__)
    if (available >= 64) {
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i quote = _mm_set1_epi8('"');
        std::uint64_t mask = 0;
        for (int block = 0; block < 4; ++block) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, lineFeed)),
                                              _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, quote)));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits))) << (16 * block);
        }
        return mask;
    }
#endif
    std::uint64_t mask = 0;
    const size_t count = std::min<size_t>(available, 64);
    for (size_t i = 0; i < count; ++i) {
        const char c = p[i];
        if (c == ',' || c == '\n' || c == '\r' || c == '"')
            mask |= std::uint64_t{1} << i;
    }
    return mask;
}

// Every line of the buffer split into its fields in place, as the gradebook's reader splits a
// log; onLine(fields, lastIndex) is called for each. A line ends at CR or at CR LF; a lone LF stays inside the line, where it separates
// fields as a comma does. A final line without an ending counts; an empty buffer has no line.
template <typename OnLine>
void splitLines(char* data, size_t size, std::vector<std::string_view>& fields, OnLine&& onLine)
{
    fields.clear();
    size_t lineStart = 0;
    size_t fieldStart = 0;
    size_t chunk = 0;
    const auto nextLine = [&](size_t lineEnd) {
        size_t next = lineEnd + 1;
        if (next < size && data[next] == '\n')
            ++next;
        lineStart = fieldStart = chunk = next;
        fields.clear();
    };
    while (chunk < size) {
        std::uint64_t mask = separatorMask(data + chunk, size - chunk);
        const size_t base = chunk;
        chunk = std::min(size, chunk + 64);
        while (mask != 0) {
            const size_t at = base + static_cast<size_t>(std::countr_zero(mask));
            mask &= mask - 1;
            const char c = data[at];
            if (c == ',' || c == '\n') {
                fields.emplace_back(data + fieldStart, at - fieldStart);
                fieldStart = at + 1;
                continue;
            }
            char* const lineEnd = c == '\r' ? data + at
                                             : static_cast<char*>(std::memchr(data + at, '\r', size - at));
            const size_t endIndex = lineEnd != nullptr ? static_cast<size_t>(lineEnd - data) : size;
            if (c == '"') {
                onLine(fields, splitQuotedLine(data + lineStart, data + endIndex, fields));
            } else {
                fields.emplace_back(data + fieldStart, at - fieldStart);
                int lastIndex = static_cast<int>(fields.size()) - 1;
                if (fields.back().empty())
                    --lastIndex;
                onLine(fields, lastIndex);
            }
            nextLine(endIndex);
            break;
        }
    }
    if (lineStart < size) {
        fields.emplace_back(data + fieldStart, size - fieldStart);
        int lastIndex = static_cast<int>(fields.size()) - 1;
        if (fields.back().empty())
            --lastIndex;
        onLine(fields, lastIndex);
    }
}

// One line's fields split in place, as the polling program's reader splits its log: quotes
// toggle quoting and are dropped, the quoted text closed up; only a comma outside quotes ends a
// field (the caller has found the line's end). Returns the last index (an empty last field
// is not counted). Fields are a few bytes long, so commas are found 16 bytes at a time through a
// bit mask rather than by a branch at every byte.
inline int splitLine(char* begin, char* end, std::vector<std::string_view>& fields)
{
    fields.clear();
    char* fieldStart = begin;
    char* p = begin;
    bool quoted = false;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16 && !quoted; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)) != 0) {
            quoted = true;
            break;
        }
        auto commas = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        while (commas != 0) {
            char* const at = p + std::countr_zero(commas);
            fields.emplace_back(fieldStart, static_cast<size_t>(at - fieldStart));
            fieldStart = at + 1;
            commas &= commas - 1;
        }
    }
#endif
    for (; p < end && !quoted; ++p) {
        if (*p == '"') {
            quoted = true;
        } else if (*p == ',') {
            fields.emplace_back(fieldStart, static_cast<size_t>(p - fieldStart));
            fieldStart = p + 1;
        }
    }
    if (quoted) {
        // The rest of the line, from the field the quote is in, closed up in place.
        char* write = fieldStart;
        bool inQuotes = false;
        for (char* read = fieldStart; read < end; ++read) {
            const char c = *read;
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == ',' && !inQuotes) {
                fields.emplace_back(fieldStart, static_cast<size_t>(write - fieldStart));
                fieldStart = ++write;
            } else {
                *write++ = c;
            }
        }
        end = write;
    }
    fields.emplace_back(fieldStart, static_cast<size_t>(end - fieldStart));
    int lastIndex = static_cast<int>(fields.size()) - 1;
    if (fields.back().empty())
        --lastIndex;
    return lastIndex;
}

// Spaces around a field, as the readers trim them.
inline std::string_view trimSpaces(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// The readers' own conversion of a plain decimal (see foundation/PlainDecimal.h): converting
// the numbers is the floor's work too.
inline bool plainDecimal(std::string_view trimmed, double& value)
{
    return foundation::plainDecimal(QByteArrayView(trimmed.data(), static_cast<qsizetype>(trimmed.size())), value);
}

} // namespace

} // namespace bytefloor
