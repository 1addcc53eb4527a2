/*
 * Asks which of five identity layouts to export and reports the ticked one by its index. The
 * constructor builds the radio buttons, an event filter moves the tick with the arrow keys, and
 * showEvent() puts the keyboard on the ticked option. Export passes the tick through a version
 * rule before closing, while Cancel only sets a flag. Both close through done(), because reject()
 * is empty here. Callers use a handle to change the texts, run the dialog and then read the flag
 * and the tick.
 */
#include "gradebook/reports_export/widgets/ExportFilterWindow.h"

#include "gradebook/main_window/ReportPages.h"
#include "gradebook/reports_export/PlainGradeExport.h"

#include <QApplication>
#include <QPointer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace gradebook {

const QString ExportFilterWindow::kCaption = QStringLiteral("Select export option");
const QString ExportFilterWindow::kHeader =
    QStringLiteral("What data would you like to export along with the scores?");
const QString ExportFilterWindow::kFooter = QStringLiteral(
    "Your chosen format (above), along with your selected session scores, will then be written to a file in your "
    "course folder (Uploadfile.csv). As always, you may select to export just one session or multiple sessions.");
// The position in this array is the option's number, used by isOptionTicked() and by the version
// rule. It differs from the place on screen, so reordering the captions would change what each
// number means.
const QString ExportFilterWindow::kOptionCaptions[5] = {
    QStringLiteral("Student last name, first name, student ID "), QStringLiteral("Student last name, student ID "),
    QStringLiteral("Student ID only "), QStringLiteral("Student last name, student first name"),
    QStringLiteral("Remote ID only")};

namespace {

QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

ExportFilterWindow::ExportFilterWindow(bool debugMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmGeneralExportFilter"));
    setWindowTitle(kCaption);
    setModal(true);

    header_ = wrappedLabel(kHeader, "lblHdr", this);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    footer_ = wrappedLabel(kFooter, "lblFtr", this);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraOptions"));
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 0; i < 5; ++i) {
        // Sharing one parent makes the radio buttons exclusive: ticking one clears the others.
        options_[i] = new QRadioButton(kOptionCaptions[i], frame);
        options_[i]->setObjectName(QStringLiteral("optExport(%1)").arg(i));
    }
    // On screen the options stand in the order 0, 3, 1, 2, 4.
    for (const int i : {0, 3, 1, 2, 4})
        frameLayout->addWidget(options_[i]);
    // "Student ID only" is the starting choice, so one option is ticked from the outset.
    options_[2]->setChecked(true);
    // The arrow keys choose among the options, not just move the keyboard between them.
    for (QRadioButton* option : options_)
        option->installEventFilter(this);
    // A hidden option keeps its number and its place in the array. The key handling and the focus
    // code therefore have to test for it.
    options_[4]->setVisible(PlainGradeExport::remoteIdOptionShown(debugMode, PlainGradeExport::kMajorVersion,
                                                                  PlainGradeExport::kMinorVersion));

