/*
 * Finds the Lectorbridge program and launches it detached, with one word telling it which way to
 * transfer. The path is looked up afresh at every start, so a change to the context's appFolder
 * takes effect at the next launch.
 */
#include "gradebook/main_window/Lectorbridge.h"

#include "gradebook/course_data/CourseContext.h"

#include "platform/MessageBoxes.h"
#include "platform/Processes.h"

#include <QStringList>

namespace gradebook {

Lectorbridge::Lectorbridge(const CourseContext& context, platform::Processes& processes,
                           platform::MessageBoxes& messages)
    : context_(context), processes_(processes), messages_(messages)
{
}

QString Lectorbridge::path(foundation::LectorbridgeFiles files) const
{
    return foundation::lectorbridgePath(context_.appFolder, files);
}

bool Lectorbridge::start(LectorbridgeCommand command, foundation::LectorbridgeFiles files)
{
    const QString program = path(files);
    // A program that is not found returns false silently, while a failed launch shows a message
    // first; the result alone does not tell the two apart.
    if (program.isEmpty())
        return false;
    if (processes_.startDetached(program, {argument(command)}))
        return true;
    messages_.inform(startFailedText(program), QStringLiteral("Markolin"), platform::MsgIcon::Exclamation);
    return false;
}

QString Lectorbridge::argument(LectorbridgeCommand command)
{
    return command == LectorbridgeCommand::Download ? QStringLiteral("download") : QStringLiteral("upload");
}

QString Lectorbridge::startFailedText(const QString& path)
{
    return QStringLiteral("Lectorbridge could not be started:\r\n") + path;
}

} // namespace gradebook
