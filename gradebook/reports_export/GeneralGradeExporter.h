#pragma once

#include "gradebook/reports_export/ColumnChoiceExport.h"
#include "gradebook/reports_export/PlainGradeExport.h"

#include <QString>

namespace gradebook {

// The general grade export as the main window's Export All and Export Selected start it for a
// course without a course-management system (ExportScores): the column-choice export, or the
// plain layout once the options dialog's hidden "Export in Old Format" was pressed. One lives
// for the program's run, so that the options dialog can keep its boxes between exports.
class GeneralGradeExporter {
public:
    struct Windows {
        ColumnChoiceExport::Windows columnChoice;
        PlainGradeExport::FilterLoader loadExportFilter; // frmGeneralExportFilter
    };

    GeneralGradeExporter(GradebookState& state, GradebookServices& services, Windows windows);

    // ExportScores into `path`, <course>/UploadFile.csv, which the column-choice export offers
    // as its default file.
    void exportScores(const QString& path);

    [[nodiscard]] ColumnChoiceExport& columnChoice() { return columnChoice_; }
    [[nodiscard]] PlainGradeExport& plain() { return plain_; }

private:
    ColumnChoiceExport columnChoice_;
    PlainGradeExport plain_;
};

} // namespace gradebook
