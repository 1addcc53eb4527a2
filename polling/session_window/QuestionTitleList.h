#pragma once

#include "foundation/FileResult.h"
#include "polling/session_window/QuestionAnswerTable.h"

#include <QList>
#include <QString>

#include <optional>

class QIODevice;

namespace polling {

// The title list of the question dialog (frmNewQuestion's Combo1) and the answers behind it,
// kept for the whole session while the dialog is hidden between questions. Each item points at
// the QuestionAnswerTable entry that holds its answer. The last item is always the default
// item, "Question " followed by a question number, pointing at entry 0.
class QuestionTitleList {
public:
    // The file's titles that fit beside "Question 1" in entries 1 to 99.
    static constexpr int kFileTitles = QuestionAnswerTable::kLastEntry - 1;

    struct Item {
        QString text;
        int entry = 0; // the QuestionAnswerTable entry of its answer
        bool operator==(const Item&) const = default;
    };

    // Fills the list and the answer table from the course's question file, then adds
    // "Question 1". An empty path (the course has no file) gives "Question 1" alone. A line
    // whose title, without leading blanks, is shorter than 2 characters adds nothing; titles
    // beyond the table's room are dropped. An error ends the reading and is returned; what was
    // read stays and "Question 1" is still added.
    foundation::FileResult fillQuestionCombo(const QString& questionListPath);
    foundation::FileResult fillQuestionCombo(QIODevice& device);

    [[nodiscard]] const QList<Item>& items() const { return items_; }
    [[nodiscard]] int lastTitleListIndex() const { return lastTitleListIndex_; }
    [[nodiscard]] QuestionAnswerTable& answers() { return answers_; }
    [[nodiscard]] const QuestionAnswerTable& answers() const { return answers_; }

    // The item the dialog selects when it opens for question questionCounter: the item after
    // the one last used, so the file's questions come in order. When that is the default item,
    // another numbered title (an item without an answer entry of its own) or blank, or the list
    // is shorter than questionCounter, the first item reading "Question <questionCounter>"
    // (trimmed, without case) is chosen, or that title is added at the end and chosen.
    int preselect(int questionCounter);

    // The answer that choosing the item pre-fills; nothing for an item outside the list.
    [[nodiscard]] std::optional<QString> answerFor(int index) const;

    // The list's upkeep when the dialog's OK sets up question `question`. A typed title
    // (selected is -1) is inserted after the item last used, and its untrimmed answer is kept
    // in the answer table's next free entry; a chosen item other than the default item becomes
    // the item last used. Then the default item reads "Question <question + 1>", which is
    // returned as the dialog's next title text.
    QString recordOk(int selected, const QString& title, const QString& answerText, int question);

    // The default item gets a new text (a question set up without the dialog).
    void setLastTitle(const QString& title);

private:
    void addQuestionOne();
    int findOrAddNumbered(int questionCounter);

    QList<Item> items_;
    QuestionAnswerTable answers_;
    int lastTitleListIndex_ = -1;
};

} // namespace polling
