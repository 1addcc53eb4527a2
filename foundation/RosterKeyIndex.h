#pragma once

#include "foundation/Text.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <string>
#include <vector>

namespace foundation {

// Student IDs by compare key -> the number of the first entry that gave the key. An
// open-addressed table (linear probing, at most half full) sized once per roster, the keys
// copied one after the other into one buffer: a roster of thousands of students is indexed
// without an allocation per student, and a reader that reads again reuses the buffers.
class RosterKeyIndex {
public:
    // Empties the index and makes room for `expected` keys without a resize.
    void reset(size_t expected)
    {
        size_t buckets = 16;
        while (buckets < 2 * expected)
            buckets *= 2;
        text_.clear();
        keys_.clear();
        keys_.reserve(expected);
        buckets_.assign(buckets, -1);
    }

    // The entry that first gave the ID's key; -1 (and `entry` is kept for the key) when the
    // key is new. A blank ID is a key like any other.
    int insert(const QString& studentId, int entry)
    {
        const QStringView key = compareKeyView(studentId, buffer_, fallback_);
        return insert(key, TextKeyHash{}(key), entry);
    }
    // As above, with the ID's compare key and its hash worked out by the caller.
    int insert(QStringView key, size_t hash, int entry)
    {
        if (2 * (keys_.size() + 1) > buckets_.size())
            grow();
        const size_t pos = probe(key, hash);
        if (buckets_[pos] >= 0)
            return keys_[size_t(buckets_[pos])].entry;
        buckets_[pos] = int(keys_.size());
        keys_.push_back({text_.size(), size_t(key.size()), hash, entry});
        text_.append(key.utf16(), size_t(key.size()));
        return -1;
    }

    // The entry that first gave the text's key; -1 when none did.
    [[nodiscard]] int find(QStringView text) const
    {
        QVarLengthArray<char16_t, 64> buffer;
        QString fallback;
        const QStringView key = compareKeyView(text, buffer, fallback);
        if (buckets_.empty())
            return -1;
        const int at = buckets_[probe(key, TextKeyHash{}(key))];
        return at < 0 ? -1 : keys_[size_t(at)].entry;
    }

    [[nodiscard]] size_t size() const { return keys_.size(); }

private:
    struct Key {
        size_t start = 0; // in text_
        size_t size = 0;
        size_t hash = 0;
        int entry = 0;
    };
    [[nodiscard]] QStringView keyText(const Key& key) const
    {
        return QStringView(text_.data() + key.start, qsizetype(key.size));
    }
    [[nodiscard]] size_t probe(QStringView key, size_t hash) const
    {
        const size_t mask = buckets_.size() - 1;
        size_t pos = hash & mask;
        while (buckets_[pos] >= 0 &&
               !(keys_[size_t(buckets_[pos])].hash == hash && keyText(keys_[size_t(buckets_[pos])]) == key))
            pos = (pos + 1) & mask;
        return pos;
    }

    void grow()
    {
        const size_t buckets = buckets_.empty() ? 16 : 2 * buckets_.size();
        buckets_.assign(buckets, -1);
        for (size_t k = 0; k < keys_.size(); ++k) {
            size_t pos = keys_[k].hash & (buckets - 1);
            while (buckets_[pos] >= 0)
                pos = (pos + 1) & (buckets - 1);
            buckets_[pos] = int(k);
        }
    }

    std::u16string text_;
    std::vector<Key> keys_;
    std::vector<int> buckets_;
    QVarLengthArray<char16_t, 64> buffer_;
    QString fallback_;
};

} // namespace foundation
