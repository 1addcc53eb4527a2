#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace foundation {
struct SatelliteState;
class WebServiceClient;
} // namespace foundation
namespace platform {
class MessageBoxes;
}

namespace polling {

// One host course of the chosen university: the line the list shows and the course's ID.
struct HostCourse {
    QString item;
    QString id;
    bool operator==(const HostCourse&) const = default;
};

// frmOrbelaLink without its widgets: the instructor of a satellite classroom finds the
// universities of a zip code, lists the host courses of one of them and joins one. A join
// leaves the host course's name and ID in the satellite state; Cancel leaves it untouched.
// The entries of the last join can be remembered in the web-voting settings file.
class HostCourseJoin {
public:
    struct Services {
        foundation::WebServiceClient& client;
        platform::MessageBoxes& boxes;
        foundation::SatelliteState& satellite;
    };
    struct Hooks {
        // A refusal about the zip code puts the cursor back into its box.
        std::function<void()> focusZip;
        // A join or Cancel ends the window's modal display.
        std::function<void()> hide;
    };

    HostCourseJoin(Services services, Hooks hooks = {});

    // The window's opening: the remembered zip code and university are looked up again, and
    // the remembered host course is selected.
    void load();
    // Lookup: the universities of the typed zip code; the host courses are cleared.
    void lookup();
    // Course List: the host courses of the shown university, sent as they are shown.
    void fetchCourseList();
    // Join: the selected host course becomes the one this classroom follows.
    void join();
    // Cancel: nothing is joined.
    void cancel();

    // The universities of a zip code, after a placeholder item; `preferred` is selected when
    // listed (the last match), else the placeholder.
    void lookupUniversities(const QString& zipCode, const QString& preferred);
    // The host courses of a university; a reply without any lists one placeholder item.
    void loadHostCourses(const QString& zipCode, const QString& university);

    [[nodiscard]] const QString& zipCode() const { return zipCode_; }
    // Longer texts are cut to kZipLength characters, as the box takes them.
    void setZipCode(const QString& text);
    [[nodiscard]] const QStringList& universities() const { return universities_; }
    [[nodiscard]] int universityIndex() const { return universityIndex_; }
    void setUniversityIndex(int index);
    // The university as the list shows it: empty when the list is empty.
    [[nodiscard]] QString shownUniversity() const;
    // The items of the host-course list, placeholder included.
    [[nodiscard]] QStringList courseItems() const;
    [[nodiscard]] const QList<HostCourse>& hostCourses() const { return courses_; }
    [[nodiscard]] bool showsNoCourses() const { return noCourses_; }
    // -1 when nothing is selected.
    [[nodiscard]] int courseIndex() const { return courseIndex_; }
    void setCourseIndex(int index);
    [[nodiscard]] bool saveSettings() const { return saveSettings_; }
    void setSaveSettings(bool save) { saveSettings_ = save; }
    // True after Cancel; a join clears it.
    [[nodiscard]] bool cancelled() const { return cancelled_; }

    static constexpr int kZipLength = 20;
    static inline const QString kTitle = QStringLiteral("Zantavox");
    static inline const QString kNoZipText = QStringLiteral("Please enter your zip code");
    static inline const QString kNoZipTitle = QStringLiteral("Join Host");
    static inline const QString kUniversityPlaceholder = QStringLiteral("<Select your university>");
    static inline const QString kNoCoursesItem = QStringLiteral("No course(s) found..");
    static inline const QString kNoCoursesText = QStringLiteral("Please choose a course and then try again");
    static inline const QString kNoSelectionText = QStringLiteral("Please select a course");
    static inline const QString kSpecialCharactersText =
        QStringLiteral("Check the course name you have created, please avoid using special characters.");
    // The remembered entries' section and keys in the web-voting settings file.
    static inline const QString kSection = QStringLiteral("frmOrbelaLink");
    static inline const QString kZipCodeKey = QStringLiteral("ZipCode");
    static inline const QString kUniversityKey = QStringLiteral("UnivName");
    static inline const QString kLastIndexKey = QStringLiteral("LastIndex");

private:
    [[nodiscard]] QString remembered(const QString& key) const;
    void remember(const QString& key, const QString& value) const;
    void focusZip();

    Services services_;
    Hooks hooks_;
    QString zipCode_;
    QStringList universities_;
    int universityIndex_ = -1;
    QList<HostCourse> courses_;
    bool noCourses_ = false;
    int courseIndex_ = -1;
    bool saveSettings_ = true;
    bool cancelled_ = false;
};

} // namespace polling
