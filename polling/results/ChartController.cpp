/*
 * Keeps the state of one chart, for the results window or the compare viewer, and reports drawings
 * and changes through hooks. testData copies the question's counts, draws, and then puts on
 * colours and captions; each scheme setter draws again at once. A drawing sets the percentage
 * captions back to 0 %, so showPercentLabels has to follow the last one. Correct answers are found
 * and stored by the header, which must be the question's title before a mark is set.
 */
#include "polling/results/ChartController.h"

#include "polling/model/SessionModel.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"

namespace polling {

namespace {

QString titleKey(const QString& title)
{
    return title.trimmed().toUpper();
}

bool marksBar(qint16 chartType)
{
    // Callers subtract 11, so 11 to 15 mean bars 0 to 4, and 10 gives -1, a highlight that names
    // no bar.
    return chartType >= 10 && chartType <= 15;
}

} // namespace

ChartController::ChartController(ChartVariant variant, SessionModel& session, CorrectAnswerTable& correctAnswers,
                                 const CourseConfig& course, TextMeasure measure, Hooks hooks)
    : variant_(variant), session_(session), correctAnswers_(correctAnswers), course_(course),
      measure_(std::move(measure)), hooks_(std::move(hooks))
{
    labels_.percentCaptions.fill(BarChartLayout::percentCaption(0));
}

void ChartController::resetForLoad()
{
    // drawGraph returns without drawing until testData sets this again.
    dataIsSet_ = false;
    graphDisplayed_ = false;
    scheme_ = ChartScheme::pale();
    nextIsFirstDrawing_ = true;
}

void ChartController::setPictureSize(QSize size)
{
    // Draws nothing itself: the picture follows at the next drawGraph, while clicks are measured
    // with the new width and gap from here on.
    picture_ = size;
    barWidth_ = BarChartLayout::barWidthFor(size.width());
    barGap_ = BarChartLayout::barGapFor(size.width());
}

bool ChartController::visible() const
{
    // A missing hook counts as hidden.
    return hooks_.isVisible && hooks_.isVisible();
}

bool ChartController::monochromeSetting() const
{
    return course_.settings().pollingSession.chartTypeText == QStringLiteral("2");
}

// A text other than 1 or 2 matches neither test: testData and the results window then draw in
// colours, the viewer's activation in monochrome.
bool ChartController::multiColorSetting() const
{
    return course_.settings().pollingSession.chartTypeText == QStringLiteral("1");
}

void ChartController::changed()
{
    if (hooks_.changed)
        hooks_.changed();
}

void ChartController::loadValues()
{
    numData_ = 5;
    const SessionQuestionRecord& record = session_.sessionQuestions(myQuestion_);
    // counts[0] is left out, so values 0 to 4 hold answers 1 to 5.
    for (std::size_t i = 0; i < 5; ++i)
        values_[i] = record.counts[i + 1];
    percents_ = BarChartLayout::computePercents(values_);
}

void ChartController::testData()
{
    const SessionQuestionRecord& record = session_.sessionQuestions(myQuestion_);
    if (variant_ == ChartVariant::Compare)
        setGraphHeader(record.title);
    loadValues();
    // Has to be in place before setHighlight below, which stores the answer under this header.
    setGraphHeader(record.title);
    dataIsSet_ = true;
    curDataPoint_ = 0;
    drawGraph();

    if (variant_ == ChartVariant::Results) {
        // The results window takes its labels and scheme while hidden too; only the mark
        // waits for it to show.
        restoreColor();
        if (monochromeSetting())
            setMonochrome();
        else
            setMultiColor();
        if (visible() && marksBar(record.chartType))
            setHighlight(record.chartType - 11);
    } else if (visible()) {
        // The compare window gets its colours at activation while it is hidden.
        restoreColor();
        if (monochromeSetting())
            setMonochrome();
        else
            setMultiColor();
        if (marksBar(record.chartType))
            setHighlight(record.chartType - 11);
    }
    showPercentLabels();
}

void ChartController::drawGraph()
{
    if (!dataIsSet_)
        return;
    // Worked out from the values already held, so a change of scheme redraws without reading the
    // session again.
    percents_ = BarChartLayout::computePercents(values_);
    layout_ = BarChartLayout::compute(picture_, barWidth_, barGap_, values_, percents_, measure_);
    drawnScheme_ = scheme_;
    labels_.percentCaptions.fill(BarChartLayout::percentCaption(0));
    labels_.visible = true;
    graphDisplayed_ = true;
    // The mark is handed over once: the first drawing after resetForLoad carries it, the redraws
    // that testData makes straight after do not.
    firstDrawing_ = nextIsFirstDrawing_;
    nextIsFirstDrawing_ = false;
    ++drawings_;
    // Called once layout, scheme and flags are set, so the hook finds the new drawing complete.
    if (hooks_.drawn)
        hooks_.drawn();
    changed();
}

void ChartController::setGraphHeader(const QString& text)
{
    header_ = text;
    changed();
}

void ChartController::setMultiColor()
{
    scheme_ = ChartScheme::multiColor();
    drawGraph();
}

void ChartController::setMonochrome()
{
    scheme_ = ChartScheme::monochrome();
    drawGraph();
}

void ChartController::setHighlight(int bar)
{
    scheme_ = ChartScheme::highlight(bar);
    drawGraph();
    if (variant_ == ChartVariant::Compare)
        return; // the viewer colours no label and stores nothing
    // A bar outside 0 to 4 leaves the labels plain and the table untouched.
    restoreColor();
    if (bar >= 0 && bar <= 4) {
        setLabelsOf(bar, ChartLabelColors::Highlighted);
        correctAnswers_.setCorrectAnswer(header_, static_cast<qint16>(bar + 1));
    }
}

void ChartController::restoreColor()
{
    // Resets the labels only; the bars take their colours from the scheme.
    labels_.letterColors.fill(ChartLabelColors::Plain);
    labels_.percentColors.fill(ChartLabelColors::Plain);
    changed();
}

void ChartController::setLabelsOf(int bar, Rgb color)
{
    if (bar < 0 || bar > 4)
        return;
    labels_.letterColors[static_cast<std::size_t>(bar)] = color;
    labels_.percentColors[static_cast<std::size_t>(bar)] = color;
    changed();
}

void ChartController::showPercentLabels()
{
    for (std::size_t i = 0; i < 5; ++i)
        labels_.percentCaptions[i] = BarChartLayout::percentCaption(percents_[i]);
    changed();
}

void ChartController::searchCorrectAnswer()
{
    // The table is walked slot by slot: a header that is blank finds the first free slot, as
    // it always has, and so reloads the chart without a mark.
    const QString key = titleKey(header_);
    for (const CorrectAnswerTable::Slot& slot : correctAnswers_.slots()) {
        // A slot with a negative answer is passed over even when its title matches.
        if (slot.answer < 0 || titleKey(slot.title) != key)
            continue;
        if (slot.answer >= 1 && slot.answer <= 5)
            highlightCorrectAnswer(slot.answer - 1);
        else if (slot.answer == 0)
            highlightCorrectAnswer(-1);
        // Stops at the first match, and must not walk on: the call above can write into this same
        // table.
        return;
    }
}

void ChartController::highlightCorrectAnswer(int bar, double x)
{
    static const QString kLetters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E")};
    if (bar >= 0 && bar <= 4) {
        restoreColor();
        // testData chooses the scheme from the course settings again, so the highlight has to come
        // after it. The answer is stored as bar + 1, so B, bar 1, becomes 2.
        testData();
        setHighlight(bar);
        correctAnswers_.setCorrectAnswer(header_, static_cast<qint16>(bar + 1));
        // In the results window setHighlight has just given these labels the Highlighted colour,
        // so Picked must be set after it.
        setLabelsOf(bar, ChartLabelColors::Picked);
        if (hooks_.setQuestionAnswerLetter)
            hooks_.setQuestionAnswerLetter(header_, kLetters[bar]);
        showPercentLabels();
    } else if (bar < 0) {
        const int hit = BarChartLayout::barAt(x, barWidth_, barGap_);
        if (hit >= 0) {
            restoreColor();
            setHighlight(hit);
            setLabelsOf(hit, ChartLabelColors::Picked);
            // Meant for the testData below, which marks the bar again from the record: a click on
            // bar 2 stores 13, and 13 - 11 is 2. The end of the method takes the type back, or
            // later loads would go on marking this bar.
            session_.question(myQuestion_).chartType = static_cast<qint16>(11 + hit);
            correctAnswers_.setCorrectAnswer(header_, static_cast<qint16>(hit + 1));
        }
        testData();
    }
    // Back to a plain chart type: 2 only where CHARTTYPE is exactly "2", as question set-up
    // gives it.
    session_.question(myQuestion_).chartType = monochromeSetting() ? 2 : 1;
}

void ChartController::setButtonEnabled(ChartButton button, bool enabled)
{
    switch (button) {
    case ChartButton::Type:
        typeEnabled_ = enabled;
        break;
    case ChartButton::Previous:
        prevEnabled_ = enabled;
        break;
    case ChartButton::Next:
        nextEnabled_ = enabled;
        break;
    case ChartButton::Compare:
        // Shares the flag of Type, so switching either one switches both.
        typeEnabled_ = enabled;
        break;
    }
    changed();
}

bool ChartController::buttonEnabled(ChartButton button) const
{
    switch (button) {
    case ChartButton::Previous:
        return prevEnabled_;
    case ChartButton::Next:
        return nextEnabled_;
    case ChartButton::Type:
    case ChartButton::Compare:
        return typeEnabled_;
    }
    return false;
}

void ChartController::enableAnswerPicking()
{
    answerPicking_ = session_.sessionQuestions(myQuestion_).anonymous == 0;
    changed();
}

void ChartController::activate()
{
    // The counter stands one past the last question: at 4 the last is question 3, where Next goes
    // off.
    const int last = session_.questionCounter - 1;
    if (variant_ == ChartVariant::Results) {
        SessionQuestionRecord& record = session_.question(myQuestion_);
        // Stands before the visibility test, so an anonymous question loses its recorded answer
        // even while the window is hidden.
        if (record.anonymous != 0)
            record.correctAnswer = 0;
        if (!visible())
            return;
        restoreColor();
        if (monochromeSetting())
            setMonochrome();
        else
            setMultiColor();
        if (hooks_.closeAnswerStrip)
            hooks_.closeAnswerStrip();
        // Follows the choice of scheme, because a stored answer replaces that scheme with its
        // highlight.
        searchCorrectAnswer();
        if (hooks_.makeTopMost)
            hooks_.makeTopMost();
        nextEnabled_ = myQuestion_ != last;
        prevEnabled_ = myQuestion_ != 1;
        showPercentLabels();
        if (last <= 0)
            nextEnabled_ = prevEnabled_ = false;
        enableAnswerPicking();
        return;
    }

    // The viewer writes nothing here: no record, no table entry, no chart type.
    if (!visible())
        return;
    restoreColor();
    if (hooks_.runLayout)
        hooks_.runLayout();
    restoreColor();
    if (multiColorSetting())
        setMultiColor();
    else
        setMonochrome();
    drawGraph();
    nextEnabled_ = myQuestion_ != last;
    prevEnabled_ = myQuestion_ != 1;
    if (session_.questionCounter <= 1)
        nextEnabled_ = prevEnabled_ = false;
    changed();
    // Goes over the scheme drawn above. In this variant setHighlight leaves the labels alone, so
    // their colour is set here.
    if (const qint16 answer = correctAnswers_.getCorrectAnswer(header_); answer > 0) {
        setHighlight(answer - 1);
        setLabelsOf(answer - 1, ChartLabelColors::Picked);
    }
    showPercentLabels();
}

void ChartController::previous()
{
    step(-1);
}

void ChartController::next()
{
    step(+1);
}

void ChartController::step(int direction)
{
    const int last = session_.questionCounter - 1;
    if (direction < 0) {
        myQuestion_ = static_cast<qint16>(qMax(myQuestion_ - 1, 1));
        if (myQuestion_ == 1)
            prevEnabled_ = false;
        nextEnabled_ = true;
    } else {
        // With three questions, Next on question 2 goes to 3, turns itself off and turns Previous
        // on.
        myQuestion_ = static_cast<qint16>(qMin(myQuestion_ + 1, last));
        if (myQuestion_ == last)
            nextEnabled_ = false;
        prevEnabled_ = true;
    }
    setGraphHeader(session_.sessionQuestions(myQuestion_).title);
    testData();
    drawGraph();
    restoreColor();
    // The header is the new question's title by now, so the lookup finds that question's answer;
    // an anonymous question gets no mark from it.
    const qint16 answer = correctAnswers_.getCorrectAnswer(header_);
    if (answer > 0 && session_.sessionQuestions(myQuestion_).anonymous == 0) {
        setHighlight(answer - 1);
        setLabelsOf(answer - 1, ChartLabelColors::Picked);
    }
    showPercentLabels();
    if (variant_ == ChartVariant::Results)
        enableAnswerPicking();
}

} // namespace polling
