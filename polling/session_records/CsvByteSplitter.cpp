#include "polling/session_records/CsvByteSplitter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>

namespace polling {

CsvByteSplitter::CsvByteSplitter(int upper)
    : upper_(upper < 0 ? 0 : upper), fields_(static_cast<std::size_t>(upper_) + 1)
{
}

int CsvByteSplitter::split(QByteArrayView line)
{
    if (!splitInPlace(line))
        splitClosedUp(line);
    return lastIndex_;
}

bool CsvByteSplitter::splitInPlace(QByteArrayView line)
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const char* fieldStart = begin;
    int index = 0;
    // Ends the field at `comma`; false when the slots are full.
    const auto endField = [&](const char* comma) {
        if (index >= upper_)
            return false;
        fields_[static_cast<std::size_t>(index++)] = QByteArrayView(fieldStart, comma - fieldStart);
        fieldStart = comma + 1;
        return true;
    };
    const char* p = begin;
#if defined(__SSE2__)
    // Fields are a few bytes long: a bit mask of the commas and quotes of 16 bytes at a time
    // spares a mispredicted branch at nearly every field.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)) != 0)
            return false;
        auto commas = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        while (commas != 0) {
            if (!endField(p + std::countr_zero(commas)))
                return false;
            commas &= commas - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == '"')
            return false;
        if (*p == ',' && !endField(p))
            return false;
    }
    fields_[static_cast<std::size_t>(index)] = QByteArrayView(fieldStart, end - fieldStart);
    endedFields_ = index;
    lastIndex_ = fieldStart == end ? index - 1 : index;
    return true;
}

void CsvByteSplitter::splitClosedUp(QByteArrayView line)
{
    // The closed-up line is never longer than the line: quotes are dropped and a comma beyond
    // the slots becomes one ':'. A field's blanks are trimmed when it is asked for.
    closedUp_.resize(line.size());
    char* const out = closedUp_.data();
    qsizetype written = 0;
    qsizetype fieldStart = 0;
    int index = 0;
    bool inQuotes = false;
    for (const char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ',' && !inQuotes) {
            if (index < upper_) {
                fields_[static_cast<std::size_t>(index++)] = QByteArrayView(out + fieldStart, written - fieldStart);
                fieldStart = written;
            } else {
                out[written++] = ':';
            }
        } else {
            out[written++] = c;
        }
    }
    fields_[static_cast<std::size_t>(index)] = QByteArrayView(out + fieldStart, written - fieldStart);
    endedFields_ = index;
    lastIndex_ = written == fieldStart ? index - 1 : index;
}

} // namespace polling
