/*
 * Hash table with open addressing: a key starts at its hash masked by the table size and moves on
 * to the next free slot. Look-ups stop at the first free slot, so growing places every entry again
 * under the new mask.
 */
#include "gradebook/course_data/TextKeyIndex.h"

#include "foundation/Text.h"

#include <QVarLengthArray>

#include <algorithm>

namespace gradebook {

namespace {
using KeyBuffer = QVarLengthArray<char16_t, 64>;
}

std::size_t TextKeyIndex::keyHash(QStringView text)
{
    KeyBuffer buffer;
    QString fallback;
    return foundation::TextKeyHash{}(foundation::compareKeyView(text, buffer, fallback));
}

bool TextKeyIndex::sameKey(QStringView a, QStringView b)
{
    KeyBuffer bufferA;
    KeyBuffer bufferB;
    QString fallbackA;
    QString fallbackB;
    return foundation::compareKeyView(a, bufferA, fallbackA) == foundation::compareKeyView(b, bufferB, fallbackB);
}

void TextKeyIndex::reserve(std::size_t count)
{
    while ((count + 1) * 2 > slots_.size())
        grow();
}

void TextKeyIndex::grow()
{
    std::vector<Slot> old = std::move(slots_);
    // Starting at 16 and doubling keeps the size a power of two, which the mask needs; reserving
    // 100 entries ends at 256 slots.
    slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    for (const Slot& slot : old) {
        if (slot.position >= 0)
            place(slot);
    }
}

void TextKeyIndex::place(Slot slot)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots_[i].position >= 0)
        i = (i + 1) & mask;
    slots_[i] = slot;
}

} // namespace gradebook
