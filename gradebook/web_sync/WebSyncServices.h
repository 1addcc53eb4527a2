#pragma once

#include <QString>

namespace platform {
class Clock;
class MessageBoxes;
} // namespace platform

namespace gradebook {

struct CourseContext;
struct CourseData;
class CourseParameters;
struct LoadedSession;
class RegistrationSite;
class RegistrationTable;
class RosterTable;
class WebVoterService;
struct WebSyncMemory;

// What every web registration sync reads and changes, handed to its logic and windows.
struct WebSyncServices {
    CourseData& course;                 // the students table: rows 1..4000 ("#<remote>" unregistered)
    RosterTable& roster;
    RegistrationTable& registrations;
    const CourseContext& context;       // the course folder (ClickerCheck.txt)
    const CourseParameters& parameters; // webcode, WebCode
    const LoadedSession& session;       // retryRemotePrefixes
    WebSyncMemory& memory;
    RegistrationSite& site;
    WebVoterService& webVoters;
    platform::MessageBoxes& messages;
    platform::Clock& clock;             // processEvents: "let pending window events run"
    // The registration site's scheme and host without a trailing "/" (helpmaster.ini's
    // [AppSettings] RegistrationServiceHost); blank when it is not set up, and then no
    // built-in look-up is sent.
    QString registrationServiceHost;
    // The folder that holds Resources/ (Resources/WebReg.dat is the "local" flat list).
    QString programFolder;
    // The title of the program's own message boxes.
    QString programTitle;
};

} // namespace gradebook
