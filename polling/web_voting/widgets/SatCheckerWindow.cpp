/*
 * Keeps the rest of the program waiting behind a small status window until the host's session is
 * found. The first showEvent() starts a timer, and each tick runs wait_.checkHostSession(), which
 * works through the callbacks given at construction: ask the service, set the text, let events
 * run, hide. Hiding the window leads to hideEvent(), which stops the timer and quits the loop in
 * which waitForHost() is blocked.
 */
#include "polling/web_voting/widgets/SatCheckerWindow.h"

#include "foundation/WebServiceClient.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace polling {

namespace {

QFont tahoma(qreal points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// The callbacks use status_, which is null until the body creates the label, so wait_.load() has
// to stay after the controls.
SatCheckerWindow::SatCheckerWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)),
      wait_({.hostSessionStarted = [this] { return services_.client.checkStartSession(services_.satellite); },
             .showStatus = [this](const QString& text) { status_->setText(text); },
             .letEventsRun = [] { QCoreApplication::processEvents(); },
             .hide = [this] { hide(); }})
{
    setObjectName(QStringLiteral("frmSatChecker"));
    setWindowTitle(SatelliteWait::kCaption);
    setFont(tahoma(11.25, false));

    auto* caption = new QLabel(QStringLiteral("Current Status:"), this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(tahoma(9.75, true));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblCurrentStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(tahoma(9.75, true));
    // Room for ten full stops, so the window keeps its size while they grow.
    status_->setMinimumWidth(QFontMetrics(status_->font())
                                 .horizontalAdvance(QString(SatelliteWait::kMaxDots, u'.') + SatelliteWait::kStatusText));
    auto* exitButton = new QPushButton(QStringLiteral("&Exit"), this);
    exitButton->setObjectName(QStringLiteral("cmdExit"));
    exitButton->setFont(tahoma(9, false));
    exitButton->setMinimumWidth(90);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(caption);
    statusRow->addWidget(status_);
    statusRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(statusRow);
    layout->addSpacing(16);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    checkTimer_ = new QTimer(this);
    checkTimer_->setInterval(SatelliteWait::kIntervalMs);
    connect(checkTimer_, &QTimer::timeout, this, [this] { wait_.checkHostSession(); });
    connect(exitButton, &QPushButton::clicked, this, [this] {
        // With an empty exitProcess the button does nothing and the wait goes on.
        if (services_.exitProcess)
            services_.exitProcess(0);
    });

    wait_.load();
}

SatCheckerWindow::~SatCheckerWindow() = default;

void SatCheckerWindow::waitForHost()
{
    // A plain QWidget has no exec(), so modality and a nested loop are combined here. Modality has
    // to be set before show(), as it has no effect on a window already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    // If the window was hidden again while being shown, hideEvent() ran before the loop did and
    // its quit would be lost. Entering the loop then would wait for ever.
    if (isVisible())
        loop.exec();
    // The loop is local to this call, so hideEvent() must not find its address afterwards.
    modalLoop_ = nullptr;
}

void SatCheckerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centres on the part of the screen left free by the task bar. With 1920 x 1040 free at the
    // origin and a window of 300 x 120, the centre (959, 519) gives a corner at (809, 459).
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Coming back from a minimise also leads here, with the timer still running; starting it again
    // would put off the next check.
    if (!checkTimer_->isActive())
        checkTimer_->start();
}

void SatCheckerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimise hides the window from the window system only: the class still waits for its
    // host, and the window comes back. Only the wait's own hide ends it.
    if (event->spontaneous())
        return;
    checkTimer_->stop();
    // The pointer is null when the window was shown without waitForHost().
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
}

void SatCheckerWindow::closeEvent(QCloseEvent* event)
{
    // No close button, and Alt+F4 is refused: the wait ends only when the host starts or at Exit.
    event->ignore();
}

} // namespace polling
