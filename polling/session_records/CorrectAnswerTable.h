#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace polling {

// The correct answer of each question title asked in this run: 0 none, 1 to 5 the answers
// A to E. Titles that differ only in letter case or surrounding blanks are one title. The
// table keeps its entries across sessions and courses, and is never emptied.
class CorrectAnswerTable {
public:
    static constexpr int kSlots = 1001; // slots 0 to 1000, all usable

    struct Slot {
        QString title; // as first stored
        qint16 answer = 0;
        bool operator==(const Slot&) const = default;
    };

    CorrectAnswerTable();

    // Stores the answer for the title. A title new to a full table is dropped silently.
    void setCorrectAnswer(const QString& title, qint16 answer);
    // The stored answer of the title, 0 when it has none.
    [[nodiscard]] qint16 getCorrectAnswer(const QString& title) const;

    // Every slot in order; a slot is free when its title is blank. Titles fill the slots from
    // slot 0 on without gaps.
    [[nodiscard]] const QList<Slot>& slots() const { return slots_; }

private:
    QList<Slot> slots_;
    int firstFree_ = 0; // kSlots when every slot holds a title
    // Slot of each stored title, keyed by the title trimmed and upper-cased.
    QHash<QString, int> slotOf_;
};

} // namespace polling
