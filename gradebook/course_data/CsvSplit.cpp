#include "gradebook/course_data/CsvSplit.h"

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

} // namespace gradebook
