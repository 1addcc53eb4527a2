#pragma once

#include "polling/settings/SettingsTab.h"

#include <QString>

#include <array>
#include <optional>

namespace polling {

// The Registration and Export tab: how the roll call shows each student (and orders the
// roster), the security code of a campus-hosted web registration, and the course-management
// system whose roster files are imported and whose grade layout is exported. The tab has no
// rules of its own between its controls: every control stays enabled, and selecting an option
// only selects it.
class RegistrationExportTab final : public SettingsTabModel {
public:
    // The roster display options, OptDisplayNames(0 to 2).
    static constexpr int kDisplayNamesCount = 3;
    // OptDisplayNames(2): "Last Name, First Initial, Student ID", the course default.
    static constexpr int kDefaultDisplayNames = 2;

    // The course-management systems, OptCMS(0 to 11).
    static constexpr int kCmsCount = 12;
    static constexpr int kGeneralCms = 0;
    // Two options are never shown. The first keeps a course stored with the old WebCT tag on
    // that tag until the instructor picks a system; the second stands for the Campus Edition
    // and is selected by no stored tag.
    static constexpr int kHiddenWebCtCms = 4;
    static constexpr int kHiddenCampusEditionCms = 9;

    struct CmsOption {
        // What the option stores.
        QString tag;
        bool shown = true;
    };
    // Indexed by option.
    [[nodiscard]] static const std::array<CmsOption, kCmsCount>& cmsOptions();

    // The option a stored tag selects, compared without outer blanks and in capitals; an empty
    // or unknown tag selects General.
    [[nodiscard]] static int cmsIndexForTag(const QString& storedTag);
    // The tag stored for a selected option; General when none is selected.
    [[nodiscard]] static QString cmsTagFor(std::optional<int> index);
    // The option a stored display value selects, compared without outer blanks; anything but
    // "0", "1" and "2" selects 2.
    [[nodiscard]] static int displayNamesIndexFor(const QString& storedValue);
    // "0", "1" or "2"; "2" when none is selected.
    [[nodiscard]] static QString displayNamesValueFor(std::optional<int> index);

    [[nodiscard]] std::optional<int> displayNamesSelection() const { return displayNames_; }
    void selectDisplayNames(int index);
    [[nodiscard]] std::optional<int> cmsSelection() const { return cms_; }
    void selectCms(int index);
    // The security code box as typed.
    [[nodiscard]] const QString& webSecurityText() const { return webSecurity_; }
    void setWebSecurityText(const QString& text) { webSecurity_ = text; }

    // The system first, then the display order, then the code.
    void fill(const CourseSettings& settings) override;
    void readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext& context) const override;

private:
    std::optional<int> displayNames_;
    std::optional<int> cms_;
    QString webSecurity_;
};

} // namespace polling
