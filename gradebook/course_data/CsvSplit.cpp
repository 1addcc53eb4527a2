#include "gradebook/course_data/CsvSplit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstring>

namespace gradebook {

int splitCsvLine(const QString& line, QStringList& fields, int upperBound)
{
    // Runs of ordinary characters are copied as slices rather than one character at a time:
    // a session log line of a thousand questions holds six thousand fields.
    int lastIndex = 0;
    if (fields.isEmpty())
        fields.append(QString());
    // resize(0) rather than clear(): a reused list keeps its fields' buffers.
    QString* current = &fields[0];
    current->resize(0);
    bool inQuotes = false;

    const QChar* data = line.constData();
    const qsizetype size = line.size();
    qsizetype runStart = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            current->append(data + runStart, end - runStart);
    };

    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'"') {
            flushRun(i);
            runStart = i + 1;
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == u',' || c == u'\n')) {
            flushRun(i);
            runStart = i + 1;
            if (upperBound < 0 || lastIndex < upperBound) {
                ++lastIndex;
                if (fields.size() <= lastIndex)
                    fields.append(QString());
                current = &fields[lastIndex];
                current->resize(0);
            } else {
                current->append(u':');
            }
        }
    }
    flushRun(size);

    if (current->isEmpty())
        --lastIndex;
    return lastIndex;
}

namespace {

// The last field is not counted when it is empty.
int lastIndexOf(const std::vector<QByteArrayView>& fields)
{
    const int lastIndex = static_cast<int>(fields.size()) - 1;
    return fields.back().isEmpty() ? lastIndex - 1 : lastIndex;
}

// A line with double quotes: copied once and closed up in place as the quotes drop out.
int splitQuotedBytes(QByteArrayView line, std::vector<QByteArrayView>& fields, QByteArray& scratch)
{
    scratch.resize(line.size());
    char* const out = scratch.data();
    qsizetype write = 0;
    qsizetype fieldStart = 0;
    bool inQuotes = false;
    for (const char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == ',' || c == '\n')) {
            fields.emplace_back(out + fieldStart, write - fieldStart);
            fieldStart = write;
        } else {
            out[write++] = c;
        }
    }
    fields.emplace_back(out + fieldStart, write - fieldStart);
    return lastIndexOf(fields);
}

} // namespace

int splitCsvBytes(QByteArrayView line, std::vector<QByteArrayView>& fields, QByteArray& scratch)
{
    fields.clear();
    const char* const data = line.data();
    const qsizetype size = line.size();
    if (size == 0) {
        fields.emplace_back();
        return -1;
    }
    if (std::memchr(data, '"', static_cast<size_t>(size)) != nullptr)
        return splitQuotedBytes(line, fields, scratch);

    // Fields are a few bytes long: finding the separators sixteen bytes at a time spares a
    // mispredicted branch at nearly every field.
    qsizetype fieldStart = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, lineFeed))));
        while (mask != 0) {
            const qsizetype at = i + std::countr_zero(mask);
            mask &= mask - 1;
            fields.emplace_back(data + fieldStart, at - fieldStart);
            fieldStart = at + 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == ',' || data[i] == '\n') {
            fields.emplace_back(data + fieldStart, i - fieldStart);
            fieldStart = i + 1;
        }
    }
    fields.emplace_back(data + fieldStart, size - fieldStart);
    return lastIndexOf(fields);
}

} // namespace gradebook
