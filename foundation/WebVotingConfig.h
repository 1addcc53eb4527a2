#pragma once

#include <QString>

namespace foundation {

// The web-voting settings file (web_voting_config.ini) of a program that runs from
// programFolder, the same for both programs and the web link: <program folder>/Resources/ when
// that folder is writable; else the user's copy in <configHome>/zantavox/ (a private folder,
// mode 0700), made at first use from the installed share/zantavox/Resources/ file (or, without
// one, from the program's own read-only Resources/ file). The copy is made with mode 0600 and
// appears whole; one already there is kept. Without a file to copy the user's path is given
// all the same, and the missing file switches web voting off. When configHome is empty, or its
// zantavox folder is refused (a link, someone else's, writable by others), the program's own
// path is given. Every write keeps the file at mode 0600.
[[nodiscard]] QString webVotingConfigPath(const QString& programFolder, const QString& configHome);

// $XDG_CONFIG_HOME when it names an absolute folder, else ~/.config.
[[nodiscard]] QString userConfigHome();

} // namespace foundation
