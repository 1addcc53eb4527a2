#include "gradebook/reports_export/widgets/GeneralExportWindows.h"

#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/widgets/ExportColumnsWindow.h"
#include "gradebook/reports_export/widgets/ExportFilterWindow.h"
#include "gradebook/reports_export/widgets/SaveAsDialog.h"

#include "foundation/ContextHelp.h"

#include <QPointer>

namespace gradebook {

GeneralGradeExporter::Windows generalExportWindows(platform::MessageBoxes& messages, foundation::ContextHelp& help,
                                                   bool debugMode, QWidget* parent)
{
    const QPointer<QWidget> owner(parent);
    GeneralGradeExporter::Windows windows;
    windows.columnChoice.loadColumnsDialog = [&help, owner] {
        return loadExportColumnsWindow([&help] { (void)help.showContextHelp(QStringLiteral("frmAdvanceExportCSV")); },
                                       owner.data());
    };
    windows.columnChoice.askSaveAsPath = [&messages, owner](const QString& folder, const QString& fileName) {
        return SaveAsDialog::askSaveAsPath(messages, folder, fileName, owner.data());
    };
    windows.loadExportFilter = [debugMode, owner] { return loadExportFilterWindow(debugMode, owner.data()); };
    return windows;
}

} // namespace gradebook
