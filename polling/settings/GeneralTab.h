#pragma once

#include "polling/settings/SettingsTab.h"

#include <QString>

#include <functional>
#include <optional>

namespace foundation {
struct OpenCourse;
}

namespace platform {
class Desktop;
class MessageBoxes;
} // namespace platform

namespace polling {

struct CourseSettings;
struct PollState;
struct SettingsFlags;
class WebVotingSetup;

// What the instructor-remote check found.
enum class InstructorRemoteCheck { Accepted, TooShort, Invalid };

// The two sign-up pages of the tab's links.
enum class SignUpPage { WebVoting, Satellite };

// The General tab of Settings And Preferences (FrmPrefGeneral, FrmGeneral_120DPI) without its
// window: the course name, the instructor's remote, the bar's size, the two frequency letters
// and the frequency alert, with the tab's rules, the bar's position reset, the set-up button
// and the sign-up links.
class GeneralTab final : public SettingsTabModel, public SessionLockedControls {
public:
    // The letters the tab offers; the receiver also knows E, which only a stored code gives.
    static constexpr int kOfferedLetters = 4;
    static constexpr int kLetterE = 4;
    static constexpr int kAlertOptions = 5;
    static constexpr int kCourseNameLength = 105;
    static constexpr int kInstructorRemoteLength = 8;
    // Where the sign-up pages live when the installation names no host of its own.
    static inline const QString kDefaultSignUpHost = QStringLiteral("https://www.zantavox.org");
    // helpmaster.ini's section and key of that host.
    static inline const QString kInstallationSection = QStringLiteral("AppSettings");
    static inline const QString kSignUpHostKey = QStringLiteral("SignUpHost");

    struct Services {
        SettingsFlags& flags;
        // The settings in memory, which the frequency rule compares with (also while the frame
        // reads the tabs into a copy).
        const CourseSettings& stored;
        // continueSessionFromSp: the dialog came from the hidden command bar.
        const PollState& bar;
        // SCREENMASTER.INI and SessionData/Config.csv are the open course's.
        const foundation::OpenCourse& course;
        platform::MessageBoxes& boxes;
        platform::Desktop& desktop;
        WebVotingSetup& webVotingSetup;
        // The installed Resources folder, which holds web_voting_config.ini when web voting is
        // installed.
        QString resourcesFolder;
        // The installation's settings file (Resources/helpmaster.ini) with the sign-up host.
        QString installationSettingsPath;
    };
    struct Hooks {
        // Puts the hidden command bar at the top left corner of the screen (Left and Top 0).
        std::function<void()> moveBarToTopLeft;
        // Deletes a file; true when it is gone. Tests make it fail.
        std::function<bool(const QString&)> removeFile;
    };

    GeneralTab(Services services, Hooks hooks = {});

    // --- The catalogue's rows of this tab ---
    void fill(const CourseSettings& settings) override;
    void readBack(CourseSettings& settings, PollState& bar, const SettingsReadContext& context) const override;

    // --- SessionLockedControls ---
    [[nodiscard]] int frequency1Index() const override;
    [[nodiscard]] int frequency2Index() const override;
    void restoreFrequencies(int frequency1, int frequency2) override;
    [[nodiscard]] QString instructorRemoteText() const override { return instructorRemote_; }
    void setInstructorRemoteText(const QString& text) override { instructorRemote_ = text; }

    // --- The controls' state ---
    [[nodiscard]] const QString& courseName() const { return courseName_; }
    void setCourseName(const QString& text) { courseName_ = text; }
    // optMenu: 0 Small, 1 Large.
    [[nodiscard]] std::optional<int> commandBarSize() const { return commandBarSize_; }
    void selectCommandBarSize(int index);
    // optFreq1 and optFreq2: 0 to 3 for A to D, none after a stored E or a refusal of it.
    [[nodiscard]] std::optional<int> frequency1() const { return frequency1_; }
    [[nodiscard]] std::optional<int> frequency2() const { return frequency2_; }
    void selectFrequency1(std::optional<int> index);
    void selectFrequency2(std::optional<int> index);
    // OptFreq: how long the frequency alert stays, 0 to 4.
    [[nodiscard]] std::optional<int> frequencyAlert() const { return frequencyAlert_; }
    void selectFrequencyAlert(int index);
    // cmdMobileSetup.
    [[nodiscard]] bool setupEnabled() const { return setupEnabled_; }

    // --- The tab's own behaviour ---

    // The window became active: the set-up button follows web_voting_config.ini.
    void activate();
    // Checks the instructor remote as the focus leaves its box, showing the refusal's message.
    // True when the focus may go.
    bool checkInstructorRemote();
    // cmdReset: forgets the course's window positions (the whole SCREENMASTER.INI).
    void resetCommandBarPosition();
    // cmdMobileSetup.
    void openWebVotingSetup();
    // Label21 and Label22. A page that does not open is not reported.
    void openSignUpPage(SignUpPage page);
    [[nodiscard]] QString signUpPageUrl(SignUpPage page) const;

    // --- The rules as pure functions ---

    // The key a typed character becomes in the remote box (its code), or 0 to drop it: hex
    // digits (letters in capitals), Backspace 8 and Enter 13; every other character, control
    // characters such as Ctrl+C, Ctrl+X and Ctrl+V included, is dropped.
    [[nodiscard]] static int filterInstructorRemoteKey(int code);
    // Text that reaches the box other than by typing (a paste from the menu), put through the
    // same filter one character at a time.
    [[nodiscard]] static QString filterInstructorRemoteText(const QString& text);
    [[nodiscard]] static InstructorRemoteCheck checkInstructorRemoteText(const QString& text);
    // The sign-up page's address on the installation's host: an http or https address of a
    // host alone; a host without scheme is taken as https; anything else, "NULL" and an empty
    // setting give the default host.
    [[nodiscard]] static QString signUpPageUrl(const QString& hostSetting, SignUpPage page);

private:
    [[nodiscard]] int readIndex(const std::optional<int>& selected, const QString& storedLetter) const;
    void updateFrequencyChanged();

    Services s_;
    Hooks hooks_;
    QString courseName_;
    QString instructorRemote_;
    std::optional<int> commandBarSize_;
    std::optional<int> frequency1_;
    std::optional<int> frequency2_;
    std::optional<int> frequencyAlert_;
    bool setupEnabled_ = false;
};

} // namespace polling
