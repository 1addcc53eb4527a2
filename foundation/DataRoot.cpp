#include "foundation/DataRoot.h"

#include "foundation/Paths.h"

#include <QFileInfo>

namespace foundation {

QString DataRootEnvironment::dataRoot(bool debugCommandLine) const
{
    const auto value = [this](const QString& name) { return environmentValue ? environmentValue(name) : QString(); };
    if (debugCommandLine) {
        const QString developer = value(kDeveloperDataRootVariable);
        if (!developer.isEmpty())
            return developer;
    }
    const QString override = value(kDataRootVariable);
    if (!override.isEmpty())
        return override;
    if (QFileInfo(programFolder).isWritable())
        return programFolder;
    return joinPath(userDataFolder, QStringLiteral("zantavox"));
}

bool isDebugCommandLine(const QStringList& arguments)
{
    return arguments.mid(1).join(u' ').trimmed().toUpper() == QStringLiteral("DEBUG");
}

} // namespace foundation
