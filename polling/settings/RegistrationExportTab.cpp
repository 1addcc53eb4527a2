/*
 * Turns the stored registration and export settings into selected options and back again. A fill
 * maps each stored text to an option index through the static look-ups, and reading back maps the
 * index to its text. The look-ups give a default for anything they do not recognise, so a fill
 * leaves both option groups with a valid selection. Until a first fill or click the selections are
 * empty, and reading back then stores the defaults.
 */
#include "polling/settings/RegistrationExportTab.h"

#include "foundation/Text.h"
#include "polling/session_records/CourseSettings.h"

namespace polling {

namespace {

// Older tags that still select an option and are stored as that option's tag from then on.
struct CmsAlias {
    // Compared directly with the compareKey form of the stored tag, so it has to be written in
    // capitals and without outer blanks.
    QString storedTag;
    int index;
};

const std::array<CmsAlias, 2>& cmsAliases()
{
    // A course stored with "BLACKBOARD" selects option 6, and the next read-back stores "BB", the
    // tag of that option.
    static const std::array<CmsAlias, 2> aliases{{
        {QStringLiteral("BLACKBOARD"), 6},
        {QStringLiteral("WEB CT CE 6.1"), 8},
    }};
    return aliases;
}

bool validIndex(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

const std::array<RegistrationExportTab::CmsOption, RegistrationExportTab::kCmsCount>& RegistrationExportTab::cmsOptions()
{
    // The position is the option index, so a new row in the middle would shift the alias targets 6
    // and 8 and the header's hidden indexes 4 and 9.
    static const std::array<CmsOption, kCmsCount> options{{
        {QStringLiteral("GENERAL"), true},
        {QStringLiteral("ANGEL"), true},
        {QStringLiteral("WEB CT V"), true},
        {QStringLiteral("D2L"), true},
        {QStringLiteral("WEB CT"), false},
        {QStringLiteral("MOODLE"), true},
        {QStringLiteral("BB"), true},
        {QStringLiteral("SAKAI"), true},
        {QStringLiteral("WEB CT CE 4.1"), true},
        {QStringLiteral("WEB CT CE 4.1"), false},
        {QStringLiteral("BB73"), true},
        {QStringLiteral("BB80"), true},
    }};
    return options;
}

int RegistrationExportTab::cmsIndexForTag(const QString& storedTag)
{
    // The aliases are tried first, as their tags appear in no row of the option table.
    const QString key = foundation::compareKey(storedTag);
    for (const CmsAlias& alias : cmsAliases()) {
        if (key == alias.storedTag)
            return alias.index;
    }
    // The hidden Campus Edition option shares its tag with the shown one, which the tag selects.
    const auto& options = cmsOptions();
    for (int i = 0; i < kCmsCount; ++i) {
        if (i != kHiddenCampusEditionCms && key == options[i].tag)
            return i;
    }
    return kGeneralCms;
}

QString RegistrationExportTab::cmsTagFor(std::optional<int> index)
{
    // Tests for a selection before dereferencing it; an index outside the table also yields
    // General's tag.
    if (!index || !validIndex(*index, kCmsCount))
        return cmsOptions()[kGeneralCms].tag;
    return cmsOptions()[*index].tag;
}

int RegistrationExportTab::displayNamesIndexFor(const QString& storedValue)
{
    const QString value = foundation::trimBlanks(storedValue);
    // Compares text, not numbers: "1" selects 1, while "01" matches nothing and falls to the
    // default 2.
    for (int i = 0; i < kDisplayNamesCount; ++i) {
        if (value == QString::number(i))
            return i;
    }
    return kDefaultDisplayNames;
}

QString RegistrationExportTab::displayNamesValueFor(std::optional<int> index)
{
    if (!index || !validIndex(*index, kDisplayNamesCount))
        return QString::number(kDefaultDisplayNames);
    return QString::number(*index);
}

void RegistrationExportTab::selectDisplayNames(int index)
{
    // A bad index stops a debug build; with asserts compiled out it is ignored and the earlier
    // selection stays.
    Q_ASSERT(validIndex(index, kDisplayNamesCount));
    if (validIndex(index, kDisplayNamesCount))
        displayNames_ = index;
}

void RegistrationExportTab::selectCms(int index)
{
    Q_ASSERT(validIndex(index, kCmsCount));
    if (validIndex(index, kCmsCount))
        cms_ = index;
}

void RegistrationExportTab::fill(const CourseSettings& settings)
{
    const auto& stored = settings.registrationAndExport;
    selectCms(cmsIndexForTag(stored.cms));
    selectDisplayNames(displayNamesIndexFor(stored.classRegistration));
    setWebSecurityText(foundation::trimBlanks(stored.webCode));
}

void RegistrationExportTab::readBack(CourseSettings& settings, PollState& /*bar*/,
                                     const SettingsReadContext& /*context*/) const
{
    auto& stored = settings.registrationAndExport;
    stored.classRegistration = displayNamesValueFor(displayNames_);
    stored.cms = cmsTagFor(cms_);
    // A blank code is stored empty; the gradebook then keeps its own registration look-up.
    stored.webCode = foundation::trimBlanks(webSecurity_);
}

} // namespace polling
