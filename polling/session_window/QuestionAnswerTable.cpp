/*
 * Keeps titles with their suggested answers in a list of fixed size, where nextFree_ alone tells
 * which entry append() fills next; entries are not freed singly, only all together by clear().
 */
#include "polling/session_window/QuestionAnswerTable.h"

#include "foundation/Text.h"

namespace polling {

QuestionAnswerTable::QuestionAnswerTable() : entries_(kEntries) {}

const QuestionAnswerEntry& QuestionAnswerTable::entry(int i) const
{
    static const QuestionAnswerEntry kNone;
    return i >= 0 && i < kEntries ? entries_[i] : kNone;
}

void QuestionAnswerTable::clear()
{
    entries_ = QList<QuestionAnswerEntry>(kEntries);
    nextFree_ = 1;
}

int QuestionAnswerTable::append(const QString& title, const QString& answerText)
{
    if (nextFree_ > kLastEntry)
        return 0;
    entries_[nextFree_] = {title, answerText};
    return nextFree_++;
}

void QuestionAnswerTable::setQuestionAnswerLetter(const QString& header, const QString& letter)
{
    const QString key = foundation::compareKey(header);
    // Entry 0 stays empty: it is the answer of the items that point nowhere.
    for (int i = 1; i < kEntries; ++i) {
        // The search goes on after a match, because append() does not look for duplicates and a
        // title kept twice needs the letter in both entries.
        if (foundation::compareKey(entries_[i].title) == key)
            entries_[i].answerText = letter;
    }
}

} // namespace polling
