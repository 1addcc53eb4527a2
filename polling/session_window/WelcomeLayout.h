#pragma once

#include <QList>
#include <QString>

namespace platform {
class Screen;
}

namespace polling {

// A control's place in twips, in the coordinates of the control that holds it; the compact
// layout gives fractions of a twip.
struct WelcomeRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const WelcomeRect&) const = default;
};

// The welcome window's controls by their form names (the widgets' objectNames).
namespace WelcomeControl {
inline const QString kCourseCaption = QStringLiteral("Label1");
inline const QString kCourseName = QStringLiteral("lblCourse");
inline const QString kLoanArea = QStringLiteral("ImgLoanRegisterClickers");
inline const QString kLoanLabel = QStringLiteral("Label2");
inline const QString kLoanFrame = QStringLiteral("ShpLoanRegister");
inline const QString kStartPicture = QStringLiteral("cmdOK");
inline const QString kStartRing = QStringLiteral("shpStartSession"); // inside the start picture
inline const QString kSettingsPicture = QStringLiteral("cmdSettings");
inline const QString kSettingsLabel = QStringLiteral("Label3"); // inside the settings picture
inline const QString kSettingsFrame = QStringLiteral("shpSettings");
inline const QString kResumePicture = QStringLiteral("cmdResume");
inline const QString kResumeLabel = QStringLiteral("Label4"); // inside the resume picture
inline const QString kResumeFrame = QStringLiteral("shpResume");
} // namespace WelcomeControl

// Where the welcome window's controls stand, in twips, and the window's outer size. The
// designed layout suits every screen but one: a 1024 by 768 screen with large fonts, where
// the compact layout keeps the window inside the screen.
class WelcomeLayout {
public:
    static constexpr double kWindowWidth = 7485;
    static constexpr double kWindowHeight = 7470;
    static constexpr double kCompactWindowWidth = 5970.413;
    static constexpr double kCompactWindowHeight = 6055.225;
    // Between the course name and the start picture in the compact layout.
    static constexpr double kCourseNameGap = 60;

    // The designed places. The course caption sizes itself to its text: the window measures
    // it and passes its size in (the default fits "Course :" in 14.25-point Tahoma).
    explicit WelcomeLayout(double captionWidth = 1185, double captionHeight = 345);

    [[nodiscard]] WelcomeRect rect(const QString& control) const;
    void setRect(const QString& control, const WelcomeRect& rect);
    [[nodiscard]] QList<QString> controls() const;

    [[nodiscard]] double windowWidth() const { return windowWidth_; }
    [[nodiscard]] double windowHeight() const { return windowHeight_; }
    [[nodiscard]] bool compact() const { return compact_; }

    // Moves the controls into the compact layout when the screen is exactly 1024 by 768
    // pixels above 96 logical DPI; on any other screen nothing changes. True when it did.
    bool compactWelcomeLayout(const platform::Screen& screen);

    bool operator==(const WelcomeLayout&) const = default;

private:
    struct Entry {
        QString control;
        WelcomeRect rect;
        bool operator==(const Entry&) const = default;
    };
    [[nodiscard]] WelcomeRect* find(const QString& control);

    QList<Entry> entries_;
    double windowWidth_ = kWindowWidth;
    double windowHeight_ = kWindowHeight;
    bool compact_ = false;
};

} // namespace polling
