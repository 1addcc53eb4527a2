#pragma once

#include <QList>
#include <QString>

namespace polling {

struct QuestionAnswerEntry {
    QString title;
    QString answerText; // the answer the question dialog pre-fills for the title
    bool operator==(const QuestionAnswerEntry&) const = default;
};

// The titles of the question dialog's list with the answer each one suggests, entries 0 to 99.
// Entry 0 is never written: list items that point nowhere else point there, so choosing them
// empties the answer box. The course's question file fills entries 1 to n and "Question 1"
// entry n + 1; every typed or on-the-fly title then takes the next free entry, so its answer
// never replaces one that the file gave.
class QuestionAnswerTable {
public:
    static constexpr int kEntries = 100;
    static constexpr int kLastEntry = kEntries - 1;

    QuestionAnswerTable();

    // Entry i; an entry outside 0..99 reads as empty.
    [[nodiscard]] const QuestionAnswerEntry& entry(int i) const;

    // Empties every entry, so the next entry filled is entry 1.
    void clear();
    // Keeps the title and its answer in the next free entry and returns its index; with entry
    // 99 taken nothing is stored and 0 is returned. The file's titles come first, then
    // "Question 1", then the typed and on-the-fly titles in the order they are asked.
    int append(const QString& title, const QString& answerText);

    // The letter marked on the results chart becomes the answer of every entry whose title,
    // trimmed and upper-cased, equals the chart's header.
    void setQuestionAnswerLetter(const QString& header, const QString& letter);

private:
    QList<QuestionAnswerEntry> entries_;
    int nextFree_ = 1;
};

} // namespace polling