    exportButton_ = new QPushButton(QStringLiteral("Export"), this);
    exportButton_->setObjectName(QStringLiteral("CmdExport"));
    exportButton_->setDefault(true);
    exportButton_->setMinimumWidth(90);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CmdStop"));
    cancelButton_->setMinimumWidth(90);
    connect(exportButton_, &QPushButton::clicked, this, &ExportFilterWindow::onExportClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportFilterWindow::onCancelClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(header_);
    layout->addWidget(frame);
    layout->addWidget(footer_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    header_->setFixedWidth(420);
    footer_->setFixedWidth(420);

    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

bool ExportFilterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses of the arrow keys are handled here. All other events go on to the base
    // class, so the buttons behave normally otherwise.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    if (!back && !forward)
        return QDialog::eventFilter(watched, event);
    // The options as they stand on screen, without the hidden one.
    QList<QRadioButton*> shown;
    for (const int i : {0, 3, 1, 2, 4}) {
        if (!options_[i]->isHidden())
            shown.append(options_[i]);
    }
    // A watched object that is not a radio button casts to null, which is not in the list and
    // gives -1.
    const qsizetype at = shown.indexOf(qobject_cast<QRadioButton*>(watched));
    if (at < 0)
        return QDialog::eventFilter(watched, event);
    // Steps with wrap-around; adding size - 1 is a step back that never goes negative. With four
    // options shown (0, 3, 1, 2), Up on the first gives (0 + 3) % 4 = 3, which is option 2, and
    // Down on that one gives (3 + 1) % 4 = 0, option 0 again.
    QRadioButton* next = shown[(at + (forward ? 1 : shown.size() - 1)) % shown.size()];
    next->setChecked(true);
    next->setFocus(Qt::TabFocusReason);
    // Stops the event here, so the button does not handle the same arrow key a second time.
    return true;
}

void ExportFilterWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape answers Cancel, as on any dialog with a Cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Escape with reject(), which does nothing in this class. Clicking
        // the button takes the same path as the mouse and sets the cancelled flag.
        cancelButton_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExportFilterWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keyboard starts on the chosen option, as it does in any group of options.
    for (QRadioButton* option : options_) {
        if (option->isChecked() && !option->isHidden()) {
            option->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void ExportFilterWindow::setHeaderText(const QString& text)
{
    header_->setText(text);
}

void ExportFilterWindow::setFooterText(const QString& text)
{
    footer_->setText(text);
}

void ExportFilterWindow::setExportCaption(const QString& text)
{
    exportButton_->setText(text);
}

bool ExportFilterWindow::isOptionTicked(int index) const
{
    // The range is tested first, so an index outside 0 to 4 gives false and never reaches the
    // array.
    return index >= 0 && index < 5 && options_[index]->isChecked();
}

void ExportFilterWindow::onExportClicked()
{
    for (int i = 0; i < 5; ++i) {
        if (options_[i]->isChecked()) {
            // The rule may replace the ticked option by another, and its result must be an index
            // from 0 to 4. The new tick is what the caller reads afterwards.
            const int kept = PlainGradeExport::optionAfterVersionRule(i, PlainGradeExport::kMajorVersion,
                                                                      PlainGradeExport::kMinorVersion);
            options_[kept]->setChecked(true);
            // Leaving the loop is needed: if the rule moved the tick from 1 to 3, say, going on
            // would find 3 ticked and apply the rule again.
            break;
        }
    }
    cancelled_ = false;
    done(QDialog::Accepted);
}

void ExportFilterWindow::onCancelClicked()
{
    cancelled_ = true;
    // Calling reject() here would leave the dialog open, since it is overridden to do nothing.
    done(QDialog::Rejected);
}

namespace {

// Forwards each call to the window while it exists. After the parent has destroyed it, the setters
// and exec() do nothing.
class ExportFilterHandle final : public ExportFilterDialog {
public:
    ExportFilterHandle(bool debugMode, QWidget* parent)
        : window_(new ExportFilterWindow(debugMode, parent))
    {
    }
    // The window may have gone with its parent first.
    ~ExportFilterHandle() override { delete window_.data(); }
    ExportFilterHandle(const ExportFilterHandle&) = delete;
    ExportFilterHandle& operator=(const ExportFilterHandle&) = delete;
    void setHeaderText(const QString& text) override
    {
        if (window_)
            window_->setHeaderText(text);
    }
    void setFooterText(const QString& text) override
    {
        if (window_)
            window_->setFooterText(text);
    }
    void setWindowCaption(const QString& text) override
    {
        if (window_)
            window_->setWindowTitle(text);
    }
    void setExportCaption(const QString& text) override
    {
        if (window_)
            window_->setExportCaption(text);
    }
    void exec() override
    {
        if (window_)
            window_->exec();
    }
    [[nodiscard]] bool isOptionTicked(int index) const override { return window_ && window_->isOptionTicked(index); }
    // A window that is gone counts as cancelled, with no option ticked. While it exists, read this
    // only after exec(), because the flag starts as false.
    [[nodiscard]] bool cancelled() const override { return !window_ || window_->cancelled(); }

private:
    QPointer<ExportFilterWindow> window_;
};

} // namespace

// The texts can be set between this call and exec(), as the window is built hidden.
std::unique_ptr<ExportFilterDialog> loadExportFilterWindow(bool debugMode, QWidget* parent)
{
    return std::make_unique<ExportFilterHandle>(debugMode, parent);
}

} // namespace gradebook
