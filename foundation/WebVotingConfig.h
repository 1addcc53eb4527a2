#pragma once

#include <QString>

namespace foundation {

// The web-voting settings file (web_voting_config.ini) of a program that runs from
// programFolder, the same for both programs and the web link: <program folder>/Resources/ when
// that folder is writable; else the user's copy in <configHome>/zantavox/, made at first use
// from the installed share/zantavox/Resources/ file. Every write keeps the file at mode 0600.
// configHome is $XDG_CONFIG_HOME, or ~/.config when that is unset.
[[nodiscard]] QString webVotingConfigPath(const QString& programFolder, const QString& configHome);

} // namespace foundation
