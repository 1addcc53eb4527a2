/*
 * Builds a complete CourseWelcome around a temporary course, so that tests can drive it without
 * windows, hardware or a real web service. The recording neighbours and the window hooks append to
 * one shared CallLog, which makes the order between different neighbours checkable, while a few of
 * them also run a callback or change the shared PollState. Tests first prepare files, settings and
 * state, then call welcome(), which builds the object on first use. CourseWelcome is wired to the
 * fixture's own members, so the order in which these are declared matters for both construction
 * and destruction.
 */
#pragma once

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "foundation/ParameterTable.h"
#include "foundation/WebServiceClient.h"
#include "platform/Http.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionPaths.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_window/CourseWelcome.h"
#include "polling/settings/SettingsViews.h"
#include "polling/web_voting/WebVotingHooks.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeWebService.h"
#include "tests/support/FixedScreen.h"
#include "tests/support/RecordingCoursesViews.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"
#include "tools/receiver-sim/SimulatedReceiver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <ostream>

// googletest finds this through argument-dependent lookup, so it has to stay in the global
// namespace beside QString; inside welcometest it would be passed over, and failures would not
// show the text in quotes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace welcometest {

// Neighbours that write each call into one shared list, so that a test sees their order.
class CallLog {
public:
    QStringList calls;
};

class RecordingSessionActions final : public polling::SessionActions {
public:
    // Keeps references only, so the log and the state must outlive this object; the fixture
    // declares both before it.
    RecordingSessionActions(CallLog& log, polling::PollState& state) : log_(log), state_(state) {}
    void showSettingsAndPreferences() override { log_.calls << QStringLiteral("ShowSettingsAndPreferences"); }
    void applySettingsAndShowCommandBar() override { log_.calls << QStringLiteral("ApplySettingsAndShowCommandBar"); }
    void resumeLastSession() override
    {
        // Logged before the callback runs, so that whatever the callback causes appears after this
        // entry.
        log_.calls << QStringLiteral("ResumeLastSession");
        if (onResume)
            onResume();
    }
    void makeSessionFileName() override
    {
        log_.calls << QStringLiteral("MakeSessionFileName");
        // Fills in a name only when there is none or it is blank, so a name that a test or a
        // resumed session has set survives the call.
        if (state_.sessionLogName.trimmed().isEmpty())
            state_.sessionLogName = QStringLiteral("SessionData\\L2609140930.csv");
    }
    // Leaves no entry in the log; tests choose the answer through the field below, which is empty
    // until set.
    [[nodiscard]] QString findLatestSessionFile() override { return latestSessionFile; }
    void performExit(bool, bool) override { log_.calls << QStringLiteral("PerformExit"); }

    QString latestSessionFile;
    std::function<void()> onResume;

private:
    CallLog& log_;
    polling::PollState& state_;
};

class RecordingQuestionLists final : public polling::QuestionLists {
public:
    explicit RecordingQuestionLists(CallLog& log) : log_(log) {}
    void loadQuestionList() override { log_.calls << QStringLiteral("LoadQuestionList"); }
    void fillQuestionCombo() override { log_.calls << QStringLiteral("FillQuestionCombo"); }

private:
    CallLog& log_;
};

class LoggingRoster final : public polling::RosterLoading {
public:
    explicit LoggingRoster(CallLog& log) : log_(log) {}
    void loadRoster() override { log_.calls << QStringLiteral("LoadRoster"); }
    void fixRosterFileNames() override { log_.calls << QStringLiteral("FixRosterFileNames"); }

private:
    CallLog& log_;
};

class RecordingSettingsWindows final : public polling::SettingsWindows {
public:
    explicit RecordingSettingsWindows(CallLog& log) : log_(log) {}
    void loadPreferenceForms() override { log_.calls << QStringLiteral("LoadPreferenceForms"); }
    void fillPreferenceForms() override { log_.calls << QStringLiteral("FillPreferenceForms"); }
    void showGeneralTab(bool) override { log_.calls << QStringLiteral("ShowGeneralTab"); }
    // A query, so it is not logged; tests set the answer through tabVisible.
    [[nodiscard]] bool anyTabVisible() const override { return tabVisible; }
    bool tabVisible = false;

private:
    CallLog& log_;
};

