/*
 * Shows nine tick boxes for the export columns and keeps the user's answer for the caller to read
 * afterwards. The boxes themselves hold the selection: columns() reads them and setColumns()
 * writes them, both finding each box by its object name. Export, Old Format and Cancel each record
 * a choice and then end the dialog. Callers work through a handle that owns the window and still
 * gives usable answers when the window's parent has already destroyed it. The choice and columns
 * are meant to be read after exec() returns.
 */
#include "gradebook/reports_export/widgets/ExportColumnsWindow.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace gradebook {

const QString ExportColumnsWindow::kCaption = QStringLiteral("Select Export Options");

namespace {

struct BoxSpec {
    const char* name;
    const char* caption;
};

// The names in these three tables are lookup keys as well as object names: columns() and
// setColumns() repeat them as strings. A name changed here must change there too, because the
// pointer found is used without a null check.
constexpr BoxSpec kStudentBoxes[] = {{"chkFirstName", "First name"},
                                     {"chkLastName", "Last name"},
                                     {"chkStudentId", "Student ID"}};
constexpr BoxSpec kSessionBoxes[] = {{"chkPerfPoints", "Performance points"},
                                     {"chkPartPoints", "Participation points"},
                                     {"chkSessionTotal", "Total"}};
constexpr BoxSpec kAggregateBoxes[] = {{"chkTotalPerfPoints", "Performance points"},
                                       {"chkTotalPartPoints", "Participation points"},
                                       {"chkGrandTotal", "Total"}};

// Takes arrays of exactly three boxes, which the compiler checks. A null note leaves out the
// italic line, and the stretch at the end keeps the boxes at the top when a neighbouring group is
// taller.
QGroupBox* group(const QString& title, const char* name, const char* note, const BoxSpec (&boxes)[3],
                 QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(frame);
    if (note != nullptr) {
        auto* label = new QLabel(QString::fromLatin1(note), frame);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        QFont italic = label->font();
        italic.setItalic(true);
        label->setFont(italic);
        layout->addWidget(label);
    }
    for (const BoxSpec& spec : boxes) {
        auto* box = new QCheckBox(QString::fromLatin1(spec.caption), frame);
        box->setObjectName(QLatin1String(spec.name));
        layout->addWidget(box);
    }
    layout->addStretch();
    return frame;
}

} // namespace

