#pragma once

#include "foundation/FileResult.h"
#include "foundation/OpenCourse.h"
#include "foundation/SaveFile.h"
#include "polling/session_records/CourseSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace foundation {
class ParameterTable;
}

namespace polling {

struct PollState;

// What the course settings take from the running program and its installation.
struct CourseSettingsEnvironment {
    bool k12Edition = false;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionRevision = 0;
    QString resourcesFolder; // holds the installed Seed_Config.csv, when there is one
};

// Names that a Config.csv may hold beside the 30 settings; they are read only through the
// parameter table, with these defaults.
struct ParameterOnlyKey {
    const char* name;
    const char* defaultValue;
};
inline constexpr ParameterOnlyKey kParameterOnlyKeys[] = {
    {"DiagnosticLevel", "5"},
    {"LogUSBLevel", "1"},
    {"CaptureScreen", "TRUE"},
    {"WriteTimingInfo", "FALSE"},
};

// The course settings of the polling program: the record of the open course, its file
// SessionData/Config.csv, and the operations that load, change and write it.
class CourseConfig {
public:
    static constexpr int kSeedLineLimit = 10000;

    CourseConfig(CourseSettingsEnvironment environment, const foundation::OpenCourse& openCourse,
                 foundation::WholeFileSaver saver = {});

    [[nodiscard]] CourseSettings& settings() { return settings_; }
    [[nodiscard]] const CourseSettings& settings() const { return settings_; }
    [[nodiscard]] const CourseSettingsEnvironment& environment() const { return environment_; }

    // The open course's folder; every path without an explicit one is built on it.
    [[nodiscard]] const QString& courseFolder() const { return openCourse_.folder; }
    // Where the open course's settings are written when no path is given.
    [[nodiscard]] QString configPath() const;

    // Set by every load or load-and-save, also when the file is missing; never cleared.
    [[nodiscard]] bool courseSettingsLoaded() const { return loaded_; }

    // Applies the open course's Config.csv to the record, line by line in file order. Keys
    // the file does not hold keep their values. A missing or unreadable file changes nothing,
    // and so does one that, its links followed, lies outside the course.
    void loadCourseConfig();
    // Applies one line of a Config.csv to the record (quote-aware: a value may hold commas).
    void parseConfigLine(const QString& line);

    // Writes the record to `path`, or to the open course's file when `path` is blank. A new
    // file is made from the installed seed file when there is one. A failure keeps any old
    // file and is returned with the path in its text.
    foundation::FileResult writeCourseConfig(const QString& path = {});
    // The same for another record (the settings dialog's edits, taken into memory only once
    // they are stored); the record in memory is left alone.
    foundation::FileResult writeCourseConfig(const CourseSettings& settings, const QString& path = {}) const;
    // Reads the course file at `path`, sets its voting switches and writes it back. For a
    // course other than the open one the record in memory is left alone.
    foundation::FileResult saveVotingModes(const QString& path, bool web, bool remote);
    // Reads the course file at `path` into the record, renames the course and writes it back.
    foundation::FileResult saveCourseName(const QString& path, const QString& name);

    // Copies 17 settings into the parameter table in memory; nothing is saved.
    void storeSettingsAsParameters(foundation::ParameterTable& parameters) const;
    // Gives the record its defaults and the command bar's frequencies 0; writes no file.
    void setDefaultCourseSettings(PollState& bar);

    // Whether votes of remotes that belong to no student count: always outside the K-12 edition.
    [[nodiscard]] bool acceptsUnregisteredVotes() const;

    // The 30 lines as written for `settings`, in file order.
    [[nodiscard]] QByteArray configText(const CourseSettings& settings) const;

    // Reads only ENABLEWEBVOTING from <courseFolder>/SessionData/Config.csv; false without it.
    // The gradebook asks the same: foundation::isWebVotingEnabled, which this hands on to.
    [[nodiscard]] static bool isWebVotingEnabled(const QString& courseFolder);

private:
    void applyDefaults(CourseSettings& settings) const;
    void applyLine(CourseSettings& settings, const QString& line) const;
    // Reads the file at `path` when it is a file of `courseFolder`, links followed.
    void readFileInto(CourseSettings& settings, const QString& path, const QString& courseFolder) const;
    [[nodiscard]] foundation::FileResult writeSettings(const CourseSettings& settings, const QString& path) const;
    [[nodiscard]] bool seedLines(const CourseSettings& settings, QStringList& lines) const;
    [[nodiscard]] bool isOpenCourseFile(const QString& path) const;

    CourseSettingsEnvironment environment_;
    const foundation::OpenCourse& openCourse_;
    foundation::WholeFileSaver saver_;
    CourseSettings settings_;
    bool loaded_ = false;
};

} // namespace polling
