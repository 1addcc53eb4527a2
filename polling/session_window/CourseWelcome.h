#pragma once

#include "foundation/FileHelpers.h"
#include "polling/session_window/SessionWindows.h"
#include "polling/session_window/WelcomeLayout.h"

#include <QString>

#include <functional>

namespace foundation {
class Logs;
class ParameterTable;
class WebServiceClient;
struct OpenCourse;
struct SatelliteState;
} // namespace foundation

namespace platform {
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class CourseConfig;
class ReceiverLink;
class RemoteIdDialog;
class RosterLoading;
class SettingsWindows;
class WebVotingHooks;
struct PollState;
struct SessionPaths;
struct SettingsFlags;
struct WebVotingState;

// What the welcome window shows: the texts and states of its controls.
struct WelcomeLook {
    static constexpr double kCourseFontPoints = 14.25;

    QString caption = QStringLiteral("Zantavox");
    QString versionText; // lblVer, hidden: the source of the caption
    QString courseName;  // lblCourse
    double courseFontPoints = kCourseFontPoints;
    bool courseFontBold = false;
    bool resumeEnabled = true;
    // The mouse-over frames, and the start ring's border: black, or white against the white
    // background.
    bool loanFrameVisible = true;
    bool settingsFrameVisible = false;
    bool resumeFrameVisible = false;
    bool startRingBlack = true;

    bool operator==(const WelcomeLook&) const = default;
};

// The parts of the welcome window the mouse can move over.
enum class WelcomeArea { StartSession, Settings, Resume, LoanClickers, Background };

// How a course name's length changes the course label's font: points taken off its size, and
// whether it turns bold.
struct CourseFontStep {
    double smallerBy = 0;
    bool bold = false;
    bool operator==(const CourseFontStep&) const = default;
};
[[nodiscard]] CourseFontStep courseFontStep(qsizetype length);
// The name lblCourse shows: the stored course name without outer blanks, or the course folder's
// name while the course has none of its own.
[[nodiscard]] QString welcomeCourseName(const QString& storedName, const QString& courseFolder);

// The welcome window's logic, frmWelcome without its widgets: the first window of a class
// meeting, shown again and again by the start-up until the instructor starts a session,
// resumes the last one or quits. Its load prepares the session's paths and the receiver's
// data log; Start Session checks the receiver and the disk, loads the question list, the
// settings and the roster and opens the web session.
class CourseWelcome {
public:
    // The fixed texts of its boxes and trace lines.
    static inline const QString kLowSpaceTitle = QStringLiteral("Zantavox");
    static constexpr double kMinimumFreeBytes = 5242880;
    static constexpr int kStartSessionWaitMs = 10000;
    static inline const QString kWindowName = QStringLiteral("frmWelcome");

    struct Services {
        platform::MessageBoxes& boxes;
        const platform::Screen& screen;
        foundation::Logs& logs;
        const foundation::OpenCourse& course;
        foundation::ParameterTable& parameters;
        CourseConfig& courseConfig;
        PollState& pollState;
        SessionPaths& paths;
        SettingsFlags& settingsFlags;
        SessionActions& actions;
        QuestionLists& questionLists;
        RosterLoading& roster;
        // findBase, and the receiver data log it keeps.
        ReceiverLink& receiver;
        foundation::WebServiceClient& web;
        WebVotingState& webState;
        WebVotingHooks& webHooks;
        foundation::SatelliteState& satellite;
        // Null, or a flag of `neighbours` false, while that neighbour's windows do not exist.
        SettingsWindows* settingsWindows = nullptr;
        RemoteIdDialog* remoteIdDialog = nullptr;
        NeighbourWindows neighbours;
    };

    // What the program lends the window.
    struct Hooks {
        // The free space of the file system that holds the folder; without it the file system
        // is asked.
        std::function<void(const QString& folder, foundation::DriveSpaceInfo&)> driveSpace;
        // The interval of the command bar's final-vote wait.
        std::function<void(int milliseconds)> setFinalVoteWaitInterval;
        // The help page of a window (F1).
        std::function<void(const QString& windowName)> showHelp;
    };

    // What the window does for its logic.
    struct ViewHooks {
        // Hides the window, which ends its modal showing; it stays loaded.
        std::function<void()> hideWindow;
        // Unloads it, which ends its modal showing as well.
        std::function<void()> unloadWindow;
        // The look or the layout changed.
        std::function<void()> lookChanged;
        // Lets pending window events run.
        std::function<void()> letEventsRun;
    };

    CourseWelcome(Services services, Hooks hooks = {});
    Q_DISABLE_COPY_MOVE(CourseWelcome)

    void setViewHooks(ViewHooks hooks) { view_ = std::move(hooks); }
    // The course caption's size, as the window measured it for its text, before the load.
    void setCaptionSize(double widthTwips, double heightTwips);

    [[nodiscard]] const WelcomeLook& look() const { return look_; }
    [[nodiscard]] const WelcomeLayout& layout() const { return layout_; }

    // --- Events ---

    void load();
    void activate();
    // cmdOK.
    void startSessionClicked();
    // cmdResume or its label.
    void resumeClicked();
    // cmdSettings; its label hides the window first.
    void settingsClicked();
    void settingsLabelClicked();
    // The loan area or its label.
    void loanClickersClicked();
    // The close box: the start-up ends the program.
    void closeBoxClicked();
    void helpKeyPressed();
    void mouseOver(WelcomeArea area);

    // --- Operations ---

    void startCourseSession();
    void resume();
    void openLoanClickers();
    void showCourseName();
    // cmdStartSession, pressed by the program: tells the web service that a session started.
    // True only when a web session runs for the class: the service answered that it started
    // it, or a satellite follows its host's. False when the request could not go out (the
    // service's address, the user has been told), got no answer in time, or was turned down.
    bool startSessionRequest();
    void markStartSessionButton(bool mark);

    // Which buttons the instructor can use.
    [[nodiscard]] bool settingsAvailable() const;
    [[nodiscard]] bool loanClickersAvailable() const;

    // The texts of the boxes.
    [[nodiscard]] static QString lowSpaceText();

private:
    void trace(const QString& text);
    void failLoad();
    [[nodiscard]] bool webSessionApplies() const;
    [[nodiscard]] bool findReceiver();
    [[nodiscard]] QString readablePath(const QString& name) const;
    void changed();
    void hideWindow();

    Services s_;
    Hooks hooks_;
    ViewHooks view_;
    WelcomeLook look_;
    // The caption's size comes first: the layout is built from it.
    double captionWidth_ = 1185;
    double captionHeight_ = 345;
    WelcomeLayout layout_;
};

} // namespace polling
