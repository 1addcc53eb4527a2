#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace polling {

// Splits one line's bytes exactly as foundation::splitCsvLine splits its decoded text, without
// building a string: a double quote toggles quoting and is dropped; a comma outside quotes ends
// a field and trims it of blanks (the last field is not trimmed); the last slot collects any
// further fields joined by ":"; an empty last field is not counted. Windows-1252 decodes one
// byte to one character and no byte above 0x7F to a comma, a quote or a blank, so the fields
// are the decoded fields' bytes.
//
// A line without quotes that fits the slots is split in place: the fields are views into the
// line. Other lines are closed up into the splitter's own buffer.
class CsvByteSplitter {
public:
    // Fields 0..upper.
    explicit CsvByteSplitter(int upper);

    // Returns the last index: -1 for an empty line. The fields 0..last index hold until the next
    // split and while the line's bytes live.
    int split(QByteArrayView line);
    // A field of the last split, as splitCsvLine gives it; empty above its last index.
    [[nodiscard]] QByteArrayView field(int index) const
    {
        const QByteArrayView bytes = untrimmedField(index);
        return index < endedFields_ ? trimBlanks(bytes) : bytes;
    }
    // The same before its blanks are trimmed, for a reader that skips blanks around a value
    // itself (numbers, answer letters).
    [[nodiscard]] QByteArrayView untrimmedField(int index) const
    {
        return index <= lastIndex_ ? fields_[static_cast<std::size_t>(index)] : QByteArrayView();
    }
    [[nodiscard]] int upper() const { return upper_; }

    // The blanks the splitter trims: spaces only, as every reader of the course files trims a field.
    [[nodiscard]] static QByteArrayView trimBlanks(QByteArrayView bytes)
    {
        const char* begin = bytes.data();
        const char* end = begin + bytes.size();
        while (begin < end && *begin == ' ')
            ++begin;
        while (end > begin && end[-1] == ' ')
            --end;
        return QByteArrayView(begin, end - begin);
    }

private:
    // False when the line needs closing up (a quote, or more fields than slots).
    bool splitInPlace(QByteArrayView line);
    void splitClosedUp(QByteArrayView line);

    int upper_;
    int lastIndex_ = -1;
    int endedFields_ = 0; // fields ended by a comma, which are trimmed; the one after them is not
    std::vector<QByteArrayView> fields_;
    QByteArray closedUp_;
};

} // namespace polling
