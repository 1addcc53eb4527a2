#include "polling/session_records/CorrectAnswerTable.h"

#include "polling/session_records/RecordText.h"

namespace polling {

using record_text::compareKey;

CorrectAnswerTable::CorrectAnswerTable() : slots_(kSlots) {}

void CorrectAnswerTable::setCorrectAnswer(const QString& title, qint16 answer)
{
    const QString key = compareKey(title);
    if (const auto found = slotOf_.constFind(key); found != slotOf_.cend()) {
        slots_[*found].answer = answer;
        return;
    }
    if (firstFree_ >= kSlots)
        return;
    Slot& slot = slots_[firstFree_];
    slot.title = title;
    slot.answer = answer;
    // A blank title leaves the slot free: it keeps the answer only until the next new title
    // takes the slot.
    if (!key.isEmpty()) {
        slotOf_.insert(key, firstFree_);
        ++firstFree_;
    }
}

qint16 CorrectAnswerTable::getCorrectAnswer(const QString& title) const
{
    const QString key = compareKey(title);
    if (key.isEmpty())
        return firstFree_ < kSlots ? slots_[firstFree_].answer : qint16(0);
    const auto found = slotOf_.constFind(key);
    return found == slotOf_.cend() ? qint16(0) : slots_[*found].answer;
}

} // namespace polling
