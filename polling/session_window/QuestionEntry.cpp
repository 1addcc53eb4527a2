/*
 * Holds the title and answer being entered for the next question and, on OK, writes them into the
 * session. open() fills both from the title list, the choosing and typing methods change them, and
 * ok() sets up the record, passes the title to the list and then moves the question counter on.
 * The anonymous switch is read twice, at open() for the answer box and at OK for the record.
 */
#include "polling/session_window/QuestionEntry.h"

#include "foundation/Logs.h"
#include "foundation/NumberText.h"
#include "foundation/ParameterTable.h"
#include "foundation/Text.h"
#include "foundation/WebServiceClient.h"
#include "polling/model/SessionModel.h"
#include "polling/model/TimeOfDay.h"
#include "polling/results/ResultsViews.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/QuestionText.h"

#include <limits>

namespace polling {

using foundation::Logs;

namespace {

constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;

// A scoring setting's points: its leading number when that is above 0, else 0.
double positivePoints(const QString& setting)
{
    const double points = foundation::val(setting);
    return points > 0 ? points : 0;
}

} // namespace

QuestionEntry::QuestionEntry(Services services) : s_(services) {}

void QuestionEntry::open()
{
    const int counter = s_.model.questionCounter;
    // The answer of this showing: a dialog unloaded before its OK was not confirmed.
    loginSucceeded_ = false;
    selected_ = s_.titles.preselect(counter);
    titleText_ = s_.titles.items().at(selected_).text;
    answerText_ = s_.titles.answerFor(selected_).value_or(QString());
    answerEnabled_ = !s_.satellite.anonymousQuestion;
    if (!answerEnabled_)
        answerText_.clear();
}

void QuestionEntry::chooseItem(int index)
{
    if (index < 0 || index >= s_.titles.items().size())
        return;
    selected_ = index;
    titleText_ = s_.titles.items().at(index).text;
    // An item without an answer leaves the box as it is, unlike open(), which empties it in that
    // case.
    if (const auto answer = s_.titles.answerFor(index))
        answerText_ = *answer;
}

void QuestionEntry::typeTitle(const QString& text)
{
    titleText_ = text;
    selected_ = -1;
}

bool QuestionEntry::acceptsTitleKey(int key, const QString& titleText)
{
    // These keys pass even at the limit, so a full title can still be shortened, confirmed or
    // left. For other keys, 29 trimmed characters let one more in and 30 do not.
    if (key == kBackspace || key == kEnter || key == kTab)
        return true;
    return foundation::trimBlanks(titleText).size() < kTitleLimit;
}

void QuestionEntry::ok()
{
    // Taken before the counter moves: with the counter at 4, record 4 is set up and the counter
    // ends at 5.
    const int q = s_.model.questionCounter;
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmNewQuestion:Question OK clicked:") + QString::number(q));
    loginSucceeded_ = true;
    // Must come before recordOk(), whose result replaces titleText_; the record takes the title as
    // it stood in the box.
    setUpRecord(q);
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmNewQuestion:GraphHeader Set") + QString::number(q));

    titleText_ = s_.titles.recordOk(selected_, titleText_, answerText_, q);
    s_.model.questionCounter = static_cast<qint16>(q + 1);
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmNewQuestion: Combo box set") + QString::number(q + 1));

    s_.chart.setButtonEnabled(ChartButton::Previous, true);
    s_.chart.setButtonEnabled(ChartButton::Next, false);
    s_.logs.debugAbove(Logs::kStepTraces, QStringLiteral("frmNewQuestion:Hiding form") + QString::number(q + 1));
}

void QuestionEntry::setUpRecord(int q)
{
    const CourseSettings& settings = s_.course.settings();
    const bool anonymous = s_.satellite.anonymousQuestion;
    SessionQuestionRecord& record = s_.model.question(q);
    // Set is stored as -1, not 1, so readers should compare with 0.
    record.anonymous = anonymous ? -1 : 0;
    const double any = positivePoints(settings.scoring.performanceAnyChoice);

    QString title = titleText_;
    // Only leading blanks go here, so the record can keep trailing ones; the correct-answer table
    // further down gets the title trimmed by trimBlanks() instead.
    trimLeadingBlanks(title);
    record.title = title;
    questionTitle_ = title;

    const QString chartType = s_.parameters.getParameter(QStringLiteral("ChartType"), QStringLiteral("1"));
    if (!foundation::isNumeric(chartType)) {
        record.chartType = 1;
    } else {
        // A value beyond a 16-bit number cannot be kept: the record keeps its chart type.
        const double rounded = foundation::roundHalfEven(foundation::val(chartType));
        // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is tested
        // on the double, before the cast, because converting a value that does not fit is
        // undefined in C++.
        if (rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max())
            record.chartType = static_cast<qint16>(rounded);
    }

    // All five choices get the any-choice points first, and the correct one is overwritten below.
    // With 1 point for any choice, 3 for the correct one and correct answer 2, choices 1 to 5 earn
    // 1, 3, 1, 1, 1.
    for (int answer = 1; answer <= 5; ++answer)
        record.answerPoints[static_cast<std::size_t>(answer)] = any;
    const int number = correctAnswerNumber(answerText_);
    // An anonymous question has correct answer 0 whatever the answer text holds, so the points
    // step below is skipped and all choices earn the same.
    record.correctAnswer = static_cast<qint16>(anonymous ? 0 : number);
    // The correct answer earns the correct choice's points instead of, not on top of, any choice's.
    if (record.correctAnswer != 0)
        record.answerPoints[static_cast<std::size_t>(record.correctAnswer)] =
            positivePoints(settings.scoring.performanceCorrectChoice);
    record.startTime = timeOfDayText(timeOfDaySeconds(s_.clock));

    s_.chart.setGraphHeader(record.title);
    s_.chart.setMyQuestion(static_cast<qint16>(q));

    const QString trimmedTitle = foundation::trimBlanks(titleText_);
    if (!trimmedTitle.isEmpty() && !anonymous) {
        const QString letter = foundation::compareKey(answerText_);
        // Only a single letter from A to E is kept, as 1 to 5: "C" gives 3. With other text the
        // table is not called, so an earlier answer for this title is not replaced.
        if (letter.size() == 1 && letter.at(0) >= u'A' && letter.at(0) <= u'E')
            s_.correctAnswers.setCorrectAnswer(trimmedTitle, static_cast<qint16>(letter.at(0).unicode() - u'A' + 1));
    }
}

void QuestionEntry::cancel()
{
    loginSucceeded_ = false;
}

void QuestionEntry::setLastTitle(const QString& title)
{
    s_.titles.setLastTitle(title);
    // Only the title text follows; the chosen item and the answer text stay as they were.
    titleText_ = title;
}

} // namespace polling
