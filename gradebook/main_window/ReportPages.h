#pragma once

#include <QString>

#include <memory>

namespace gradebook {

// frmGeneralExportFilter as a caller sets it up and reads it: the option dialog of the general
// export, which the reports command reuses as its display-preference dialog. Built hidden;
// destroying it unloads it.
class ExportFilterDialog {
public:
    // optExport(0..4): "Student last name, first name, student ID ", "Student last name,
    // student ID ", "Student ID only " (ticked when the dialog loads), "Student last name,
    // student first name", "Remote ID only".
    static constexpr int kOptions = 5;

    virtual ~ExportFilterDialog() = default;

    virtual void setHeaderText(const QString& text) = 0;    // lblHdr
    virtual void setFooterText(const QString& text) = 0;    // lblFtr
    virtual void setWindowCaption(const QString& text) = 0;
    virtual void setExportCaption(const QString& text) = 0; // CmdExport, "Export" when loaded
    // The modal show; returns once either button has hidden the dialog.
    virtual void exec() = 0;
    // optExport(index) is the ticked option.
    [[nodiscard]] virtual bool isOptionTicked(int index) const = 0;
    // BlnCancel: true when CmdStop ("Cancel") closed the dialog, false after CmdExport.
    [[nodiscard]] virtual bool cancelled() const = 0;
};

// The HTML report pages of a report run and the dialog that precedes them. The pages load and
// score each session once per run (the term pages reuse the session pages' figures) and report
// their own failures; they label students by MainWindowState's studentIdentityOption.
class ReportPages {
public:
    virtual ~ReportPages() = default;

    // Loads frmGeneralExportFilter, hidden.
    [[nodiscard]] virtual std::unique_ptr<ExportFilterDialog> loadExportFilter() = 0;

    // <course>/Reports/SessionSummary_<session>.html
    virtual void writeSessionSummary(int session) = 0;
    // <course>/Reports/SessionDetail_<session>.html
    virtual void writeSessionDetail(int session) = 0;
    // <course>/Term_Session Summary and Review.html and <course>/Student Voting Data.html, with
    // its own progress texts.
    virtual void writeTermSummary() = 0;
    // <course>/Reports/StudentTermReport.html, with its own progress texts.
    virtual void writeStudentTermReport() = 0;
};

} // namespace gradebook
