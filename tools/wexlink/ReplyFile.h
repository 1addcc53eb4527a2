#pragma once

#include "foundation/FileResult.h"
#include "foundation/PrivateFiles.h"

#include <QByteArray>
#include <QString>

namespace wexlink {

// The polling program's pending reply files: "WC", hexadecimal digits and ".INI" (any letter
// case), in its own temporary folder. The path comes from a command line, so the web link
// writes only a name of that pattern, directly inside a folder (not a link to one) that
// belongs to this user and that no one else may enter: an absolute, clean path.
[[nodiscard]] bool isPendingReplyPath(const QString& path);

using foundation::isPrivateFolder;

// Writes a reply whole, as foundation::writePrivateFile does.
foundation::FileResult writeReplyFile(const QString& path, const QByteArray& bytes);

} // namespace wexlink
