#include "polling/courses/ClassRosterEdits.h"

#include "foundation/Text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace polling {

RosterOrder rosterOrderFor(const QString& displayMode)
{
    // The number the text begins with, read as the settings' number texts are: blanks, a sign,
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

// Every student's sort key, folded once and kept in one buffer, so that the sort compares
// plain code units and makes no string of its own per key.
class SortKeys {
public:
    explicit SortKeys(size_t count) { keys_.reserve(count); }

    // One key of three parts, each part either a name, whose blanks become "_" so that a
    // two-word name sorts as one word beside the others, as it always has, or a plain text.
    // Plain ASCII folds here; any other key goes through the full case folding.
    void add(size_t entry, const std::array<std::pair<QStringView, bool>, 3>& parts)
    {
        const size_t offset = buffer_.size();
        size_t length = parts.size() - 1;
        for (const auto& part : parts)
            length += size_t(part.first.size());
        buffer_.resize(offset + length);
        char16_t* out = buffer_.data() + offset;
        bool ascii = true;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (p > 0)
                *out++ = u' ';
            const bool name = parts[p].second;
            for (const QChar c : parts[p].first) {
                char16_t u = c.unicode();
                ascii = ascii && u < 0x80;
                if (name && u == u' ')
                    u = u'_';
                else if (u >= u'A' && u <= u'Z')
                    u = char16_t(u + 32);
                *out++ = u;
            }
        }
        if (!ascii) {
            // Gathered again unfolded, then folded whole.
            QString key;
            key.reserve(qsizetype(length));
            for (size_t p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    key.append(u' ');
                const qsizetype start = key.size();
                key.append(parts[p].first);
                if (parts[p].second)
                    std::replace(key.begin() + start, key.end(), QChar(u' '), QChar(u'_'));
            }
            const QString folded = key.toCaseFolded();
            buffer_.resize(offset);
            buffer_.insert(buffer_.end(), folded.utf16(), folded.utf16() + folded.size());
        }
        keys_.push_back({offset, buffer_.size() - offset, entry});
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
    std::vector<char16_t> buffer_;
};

} // namespace

void sortRoster(ClassRoster& roster, RosterOrder order)
{
    SortKeys keys(roster.entries.size());
    for (size_t i = 0; i < roster.entries.size(); ++i) {
        ClassRosterRecord& entry = roster.entries[i];
        const QStringView id = foundation::trimBlanks(entry.studentId);
        if (id.isEmpty()) {
            entry = {}; // not a student: emptied
            continue;
        }
        const std::pair<QStringView, bool> lastName{foundation::trimBlanks(entry.lastName), true};
        const std::pair<QStringView, bool> firstName{foundation::trimBlanks(entry.firstName), true};
        if (order == RosterOrder::ByName)
            keys.add(i, {lastName, firstName, std::pair{id, false}});
        else
            keys.add(i, {std::pair{id, false}, lastName, firstName});
    }
    const std::vector<size_t> entries = keys.sortedEntries();
    std::vector<ClassRosterRecord> sorted;
    sorted.reserve(entries.size());
    // Every student is taken out, leaving its entry empty.
    for (const size_t entry : entries)
        sorted.push_back(std::exchange(roster.entries[entry], ClassRosterRecord{}));
    size_t slot = 1;
    for (ClassRosterRecord& record : sorted) {
        if (slot >= roster.entries.size())
            break; // entry 0 is never filled by a reader, so only a hand-filled table gets here
        roster.entries[slot++] = std::move(record);
    }
}

} // namespace polling
