#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>

namespace wexlink {

// The polling program's pending reply files: "WC", hexadecimal digits and ".INI" (any letter
// case), in its own temporary folder. The path comes from a command line, so the web link
// writes only a name of that pattern, directly inside a folder (not a link to one) that
// belongs to this user and that no one else may enter: an absolute, clean path.
[[nodiscard]] bool isPendingReplyPath(const QString& path);

// A folder (not a link to one) that belongs to this user and that no one else may enter.
[[nodiscard]] bool isPrivateFolder(const QString& folder);

// Writes a file whole: a temporary file in the same folder, mode 0600, renamed onto the path,
// so that no reader (the polling program reading a reply, a run reading the vote ledger) ever
// reads half of it.
foundation::FileResult writeReplyFile(const QString& path, const QByteArray& bytes);

} // namespace wexlink
