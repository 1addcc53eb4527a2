#include "polling/session_window/QuestionTitleList.h"

#include "foundation/LineReader.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "polling/session_window/QuestionText.h"

#include <QFile>

namespace polling {

namespace {

const QString kQuestionOne = QStringLiteral("Question 1");

QString numberedTitle(int question)
{
    return QStringLiteral("Question ") + QString::number(question);
}

} // namespace

foundation::FileResult QuestionTitleList::fillQuestionCombo(const QString& questionListPath)
{
    if (questionListPath.isEmpty()) {
        items_.clear();
        answers_.clear();
        addQuestionOne();
        return foundation::FileResult::success();
    }
    QFile file(questionListPath);
    if (!file.open(QIODevice::ReadOnly)) {
        items_.clear();
        answers_.clear();
        addQuestionOne();
        return foundation::FileResult::failure(QStringLiteral("%1: %2").arg(questionListPath, file.errorString()));
    }
    return fillQuestionCombo(file);
}

foundation::FileResult QuestionTitleList::fillQuestionCombo(QIODevice& device)
{
    items_.clear();
    answers_.clear();
    foundation::WindowsLineReader reader(device);
    QStringList fields(6);
    QString line;
    int titles = 0;
    while (titles < kFileTitles && reader.readLine(line)) {
        const int lastIndex = foundation::splitCsvLine(line, fields);
        QString title = fields[0];
        trimLeadingBlanks(title);
        if (title.size() < 2)
            continue;
        QString answer;
        if (lastIndex > 0) {
            answer = fields[1];
            trimLeadingBlanks(answer);
        }
        items_.append({title, answers_.append(title, answer)});
        ++titles;
    }
    addQuestionOne();
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->error() != QFileDevice::NoError)
        return foundation::FileResult::failure(QStringLiteral("%1: %2").arg(file->fileName(), file->errorString()));
    return foundation::FileResult::success();
}

void QuestionTitleList::addQuestionOne()
{
    // The default item points at entry 0, although "Question 1" also takes an entry of its own.
    items_.append({kQuestionOne, 0});
    answers_.append(kQuestionOne, QString());
}

int QuestionTitleList::preselect(int questionCounter)
{
    if (items_.size() < questionCounter)
        return findOrAddNumbered(questionCounter);
    const int next = lastTitleListIndex_ + 1;
    const bool defaultItem = next >= items_.size() - 1;
    // Only a title with an answer of its own (one of the file's, or one typed before) comes next.
    // A numbered title points at no answer: the default item, "Question 1" of the file's reading,
    // or one that an earlier question left behind when the opening added the number it needed.
    // Offered for this question, it would ask it again under that question's number, with the
    // answer that question was given.
    if (next < 0 || defaultItem || items_[next].entry == 0 || foundation::trimBlanks(items_[next].text).isEmpty())
        return findOrAddNumbered(questionCounter);
    return next;
}

int QuestionTitleList::findOrAddNumbered(int questionCounter)
{
    const QString key = foundation::compareKey(numberedTitle(questionCounter));
    for (int i = 0; i < items_.size(); ++i) {
        if (foundation::compareKey(items_[i].text) == key)
            return i;
    }
    items_.append({numberedTitle(questionCounter), 0});
    return static_cast<int>(items_.size()) - 1;
}

std::optional<QString> QuestionTitleList::answerFor(int index) const
{
    if (index < 0 || index >= items_.size())
        return std::nullopt;
    return answers_.entry(items_[index].entry).answerText;
}

QString QuestionTitleList::recordOk(int selected, const QString& title, const QString& answerText, int question)
{
    if (selected < 0) {
        // The default item stays last.
        const int position = qMin(lastTitleListIndex_ + 1, qMax(0, static_cast<int>(items_.size()) - 1));
        items_.insert(position, {title, answers_.append(title, answerText)});
        ++lastTitleListIndex_;
    } else if (selected < items_.size() - 1) {
        lastTitleListIndex_ = selected;
    }
    const QString next = numberedTitle(question + 1);
    setLastTitle(next);
    return next;
}

void QuestionTitleList::setLastTitle(const QString& title)
{
    if (items_.isEmpty())
        items_.append({title, 0});
    else
        items_.last().text = title;
}

} // namespace polling
