#include "polling/courses/ClassRosterEdits.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace polling {

RosterOrder rosterOrderFor(const QString& displayMode)
{
    // The number the text begins with, as the original runtime's Val read it: blanks, a sign,
    // digits and a fraction; anything else ends it.
    qsizetype i = 0;
    while (i < displayMode.size() && displayMode.at(i) == u' ')
        ++i;
    QString number;
    if (i < displayMode.size() && (displayMode.at(i) == u'-' || displayMode.at(i) == u'+'))
        number.append(displayMode.at(i++));
    bool point = false;
    for (; i < displayMode.size(); ++i) {
        const QChar c = displayMode.at(i);
        if (c.isDigit() && c.unicode() < 128)
            number.append(c);
        else if (c == u'.' && !point) {
            point = true;
            number.append(c);
        } else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || value == 0.0 || value == 2.0)
        return RosterOrder::ByName;
    return RosterOrder::ById;
}

void clearRoster(ClassRoster& roster)
{
    for (ClassRosterRecord& entry : roster.entries) {
        entry.studentId.clear();
        entry.firstName.clear();
        entry.lastName.clear();
    }
}

void stripRosterQuotes(ClassRoster& roster)
{
    for (ClassRosterRecord& entry : roster.entries) {
        for (QString* field : {&entry.studentId, &entry.firstName, &entry.lastName}) {
            if (field->contains(u'"'))
                field->remove(u'"');
        }
    }
}

namespace {

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// Every student's sort key, folded once and kept in one buffer, so that the sort compares
// plain code units and makes no string of its own per key.
class SortKeys {
public:
    explicit SortKeys(size_t count)
    {
        keys_.reserve(count);
        buffer_.reserve(count * 24);
    }

    void startKey(size_t entry)
    {
        keys_.push_back({buffer_.size(), 0, entry});
        ascii_ = true;
    }
    // A name: its blanks become "_", so that a two-word name sorts as one word beside the
    // others, as it always has.
    void appendName(QStringView name)
    {
        for (const QChar c : trimmedBlanks(name))
            push(c == u' ' ? u'_' : c.unicode());
    }
    void appendText(QStringView text)
    {
        for (const QChar c : text)
            push(c.unicode());
    }
    void appendSeparator() { buffer_.push_back(u' '); }
    // Folds the key gathered since startKey. Plain ASCII folds here; any other text goes
    // through the full case folding.
    void finishKey()
    {
        Key& key = keys_.back();
        if (ascii_) {
            for (size_t i = key.offset; i < buffer_.size(); ++i) {
                const char16_t u = buffer_[i];
                if (u >= u'A' && u <= u'Z')
                    buffer_[i] = char16_t(u + 32);
            }
        } else {
            const QString folded =
                QString::fromUtf16(buffer_.data() + key.offset, qsizetype(buffer_.size() - key.offset))
                    .toCaseFolded();
            buffer_.resize(key.offset);
            buffer_.insert(buffer_.end(), folded.utf16(), folded.utf16() + folded.size());
        }
        key.length = buffer_.size() - key.offset;
    }
    // The entries in key order; equal keys keep their order.
    std::vector<size_t> sortedEntries()
    {
        const char16_t* base = buffer_.data();
        std::stable_sort(keys_.begin(), keys_.end(), [base](const Key& a, const Key& b) {
            return std::u16string_view(base + a.offset, a.length) < std::u16string_view(base + b.offset, b.length);
        });
        std::vector<size_t> entries;
        entries.reserve(keys_.size());
        for (const Key& key : keys_)
            entries.push_back(key.entry);
        return entries;
    }

private:
    struct Key {
        size_t offset;
        size_t length;
        size_t entry;
    };
    std::vector<Key> keys_;
    void push(char16_t unit)
    {
        ascii_ = ascii_ && unit < 0x80;
        buffer_.push_back(unit);
    }

    std::vector<char16_t> buffer_;
    bool ascii_ = true;
};

} // namespace

void sortRoster(ClassRoster& roster, RosterOrder order)
{
    SortKeys keys(roster.entries.size());
    for (size_t i = 0; i < roster.entries.size(); ++i) {
        const ClassRosterRecord& entry = roster.entries[i];
        const QStringView id = trimmedBlanks(entry.studentId);
        if (id.isEmpty())
            continue;
        keys.startKey(i);
        if (order == RosterOrder::ByName) {
            keys.appendName(entry.lastName);
            keys.appendSeparator();
            keys.appendName(entry.firstName);
            keys.appendSeparator();
            keys.appendText(id);
        } else {
            keys.appendText(id);
            keys.appendSeparator();
            keys.appendName(entry.lastName);
            keys.appendSeparator();
            keys.appendName(entry.firstName);
        }
        keys.finishKey();
    }
    const std::vector<size_t> entries = keys.sortedEntries();
    std::vector<ClassRosterRecord> sorted;
    sorted.reserve(entries.size());
    for (const size_t entry : entries)
        sorted.push_back(std::move(roster.entries[entry]));
    // What is left behind is either moved out or an entry without an ID, which is emptied.
    clearRoster(roster);
    size_t slot = 1;
    for (ClassRosterRecord& record : sorted) {
        if (slot >= roster.entries.size())
            break; // entry 0 is never filled by a reader, so only a hand-filled table gets here
        roster.entries[slot++] = std::move(record);
    }
}

} // namespace polling
