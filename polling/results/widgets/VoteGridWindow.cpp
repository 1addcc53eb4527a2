#include "polling/results/widgets/VoteGridWindow.h"

#include "foundation/widgets/MinimiseTakenBack.h"

#include "platform/Clock.h"
#include "polling/model/SessionModel.h"
#include "polling/results/widgets/VoteGridWidget.h"
#include "polling/session_window/LoadedWindows.h"

namespace polling {

namespace {
const QString kWindowName = QStringLiteral("frmGrid");
}

VoteGridWindow::VoteGridWindow(Services services)
    : s_(services), captions_(services.session, services.course, services.registrations)
{
}

VoteGridWindow::~VoteGridWindow()
{
    if (widget_ && s_.loadedWindows)
        s_.loadedWindows->windowUnloaded(kWindowName);
}

VoteGridWidget& VoteGridWindow::load()
{
    if (!widget_) {
        widget_ = std::make_unique<VoteGridWidget>(
            VoteGridWidget::Services{.state = s_.state,
                                     .session = s_.session,
                                     .course = s_.course,
                                     .captions = captions_,
                                     .screen = s_.screen,
                                     .clock = s_.clock,
                                     .frame = frame_,
                                     .closedAt = closedAt_},
            [this] { onClosed(); });
        if (s_.loadedWindows)
            s_.loadedWindows->windowLoaded(kWindowName, [this] { unload(); });
    }
    return *widget_;
}

void VoteGridWindow::onClosed()
{
    // The close box: the widget is inside its own close event, so it goes once that is over.
    frame_ = widget_->frameMargins();
    closedAt_ = widget_->outerRect();
    if (s_.loadedWindows)
        s_.loadedWindows->windowUnloaded(kWindowName);
    widget_.release()->deleteLater();
}

bool VoteGridWindow::isLoaded() const
{
    return widget_ != nullptr;
}

bool VoteGridWindow::isVisible() const
{
    return widget_ && widget_->isVisible();
}

void VoteGridWindow::setVisible(bool visible)
{
    VoteGridWidget& widget = load();
    // Shown at a poll's start: a grid minimised through its frame comes back, a hidden one at its
    // own place.
    if (visible) {
        foundation::bringBack(widget);
        widget.comeOnScreen();
    }
    // The program shows it by itself: the keyboard stays with the slides the instructor remote
    // steps, above which the grid stands all the same.
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
    widget.setVisible(visible);
    // It opens over whatever the teacher shows.
    if (visible)
        widget.raise();
}

void VoteGridWindow::unload()
{
    if (!widget_)
        return;
    widget_->keepPosition();
    frame_ = widget_->frameMargins();
    closedAt_ = widget_->outerRect();
    widget_->hide();
    widget_.reset();
    if (s_.loadedWindows)
        s_.loadedWindows->windowUnloaded(kWindowName);
}

int VoteGridWindow::getCellId(qint32 remoteId)
{
    return load().cells().findRemoteCell(remoteId, s_.session.voterCount);
}

int VoteGridWindow::getCellIdWeb(const QString& voterId)
{
    return load().cells().findCell(voterId, s_.session.voterCount);
}

QString VoteGridWindow::cellCaption(int cell) const
{
    if (widget_)
        return widget_->cells().caption(cell);
    return cell >= 1 && cell <= std::min(s_.session.voterCount, kCells) ? captions_.slotCaption(cell) : QString();
}

bool VoteGridWindow::setCellCaption(int cell, const QString& caption)
{
    return load().setCellCaption(cell, caption);
}

Rgb VoteGridWindow::cellBackColor(int cell) const
{
    return widget_ ? widget_->cells().color(cell) : GridColors::White;
}

bool VoteGridWindow::setCellBackColor(int cell, Rgb color)
{
    return load().setCellBackColor(cell, color);
}

void VoteGridWindow::clearGrid()
{
    load().clearGrid();
}

void VoteGridWindow::fireLoadAgain()
{
    load().fireLoadAgain();
}

void VoteGridWindow::updateValues()
{
    load().updateValues();
    s_.clock.processEvents();
}

QString VoteGridWindow::cellCaptionForId(const QString& remoteText)
{
    return captions_.cellCaptionForId(remoteText);
}

} // namespace polling
