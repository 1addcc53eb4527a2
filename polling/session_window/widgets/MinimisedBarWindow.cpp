/*
 * Puts a small square that stays on top in place of the bar, and gives the bar back when its
 * button is pressed. The constructor builds the square in the top left corner, activate() moves it
 * to the position placement_ gives, and restore() saves the position, hides the square and calls
 * the owner's callback. Places are kept in twips and turned into pixels with the screen's dpi at
 * the time of use. Neither a close request nor Escape hides the square, so its button has to stay
 * within reach.
 */
#include "polling/session_window/widgets/MinimisedBarWindow.h"

#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "foundation/widgets/OnScreen.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace polling {

namespace {

// The restore button's picture: a small bar with its three buttons, and an arrow up-left to it.
QPixmap restorePicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const QRectF bar(w * 0.1, h * 0.2, w * 0.8, h * 0.45);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bar, 2, 2);
    painter.setBrush(QColor(60, 60, 60));
    painter.setPen(Qt::NoPen);
    // The bar is cut into four slots and the rectangles take the first three. In a picture 40 wide
    // the bar is 32 and a slot 8, so they start 2.4, 10.4 and 18.4 from the bar's left, each 5.6
    // wide, and the last quarter stays white.
    const double slot = bar.width() / 4;
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRectF(bar.left() + slot * (i + 0.3), bar.top() + bar.height() * 0.3, slot * 0.7,
                                bar.height() * 0.4));
    painter.setBrush(QColor(0, 0, 160));
    const QPointF tip(w * 0.5, h * 0.72);
    const QPolygonF arrow({tip, QPointF(w * 0.38, h * 0.92), QPointF(w * 0.62, h * 0.92)});
    painter.drawPolygon(arrow);
    return picture;
}

} // namespace

MinimisedBarWindow::MinimisedBarWindow(MinimisedBar placement, const platform::Screen& screen,
                                       platform::MessageBoxes& boxes, std::function<void()> restored,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , placement_(std::move(placement))
    , screen_(screen)
    , restored_(std::move(restored))
    , restoreButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmCommandMinimize"));
    setModal(true);
    // Light blue (&HFFC0C0).
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(192, 192, 255)));
    const int dpi = screen_.logicalDpi();
    setFixedSize(platform::twipsToPixels(MinimisedBar::kWidth, dpi), platform::twipsToPixels(MinimisedBar::kHeight, dpi));

    restoreButton_->setObjectName(QStringLiteral("cmdMax"));
    restoreButton_->setGeometry(platform::twipsToPixels(120, dpi), platform::twipsToPixels(240, dpi),
                                platform::twipsToPixels(495, dpi), platform::twipsToPixels(375, dpi));
    // Cyan (&HFFFF00) with a picture instead of a caption.
    restoreButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(0, 255, 255); border: 1px solid rgb(0, 128, 128); }"
                       // The button that has the keyboard shows it: Space presses it.
                       "QPushButton:focus { outline: 1px dotted black; }"));
    // The picture is drawn at the button's own size, so the geometry has to be set first. At 96
    // dpi that is 33 by 25 pixels.
    restoreButton_->setIcon(QIcon(restorePicture(restoreButton_->size())));
    restoreButton_->setIconSize(restoreButton_->size());
    restoreButton_->setToolTip(QStringLiteral("Restore"));
    connect(restoreButton_, &QPushButton::clicked, this, [this] { restore(); });

    move(0, 0);
    foundation::setWindowTranslucency(*this, MinimisedBar::kAlpha, boxes);
}

// In Qt x() and y() count a window frame while width() and height() do not. This window is
// frameless, so all four describe the same rectangle.
TwipsFrame MinimisedBarWindow::frame() const
{
    const int dpi = screen_.logicalDpi();
    return {platform::pixelsToTwips(x(), dpi), platform::pixelsToTwips(y(), dpi),
            platform::pixelsToTwips(width(), dpi), platform::pixelsToTwips(height(), dpi)};
}

void MinimisedBarWindow::activate()
{
    foundation::setTopMost(*this);
    const TwipsFrame now = frame();
    const TwipsPoint place = placement_.activatePosition({now.left, now.top});
    const int dpi = screen_.logicalDpi();
    // A place kept from a larger screen would leave the only way back to the bar out of reach.
    foundation::moveWholeOnScreen(
        *this, QPoint(platform::twipsToPixels(place.left, dpi), platform::twipsToPixels(place.top, dpi)), screen_);
}

void MinimisedBarWindow::restore()
{
    // Saving comes before the callback, so the owner finds the place stored and the square already
    // hidden when it takes over.
    placement_.savePosition(frame());
    hide();
    if (restored_)
        restored_();
}

void MinimisedBarWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        foundation::dragFormTopMost(*this);
}

void MinimisedBarWindow::closeEvent(QCloseEvent* event)
{
    // No control box: the window system's close request is ignored.
    event->ignore();
}

} // namespace polling
