#pragma once

#include "gradebook/reports_export/GeneralGradeExporter.h"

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
// owned by `parent` while it is shown. `debugMode`: the program runs with DEBUG.
[[nodiscard]] GeneralGradeExporter::Windows generalExportWindows(platform::MessageBoxes& messages,
                                                                 foundation::ContextHelp& help, bool debugMode,
                                                                 QWidget* parent);

} // namespace gradebook
