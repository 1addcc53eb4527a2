#pragma once

#include "gradebook/reports_export/ExportColumnOptions.h"
#include "gradebook/reports_export/ExportColumnsDialog.h"

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace gradebook {

struct GradebookServices;
struct GradebookState;
class GradeExportFrame;

// The general grade export with the columns the instructor picks (ExportUploadFile): student
// identity, per-session and aggregate columns chosen in the options dialog, every row built in
// memory while the progress window runs, then the file asked for in the Save File As dialog
// and written whole through a temporary file. It starts no other program.
class ColumnChoiceExport {
public:
    // The two windows the export opens, built by the window code (tests give fakes).
    struct Windows {
        // frmAdvanceExportCSV, hidden.
        std::function<std::unique_ptr<ExportColumnsDialog>()> loadColumnsDialog;
        // frmSaveAs in `folder` with `fileName` in its box: the chosen full path, "" on Cancel.
        std::function<QString(const QString& folder, const QString& fileName)> askSaveAsPath;
    };

    static const QString kTitle;        // "Markolin"
    static const QString kDefaultName;  // "UploadFile.csv"

    ColumnChoiceExport(GradebookState& state, GradebookServices& services, Windows windows);
    ~ColumnChoiceExport();
    ColumnChoiceExport(const ColumnChoiceExport&) = delete;
    ColumnChoiceExport& operator=(const ColumnChoiceExport&) = delete;

    // The whole export. `path` only names the file in a failure message until the file
    // dialog answers; then it holds that answer (the chosen path, or "" after Cancel).
    void exportUploadFile(QString& path);

    // OldFormatFlag: set by the options dialog's hidden "Export in Old Format", cleared by its
    // Export and Cancel.
    [[nodiscard]] bool oldFormatFlag() const { return oldFormatFlag_; }
    // The options dialog stays loaded only after a cancelled file dialog.
    [[nodiscard]] bool dialogLoaded() const { return dialog_ != nullptr; }
    void closeDialog() { dialog_.reset(); }

    // A test's saver in place of foundation::saveWholeFile.
    void setSaver(foundation::WholeFileSaver saver) { saver_ = std::move(saver); }

    // The header line (without its line end) for the chosen columns.
    [[nodiscard]] QByteArray buildHeader(const ExportColumnOptions& columns, bool withAggregates) const;
    // The header, CR LF, the rows (joined by CR LF) and a last CR LF.
    static foundation::FileResult writeExportFile(QIODevice& device, const QByteArray& header, const QByteArray& rows);
    static foundation::FileResult writeExportFile(const QString& path, const QByteArray& header, const QByteArray& rows);

    // The text after the last folder separator; `fallback` for a blank path or one without a
    // separator.
    [[nodiscard]] static QString getFileNamePart(const QString& path, const QString& fallback);
    // The participation points in a session log's first line (the text after "=" in its third
    // field): "" when that is no number, "0" when the log cannot be read.
    [[nodiscard]] static QString readParticipationValue(const QString& path);

    // "The <file> could not be saved. ..." with the help desk's address.
    [[nodiscard]] QString saveFailedText(const QString& fileName) const;
    [[nodiscard]] static QString exportCompleteText(const QString& path);

private:
    struct Accumulator {
        double sumParticipation = 0;
        double sumPerformance = 0;
        double sumTotal = 0;
        QByteArray identityText;
        QByteArray cellsText;
    };

    // Every row of the table, joined by CR LF; nothing when a session log could not be read.
    [[nodiscard]] std::optional<QByteArray> buildRows(const ExportColumnOptions& columns, bool withAggregates,
                                                      const GradeExportFrame& frame);
    [[nodiscard]] QByteArray identityText(const ExportColumnOptions& columns, const QString& id) const;
    // Closes the options dialog and names the file that could not be saved.
    void fail(const QString& path);

    GradebookState& state_;
    GradebookServices& services_;
    Windows windows_;
    foundation::WholeFileSaver saver_;
    std::unique_ptr<ExportColumnsDialog> dialog_;
    bool oldFormatFlag_ = false;
};

} // namespace gradebook
