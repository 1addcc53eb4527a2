/*
 * Runs the packet sync behind a modal window and lets the user break it off. Start drives bulk_,
 * which reports each step through showBulkSyncProgress; pending events run there, so an Exit click
 * is handled while the Start handler is still on the stack. The two handlers meet in bulk_ and
 * binder_: Exit stops the run, undoes its bindings and hides the window, and Start sees the stop
 * and leaves the controls alone. Once the window has hidden, cancelled() and newPairs() tell how
 * it ended.
 */
#include "gradebook/web_sync/widgets/BulkSyncWindow.h"

#include "gradebook/web_sync/WebSyncServices.h"
#include "platform/Clock.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace gradebook {

const QString BulkSyncWindow::kTitle = QStringLiteral("Synchronize web registrations");

namespace {

// Plain text matters because QLabel otherwise guesses the format, and a text that looks like
// markup would be rendered instead of shown as it stands.
QLabel* plainLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setMinimumWidth(90);
    return pushButton;
}

} // namespace

// binder_ is declared before bulk_, so it already exists when bulk_ is built on it. The progress
// callback writes to labels that the body creates, so bulk_ must not report before the constructor
// is through.
BulkSyncWindow::BulkSyncWindow(WebSyncServices& services, QWidget* owner)
    : ModalSyncWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(services),
      binder_(services),
      bulk_(services, binder_,
            [this](const QString& detail, const QString& counter) { showBulkSyncProgress(detail, counter); })
{
    setObjectName(QStringLiteral("frmNewWebSync"));
    setWindowTitle(kTitle);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    QLabel* title = plainLabel("Label1", this);
    title->setText(kTitle);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);

    detailLabel_ = plainLabel("lblDetail", this);
    QFont detailFont = detailLabel_->font();
    detailFont.setPointSizeF(detailFont.pointSizeF() * 1.2);
    detailLabel_->setFont(detailFont);
    detailLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    detailLabel_->setMinimumHeight(110);

    counterLabel_ = plainLabel("lblMsg", this);
    QFont counterFont = counterLabel_->font();
    counterFont.setBold(true);
    counterLabel_->setFont(counterFont);
    QPalette counterColours = counterLabel_->palette();
    counterColours.setColor(QPalette::WindowText, QColor(51, 153, 255));
    counterLabel_->setPalette(counterColours);

    startButton_ = button(QStringLiteral("&Start"), "cmdStart", this);
    exitButton_ = button(QStringLiteral("&Exit"), "cmdCancel", this);
    doneButton_ = button(QStringLiteral("&Done"), "cmdDone", this);
    connect(startButton_, &QPushButton::clicked, this, &BulkSyncWindow::onStartClicked);
    connect(exitButton_, &QPushButton::clicked, this, &BulkSyncWindow::onExitClicked);
    connect(doneButton_, &QPushButton::clicked, this, &BulkSyncWindow::onDoneClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(counterLabel_, 1);
    buttons->addWidget(startButton_);
    buttons->addWidget(doneButton_);
    buttons->addWidget(exitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(detailLabel_, 1);
    layout->addLayout(buttons);

    doneButton_->hide();
    setFixedSize(520, 250);
}

BulkSyncWindow::~BulkSyncWindow() = default;

void BulkSyncWindow::exec()
{
    // On an available area of 1920 by 1040 at the origin the centres are (959, 519) and (259,
    // 124), which puts the window at (700, 395).
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());
    ModalSyncWidget::exec();
}

std::vector<RegistrationPair> BulkSyncWindow::newPairs() const
{
    // A cancelled window reports no pairs, whatever the binder holds.
    if (cancelProcess_)
        return {};
    return binder_.newPairs();
}

QString BulkSyncWindow::detailText() const
{
    return detailLabel_->text();
}

QString BulkSyncWindow::counterText() const
{
    return counterLabel_->text();
}

// An accepted close would hide the window and so end the modal loop without the stop and undo that
// Exit performs.
void BulkSyncWindow::closeEvent(QCloseEvent* event)
{
    event->ignore(); // no close box: Exit or Done
}

// Each of the three calls may run onExitClicked. That hides the window but destroys nothing, so
// the labels are still there for the next setText.
void BulkSyncWindow::showBulkSyncProgress(const QString& detail, const QString& counter)
{
    services_.clock.processEvents();
    detailLabel_->setText(detail);
    services_.clock.processEvents();
    counterLabel_->setText(counter);
    services_.clock.processEvents();
}

void BulkSyncWindow::onStartClicked()
{
    cancelProcess_ = false;
    // Disabled at once: the events let through during the run must not start a second one.
    startButton_->setEnabled(false);
    bulk_.buildUploadPackets();
    bulk_.syncRegistrationPackets();
    if (bulk_.stopped())
        return; // Exit took the run's bindings back and hid the window
    // Reached when the run was not stopped. With Start and Exit hidden, Done is the one button
    // left and Enter presses it.
    detailLabel_->setText(bulk_.resultText());
    counterLabel_->clear();
    startButton_->hide();
    exitButton_->hide();
    doneButton_->show();
    doneButton_->setDefault(true);
    doneButton_->setFocus();
}

void BulkSyncWindow::onExitClicked()
{
    // The run may be waiting further down the stack, so it is told to stop before its bindings are
    // undone. hide() asks the modal loop to quit, but exec() returns only after the Start handler
    // has unwound.
    bulk_.stop();
    binder_.undo();
    cancelProcess_ = true;
    hide();
}

void BulkSyncWindow::onDoneClicked()
{
    cancelProcess_ = false;
    hide();
}

} // namespace gradebook
