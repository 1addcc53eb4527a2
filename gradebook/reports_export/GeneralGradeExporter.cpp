#include "gradebook/reports_export/GeneralGradeExporter.h"

#include "gradebook/main_window/GradebookState.h"

namespace gradebook {

GeneralGradeExporter::GeneralGradeExporter(GradebookState& state, GradebookServices& services, Windows windows)
    : columnChoice_(state, services, std::move(windows.columnChoice)),
      plain_(state, services.messages, std::move(windows.loadExportFilter))
{
}

void GeneralGradeExporter::exportScores(const QString& path)
{
    if (!columnChoice_.oldFormatFlag()) {
        QString chosen = path;
        columnChoice_.exportUploadFile(chosen);
        return;
    }
    // The plain path leaves the flag set; only the options dialog clears it. A written file
    // closes the options dialog, should a cancelled file dialog have left it loaded.
    if (plain_.exportScores(path))
        columnChoice_.closeDialog();
}

} // namespace gradebook
