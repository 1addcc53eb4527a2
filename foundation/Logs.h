#pragma once

#include "foundation/OpenCourse.h"

#include <QString>

namespace platform {
class Clock;
}

namespace foundation {

// The polling program's three logs of a course: the debug log of one class session (gated by
// the course parameter DiagnosticLevel, which callers test themselves), the trace log of the
// course's start-up steps, and the web log of every web-service request. Each record is
// appended with its own open and close, so a log is whole up to its last record even after
// a crash; a record that cannot be written is lost silently and never stops the caller.
// The gradebook keeps no logs: it builds this object disabled.
class Logs {
public:
    // Levels at which callers write debug lines (DiagnosticLevel must be above them).
    static constexpr int kErrors = 0;
    static constexpr int kReceiverDetails = 2;
    static constexpr int kChecksums = 4;
    static constexpr int kStepTraces = 8;

    // The files lie in the folder of the course that is open now; the record must outlive the logs.
    Logs(platform::Clock& clock, const OpenCourse& course, bool enabled = true)
        : clock_(clock), course_(course), enabled_(enabled)
    {
    }
    // Relative to the course folder: the session log's name with "log" for "csv".
    void setDebugLogPath(const QString& relative) { debugLogPath_ = relative; }
    [[nodiscard]] const QString& debugLogPath() const { return debugLogPath_; }
    void setDiagnosticLevel(int level) { diagnosticLevel_ = level; }
    [[nodiscard]] int diagnosticLevel() const { return diagnosticLevel_; }
    [[nodiscard]] bool enabled() const { return enabled_; }

    void writeDebugLog(const QString& text);
    // Writes the debug line only when DiagnosticLevel is above the threshold.
    void debugAbove(int threshold, const QString& text)
    {
        if (diagnosticLevel_ > threshold)
            writeDebugLog(text);
    }
    void writeTraceLog(const QString& text);
    void writeWebLog(const QString& text);

    // Full paths of the three files (empty while they cannot be named yet).
    [[nodiscard]] QString debugLogFile() const;
    [[nodiscard]] QString traceLogFile() const;
    [[nodiscard]] QString webLogFile() const;

    // The date and time that starts each record.
    [[nodiscard]] QString stamp() const;

private:
    platform::Clock& clock_;
    const OpenCourse& course_;
    bool enabled_;
    QString debugLogPath_;
    int diagnosticLevel_ = 0;
};

// Returns after at least `milliseconds`, letting pending events run all the while (timers and
// clicks run in the middle of the caller's wait). The elapsed time is taken modulo 2^32, so
// the tick counter's wrap neither ends the wait early nor prolongs it. 0 returns at once.
void waitMilliseconds(platform::Clock& clock, double milliseconds);

} // namespace foundation
