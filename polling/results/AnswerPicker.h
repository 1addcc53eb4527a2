#pragma once

#include <QString>
#include <QtGlobal>

namespace polling {

class ChartController;
class CorrectAnswerTable;

// The rules of the answer strip over the results chart: when it may show, and what its "?"
// and letters do to the chart and to the correct-answer table. The "strip used" flag is
// program-wide: it outlives the strip and the chart window, and only a move of the mouse over
// the chart window's background clears it.
class AnswerPicker {
public:
    // Translucency of the strip: while it waits for a click, and after one.
    static constexpr int kShownAlpha = 150;
    static constexpr int kUsedAlpha = 1;

    AnswerPicker(ChartController& chart, CorrectAnswerTable& correctAnswers);

    // True when a move over the chart's picture shows the strip: it was not used since the
    // mouse last crossed the background, the question is not anonymous (0), and no poll runs
    // or waits (the start button reads START in some form).
    [[nodiscard]] bool mayShow(qint16 anonymous, const QString& startCaption) const;

    // "?": the chart reloads without a mark and the title's answer becomes 0.
    void clearAnswerMark();
    // A letter 0..4 (A..E): cleared first, then marked and stored by the chart.
    void pickAnswer(int answer);

    [[nodiscard]] bool stripUsed() const { return stripUsed_; }
    // The mouse crossed the chart window's background.
    void clearStripUsed() { stripUsed_ = false; }

private:
    ChartController& chart_;
    CorrectAnswerTable& correctAnswers_;
    bool stripUsed_ = false;
};

} // namespace polling
