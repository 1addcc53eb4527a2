#pragma once

#include <QString>

namespace gradebook {

// What the web registration syncs keep between windows and between runs of the command.
struct WebSyncMemory {
    // Look-ups made since the last one-by-one sync that reached its end; a cancelled sync
    // leaves it as it was.
    int registrationLookupCount = 0;
    // The school's flat registration list as last fetched, whole.
    QString flatRegistrationText;
    // The flat list was fetched in the present sync (cleared whenever the one-by-one window
    // shows its welcome state).
    bool gotFlatData = false;
    // ClickerCheck.txt was started in the present run of the sync command: the first entry
    // replaces the file, the later ones (the web-voter step's too) are appended.
    bool openedConflictFile = false;
};

} // namespace gradebook
