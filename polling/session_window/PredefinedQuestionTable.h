#pragma once

#include "foundation/FileResult.h"

#include <QList>
#include <QString>

class QIODevice;

namespace polling {

struct PredefinedQuestionEntry {
    QString title;        // column 1
    QString questionText; // column 3, or the title when the line has exactly two columns
    QString answerText;   // column 2
    bool operator==(const PredefinedQuestionEntry&) const = default;
};

// The question texts of the course's QuestionList.csv by question number, which the web
// poll-start message sends: entry k holds line k + 1 of the file. Every line takes its entry,
// also one that fills nothing, so the lines after it keep their numbers.
class PredefinedQuestionTable {
public:
    static constexpr int kEntries = 1000; // entries 0 to 999; later lines are dropped

    PredefinedQuestionTable();

    // Reads the course's QuestionList.csv. Without the file the table is left as it is. A line
    // that fills nothing (empty, or more than three columns) leaves its entry as an earlier load
    // gave it. Quotes are removed and every comma splits, also one that stood inside quotes.
    // An error names what could not be read; the lines read before it stay.
    foundation::FileResult loadQuestionList(const QString& courseFolder);
    foundation::FileResult loadQuestionList(QIODevice& device);

    // Entry k; an entry outside 0..999 reads as empty.
    [[nodiscard]] const PredefinedQuestionEntry& entry(int k) const;

private:
    QList<PredefinedQuestionEntry> entries_;
};

} // namespace polling
