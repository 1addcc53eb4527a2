#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace gradebook {

// Positions found by the compare key of their text (trimmed, without letter case), without a
// key string built for plain ASCII text. A course load looks a voter's row up for every voter
// line of every log: a key string per look-up was most of that time. The index keeps no
// text; the owner hands the text of a recorded position to the look-ups that need it.
class TextKeyIndex {
public:
    // The first position recorded under the key of `text`, or -1.
    template <typename TextAt>
    [[nodiscard]] int find(QStringView text, const TextAt& textAt) const
    {
        return findHashed(keyHash(text), text, textAt);
    }

    // Records `position` under the key of `text` unless the key holds one already; returns
    // the position the key holds afterwards.
    template <typename TextAt>
    int insert(QStringView text, int position, const TextAt& textAt)
    {
        const std::size_t hash = keyHash(text);
        if (const int held = findHashed(hash, text, textAt); held >= 0)
            return held;
        if ((used_ + 1) * 2 > slots_.size())
            grow();
        place(Slot{hash, position});
        ++used_;
        return position;
    }

    void reserve(std::size_t count);

    // The hash of the text's compare key.
    [[nodiscard]] static std::size_t keyHash(QStringView text);
    // True when both texts have the same compare key.
    [[nodiscard]] static bool sameKey(QStringView a, QStringView b);

private:
    struct Slot {
        std::size_t hash = 0;
        int position = -1; // -1: free
    };

    template <typename TextAt>
    [[nodiscard]] int findHashed(std::size_t hash, QStringView text, const TextAt& textAt) const
    {
        if (slots_.empty())
            return -1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position < 0)
                return -1;
            if (slot.hash == hash && sameKey(text, textAt(slot.position)))
                return slot.position;
        }
    }

    void grow();
    void place(Slot slot);

    std::vector<Slot> slots_; // a power of two in size, at most half used
    std::size_t used_ = 0;
};

} // namespace gradebook
