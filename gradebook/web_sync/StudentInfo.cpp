/*
 * Collects the registrations of one look-up, scores the roster against them and builds the lists
 * and texts a user picks from. A look-up runs in order: clearWebRegistrations, addWebRegistration
 * per reply line, matchWebRegistrations, then fillRosterCandidates and webRegistrationEntries. The
 * scores are kept in the roster's own records rather than here, so fillRosterCandidates works on
 * whatever the last matching left there. Whether a registration matched is kept here, in matched_,
 * by its place in list_.
 */
#include "gradebook/web_sync/StudentInfo.h"

#include "foundation/Text.h"
#include "gradebook/course_data/Registrations.h"
#include "gradebook/course_data/RosterTable.h"

#include <deque>

namespace gradebook {

namespace {

const QString kDashes = QStringLiteral("-----------------------");
const QString kCrLf = QStringLiteral("\r\n");

bool blankText(const QString& text)
{
    return foundation::trimBlanks(QStringView(text)).isEmpty();
}

// Trimmed, blanks as "_", parentheses left out.
void appendNamePart(QString& text, const QString& name)
{
    // Trimming comes first, so just the inner blanks become "_": " Mary (Ann) Lee " is added as
    // "Mary_Ann_Lee".
    for (const QChar c : foundation::trimBlanks(QStringView(name))) {
        if (c == u' ')
            text += u'_';
        else if (c != u'(' && c != u')')
            text += c;
    }
}

} // namespace

StudentInfo::StudentInfo(RosterTable& roster) : roster_(roster) { }

void StudentInfo::clearWebRegistrations()
{
    list_.clear();
    matched_.clear();
    matchedCount_ = 0;
}

bool StudentInfo::addWebRegistration(const QString& line)
{
    const QString trimmed = foundation::trimBlanks(line);
    if (trimmed.isEmpty() || list_.size() >= size_t(kListSize))
        return false;
    const QStringList fields = trimmed.split(u'\t');
    WebRegistrationRecord record;
    QString* const targets[] = {&record.remoteId, &record.firstName, &record.lastName, &record.studentId};
    // Field 0 is passed over, so field n goes to targets[n - 1]. A line of "x", "A1" and "Ann"
    // sets the remote and the first name and leaves the other two empty; a sixth field and later
    // ones are ignored.
    for (qsizetype field = 1; field <= 4 && field < fields.size(); ++field)
        *targets[field - 1] = fields.at(field);
    list_.push_back(std::move(record));
    return true;
}

qint16 StudentInfo::higherScore(qint16 newScore, qint16 kept)
{
    return newScore > kept ? newScore : kept;
}

// An index the last matching did not cover reads as not matched, which includes registrations
// added since then.
bool StudentInfo::registrationMatched(int index) const
{
    return index >= 0 && size_t(index) < matched_.size() && matched_[size_t(index)];
}

// The two vectors grow together, so rosterKeys_[k] belongs to the slot in keyedSlots_[k]; a change
// to one without the other would credit scores to the wrong student.
void StudentInfo::keyRoster()
{
    keyedSlots_.clear();
    rosterKeys_.clear();
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& record = roster_.at(slot);
        if (blankText(record.studentId))
            continue;
        keyedSlots_.push_back(slot);
        rosterKeys_.push_back({foundation::compareKey(record.studentId), foundation::compareKey(record.firstName),
                               foundation::compareKey(record.lastName)});
    }
}

// The points add up within one registration: the same ID and last name with another first name
// give 6, and all three give 7. Any score above 0 counts the registration as matched.
bool StudentInfo::scoreRosterMatches(int index)
{
    const WebRegistrationRecord& registration = list_[size_t(index)];
    const QString id = foundation::compareKey(registration.studentId);
    const QString first = foundation::compareKey(registration.firstName);
    const QString last = foundation::compareKey(registration.lastName);
    bool matched = false;
    for (size_t k = 0; k < keyedSlots_.size(); ++k) {
        const Keys& keys = rosterKeys_[k];
        qint16 score = 0;
        if (!keys.lastName.isEmpty() && keys.lastName == last)
            score += 2;
        if (keys.firstName == first)
            score += 1;
        if (keys.studentId == id)
            score += 4;
        if (score > 0) {
            matched = true;
            const int slot = keyedSlots_[k];
            // A slot keeps its best single score, not a sum over registrations: 2 from one and 5
            // from another leave 5.
            roster_.setMatchScoreAt(slot, higherScore(score, roster_.at(slot).matchScore));
        }
    }
    return matched;
}

