#pragma once

#include "foundation/Text.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

namespace foundation {

// Student IDs by compare key -> the number of the first entry that gave the key. An
// open-addressed table (linear probing, at most half full) sized once per roster: a roster of
// thousands of students is indexed without an allocation per student, and a reader that reads
// again reuses the buffers. An ID that is its own key (trimmed, upper case) is shared, not
// copied.
class RosterKeyIndex {
public:
    // Empties the index and makes room for `expected` keys without a resize.
    void reset(size_t expected)
    {
        size_t buckets = 16;
        while (buckets < 2 * expected)
            buckets *= 2;
        keys_.clear();
        hashes_.clear();
        entries_.clear();
        keys_.reserve(expected);
        hashes_.reserve(expected);
        entries_.reserve(expected);
        buckets_.assign(buckets, -1);
    }

    // The entry that first gave the ID's key; -1 (and `entry` is kept for the key) when the
    // key is new. A blank ID is a key like any other.
    int insert(const QString& studentId, int entry)
    {
        const QStringView key = compareKeyView(studentId, buffer_, fallback_);
        return insert(studentId, key, TextKeyHash{}(key), entry);
    }
    // As above, with the ID's compare key and its hash worked out by the caller.
    int insert(const QString& studentId, QStringView key, size_t hash, int entry)
    {
        if (2 * (keys_.size() + 1) > buckets_.size())
            grow();
        const size_t pos = probe(key, hash);
        if (buckets_[pos] >= 0)
            return entries_[size_t(buckets_[pos])];
        buckets_[pos] = int(keys_.size());
        keys_.push_back(key == QStringView(studentId) ? studentId : key.toString());
        hashes_.push_back(hash);
        entries_.push_back(entry);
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
        return at < 0 ? -1 : entries_[size_t(at)];
    }

    [[nodiscard]] size_t size() const { return keys_.size(); }

private:
    [[nodiscard]] size_t probe(QStringView key, size_t hash) const
    {
        const size_t mask = buckets_.size() - 1;
        size_t pos = hash & mask;
        while (buckets_[pos] >= 0 &&
               !(hashes_[size_t(buckets_[pos])] == hash && QStringView(keys_[size_t(buckets_[pos])]) == key))
            pos = (pos + 1) & mask;
        return pos;
    }

    void grow()
    {
        const size_t buckets = buckets_.empty() ? 16 : 2 * buckets_.size();
        buckets_.assign(buckets, -1);
        for (size_t k = 0; k < keys_.size(); ++k) {
            size_t pos = hashes_[k] & (buckets - 1);
            while (buckets_[pos] >= 0)
                pos = (pos + 1) & (buckets - 1);
            buckets_[pos] = int(k);
        }
    }

    std::vector<QString> keys_;
    std::vector<size_t> hashes_;
    std::vector<int> entries_;
    std::vector<int> buckets_;
    QVarLengthArray<char16_t, 64> buffer_;
    QString fallback_;
};

} // namespace foundation
