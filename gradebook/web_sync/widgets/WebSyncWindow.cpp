/*
 * Shows the view that sync_ keeps and turns clicks, keys and timer ticks into calls on sync_.
 * Control runs in a circle: sync_ calls a hook to redraw the window, to start or stop the step
 * timer or to hide, and the timer's timeout or the user's answer leads back into sync_. The window
 * decides nothing about the sync itself; the lists it remembers serve to spare needless refilling.
 * Hiding ends the modal exec().
 */
#include "gradebook/web_sync/widgets/WebSyncWindow.h"

#include "gradebook/course_data/widgets/WindowHelpers.h"
#include "gradebook/web_sync/WebSyncServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace gradebook {

namespace {

// The short wait between steps returns control to the event loop, so that the window can repaint
// and take a click before the next remote.
constexpr int kStepMs = 5;

QFont trebuchet(double points)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    return font;
}

// Hands back the pointer with its own type, so that a control can be created, named and stored in
// one expression.
template <typename Control>
Control* named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

// The order of the members matters: the factory needs a finished binder_, and sync_ dereferences
// the lookup_ it made. The hooks touch the timer and the controls, so sync_ must not call them
// before the body has set these up.
WebSyncWindow::WebSyncWindow(WebSyncServices& services, const LookupFactory& makeLookup, QWidget* owner)
    : ModalSyncWidget(owner, Qt::Dialog | Qt::FramelessWindowHint),
      binder_(services),
      lookup_(makeLookup(binder_)),
      sync_(services, *lookup_, binder_,
            RemoteSync::Hooks{[this] { showView(); },
                              [this](bool on) {
                                  // Starting a timer that already runs begins its wait again, so
                                  // two requests in a row still give one step. Stopping drops a
                                  // step that is due but has not run.
                                  if (on)
                                      stepTimer_.start();
                                  else
                                      stepTimer_.stop();
                              },
                              [this] { hide(); }})
{
    setObjectName(QStringLiteral("frmWebSync"));
    setWindowModality(Qt::ApplicationModal);
    // Single-shot, so each step has to be asked for anew through the hook and a slow step cannot
    // be followed by ticks that piled up behind it.
    stepTimer_.setSingleShot(true);
    stepTimer_.setInterval(kStepMs);
    connect(&stepTimer_, &QTimer::timeout, this, &WebSyncWindow::syncNextRemote);
    buildControls();
    // Must stay last: loading may call showView, which uses every control made by buildControls.
    sync_.load();
}

WebSyncWindow::~WebSyncWindow() = default;

void WebSyncWindow::place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(*this, left), twipsToPixels(*this, top), twipsToPixels(*this, width),
                         twipsToPixels(*this, height));
}

