#pragma once

#include "polling/results/BarChartLayout.h"
#include "polling/results/ChartScheme.h"
#include "polling/results/ResultsViews.h"

#include <QSize>
#include <QString>

#include <array>
#include <functional>

namespace polling {

class CorrectAnswerTable;
class CourseConfig;
class SessionModel;

// The results window frmHistogram, or its viewer twin frmHistogram_second: they draw alike
// but differ in what they write and when they colour.
enum class ChartVariant { Results, Compare };

// What the labels under the bars show.
struct ChartLabels {
    std::array<QString, 5> percentCaptions{};
    std::array<Rgb, 5> letterColors{};
    std::array<Rgb, 5> percentColors{};
    bool visible = false; // the label sets exist once the chart has been drawn
    bool operator==(const ChartLabels&) const = default;
};

// The rules of a results chart without its window: which question it shows and how it steps
// through the session, the loading of the counts, the colour schemes and the correct-answer
// mark read from and written to the correct-answer table, and each drawing's layout. The
// window draws the last layout and shows the state; it tells the controller its picture's
// size, its visibility and its activation.
class ChartController {
public:
    struct Hooks {
        std::function<bool()> isVisible;
        // The chart was drawn anew (layout() holds the drawing).
        std::function<void()> drawn;
        // Labels, header or buttons changed.
        std::function<void()> changed;
        std::function<void()> closeAnswerStrip;
        std::function<void()> makeTopMost;
        // The compare window's activation lays its window out again (which draws).
        std::function<void()> runLayout;
        // The letter marked becomes the question dialog's answer for every entry of the title.
        std::function<void(const QString& header, const QString& letter)> setQuestionAnswerLetter;
    };

    ChartController(ChartVariant variant, SessionModel& session, CorrectAnswerTable& correctAnswers,
                    const CourseConfig& course, TextMeasure measure, Hooks hooks);

    [[nodiscard]] ChartVariant variant() const { return variant_; }

    // --- What the window's Load and Resize set ---

    // The window was created: no values, no labels, the pale colours, a fresh picture.
    void resetForLoad();
    // The picture's size in pixels; the bar width and gap follow from its width.
    void setPictureSize(QSize size);
    [[nodiscard]] QSize pictureSize() const { return picture_; }
    [[nodiscard]] int barWidth() const { return barWidth_; }
    [[nodiscard]] int barGap() const { return barGap_; }

    // --- The operations callers see ---

    [[nodiscard]] qint16 myQuestion() const { return myQuestion_; }
    void setMyQuestion(qint16 question) { myQuestion_ = question; }
    void setDataIsSet(bool value) { dataIsSet_ = value; }
    void setGraphDisplayed(bool value) { graphDisplayed_ = value; }
    [[nodiscard]] bool dataIsSet() const { return dataIsSet_; }
    [[nodiscard]] bool graphDisplayed() const { return graphDisplayed_; }
    void setBarColors(const std::array<Rgb, 5>& colors) { scheme_.fronts = colors; }
    void setBorderColors(const std::array<Rgb, 5>& colors) { scheme_.sides = colors; }

    void testData();
    void drawGraph();
    void setGraphHeader(const QString& text);
    void setMultiColor();
    void setMonochrome();
    void setHighlight(int bar);
    void restoreColor();
    void showPercentLabels();
    void searchCorrectAnswer();
    // A bar 0..4 is marked and stored; a negative bar marks the bar under x, if any, and
    // otherwise only reloads the chart.
    void highlightCorrectAnswer(int bar, double x = 0);
    void setButtonEnabled(ChartButton button, bool enabled);

    // --- The window's own events ---

    // The window became the active window.
    void activate();
    void previous();
    void next();

    // --- State the window shows ---

    [[nodiscard]] const QString& header() const { return header_; }
    [[nodiscard]] const ChartScheme& scheme() const { return scheme_; }
    [[nodiscard]] const ChartLabels& labels() const { return labels_; }
    [[nodiscard]] const std::array<double, 5>& values() const { return values_; }
    [[nodiscard]] const std::array<double, 5>& percents() const { return percents_; }
    [[nodiscard]] bool buttonEnabled(ChartButton button) const;
    // The picture takes the mouse (and so offers the answer strip) unless the question is anonymous.
    [[nodiscard]] bool answerPicking() const { return answerPicking_; }
    // The drawing as of the last redraw.
    [[nodiscard]] const BarChartLayout& layout() const { return layout_; }
    // The colours the last redraw used.
    [[nodiscard]] const ChartScheme& drawnScheme() const { return drawnScheme_; }
    // The first drawing of a new picture draws its baseline 1 pixel wide and its first count
    // in the plain font; every later one 2 pixels wide and bold.
    [[nodiscard]] bool firstDrawing() const { return firstDrawing_; }
    [[nodiscard]] int drawings() const { return drawings_; }

private:
    [[nodiscard]] bool visible() const;
    [[nodiscard]] bool monochromeSetting() const; // CHARTTYPE exactly "2"
    [[nodiscard]] bool multiColorSetting() const; // CHARTTYPE exactly "1"
    void loadValues();
    void setLabelsOf(int bar, Rgb color);
    void enableAnswerPicking();
    void step(int direction);
    void changed();

    ChartVariant variant_;
    SessionModel& session_;
    CorrectAnswerTable& correctAnswers_;
    const CourseConfig& course_;
    TextMeasure measure_;
    Hooks hooks_;

    qint16 myQuestion_ = 0;
    int numData_ = 5;
    int curDataPoint_ = 0;
    bool dataIsSet_ = false;
    bool graphDisplayed_ = false;
    std::array<double, 5> values_{};
    std::array<double, 5> percents_{};
    ChartScheme scheme_ = ChartScheme::pale();
    ChartLabels labels_;
    QString header_ = QStringLiteral("Graph Header");
    bool prevEnabled_ = true;
    bool nextEnabled_ = true;
    bool typeEnabled_ = true;
    bool answerPicking_ = true;
    QSize picture_;
    int barWidth_ = 0;
    int barGap_ = 0;
    BarChartLayout layout_;
    ChartScheme drawnScheme_;
    bool firstDrawing_ = true;
    bool nextIsFirstDrawing_ = true;
    int drawings_ = 0;
};

} // namespace polling
