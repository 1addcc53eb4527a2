#pragma once

#include "gradebook/reports_export/ExportColumnOptions.h"

namespace gradebook {

// How the column-choice options dialog was left.
enum class ExportColumnsChoice {
    Export,    // "Export"
    Cancel,    // "Cancel" or the close box
    OldFormat, // the hidden "Export in Old Format": goes on, and the next general export is plain
};

// frmAdvanceExportCSV as the column-choice export drives it. The export keeps one loaded
// across a cancelled file dialog, so the next export opens it with the boxes as they were.
class ExportColumnsDialog {
public:
    virtual ~ExportColumnsDialog() = default;

    // The modal show; returns once a button or the close box has hidden the dialog.
    virtual void exec() = 0;
    [[nodiscard]] virtual ExportColumnsChoice choice() const = 0;
    [[nodiscard]] virtual ExportColumnOptions columns() const = 0;
};

} // namespace gradebook
