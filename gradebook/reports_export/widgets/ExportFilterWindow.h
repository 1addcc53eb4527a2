#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace gradebook {

class ExportFilterDialog;

// frmGeneralExportFilter, "Select export option": which student identity goes with the scores
// of the plain grade layout; the report run shows it, with its own texts, as its display
// preferences. It has no close box: Export and Cancel are the ways out.
class ExportFilterWindow final : public QDialog {
    Q_OBJECT
public:
    // `debugMode`: the program runs with DEBUG, where the load applies the version rule to
    // "Remote ID only".
    explicit ExportFilterWindow(bool debugMode = false, QWidget* parent = nullptr);

    static const QString kCaption;
    static const QString kHeader;
    static const QString kFooter;
    static const QString kOptionCaptions[5];

    void setHeaderText(const QString& text);
    void setFooterText(const QString& text);
    void setExportCaption(const QString& text);
    [[nodiscard]] bool isOptionTicked(int index) const;
    [[nodiscard]] bool cancelled() const { return cancelled_; }

    // The window manager's close would leave by neither button: ignored. Escape presses Cancel.
    void reject() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onExportClicked();
    void onCancelClicked();

    QLabel* header_ = nullptr;
    QLabel* footer_ = nullptr;
    QRadioButton* options_[5] = {};
    QPushButton* exportButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelled_ = false;
};

// The dialog as the general export and the report run drive it, loaded hidden; this is the
// loader to hand to HtmlReportPages and to the general export.
[[nodiscard]] std::unique_ptr<ExportFilterDialog> loadExportFilterWindow(bool debugMode, QWidget* parent = nullptr);

} // namespace gradebook
