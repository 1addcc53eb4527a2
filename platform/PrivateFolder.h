#pragma once

#include <QString>

namespace platform {

// A folder for the user's secrets (the sealing key, the user's copy of the web-voting
// settings): made with mode 0700 when missing, its parents as needed. True only when the path
// is then a real folder (not a link) owned by this user that no one else may write into, since
// whoever can write there can swap the files it holds.
[[nodiscard]] bool ensurePrivateFolder(const QString& folder);

} // namespace platform
