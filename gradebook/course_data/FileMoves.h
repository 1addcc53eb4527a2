#pragma once

#include "foundation/FileResult.h"

#include <QString>

namespace gradebook {

// Moves a file over the target in one rename, so a reader finds the old target or the new
// one, never neither; across file systems it copies through a temporary file and renames.
foundation::FileResult moveFileReplace(const QString& source, const QString& target);
// Copies the source to the target (through a temporary file and a rename) unless the target
// exists or the source does not; both of those are a success that changes nothing. Existence
// is the foundation's test: letter case ignored, a folder is no file.
foundation::FileResult copyFileIfMissing(const QString& source, const QString& target);

} // namespace gradebook
