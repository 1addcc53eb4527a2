#pragma once

#include "gradebook/reports_export/ExportColumnOptions.h"
#include "gradebook/reports_export/ExportColumnsDialog.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;

namespace gradebook {

// frmAdvanceExportCSV, "Select Export Options": the nine column boxes of the general export in
// their three groups, "Select All", Export, Cancel, a help button and the hidden "Export in Old
// Format". Every group keeps one box ticked (ExportColumnOptions::applyGroupDefaults).
class ExportColumnsWindow final : public QDialog {
    Q_OBJECT
public:
    // `showHelp` opens the window's help topic (F1 and "?").
    explicit ExportColumnsWindow(std::function<void()> showHelp = {}, QWidget* parent = nullptr);

    static const QString kCaption;

    [[nodiscard]] ExportColumnOptions columns() const;
    void setColumns(const ExportColumnOptions& columns);
    [[nodiscard]] ExportColumnsChoice choice() const { return choice_; }

    // The close box counts as Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onSelectAllToggled(bool ticked);
    void onExportClicked();
    void onOldFormatClicked();

    QCheckBox* box(const char* name) const;

    QCheckBox* selectAll_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* oldFormatButton_ = nullptr;
    std::function<void()> showHelp_;
    ExportColumnsChoice choice_ = ExportColumnsChoice::Cancel;
};

// The export's handle on the window: loaded hidden, shown modally by exec().
[[nodiscard]] std::unique_ptr<ExportColumnsDialog> loadExportColumnsWindow(std::function<void()> showHelp,
                                                                           QWidget* parent = nullptr);

} // namespace gradebook
