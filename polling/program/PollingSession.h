#pragma once

#include "foundation/Logs.h"
#include "foundation/ParameterTable.h"
#include "polling/courses/ClassRoster.h"
#include "polling/courses/RosterLoader.h"
#include "polling/courses/widgets/RemoteIdDialogHost.h"
#include "polling/courses/widgets/RollCallScreen.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/model/SessionPaths.h"
#include "polling/model/TickStatistics.h"
#include "polling/program/ForwardingViews.h"
#include "polling/program/ZantavoxProgram.h"
#include "polling/receiver/PollCore.h"
#include "polling/results/widgets/ResultsChartWindow.h"
#include "polling/results/widgets/VoteGridWindow.h"
#include "polling/session_records/CorrectAnswerTable.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/QuestionImages.h"
#include "polling/session_records/Registrations.h"
#include "polling/session_records/SessionLogReader.h"
#include "polling/session_records/SessionLogWriter.h"
#include "polling/session_window/ProgramExit.h"
#include "polling/session_window/SessionStartUp.h"
#include "polling/session_window/widgets/CommandBar.h"
#include "polling/session_window/widgets/MinimisedBarWindow.h"
#include "polling/session_window/widgets/PopupMenuWindow.h"
#include "polling/session_window/widgets/PollDialogs.h"
#include "polling/session_window/widgets/WelcomeDialog.h"
#include "polling/settings/GeneralTab.h"
#include "polling/settings/PollingSessionTab.h"
#include "polling/settings/RegistrationExportTab.h"
#include "polling/settings/ScoringTab.h"
#include "polling/settings/SettingsDialog.h"
#include "polling/settings/SettingsViews.h"
#include "polling/settings/WebVotingSetup.h"
#include "polling/settings/widgets/SettingsWindowsHost.h"
#include "polling/web_voting/WebLink.h"
#include "polling/web_voting/widgets/WebVotingSetupOpener.h"

#include <memory>

namespace foundation {
class ContextHelp;
}

namespace polling {

// One class session around the command bar: made when a course is chosen, in the order in which
// its parts need one another, and kept until the program ends. Its members are public because
// it is the program's state, which tests look into.
struct PollingSession {
    PollingSession(const ProgramPlatform& platform, const ProgramSetup& setup, const ProgramStart& start,
                   const foundation::OpenCourse& openCourse, foundation::SatelliteState& satellite,
                   LoadedWindows& loadedWindows, foundation::ContextHelp& help,
                   foundation::WebServiceClient& web, std::function<QString()> selectedCourseItem);
    ~PollingSession();
    Q_DISABLE_COPY_MOVE(PollingSession)

    const ProgramPlatform& platform;
    const foundation::OpenCourse& openCourse;
    foundation::SatelliteState& satellite;
    LoadedWindows& loadedWindows;
    // The windows of neighbours that do not exist yet: their openers stay disabled.
    NeighbourWindows neighbours{.settings = true, .remoteIdDialog = true, .rollCall = true};

    foundation::Logs logs;
    foundation::ParameterTable parameters{&logs};
    PollState state;
    SessionModel model;
    TickStatistics tickStatistics;
    CorrectAnswerTable correctAnswers;
    SettingsFlags settingsFlags;
    SessionPaths paths;
    WebVotingState webState;
    CourseConfig course;
    Registrations registrations;

    ForwardingBar bar;
    ForwardingChart chartForDialogs;
    ForwardingActions actions;
    ForwardingRecords records;
    ClassRoster classRoster;
    RollCallScreen rollCall;
    RemoteIdDialogHost remoteIdDialog;

    PollDialogs dialogs;
    ResultsChartWindow histogram;
    ResultsChartWindow histogramSecond;
    VoteGridWindow grid;
    WebLink webHooks;
    WebVoting webVoting{.satellite = satellite, .state = webState, .hooks = webHooks};
    PollViews views;
    PollCore core;
    SessionLogWriter writer;
    SessionLogReader reader;
    QuestionImages images;
    RosterLoader roster;
    WebVotingSetupOpener webVotingSetup;
    GeneralTab generalTab;
    PollingSessionTab pollingSessionTab;
    RegistrationExportTab registrationExportTab;
    ScoringTab scoringTab;
    SettingsDialog settingsDialog;
    SettingsWindowsHost settingsWindows;
    ProgramExit exit;
    WelcomeDialog welcome;
    SessionStartUp startUp;
    CommandBar commandBar;

private:
    // Both results windows see the session alike; the made members they need come first.
    [[nodiscard]] ResultsChartServices chartServices();
    // The session log from the answers at hand, before a stop or the exit asks the web service.
    void writeAnswersAtHand();
};

} // namespace polling
