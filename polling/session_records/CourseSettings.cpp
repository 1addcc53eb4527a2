/*
 * Interprets the stored setting texts anew on each call and caches nothing, so a changed text
 * counts from the next read.
 */
#include "polling/session_records/CourseSettings.h"

#include "foundation/Text.h"

namespace polling {

namespace {

bool isTrue(const QString& text)
{
    return foundation::compareKey(text) == QLatin1String("TRUE");
}

} // namespace

bool CourseSettings::showGrid() const
{
    return isTrue(pollingSession.showGridText);
}

bool CourseSettings::showGridVotes() const
{
    return isTrue(pollingSession.showGridVotesText);
}

bool CourseSettings::showQuestionBox() const
{
    return isTrue(pollingSession.showQuestionBoxText);
}

void CourseSettings::setShowGridVotes(bool show)
{
    pollingSession.showGridVotesText = show ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

int CourseSettings::timerCode() const
{
    bool ok = false;
    const QString text = foundation::compareKey(pollingSession.timerText);
    const int code = text.toInt(&ok);
    // Printing the number back rejects other spellings that toInt accepts: "04" parses to 4,
    // prints as "4", differs from the text and gives 0.
    return ok && QString::number(code) == text ? code : 0;
}

int CourseSettings::chartType() const
{
    // Compared exactly, without compareKey, so "2" with a blank beside it gives 1.
    return pollingSession.chartTypeText == u"2" ? 2 : 1;
}

bool CourseSettings::frequencyAlertOff() const
{
    // Also an exact match: "4" with a blank beside it gives false.
    return general.frequencyAlert == u"4";
}

bool CourseSettings::defaultFrequency() const
{
    return foundation::compareKey(general.frequency1) == u"A" && foundation::compareKey(general.frequency2) == u"A";
}

} // namespace polling
