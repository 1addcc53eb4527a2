#pragma once

#include "foundation/Companions.h"

#include <QString>

namespace platform {
class MessageBoxes;
class Processes;
} // namespace platform

namespace gradebook {

struct CourseContext;

// What the gradebook asks Lectorbridge to do: fetch the course's roster and registrations, or
// send the grade file just written.
enum class LectorbridgeCommand { Download, Upload };

// The course-management integration program as the gradebook starts it: found by the one
// finder of both programs (foundation::lectorbridgePath) in the program folder or else its
// Resources/, and started detached through the process seam with the single argument
// "download" or "upload". The gradebook neither waits for it nor reads anything back.
class Lectorbridge {
public:
    // The context's appFolder is read at each call.
    Lectorbridge(const CourseContext& context, platform::Processes& processes, platform::MessageBoxes& messages);

    // The program's path, or "" when it is not installed (with its settings file beside it
    // when `files` asks for that).
    [[nodiscard]] QString path(foundation::LectorbridgeFiles files = foundation::LectorbridgeFiles::Program) const;

    // Starts the program that path(files) finds; nothing when there is none. A program that is
    // there but will not start is named in a message. True when it started.
    bool start(LectorbridgeCommand command,
               foundation::LectorbridgeFiles files = foundation::LectorbridgeFiles::Program);

    [[nodiscard]] static QString argument(LectorbridgeCommand command);
    // "Lectorbridge could not be started:" and the program's path on the next line.
    [[nodiscard]] static QString startFailedText(const QString& path);

private:
    const CourseContext& context_;
    platform::Processes& processes_;
    platform::MessageBoxes& messages_;
};

} // namespace gradebook
