#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace platform {
class Desktop;
}

namespace gradebook {

struct CourseContext;

// FrmReportSummay (the name is spelled so): a modal window without a title bar that explains
// the HTML reports and opens each one with a click, in the program the desktop associates
// with it. The caller builds it, runs exec() and destroys it; each build shows the course
// folder once. Opening goes through the Desktop seam; a missing file opens nothing and
// shows nothing.
class ReportSummaryWindow final : public QDialog {
public:
    ReportSummaryWindow(const CourseContext& context, platform::Desktop& desktop, QWidget* parent = nullptr);

    // All three links regular and the arrow pointer (the mouse over the window's ground).
    void resetReportLinks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(const QString& name, const QString& text, int left, int top);
    void openLink(int index);

    const CourseContext& context_;
    platform::Desktop& desktop_;
    std::array<QLabel*, 3> links_{};
};

} // namespace gradebook
