#pragma once

#include "gradebook/reports_export/GeneralGradeExporter.h"

#include <functional>

class QWidget;

namespace foundation {
class ContextHelp;
}
namespace platform {
class MessageBoxes;
}

namespace gradebook {

// The windows of the general export, for the program object that composes the exporter:
// frmAdvanceExportCSV (its help through `help`), frmSaveAs and frmGeneralExportFilter, each
// owned while it is shown by the window `owner` gives at that moment (none when `owner` is
// empty or gives none). `debugMode`: the program runs with DEBUG.
[[nodiscard]] GeneralGradeExporter::Windows generalExportWindows(platform::MessageBoxes& messages,
                                                                 foundation::ContextHelp& help, bool debugMode,
                                                                 std::function<QWidget*()> owner);

} // namespace gradebook
