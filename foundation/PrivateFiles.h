#pragma once

#include "foundation/FileResult.h"

#include <QByteArray>
#include <QString>

namespace foundation {

// A folder (not a link to one) that belongs to this user and that no one else may enter.
[[nodiscard]] bool isPrivateFolder(const QString& folder);

// Writes a file whole: a temporary file in the same folder, mode 0600, renamed onto the path,
// so that no reader (the polling program reading a reply, a web link run reading the vote
// ledger) ever reads half of it.
FileResult writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace foundation
