/*
 * Supplies the general export with callbacks that open its three windows, each made only when the
 * exporter calls for it.
 */
#include "gradebook/reports_export/widgets/GeneralExportWindows.h"

#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/widgets/ExportColumnsWindow.h"
#include "gradebook/reports_export/widgets/ExportFilterWindow.h"
#include "gradebook/reports_export/widgets/SaveAsDialog.h"

#include "foundation/ContextHelp.h"


namespace gradebook {

// The callbacks hold `messages` and `help` by reference, so both must outlive the returned object.
// `debugMode` and the owner lookup are copied into them.
GeneralGradeExporter::Windows generalExportWindows(platform::MessageBoxes& messages, foundation::ContextHelp& help,
                                                   bool debugMode, std::function<QWidget*()> owner)
{
    // The owner is asked at each show: the window that starts the export may be made after
    // the exporter.
    const auto parent = [owner = std::move(owner)]() -> QWidget* { return owner ? owner() : nullptr; };
    GeneralGradeExporter::Windows windows;
    windows.columnChoice.loadColumnsDialog = [&help, parent] {
        return loadExportColumnsWindow([&help] { (void)help.showContextHelp(QStringLiteral("frmAdvanceExportCSV")); },
                                       parent());
    };
    // An empty path from this callback means that the user cancelled.
    windows.columnChoice.askSaveAsPath = [&messages, parent](const QString& folder, const QString& fileName) {
        return SaveAsDialog::askSaveAsPath(messages, folder, fileName, parent());
    };
    // The parent is looked up when the window is loaded, so a later change of owner does not move
    // it.
    windows.loadExportFilter = [debugMode, parent] { return loadExportFilterWindow(debugMode, parent()); };
    return windows;
}

} // namespace gradebook