// Web voting whose satellite wait runs a test's stand-in for the host starting its session.
class SatelliteWaitWebVoting final : public polling::WebVotingHooks {
public:
    // Only showSatelliteWait leaves a trace. The other calls do nothing, and voteTimerEnabled()
    // stays false even after setVoteTimerEnabled(true).
    explicit SatelliteWaitWebVoting(CallLog& log) : log_(log) {}
    void trimWebLog(const QString&) override {}
    void syncServerTime() override {}
    [[nodiscard]] bool loadAutoVotes() override { return false; }
    void startWebPoll() override {}
    void stopWebPoll() override {}
    void endWebSession() override {}
    void setVoteTimerEnabled(bool) override {}
    [[nodiscard]] bool voteTimerEnabled() const override { return false; }
    void setCheckPollingEnabled(bool) override {}
    void getFromServer(bool) override {}
    void postQuestionTotals() override {}
    void startFinalVoteWait() override {}
    void showSatelliteWait() override
    {
        log_.calls << QStringLiteral("ShowSatelliteWait");
        // Runs inside the wait, before it returns, so the caller finds the host's changes already
        // made when the wait ends.
        if (duringWait)
            duringWait();
    }
    std::function<void()> duringWait;

private:
    CallLog& log_;
};

// The remote-ID dialog, noting what it found when it was shown.
class LoggingRemoteIdDialog final : public polling::RemoteIdDialog {
public:
    LoggingRemoteIdDialog(CallLog& log, const polling::PollState& state) : log_(log), state_(state) {}
    [[nodiscard]] bool isVisible() const override { return false; }
    [[nodiscard]] QString remoteIdText() const override { return {}; }
    void setRemoteIdText(const QString&) override {}
    void setRollCallButtonVisible(bool visible) override { rollCallButtonVisible = visible; }
    void showModal() override
    {
        log_.calls << QStringLiteral("RemoteIdDialog");
        // Copied at the moment of showing, because the button and the flag in PollState may change
        // again before the test looks at them.
        rollCallButtonVisibleWhenShown = rollCallButtonVisible;
        settingPreferencesWhenShown = state_.settingPreferences;
    }
    bool rollCallButtonVisible = true;
    // The two starting values are chosen as opposites of what proves an action: false here shows
    // that the button was hidden before the dialog appeared, and true in the next field shows that
    // the preferences flag was set by then.
    bool rollCallButtonVisibleWhenShown = true;
    bool settingPreferencesWhenShown = false;

private:
    CallLog& log_;
    const polling::PollState& state_;
};

// The welcome window's logic on a temporary course, with a simulated receiver, a real web
// client (pointed at the fake service only by the web tests) and recording neighbours.
class WelcomeFixture : public ::testing::Test {
protected:
    WelcomeFixture()
    {
        // The folder is made first, because the web client below is given its path and
        // startWebService() writes a file into it.
        QDir().mkpath(resources());
        pollState.startUpMode = true;
        link.usbLog().setEnabled(true);
        // The web client takes the transport by reference, so the transport has to exist first.
        http = std::make_unique<platform::CurlHttp>(platform::HttpOptions{});
        web = std::make_unique<foundation::WebServiceClient>(*http, clock, resources());
        web->setLogs(&logs);
        web->setMessageBoxes(&boxes);
    }

    [[nodiscard]] QString resources() const { return QDir(course.root()).filePath(QStringLiteral("Resources")); }

    polling::CourseWelcome::Services services()
    {
        // Filled by position, so the order must follow the members of Services. The web client is
        // dereferenced here, which is valid because the constructor has already made it.
        return {boxes,    screen,       logs,        openCourse, parameters, config,       pollState,
                paths,    flags,        actions,     lists,      roster,     link,         *web,
                webState, webHooks,     satellite,   &settingsWindows,       &dialog,     neighbours};
    }

    polling::CourseWelcome::Hooks hooks()
    {
        // Free space is read from the member at the time of each call, so a test can change
        // freeBytes between two steps. The folder asked about is noted first.
        return {[this](const QString& folder, foundation::DriveSpaceInfo& info) {
                    spaceFolders << folder;
                    info.freeBytes = freeBytes;
                },
                [this](int ms) { finalVoteWait = ms; },
                [this](const QString& window) { helpPages << window; }};
    }

    // The logic with recording window hooks.
    polling::CourseWelcome& welcome()
    {
        // Built on the first call and kept, so setup done before that call is in place when
        // CourseWelcome is constructed; later calls return the same object.
        if (!welcome_) {
            welcome_ = std::make_unique<polling::CourseWelcome>(services(), hooks());
            // These entries go into the same list as the neighbours' calls, so a test can check,
            // for example, that the window hides before a session is resumed. The third hook does
            // nothing and leaves no entry.
            welcome_->setViewHooks({[this] { log.calls << QStringLiteral("hide"); },
                                    [this] { log.calls << QStringLiteral("unload"); },
                                    [] {},
                                    [this] { log.calls << QStringLiteral("events"); }});
        }
        return *welcome_;
    }

