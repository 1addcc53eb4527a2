#pragma once

#include <QString>

#include <optional>

namespace gradebook {

// What the ANGEL and Desire2Learn roster readers share. (The upload fields and the grid-row
// look-up that their grade exporters shared serve every system now: UploadFields.h and
// GridRowIndex.h.)

// A roster file's whole text, its bytes read as Windows-1252; nothing when the file is
// missing, cannot be read or is no file inside the course folder.
[[nodiscard]] std::optional<QString> readRosterFileText(const QString& path, const QString& courseFolder);

} // namespace gradebook
