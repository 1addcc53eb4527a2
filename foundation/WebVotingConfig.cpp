#include "foundation/WebVotingConfig.h"

#include "foundation/Paths.h"

namespace foundation {

QString webVotingConfigPath(const QString& programFolder, const QString& configHome)
{
    // The user's copy for a read-only installation comes with the settings file's own work.
    Q_UNUSED(configHome);
    return resolvePath(joinPath(joinPath(programFolder, QStringLiteral("Resources")), QStringLiteral("web_voting_config.ini")));
}

} // namespace foundation