void WebSyncWindow::buildControls()
{
    setFont(trebuchet(8.25));
    // At 96 dots per inch this is 600 by 376 pixels.
    setFixedSize(twipsToPixels(*this, 9000), twipsToPixels(*this, 5640));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Midlight)); // the 3D light of the system
    setPalette(colours);
    setAutoFillBackground(true);

    note_ = named(new QLabel(this), "wNote");
    note_->setFont(trebuchet(9.75));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(note_, 495, 975, 7740, 1320);

    webListLabel_ = named(new QLabel(QStringLiteral("Web Registrations:"), this), "wWebListLabel");
    webListLabel_->setFont(trebuchet(9.75));
    webListLabel_->adjustSize();
    webListLabel_->move(twipsToPixels(*this, 495), twipsToPixels(*this, 2520));

    webList_ = named(new QListWidget(this), "wWebList");
    webList_->setFont(trebuchet(9.75));
    QPalette info = webList_->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, Qt::black);
    webList_->setPalette(info);
    place(webList_, 495, 2805, 3870, 1110);
    // The web list only shows who registered: a click there hands the choice to the roster list.
    connect(webList_, &QListWidget::itemPressed, this, [this] {
        webList_->clearSelection();
        candidateList_->setFocus(Qt::OtherFocusReason);
    });

    candidateLabel_ = named(new QLabel(QStringLiteral("Students in Roster:"), this), "wListLabel");
    candidateLabel_->setFont(trebuchet(9.75));
    candidateLabel_->adjustSize();
    candidateLabel_->move(twipsToPixels(*this, 4560), twipsToPixels(*this, 2520));

    candidateList_ = named(new QListWidget(this), "wList");
    candidateList_->setFont(trebuchet(9.75));
    place(candidateList_, 4545, 2805, 3840, 1110);
    // Reports the user's choice as a row number, or -1 when nothing is selected. fillLists blocks
    // this signal while it changes the list itself.
    connect(candidateList_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = candidateList_->selectedItems();
        sync_.selectCandidate(selected.isEmpty() ? -1 : candidateList_->row(selected.first()));
    });

    progress_ = named(new QLabel(this), "wWhich");
    progress_->setFont(trebuchet(9.75));
    progress_->setTextFormat(Qt::PlainText);
    QPalette grey = progress_->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Dark)); // the application workspace grey
    progress_->setPalette(grey);
    progress_->move(twipsToPixels(*this, 495), twipsToPixels(*this, 4815));

    const auto button = [this](const QString& caption, const char* name, int left, int top) {
        auto* control = named(new QPushButton(caption, this), name);
        control->setAutoDefault(false);
        place(control, left, top, 915, 405);
        return control;
    };
    ignoreAllButton_ = button(QStringLiteral("Ignore All"), "cmdIgnoreAll", 4335, 4695);
    ignoreButton_ = button(QStringLiteral("Ignore"), "wIgnore", 5400, 4695);
    acceptButton_ = button(QStringLiteral("Accept"), "wAccept", 6480, 4695);
    // Continue lies almost exactly where Accept does, at 6465 against 6480 twips, so a view should
    // show just one of the two.
    continueButton_ = button(QStringLiteral("Continue"), "wSync", 6465, 4695);
    cancelButton_ = button(QStringLiteral("Cancel"), "wCancel", 7500, 4680);
    // This window is not a QDialog, so the default mark alone does not bring Enter here from other
    // controls; keyPressEvent does that.
    acceptButton_->setDefault(true);

    connect(ignoreAllButton_, &QPushButton::clicked, this, [this] { sync_.ignoreAll(); });
    connect(ignoreButton_, &QPushButton::clicked, this, [this] { sync_.ignore(); });
    connect(acceptButton_, &QPushButton::clicked, this, [this] { sync_.accept(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { sync_.continueSync(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { sync_.cancelOrDone(); });

    // Centres on the whole primary screen, taskbar included: on 1920 by 1080 the 600 by 376 window
    // goes to (660, 352).
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

// Refills a list only when its entries differ from those last shown, so that a redraw for a new
// note or progress text does not reset the scroll position.
void WebSyncWindow::fillLists(const RemoteSyncView& view)
{
    if (view.webEntries != shownWebEntries_) {
        webList_->clear();
        webList_->addItems(view.webEntries);
        shownWebEntries_ = view.webEntries;
    }
    if (view.candidates != shownCandidates_) {
        // Clearing the list can emit itemSelectionChanged, which would call selectCandidate(-1).
        // As `view` refers to sync_'s own view, the choice about to be shown could be lost
        // half-way through the redraw.
        const QSignalBlocker quiet(candidateList_);
        candidateList_->clear();
        for (const RosterCandidate& candidate : view.candidates)
            candidateList_->addItem(candidate.text);
        shownCandidates_ = view.candidates;
    }
    // The first blocker ended with its block, and setting or clearing the selection needs the same
    // silence. With two candidates, rows 0 and 1 are selected as given, while -1 or 2 clears the
    // selection.
    const QSignalBlocker quiet(candidateList_);
    if (view.selectedCandidate >= 0 && view.selectedCandidate < candidateList_->count())
        candidateList_->setCurrentRow(view.selectedCandidate);
    else
        candidateList_->clearSelection();
}

// Applies the whole view on each call, so it does not matter which part changed or how often the
// hook fires.
void WebSyncWindow::showView()
{
    const RemoteSyncView& view = sync_.view();
    note_->setText(view.note);
    progress_->setText(view.progress);
    // The label is placed by hand without a layout, so it has to be resized to each new text or a
    // longer one would be cut off.
    progress_->adjustSize();
    progress_->setVisible(view.progressShown);
    fillLists(view);
    webListLabel_->setVisible(view.webListShown);
    webList_->setVisible(view.webListShown);
    candidateLabel_->setVisible(view.candidatesShown);
    candidateList_->setVisible(view.candidatesShown);
    continueButton_->setVisible(view.continueShown);
    continueButton_->setEnabled(view.continueEnabled);
    acceptButton_->setVisible(view.acceptShown);
    ignoreButton_->setVisible(view.ignoreShown);
    ignoreAllButton_->setVisible(view.ignoreAllShown);
    cancelButton_->setText(view.cancelCaption);
    cancelButton_->setEnabled(view.cancelEnabled);
    // Moves the focus to the roster list so that the arrow keys choose a student at once. The
    // visibility test skips this while the window is still being loaded.
    if (view.candidatesShown && isVisible())
        candidateList_->setFocus(Qt::OtherFocusReason);
    update();
}

void WebSyncWindow::syncNextRemote() { sync_.syncNextRemote(); }

void WebSyncWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stands for Accept alone. When that button is hidden or disabled the key is
        // swallowed, and it does not press Continue instead.
        if (acceptButton_->isVisible() && acceptButton_->isEnabled())
            acceptButton_->click();
        return;
    case Qt::Key_Escape:
        // Esc is the Cancel button, so it does nothing while the button is disabled.
        if (cancelButton_->isVisible() && cancelButton_->isEnabled())
            cancelButton_->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void WebSyncWindow::closeEvent(QCloseEvent* event)
{
    // The window has no border to close it by; a close from elsewhere (the window manager's
    // keys) is the Cancel/Done button while that may be pressed, and nothing otherwise, so
    // that a sync in its middle never reads as finished.
    event->ignore();
    // click() takes the same path as the mouse, so sync_ decides between cancelling and finishing,
    // and the window hides when sync_ calls the hook.
    if (cancelButton_->isVisible() && cancelButton_->isEnabled())
        cancelButton_->click();
}

} // namespace gradebook