void StudentInfo::matchWebRegistrations(const CourseContext& context, bool& openedConflictFile)
{
    // The scores outlast a matching and higherScore never lowers one, so without this reset a
    // student could keep points from an earlier look-up.
    for (int slot = 0; slot < RosterTable::kSlots; ++slot)
        roster_.setMatchScoreAt(slot, 0);
    // Cut before matched_ is sized, so that both have the same length and the conflict entry lists
    // just the registrations that were compared.
    if (list_.size() > size_t(kMatched))
        list_.resize(size_t(kMatched));

    // Has to come before the scoring, which walks the key vectors and not the roster itself.
    keyRoster();
    matched_.assign(list_.size(), false);
    matchedCount_ = 0;
    for (size_t index = 0; index < list_.size(); ++index) {
        matched_[index] = scoreRosterMatches(int(index));
        if (matched_[index])
            ++matchedCount_;
    }
    if (matchedCount_ <= 1)
        return;
    // The text comes back empty when fewer than two students scored, so two registrations that
    // both point to one student are not logged.
    const QString entry = conflictEntry();
    if (!entry.isEmpty())
        logClickerConflict(context, openedConflictFile, entry);
}

// Relies on keyedSlots_ and the scores of the matching in progress, so it can run only after all
// registrations are scored.
QString StudentInfo::conflictEntry() const
{
    QString text;
    int rosterLines = 0;
    for (const int slot : keyedSlots_) {
        const RosterRecord& record = roster_.at(slot);
        if (record.matchScore <= 0)
            continue;
        ++rosterLines;
        text += record.firstName + QStringLiteral(" , ") + record.lastName + QStringLiteral(" ,") + record.studentId +
                kCrLf;
    }
    if (rosterLines < 2)
        return {};
    // All kept registrations are listed, including those that matched no one.
    for (const WebRegistrationRecord& registration : list_)
        text += registration.firstName + QStringLiteral(" , ") + registration.lastName + QStringLiteral(" , ") +
                registration.studentId + QStringLiteral(" , ") + registration.remoteId + kCrLf;
    return text + kDashes + kCrLf;
}

// Scores of 1, 4, 0, 4 and 2 in slots 0 to 4 give the order 3, 1, 0, 2, 4: slots 0, 1 and 3 each
// reach the running best and go to the front, the others to the back. Slot 2 is then left out for
// its score of 0.
std::vector<RosterCandidate> StudentInfo::fillRosterCandidates(qint16& highestMatchScore)
{
    qint16 best = 0;
    int aboveFour = 0;
    // Slots, not IDs: the order is built without cutting and re-splitting a text.
    std::deque<int> order;
    for (int slot = 0; slot < RosterTable::kSlots; ++slot) {
        const RosterRecord& record = roster_.at(slot);
        if (blankText(record.studentId))
            continue;
        if (record.matchScore > 4)
            ++aboveFour;
        if (record.matchScore > 0 && record.matchScore >= best) {
            best = record.matchScore;
            order.push_front(slot);
        } else {
            order.push_back(slot);
        }
    }

    std::vector<RosterCandidate> candidates;
    candidates.reserve(order.size());
    for (const int slot : order) {
        // An ID held twice names its lowest slot both times.
        const int first = roster_.findRosterStudent(roster_.at(slot).studentId, false);
        if (first < 0)
            continue;
        const RosterRecord& record = roster_.at(first);
        // With no score at all the whole roster is offered. The score tested is that of the slot
        // findRosterStudent returned, which for a repeated ID may not be the slot taken from the
        // order.
        if (best == 0 || record.matchScore > 0)
            candidates.push_back(
                {formatRosterEntry(record.lastName, record.firstName, record.studentId, record.remoteId), first});
    }

    // A score above 4 needs the student ID and at least one name. One student with 7 keeps 7 as
    // the result, while two with 7 and 5 bring it down to 4; the candidates and their own scores
    // stay as they are.
    if (best > 4 && aboveFour > 1)
        best = 4;
    highestMatchScore = best;
    return candidates;
}

QStringList StudentInfo::webRegistrationEntries() const
{
    const bool all = matchedCount_ == 0;
    QStringList entries;
    // Once something matched, registrations added after that matching have no place in matched_
    // and are left out; the size check keeps the read within bounds.
    for (size_t index = 0; index < list_.size(); ++index) {
        if (!all && !(index < matched_.size() && matched_[index]))
            continue;
        const WebRegistrationRecord& registration = list_[index];
        entries.append(formatRosterEntry(registration.lastName, registration.firstName, registration.studentId, {}));
    }
    return entries;
}

QString StudentInfo::formatRosterEntry(const QString& lastName, const QString& firstName, const QString& studentId,
                                       const QString& remoteId)
{
    QString text;
    // The 6 covers the fixed characters: ",", " (", ")" and " #".
    text.reserve(lastName.size() + firstName.size() + studentId.size() + remoteId.size() + 6);
    appendNamePart(text, lastName);
    text += u',';
    appendNamePart(text, firstName);
    text += QStringLiteral(" (");
    text += foundation::trimBlanks(QStringView(studentId));
    text += u')';
    if (!remoteId.isEmpty()) {
        text += QStringLiteral(" #");
        text += remoteId;
    }
    return foundation::trimBlanks(text);
}

} // namespace gradebook
