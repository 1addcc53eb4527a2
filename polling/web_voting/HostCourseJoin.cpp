/*
 * Finds universities by zip code and their host courses through two web service requests, and puts
 * the chosen course into the shared satellite state. Data runs from zip code to university list to
 * course list to selection, and each reply replaces its whole list. load repeats these steps from
 * the remembered entries; lookup, fetchCourseList and join run them one at a time. Selections are
 * indexes with -1 for none, and noCourses_ marks a NULL reply, which shows one placeholder item
 * while courses_ stays empty.
 */
#include "polling/web_voting/HostCourseJoin.h"

#include "foundation/Encodings.h"
#include "foundation/IniFiles.h"
#include "foundation/NumberText.h"
#include "foundation/ServiceRequests.h"
#include "foundation/WebServiceClient.h"
#include "platform/MessageBoxes.h"

#include <cmath>

namespace polling {

namespace {

const QString kNull = QStringLiteral("NULL");

// The word NULL stands for no value, in any letter case and with blanks around it; an empty string
// does not count.
bool readsNull(const QString& value)
{
    return value.trimmed().compare(kNull, Qt::CaseInsensitive) == 0;
}

// A missing field of a short record reads empty.
QString field(const QStringList& fields, int index)
{
    return index < fields.size() ? fields.at(index).trimmed() : QString();
}

} // namespace

HostCourseJoin::HostCourseJoin(Services services, Hooks hooks) : services_(services), hooks_(std::move(hooks)) {}

void HostCourseJoin::load()
{
    const QString zip = remembered(kZipCodeKey).trimmed().toUpper();
    setZipCode(zip == kNull ? QString() : zip);
    if (zipCode_.trimmed().isEmpty())
        return;
    const QString university = remembered(kUniversityKey).trimmed().toUpper();
    if (university == kNull) {
        lookupUniversities(zipCode_, QString());
        return;
    }
    // The upper-cased name still selects its entry, since the lookup ignores case. The course
    // request below sends this remembered name even when the list lacks it.
    lookupUniversities(zipCode_, university);
    loadHostCourses(zipCode_, university);
    const double last = std::round(foundation::val(remembered(kLastIndexKey).trimmed()));
    // Compared as a double, so a number too large for the list never reaches the cast. With three
    // courses, 2 selects the last one, while 3 leaves the selection at -1.
    if (last < static_cast<double>(courseItems().size()))
        setCourseIndex(last < 0 ? -1 : static_cast<int>(last));
}

void HostCourseJoin::lookup()
{
    if (zipCode_.trimmed().isEmpty()) {
        services_.boxes.inform(kNoZipText, kNoZipTitle, platform::MsgIcon::Information);
        focusZip();
        return;
    }
    lookupUniversities(zipCode_, QString());
    // Courses listed for the earlier zip code go, so that join cannot take one of them.
    courses_.clear();
    noCourses_ = false;
    courseIndex_ = -1;
}

void HostCourseJoin::fetchCourseList()
{
    // No check: without a chosen university the placeholder goes out as the university.
    loadHostCourses(zipCode_, shownUniversity());
}

void HostCourseJoin::join()
{
    cancelled_ = false;
    // The placeholder of an empty reply is no course.
    if (courses_.isEmpty() || noCourses_) {
        services_.boxes.inform(kNoCoursesText, kTitle, platform::MsgIcon::Information);
        return;
    }
    // The entries are remembered before the selection is checked.
    remember(kZipCodeKey, saveSettings_ ? zipCode_.trimmed() : QString());
    // With saving off, empty text replaces what was remembered, so the next load stops at the
    // empty zip code.
    remember(kUniversityKey, saveSettings_ ? shownUniversity().trimmed() : QString());
    remember(kLastIndexKey, saveSettings_ ? QString::number(courseIndex_) : QString());
    if (courseIndex_ < 0) {
        services_.boxes.inform(kNoSelectionText, kTitle, platform::MsgIcon::Information);
        return;
    }
    // noCourses_ is false here, so the shown items and courses_ match one to one and the index
    // fits.
    const HostCourse& course = courses_.at(courseIndex_);
    const QString item = course.item.trimmed();
    // The name ends at the list's own parenthesis; a second one leaves the name unclear.
    if (item.count(u'(') > 1) {
        services_.boxes.inform(kSpecialCharactersText, kTitle, platform::MsgIcon::Information);
        return;
    }
    services_.satellite.hostCourseName = item.section(u'(', 0, 0).trimmed();
    services_.satellite.hostCourseId = course.id.trimmed();
    if (hooks_.hide)
        hooks_.hide();
}

void HostCourseJoin::cancel()
{
    cancelled_ = true;
    if (hooks_.hide)
        hooks_.hide();
}

void HostCourseJoin::lookupUniversities(const QString& zipCode, const QString& preferred)
{
    const foundation::ServiceReply reply = services_.client.send(foundation::zipRequest(zipCode.trimmed()));
    const QString names = reply.value(QStringLiteral("UnivData"), QStringLiteral("UnivName")).trimmed();
    universities_ = {kUniversityPlaceholder};
    int selected = 0;
    const QString wanted = preferred.trimmed();
    const QStringList elements = names.isEmpty() ? QStringList() : names.split(u'|');
    for (const QString& element : elements) {
        if (readsNull(element))
            continue;
        const QString name = foundation::decodeHtmlEntities(element).trimmed();
        universities_ << name;
        // The index comes from the list built so far, not from the reply, because NULL entries are
        // skipped: A|NULL|B with B wanted selects 2, after the placeholder and A.
        if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
            selected = static_cast<int>(universities_.size()) - 1;
    }
    universityIndex_ = selected;
}

void HostCourseJoin::loadHostCourses(const QString& zipCode, const QString& university)
{
    const foundation::ServiceReply reply = services_.client.send(foundation::getUnivDetailRequest(zipCode, university));
    const QString data = reply.value(QStringLiteral("UnivCourseDetails"), QStringLiteral("Data")).trimmed();
    courses_.clear();
    courseIndex_ = -1;
    // Only NULL brings the placeholder item. Empty data goes on to the loop, gives one blank
    // record and leaves the list without items.
    noCourses_ = readsNull(data);
    if (noCourses_)
        return;
    // A record with a blank name lists nothing, so every listed course keeps its own ID.
    for (const QString& record : data.split(u'|')) {
        const QStringList fields = record.split(u',');
        const QString name = field(fields, 0);
        if (name.isEmpty())
            continue;
        // "Biology,17,Fall,x,2024" becomes the item "Biology  (Fall 2024)" with ID 17; join cuts
        // at this parenthesis to get the name back.
        courses_ << HostCourse{name + QStringLiteral("  (") + field(fields, 2) + u' ' + field(fields, 4) + u')',
                               field(fields, 1)};
    }
}

void HostCourseJoin::setZipCode(const QString& text)
{
    zipCode_ = text.left(kZipLength);
}

void HostCourseJoin::setUniversityIndex(int index)
{
    // An index outside the list selects nothing, and shownUniversity then reads empty.
    universityIndex_ = index >= 0 && index < universities_.size() ? index : -1;
}

QString HostCourseJoin::shownUniversity() const
{
    return universityIndex_ >= 0 ? universities_.at(universityIndex_) : QString();
}

QStringList HostCourseJoin::courseItems() const
{
    if (noCourses_)
        return {kNoCoursesItem};
    QStringList items;
    items.reserve(courses_.size());
    for (const HostCourse& course : courses_)
        items << course.item;
    return items;
}

void HostCourseJoin::setCourseIndex(int index)
{
    // The placeholder counts as an item, so 0 is accepted while noCourses_ is set; join refuses it
    // by that flag.
    courseIndex_ = index >= 0 && index < courseItems().size() ? index : -1;
}

QString HostCourseJoin::remembered(const QString& key) const
{
    return foundation::readIniString(kSection, key, services_.client.configFile());
}

void HostCourseJoin::remember(const QString& key, const QString& value) const
{
    // Remembering is a convenience: a join goes on when the file cannot be written.
    (void)foundation::writeIniString(kSection, key, value, services_.client.configFile(),
                                     foundation::IniFileMode::OwnerOnly);
}

void HostCourseJoin::focusZip()
{
    if (hooks_.focusZip)
        hooks_.focusZip();
}

} // namespace polling