ExportColumnsWindow::ExportColumnsWindow(std::function<void()> showHelp, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      showHelp_(std::move(showHelp))
{
    setObjectName(QStringLiteral("frmAdvanceExportCSV"));
    setWindowTitle(kCaption);
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("What would you like to export?"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    // Scales the default size, so 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);

    selectAll_ = new QCheckBox(QStringLiteral("Select All"), this);
    selectAll_->setObjectName(QStringLiteral("chkSelectAll"));
    connect(selectAll_, &QCheckBox::toggled, this, &ExportColumnsWindow::onSelectAllToggled);

    QGroupBox* student = group(QStringLiteral("Student Data"), "fraStudent", nullptr, kStudentBoxes, this);
    QGroupBox* session =
        group(QStringLiteral("Session Data"), "fraSession", "Individual Session polling data", kSessionBoxes, this);
    QGroupBox* aggregate = group(QStringLiteral("Aggregate Data"), "fraAggregate",
                                 "Combined results from all selected sessions", kAggregateBoxes, this);

    exportButton_ = new QPushButton(QStringLiteral("Export"), this);
    exportButton_->setObjectName(QStringLiteral("cmdExport"));
    exportButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
    helpButton_ = new QPushButton(QStringLiteral("?"), this);
    helpButton_->setObjectName(QStringLiteral("cmdHelp"));
    // Width equal to the natural height makes the button square. Without auto-default, it does not
    // take over from Export as the default button when it gets the keyboard.
    helpButton_->setFixedWidth(helpButton_->sizeHint().height());
    helpButton_->setAutoDefault(false);
    oldFormatButton_ = new QPushButton(QStringLiteral("Export in Old Format"), this);
    oldFormatButton_->setObjectName(QStringLiteral("cmdOldFormat"));
    oldFormatButton_->setVisible(false); // no command ever shows it
    connect(exportButton_, &QPushButton::clicked, this, &ExportColumnsWindow::onExportClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportColumnsWindow::reject);
    // The callback is optional, and calling an empty std::function would throw.
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        if (showHelp_)
            showHelp_();
    });
    connect(oldFormatButton_, &QPushButton::clicked, this, &ExportColumnsWindow::onOldFormatClicked);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(selectAll_);
    auto* groups = new QHBoxLayout;
    groups->addWidget(student);
    groups->addWidget(session);
    groups->addWidget(aggregate);
    for (QGroupBox* frame : {student, session, aggregate})
        frame->setMinimumWidth(170);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton_);
    buttons->addStretch();
    buttons->addWidget(oldFormatButton_);
    buttons->addWidget(exportButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addLayout(groups);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes must exist by now, since setColumns() looks them up. It does not touch "Select
    // All", so that box starts unticked whatever the default columns are.
    setColumns(ExportColumnOptions{});
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

// Searches all descendants, as the boxes are children of the group frames and not of the window
// itself. Gives null for an unknown name.
QCheckBox* ExportColumnsWindow::box(const char* name) const
{
    return findChild<QCheckBox*>(QLatin1String(name));
}

ExportColumnOptions ExportColumnsWindow::columns() const
{
    // The values fill the struct by position, so their order must follow the order of its fields.
    return {box("chkFirstName")->isChecked(),       box("chkLastName")->isChecked(),
            box("chkStudentId")->isChecked(),       box("chkPerfPoints")->isChecked(),
            box("chkPartPoints")->isChecked(),      box("chkSessionTotal")->isChecked(),
            box("chkTotalPerfPoints")->isChecked(), box("chkTotalPartPoints")->isChecked(),
            box("chkGrandTotal")->isChecked()};
}

void ExportColumnsWindow::setColumns(const ExportColumnOptions& columns)
{
    box("chkFirstName")->setChecked(columns.firstName);
    box("chkLastName")->setChecked(columns.lastName);
    box("chkStudentId")->setChecked(columns.studentId);
    box("chkPerfPoints")->setChecked(columns.performancePoints);
    box("chkPartPoints")->setChecked(columns.participationPoints);
    box("chkSessionTotal")->setChecked(columns.sessionTotal);
    box("chkTotalPerfPoints")->setChecked(columns.totalPerformancePoints);
    box("chkTotalPartPoints")->setChecked(columns.totalParticipationPoints);
    box("chkGrandTotal")->setChecked(columns.grandTotal);
}

void ExportColumnsWindow::onSelectAllToggled(bool ticked)
{
    // Works in one direction only: ticking sets all nine boxes and unticking clears them, but a
    // change to a single box leaves "Select All" as it is.
    setColumns(ExportColumnOptions::all(ticked));
}

void ExportColumnsWindow::onExportClicked()
{
    // The group defaults are applied to a copy and written back to the boxes, because the caller
    // reads columns() from them after the dialog closes. Without the write-back it would get the
    // selection as it stood before the defaults.
    ExportColumnOptions chosen = columns();
    chosen.applyGroupDefaults();
    setColumns(chosen);
    choice_ = ExportColumnsChoice::Export;
    accept();
}

void ExportColumnsWindow::onOldFormatClicked()
{
    // The boxes stay as they are here: no group defaults are applied on this path.
    choice_ = ExportColumnsChoice::OldFormat;
    accept();
}

void ExportColumnsWindow::reject()
{
    // The Cancel button, Escape and the close box all arrive here. Setting the choice again
    // matters if the window is shown more than once, since an earlier Export would otherwise
    // remain.
    choice_ = ExportColumnsChoice::Cancel;
    QDialog::reject();
}

void ExportColumnsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (showHelp_)
            showHelp_();
        event->accept();
        return;
    }
    // Other keys must reach QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

namespace {

// Owns the window together with its Qt parent, whichever goes first. QPointer turns null when the
// parent deletes the window, so the destructor then deletes null, which does nothing.
class ExportColumnsHandle final : public ExportColumnsDialog {
public:
    ExportColumnsHandle(std::function<void()> showHelp, QWidget* parent)
        : window_(new ExportColumnsWindow(std::move(showHelp), parent))
    {
    }
    // The window may have gone with its parent first.
    ~ExportColumnsHandle() override { delete window_.data(); }
    // Not copyable, because destroying one copy would delete the window the other still uses.
    ExportColumnsHandle(const ExportColumnsHandle&) = delete;
    ExportColumnsHandle& operator=(const ExportColumnsHandle&) = delete;
    void exec() override
    {
        if (window_)
            window_->exec();
    }
    [[nodiscard]] ExportColumnsChoice choice() const override
    {
        // A window that is gone counts as cancelled, so the caller does not take it for a request
        // to export.
        return window_ ? window_->choice() : ExportColumnsChoice::Cancel;
    }
    [[nodiscard]] ExportColumnOptions columns() const override
    {
        return window_ ? window_->columns() : ExportColumnOptions{};
    }

private:
    QPointer<ExportColumnsWindow> window_;
};

} // namespace

// The window is built here but not shown until exec(). The caller must keep the handle until it
// has read the choice and the columns.
std::unique_ptr<ExportColumnsDialog> loadExportColumnsWindow(std::function<void()> showHelp, QWidget* parent)
{
    return std::make_unique<ExportColumnsHandle>(std::move(showHelp), parent);
}

} // namespace gradebook
