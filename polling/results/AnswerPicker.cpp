/*
 * Sets and clears the answer mark through the chart, which draws it and stores it under its own
 * header.
 */
#include "polling/results/AnswerPicker.h"

#include "polling/results/ChartController.h"
#include "polling/session_records/CorrectAnswerTable.h"

namespace polling {

AnswerPicker::AnswerPicker(ChartController& chart, CorrectAnswerTable& correctAnswers)
    : chart_(chart), correctAnswers_(correctAnswers)
{
}

bool AnswerPicker::mayShow(qint16 anonymous, const QString& startCaption) const
{
    return !stripUsed_ && anonymous == 0 && startCaption.trimmed().toUpper().contains(QStringLiteral("START"));
}

void AnswerPicker::clearAnswerMark()
{
    chart_.restoreColor();
    stripUsed_ = true;
    chart_.testData();
    // Comes after testData, which sets the header used here and can itself store an answer when
    // the chart type marks a bar.
    correctAnswers_.setCorrectAnswer(chart_.header(), 0);
}

void AnswerPicker::pickAnswer(int answer)
{
    clearAnswerMark();
    chart_.highlightCorrectAnswer(answer);
    stripUsed_ = true;
}

} // namespace polling