    // A course with its settings file, so that Load writes none.
    void writeConfig(const QByteArray& extraLines = {})
    {
        // The extra lines are appended as they are, so each needs its own line end.
        course.write(QStringLiteral("SessionData/Config.csv"),
                     "\"COURSENAME\",\"zantavox Win\",\"\"\r\n" + extraLines);
    }

    // The trace log's texts, each without its date and time.
    [[nodiscard]] QStringList traceLines() const
    {
        QStringList lines;
        const QString text = QString::fromLatin1(course.read(QStringLiteral("TraceLog/zantavox_system_trace_log.txt")));
        // Records are separated by an empty line; skipping empty parts drops the piece after the
        // last separator.
        for (const QString& record : text.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts)) {
            // The search starts at character 19 to get past the colons within the time. For a
            // record such as "2026-09-14 09:30:00: Loaded" it finds the colon at 19 and keeps ":
            // Loaded", with the colon. A record without a match is kept whole.
            const qsizetype colon = record.indexOf(QStringLiteral(": "), 19);
            lines << (colon >= 0 ? record.mid(colon) : record);
        }
        return lines;
    }

    // Web voting set up for the course and the installation, answered by the fake service.
    void startWebService(bool enableWebVoting = true)
    {
        service = std::make_unique<testsupport::FakeWebService>();
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // unless it checks HasFatalFailure().
        ASSERT_TRUE(service->isListening());
        service->addInstructor(kEmail, kPassword);
        service->addCourse(kEmail, QStringLiteral("Physics 101"));
        QFile file(QDir(resources()).filePath(QStringLiteral("web_voting_config.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The email and password are stored as Base64 of their Latin-1 bytes, so values outside
        // Latin-1 would not survive; they match the instructor registered with the service above.
        file.write(("[WebVoting]\r\nwsHost=" + service->wsHost() + "\r\nAuthFlag=FALSE\r\n\r\n[InstDetails]\r\nEmail=" +
                    QString::fromLatin1(kEmail.toLatin1().toBase64()) + "\r\nPwd=" +
                    QString::fromLatin1(kPassword.toLatin1().toBase64()) + "\r\n")
                       .toLatin1());
        // With false, the service and the installation's file are still set up and only the
        // course's own switch is off.
        config.settings().general.enableWebVoting = enableWebVoting;
    }

    static inline const QString kEmail = QStringLiteral("prof.x@uni.edu");
    static inline const QString kPassword = QStringLiteral("S3cret pass");

    // Members are built in this order and destroyed in reverse. Several take references to earlier
    // ones, such as logs to clock and openCourse, or link to receiver, so moving a line up can
    // hand out an object that is not yet constructed.
    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    foundation::OpenCourse openCourse{course.folder()};
    foundation::Logs logs{clock, openCourse};
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FixedScreen screen{QSize(1280, 1024), 96};
    foundation::ParameterTable parameters{&logs};
    polling::CourseConfig config{polling::CourseSettingsEnvironment{false, 4, 2, 17, {}}, openCourse};
    polling::PollState pollState;
    polling::SessionPaths paths;
    polling::SettingsFlags flags;
    CallLog log;
    RecordingSessionActions actions{log, pollState};
    RecordingQuestionLists lists{log};
    LoggingRoster roster{log};
    receiversim::SimulatedReceiver receiver{clock};
    polling::ReceiverLink link{clock, boxes, logs, pollState, receiver};
    std::unique_ptr<platform::CurlHttp> http;
    // Must stay after http, so that the client is destroyed before the transport it refers to.
    std::unique_ptr<foundation::WebServiceClient> web;
    std::unique_ptr<testsupport::FakeWebService> service;
    polling::WebVotingState webState;
    SatelliteWaitWebVoting webHooks{log};
    foundation::SatelliteState satellite;
    RecordingSettingsWindows settingsWindows{log};
    LoggingRemoteIdDialog dialog{log, pollState};
    polling::NeighbourWindows neighbours;
    double freeBytes = 1e9;
    // The folders whose free space was asked.
    QStringList spaceFolders;
    // The value -1 shows that the hook has not been called.
    int finalVoteWait = -1;
    QStringList helpPages;

private:
    // Declared last so that it is destroyed first, while everything it was given still exists.
    // Private, so that tests go through welcome().
    std::unique_ptr<polling::CourseWelcome> welcome_;
};

} // namespace welcometest
