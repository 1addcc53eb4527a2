#include "platform/Processes.h"

#include <QProcess>

namespace platform {

bool QtProcesses::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace platform
