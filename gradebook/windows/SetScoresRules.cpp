/*
 * Turns course numbers, typed text and log names into what a scores dialog shows or accepts. Each
 * function works from its arguments alone, so there is no shared state and no call order to keep.
 * Log names are read by fixed character positions, and a name that gives no valid date or time
 * comes back as raw text instead of an error. Percentages, minimum counts and the rounded plain
 * numbers all go through roundHalfEven, so their halves behave alike.
 */
#include "gradebook/windows/SetScoresRules.h"

#include "foundation/NumberText.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <limits>

namespace gradebook {

namespace {

// The month abbreviations of the dialog's date, whatever the user's locale.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Characters `from`..`from + 1` (counted from 1) of the log name.
QString pair(const QString& name, int from)
{
    // mid() gives a short or empty string past the end, so a name that is too short makes toInt
    // fail in the callers.
    return name.mid(from - 1, 2);
}

std::optional<QString> picturePath(const QString& courseFolder, const QString& logFileName, int question,
                                   QChar kind)
{
    // The last four characters are cut off as the extension without a look at them, so five is the
    // shortest name that leaves a stamp.
    if (logFileName.size() < 5)
        return std::nullopt;
    const QString stamp = logFileName.left(logFileName.size() - 4);
    return foundation::joinPath(courseFolder, QStringLiteral("Images/%1_%2%3.jpg").arg(stamp).arg(kind).arg(question));
}

} // namespace

QString participationText(double value)
{
    if (value > 0 && value < 1)
        return foundation::numberText(value);
    return foundation::numberTextWithZero(value);
}

QString roundedNumberText(double value)
{
    return foundation::numberTextWithZero(foundation::roundHalfEven(value * 100) / 100);
}

QString twoDecimalsText(double value)
{
    return foundation::fixedText(value, 2);
}

QString sessionDateText(const QString& logFileName)
{
    const QString raw = pair(logFileName, 4) + u'/' + pair(logFileName, 6) + QStringLiteral("/20") +
                        pair(logFileName, 2);
    bool monthOk = false;
    bool dayOk = false;
    bool yearOk = false;
    const int month = pair(logFileName, 4).toInt(&monthOk);
    const int day = pair(logFileName, 6).toInt(&dayOk);
    const int year = 2000 + pair(logFileName, 2).toInt(&yearOk);
    const QDate date(year, month, day);
    // QDate refuses days such as 31 April, and its check also keeps month within 1..12 for the
    // kMonths index below.
    if (!monthOk || !dayOk || !yearOk || !date.isValid())
        return raw;
    return QStringLiteral("%1/%2/%3")
        .arg(QString::fromLatin1(kMonths[static_cast<size_t>(month - 1)]))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(year);
}

QString sessionTimeText(const QString& logFileName)
{
    const QString raw = pair(logFileName, 8) + u':' + pair(logFileName, 10);
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = pair(logFileName, 8).toInt(&hourOk);
    const int minute = pair(logFileName, 10).toInt(&minuteOk);
    if (!hourOk || !minuteOk || !QTime::isValid(hour, minute, 0))
        return raw;
    // Hours 0 and 12 both leave remainder 0 and show as 12: 00:05 gives 12:05 AM, 12:05 gives
    // 12:05 PM and 13:05 gives 01:05 PM.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(twelve, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

int votePercent(int count, int total)
{
    if (total < 1)
        return 0;
    // 1 vote of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38, so the answers of one
    // question need not add up to 100.
    return static_cast<int>(foundation::roundHalfEven(static_cast<double>(count) * 100.0 / total));
}

QString capTextWhileOff(const QString& text)
{
    // The text -1 is kept, because -0.5 rounds to zero; -2 gives -1.5, which rounds to -2, and is
    // dropped.
    if (foundation::isNumeric(text) && foundation::roundHalfEven(foundation::val(text) + 0.5) >= 0)
        return text;
    return {};
}

MinResponsesOutcome minResponsesOutcome(const QString& text, int questionCount)
{
    using Kind = MinResponsesOutcome::Kind;
    if (foundation::trimBlanks(text).isEmpty())
        return {Kind::Blank, 0};
    const std::optional<double> typed = foundation::typedNumber(text);
    if (!typed)
        return {Kind::NotANumber, 0};
    const double value = *typed;
    // The fraction is dropped before this comparison but not in minResponsesExceed: with 8
    // questions, 8.4 is accepted here as 8, yet exceeds the count there.
    if (std::trunc(value) > questionCount)
        return {Kind::TooMany, 0};
    // The field holds three characters; a value beyond a 16-bit count cannot be typed there.
    const double rounded = foundation::roundHalfEven(value);
    const double limited = std::max<double>(rounded, std::numeric_limits<qint16>::min());
    return {Kind::Accepted, static_cast<int>(limited)};
}

bool minResponsesExceed(const QString& text, int questionCount)
{
    return foundation::val(text) > questionCount;
}

double pointsParameter(const QString& value)
{
    // The settings tab stores no larger value; one written by hand beyond it counts as no number.
    return foundation::typedNumber(value).value_or(0.0);
}

std::array<double, 5> correctAnswerPoints(int listIndex, double any, double correct)
{
    std::array<double, 5> points{any, any, any, any, any};
    // With any 1, correct 2 and index 3 the result is 1, 1, 3, 1, 1; an index outside 1..5 marks
    // no answer.
    if (listIndex >= 1 && listIndex <= 5)
        points[static_cast<size_t>(listIndex - 1)] = any + correct;
    return points;
}

QString cleanQuestionTitle(const QString& title)
{
    QString out = foundation::trimBlanks(title).toUpper();
    out.remove(QStringLiteral("|Y"), Qt::CaseInsensitive);
    out.remove(QStringLiteral("DELETED :- '"), Qt::CaseInsensitive);
    // Apostrophes go last because the DELETED pattern ends with one and would no longer match
    // without it.
    out.remove(u'\'');
    return out;
}

std::optional<QString> questionPicturePath(const QString& courseFolder, const QString& logFileName, int question)
{
    return picturePath(courseFolder, logFileName, question, u'Q');
}

std::optional<QString> chartPicturePath(const QString& courseFolder, const QString& logFileName, int question)
{
    return picturePath(courseFolder, logFileName, question, u'C');
}

} // namespace gradebook
