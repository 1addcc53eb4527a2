#pragma once

#include "polling/results/ResultsViews.h"
#include "polling/session_window/SessionWindows.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace foundation {
class InstanceLock;
class Logs;
class ParameterTable;
struct OpenCourse;
struct SatelliteState;
} // namespace foundation
namespace platform {
class Clock;
class MessageBoxes;
class Screen;
} // namespace platform

namespace polling {

class CommandBarControls;
class CourseConfig;
class ProgramExit;
class ReceiverLink;
class ReceiverTick;
class Registrations;
class RosterLoading;
class SessionLogReader;
class SessionModel;
class SettingsWindows;
class WebVotingHooks;
struct PollState;
struct SettingsFlags;

// The running program's version, which the course's Config.csv records.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    bool operator==(const ProgramVersion&) const = default;
};

// The answers' colours on both results charts, A to E.
namespace AnswerColors {
inline constexpr std::array<Rgb, 5> Bars{Rgb{255, 255, 192}, Rgb{192, 255, 255}, Rgb{192, 192, 255},
                                         Rgb{255, 192, 192}, Rgb{192, 255, 192}};
inline constexpr std::array<Rgb, 5> Borders{Rgb{255, 255, 128}, Rgb{128, 255, 255}, Rgb{128, 128, 255},
                                            Rgb{255, 128, 128}, Rgb{128, 255, 128}};
} // namespace AnswerColors

// The session's start-up, which the command bar's load runs once a course is chosen: the
// course's folders, files and parameters, the welcome window until a session is started or
// resumed or the instructor quits, the receiver, the receiver tick and the bar on screen. Also
// what the welcome window, the bar's menu and the settings windows ask of the program around
// it: the settings round trip, the resume, the session log's name and the exit.
class SessionStartUp final : public SessionActions {
public:
    struct Services {
        platform::Clock& clock;
        platform::MessageBoxes& boxes;
        platform::Screen& screen;
        foundation::Logs& logs;
        const foundation::OpenCourse& openCourse;
        foundation::ParameterTable& parameters;
        CourseConfig& course;
        PollState& state;
        SessionModel& model;
        Registrations& registrations;
        SessionLogReader& logReader;
        ReceiverLink& link;
        ReceiverTick& tick;
        const foundation::SatelliteState& satellite;
        WebVotingHooks& web;
        CommandBarWindow& barWindow;
        CommandBarControls& bar;
        WelcomeWindow& welcome;
        QuestionLists& questionLists;
        ResultsChart& histogram;
        ResultsChart& histogramSecond;
        RosterLoading& roster;
        SettingsFlags& settingsFlags;
        // Null while the settings windows do not exist: opening them then does nothing.
        SettingsWindows* settingsWindows;
        ProgramExit& exit;
        // The folder that holds Classes/; a second copy of the program is found by a lock in it.
        QString dataRoot;
        ProgramVersion version;
    };
    struct Hooks {
        // MenuForm, the bar's pop-up menu, made but not loaded.
        std::function<void()> createMenu;
        // The question dialog's hidden screen-capture box unticked (CaptureScreen not TRUE).
        std::function<void()> untickScreenCapture;
        // The hidden capture window loaded and both capture failures forgotten.
        std::function<void()> prepareCapture;
        // The installation's web-voting configuration exists.
        std::function<bool()> webVotingConfigExists;
    };

    static inline const QString kAnotherInstanceText = QStringLiteral("Another instance of this program is already open.");
    static inline const QString kProgramTitle = QStringLiteral("Zantavox");
    static inline const QString kLockFileName = QStringLiteral("zantavox.lock");
    static constexpr int kWelcomeWaitMs = 100;

    SessionStartUp(Services services, Hooks hooks);
    ~SessionStartUp() override;
    Q_DISABLE_COPY_MOVE(SessionStartUp)

    // The bar's Load event: every step in order. Returns once the bar is shown, or once the
    // program has been told to end (a second copy, a quit at the welcome window).
    void loadCommandBar();

    // SessionActions.
    void showSettingsAndPreferences() override;
    void applySettingsAndShowCommandBar() override;
    void resumeLastSession() override;
    void makeSessionFileName() override;
    [[nodiscard]] QString findLatestSessionFile() override;
    void performExit(bool checkTimer, bool displayCloseMessage) override;

    void applyDisplaySettings();

    // Another copy of the program holds the data root's lock. The first call takes the lock
    // when it is free and keeps it for the run.
    [[nodiscard]] bool anotherInstanceRunning();
    // Gives the lock up as the program ends, so that the next start finds the data root free.
    void releaseInstanceLock();

    // The satellite test votes found at start-up, for the satellite poll tick, and its place in them.
    [[nodiscard]] bool satelliteTestVotes() const { return satelliteTestVotes_; }
    [[nodiscard]] int testVotePosition() const { return testVotePosition_; }

private:
    // The steps of the load, in groups.
    void prepareCourseFiles();
    void prepareResultsChart(ResultsChart& chart);
    void loadParametersAndStamp();
    void stampVersion();
    void runWelcomeLoop();
    void readSessionSettings();
    void prepareBarForReceiver();
    void setUpReceiver();
    void finishBar();
    void applyCaptureScreenParameter();
    void applyBarSize();
    void setFrequenciesFromSettings();

    Services s_;
    Hooks hooks_;
    std::unique_ptr<foundation::InstanceLock> instanceLock_;
    bool satelliteTestVotes_ = false;
    int testVotePosition_ = 0;
};

} // namespace polling
