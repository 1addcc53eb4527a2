#include "polling/settings/ScoringTab.h"

#include "foundation/NumberText.h"
#include "polling/session_records/CourseSettings.h"

namespace polling {

namespace {

// The requirement a fill selects for a text that names none.
constexpr int kDefaultRequirement = 1;

// A points box shows a stored value above 0 as it was stored; anything else as "0", and
// nothing stored at all as the course default.
QString pointsShown(const QString& stored, const QString& whenEmpty)
{
    if (stored.trimmed().isEmpty())
        return whenEmpty;
    if (foundation::val(stored) > 0)
        return stored;
    return QStringLiteral("0");
}

// A cap of 0 is a real cap (no performance points at all) and the tab stores it when the
// instructor types it, so a stored zero must come back as that cap and not as "no limit".
bool isCap(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return false;
    const double value = foundation::val(stored);
    return value > 0 || (value == 0 && foundation::isNumeric(stored));
}

// A typed value is stored as typed, but one whose leading number lies beyond what a typed
// score may be (1e308, pasted past the key filter) is not a number: kept, its sums would run up
// to infinity wherever it is scored. It is stored as what the next opening shows for a text that
// is not a number.
QString typedOrNotANumber(const QString& typed, const QString& notANumber)
{
    return foundation::isWithinTypedRange(typed) ? typed : notANumber;
}

} // namespace

void ScoringTab::fill(const CourseSettings& settings)
{
    const CourseSettings::ScoringGroup& scoring = settings.scoring;

    setParticipationPoints(pointsShown(scoring.participationPoints, QStringLiteral("1")));

    const QString requirement = scoring.participationRequirement.trimmed();
    int requirementIndex = kDefaultRequirement;
    if (requirement.size() == 1 && requirement.at(0) >= QLatin1Char('0')
        && requirement.at(0).unicode() < '0' + kRequirementCount)
        requirementIndex = requirement.at(0).unicode() - '0';
    selectParticipationRequirement(requirementIndex);

    setPointsForResponding(pointsShown(scoring.performanceAnyChoice, QStringLiteral("0")));
    setPointsForCorrectResponse(pointsShown(scoring.performanceCorrectChoice, QStringLiteral("1")));

    if (isCap(scoring.performanceMaxPoints)) {
        selectPerformanceLimit(kLimit);
        setMaximumPoints(scoring.performanceMaxPoints);
    } else {
        selectPerformanceLimit(kNoLimit);
        setMaximumPoints(QString());
    }
}

void ScoringTab::readBack(CourseSettings& settings, PollState& /*bar*/, const SettingsReadContext& /*context*/) const
{
    CourseSettings::ScoringGroup& scoring = settings.scoring;

    const QString zero = QStringLiteral("0");
    scoring.participationPoints =
        participationPoints_.trimmed().isEmpty() ? QString() : typedOrNotANumber(participationPoints_, zero);
    scoring.participationRequirement = QString::number(participationRequirement_.value_or(kDefaultRequirement));

    const QString responding = pointsForResponding_.trimmed();
    scoring.performanceAnyChoice = responding.isEmpty() ? zero : typedOrNotANumber(responding, zero);
    const QString correct = pointsForCorrectResponse_.trimmed();
    scoring.performanceCorrectChoice = correct.isEmpty() ? QStringLiteral("1") : typedOrNotANumber(correct, zero);

    const QString noLimit = QStringLiteral("-1");
    if (performanceLimit_ == kNoLimit)
        scoring.performanceMaxPoints = noLimit;
    else
        scoring.performanceMaxPoints =
            maximumPoints_.trimmed().isEmpty() ? QString() : typedOrNotANumber(maximumPoints_, noLimit);
}

void ScoringTab::selectParticipationRequirement(int index)
{
    if (index >= 0 && index < kRequirementCount)
        participationRequirement_ = index;
    else
        participationRequirement_.reset();
}

void ScoringTab::selectPerformanceLimit(int index)
{
    if (index != kNoLimit && index != kLimit)
        return;
    performanceLimit_ = index;
    maximumPointsEnabled_ = index == kLimit;
}

} // namespace polling
